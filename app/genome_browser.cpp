#include "app/genome_browser.h"

#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/cycle_pause.h"
#include "app/selection_pool.h"
#include "genome/codec.h"

#include <algorithm>

namespace {

// The gallery's cells in creation order (app.cells is in replacement order).
Boton& cell_at(int i) { return static_cast<Boton&>(*app.gallery->child(i)); }

std::size_t page_size() { return static_cast<std::size_t>(app.gallery->children()); }

std::size_t lines_on_page() { return std::min(page_size(), app.browser.lines.size() - app.browser.first); }

void show_page(std::size_t first)
{
    app.browser.first = first;
    app.busy = true;
    app.gallery->cursor(FL_CURSOR_WAIT, FL_BLACK, FL_WHITE);
    for (std::size_t i = 0; i < page_size(); ++i) {
        Boton& cell = cell_at(static_cast<int>(i));
        const std::size_t line = first + i;
        std::string genome = line < app.browser.lines.size() ? decode_genome(app.browser.lines.line(line)) : "";
        order_picture({&cell}, std::move(genome), picture_kind::loaded);
        cell.selected = false;
        app.shown_before[&cell].forget();
    }
    app.gallery->cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
    app.busy = false;
    set_paused(true);  // and the title for the page
}

}  // namespace

bool start_browsing(const std::string& path, std::error_code& why)
{
    genome_lines lines = read_genome_file(path, &why);
    if (lines.empty())
        return false;
    app.browser.lines = std::move(lines);
    app.browser.active = true;
    show_page(0);
    return true;
}

void turn_page(int pages)
{
    if (!app.browser.active || app.busy)
        return;
    const long long first = static_cast<long long>(app.browser.first) + pages * static_cast<long long>(page_size());
    if (first < 0 || first >= static_cast<long long>(app.browser.lines.size()))
        return;
    show_page(static_cast<std::size_t>(first));
}

void stop_browsing()
{
    if (app.pool.empty())
        for (std::size_t i = 0; i < lines_on_page(); ++i)
            add_to_pool(cell_at(static_cast<int>(i)).record->genome);
    app.browser = browse_state{};
}

std::string browse_page_label()
{
    return "lines " + std::to_string(app.browser.first + 1) + "\u2013" +
           std::to_string(app.browser.first + lines_on_page()) + " of " + std::to_string(app.browser.lines.size());
}
