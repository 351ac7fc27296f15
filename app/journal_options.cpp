/*
 * Filters argv in place in one pass: arguments not taken here are copied down to close the gaps,
 * then argc shrinks to the number kept.
 */
#include "app/journal_options.h"

#include "journal/journal_path.h"

#include <string_view>

journal_options take_journal_options(int& argc, char** argv)
{
    journal_options options;
    options.path = default_journal_path();
    bool off = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // From "--" on, arguments are kept unread, the "--" included.
        if (arg == "--") {
            while (i < argc)
                argv[kept++] = argv[i++];
            break;
        }
        if (arg == "--journal") {
            if (i + 1 >= argc) {
                options.error = "--journal needs a file name";
                break;
            }
            options.path = argv[++i];
        } else if (arg.rfind("--journal=", 0) == 0) {
            // 10 is the length of "--journal="; with nothing after it the path is empty, so there
            // is no journal.
            options.path = std::string(arg.substr(10));
        } else if (arg == "--no-journal") {
            off = true;
        } else if (arg == "--resume") {
            options.resume = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    // Applied after the loop, so --no-journal wins over --journal in either order.
    if (off)
        options.path.clear();
    return options;
}
