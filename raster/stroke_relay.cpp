/*
 * Hands one walk's strokes to several reader threads through a ring of slots, chunk n living in
 * slot n % slot_count. The walker fills its slot without the lock, since readers look at a chunk
 * only once publish() has raised published_ under the mutex. Readers report progress in
 * chunks_read_, and the slowest decides when a slot may be cleared and refilled. finish() must
 * follow the last stroke, or readers keep waiting.
 */
#include "raster/stroke_relay.h"

#include <algorithm>

stroke_relay::stroke_relay(int readers)
    : slots_(slot_count), chunks_read_(static_cast<std::size_t>(readers), 0)
{
}

void stroke_relay::set_color(int r, int g, int b, int a)
{
    colour_[0] = static_cast<std::uint8_t>(r);
    colour_[1] = static_cast<std::uint8_t>(g);
    colour_[2] = static_cast<std::uint8_t>(b);
    colour_[3] = static_cast<std::uint8_t>(a);
}

void stroke_relay::stroke_segment(extended x0, extended y0, extended x1, extended y1,
                                  extended thickness, bool round_caps)
{
    if (!slot_ready_)
        wait_for_free_slot();
    std::vector<relayed_stroke>& slot = slots_[published_ % slot_count];
    slot.push_back({x0, y0, x1, y1, thickness, colour_[0], colour_[1], colour_[2], colour_[3], round_caps});
    if (slot.size() == chunk_strokes_)
        publish();
}

void stroke_relay::finish()
{
    // With slot_ready_ false, this slot may still hold an older chunk that a reader is going
    // through, so it is neither inspected nor published.
    if (slot_ready_ && !slots_[published_ % slot_count].empty())
        publish();
    const std::lock_guard lock(mutex_);
    finished_ = true;
    readers_wake_.notify_all();
}

void stroke_relay::reader_stopped(int reader)
{
    const std::lock_guard lock(mutex_);
    chunks_read_[static_cast<std::size_t>(reader)] = stopped;
    walker_wakes_.notify_all();
}

bool stroke_relay::wait_for_chunk(std::size_t chunk)
{
    std::unique_lock lock(mutex_);
    const auto there = [&] { return published_ > chunk || finished_; };
    if (!there()) {
        reader_waited_ = true;
        readers_wake_.wait(lock, there);
    }
    return published_ > chunk;
}

void stroke_relay::chunk_read(int reader, std::size_t chunk)
{
    const std::lock_guard lock(mutex_);
    chunks_read_[static_cast<std::size_t>(reader)] = chunk + 1;
    walker_wakes_.notify_all();
}

// The slot of chunk n last held chunk n - slot_count; a reader that has read
// more than that has let it go (a stopped reader counts as having read all).
void stroke_relay::wait_for_free_slot()
{
    std::unique_lock lock(mutex_);
    // The first test also keeps the unsigned subtraction from wrapping. With published_ at 8, the
    // slowest count must exceed 0: chunk 0 is read before its slot is cleared.
    walker_wakes_.wait(lock, [&] {
        const std::size_t slowest = *std::min_element(chunks_read_.begin(), chunks_read_.end());
        return published_ < slot_count || slowest == stopped || slowest > published_ - slot_count;
    });
    slots_[published_ % slot_count].clear();
    slot_ready_ = true;
}

void stroke_relay::publish()
{
    const std::lock_guard lock(mutex_);
    ++published_;
    slot_ready_ = false;
    if (reader_waited_)
        chunk_strokes_ = std::min(2 * chunk_strokes_, most_chunk_strokes);
    reader_waited_ = false;
    readers_wake_.notify_all();
}
