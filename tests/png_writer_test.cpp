// PNG files deflated in pieces on several threads (png_writer.h).
#include "export/writers/png_pieces.h"
#include "export/writers/picture_file.h"
#include "export/writers/png_writer.h"
#include "raster/paint_record.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The image stream of a PNG file: its IDAT chunks' data, joined.
std::string image_stream(const std::string& file)
{
    std::string stream;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const auto byte = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(file[i]));
        };
        const std::size_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        if (file.compare(at + 4, 4, "IDAT") == 0)
            stream += file.substr(at + 8, length);
        at += 12 + length;
    }
    return stream;
}

// A picture of several pieces whose rows take every filter: flat runs,
// gradients and noise, handed over in uneven bands of rows, is written to
// the same bytes on every thread count, either way of deflating; the image stream inflates whole
// (its checksum checked), libpng reads back every pixel and pngcheck finds
// the file sound.
TEST(PngWriter, AnyThreadCountWritesOneSoundFile)
{
    constexpr int width = 301, height = 1000;
    const std::size_t row_bytes = width * 3;
    ASSERT_GT(height, 3 * png_piece_rows(row_bytes)) << "the picture should make several pieces";
    std::vector<std::uint8_t> pixels(row_bytes * height);
    std::mt19937 engine(5);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::size_t y = i / row_bytes, x = i % row_bytes;
        pixels[i] = static_cast<std::uint8_t>(y % 3 == 0 ? 255 : y % 3 == 1 ? x * 7 + y : engine());
    }
    const std::string path = scratch_path("png_writer_test.png");
    for (const png_deflate how : {png_deflate::smallest, png_deflate::runs}) {
        std::string serial;
        for (const unsigned threads : {1u, 2u, 3u, 7u, 0u}) {
            {
                png_writer png(path, width, height, carry_genomes({"*+*"}), threads, how);
                int written = 0;
                for (const int band : {1, 50, 333, 7, height}) {
                    const int rows = std::min(band, height - written);
                    ASSERT_TRUE(png.write_rows(pixels.data() + row_bytes * written, rows));
                    written += rows;
                }
                ASSERT_TRUE(png.finish()) << threads << " threads";
            }
            const std::string file = file_bytes(path);
            if (threads == 1)
                serial = file;
            EXPECT_EQ(file, serial) << threads << " threads";
            const std::string stream = image_stream(file);
            std::vector<std::uint8_t> filtered((row_bytes + 1) * height + 1);
            uLongf inflated = filtered.size();
            EXPECT_EQ(
                uncompress(filtered.data(), &inflated, reinterpret_cast<const Bytef*>(stream.data()), stream.size()),
                Z_OK);
            EXPECT_EQ(inflated, (row_bytes + 1) * height);
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
            image.format = PNG_FORMAT_RGB;
            ASSERT_EQ(image.width, static_cast<png_uint_32>(width));
            ASSERT_EQ(image.height, static_cast<png_uint_32>(height));
            std::vector<std::uint8_t> read(PNG_IMAGE_SIZE(image));
            ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr)) << image.message;
            EXPECT_TRUE(read == pixels) << threads << " threads";
            EXPECT_EQ(std::system(("pngcheck -q " + path + " >/dev/null").c_str()), 0) << threads << " threads";
        }
    }
    std::remove(path.c_str());
}

// A picture file of a record whose expansion was released: the helpers of
// the caller's crew start while it is expanded again, and the file holds
// the record's painting, for a crew started afresh and for one kept.
TEST(PngWriter, PictureOfAReleasedRecordIsItsPainting)
{
    constexpr int width = 120, height = 90;
    std::string genome = "*|";
    for (int i = 0; i < 40; ++i)
        genome += "*+$R";
    genome_record record(genome);
    raster_canvas painted(width, height);
    paint_record(record, painted);
    const std::vector<std::uint8_t> expected(painted.pixels(), painted.pixels() + width * height * 3);
    const std::string path = scratch_path("png_writer_released.png");
    band_crew crew;
    for (const unsigned threads : {3u, 0u}) {
        record.release_expansion();
        ASSERT_TRUE(write_picture_file(record, width, height, path, picture_format::png, threads, crew));
        EXPECT_TRUE(record.expansion_released);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
        image.format = PNG_FORMAT_RGB;
        std::vector<std::uint8_t> read(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr)) << image.message;
        EXPECT_TRUE(read == expected) << threads << " threads";
    }
    std::remove(path.c_str());
}

}  // namespace
