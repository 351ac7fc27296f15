#include "app/ui/boton.h"
#include "raster/paint_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(Boton, ConstructedWithoutADisplay)
{
    Boton cell(0, 0, 100, 100);
    EXPECT_EQ(cell.raster_width(), 100);
    EXPECT_EQ(cell.raster_height(), 100);
    EXPECT_EQ(cell.color(), 255u);
    EXPECT_FALSE(cell.selected || cell.zoom || cell.rendered);
    EXPECT_EQ(cell.record, nullptr);
}

TEST(Boton, PaintsItsRecordOnWhite)
{
    Boton cell(0, 0, 100, 100);
    cell.record = std::make_unique<genome_record>("**");
    cell.paint();
    EXPECT_TRUE(cell.rendered);
    const std::uint8_t* corner = cell.pixels();
    EXPECT_EQ(corner[0], 255);
    const std::uint8_t* middle = cell.pixels() + (50 * 100 + 50) * 3;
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
    EXPECT_EQ(installed.record->expanded.capacity(), std::string().capacity());

    Boton painted(0, 0, 64, 64);
    painted.record = std::make_unique<genome_record>("*|*+$*");
    painted.paint();
    const auto same_picture = [&] {
        return std::equal(painted.pixels(), painted.pixels() + 64 * 64 * 3, installed.pixels());
    };
    EXPECT_TRUE(same_picture());
    installed.paint();  // expands the freed text again for the while
    EXPECT_TRUE(same_picture());
    EXPECT_TRUE(installed.record->expansion_released);
}

TEST(Boton, BlankPictureIsPlainWhite)
{
    Boton cell(0, 0, 30, 20);
    cell.record = std::make_unique<genome_record>("1|1111");
    cell.paint();
    for (int i = 0; i < 30 * 20 * 3; ++i)
        ASSERT_EQ(cell.pixels()[i], 255);
}
