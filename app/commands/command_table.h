// command_table.h - every key and click of the gallery, one row each.
//
// A row binds inputs (command_input.h: keys, and mouse buttons on release)
// over a gallery cell, the zoom cell or both to one command. Letters match
// in either case. An input bound with modifiers (Ctrl+Z) is given only with
// them; for any other, Ctrl or Shift change nothing. `keys` names the inputs as the README's key table and the
// man page do (a test holds them to it); `label` and `help` make the line of
// florama --help (rows sharing a label share the line of the first). An
// input no row binds is not used.
// What each command does: gallery/gallery.h.
#pragma once

#include "app/commands/command_input.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class command {
    select,
    open_zoom,
    close_zoom,
    copy,
    request_paste,
    save_genome,
    save_picture,
    export_picture,
    toggle_pause,
    breed_generation,
    mate,
    children_of_one,
    remove_parent,
    undo_generation,
    redo_generation,
    clear_file_parents,
    toggle_lock,
    show_ancestry,
    show_second_parent_ancestry,
    undo,
    weaker_mutation,
    stronger_mutation,
    next_focus,
    slower,
    faster,
    next_page,
    previous_page,
    show_keys,
    leave_ancestry,
    play_growth,
    edit_genome,
};

enum class command_place { gallery, zoom, both };

struct command_row {
    command_place place;
    command what;
    std::array<int, 3> inputs;  // command_input.h; unused slots are 0
    std::string_view keys;
    std::string_view label;
    std::string_view help;
};

std::span<const command_row> command_rows();
// The command `input` names over a cell of that place; nothing when none.
std::optional<command> command_for(int input, bool zoom_cell);
// "where" as the README's key table writes it: gallery, zoom or both.
std::string_view place_name(command_place place);
// The mouse and keys part of florama --help, one line a label.
std::string keys_help();

// The keys window's text: one group of lines (label, help) for the gallery
// (its own rows and those of both places, and what a drop does), one for
// the zoom window and one for browsing (the page keys).
struct key_help_group {
    std::string_view title;
    std::vector<std::pair<std::string_view, std::string_view>> lines;
};
std::vector<key_help_group> key_help_groups();
