// picture_workers.h - genome pictures made on worker threads.
//
// An order names a genome and a picture size; a worker makes the record
// (expansion, measuring), paints it on a canvas of its own with paint_record
// (on as many threads as the order asks), releases the expansion, and puts
// the finished picture on a list that the caller empties with
// `take_finished`.
// Nothing here touches a widget or the toolkit: `on_finished` (run on a
// worker, with no lock held) is how the caller learns that the list, empty
// until then, has something; the gallery passes one that posts to the GUI
// thread (gui_poster.h).
//
// An order painted on several threads is painted by its worker and the
// helpers of the one crew the workers share (band_crew.h): its owner is the
// pool, so the pool never holds more than its workers and that crew's
// helpers (one fewer than the most threads an order asked for), however
// many orders each worker painted in bands. Two such orders at once take
// turns with the crew.
//
// An order may instead name the parent of its genome: the worker breeds the
// child first (breed_genome(parent, parent, edits, focus), or with its
// second parent in place of the second `parent`, drawing on the process's random
// source), so a long genome's breeding does not hold up the GUI thread. The
// caller must draw nothing from the random source while `breeding()` is
// true; that keeps every draw in the order it was asked for, and the ending
// of a breed is announced through `on_finished` too. An order that names the
// pictures shown breeds, paints and judges its children (fresh_child.h)
// before that announcement, so its re-breeding's draws are in order too.
//
// Orders are made in first-come order, urgent ones first. `abandon` stops
// an order that is no longer wanted: a queued one is dropped with its
// genome text at once (one still to be bred is bred all the same, so the
// draws stay in order), one being made is stopped between two generations
// or two strokes, and its picture is never delivered. Pictures are exact or
// nothing: an order is never finished early with part of its picture.
// A picture that cannot be allocated (std::bad_alloc) is dropped likewise.
//
// The destructor abandons everything and joins the workers; a program that
// ends with exit() may keep its pool alive to the end instead, since workers
// touch nothing but the pool and their own orders.
#pragma once

#include "lsystem/genome_record.h"
#include "raster/band_crew.h"
#include "raster/fresh_child.h"
#include "raster/raster_canvas.h"
#include "variation/breed.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct picture_order {
    std::string genome;  // or the parent to breed it from, with bred_from_genome
    bool bred_from_genome;
    int edits;  // of each mutation pass, when bred (breed.h)
    int width;
    int height;
    std::uint8_t background;
    unsigned painting_threads;  // paint_record's: bands of rows painted at once
    mutation_focus focus = mutation_focus::everything;  // of the mutation, when bred
    std::string second_parent = {};  // when bred from two parents; empty: `genome` twice
    // When bred: children that would waste their cell are bred again
    // (fresh_child.h), the parents' pictures and `shown` (the pictures on
    // screen, joined by each child kept) as the pictures seen.
    std::shared_ptr<shown_pictures> shown = nullptr;
};

struct finished_picture {
    std::uint64_t ticket;
    std::unique_ptr<genome_record> record;  // expanded, measured, expansion released
    std::unique_ptr<raster_canvas> picture;  // width x height, whole
};

class picture_workers {
public:
    // Starts `threads` workers (at least 1).
    picture_workers(unsigned threads, std::function<void()> on_finished);
    ~picture_workers();
    picture_workers(const picture_workers&) = delete;
    picture_workers& operator=(const picture_workers&) = delete;

    // Queues an order (at the front when urgent); returns its ticket, never 0.
    std::uint64_t order(picture_order order, bool urgent);
    // Gives up the order; a ticket already finished, taken or unknown is
    // ignored.
    void abandon(std::uint64_t ticket);
    // The finished pictures, oldest first, whose orders were not abandoned.
    std::vector<finished_picture> take_finished();
    // Orders queued, being made, or finished and not yet taken.
    std::size_t unfinished() const;
    // Whether an order's child is still to be bred.
    bool breeding() const;
    // Blocks until no order is queued or being made.
    void wait_until_idle();

    // FLORAMA_THREADS when it holds a whole number from 1 to 256, else every
    // core the system reports (at least 1).
    static unsigned thread_count_from_environment();

private:
    struct job {
        std::uint64_t ticket;
        picture_order order;
        std::atomic<bool> abandoned{false};
    };

    void work();
    // The picture of `j`, or nothing when it was abandoned or did not fit
    // in memory.
    std::unique_ptr<finished_picture> make(job& j);
    // Breeds the child of an order that names its parent into its genome,
    // then announces it; false when the child did not fit in memory.
    bool breed(picture_order& order);
    // Breeds, paints and judges the children of an order that names the
    // pictures shown, then announces the breed; the child kept.
    std::unique_ptr<finished_picture> breed_fresh(job& j);
    void breeding_done();

    mutable std::mutex mutex_;
    std::condition_variable wake_worker_;
    std::condition_variable idle_;
    std::deque<std::unique_ptr<job>> queue_;
    std::unordered_map<std::uint64_t, job*> live_;  // queued or being made
    std::vector<finished_picture> finished_;
    std::size_t busy_ = 0;
    std::size_t breeding_ = 0;  // orders whose child is still to be bred
    std::uint64_t last_ticket_ = 0;
    bool stopping_ = false;
    std::function<void()> on_finished_;
    band_crew crew_;  // the helpers of the orders painted in bands
    std::vector<std::thread> threads_;
};
