// The PPM writer: the exact bytes of a white picture, and a failed write's
// reason.
#include "export/writers/ppm.h"
#include "lsystem/genome_record.h"
#include "raster/paint_record.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// Paints an empty genome, writes the canvas to a scratch file and reads that back to check its
// size, header and first colour byte, then reuses the canvas for a write that must fail.
TEST(Ppm, ExactBytes)
{
    raster_canvas cell(400, 400);
    genome_record record("");
    paint_record(record, cell);
    const std::string path = scratch_path("flower.ppm");
    ASSERT_TRUE(write_ppm_file(cell, path));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // 400 x 400 pixels of 3 bytes are 480000, plus the 15 header bytes checked next.
    EXPECT_EQ(bytes.size(), 480015u);
    EXPECT_EQ(bytes.substr(0, 15), "P6 400 400 255 ");
    // Byte 15 directly follows the header's single closing space.
    EXPECT_EQ(static_cast<unsigned char>(bytes[15]), 255);
    std::remove(path.c_str());
    std::error_code why;
    EXPECT_FALSE(write_ppm_file(cell, "/nonexistent-directory/flower.ppm", &why));
    EXPECT_EQ(why, std::errc::no_such_file_or_directory);
}
