/*
 * Matches the pictures that workers finish to the cells waiting for them. Each order has a ticket;
 * one map leads from the ticket to its kind and cells, the other from a cell back to its ticket,
 * and the two must be changed together. order_picture enters a ticket, and installing or
 * stop_waiting takes it out, after which a late result finds no entry and is ignored. The workers
 * must be started before a picture is ordered.
 */
#include "app/cell_pictures.h"

#include "app/cell_undo.h"
#include "app/journal_glue.h"
#include "app/picture_workers.h"

#include <algorithm>
#include <unordered_map>

namespace {

struct awaited_picture {
    picture_kind kind;
    // Not empty while the entry stays in the map: stop_waiting removes the entry along with its
    // last cell.
    std::vector<Boton*> cells;
};

picture_workers* workers = nullptr;  // never deleted: see start_cell_pictures
unsigned worker_threads = 1;
std::unordered_map<std::uint64_t, awaited_picture> awaited;
std::unordered_map<const Boton*, std::uint64_t> awaited_by;

// The cell stops waiting for its order; an order nobody waits for is given up.
void stop_waiting(Boton* cell)
{
    const auto found = awaited_by.find(cell);
    if (found == awaited_by.end())
        return;
    // Copied out first, because the erase below invalidates the iterator.
    const std::uint64_t ticket = found->second;
    awaited_by.erase(found);
    std::vector<Boton*>& cells = awaited.at(ticket).cells;
    cells.erase(std::find(cells.begin(), cells.end(), cell));
    // If ticket 7 serves two cells, a new order for the first leaves 7 alive for the second; only
    // when that one leaves too is the work abandoned.
    if (cells.empty()) {
        awaited.erase(ticket);
        workers->abandon(ticket);
    }
}

bool shows_at_once(picture_kind kind) { return kind == picture_kind::loaded || kind == picture_kind::zoomed; }

}  // namespace

void start_cell_pictures(unsigned threads, void (*on_finished)())
{
    // A second call changes nothing, not even the number of threads.
    if (workers)
        return;
    worker_threads = std::max(threads, 1u);
    workers = new picture_workers(worker_threads, on_finished);
}

void order_picture(const std::vector<Boton*>& cells, std::string genome, picture_kind kind, int edits)
{
    // One record for all the cells: a long genome is not copied per cell.
    const auto shown = shows_at_once(kind) ? std::make_shared<genome_record>(genome, unexpanded)
                                           : nullptr;
    for (Boton* cell : cells) {
        // Must come before the new ticket is recorded: otherwise the old order would still list
        // the cell and could install its picture over the newer one.
        stop_waiting(cell);
        if (shown)
            cell->install_blank(shown);
    }
    Boton& first = *cells.front();
    const bool awaited_by_someone = kind != picture_kind::bred && kind != picture_kind::loaded;
    const std::uint64_t ticket =
        workers->order({std::move(genome), kind == picture_kind::bred, edits, first.w(), first.h(), first.background(),
                        kind == picture_kind::zoomed ? worker_threads : 1},
                       awaited_by_someone);
    // A worker may finish before this line runs, but installing happens on this same GUI thread,
    // so the ticket is entered before it is looked up.
    awaited.emplace(ticket, awaited_picture{kind, cells});
    for (Boton* cell : cells)
        awaited_by[cell] = ticket;
}

void install_finished_pictures()
{
    for (finished_picture& done : workers->take_finished()) {
        const auto found = awaited.find(done.ticket);
        // The order was given up after its picture had been made, so the result is dropped.
        if (found == awaited.end())
            continue;
        const awaited_picture waiting = std::move(found->second);
        awaited.erase(found);
        for (Boton* cell : waiting.cells) {
            awaited_by.erase(cell);
            remember_replaced_genome(*cell, waiting.kind);
            if (waiting.kind == picture_kind::bred || waiting.kind == picture_kind::undone)
                cell->selected = false;
            if (shows_at_once(waiting.kind)) {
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
            // Comes after the install, so the cell handed to the journal already holds the child's
            // record.
            if (waiting.kind == picture_kind::bred)
                journal_note_bred(*cell);
        }
    }
}

void abandon_pictures(picture_kind kind)
{
    // Collected first, because stop_waiting can erase entries from the map, which would break a
    // loop running over it.
    std::vector<Boton*> waiting;
    for (const auto& [ticket, picture] : awaited)
        if (picture.kind == kind)
            waiting.insert(waiting.end(), picture.cells.begin(), picture.cells.end());
    for (Boton* cell : waiting)
        stop_waiting(cell);
}

void abandon_picture(Boton& cell, picture_kind kind)
{
    const auto found = awaited_by.find(&cell);
    // The lookup by ticket cannot fail, since a cell listed here has its ticket in the other map.
    // A cell waiting for another kind keeps its order.
    if (found != awaited_by.end() && awaited.at(found->second).kind == kind)
        stop_waiting(&cell);
}

std::size_t unfinished_pictures() { return workers->unfinished(); }

std::size_t cells_awaiting(picture_kind kind)
{
    std::size_t count = 0;
    // Counts cells, not orders: one loaded line shared by three cells adds 3.
    for (const auto& [ticket, picture] : awaited)
        count += picture.kind == kind ? picture.cells.size() : 0;
    return count;
}

bool breeding_pictures() { return workers->breeding(); }

void finish_pictures()
{
    // Blocks the calling thread; the results are then installed directly, without waiting for the
    // callback.
    workers->wait_until_idle();
    install_finished_pictures();
}
