#include "app/genome_loader.h"

#include "app/application.h"
#include "app/selection_pool.h"
#include "genome/codec.h"
#include "genome/genome_file.h"
#include "variation/random_genome.h"
#include "variation/rnd2.h"

#include <utility>

void load_genome_file(const std::string& path)
{
    genome_lines lines = read_genome_file(path);
    shuffle(lines.starts);
    app.busy = true;
    app.gallery->cursor(FL_CURSOR_WAIT, FL_BLACK, FL_WHITE);
    for (std::size_t i = 0; i < app.cells.size(); ++i) {
        Boton* cell = app.cells[i];
        std::string genome =
            lines.empty() ? random_genome() : decode_genome(lines.line(lines.size() - 1 - i % lines.size()));
        cell->selected = false;
        cell->install(std::make_unique<genome_record>(cell, std::move(genome)));
        add_to_pool(cell->record->genome);
    }
    app.gallery->cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
    app.busy = false;
}
