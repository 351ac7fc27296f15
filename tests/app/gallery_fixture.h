// gallery_fixture.h - a gallery without a toolkit, for the logic's tests.
//
// build() makes a gallery of `count` cells of 20 x 20 pixels (plain rasters,
// no widgets), cell i holding the genome genome_of(i), in creation order and
// in replacement order alike, with its cycle running (or, with start false,
// still loading: no step runs and clicks are refused). Its view records what
// it was asked to show (title, flashes, beeps, clipboard, alerts) and
// answers questions from `answers`; its timers are fired by hand; what
// other threads post waits in `poster` until run_posted(). Pictures are
// painted by two worker threads; finish_pictures() waits for them and
// installs what they made, as the posted callback would, without the
// cycle's reaction (run_posted() gives that). press() is a key or a mouse
// button over a cell, as the cell's input handler turns it into a command.
// Tear-down drops what is still posted and disarms the timers, so a test
// may build a second gallery after it.
#pragma once

#include "app/gallery/gallery.h"
#include "raster/fresh_child.h"
#include "raster/raster_canvas.h"
#include "variation/breed.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class test_cell final : public gallery_cell {
public:
    explicit test_cell(int side = 20) : canvas_(std::make_unique<raster_canvas>(side, side)) {}
    raster_canvas& raster() override { return *canvas_; }
    // A new raster, blank, as a resized widget has.
    void resize(int side)
    {
        canvas_ = std::make_unique<raster_canvas>(side, side);
        rendered = false;
    }
    std::uint8_t background() const override { return 0xff; }
    void show_changes() override { ++changes; }
    int changes = 0;

private:
    std::unique_ptr<raster_canvas> canvas_;
};

// The child a generation's breeding keeps in a cell of the tests' size
// (fresh_child.h), judged against `shown` as the gallery judges it; `shown`
// starts as the genomes on screen when the generation starts.
inline std::string generation_child(const std::string& p1, const std::string& p2, shown_pictures& shown,
                                    int edits = default_edits_per_pass, mutation_focus focus = mutation_focus::everything)
{
    const child_picture_rules rules{20, 20, 0xff, std::max(strokes_of(p1), strokes_of(p2)), &shown};
    shown.unpainted.push_back(p1);
    shown.unpainted.push_back(p2);
    paint_shown(rules);
    return breed_fresh_child([&] { return breed_genome(p1, p2, edits, focus); }, rules).record->genome;
}

class test_timer final : public one_shot_timer {
public:
    void arm(double after, std::function<void()> run) override
    {
        seconds = after;
        fire_ = std::move(run);
        armed_ = true;
    }
    void disarm() override { armed_ = false; }
    bool armed() const override { return armed_; }
    // Runs what is armed, as the toolkit would once its time comes.
    void fire()
    {
        ASSERT_TRUE(armed_);
        armed_ = false;
        const std::function<void()> run = fire_;
        run();
    }
    double seconds = -1;

private:
    bool armed_ = false;
    std::function<void()> fire_;
};

class test_poster final : public gui_poster {
public:
    void post(std::function<void()> work) override
    {
        const std::lock_guard lock(mutex_);
        posted_.push_back(std::move(work));
    }
    void drop_posted()
    {
        const std::lock_guard lock(mutex_);
        posted_.clear();
    }
    void run_posted()
    {
        for (;;) {
            std::function<void()> work;
            {
                const std::lock_guard lock(mutex_);
                if (posted_.empty())
                    return;
                work = std::move(posted_.front());
                posted_.pop_front();
            }
            work();
        }
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> posted_;
};

class test_view final : public gallery_view {
public:
    void show_title(const std::string& shown) override { title = shown; }
    void flash(gallery_cell&, cell_flash tone) override { flashes.push_back(tone); }
    void beep(beep_tone tone) override { beeps.push_back(tone); }
    void copy_to_clipboard(const std::string& text) override { clipboard = text; }
    std::size_t clipboard_capacity() const override { return clipboard_room; }
    void request_paste(gallery_cell&) override { ++paste_requests; }
    std::optional<std::string> ask(const std::string& prompt) override
    {
        prompts.push_back(prompt);
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void alert(const std::string& message) override { alerts.push_back(message); }
    void show_zoom_title(const std::string& shown) override { zoom_title = shown; }
    void show_zoom() override { zoom_shown = true; }
    void hide_zoom() override { zoom_shown = false; }
    void show_busy(bool is_busy) override { busy = is_busy; }
    void show_keys() override { ++keys_shown; }
    void show_editor(const std::string& text) override { editor_text = text; }
    void show_editor_status(const std::string& status) override { editor_status = status; }
    void hide_editor() override { editor_text.reset(); }

    std::string title;
    std::vector<cell_flash> flashes;
    std::vector<beep_tone> beeps;
    std::string clipboard;
    std::size_t clipboard_room = 1 << 20;
    int paste_requests = 0;
    std::deque<std::optional<std::string>> answers;  // nothing: the dialog is cancelled
    std::vector<std::string> prompts;
    std::vector<std::string> alerts;
    bool zoom_shown = false;
    std::string zoom_title;
    std::optional<std::string> editor_text;  // while the editor is shown
    std::string editor_status;
    bool busy = false;
    int keys_shown = 0;
};

class gallery_fixture : public testing::Test {
protected:
    void build(int count, std::uint32_t capacity, const std::string& save_file = "datafile", bool start = true)
    {
        gallery_settings_at_start settings;
        settings.picture_threads = 2;
        settings.pace = cycle_pace(cell_interval * count);
        settings.pool_capacity = capacity;
        settings.save_file = save_file;
        shown = std::make_unique<gallery>(gallery_services{view, step_timer, message_timer, save_timer, poster},
                                          settings);
        cells.clear();
        for (int i = 0; i < count; ++i) {
            cells.push_back(std::make_unique<test_cell>());
            cells.back()->record = std::make_shared<genome_record>(genome_of(i));
            shown->add_cell(*cells.back());
        }
        zoom.zoom = true;
        shown->set_zoom_cell(zoom);
        if (start)
            shown->start_cycle();
    }
    static std::string genome_of(int i) { return "*[+" + std::string(static_cast<std::size_t>(i + 1), '*') + "]"; }

    gallery_cell& cell(int i) { return *cells[static_cast<std::size_t>(i)]; }
    void finish_pictures() { shown->pictures().finish(); }
    void run_posted() { poster.run_posted(); }
    // True when the input names a command over that cell and the gallery
    // carried it out.
    bool press(int input, gallery_cell& over)
    {
        const std::optional<command> what = command_for(input, over.zoom);
        return over.record && what && shown->perform(*what, over);
    }

    void TearDown() override
    {
        if (shown)
            finish_pictures();
        shown.reset();
        cells.clear();
        poster.drop_posted();
        for (test_timer* timer : {&step_timer, &message_timer, &save_timer})
            timer->disarm();
    }

    double cell_interval = 0.2;  // seconds between two steps, as prefs.txt gives them
    test_view view;
    test_timer step_timer, message_timer, save_timer;
    test_poster poster;
    test_cell zoom{40};
    std::vector<std::unique_ptr<test_cell>> cells;
    std::unique_ptr<gallery> shown;
};
