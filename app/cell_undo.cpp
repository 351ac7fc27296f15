#include "app/cell_undo.h"

#include "app/application.h"

#include <memory>
#include <unordered_map>

namespace {

// Undos asked of a cell while one of its undos expands its genome (which
// lets other events in): that undo's loop does them in order afterwards.
// Done at once, nested, each would install its older picture first and the
// outer one would then put the newer back.
std::unordered_map<const Boton*, int> undos_waiting;

// The new record is made before anything is remembered: its expansion lets
// other events in, and a replacement step that comes meanwhile must be
// remembered in its turn.
void install_genome(Boton& cell, std::string genome, bool remember)
{
    auto record = std::make_unique<genome_record>(&cell, std::move(genome));
    if (remember)
        remember_shown_genome(cell);
    cell.install(std::move(record));
}

}  // namespace

void remember_shown_genome(const Boton& cell)
{
    if (!cell.zoom && cell.record)
        app.shown_before[&cell].remember(cell.record->genome);
}

void install_pasted_genome(Boton& cell, std::string genome) { install_genome(cell, std::move(genome), true); }

bool bring_back_shown_genome(Boton& cell)
{
    if (cell.zoom)
        return false;
    genome_history& history = app.shown_before[&cell];  // references survive rehashing
    if (const auto running = undos_waiting.find(&cell); running != undos_waiting.end()) {
        if (history.size() <= static_cast<std::size_t>(running->second))
            return false;
        ++running->second;
        return true;
    }
    if (history.size() == 0)
        return false;
    int& waiting = undos_waiting[&cell];
    for (;;) {
        cell.selected = false;
        install_genome(cell, *history.take_newest(), false);
        if (waiting == 0 || history.size() == 0)
            break;
        --waiting;
    }
    undos_waiting.erase(&cell);
    return true;
}
