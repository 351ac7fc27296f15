// stroke_relay.h - one turtle walk's strokes, handed to several painters.
//
// The walker draws on the relay as on a canvas (set_color, stroke_segment);
// the strokes are kept in chunks, and every reader gets every stroke in the
// walk's order, each reader at its own pace. Only a few chunks are held at
// once: the walker waits while the oldest is still being read, so memory
// stays bounded however many strokes the walk makes (at most slot_count
// chunks of most_chunk_strokes strokes each). Chunks grow while the
// readers keep catching up with the walker, so readers that outpace a long
// walk are put to sleep and woken seldom. A reader that stops early
// (it failed) says so, and is no longer waited for.
//
// Usage, with the walk on one thread and reader i on another:
//     stroke_relay relay(readers);
//     draw_picture(record, w, h, relay); relay.finish();      // walker
//     relay.read(i, [&](const relayed_stroke& s) { ... });     // reader i
#pragma once

#include "numeric/extended.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

struct relayed_stroke {
    extended x0, y0, x1, y1, thickness;
    std::uint8_t r, g, b, a;
    bool round_caps;
};

class stroke_relay {
public:
    explicit stroke_relay(int readers);
    stroke_relay(const stroke_relay&) = delete;
    stroke_relay& operator=(const stroke_relay&) = delete;

    // The walker's side, one thread. Throws std::bad_alloc when a chunk
    // cannot grow; finish() must still be called.
    void set_color(int r, int g, int b, int a);
    void stroke_segment(extended x0, extended y0, extended x1, extended y1, extended thickness,
                        bool round_caps);
    // No more strokes: readers return once they have read the rest.
    void finish();

    // Reader `reader` (0 .. readers - 1, one thread each): calls
    // paint(stroke) for every stroke, in order, until the walk is finished.
    template <class Paint>
    void read(int reader, Paint&& paint)
    {
        for (std::size_t chunk = 0;; ++chunk) {
            if (!wait_for_chunk(chunk))
                return;
            for (const relayed_stroke& s : slots_[chunk % slot_count])
                paint(s);
            chunk_read(reader, chunk);
        }
    }
    // Reader `reader` reads no further; the walker stops waiting for it.
    void reader_stopped(int reader);

private:
    static constexpr std::size_t slot_count = 8;
    // Chunks start at first_chunk_strokes, so that painting starts early,
    // and double, up to most_chunk_strokes, each time a reader had to wait
    // for one.
    static constexpr std::size_t first_chunk_strokes = 512;
    static constexpr std::size_t most_chunk_strokes = 8192;
    static constexpr std::size_t stopped = SIZE_MAX;

    // Whether chunk `chunk` is there to read (false: the walk ended before).
    bool wait_for_chunk(std::size_t chunk);
    void chunk_read(int reader, std::size_t chunk);
    // Waits until every reader is done with the slot of chunk `published_`.
    void wait_for_free_slot();
    void publish();

    std::mutex mutex_;
    std::condition_variable walker_wakes_;
    std::condition_variable readers_wake_;
    std::vector<std::vector<relayed_stroke>> slots_;
    std::vector<std::size_t> chunks_read_;  // per reader; `stopped` once it stopped
    std::size_t published_ = 0;             // chunks readers may read
    std::size_t chunk_strokes_ = first_chunk_strokes;  // of the chunk being filled
    bool reader_waited_ = false;            // since the last chunk was published
    bool finished_ = false;
    bool slot_ready_ = false;               // the walker's slot is free to fill
    std::uint8_t colour_[4] = {0, 0, 0, 0};
};
