// edit_preview.h - the genome editor's picture, painted as the text changes.
//
// Each `paint` hands one thread of its own a genome to expand, measure and
// paint on every core (paint_record.h, so the pixels are those of any other
// painting) together with its facts (picture_facts.h); the finished preview
// comes back through the poster to `deliver`, on the GUI thread. A newer
// `paint` makes the one before stale: a preview not yet started is dropped,
// one being made is stopped between two generations or two strokes, and
// one already posted is not delivered. `stop` makes every preview stale.
// A preview that does not fit in memory is dropped. The destructor stops
// the thread; previews still posted then are not delivered.
// `paint`, `stop` and `deliver`: GUI thread only.
#pragma once

#include "app/workers/gui_poster.h"
#include "lsystem/genome_record.h"
#include "lsystem/picture_facts.h"
#include "raster/raster_canvas.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct edit_preview_picture {
    std::shared_ptr<genome_record> record;  // expansion released
    std::unique_ptr<raster_canvas> picture;
    picture_facts facts;
};

class edit_preview {
public:
    edit_preview(gui_poster& poster, std::function<void(edit_preview_picture&)> deliver);
    ~edit_preview();
    edit_preview(const edit_preview&) = delete;
    edit_preview& operator=(const edit_preview&) = delete;

    void paint(std::string genome, int width, int height, std::uint8_t background);
    void stop();

private:
    struct request {
        std::uint64_t ticket;
        std::string genome;
        int width;
        int height;
        std::uint8_t background;
    };

    void work();
    std::optional<edit_preview_picture> make(const request& asked);

    gui_poster& poster_;
    std::function<void(edit_preview_picture&)> deliver_;
    std::shared_ptr<std::atomic<std::uint64_t>> wanted_;  // the ticket of the one preview still wanted
    std::uint64_t last_ticket_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<request> next_;
    bool stopping_ = false;
    std::atomic<bool> abandon_{false};  // set when the preview being made is stale
    std::thread thread_;  // last: it starts once the rest is there
};
