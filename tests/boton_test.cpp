/*
 * Builds Boton cells directly and checks their state and the RGB bytes of their rasters. A record
 * is painted into a separate canvas of the cell's size, then install_picture hands over both,
 * after which the cell must report itself rendered and hold the same pixels.
 */
#include "app/ui/boton.h"
#include "raster/paint_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(Boton, ConstructedWithoutADisplay)
{
    Boton cell(0, 0, 100, 100);
    EXPECT_EQ(cell.raster().raster_width(), 100);
    EXPECT_EQ(cell.raster().raster_height(), 100);
    EXPECT_EQ(cell.color(), 255u);
    EXPECT_FALSE(cell.selected || cell.zoom || cell.rendered);
    EXPECT_EQ(cell.record, nullptr);
}

TEST(Boton, PaintsItsRecordOnWhite)
{
    Boton cell(0, 0, 100, 100);
    auto record = std::make_shared<genome_record>("**");
    raster_canvas picture(100, 100);
    paint_record(*record, picture, cell.background());
    cell.install_picture(std::move(record), picture);
    EXPECT_TRUE(cell.rendered);
    const std::uint8_t* corner = cell.raster().pixels();
    EXPECT_EQ(corner[0], 255);
    // Three bytes a pixel, rows packed without gaps: row 50, column 50 starts at (50 * 100 + 50) *
    // 3 = 15150.
    const std::uint8_t* middle = cell.raster().pixels() + (50 * 100 + 50) * 3;
    EXPECT_EQ(middle[0], 127);  // opaque mid grey fully covering white
}

TEST(Boton, InstalledPictureIsTheCellsOwn)
{
    // As the picture workers deliver it: painted elsewhere, expansion freed.
    auto record = std::make_unique<genome_record>("*|*+$*");
    raster_canvas picture(64, 64);
    paint_record(*record, picture);
    record->release_expansion();
    Boton installed(0, 0, 64, 64);
    installed.install_picture(std::move(record), picture);
    EXPECT_TRUE(installed.rendered);
    EXPECT_TRUE(installed.record->expansion_released);
    // An empty string may still have a capacity, its built-in buffer, so the freed expansion is
    // compared with a fresh string and not with zero.
    EXPECT_EQ(installed.record->expanded.capacity(), std::string().capacity());

    raster_canvas painted(64, 64);
    // A second record of the same genome is needed, as the first one's expansion is gone.
    genome_record again("*|*+$*");
    paint_record(again, painted, installed.background());
    EXPECT_TRUE(std::equal(painted.pixels(), painted.pixels() + 64 * 64 * 3, installed.raster().pixels()));
}

TEST(Boton, BlankPictureIsPlainWhite)
{
    Boton cell(0, 0, 30, 20);
    cell.paint_background();
    for (int i = 0; i < 30 * 20 * 3; ++i)
        ASSERT_EQ(cell.raster().pixels()[i], 255);
}
