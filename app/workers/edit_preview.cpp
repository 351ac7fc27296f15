/*
 * Keeps one worker thread that turns the latest genome asked for into a preview. The GUI thread
 * writes a request into the single slot next_ and raises abandon_; work() empties the slot and
 * make() builds the picture. Tickets settle staleness: wanted_ is compared once before posting and
 * again when the posted function runs. mutex_ guards the slot and stopping_.
 */
#include "app/workers/edit_preview.h"

#include "raster/paint_record.h"

edit_preview::edit_preview(gui_poster& poster, std::function<void(edit_preview_picture&)> deliver)
    : poster_(poster), deliver_(std::move(deliver)), wanted_(std::make_shared<std::atomic<std::uint64_t>>(0)),
      thread_([this] { work(); })
{
}

edit_preview::~edit_preview()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        abandon_ = true;
    }
    // Tickets start at 1, so 0 matches no request. Posted functions share ownership of wanted_ and
    // can read it after this object is gone, before they would touch deliver_.
    wanted_->store(0);
    wake_.notify_one();
    thread_.join();
}

void edit_preview::paint(std::string genome, int width, int height, std::uint8_t background)
{
    const std::uint64_t ticket = ++last_ticket_;
    wanted_->store(ticket);
    {
        const std::lock_guard lock(mutex_);
        // Replaces a request not yet started: tickets 5, 6 and 7 arriving while 4 is painted leave
        // only 7.
        next_ = request{ticket, std::move(genome), width, height, background};
        abandon_ = true;
    }
    wake_.notify_one();
}

void edit_preview::stop()
{
    wanted_->store(0);
    const std::lock_guard lock(mutex_);
    next_.reset();
    abandon_ = true;
}

void edit_preview::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || next_; });
        if (stopping_)
            return;
        const request asked = std::move(*next_);
        // A moved-from optional still holds a value, so without the reset the next wait would
        // return at once.
        next_.reset();
        // Lowered under the lock that took the request; lowered later, it could wipe out the
        // signal of a newer paint().
        abandon_ = false;
        lock.unlock();
        std::optional<edit_preview_picture> made = make(asked);
        if (made && wanted_->load() == asked.ticket) {
            auto shared = std::make_shared<edit_preview_picture>(std::move(*made));
            poster_.post([this, shared, wanted = wanted_, ticket = asked.ticket] {
                if (wanted->load() == ticket)
                    deliver_(*shared);
            });
        }
        lock.lock();
    }
}

std::optional<edit_preview_picture> edit_preview::make(const request& asked)
{
    try {
        auto record = std::make_shared<genome_record>(asked.genome, unexpanded);
        if (!record->expand(&abandon_))
            return std::nullopt;
        edit_preview_picture made;
        made.facts = facts_of(*record, asked.width, asked.height);
        made.picture = std::make_unique<raster_canvas>(asked.width, asked.height);
        if (!paint_record(*record, *made.picture, asked.background, all_cores(), &abandon_))
            return std::nullopt;
        record->release_expansion();
        made.record = std::move(record);
        return made;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}
