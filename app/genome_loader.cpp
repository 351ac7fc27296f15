#include "app/genome_loader.h"

#include "app/application.h"
#include "app/selection_pool.h"
#include "genome/codec.h"
#include "genome/genome_file.h"
#include "variation/random_genome.h"
#include "variation/rnd2.h"

#include <algorithm>
#include <string_view>
#include <vector>

std::error_code load_genome_file(const std::string& path)
{
    std::error_code why;
    genome_lines lines = read_genome_file(path, &why);
    shuffle(lines.starts);
    app.busy = true;
    app.gallery->cursor(FL_CURSOR_WAIT, FL_BLACK, FL_WHITE);
    // With fewer lines than cells, a line comes round again: its first cell
    // lends the others its record and picture (a heavy genome can take
    // seconds to expand and paint).
    std::vector<const Boton*> first_cell_of_line(std::min(lines.size(), app.cells.size()), nullptr);
    for (std::size_t i = 0; i < app.cells.size(); ++i) {
        Boton* cell = app.cells[i];
        cell->selected = false;
        if (lines.empty()) {
            cell->install(std::make_unique<genome_record>(cell, random_genome()));
        } else if (const Boton* twin = first_cell_of_line[i % lines.size()]) {
            cell->install_copy(*twin);
        } else {
            const std::string_view line = lines.line(lines.size() - 1 - i % lines.size());
            cell->install(std::make_unique<genome_record>(cell, decode_genome(line)));
            first_cell_of_line[i % lines.size()] = cell;
        }
        add_to_pool(cell->record->genome);
    }
    app.gallery->cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
    app.busy = false;
    return why;
}
