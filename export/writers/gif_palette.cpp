/*
 * Builds one palette from a whole picture and maps any colour to its nearest entry. The
 * constructor lets giflib choose the colours, refines them to exact means, and sets up an empty
 * lookup table with a slot for each 24-bit colour. index_of fills that table as colours are asked
 * for, so each colour is searched once, and calls on one palette must not run at the same time.
 */
#include "export/writers/gif_palette.h"

#include <new>
#include <vector>

gif_palette::gif_palette(const raster_canvas& picture)
{
    const std::size_t pixels = static_cast<std::size_t>(picture.raster_width()) * picture.band_rows();
    // giflib's quantiser takes each channel as its own plane; index receives the entry chosen for
    // each pixel.
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), index(pixels);
    const std::uint8_t* rgb = picture.pixels();
    for (std::size_t i = 0; i < pixels; ++i) {
        red[i] = rgb[3 * i];
        green[i] = rgb[3 * i + 1];
        blue[i] = rgb[3 * i + 2];
    }
    // Goes in as the number of colours wanted and comes back as the number made, which bounds the
    // searches below.
    used_ = size;
    if (GifQuantizeBuffer(static_cast<unsigned>(picture.raster_width()), static_cast<unsigned>(picture.band_rows()),
                          &used_, red.data(), green.data(), blue.data(), index.data(), colours_.data()) != GIF_OK)
        throw std::bad_alloc();
    // Each colour becomes the mean of the pixels the median cut gave it.
    std::vector<std::array<std::uint64_t, 4>> sums(size);
    for (std::size_t i = 0; i < pixels; ++i) {
        std::array<std::uint64_t, 4>& sum = sums[index[i]];
        sum[0] += red[i];
        sum[1] += green[i];
        sum[2] += blue[i];
        ++sum[3];
    }
    for (int i = 0; i < used_; ++i) {
        const std::array<std::uint64_t, 4>& sum = sums[static_cast<std::size_t>(i)];
        // An entry no pixel was given keeps the quantiser's colour, and the division by zero is
        // avoided.
        if (sum[3] == 0)
            continue;
        // Half the count is added to round to nearest: a total of 10 over 4 pixels gives (10 + 2)
        // / 4 = 3.
        const auto mean = [&](std::uint64_t total) { return static_cast<GifByteType>((total + sum[3] / 2) / sum[3]); };
        colours_[static_cast<std::size_t>(i)] = {mean(sum[0]), mean(sum[1]), mean(sum[2])};
    }
    // Takes 32 MiB of zeros, where zero means not looked up yet.
    nearest_.reset(static_cast<std::uint16_t*>(std::calloc(std::size_t{1} << 24, sizeof(std::uint16_t))));
    if (!nearest_)
        throw std::bad_alloc();
}

std::uint8_t gif_palette::index_of(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::uint16_t& known = nearest_.get()[std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b];
    if (known == 0) {
        int best = 0;
        long best_distance = -1;
        for (int i = 0; i < used_; ++i) {
            const GifColorType& c = colours_[static_cast<std::size_t>(i)];
            const long dr = c.Red - r, dg = c.Green - g, db = c.Blue - b;
            const long distance = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the lowest index when two entries are equally near.
            if (best_distance < 0 || distance < best_distance) {
                best = i;
                best_distance = distance;
            }
        }
        // Stored one higher so that index 0 differs from an empty slot; index 255 becomes 256,
        // hence the 16-bit entries.
        known = static_cast<std::uint16_t>(best + 1);
    }
    return static_cast<std::uint8_t>(known - 1);
}
