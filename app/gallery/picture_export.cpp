/*
 * Reads the answers to the export dialogs and writes a picture or its growth on a detached thread.
 * An answer becomes an export_request, start hands it to the writer with a copy of the record, and
 * the result returns through the poster, which clears running_ and temporaries_ before calling
 * done. start does not look at running_, so callers must ask running() first. The poster and the
 * picture_export must outlive the writer, which refers to both.
 */
#include "app/gallery/picture_export.h"

#include "export/files/name_template.h"
#include "export/files/whole_file.h"
#include "limits/input_limits.h"
#include "raster/paint_record.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>
#include <new>
#include <thread>

namespace {

std::string_view trimmed(std::string_view text)
{
    // isspace is undefined for negative values, which a plain char of a non-ASCII name may have,
    // hence the cast.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<export_request> parse_export_answer(std::string_view answer)
{
    answer = trimmed(answer);
    export_request request{};
    // "flower.png 8000" gives the name flower.png and side 8000. In "my flower.png" the last word
    // is not all digits, so the space stays in the name.
    const std::size_t last_space = answer.find_last_of(" \t");
    if (last_space != std::string_view::npos) {
        const std::string_view last_word = answer.substr(last_space + 1);
        if (!last_word.empty() &&
            std::all_of(last_word.begin(), last_word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            int side = 0;
            const auto [end, error] = std::from_chars(last_word.data(), last_word.data() + last_word.size(), side);
            // A number too big for int sets error, so it is refused just as 0 is.
            if (error != std::errc() || side < 1 || side > max_picture_side)
                return std::nullopt;
            request.side = side;
            answer = trimmed(answer.substr(0, last_space));
        }
    }
    request.name = std::string(answer);
    // Tried before the still formats, since a PNG name for a frame sequence also ends in .png.
    request.animation = animation_format_of(answer);
    if (!request.animation) {
        const std::optional<picture_format> format = picture_format_of(answer);
        if (!format)
            return std::nullopt;
        request.format = *format;
        return request;
    }
    // An odd size typed for .mp4 is refused here; start rounds only a side it is given, such as a
    // default.
    if ((request.side && *request.side > max_animation_side) ||
        (request.side && *request.side % 2 != 0 && *request.animation == file_format::mp4))
        return std::nullopt;
    return request;
}

std::string ppm_file_name(std::string_view answer)
{
    constexpr std::size_t longest = 255;
    std::string name(answer.substr(0, std::min(answer.size(), longest)));
    if (const std::size_t end = name.find('\0'); end != std::string::npos)
        name.resize(end);
    // The extension is the last "." after the last "/"; none: the end.
    std::size_t extension = name.size();
    // A "/" cancels dots seen before it: "a.b/flower" becomes "a.b/flower.ppm", while
    // "flower.tar.gz" becomes "flower.tar.ppm".
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '/')
            extension = name.size();
        else if (name[i] == '.')
            extension = i;
    }
    name.resize(extension);
    name += ".ppm";
    name.resize(std::min(name.size(), longest));
    return name;
}

bool picture_export::start(const genome_record& record, const export_request& request, int side,
                           gui_poster& poster, std::function<void(const finished_export&)> done,
                           std::error_code& why)
{
    // The writer works on its own copy, so the caller's record may change or go away meanwhile.
    auto copy = std::make_shared<genome_record>(record);
    auto result = std::make_shared<finished_export>();
    // For .mp4 a side of 1001 becomes 1000, and 1 becomes 2, never 0.
    result->target = request.name;
    // H.264 takes only even sides.
    result->side = request.animation == file_format::mp4 && side % 2 != 0 ? std::max(side - 1, 2) : side;
    // One core is left to the gallery.
    const unsigned threads = std::max(all_cores(), 2u) - 1;
    auto write = [copy, result, format = request.format, animation = request.animation, threads, &poster, this,
                  done = std::move(done)]() mutable {
        // An exception leaving a detached thread would end the program, so running out of memory
        // is turned into a failed result.
        try {
            if (animation) {
                animation_settings settings;
                settings.width = settings.height = result->side;
                result->written =
                    write_animation_file(*copy, settings, result->target, *animation, threads, {}, &result->why);
            } else {
                result->written = write_picture_file(*copy, result->side, result->side, result->target, format,
                                                     threads, {}, &result->why);
            }
        } catch (const std::bad_alloc&) {
            result->written = false;
            result->why = std::make_error_code(std::errc::not_enough_memory);
        }
        copy.reset();
        poster.post([this, result, done = std::move(done)] {
            // Cleared before done runs, so done already sees the export as over and may start
            // another.
            running_ = false;
            temporaries_.clear();
            done(*result);
        });
    };
    try {
        std::thread(std::move(write)).detach();
    } catch (const std::system_error& error) {
        why = error.code();
        return false;
    }
    // Set only once the thread exists, so a failed start leaves no export marked as running.
    running_ = true;
    temporaries_ = {temporary_path_of(request.name)};
    // A frame sequence writes its frames one by one, each through its own temporary.
    if (request.animation == file_format::png)
        if (const std::optional<name_template> frames = name_template::parse(request.name))
            for (int frame = 1; frame <= max_growth_frames; ++frame)
                temporaries_.push_back(temporary_path_of(frames->fill(1, record.genome, frame)));
    return true;
}

void picture_export::abandon() const
{
    if (!running_)
        return;
    // Removing a path that does not exist merely fails, and that is ignored, so the whole list is
    // tried without knowing which frame is being written.
    for (const std::string& temporary : temporaries_)
        std::remove(temporary.c_str());
}
