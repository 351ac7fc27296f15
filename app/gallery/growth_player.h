// growth_player.h - the zoomed picture's growth, played in the zoom cell
// (key G).
//
// A thread of its own paints the growth by strokes (growth_frames.h) and
// posts each frame to the GUI thread, paced so that the strokes appear in
// drawing order over about `growth_seconds`; a picture that takes longer to
// paint than that shows its frames as they come, so a growth never waits
// on purpose. The last frame is the whole picture. Stopping drops the frames
// still on their way; the caller puts the picture back. The gallery goes on
// meanwhile. GUI thread only, but for the painter.
#pragma once

#include "app/workers/gui_poster.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr double growth_seconds = 4.0;
inline constexpr int growth_frames = 48;

class growth_player {
public:
    bool playing() const { return current_ != nullptr; }
    // Plays `genome`'s growth at width x height on `background`: `show`
    // gets each frame's pixels (width x height x 3) on the GUI thread, and
    // `finished` runs after the last. False when no thread could be started.
    bool start(std::string genome, int width, int height, std::uint8_t background, gui_poster& poster,
               std::function<void(const std::vector<std::uint8_t>& pixels)> show, std::function<void()> finished);
    void stop();

private:
    struct play {
        std::atomic<bool> stopped{false};
    };
    std::shared_ptr<play> current_;
};
