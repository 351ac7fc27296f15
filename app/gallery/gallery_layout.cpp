// The grid laid out again for a new window size (gallery.h: fit_grid).
//
// The first columns x rows cells in creation order are shown; the cells past
// them are parked by the grid (cell_grid.h) with everything they hold, their
// child still being bred given up, and come back as they were when the grid
// grows again. A cell shown for the first time takes a picture set aside by
// a resume first, then a random genome, as cells past the saved ones do
// when a gallery resumes. Every shown cell whose raster was made anew for
// its new size is painted again at it, its record kept; a picture already
// under way for it is painted again once it comes (cell_pictures.h).
#include "app/gallery/gallery.h"

#include "variation/random_genome.h"

#include <unordered_map>

void gallery::fit_grid(std::uint32_t columns, std::uint32_t rows)
{
    leave_ancestry();
    const std::size_t count = std::size_t{columns} * rows;
    const std::vector<gallery_cell*>& shown = grid_.in_creation_order();
    for (std::size_t i = count; i < shown.size(); ++i)
        pictures_.abandon(*shown[i], picture_kind::bred);
    grid_.columns = columns;
    grid_.rows = rows;
    grid_.show(count);
    if (cycle_.loading())
        return;  // the reading fills the cells shown once it is done
    if (browser_.active()) {
        show_page(browser_.first());
        return;
    }
    std::unordered_map<const genome_record*, std::vector<gallery_cell*>> repainted;
    bool unlocked = false;
    for (gallery_cell* cell : grid_.in_creation_order()) {
        unlocked = unlocked || !cell->locked;
        if (cell->record) {
            if (!cell->rendered && !pictures_.awaits(*cell))
                repainted[cell->record.get()].push_back(cell);
            continue;
        }
        if (set_aside_.empty()) {
            std::string genome = random_genome();
            journal_.note_random(genome);
            pictures_.order({cell}, std::move(genome), picture_kind::loaded);
            continue;
        }
        const gallery_snapshot::cell kept = std::move(set_aside_.front());
        set_aside_.erase(set_aside_.begin());
        pictures_.order({cell}, kept.genome->text, picture_kind::loaded);
        cell->selected = kept.selected;
        cell->locked = kept.locked;
        std::vector<std::string> history;
        for (const lineage_ptr& before : kept.undo)
            history.push_back(before->text);
        undo_.restore(*cell, history);
    }
    for (auto& [record, cells] : repainted)
        pictures_.order(cells, cells.front()->record->genome, picture_kind::loaded);
    if (unlocked)
        cycle_.cell_unlocked();
    save_soon();
}
