// Locks, generations on demand, mutation strength, focus and pace, driven below the
// window like the cycle's tests: the random source and rand() are seeded, so
// every child and the cell it goes to can be replayed.
#include "tests/app/gallery_fixture.h"
#include "variation/breed.h"
#include "variation/rnd2.h"

#include <gtest/gtest.h>

#include <deque>
#include <numeric>
#include <set>

namespace {

// The tests name cells by literal index, and the all-locked test lists 0 to 5, so this must stay 6
// unless those sets change too.
constexpr int cells_shown = 6;
// Two generators are in play, random_seed()'s and rand()'s. replay() and start() must seed both
// alike, or the expected and the bred genomes drift apart.
constexpr std::uint32_t seed = 31;
constexpr unsigned order_seed = 8;

// replay() is a model of the breeding and start() sets up the real gallery for the same inputs; a
// test compares the two. Both use the same global generators, so a replay must not run between
// start() and the steps it is compared with.
class Breeding : public gallery_fixture {
protected:
    // The genomes each cell shows after `steps` steps of a gallery whose cells
    // show genome_of(i) (pool capacity 0: the first step seeds the pool), each
    // step passing by the locked cells; with `generation_size`, the steps
    // are generations of so many children (generation_child).
    static std::vector<std::string> replay(int steps, const std::set<int>& locked, int edits,
                                           mutation_focus focus = mutation_focus::everything, int generation_size = 0)
    {
        random_seed(seed);
        std::srand(order_seed);
        // The first round visits cells in creation order, as the fixture's gallery does; only
        // later rounds are shuffled.
        std::vector<int> order(cells_shown);
        std::iota(order.begin(), order.end(), 0);
        std::vector<std::string> shown_genomes(cells_shown);
        for (int i = 0; i < cells_shown; ++i)
            shown_genomes[static_cast<std::size_t>(i)] = genome_of(i);
        std::deque<std::string> pool;
        std::size_t position = 0;
        shown_pictures shown;
        // A round counts every cell, locked ones included, and the shuffle comes only when it is
        // over. With cells 1 and 4 locked, the first round breeds 0, 2, 3, 5 and then shuffles.
        const auto advance = [&] {
            if (++position == cells_shown) {
                position = 0;
                shuffle(order);
            }
        };
        for (int step = 0; step < steps; ++step) {
            // At least one cell must be free, or this never ends.
            while (locked.contains(order[position]))
                advance();
            // The seed is drawn from all cells, locked ones too. Nothing else is ever added, so
            // every step of a replay has this one parent; the pick below is still made to keep the
            // calls to the random source in the same order.
            if (pool.empty())
                pool.push_back(shown_genomes[static_cast<std::size_t>(order[static_cast<std::size_t>(random_below(cells_shown))])]);
            const std::string parent = pool[static_cast<std::size_t>(random_below(static_cast<std::int32_t>(pool.size())))];
            // What a child is judged against is collected anew as each generation starts, each
            // genome once, before that step replaces a cell. With four free cells this happens at
            // steps 0, 4, 8; in between, generation_child() adds to the same list.
            if (generation_size > 0 && step % generation_size == 0) {
                shown = shown_pictures{};
                for (const std::string& genome : shown_genomes)
                    if (std::find(shown.unpainted.begin(), shown.unpainted.end(), genome) == shown.unpainted.end())
                        shown.unpainted.push_back(genome);
            }
            shown_genomes[static_cast<std::size_t>(order[position])] =
                generation_size > 0 ? generation_child(parent, parent, shown, edits, focus)
                                    : breed_genome(parent, parent, edits, focus);
            advance();
        }
        return shown_genomes;
    }
    // Call it only for strengths from the default upwards: the loop below only presses "stronger".
    void start(const std::set<int>& locked, int edits, mutation_focus focus = mutation_focus::everything)
    {
        build(cells_shown, 0);
        for (int i : locked)
            cell(i).locked = true;
        // The command stops at max_edits_per_pass, so asking for more would loop forever.
        // Overshooting a value that no press lands on is caught by the assertion, which leaves
        // this helper only, not the calling test.
        while (shown->breeding().edits < edits)
            shown->perform(command::stronger_mutation, cell(0));
        ASSERT_EQ(shown->breeding().edits, edits);
        // The focus goes round from everything to colour to shape and back, so any focus is
        // reached within two presses.
        while (shown->breeding().focus != focus)
            shown->perform(command::next_focus, cell(0));
        // Seeding comes last, so that nothing drawn while building or pressing commands shifts the
        // sequence replay() starts from.
        random_seed(seed);
        std::srand(order_seed);
    }
    std::vector<std::string> genomes_shown()
    {
        std::vector<std::string> genomes;
        for (int i = 0; i < cells_shown; ++i)
            genomes.push_back(cell(i).record->genome);
        return genomes;
    }
    // The toolkit's loop, for the cycle alone: runs the armed steps and
    // installs their pictures until no step is armed.
    void run_until_parked()
    {
        // Meant for a paused cycle, which stops arming steps once its generations are bred. The
        // order matters: firing orders a picture, finishing installs it, and the posted work lets
        // the cycle react and arm its next step.
        while (step_timer.armed()) {
            step_timer.fire();
            finish_pictures();
            run_posted();
        }
    }
};

}  // namespace

TEST_F(Breeding, StepsPassByLockedCellsAndBreedWithTheStrengthAndFocusAsked)
{
    struct case_ {
        std::set<int> locked;
        int edits;
        mutation_focus focus = mutation_focus::everything;
    };
    for (const case_& c : {case_{{}, default_edits_per_pass}, case_{{1, 4}, default_edits_per_pass},
                           case_{{0, 2, 3, 5}, 8}, case_{{}, max_edits_per_pass},
                           case_{{1}, default_edits_per_pass, mutation_focus::colour},
                           case_{{}, 8, mutation_focus::shape}}) {
        // 20 steps: with no cell locked, three whole rounds and two steps more, so the order is
        // shuffled after steps 6, 12 and 18. With four cells locked a round has two steps, which
        // makes ten rounds.
        const int steps = 3 * cells_shown + 2;
        // Replayed before start(), whose seeding then puts both generators back to the beginning.
        const std::vector<std::string> expected = replay(steps, c.locked, c.edits, c.focus);
        start(c.locked, c.edits, c.focus);
        for (int step = 0; step < steps; ++step) {
            shown->replace_next_cell();
            step_timer.disarm();
            finish_pictures();
        }
        EXPECT_EQ(genomes_shown(), expected) << c.locked.size() << " locked, " << c.edits << " edits";
        // Checked against the starting genomes as well, so this does not rest on replay() alone.
        for (int i : c.locked)
            EXPECT_EQ(cell(i).record->genome, genome_of(i));
        // Each case builds its own gallery on the same fixture. The framework's own call at the
        // end then finds nothing left to drop, which the tear-down allows.
        TearDown();
    }
}

TEST_F(Breeding, AllLockedTheCycleIdlesWithoutDrawing)
{
    start({0, 1, 2, 3, 4, 5}, default_edits_per_pass);
    step_timer.fire();
    EXPECT_EQ(shown->cycle().state(), cycle_state::all_locked);
    EXPECT_FALSE(step_timer.armed());
    EXPECT_EQ(shown->pictures().unfinished(), 0u);
    // If the step drew nothing, this is the first number after start()'s seeding, and seeding
    // again must give the same one.
    const std::uint32_t next_draw = random_u32();
    random_seed(seed);
    EXPECT_EQ(random_u32(), next_draw);  // nothing was drawn before it

    shown->perform(command::toggle_lock, cell(3));  // one cell free again: the cycle wakes
    EXPECT_EQ(shown->cycle().state(), cycle_state::running);
    EXPECT_TRUE(step_timer.armed());
}

TEST_F(Breeding, LockingGivesUpTheChildBeingBredForTheCell)
{
    start({}, default_edits_per_pass);
    // Taken before the step, while the order is still creation order, so this is cell 0.
    gallery_cell& target = *shown->grid().replacement_order()[0];
    shown->replace_next_cell();
    step_timer.disarm();
    // The child is ordered but not yet installed; without the lock, finish_pictures() would put it
    // in the cell.
    shown->perform(command::toggle_lock, target);
    finish_pictures();
    EXPECT_EQ(target.record->genome, genome_of(0));

    // A paste still goes in, and the cell stays locked.
    shown->pictures().order({&target}, "*[-*]", picture_kind::pasted);
    finish_pictures();
    EXPECT_EQ(target.record->genome, "*[-*]");
    EXPECT_TRUE(target.locked);
}

TEST_F(Breeding, GenerationsOnDemandBreedEveryFreeCellInTheCyclesOrder)
{
    for (const std::set<int>& locked : {std::set<int>{}, std::set<int>{2, 5}}) {
        const int free_cells = cells_shown - static_cast<int>(locked.size());
        start(locked, default_edits_per_pass);
        shown->set_paused(true);
        shown->perform(command::breed_generation, cell(0));
        run_until_parked();
        // This replay seeds again and makes the same draws as the gallery just made, so it leaves
        // both generators where the gallery had them. The presses below therefore go on as one
        // unbroken sequence from the seed.
        EXPECT_EQ(genomes_shown(), replay(free_cells, locked, default_edits_per_pass, mutation_focus::everything,
                                          free_cells))
            << locked.size();
        EXPECT_TRUE(shown->cycle().state() == cycle_state::paused && !step_timer.armed());

        // Three presses while one is bred: one more waits, the third is lost.
        shown->perform(command::breed_generation, cell(0));
        shown->perform(command::breed_generation, cell(0));
        shown->perform(command::breed_generation, cell(0));
        run_until_parked();
        // Three generations in all: the one above, the one the first press starts and the one that
        // waits. With two cells locked that is 12 steps; a third press that counted would make it
        // 16.
        EXPECT_EQ(genomes_shown(), replay(3 * free_cells, locked, default_edits_per_pass, mutation_focus::everything,
                                          free_cells))
            << locked.size();
        EXPECT_FALSE(shown->cycle().generation_queued());
        TearDown();
    }
}

TEST_F(Breeding, GenerationsOnlyWhilePaused)
{
    start({}, default_edits_per_pass);
    shown->perform(command::breed_generation, cell(0));
    EXPECT_NE(shown->cycle().state(), cycle_state::generation);
    shown->set_paused(true);
    shown->perform(command::breed_generation, cell(0));
    shown->set_paused(false);  // resuming ends the generation: the cycle goes on as ever
    EXPECT_FALSE(shown->cycle().state() == cycle_state::generation || shown->cycle().generation_queued());
}

TEST_F(Breeding, StrengthAndPaceStayInBoundsAndShowInTheTitle)
{
    // build() multiplies this by the number of cells, so the whole cycle takes 0.2 s. It must be
    // set before start().
    cell_interval = 0.2 / cells_shown;
    start({}, default_edits_per_pass);
    const auto press_key = [this](command what, int times) {
        for (int i = 0; i < times; ++i)
            shown->perform(what, cell(0));
    };
    const auto cycle_time = [this] { return shown->cycle().pace.cycle_time(); };
    EXPECT_EQ(shown->title(), "Florama  -  Click the images you like");
    // Ten presses are more than the range needs, so the extra ones must leave the value at its
    // bound.
    press_key(command::stronger_mutation, 10);
    EXPECT_EQ(shown->breeding().edits, max_edits_per_pass);
    press_key(command::weaker_mutation, 10);
    EXPECT_EQ(shown->breeding().edits, min_edits_per_pass);
    // Each press doubles the edits: 1, 2, 4, 8.
    press_key(command::stronger_mutation, 3);
    EXPECT_EQ(shown->breeding().edits, 8);

    // Each press doubles the cycle time: 0.2, 0.4, 0.8 s.
    press_key(command::slower, 2);
    EXPECT_DOUBLE_EQ(cycle_time(), 0.8);
    EXPECT_EQ(shown->title(), "Florama  -  Click the images you like  -  edits 8  -  cycle 0.8 s");
    press_key(command::next_focus, 1);
    EXPECT_EQ(shown->title(), "Florama  -  Click the images you like  -  edits 8  -  colour only  -  cycle 0.8 s");
    press_key(command::next_focus, 1);
    EXPECT_EQ(shown->title(), "Florama  -  Click the images you like  -  edits 8  -  shape only  -  cycle 0.8 s");
    // Everything goes back to where it started: the focus comes round to everything, the cycle to
    // 0.2 s and the edits from 8 to 2. The title names only settings that differ from the start,
    // so it is bare again.
    press_key(command::next_focus, 1);
    press_key(command::faster, 2);
    press_key(command::weaker_mutation, 2);
    EXPECT_EQ(shown->title(), "Florama  -  Click the images you like");

    press_key(command::faster, 30);
    EXPECT_DOUBLE_EQ(cycle_time(), min_cycle_time);
    // Doubling 40 times from the minimum runs far past the upper bound of 86400 s, one day.
    press_key(command::slower, 40);
    EXPECT_DOUBLE_EQ(cycle_time(), 86400.0);
}
