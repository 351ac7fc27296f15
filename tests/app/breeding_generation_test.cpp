// A generation bred with N in a gallery: the parents framed since the last
// one stay beside their children, and are bred by the next.
#include "tests/app/gallery_fixture.h"
#include "variation/rnd2.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BreedingGeneration : public gallery_fixture {
protected:
    // N, then its steps and pictures until the generation is done.
    void breed_a_generation()
    {
        shown->perform(command::breed_generation, cell(0));
        for (int i = 0; i < 12 && shown->cycle().state() == cycle_state::generation; ++i) {
            if (step_timer.armed())
                step_timer.fire();
            finish_pictures();
            run_posted();
        }
    }
};

}  // namespace

TEST_F(BreedingGeneration, AGenerationLeavesTheParentsFramedSinceTheLastOneInPlace)
{
    build(6, 3);
    random_seed(5);
    step_timer.fire();  // the start's step
    finish_pictures();
    shown->perform(command::toggle_pause, cell(0));
    shown->select_cell(cell(2));
    shown->select_cell(cell(4));
    const std::string parent_two = cell(2).record->genome, parent_four = cell(4).record->genome;
    breed_a_generation();
    EXPECT_EQ(cell(2).record->genome, parent_two);
    EXPECT_EQ(cell(4).record->genome, parent_four);
    EXPECT_TRUE(cell(2).selected && cell(4).selected);
    for (int i : {0, 1, 3, 5})
        EXPECT_FALSE(cell(i).selected) << i;  // bred anew

    // The next generation breeds them too: they were framed before the last N.
    breed_a_generation();
    EXPECT_FALSE(cell(2).selected);  // installing a bred child clears the frame
    EXPECT_FALSE(cell(4).selected);
}
