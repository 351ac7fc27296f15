// Resuming a saved gallery into one of another size.
#include "tests/app/gallery_fixture.h"

#include "raster/paint_record.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using GalleryResume = gallery_fixture;

}  // namespace

TEST_F(GalleryResume, ASmallerGallerySetsSavedCellsAsideAndSavesThemAgain)
{
    build(2, 0, "datafile", false);
    // Four saved cells go into a gallery of two. Each saved cell names its genome by index; the
    // third is locked and the fourth selected, so both flags can be followed through the cells set
    // aside.
    resume_state saved;
    for (const char* genome : {"*", "**", "*[+*]", "*[-*]"})
        saved.genomes.push_back({genome, {}, 0, -1});
    for (std::int64_t i = 0; i < 4; ++i)
        saved.cells.push_back({i, i == 3, i == 2, {}});
    shown->resume(saved);
    finish_pictures();
    EXPECT_EQ(cell(1).record->genome, "**");
    EXPECT_NE(view.title.find("2 saved pictures kept aside: this gallery has 2 cells"), std::string::npos)
        << view.title;
    // The snapshot puts the cells set aside after those shown, with their genomes and flags, so
    // saving from a smaller gallery loses none of the four.
    const gallery_snapshot again = shown->snapshot();
    ASSERT_EQ(again.cells.size(), 4u);
    EXPECT_EQ(again.cells[2].genome->text, "*[+*]");
    EXPECT_TRUE(again.cells[2].locked);
    EXPECT_EQ(again.cells[3].genome->text, "*[-*]");
    EXPECT_TRUE(again.cells[3].selected);
}

TEST_F(GalleryResume, AGridFittedSmallerParksItsLastCellsUntilItGrowsAgain)
{
    build(4, 0);
    cell(2).selected = true;
    cell(3).locked = true;
    // A grid of 2 x 1 holds two of the four cells, so cells 2 and 3 are parked. The replacement
    // order must shrink with the grid, or the cycle would pick a cell that is not shown.
    shown->fit_grid(2, 1);
    finish_pictures();
    ASSERT_EQ(shown->grid().size(), 2u);
    EXPECT_EQ(shown->grid().replacement_order().size(), 2u);
    const gallery_snapshot smaller = shown->snapshot();
    ASSERT_EQ(smaller.cells.size(), 4u);  // the parked cells are saved for --resume too
    EXPECT_EQ(smaller.cells[3].genome->text, genome_of(3));
    EXPECT_TRUE(smaller.cells[3].locked);

    // A 3 x 2 grid needs six cells: two still shown, two parked and these two new ones. They have
    // to be added before fit_grid() can lay out the larger size.
    for (int i = 0; i < 2; ++i) {
        cells.push_back(std::make_unique<test_cell>());
        shown->add_cell(*cells.back());
    }
    shown->fit_grid(3, 2);
    finish_pictures();
    ASSERT_EQ(shown->grid().size(), 6u);
    EXPECT_EQ(shown->grid().replacement_order().size(), 6u);
    EXPECT_EQ(cell(2).record->genome, genome_of(2));
    EXPECT_TRUE(cell(2).selected);
    EXPECT_TRUE(cell(3).locked);
    // The two new cells have no parked genome to return to, yet must end up with a genome and a
    // finished picture.
    for (int i : {4, 5})
        EXPECT_TRUE(cell(i).record && cell(i).rendered) << i;
}

TEST_F(GalleryResume, AChildBredForTheOldSizeGoesInAndIsPaintedAgainAtTheNewOne)
{
    build(1, 0);
    step_timer.fire();  // the cell's child is ordered at 20 x 20
    // The cell changes size while its child is still on order, so the picture that arrives is 20 x
    // 20 for a raster that is now 30 x 30.
    static_cast<test_cell&>(cell(0)).resize(30);
    shown->fit_grid(1, 1);
    finish_pictures();  // the child goes in, blank, and is painted again
    finish_pictures();
    EXPECT_NE(cell(0).record->genome, genome_of(0));
    const std::string child = cell(0).record->genome;
    // The child is painted a second time here, directly at 30 x 30 and on the cell's own
    // background. Comparing all 30 * 30 * 3 bytes shows that the cell holds a true repaint and not
    // a stretched or cut old picture.
    raster_canvas painted(30, 30);
    genome_record again(child);
    paint_record(again, painted, cell(0).background());
    EXPECT_TRUE(cell(0).rendered);
    EXPECT_TRUE(std::equal(painted.pixels(), painted.pixels() + 30 * 30 * 3, cell(0).raster().pixels()));
    EXPECT_EQ(shown->undo().genomes_of(cell(0)).back(), genome_of(0));  // the undo rule as for any child
}

TEST(CellGrid, ParkingKeepsTheReplacementOrderAndItsNextCell)
{
    std::vector<std::unique_ptr<test_cell>> made;
    cell_grid grid;
    for (int i = 0; i < 4; ++i) {
        made.push_back(std::make_unique<test_cell>());
        grid.add(*made.back());
    }
    ASSERT_TRUE(grid.restore_order({2, 0, 3, 1}, 2));  // cell 3 is next, then cell 1
    // Cells 2 and 3 are parked, which leaves the order 0, 1. Cell 3 was next but is gone, so the
    // turn passes to the one after it in the old order, cell 1.
    grid.show(2);
    EXPECT_EQ(&grid.at_replacement_position(), made[1].get());
    ASSERT_EQ(grid.parked().size(), 2u);
    // Returning cells join the end of the order, 0, 1 and then 2, 3, and the next cell is still
    // cell 1: parking and growing again must not move the turn.
    grid.show(4);
    const std::vector<gallery_cell*> expected{made[0].get(), made[1].get(), made[2].get(), made[3].get()};
    EXPECT_EQ(grid.replacement_order(), expected);
    EXPECT_EQ(&grid.at_replacement_position(), made[1].get());
    EXPECT_TRUE(grid.parked().empty());
}
