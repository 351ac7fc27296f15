/*
 * Plays a growth on a detached painter thread that copies each frame and posts it to the GUI
 * thread. The painter and the posted calls share one play object: its stopped flag ends the
 * painting, and comparing it with current_ drops calls from an older play. The player and the
 * poster are captured by address, so both must outlive the thread and its posted calls.
 */
#include "app/gallery/growth_player.h"

#include "lsystem/genome_record.h"
#include "raster/growth_frames.h"

#include <chrono>
#include <new>
#include <system_error>
#include <thread>

bool growth_player::start(std::string genome, int width, int height, std::uint8_t background, gui_poster& poster,
                          std::function<void(const std::vector<std::uint8_t>& pixels)> show,
                          std::function<void()> finished)
{
    stop();
    auto playing = std::make_shared<play>();
    // Posted frames show only while this play is the current one.
    auto still_current = [this, playing] { return current_ == playing && !playing->stopped; };
    try {
        std::thread([=, this, &poster, genome = std::move(genome)] {
            const auto began = std::chrono::steady_clock::now();
            try {
                genome_record record(genome);
                raster_canvas canvas(width, height);
                paint_stroke_growth(
                    record, canvas, growth_frames,
                    [&](int k, int n, const raster_canvas& frame) {
                        // The painter goes on drawing on the canvas, so the GUI thread gets a copy
                        // of its own.
                        auto pixels = std::make_shared<std::vector<std::uint8_t>>(
                            frame.pixels(), frame.pixels() + std::size_t(width) * std::size_t(height) * 3);
                        poster.post([=] {
                            if (still_current())
                                show(*pixels);
                        });
                        // Due times count from the start, so delays do not add up: with n = 48,
                        // frame 12 is due at 1 s, and a late frame does not wait.
                        std::this_thread::sleep_until(began + std::chrono::duration<double>(growth_seconds * k / n));
                        return !playing->stopped.load();
                    },
                    &playing->stopped, background);
            } catch (const std::bad_alloc&) {
                // No growth: the picture stays as it is.
            }
            poster.post([=, this] {
                if (!still_current())
                    return;
                // Cleared before the callback, so playing() is already false inside finished().
                current_.reset();
                finished();
            });
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    // Set after the launch without losing a frame, since posted calls run on this same thread,
    // after start() returns.
    current_ = std::move(playing);
    return true;
}

void growth_player::stop()
{
    if (current_)
        current_->stopped = true;
    current_.reset();
}
