/*
 * Asks for a file name and an optional size, then writes the zoom cell's picture on a detached
 * thread while the gallery goes on. export_picture() starts the writer, which works on its own
 * copy of the record and hands its result to on_export_finished() on the GUI thread. One export
 * runs at a time: export_running is set after the start and cleared at the finish, both on the GUI
 * thread.
 */
#include "app/zoom_export.h"

#include "app/command_feedback.h"
#include "app/pictures_folder.h"
#include "app/journal_glue.h"
#include "app/save_alert.h"
#include "export/whole_file.h"
#include "raster/paint_record.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace {

constexpr const char* export_prompt =
    "Export file (.png, .svg or .pdf):\n"
    "A size in pixels may follow the name, e.g. name.png 8000 (PNG: 4096 by default).";
constexpr const char* accepted_names =
    "The file name must end in .png, .svg or .pdf, optionally followed by a size from 1 to 32768, "
    "e.g. name.png 8000.";

// Only the GUI thread touches these.
bool export_running = false;
std::string running_temporary;

struct finished_export {
    Boton* cell;  // the zoom cell, never deleted
    std::string target;
    int side;
    bool written;
    std::error_code why;  // when not written
};

std::string_view trimmed(std::string_view text)
{
    // std::isspace is undefined for negative values, which a plain char can hold, hence the cast.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// On the GUI thread, through Fl::awake, when the writer is done.
void on_export_finished(void* data)
{
    // Takes back the ownership that the writer gave up with release().
    const std::unique_ptr<finished_export> done(static_cast<finished_export*>(data));
    export_running = false;
    running_temporary.clear();
    if (done->written) {
        const std::string side = std::to_string(done->side);
        tell(done->cell, "exported " + done->target + " (" + side + " x " + side + ")");
    } else {
        tell(done->cell, "could not export " + done->target, cell_flash::failed);
        alert_unwritable(done->target, done->why);
    }
}

}  // namespace

// Splits the answer at its last space or tab. "name.png 8000" gives the name name.png and side
// 8000, while "my picture.png" stays whole because its last word is not all digits. The side stays
// unset when none was given, and the caller then picks one.
std::optional<export_request> parse_export_answer(std::string_view answer)
{
    answer = trimmed(answer);
    export_request request{};
    const std::size_t last_space = answer.find_last_of(" \t");
    if (last_space != std::string_view::npos) {
        const std::string_view last_word = answer.substr(last_space + 1);
        if (!last_word.empty() && std::all_of(last_word.begin(), last_word.end(),
                                              [](char c) { return c >= '0' && c <= '9'; })) {
            int side = 0;
            const auto [end, error] = std::from_chars(last_word.data(), last_word.data() + last_word.size(), side);
            // "name.png 0" is refused here, and so is "name.png 99999999999", which does not fit
            // an int and makes from_chars report an error.
            if (error != std::errc() || side < 1 || side > max_picture_side)
                return std::nullopt;
            request.side = side;
            answer = trimmed(answer.substr(0, last_space));
        }
    }
    const std::optional<picture_format> format = picture_format_of(answer);
    if (!format)
        return std::nullopt;
    request.name = std::string(answer);
    request.format = *format;
    return request;
}

void export_picture(Boton& cell)
{
    const char* answer = fl_input("%s", nullptr, prompt_naming_folder(export_prompt).c_str());
    // A cancelled prompt gives null.
    if (!answer)
        return;
    const std::optional<export_request> request = parse_export_answer(answer);
    if (!request) {
        fl_alert("%s", accepted_names);
        return;
    }
    // Tested after the prompt because fl_input runs the toolkit's loop, where an export may finish
    // while the user types.
    if (export_running) {
        fl_alert("An export is still being written; press E again when it is done.");
        return;
    }
    if (!cell.record)
        return;
    const int side = request->side.value_or(request->format == picture_format::png ? default_png_export_side
                                                                                    : cell.w());
    journal_action("export", cell.record->genome, request->name);
    // The writer gets a copy, so the cell may take a new record while the file is written.
    auto record = std::make_unique<genome_record>(*cell.record);
    auto done = std::make_unique<finished_export>();
    done->cell = &cell;
    done->side = side;
    done->target = request->name;
    // Copied because `done` moves into the writer below, and both the failure alert and the
    // temporary's path still need the name.
    const std::string target = done->target;
    // One core is left to the gallery.
    const unsigned threads = std::max(all_cores(), 2u) - 1;
    auto write = [record = std::move(record), done = std::move(done), side, format = request->format,
                        threads]() mutable {
        try {
            done->written = write_picture_file(*record, side, side, done->target, format, threads, {}, &done->why);
        } catch (const std::bad_alloc&) {
            done->written = false;
            done->why = std::make_error_code(std::errc::not_enough_memory);
        }
        // Frees the record on this thread before the GUI thread is told.
        record.reset();
        Fl::awake(on_export_finished, done.release());
    };
    try {
        std::thread(std::move(write)).detach();
    } catch (const std::system_error& error) {
        // The writer never ran, so export_running stays false and another export can be started.
        alert_unwritable(target, error.code());
        return;
    }
    // Setting this after the start is early enough: on_export_finished() needs the GUI thread,
    // which is still busy here.
    export_running = true;
    running_temporary = temporary_path_of(target);
}

// Removes the temporary file of the running export. The result of remove is ignored, since the
// file may not exist at that moment.
void abandon_running_export()
{
    if (export_running)
        std::remove(running_temporary.c_str());
}
