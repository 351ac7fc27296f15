// cell_pictures.h - cells given new pictures without waiting for them.
//
// Every new picture of a gallery cell or of the zoom cell is made on the
// worker threads of picture_workers.h; the GUI thread only orders it and,
// once it is finished, installs it (`install_finished`, run when the workers
// say pictures are finished). Until then a cell keeps the record and the
// picture it shows, so every command acts on what the user sees:
//   bred    the genome given is the parent: a worker breeds the child with
//           the mutation strength given, so nothing may draw on the random
//           source while breeding() is true; the cell keeps its record and
//           picture until the child's is installed;
//   pasted, undone
//           as bred;
//   loaded, zoomed
//           the cell shows the new genome at once on a blank background
//           (an unexpanded record: copy, save, select and zoom use its
//           genome), then its picture.
// The listener hears of each installation: right before the new record goes
// in (the undo rule, the frame's) and right after (the journal's note of a
// bred child).
// Pasted, undone and zoomed pictures are painted before the others: someone
// waits for them. A cell's picture is painted by one worker; the zoom's by
// as many threads as there are workers, in bands of rows (paint_record.h).
// A new order for a cell supersedes the one it was waiting for: that one is
// abandoned once no cell waits for it. One order may serve several cells of
// one size (a genome file line that comes round again): they share one
// record and each gets a copy of the picture. A cell resized while its
// picture was painted gets the record, blank, and its genome is painted
// again at its size, as a loaded one.
// GUI thread only, but for the workers themselves.
#pragma once

#include "app/model/gallery_cell.h"
#include "app/model/picture_kind.h"
#include "app/workers/picture_workers.h"
#include "variation/breed.h"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class picture_listener {
public:
    virtual ~picture_listener() = default;
    virtual void replacing(gallery_cell& cell, picture_kind kind) = 0;
    virtual void installed(gallery_cell& cell, picture_kind kind) = 0;
};

class cell_pictures {
public:
    // Starts `threads` workers (at least 1); `on_finished` runs on a worker
    // when finished pictures wait to be installed (or a child was bred).
    cell_pictures(unsigned threads, std::function<void()> on_finished, picture_listener& listener);

    unsigned threads() const { return threads_; }
    // Orders the picture of `genome` for `cells` (not empty, all of one
    // size); a bred child's mutation passes make `edits` edits each, on
    // the symbols of `focus`; a child of two parents names the second as
    // `second_parent` (empty: `genome` is both); one that names `shown`
    // breeds a child that would waste its cell again (picture_workers.h).
    void order(const std::vector<gallery_cell*>& cells, std::string genome, picture_kind kind,
               int edits = default_edits_per_pass, mutation_focus focus = mutation_focus::everything,
               std::string second_parent = {},
               std::shared_ptr<shown_pictures> pictures_shown = nullptr);
    // Installs every finished picture whose cells still wait for it.
    void install_finished();
    // Gives up every picture of that kind not installed yet; the cells keep
    // what they show.
    void abandon(picture_kind kind);
    // Gives up the picture of that kind the cell waits for, if any.
    void abandon(gallery_cell& cell, picture_kind kind);
    // Pictures ordered and not yet installed or abandoned.
    std::size_t unfinished() const { return workers_.unfinished(); }
    bool awaits(const gallery_cell& cell) const { return awaited_by_.contains(&cell); }
    // Cells that wait for a picture of that kind.
    std::size_t cells_awaiting(picture_kind kind) const;
    // Whether a bred picture's child is still being bred (on a worker).
    bool breeding() const { return workers_.breeding(); }
    // Waits until the workers are idle, then installs what they finished.
    void finish();

private:
    struct awaited_picture {
        picture_kind kind;
        std::vector<gallery_cell*> cells;
    };

    void stop_waiting(gallery_cell* cell);

    unsigned threads_;
    picture_listener& listener_;
    std::unordered_map<std::uint64_t, awaited_picture> awaited_;
    std::unordered_map<const gallery_cell*, std::uint64_t> awaited_by_;
    picture_workers workers_;  // last: its threads stop before the rest goes
};
