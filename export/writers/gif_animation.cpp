/*
 * Encodes frames as an animated GIF through giflib, each written to the output as it is added. The
 * constructor writes the screen, palette, loop and genome comments, in that order and before any
 * frame; add then maps a frame to palette indices and writes only the rectangle that differs from
 * the frame before. The first failure clears ok_, after which add does nothing and finish returns
 * false. The whole_file must outlive the writer, because even the destructor may write to it.
 */
#include "export/writers/gif_animation.h"

#include "export/readers/gif_genome.h"

#include <algorithm>
#include <new>

namespace {

// giflib compares the returned count with the length it asked for, so 0 turns a failed write into
// an error of the giflib call.
int write_to_file(GifFileType* gif, const GifByteType* bytes, int length)
{
    return static_cast<whole_file*>(gif->UserData)->write(bytes, static_cast<std::size_t>(length)) ? length : 0;
}

// Plays the animation for ever.
bool put_endless_loop(GifFileType* gif)
{
    static const GifByteType name[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop_for_ever[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof name, name) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof loop_for_ever, loop_for_ever) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

// In pixels from the top left corner of the screen.
struct rectangle {
    int left, top, width, height;
};

// The smallest rectangle holding every index that differs between the two
// frames; one pixel when none does.
rectangle changed_rectangle(const std::vector<GifByteType>& before, const std::vector<GifByteType>& after, int width,
                            int height)
{
    // Starts as an empty box turned inside out, so the first differing row sets every side.
    // Differences at columns 3 and 5 of row 2 and column 1 of row 4 give left 1, top 2, width 5,
    // height 3.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const auto old_row = before.begin() + static_cast<std::ptrdiff_t>(row);
        const auto new_row = after.begin() + static_cast<std::ptrdiff_t>(row);
        const auto first = std::mismatch(old_row, old_row + width, new_row).first;
        if (first == old_row + width)
            continue;
        // Needs no lower bound: the row is known to differ at first, where the scan stops at the
        // latest.
        int last = width - 1;
        while (old_row[last] == new_row[last])
            --last;
        left = std::min(left, static_cast<int>(first - old_row));
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // An unchanged frame still needs an image to carry its delay, so one pixel is drawn again with
    // the index it already has.
    if (right < 0)
        return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

gif_animation_writer::gif_animation_writer(whole_file& file, const raster_canvas& whole_picture,
                                           const carried_genomes& genomes)
    : gif_(nullptr), palette_(whole_picture), width_(whole_picture.raster_width()),
      height_(whole_picture.raster_height()), ok_(false)
{
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    previous_.resize(pixels);
    current_.resize(pixels);
    int error = 0;
    gif_ = EGifOpen(&file, write_to_file, &error);
    if (!gif_) {
        if (error == E_GIF_ERR_NOT_ENOUGH_MEM)
            throw std::bad_alloc();
        // ok_ is still false here, so each later add returns false.
        file.fail();
        return;
    }
    // Selects GIF89a, the version that has the extension blocks used for the loop, comments and
    // delays.
    EGifSetGifVersion(gif_, true);
    ColorMapObject* map = GifMakeMapObject(gif_palette::size, palette_.colours());
    if (!map) {
        // The destructor does not run when a constructor throws, so giflib's handle is closed
        // here.
        EGifCloseFile(gif_, nullptr);
        gif_ = nullptr;
        throw std::bad_alloc();
    }
    ok_ = EGifPutScreenDesc(gif_, width_, height_, 8, 0, map) == GIF_OK && put_endless_loop(gif_) &&
          put_gif_genome_comments(gif_, genomes);
    // giflib made its own copy for the screen, so the map is freed whether or not the writes
    // succeeded.
    GifFreeMapObject(map);
}

gif_animation_writer::~gif_animation_writer()
{
    if (gif_)
        EGifCloseFile(gif_, nullptr);
}

bool gif_animation_writer::add(const raster_canvas& frame, int milliseconds)
{
    if (!ok_)
        return false;
    // The frame must have the size given at the start, since as many pixels are read as current_
    // holds.
    const std::uint8_t* rgb = frame.pixels();
    for (std::size_t i = 0; i < current_.size(); ++i)
        current_[i] = palette_.index_of(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    // The first frame has nothing beneath it and must cover the whole screen.
    const rectangle changed = first_ ? rectangle{0, 0, width_, height_}
                                     : changed_rectangle(previous_, current_, width_, height_);
    first_ = false;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    // Rounds to the nearest hundredth of a second: 83 ms gives 88 / 10 = 8, and 1583 ms gives 158.
    control.DelayTime = (milliseconds + 5) / 10;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t extension_size = EGifGCBToExtension(&control, extension);
    // The control block applies to the image that follows it, so it goes first. The null colour
    // map makes the image use the global palette.
    ok_ = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension_size), extension) == GIF_OK &&
          EGifPutImageDesc(gif_, changed.left, changed.top, changed.width, changed.height, false, nullptr) == GIF_OK;
    for (int y = changed.top; ok_ && y < changed.top + changed.height; ++y)
        ok_ = EGifPutLine(gif_, current_.data() + static_cast<std::size_t>(y) * width_ + changed.left,
                          changed.width) == GIF_OK;
    // The frame just written becomes the one to compare with; the other buffer is overwritten in
    // full by the next call.
    previous_.swap(current_);
    return ok_;
}

bool gif_animation_writer::finish()
{
    // Cleared first so that the destructor does not close the handle again. The close stands
    // before ok_ in the test because it must run, and free the handle, even after a failure.
    GifFileType* gif = gif_;
    gif_ = nullptr;
    return EGifCloseFile(gif, nullptr) == GIF_OK && ok_;
}
