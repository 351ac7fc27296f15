// The command table is where the keys are kept: florama --help is made from
// it, and the README's key table and the man page must name the same keys
// in the same places.
#include "app/commands/command_table.h"
#include "app/settings/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// A file that cannot be opened gives an empty string. The README test then fails its comparison,
// and the man page test throws at its first substr().
std::string source_file(const std::string& name)
{
    std::ifstream in(std::string(FLORAMA_SOURCE_DIR) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of the README's key table, "| where | input |" each.
std::set<std::string> readme_key_rows()
{
    std::istringstream readme(source_file("README.md"));
    std::set<std::string> rows;
    bool in_table = false;
    for (std::string line; std::getline(readme, line);) {
        // The header must match to the letter for the table to be found. The "|---" line is
        // skipped before the next check, which would otherwise take it for the table's end.
        if (line == "| Where | Input | What happens |")
            in_table = true;
        else if (!in_table || line.rfind("|---", 0) == 0)
            continue;
        else if (line.rfind("| ", 0) != 0)
            break;
        else {
            // Keeps the first two columns: "| zoom | I | saves |" has its bars found at 6 and 10
            // and is cut to "| zoom | I |".
            const std::size_t second_bar = line.find(" | ", 2);
            const std::size_t third_bar = line.find(" |", second_bar + 3);
            rows.insert(line.substr(0, third_bar + 2));
        }
    }
    return rows;
}

}  // namespace

TEST(CommandTable, ReadmeNamesEveryRowAndNoOther)
{
    // The README also has a row for keys without a command, which the command table does not hold.
    std::set<std::string> expected{"| both | other keys |"};
    // Must be spelled, spaces included, as readme_key_rows() cuts its rows.
    for (const command_row& row : command_rows())
        expected.insert("| " + std::string(place_name(row.place)) + " | " + std::string(row.keys) + " |");
    EXPECT_EQ(readme_key_rows(), expected);
}

TEST(CommandTable, ManPageAndHelpNameEveryKey)
{
    std::string man = source_file("man/florama.1");
    man = man.substr(man.find(".SH KEYS"));
    // The search starts at 1 to pass the section's own heading. If no section follows, the rest of
    // the page is kept.
    man = man.substr(0, man.find(".SH ", 1));
    for (std::size_t at = man.find("\\-"); at != std::string::npos; at = man.find("\\-", at))
        man.erase(at, 1);  // roff's minus, "\-", is a "-" in the page
    const std::string help = usage_text();
    for (const command_row& row : command_rows()) {
        // The line start, indent and trailing space make this match a whole label, not a part of
        // another.
        EXPECT_NE(help.find("\n  " + std::string(row.label) + " "), std::string::npos) << row.label;
        std::istringstream words{std::string(row.keys)};
        for (std::string word; words >> word;) {
            // Leaves the bare key names: "(+, or =)" is checked as "+" and "=".
            std::erase_if(word, [](char c) { return c == '(' || c == ')' || c == ','; });
            if (word == "and" || word == "or" || word.empty())
                continue;
            EXPECT_NE(man.find(word), std::string::npos) << word << " of " << row.keys;
        }
    }
}

TEST(CommandTable, InputsNameTheirCommandsWherePlaced)
{
    struct expectation {
        int input;
        bool zoom_cell;
        std::optional<command> what;
    };
    const expectation cases[] = {
        {'c', false, command::copy},          {'C', true, command::copy},
        {'i', false, command::save_genome},   {'I', true, command::save_picture},
        {'e', false, std::nullopt},           {'e', true, command::export_picture},
        {'l', true, std::nullopt},            {'=', false, command::stronger_mutation},
        {']', true, command::faster},         {'q', false, std::nullopt},
        {'A', true, command::show_ancestry},  {'a' | with_shift, true, command::show_second_parent_ancestry},
    };
    for (const expectation& c : cases)
        EXPECT_EQ(command_for(c.input, c.zoom_cell), c.what) << c.input << (c.zoom_cell ? " zoom" : " gallery");
}
