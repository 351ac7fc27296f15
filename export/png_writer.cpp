/*
 * Feeds rows to libpng and keeps the output file only if all of them arrive. `ok_` is true between
 * a successful constructor and the first failure or `finish`, and the methods refuse to work
 * without it. Failures end in `abandon`, which frees libpng's structures and fails the file; the
 * destructor calls it as well.
 */
#include "export/png_writer.h"

#include "export/png_genome.h"

#include <png.h>

#include <cerrno>

png_writer::png_writer(const std::string& path, int width, int height, const carried_genomes& genomes)
    : file_(path), width_(width), height_(height)
{
    // `ok_` stays false, so later calls fail, and the file keeps the reason.
    if (!file_.stream())
        return;
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    info_ = png_ ? png_create_info_struct(png_) : nullptr;
    if (!png_ || !info_) {
        abandon();
        return;
    }
    // libpng reports errors by longjmp; nothing on these frames needs unwinding.
    if (setjmp(png_jmpbuf(png_)) != 0) {
        abandon();
        return;
    }
    png_init_io(png_, file_.stream());
    png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The texts have to be set before `png_write_info`, which writes the chunks that precede the
    // pixels.
    set_png_genome_texts(png_, info_, genomes);
    png_write_info(png_, info_);
    ok_ = true;
}

png_writer::~png_writer() { abandon(); }

bool png_writer::write_rows(const std::uint8_t* pixels, int rows)
{
    // Subtracting avoids overflow in a sum. With height 100 and 96 rows written, 5 more are
    // refused.
    if (!ok_ || rows > height_ - rows_written_) {
        abandon();
        return false;
    }
    // The jump target is set again in each method, because the one set earlier belongs to a frame
    // that has returned.
    if (setjmp(png_jmpbuf(png_)) != 0) {
        abandon();
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(width_) * 3;
    for (int y = 0; y < rows; ++y)
        png_write_row(png_, pixels + stride * static_cast<std::size_t>(y));
    rows_written_ += rows;
    return true;
}

bool png_writer::finish()
{
    if (!ok_ || rows_written_ != height_) {
        abandon();
        return false;
    }
    if (setjmp(png_jmpbuf(png_)) != 0) {
        abandon();
        return false;
    }
    png_write_end(png_, nullptr);
    // libpng is released before the commit since it still refers to the stream. The call also
    // nulls both pointers, so the destructor does not free them again.
    png_destroy_write_struct(&png_, &info_);
    ok_ = false;
    return file_.commit();
}

void png_writer::abandon()
{
    // Saved first, because the cleanup below may change errno.
    const int error = errno;  // libpng's failed write, if that is what ended it
    ok_ = false;
    if (png_)
        png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
    png_ = nullptr;
    info_ = nullptr;
    if (file_.stream())
        file_.fail(error);
}
