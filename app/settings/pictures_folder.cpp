/*
 * Finds the user's pictures folder and makes "Florama" inside it the working directory. The text
 * of user-dirs.dirs goes line by line through trimming, a key test and unquoting, and the last
 * usable line wins. If the file or a usable line is missing, "Pictures" under the home folder
 * serves instead. Entering changes the directory of the whole process, so relative file names
 * opened afterwards resolve there.
 */
#include "app/settings/pictures_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Returns a view into the caller's text, which must outlive it; "\r" is stripped for lines ending
// in CR LF.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The text between the double quotes of `value` ("..." and nothing after),
// backslash escapes undone; nothing when it is not quoted so, or holds an
// unescaped "$" or backquote after the leading "$HOME".
std::optional<std::string> unquoted(std::string_view value, bool& from_home)
{
    // The length test stops a single quote mark from serving as both the opening and the closing
    // one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::nullopt;
    value = value.substr(1, value.size() - 2);
    constexpr std::string_view home_variable = "$HOME";
    // The name must end there or be followed by "/": "$HOMER/x" is not taken as home, and its "$"
    // then gets it refused below.
    from_home = value.substr(0, home_variable.size()) == home_variable &&
                (value.size() == home_variable.size() || value[home_variable.size()] == '/');
    if (from_home)
        value.remove_prefix(home_variable.size());
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '\\') {
            // A backslash with nothing after it had escaped the closing quote, so the value never
            // really ended.
            if (++i == value.size())
                return std::nullopt;
            c = value[i];
        } else if (c == '"' || c == '$' || c == '`') {
            return std::nullopt;
        }
        text.push_back(c);
    }
    return text;
}

fs::path home_folder()
{
    // An empty HOME counts as unset and falls through to the user database, then to the root.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
        return user->pw_dir;
    return "/";
}

}  // namespace

std::optional<fs::path> pictures_folder_in_user_dirs(std::string_view user_dirs, const fs::path& home)
{
    constexpr std::string_view key = "XDG_PICTURES_DIR=";
    std::optional<fs::path> folder;
    std::istringstream lines{std::string(user_dirs)};
    for (std::string line; std::getline(lines, line);) {
        const std::string_view entry = trimmed(line);
        if (entry.substr(0, key.size()) != key)
            continue;
        bool from_home = false;
        const std::optional<std::string> value = unquoted(trimmed(entry.substr(key.size())), from_home);
        // A bad line is passed over without discarding a folder found earlier.
        if (!value)
            continue;
        // After "$HOME" the rest begins with "/", and joining an absolute path would replace home;
        // relative_path drops that slash. Without "$HOME", an empty or relative value is ignored.
        if (from_home)
            folder = value->empty() ? home : home / fs::path(*value).relative_path();
        else if (!value->empty() && value->front() == '/')
            folder = fs::path(*value);
    }
    return folder;
}

fs::path florama_folder(const fs::path& home, const std::string& config_home)
{
    // A relative XDG_CONFIG_HOME is treated like an empty one.
    const fs::path config = !config_home.empty() && config_home.front() == '/' ? fs::path(config_home)
                                                                                 : home / ".config";
    std::ifstream file(config / "user-dirs.dirs");
    std::ostringstream text;
    // A file that could not be opened adds no text, which leads to the default below.
    text << file.rdbuf();
    return pictures_folder_in_user_dirs(text.str(), home).value_or(home / "Pictures") / "Florama";
}

std::string enter_pictures_folder()
{
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    const fs::path folder = florama_folder(home_folder(), config_home ? config_home : "");
    std::error_code why;
    fs::create_directories(folder, why);
    // Tried only once the folder exists; errno is read at once, before another call can change it.
    if (!why && chdir(folder.c_str()) != 0)
        why = std::error_code(errno, std::generic_category());
    if (!why)
        return folder.string();
    std::fprintf(stderr, "florama: cannot work in %s: %s; files stay in the current folder\n", folder.c_str(),
                 why.message().c_str());
    // The empty result also tells prompt_naming_folder to add no second line.
    return {};
}

std::string prompt_naming_folder(std::string_view prompt, const std::string& folder)
{
    if (folder.empty())
        return std::string(prompt);
    return std::string(prompt) + "\nin " + folder;
}
