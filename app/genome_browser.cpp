/*
 * Pages through genomes by ordering pictures of them for the gallery's cells, with the lines and
 * the first line shown kept in app.files.browser. Starting to browse and turning a page both end
 * in show_page, which decodes one page of lines and leaves the cycle paused. stop_browsing reads
 * the same state to find which cells hold genomes, and then resets it.
 */
#include "app/genome_browser.h"

#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/cycle_pause.h"
#include "app/journal_glue.h"
#include "app/selection_pool.h"
#include "genome/codec.h"

#include <algorithm>

namespace {

// The gallery's cells in creation order (app.windows.cells is in replacement order).
Boton& cell_at(int i) { return static_cast<Boton&>(*app.windows.gallery->child(i)); }

std::size_t page_size() { return static_cast<std::size_t>(app.windows.gallery->children()); }

// Cells that hold a line: with 20 cells, 45 lines and first at 40, min(20, 5) is 5. The
// subtraction is unsigned, so first must not exceed the number of lines.
std::size_t lines_on_page() { return std::min(page_size(), app.files.browser.lines.size() - app.files.browser.first); }

void show_page(std::size_t first)
{
    app.files.browser.first = first;
    app.cycle.busy = true;
    app.windows.gallery->cursor(FL_CURSOR_WAIT, FL_BLACK, FL_WHITE);
    for (std::size_t i = 0; i < page_size(); ++i) {
        Boton& cell = cell_at(static_cast<int>(i));
        const std::size_t line = first + i;
        const genome_lines& lines = app.files.browser.lines;
        std::string genome = line < lines.size() ? decode_genome(lines.line(line)) : "";
        if (line < lines.size() && app.files.browser.ancestry_of.empty())
            journal_note_file_genome(genome, app.files.load_file_name, static_cast<std::int64_t>(line) + 1, false);
        order_picture({&cell}, std::move(genome), picture_kind::loaded);
        cell.selected = false;
        app.commands.shown_before[&cell].forget();
    }
    app.windows.gallery->cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
    app.cycle.busy = false;
    set_paused(true);  // and the title for the page
}

}  // namespace

bool start_browsing(const std::string& path, std::error_code& why)
{
    return browse_genome_lines(read_genome_file(path, &why));
}

bool browse_genome_lines(genome_lines lines)
{
    if (lines.empty())
        return false;
    app.files.browser.lines = std::move(lines);
    app.files.browser.active = true;
    show_page(0);
    return true;
}

void browse_ancestry(genome_lines lines, std::string ancestry_of)
{
    app.files.browser.lines = std::move(lines);
    app.files.browser.ancestry_of = std::move(ancestry_of);
    app.files.browser.active = true;
    show_page(0);
}

void turn_page(int pages)
{
    if (!app.files.browser.active || app.cycle.busy)
        return;
    // Signed arithmetic lets a turn back from the first page come out negative and be refused:
    // with 20 cells, 0 - 20 is -20. With 45 lines, a turn on from 40 gives 60 and is refused too.
    const long long first =
        static_cast<long long>(app.files.browser.first) + pages * static_cast<long long>(page_size());
    if (first < 0 || first >= static_cast<long long>(app.files.browser.lines.size()))
        return;
    show_page(static_cast<std::size_t>(first));
}

void stop_browsing()
{
    // The pool is tested once, before the loop, so the first admission does not stop the others.
    // The state is reset last because lines_on_page needs it to leave out the blank cells.
    if (app.breeding.pool.empty())
        for (std::size_t i = 0; i < lines_on_page(); ++i)
            add_to_pool(cell_at(static_cast<int>(i)).record->genome);
    app.files.browser = browse_state{};
}

std::string browse_page_label()
{
    const std::string range = std::to_string(app.files.browser.first + 1) + "\u2013" +
                              std::to_string(app.files.browser.first + lines_on_page()) + " of " +
                              std::to_string(app.files.browser.lines.size());
    if (!app.files.browser.ancestry_of.empty())
        return "ancestors of " + app.files.browser.ancestry_of + " : generations " + range;
    return "lines " + range;
}
