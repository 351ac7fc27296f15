// application.h - the program's one set of process-wide state.
//
// Start-up (main.cpp) fills it; the gallery cycle, the cell commands, the
// selection pool and the genome loader share it, all on the GUI thread.
// Windows and cells are made once and never deleted; `cells` lists the
// gallery's cells in replacement order and owns none of them.
#pragma once

#include "app/genome_browser.h"
#include "app/genome_history.h"
#include "app/boton.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Window.H>

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

struct application {
    std::uint32_t columns = 5;
    std::uint32_t rows = 4;
    std::uint32_t pool_capacity = 0;
    double cell_interval = 0.2;  // seconds between two replacement steps
    std::string load_file_name;
    std::string save_file_name;
    Fl_Double_Window* gallery = nullptr;
    Fl_Window* zoom_window = nullptr;
    Boton* zoom_cell = nullptr;
    std::vector<Boton*> cells;
    std::uint32_t replacement_position = 0;
    std::deque<std::string> pool;  // genome texts, oldest first
    bool busy = false;             // set while the loader (or a page turn) fills the gallery
    bool paused = false;           // P: replacement steps change no cell
    bool cycle_parked = false;     // a step met the pause and armed no next one
    std::unordered_map<const Boton*, genome_history> shown_before;  // per gallery cell, for undo
    browse_state browser;          // florama --browse FILE
    unsigned picture_threads = 1;  // worker threads that paint the pictures
    bool step_waiting = false;     // a replacement step waits for the painters
};

extern application app;
