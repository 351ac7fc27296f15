// application.h - the program's process-wide state, one part per concern.
//
// Start-up (main.cpp) fills it; the gallery cycle, the cell commands, the
// selection pool and the genome loader share it, all on the GUI thread.
//   app.windows   the two windows and their cells
//   app.cycle     the replacement cycle: its order, pace and pause
//   app.breeding  what children are bred from, and how
//   app.commands  what the cell commands remember between two keys
//   app.files     the genome files read and written
// Windows and cells are made once and never deleted; `windows.cells` lists
// the gallery's cells in replacement order and owns none of them.
#pragma once

#include "app/boton.h"
#include "app/genome_browser.h"
#include "app/genome_history.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Window.H>

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct gallery_windows {
    std::uint32_t columns = 5;
    std::uint32_t rows = 4;
    Fl_Double_Window* gallery = nullptr;
    Fl_Window* zoom_window = nullptr;
    Boton* zoom_cell = nullptr;
    std::vector<Boton*> cells;  // in replacement order
};

struct cycle_settings {
    double cell_interval = 0.2;        // seconds between two replacement steps
    double prefs_cell_interval = 0.2;  // the same, from prefs.txt
    std::uint32_t replacement_position = 0;
    bool busy = false;             // set while the loader (or a page turn) fills the gallery
    bool paused = false;           // P: replacement steps change no cell
    bool parked = false;           // a step met the pause and armed no next one
    bool step_waiting = false;     // a replacement step waits for the painters
    unsigned picture_threads = 1;  // worker threads that paint the pictures
    bool generation_running = false;   // N: a generation is being bred, paused
    bool generation_queued = false;    // N again: one more after it
    std::unordered_set<const Boton*> bred_this_generation;
};

struct breeding_settings {
    std::uint32_t pool_capacity = 0;
    std::deque<std::string> pool;  // genome texts, oldest first
    int edits = 2;                 // of each mutation pass (breeding_controls.h)
};

struct command_memory {
    std::unordered_map<const Boton*, genome_history> shown_before;  // per gallery cell, for undo
    std::string feedback;  // what the last command did, for the title (command_feedback.h)
};

struct genome_files {
    std::string load_file_name;
    std::string save_file_name;
    std::string read_at_startup;  // what start-up is still reading, for the title; empty once read
    browse_state browser;  // florama --browse FILE
};

struct application {
    gallery_windows windows;
    cycle_settings cycle;
    breeding_settings breeding;
    command_memory commands;
    genome_files files;
};

extern application app;
