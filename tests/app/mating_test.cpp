// Generations of chosen parents: M (this picture and the last other one
// clicked), O (this picture alone) and N after two or more clicks (two
// distinct parents of those framed a child). With the random source
// seeded, the children are exactly those the parents' breeding draws give,
// each bred again while it would waste its cell (fresh_child.h).
#include "tests/app/gallery_fixture.h"
#include "variation/breed.h"
#include "variation/rnd2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int cells_shown = 6;
constexpr std::uint32_t seed = 17;

class Mating : public gallery_fixture {
protected:
    void SetUp() override
    {
        build(cells_shown, 3);
        shown->perform(command::toggle_pause, cell(0));
    }
    // The command, then its steps and pictures until the generation is done.
    void generation_of(command what, gallery_cell& over)
    {
        random_seed(seed);
        shown->perform(what, over);
        for (int i = 0; i < 3 * cells_shown && shown->cycle().state() == cycle_state::generation; ++i) {
            if (step_timer.armed())
                step_timer.fire();
            finish_pictures();
            run_posted();
        }
    }
    // The genomes of the cells but `kept`, sorted.
    std::vector<std::string> children(const std::vector<int>& kept)
    {
        std::vector<std::string> genomes;
        for (int i = 0; i < cells_shown; ++i)
            if (std::find(kept.begin(), kept.end(), i) == kept.end())
                genomes.push_back(cell(i).record->genome);
        std::sort(genomes.begin(), genomes.end());
        return genomes;
    }
    // `count` children as the seeded draws make them, judged against the
    // gallery as it was (genome_of), sorted.
    static std::vector<std::string> replayed(int count, const std::function<std::string(shown_pictures&)>& child)
    {
        random_seed(seed);
        shown_pictures shown;
        for (int i = 0; i < cells_shown; ++i)
            shown.unpainted.push_back(genome_of(i));
        std::vector<std::string> genomes;
        for (int i = 0; i < count; ++i)
            genomes.push_back(child(shown));
        std::sort(genomes.begin(), genomes.end());
        return genomes;
    }
};

}  // namespace

TEST_F(Mating, ChildrenOfTheParentsChosenTheParentsStay)
{
    const std::string a = genome_of(1), b = genome_of(4), c = genome_of(2);
    struct case_ {
        const char* what;
        std::function<void()> act;
        std::vector<int> kept;
        std::function<std::string(shown_pictures&)> child;
    };
    const case_ cases[] = {
        {"M: the last other click and this picture",
         [&] {
             shown->select_cell(cell(1));
             generation_of(command::mate, cell(4));
         },
         {1, 4}, [&](shown_pictures& shown) { return generation_child(b, a, shown); }},
        {"O: this picture alone", [&] { generation_of(command::children_of_one, cell(4)); }, {4},
         [&](shown_pictures& shown) { return generation_child(b, b, shown); }},
        {"N after two clicks: both parents, drawn in turn", [&] {
             shown->select_cell(cell(1));
             shown->select_cell(cell(2));
             generation_of(command::breed_generation, cell(0));
         },
         {1, 2}, [&](shown_pictures& shown) {
             const std::string parents[] = {a, c};
             const std::int32_t first = random_below(2);
             const std::int32_t second = random_below(1) >= first ? 1 : 0;
             return generation_child(parents[first], parents[second], shown);
         }},
    };
    for (const case_& c : cases) {
        SetUp();
        c.act();
        EXPECT_EQ(children(c.kept), replayed(cells_shown - static_cast<int>(c.kept.size()), c.child)) << c.what;
        for (int i : c.kept)
            EXPECT_EQ(cell(i).record->genome, genome_of(i)) << c.what;
        EXPECT_TRUE(shown->cycle().paused()) << c.what;
        TearDown();
    }
}

TEST_F(Mating, NothingToMateWithIsToldWithABeep)
{
    shown->select_cell(cell(3));
    shown->perform(command::mate, cell(3));  // its own click is no partner
    EXPECT_EQ(view.beeps.back(), beep_tone::error);
    EXPECT_NE(view.title.find("nothing to mate with"), std::string::npos);
    EXPECT_NE(shown->cycle().state(), cycle_state::generation);
}
