/*
 * Orders pictures from the worker threads and puts the finished ones into their cells. Two maps
 * are kept in step: awaited_ leads from a ticket to its kind and cells, awaited_by_ from a cell to
 * the one ticket it waits for. A new order for a cell first ends its old wait, and a result whose
 * ticket is no longer in awaited_ is dropped.
 */
#include "app/workers/cell_pictures.h"

#include <algorithm>

namespace {

// Cells ordered with these kinds get their genome's record at once, before the picture is made.
bool shows_at_once(picture_kind kind) { return kind == picture_kind::loaded || kind == picture_kind::zoomed; }

}  // namespace

// A thread count of 0 is raised to 1.
cell_pictures::cell_pictures(unsigned threads, std::function<void()> on_finished, picture_listener& listener)
    : threads_(std::max(threads, 1u)), listener_(listener), workers_(threads_, std::move(on_finished))
{
}

// Takes the cell out of both maps. If two cells share a ticket, the first to leave changes nothing
// for the other; when the second leaves, the ticket is erased and the workers are told to abandon
// it.
void cell_pictures::stop_waiting(gallery_cell* cell)
{
    const auto found = awaited_by_.find(cell);
    if (found == awaited_by_.end())
        return;
    const std::uint64_t ticket = found->second;
    awaited_by_.erase(found);
    std::vector<gallery_cell*>& cells = awaited_.at(ticket).cells;
    cells.erase(std::find(cells.begin(), cells.end(), cell));
    if (cells.empty()) {
        awaited_.erase(ticket);
        workers_.abandon(ticket);
    }
}

// `cells` must not be empty: the raster size and background of the first one are used for the
// picture they all share.
void cell_pictures::order(const std::vector<gallery_cell*>& cells, std::string genome, picture_kind kind, int edits,
                          mutation_focus focus, std::string second_parent,
                          std::shared_ptr<shown_pictures> pictures_shown)
{
    // One record for all the cells: a long genome is not copied per cell.
    const auto shown = shows_at_once(kind) ? std::make_shared<genome_record>(genome, unexpanded) : nullptr;
    for (gallery_cell* cell : cells) {
        stop_waiting(cell);
        if (shown)
            cell->install_blank(shown);
    }
    gallery_cell& first = *cells.front();
    const bool awaited_by_someone = kind != picture_kind::bred && kind != picture_kind::loaded;
    // Only a zoomed picture is ordered with threads_; the others are ordered with 1. The genome is
    // moved away here, so the shared record had to be made from it above.
    const std::uint64_t ticket = workers_.order(
        {std::move(genome), kind == picture_kind::bred, edits, first.raster().raster_width(),
         first.raster().raster_height(), first.background(), kind == picture_kind::zoomed ? threads_ : 1, focus, std::move(second_parent),
         std::move(pictures_shown)},
        awaited_by_someone);
    awaited_.emplace(ticket, awaited_picture{kind, cells});
    for (gallery_cell* cell : cells)
        awaited_by_[cell] = ticket;
}

void cell_pictures::install_finished()
{
    std::vector<gallery_cell*> resized;
    for (finished_picture& done : workers_.take_finished()) {
        const auto found = awaited_.find(done.ticket);
        // The order was given up after its picture was taken up by the workers, so there is nobody
        // to show it to.
        if (found == awaited_.end())
            continue;
        const awaited_picture waiting = std::move(found->second);
        awaited_.erase(found);
        for (gallery_cell* cell : waiting.cells) {
            awaited_by_.erase(cell);
            listener_.replacing(*cell, waiting.kind);
            const raster_canvas& own = cell->raster();
            const bool same_size = own.raster_width() == done.picture->raster_width() &&
                                   own.raster_height() == done.picture->raster_height();
            // The cell changed size since the order, so this picture does not fit it. It gets the
            // record without the picture, unless it shows that already, and is ordered again
            // below.
            if (!same_size) {
                if (!shows_at_once(waiting.kind))
                    cell->install_blank(std::move(done.record));
                resized.push_back(cell);
            } else if (shows_at_once(waiting.kind)) {
                // The cells show the record they share already, genome and
                // all: only its box is new.
                genome_record& shown = *cell->record;
                shown.min_x = done.record->min_x;
                shown.max_x = done.record->max_x;
                shown.min_y = done.record->min_y;
                shown.max_y = done.record->max_y;
                cell->install_picture(cell->record, *done.picture);
            } else {
                cell->install_picture(std::move(done.record), *done.picture);
            }
            listener_.installed(*cell, waiting.kind);
        }
    }
    // Ordered at the raster's present size and as `loaded`, whatever the kind was before.
    for (gallery_cell* cell : resized)
        order({cell}, cell->record->genome, picture_kind::loaded);
}

void cell_pictures::abandon(picture_kind kind)
{
    // The cells are gathered first because stop_waiting erases from awaited_, which must not
    // happen while the loop walks it.
    std::vector<gallery_cell*> waiting;
    for (const auto& [ticket, picture] : awaited_)
        if (picture.kind == kind)
            waiting.insert(waiting.end(), picture.cells.begin(), picture.cells.end());
    for (gallery_cell* cell : waiting)
        stop_waiting(cell);
}

// Leaves the cell's wait alone when it is for a picture of another kind.
void cell_pictures::abandon(gallery_cell& cell, picture_kind kind)
{
    const auto found = awaited_by_.find(&cell);
    if (found != awaited_by_.end() && awaited_.at(found->second).kind == kind)
        stop_waiting(&cell);
}

// Counts cells, not orders: one ticket shared by three cells adds 3.
std::size_t cell_pictures::cells_awaiting(picture_kind kind) const
{
    std::size_t count = 0;
    for (const auto& [ticket, picture] : awaited_)
        count += picture.kind == kind ? picture.cells.size() : 0;
    return count;
}

// Blocks until the workers are idle, then installs their pictures on the calling thread.
void cell_pictures::finish()
{
    workers_.wait_until_idle();
    install_finished();
}
