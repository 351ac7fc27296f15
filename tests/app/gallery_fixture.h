// gallery_fixture.h - a gallery below the window for the application tests.
//
// build() makes a gallery window that is never shown, with `count` cells of
// 20 pixels in one row, cell i holding the genome genome_of(i); the cell list
// is in creation order. Pictures are painted by two worker threads;
// finish_pictures() stands for the toolkit's awake callback. Tear-down
// installs what is still painted, deletes the window (and the cells), takes
// back a pending replacement step and resets the application state.
#pragma once

#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/gallery_cycle.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <string>

class gallery_fixture : public testing::Test {
protected:
    void build(int count, std::uint32_t capacity)
    {
        start_cell_pictures(2, nullptr);
        app = application{};
        app.cycle.picture_threads = 2;
        app.breeding.pool_capacity = capacity;
        app.windows.gallery = new Fl_Double_Window(count * 20, 20);
        for (int i = 0; i < count; ++i) {
            auto* cell = new Boton(i * 20, 0, 20, 20);
            cell->record = std::make_unique<genome_record>(genome_of(i));
            app.windows.cells.push_back(cell);
        }
        app.windows.gallery->end();
    }
    static std::string genome_of(int i) { return "*[+" + std::string(static_cast<std::size_t>(i + 1), '*') + "]"; }

    void TearDown() override
    {
        Fl::remove_timeout(replace_next_cell);
        finish_pictures();
        delete app.windows.gallery;  // deletes the cells too
        app = application{};
    }
};
