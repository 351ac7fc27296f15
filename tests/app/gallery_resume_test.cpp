// Resuming a saved gallery into one of another size.
#include "tests/app/gallery_fixture.h"

#include <gtest/gtest.h>

namespace {

using GalleryResume = gallery_fixture;

}  // namespace

TEST_F(GalleryResume, ASmallerGallerySetsSavedCellsAsideAndSavesThemAgain)
{
    build(2, 0, "datafile", false);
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
    const gallery_snapshot again = shown->snapshot();
    ASSERT_EQ(again.cells.size(), 4u);
    EXPECT_EQ(again.cells[2].genome->text, "*[+*]");
    EXPECT_TRUE(again.cells[2].locked);
    EXPECT_EQ(again.cells[3].genome->text, "*[-*]");
    EXPECT_TRUE(again.cells[3].selected);
}
