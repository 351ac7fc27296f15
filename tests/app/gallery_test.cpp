// The selection pool, the replacement cycle and the genome loader, driven
// below the window: cells are plain rasters, the step timer is fired by
// hand, and the random source is seeded so every draw can be replayed.
// Pictures are painted by two worker threads; finish_pictures() installs
// what they made.
#include "genome/codec.h"
#include "tests/app/gallery_fixture.h"
#include "tests/scratch_path.h"
#include "variation/breed.h"
#include "variation/random_genome.h"
#include "variation/rnd2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <set>

namespace {

// Helpers for driving the cycle one step at a time and comparing the pool by value.
class Gallery : public gallery_fixture {
protected:
    // texts() hands out views, so they are copied into strings that can be compared with lists of
    // genomes.
    std::vector<std::string> pool_contents() const
    {
        const std::vector<std::string_view> texts = shown->pool().texts();
        return {texts.begin(), texts.end()};
    }
    // One step of the cycle, with the step it arms taken back.
    void step()
    {
        shown->replace_next_cell();
        step_timer.disarm();
    }
};

}  // namespace

TEST_F(Gallery, PoolKeepsTheNewestWithinCapacity)
{
    build(4, 3);
    for (int i = 0; i < 4; ++i)
        shown->select_cell(cell(i));
    // Four clicks into a pool of three: the oldest entry, the genome of cell 0, has been pushed
    // out.
    EXPECT_EQ(pool_contents(), (std::vector{genome_of(1), genome_of(2), genome_of(3)}));

    selection_pool& pool = shown->pool_for_tests();
    pool.clear();
    // With capacity 0 an empty pool admits nothing, but seed() still puts one entry in. A later
    // add then replaces that entry, so the pool stays at one.
    pool.capacity = 0;
    pool.add_to_pool("G1");
    EXPECT_TRUE(pool.empty());
    pool.seed("seed");
    pool.add_to_pool("G2");
    EXPECT_EQ(pool_contents(), std::vector<std::string>{"G2"});

    pool.capacity = 5;
    pool.add_to_pool("G2");
    EXPECT_EQ(pool_contents(), (std::vector<std::string>{"G2", "G2"}));  // no duplicate check
}

TEST_F(Gallery, DeleteAndShiftDeleteSteerThePool)
{
    build(6, 6);
    selection_pool& pool = shown->pool_for_tests();
    for (const char* genome : {"F1", "F2", "F3", "F4"})
        pool.add_to_pool(genome);  // as the genome file's loading admits them
    shown->select_cell(cell(1));
    shown->select_cell(cell(2));
    EXPECT_NE(shown->title().find("  -  parents 6 of 6, 4 from the file"), std::string::npos) << shown->title();

    struct press_ {
        command what;
        int over;
        std::vector<std::string> pool;
        bool beep;
    };
    // The rows are one sequence, each starting from the pool the row before left. Removing cell 1
    // works once; the second try finds no such genome and beeps. Clearing the file's parents takes
    // F1 to F4 and leaves the clicked one, which the last row removes.
    for (const press_& p : {press_{command::remove_parent, 1, {"F1", "F2", "F3", "F4", genome_of(2)}, false},
                            press_{command::remove_parent, 1, {"F1", "F2", "F3", "F4", genome_of(2)}, true},
                            press_{command::clear_file_parents, 0, {genome_of(2)}, false},
                            press_{command::remove_parent, 2, {}, false}}) {
        view.beeps.clear();
        shown->perform(p.what, cell(p.over));
        EXPECT_EQ(pool_contents(), p.pool) << p.over;
        EXPECT_FALSE(cell(p.over).selected);
        EXPECT_EQ(!view.beeps.empty() && view.beeps.back() == beep_tone::error, p.beep) << p.over;
    }
    // With the file's genomes gone, the title counts the one clicked parent and drops the part
    // about the file.
    shown->select_cell(cell(3));
    EXPECT_NE(shown->title().find("  -  parents 1 of 6"), std::string::npos) << shown->title();
    EXPECT_EQ(shown->title().find("from the file"), std::string::npos) << shown->title();
}

TEST_F(Gallery, SelectionAdmitsOnceAndFrames)
{
    build(2, 10);
    shown->select_cell(cell(0));
    shown->select_cell(cell(0));
    EXPECT_TRUE(cell(0).selected);
    EXPECT_EQ(shown->pool().size(), 1u);

    // The fixture is taken down by hand so that a second gallery can be built within the same
    // test.
    TearDown();
    build(2, 10, "datafile", false);  // start-up still reading
    shown->select_cell(cell(1));
    EXPECT_FALSE(cell(1).selected);
    EXPECT_TRUE(shown->pool().empty());
}

TEST_F(Gallery, StepSeedsAnEmptyPoolThenBreedsFromIt)
{
    build(5, 0);
    // Both marks are set beforehand so that the test can see when the step changes them: the frame
    // has to stay until the child's picture is installed and go then.
    cell(0).selected = true;
    cell(0).rendered = true;
    random_seed(1234);
    shown->replace_next_cell();
    // The cell shows what it showed until the child's picture is painted.
    EXPECT_EQ(cell(0).record->genome, genome_of(0));
    EXPECT_TRUE(cell(0).selected);
    finish_pictures();

    // The same seed replays the step's draws in the order the step makes them: which cell seeds
    // the pool, which pool entry is the parent, then the breeding itself. A draw added, dropped or
    // moved in the step gives another child.
    random_seed(1234);
    const std::string seed_genome = genome_of(random_below(5));
    // The pool holds one entry, so the draw for the parent can only give 0. It is replayed all the
    // same to keep the breeding draws in their place.
    ASSERT_EQ(random_below(1), 0);
    const std::string child = breed_genome(seed_genome, seed_genome);

    EXPECT_EQ(pool_contents(), std::vector{seed_genome});
    EXPECT_EQ(cell(0).record->genome, child);
    EXPECT_FALSE(cell(0).selected);
    EXPECT_TRUE(cell(0).rendered && cell(0).record->expansion_released);
    EXPECT_EQ(shown->grid().replacement_position(), 1u);
    EXPECT_TRUE(step_timer.armed());
    EXPECT_DOUBLE_EQ(step_timer.seconds, 0.2);
}

TEST_F(Gallery, StepDrawsTheParentFromThePool)
{
    build(3, 10);
    for (const char* genome : {"*", "**", "*[+*]"})
        shown->pool_for_tests().add_to_pool(genome);
    // The pool is already filled, so no seeding draw comes first: the parent's index, out of 3, is
    // the first number taken from the seed. The expected child is bred before the step, and the
    // source is then seeded again.
    random_seed(99);
    const std::string parent = shown->pool()[random_below(3)];
    const std::string child = breed_genome(parent, parent);
    random_seed(99);
    shown->replace_next_cell();
    finish_pictures();
    EXPECT_EQ(cell(0).record->genome, child);
    EXPECT_EQ(shown->pool().size(), 3u);
}

TEST_F(Gallery, OnePassReplacesEveryCellOnceThenReshuffles)
{
    build(6, 2);
    shown->pool_for_tests().add_to_pool("*[+*]");
    random_seed(7);
    // Two random sources are in play: random_seed() governs the draws for breeding, std::srand()
    // the shuffle. The coming shuffle is rehearsed on a copy of the order, then the source is set
    // back so the grid repeats it.
    std::srand(3);
    std::vector<gallery_cell*> expected_order = shown->grid().in_creation_order();
    shuffle(expected_order);
    std::srand(3);

    std::set<gallery_cell*> targets;
    for (int i = 0; i < 6; ++i) {
        // The target is looked up before the step, because the step moves the replacement position
        // on.
        gallery_cell* target = &shown->grid().at_replacement_position();
        const genome_record* before = target->record.get();
        // insert() reports false for a cell already in the set, so six successes in a row mean
        // that no cell had two turns in the pass.
        EXPECT_TRUE(targets.insert(target).second);
        step();
        finish_pictures();
        EXPECT_NE(target->record.get(), before);
    }
    EXPECT_EQ(targets.size(), 6u);
    EXPECT_EQ(shown->grid().replacement_position(), 0u);
    EXPECT_EQ(shown->grid().replacement_order(), expected_order);
    // The creation order stays as it was.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(&shown->grid().at(static_cast<std::size_t>(i)), &cell(i));
}

TEST_F(Gallery, PaintingOnWorkersKeepsTheSeededSequence)
{
    // The children and their cells, replayed as one thread breeding and
    // installing each child before the next step would have them.
    constexpr int count = 6;
    // Three full passes of 6 and two steps of a fourth, 20 in all, so three reshuffles happen and
    // the last order is also put to use.
    constexpr int steps = 3 * count + 2;
    struct bred {
        std::size_t cell;
        std::string genome;
        bool operator==(const bred&) const = default;
    };
    random_seed(31);
    std::srand(8);
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::string> expected_genomes(count);
    for (int i = 0; i < count; ++i)
        expected_genomes[static_cast<std::size_t>(i)] = genome_of(i);
    std::deque<std::string> pool;  // capacity 0: the first step seeds it, then it keeps one entry
    std::vector<bred> expected;
    // A model of the cycle without threads or pictures. Each child replaces its cell's genome at
    // once, and the order is shuffled again, from the order just used, when the position reaches
    // the end. The number and sequence of draws must match the real cycle's exactly.
    for (std::size_t i = 0, position = 0; i < steps; ++i) {
        if (pool.empty())
            pool.push_back(expected_genomes[order[static_cast<std::size_t>(random_below(count))]]);
        const std::string parent = pool[static_cast<std::size_t>(random_below(static_cast<std::int32_t>(pool.size())))];
        const std::size_t target = order[position];
        // One parent is drawn and passed twice, as both parents of the child.
        expected_genomes[target] = breed_genome(parent, parent);
        expected.push_back({target, expected_genomes[target]});
        if (++position == count) {
            position = 0;
            shuffle(order);
        }
    }

    const auto index_of = [this](const gallery_cell* shown_cell) { return shown->grid().index_of(*shown_cell); };
    // Each picture finished before the next step...
    build(count, 0);
    // Both sources are set again before each run, since the model and the run before have used
    // them up to different points.
    random_seed(31);
    std::srand(8);
    std::vector<bred> one_by_one;
    for (int i = 0; i < steps; ++i) {
        gallery_cell* target = &shown->grid().at_replacement_position();
        step();
        finish_pictures();
        one_by_one.push_back({index_of(target), target->record->genome});
    }
    EXPECT_EQ(one_by_one, expected);
    TearDown();

    // ... or steps running ahead of the painters until the backlog stops them.
    build(count, 0);
    random_seed(31);
    std::srand(8);
    // Counts how often the backlog held the cycle up; see the last check.
    int waits = 0;
    for (int i = 0; i < steps;) {
        step();
        // A step that ends in waiting has bred nothing, so i is not advanced and no draw is
        // accounted for. Once the painters have caught up the same step is tried again.
        if (shown->cycle().waiting()) {
            ++waits;
            finish_pictures();
            run_posted();  // the painters caught up: the waiting step is armed again
            EXPECT_FALSE(shown->cycle().waiting());
            step_timer.disarm();
        } else {
            ++i;
        }
    }
    finish_pictures();
    // With steps running ahead there is no moment at which each single child can be read, so this
    // run is judged by the genome each cell ends with and by the final order.
    for (const gallery_cell* shown_cell : shown->grid().in_creation_order())
        EXPECT_EQ(shown_cell->record->genome, expected_genomes[index_of(shown_cell)]) << index_of(shown_cell);
    std::vector<std::size_t> cell_order;
    for (const gallery_cell* shown_cell : shown->grid().replacement_order())
        cell_order.push_back(index_of(shown_cell));
    EXPECT_EQ(cell_order, order);
    // Without a single wait the steps would never have outrun the painters far enough, and the run
    // would prove nothing about the backlog.
    EXPECT_GT(waits, 0);
}

TEST_F(Gallery, OneCellGalleryWrapsEveryStep)
{
    build(1, 0);
    random_seed(5);
    // With one cell each step completes a pass, so the position goes back to 0 every time. The
    // pool has capacity 0 and keeps just the entry that seeded it.
    for (int i = 0; i < 3; ++i) {
        step();
        finish_pictures();
        EXPECT_EQ(shown->grid().replacement_position(), 0u);
    }
    EXPECT_EQ(shown->pool().size(), 1u);
}

namespace {

// Loads a genome file into a gallery whose cells were emptied first, so that what a test finds in
// them comes from the load.
class Loader : public Gallery {
protected:
    void load(const std::string& content, std::uint32_t capacity, int count)
    {
        build(count, capacity);
        for (gallery_cell* shown_cell : shown->grid().replacement_order()) {
            // The records are dropped and both flags set to true, the opposite of what a load
            // should leave for the frame; a load that skipped a cell would show.
            shown_cell->record.reset();
            shown_cell->selected = shown_cell->rendered = true;
        }
        const std::string path = scratch_path("loader-datafile");
        std::ofstream(path, std::ios::binary) << content;
        shown->load_genome_file(path);
        // The file is removed before the pictures are finished, so painting has to manage with
        // what the load already read.
        std::remove(path.c_str());
        // Every cell shows its genome at once, on white until painted.
        for (gallery_cell* shown_cell : shown->grid().replacement_order())
            EXPECT_TRUE(shown_cell->record && shown_cell->rendered && shown_cell->raster().pixels()[0] == 255);
        finish_pictures();
    }
    // Counts cells in replacement order, the order in which the loader fills them, not in creation
    // order.
    gallery_cell& replaced(int i) const { return *shown->grid().replacement_order()[static_cast<std::size_t>(i)]; }
};

}  // namespace

TEST_F(Loader, CellsTakeShuffledLinesFromTheEnd)
{
    const std::vector<std::string> lines{"@OA4AMFAN", "**", "*+$*"};  // three different pictures
    // The load shuffles the lines with the std::rand sequence; shuffling a copy from the same seed
    // first tells which line each cell will get.
    std::srand(11);
    std::vector<std::string> shuffled = lines;
    shuffle(shuffled);
    std::srand(11);
    load("@OA4AMFAN\n**\n*+$*\n", 3, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(replaced(i).record->genome, decode_genome(shuffled[static_cast<std::size_t>(2 - i % 3)])) << i;
        EXPECT_FALSE(replaced(i).selected);
        EXPECT_TRUE(replaced(i).rendered && replaced(i).record->expansion_released);
        if (i >= 3) {  // a line come round again: the same picture and record
            gallery_cell& first = replaced(i % 3);
            // Compares the pointers, not the genomes: the repeated line shares one record instead
            // of being decoded again.
            EXPECT_EQ(replaced(i).record, first.record);
            const std::uint8_t* pixels = first.raster().pixels();
            EXPECT_TRUE(std::equal(pixels, pixels + 20 * 20 * 3, replaced(i).raster().pixels())) << i;
        }
    }
    // Eight genomes were admitted in cell order into a pool of three, so those of the last three
    // cells remain.
    const std::vector<std::string> last_three{replaced(5).record->genome, replaced(6).record->genome,
                                              replaced(7).record->genome};
    EXPECT_EQ(pool_contents(), last_three);
    EXPECT_FALSE(view.busy);
}

TEST_F(Loader, AnEmptyLineEndsTheData)
{
    // Reading stops at the empty line, so the line after it is never used and all four cells take
    // the first. The pool's capacity is 0, and loading does not seed it.
    load("@OA4AMFAN\n\n@A\n", 0, 4);
    for (const gallery_cell* shown_cell : shown->grid().replacement_order())
        EXPECT_EQ(shown_cell->record->genome, "r*|*[+*]");
    EXPECT_TRUE(shown->pool().empty());
}

TEST_F(Loader, NoLinesGiveRandomGenomes)
{
    random_seed(42);
    // The loader is expected to draw one random genome for each cell, in replacement order, so
    // four draws from the same seed give the whole list beforehand.
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back(random_genome());
    random_seed(42);
    // The first line is empty, so the data ends before any genome and the line behind it does not
    // count.
    load("\n@A\n", 10, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(replaced(i).record->genome.size(), 256u);
        EXPECT_EQ(replaced(i).record->genome, expected[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(pool_contents(), expected);
}
