// Locks, generations on demand, mutation strength and pace, driven below the
// window like the cycle's tests: the random source and rand() are seeded, so
// every child and the cell it goes to can be replayed.
#include "app/application.h"
#include "app/breeding_controls.h"
#include "app/cell_actions.h"
#include "app/cell_locks.h"
#include "app/cell_pictures.h"
#include "app/cycle_pause.h"
#include "app/gallery_cycle.h"
#include "app/gallery_title.h"
#include "tests/app/gallery_fixture.h"
#include "variation/breed.h"
#include "variation/rnd2.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <deque>
#include <numeric>
#include <set>

namespace {

constexpr int cells = 6;
constexpr std::uint32_t seed = 31;
constexpr unsigned order_seed = 8;

class Breeding : public gallery_fixture {
protected:
    // The genomes each cell shows after `steps` steps of a gallery whose cells
    // show genome_of(i) (pool capacity 0: the first step seeds the pool), each
    // step passing by the locked cells.
    static std::vector<std::string> replay(int steps, const std::set<int>& locked, int edits)
    {
        random_seed(seed);
        std::srand(order_seed);
        std::vector<int> order(cells);
        std::iota(order.begin(), order.end(), 0);
        std::vector<std::string> shown(cells);
        for (int i = 0; i < cells; ++i)
            shown[i] = genome_of(i);
        std::deque<std::string> pool;
        std::size_t position = 0;
        const auto advance = [&] {
            if (++position == cells) {
                position = 0;
                shuffle(order);
            }
        };
        for (int step = 0; step < steps; ++step) {
            while (locked.contains(order[position]))
                advance();
            if (pool.empty())
                pool.push_back(shown[order[random_below(cells)]]);
            const std::string parent = pool[random_below(static_cast<std::int32_t>(pool.size()))];
            shown[order[position]] = breed_genome(parent, parent, edits);
            advance();
        }
        return shown;
    }
    void start(const std::set<int>& locked, int edits)
    {
        build(cells, 0);
        for (int i : locked)
            cell(i).locked = true;
        app.breeding.edits = edits;
        random_seed(seed);
        std::srand(order_seed);
    }
    static Boton& cell(int i) { return static_cast<Boton&>(*app.windows.gallery->child(i)); }
    static std::vector<std::string> shown()
    {
        std::vector<std::string> genomes;
        for (int i = 0; i < cells; ++i)
            genomes.push_back(cell(i).record->genome);
        return genomes;
    }
    // The toolkit's loop, for the cycle alone: runs the armed steps and
    // installs their pictures until no step is armed.
    static void run_until_parked()
    {
        while (Fl::has_timeout(replace_next_cell)) {
            Fl::remove_timeout(replace_next_cell);
            replace_next_cell(nullptr);
            finish_pictures();
            on_pictures_finished(nullptr);
        }
    }
};

}  // namespace

TEST_F(Breeding, StepsPassByLockedCellsAndBreedWithTheStrengthAsked)
{
    struct case_ {
        std::set<int> locked;
        int edits;
    };
    for (const case_& c : {case_{{}, default_edits_per_pass}, case_{{1, 4}, default_edits_per_pass},
                           case_{{0, 2, 3, 5}, 8}, case_{{}, max_edits_per_pass}}) {
        const int steps = 3 * cells + 2;
        const std::vector<std::string> expected = replay(steps, c.locked, c.edits);
        start(c.locked, c.edits);
        for (int step = 0; step < steps; ++step) {
            replace_next_cell(nullptr);
            Fl::remove_timeout(replace_next_cell);
            finish_pictures();
        }
        EXPECT_EQ(shown(), expected) << c.locked.size() << " locked, " << c.edits << " edits";
        for (int i : c.locked)
            EXPECT_EQ(cell(i).record->genome, genome_of(i));
        TearDown();
    }
}

TEST_F(Breeding, AllLockedTheCycleIdlesWithoutDrawing)
{
    start({0, 1, 2, 3, 4, 5}, default_edits_per_pass);
    replace_next_cell(nullptr);
    EXPECT_TRUE(app.cycle.parked);
    EXPECT_FALSE(Fl::has_timeout(replace_next_cell));
    EXPECT_EQ(unfinished_pictures(), 0u);
    const std::uint32_t next_draw = random_u32();
    random_seed(seed);
    EXPECT_EQ(random_u32(), next_draw);  // nothing was drawn before it

    toggle_lock(cell(3));  // one cell free again: the cycle wakes
    EXPECT_FALSE(app.cycle.parked);
    EXPECT_TRUE(Fl::has_timeout(replace_next_cell));
}

TEST_F(Breeding, LockingGivesUpTheChildBeingBredForTheCell)
{
    start({}, default_edits_per_pass);
    Boton& target = *app.windows.cells[0];
    replace_next_cell(nullptr);
    Fl::remove_timeout(replace_next_cell);
    toggle_lock(target);
    finish_pictures();
    EXPECT_EQ(target.record->genome, genome_of(0));

    // A paste still goes in, and the cell stays locked.
    order_picture({&target}, "*[-*]", picture_kind::pasted);
    finish_pictures();
    EXPECT_EQ(target.record->genome, "*[-*]");
    EXPECT_TRUE(target.locked);
}

TEST_F(Breeding, GenerationsOnDemandBreedEveryFreeCellInTheCyclesOrder)
{
    for (const std::set<int>& locked : {std::set<int>{}, std::set<int>{2, 5}}) {
        const int free_cells = cells - static_cast<int>(locked.size());
        start(locked, default_edits_per_pass);
        set_paused(true);
        breed_generation();
        run_until_parked();
        EXPECT_EQ(shown(), replay(free_cells, locked, default_edits_per_pass)) << locked.size();
        EXPECT_TRUE(app.cycle.paused && app.cycle.parked);

        // Three presses while one is bred: one more waits, the third is lost.
        breed_generation();
        breed_generation();
        breed_generation();
        run_until_parked();
        EXPECT_EQ(shown(), replay(3 * free_cells, locked, default_edits_per_pass)) << locked.size();
        EXPECT_FALSE(app.cycle.generation_queued);
        TearDown();
    }
}

TEST_F(Breeding, GenerationsOnlyWhilePaused)
{
    start({}, default_edits_per_pass);
    breed_generation();
    EXPECT_FALSE(app.cycle.generation_running);
    set_paused(true);
    breed_generation();
    set_paused(false);  // resuming ends the generation: the cycle goes on as ever
    EXPECT_FALSE(app.cycle.generation_running || app.cycle.generation_queued);
}

TEST_F(Breeding, StrengthAndPaceStayInBoundsAndShowInTheTitle)
{
    start({}, default_edits_per_pass);
    app.cycle.cell_interval = app.cycle.prefs_cell_interval = 0.2 / cells;
    EXPECT_EQ(gallery_title(), "Florama  -  Click the images you like");
    for (int i = 0; i < 10; ++i)
        change_mutation_strength(true);
    EXPECT_EQ(app.breeding.edits, max_edits_per_pass);
    for (int i = 0; i < 10; ++i)
        change_mutation_strength(false);
    EXPECT_EQ(app.breeding.edits, min_edits_per_pass);
    change_mutation_strength(true);
    change_mutation_strength(true);
    change_mutation_strength(true);
    EXPECT_EQ(app.breeding.edits, 8);

    change_pace(true);
    change_pace(true);
    EXPECT_DOUBLE_EQ(cycle_time(), 0.8);
    EXPECT_EQ(gallery_title(), "Florama  -  Click the images you like  -  edits 8  -  cycle 0.8 s");
    change_pace(false);
    change_pace(false);
    change_mutation_strength(false);
    change_mutation_strength(false);
    EXPECT_EQ(gallery_title(), "Florama  -  Click the images you like");

    for (int i = 0; i < 30; ++i)
        change_pace(false);
    EXPECT_DOUBLE_EQ(cycle_time(), min_cycle_time);
    for (int i = 0; i < 40; ++i)
        change_pace(true);
    EXPECT_DOUBLE_EQ(cycle_time(), 86400.0);
}
