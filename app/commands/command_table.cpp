/*
 * Holds one constant table that ties keys and mouse buttons to commands, and answers from it both
 * which command an input names and how the help texts read. Lookup and help walk the same rows in
 * table order, so moving a row can change which command wins and where its help line appears.
 * Nothing here carries out a command or keeps state between calls; the caller gets the command
 * back and acts on it.
 */
#include "app/commands/command_table.h"

#include <algorithm>
#include <cctype>

namespace {

// The rows store plain ints, so the scoped enumerators are converted once here and the table can
// mix them with characters and modifier bits.
constexpr int left_button = input_of(named_input::left_button);
constexpr int middle_button = input_of(named_input::middle_button);
constexpr int right_button = input_of(named_input::right_button);
constexpr int backspace = input_of(named_input::backspace);
constexpr int escape = input_of(named_input::escape);
constexpr int page_up = input_of(named_input::page_up);
constexpr int page_down = input_of(named_input::page_down);
constexpr int f1 = input_of(named_input::f1);
constexpr int enter = input_of(named_input::enter);
constexpr int keypad_enter = input_of(named_input::keypad_enter);
constexpr int delete_key = input_of(named_input::delete_key);
constexpr int keypad_minus = input_of(named_input::keypad_minus);
constexpr int keypad_plus = input_of(named_input::keypad_plus);

using enum command;
using enum command_place;

// Rows that share a label stand next to each other, the one with the help text first; the later
// ones leave help empty and borrow it. One key may have two rows if their places differ: 'i' is
// save_picture over the zoom and save_genome over the gallery. A row takes at most three inputs.
constexpr std::array rows{
    command_row{gallery, select, {left_button}, "left click", "left click", "take the genome as a parent (green frame)"},
    command_row{gallery, open_zoom, {right_button}, "right click", "right click",
                "zoom: the picture drawn large in a window of its own"},
    command_row{zoom, close_zoom, {left_button, middle_button, right_button}, "any click", "any click",
                "on the zoomed picture: close the zoom window"},
    command_row{both, toggle_pause, {'p'}, "P", "P", "pause or resume the cycle"},
    command_row{both, breed_generation, {'n'}, "N", "N",
                "while paused: breed one generation, a child in every unlocked cell"},
    command_row{gallery, mate, {'m'}, "M", "M",
                "one generation of children of this picture and the last other one clicked"},
    command_row{gallery, children_of_one, {'o'}, "O", "O", "one generation of children of this picture alone"},
    command_row{both, undo_generation, {'z' | with_ctrl}, "Ctrl+Z", "Ctrl+Z",
                "the gallery as before the last generation, drop of pictures or end of a browse"},
    command_row{both, redo_generation, {'z' | with_ctrl | with_shift, 'y' | with_ctrl}, "Ctrl+Shift+Z or Ctrl+Y",
                "Ctrl+Shift+Z, Ctrl+Y", "what Ctrl+Z took back, again"},
    command_row{gallery, remove_parent, {delete_key}, "Delete", "Delete",
                "take the genome out of the parents and the frame off"},
    command_row{gallery, clear_file_parents, {delete_key | with_shift}, "Shift+Delete", "Shift+Delete",
                "keep as parents only the pictures clicked, not the genome file's"},
    command_row{gallery, toggle_lock, {'l'}, "L", "L", "lock or unlock the cell: the cycle and N leave it alone"},
    command_row{both, weaker_mutation, {'-', keypad_minus}, "- and + (or =)", "-   + or =",
                "halve or double the edits of a mutation (1 to 64, default 2)"},
    command_row{both, stronger_mutation, {'+', '=', keypad_plus}, "- and + (or =)", "-   + or =", ""},
    command_row{both, next_focus, {'f'}, "F", "F",
                "what mutation changes, in turn: everything, colour only, shape only"},
    command_row{both, slower, {'['}, "[ and ]", "[   ]", "slower or faster: double or halve the cycle time"},
    command_row{both, faster, {']'}, "[ and ]", "[   ]", ""},
    command_row{both, copy, {'c'}, "C", "C", "copy the genome to the clipboard"},
    command_row{both, request_paste, {'v'}, "V or Ctrl+V", "V", "paste a genome from the clipboard into the cell"},
    command_row{both, save_genome, {'s'}, "S", "S", "append the genome to datafile"},
    command_row{zoom, save_picture, {'i'}, "I", "I", "save the picture as PPM (zoom), or the genome as S does (gallery)"},
    command_row{gallery, save_genome, {'i'}, "I", "I", ""},
    command_row{zoom, export_picture, {'e'}, "E", "E",
                "export the picture as PNG, SVG or PDF, or its growth as WebP, GIF, WebM, MP4 or PNG frames (zoom)"},
    command_row{zoom, play_growth, {'g'}, "G", "G", "play the picture's growth; G again stops it (zoom)"},
    command_row{both, edit_genome, {enter, keypad_enter}, "Return", "Return",
                "edit the genome, drawn large as you type; Ctrl+Return puts it in the cell"},
    command_row{gallery, undo, {'u', backspace}, "U or BackSpace", "U or BackSpace",
                "bring back what the cell showed before"},
    command_row{both, show_ancestry, {'a'}, "A", "A", "the genome's ancestry from the journal, page by page"},
    command_row{both, show_second_parent_ancestry, {'a' | with_shift}, "Shift+A", "Shift+A",
                "of a child of two: its second parent's ancestry, page by page"},
    command_row{gallery, next_page, {page_down}, "Page Down, Page Up", "Page Down, Up",
                "with --browse or A: the next or the previous page"},
    command_row{gallery, previous_page, {page_up}, "Page Down, Page Up", "Page Down, Up", ""},
    command_row{gallery, leave_ancestry, {escape}, "Escape", "Escape",
                "while an ancestry is shown: back to the gallery as it was"},
    command_row{both, show_keys, {f1, '?'}, "F1 or ?", "F1 or ?", "show these keys in a window of their own"},
};

// For a row not bound to both places, the two booleans must agree: a gallery row gives false ==
// zoom_cell, which holds just for a gallery cell.
bool applies(command_place place, bool zoom_cell)
{
    return place == both || (place == zoom) == zoom_cell;
}

// Wraps `text` to lines of `width` columns, each after the first indented
// by `indent` spaces.
std::string wrapped(std::string_view text, std::size_t first_column, std::size_t width, std::size_t indent)
{
    // `column` counts what is already on the current line, starting with the label the caller has
    // put before the text.
    std::string out;
    std::size_t column = first_column;
    bool first_word = true;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        // The 1 is the space before the word: at column 70 of 78 a word of 7 letters still fits,
        // one of 8 starts a new line. The first word stays where it is, and a word longer than a
        // line is never cut.
        if (!first_word && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!first_word) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first_word = false;
        // npos + 1 wraps to 0 and would remove nothing, so the last word needs its own case for
        // the loop to end.
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    }
    return out;
}

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run.
std::span<const command_row> command_rows() { return rows; }

std::optional<command> command_for(int input, bool zoom_cell)
{
    // The key left without its modifiers must not be 0, since unused input slots hold 0 and would
    // match it.
    const int modifiers = input & modifier_bits;
    int key = input & ~modifier_bits;
    // The range test also keeps the named inputs, which start at 0x100, away from std::tolower,
    // which is defined only for unsigned char values and EOF.
    if (key >= 'A' && key <= 'Z')
        key = std::tolower(key);
    // A row bound to the key with these modifiers, else one bound to the key alone.
    for (const int wanted : {key | modifiers, key})
        for (const command_row& row : rows)
            if (applies(row.place, zoom_cell) &&
                std::find(row.inputs.begin(), row.inputs.end(), wanted) != row.inputs.end())
                return row.what;
    // Reached after both passes fail. Shift+A finds its own row in the first pass, though plain
    // 'a' stands earlier; Ctrl+C has none and falls back to 'c'; plain 'z' is bound only with
    // modifiers and ends here.
    return std::nullopt;
}

std::vector<key_help_group> key_help_groups()
{
    // The order matters: the code below picks groups by index, 0 for the gallery, 1 for the zoom,
    // 2 for browsing.
    std::vector<key_help_group> groups{{"Over a picture in the gallery", {}},
                                       {"In the zoom window", {}},
                                       {"While browsing a file or an ancestry", {}}};
    for (const command_row& row : rows) {
        const bool browsing = row.what == next_page || row.what == previous_page || row.what == leave_ancestry;
        // Browsing is tested first because its rows are gallery rows too and would otherwise land
        // in group 0. Rows of both places go to group 0 alone.
        key_help_group& group = groups[browsing ? 2 : row.place == zoom ? 1 : 0];
        // Only the last line of the group is compared, so rows with the same keys merge only when
        // they follow each other within that group.
        if (!group.lines.empty() && group.lines.back().first == row.keys)
            continue;
        // A row without help shares the line of the first row of its label.
        const auto first_of_label =
            std::find_if(rows.begin(), rows.end(), [&](const command_row& other) { return other.label == row.label; });
        // The gallery row of "I" has no help and its partner went to the zoom group, so the text
        // is fetched through the label. The search always finds something, at the latest the row
        // itself.
        group.lines.emplace_back(row.keys, row.help.empty() ? first_of_label->help : row.help);
    }
    groups[0].lines.emplace_back("drag and drop",
                                 "a genome's text or picture files onto a cell: pasted as V pastes them");
    // This list is written by hand, not derived from the rows, so it has to follow when a key
    // becomes gallery-only or stops being so.
    groups[1].lines.emplace_back("other keys", "as over the gallery, but for L, M, O, U, BackSpace and Delete");
    return groups;
}

std::string_view place_name(command_place place)
{
    // Without a default label, compilers that check switches over enums can point out a new place
    // not handled here.
    switch (place) {
    case gallery: return "gallery";
    case zoom: return "zoom";
    case both: return "both";
    }
    return {};
}

std::string keys_help()
{
    constexpr std::size_t label_width = 16;
    std::string text = "Mouse and keys (over a gallery cell, or over the zoomed picture):\n";
    std::string_view last_label;
    for (const command_row& row : rows) {
        // Only the previous label is remembered, which is why rows sharing one must be adjacent;
        // apart, the later row would print its label with no help.
        if (row.label == last_label)
            continue;
        last_label = row.label;
        std::string line = "  " + std::string(row.label);
        // Help starts at column 18, or one space after a longer label: "Ctrl+Shift+Z, Ctrl+Y"
        // makes a line of 22, padded to 23. Wrapping therefore gets the real line length as its
        // first column, while continuation lines still indent by 18.
        line.resize(std::max(line.size() + 1, label_width + 2), ' ');
        text += line + wrapped(row.help, line.size(), 78, label_width + 2) + "\n";
    }
    return text;
}
