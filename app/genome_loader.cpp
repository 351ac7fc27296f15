#include "app/genome_loader.h"

#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/selection_pool.h"
#include "genome/codec.h"
#include "genome/genome_file.h"
#include "variation/random_genome.h"
#include "variation/rnd2.h"

#include <algorithm>
#include <vector>

std::error_code load_genome_file(const std::string& path)
{
    std::error_code why;
    genome_lines lines = read_genome_file(path, &why);
    shuffle(lines.starts);
    app.cycle.busy = true;
    app.windows.gallery->cursor(FL_CURSOR_WAIT, FL_BLACK, FL_WHITE);
    // With fewer lines than cells, a line comes round again: one record and
    // one picture serve every cell of the line (a genome can be 128 MiB
    // long, and a heavy one can take seconds to expand and paint).
    const std::size_t used_lines = std::min(lines.size(), app.windows.cells.size());
    std::vector<std::string> genome_of_line(used_lines);
    std::vector<std::vector<Boton*>> cells_of_line(used_lines);
    for (std::size_t i = 0; i < app.windows.cells.size(); ++i) {
        Boton* cell = app.windows.cells[i];
        cell->selected = false;
        if (lines.empty()) {
            order_picture({cell}, random_genome(), picture_kind::loaded);
            add_to_pool(cell->record->genome);
            continue;
        }
        const std::size_t k = i % lines.size();
        if (cells_of_line[k].empty())
            genome_of_line[k] = decode_genome(lines.line(lines.size() - 1 - k));
        cells_of_line[k].push_back(cell);
        add_to_pool(genome_of_line[k]);
    }
    for (std::size_t k = 0; k < used_lines; ++k)
        order_picture(cells_of_line[k], std::move(genome_of_line[k]), picture_kind::loaded);
    app.windows.gallery->cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
    app.cycle.busy = false;
    return why;
}
