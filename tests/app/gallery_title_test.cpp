// The gallery's title names the parents once the user chose them: by a
// click, or in a resumed gallery at once.
#include "tests/app/gallery_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using GalleryTitle = gallery_fixture;

}  // namespace

TEST_F(GalleryTitle, TheTitleNamesTheParentsOnceTheUserClicks)
{
    build(4, 3);
    EXPECT_EQ(shown->title().find("parent"), std::string::npos);
    shown->select_cell(cell(1));
    EXPECT_NE(shown->title().find("  -  parents 1 of 3"), std::string::npos) << shown->title();
    shown->select_cell(cell(2));
    EXPECT_NE(shown->title().find("  -  parents 2 of 3"), std::string::npos) << shown->title();

    build(4, 0);
    shown->select_cell(cell(0));
    EXPECT_NE(shown->title().find("  -  parent: the last click (pool 0)"), std::string::npos) << shown->title();
}

TEST_F(GalleryTitle, AResumedGalleryNamesItsParentsAtOnce)
{
    build(2, 3, "datafile", false);
    resume_state saved;
    for (const char* genome : {"*", "**"})
        saved.genomes.push_back({genome, {}, 0, -1});
    saved.pool = {0, 1};
    shown->resume(saved);
    EXPECT_NE(view.title.find("  -  parents 2 of 3"), std::string::npos) << view.title;
}
