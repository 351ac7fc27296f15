// command_outcome.h - what a command did, for the one place that records it
// in the journal and tells the user (gallery.h, `perform`).
//
// Telling is a short message at the end of the gallery's title for about two
// seconds ("copied", "saved to datafile, line 71", "nothing to undo") and a
// flash of the cell acted on: its picture drawn tinted on the window for a
// moment, amber when the command was done, red when it failed (never in its
// raster), and a beep where the command calls for one. A newer message
// replaces the one shown; a cell flashed again flashes anew.
#pragma once

#include <cstdint>
#include <string>

enum class cell_flash : std::uint8_t { none, done, failed };
enum class beep_tone : std::uint8_t { none, plain, error };

inline constexpr double feedback_seconds = 2.0;
inline constexpr double flash_seconds = 0.4;

struct command_outcome {
    std::string journal_kind;  // the action to journal; empty: none
    std::string genome;        // the genome acted on, for the journal
    std::string file;          // the file written, if any, for the journal
    std::string message;       // what to tell; empty: nothing
    cell_flash tone = cell_flash::done;
    beep_tone beep = beep_tone::none;

    static command_outcome told(std::string message, cell_flash tone = cell_flash::done)
    {
        command_outcome outcome;
        outcome.message = std::move(message);
        outcome.tone = tone;
        return outcome;
    }
    command_outcome& journalled(std::string kind, std::string acted_on, std::string written = {})
    {
        journal_kind = std::move(kind);
        genome = std::move(acted_on);
        file = std::move(written);
        return *this;
    }
};
