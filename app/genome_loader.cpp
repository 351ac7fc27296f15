#include "app/genome_loader.h"

#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/journal_glue.h"
#include "app/selection_pool.h"
#include "genome/codec.h"
#include "genome/genome_file.h"
#include "variation/random_genome.h"
#include "variation/rnd2.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The 1-based file line of each of `starts` (offsets of lines in
// lines.text), in one pass over the text however many there are.
std::vector<std::int64_t> line_numbers(const genome_lines& lines, const std::vector<std::uint32_t>& starts)
{
    std::vector<std::size_t> order(starts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return starts[a] < starts[b]; });
    std::vector<std::int64_t> numbers(starts.size());
    std::int64_t line = 1;
    std::size_t position = 0;
    for (const std::size_t i : order) {
        while (position < starts[i]) {
            const void* feed = std::memchr(lines.text.data() + position, '\n', starts[i] - position);
            if (!feed)
                break;
            position = static_cast<std::size_t>(static_cast<const char*>(feed) - lines.text.data()) + 1;
            ++line;
        }
        numbers[i] = line;
    }
    return numbers;
}

}  // namespace

std::error_code load_genome_file(const std::string& path)
{
    std::error_code why;
    load_genome_lines(read_genome_file(path, &why), path);
    return why;
}

void load_genome_lines(genome_lines lines, const std::string& path)
{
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
            std::string genome = random_genome();
            journal_note_random(genome);
            order_picture({cell}, std::move(genome), picture_kind::loaded);
            add_to_pool(cell->record->genome);
            continue;
        }
        const std::size_t k = i % lines.size();
        if (cells_of_line[k].empty())
            genome_of_line[k] = decode_genome(lines.line(lines.size() - 1 - k));
        cells_of_line[k].push_back(cell);
        add_to_pool(genome_of_line[k]);
    }
    if (gallery_journal()) {
        std::vector<std::uint32_t> used_starts;
        for (std::size_t k = 0; k < used_lines; ++k)
            used_starts.push_back(lines.starts[lines.size() - 1 - k]);
        const std::vector<std::int64_t> numbers = line_numbers(lines, used_starts);
        for (std::size_t k = 0; k < used_lines; ++k)
            journal_note_file_genome(genome_of_line[k], path, numbers[k], true);
    }
    for (std::size_t k = 0; k < used_lines; ++k)
        order_picture(cells_of_line[k], std::move(genome_of_line[k]), picture_kind::loaded);
    app.windows.gallery->cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
    app.cycle.busy = false;
}
