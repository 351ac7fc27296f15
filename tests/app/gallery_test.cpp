// The selection pool, the replacement cycle and the genome loader, driven
// below the window: cells live in a gallery window that is never shown, and
// the random source is seeded so every draw can be replayed. Pictures are
// painted by two worker threads; finish_pictures() stands for the toolkit's
// awake callback.
#include "app/application.h"
#include "app/cell_pictures.h"
#include "app/gallery_cycle.h"
#include "app/genome_loader.h"
#include "app/selection_pool.h"
#include "genome/codec.h"
#include "tests/app/gallery_fixture.h"
#include "variation/breed.h"
#include "variation/random_genome.h"
#include "variation/rnd2.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <set>

namespace {

using Gallery = gallery_fixture;

std::vector<std::string> pool_contents() { return {app.breeding.pool.begin(), app.breeding.pool.end()}; }

}  // namespace

TEST_F(Gallery, PoolKeepsTheNewestWithinCapacity)
{
    build(4, 3);
    for (int i = 0; i < 4; ++i)
        select_cell(*app.windows.cells[i]);
    EXPECT_EQ(pool_contents(), (std::vector{genome_of(1), genome_of(2), genome_of(3)}));

    app.breeding.pool.clear();
    app.breeding.pool_capacity = 0;
    add_to_pool("G1");
    EXPECT_TRUE(app.breeding.pool.empty());
    app.breeding.pool.push_back("seed");
    add_to_pool("G2");
    EXPECT_EQ(pool_contents(), std::vector<std::string>{"G2"});

    app.breeding.pool_capacity = 5;
    add_to_pool("G2");
    EXPECT_EQ(pool_contents(), (std::vector<std::string>{"G2", "G2"}));  // no duplicate check
}

TEST_F(Gallery, SelectionAdmitsOnceAndFrames)
{
    build(2, 10);
    Boton& cell = *app.windows.cells[0];
    select_cell(cell);
    select_cell(cell);
    EXPECT_TRUE(cell.selected);
    EXPECT_EQ(app.breeding.pool.size(), 1u);

    app.cycle.busy = true;
    select_cell(*app.windows.cells[1]);
    EXPECT_FALSE(app.windows.cells[1]->selected);
    EXPECT_EQ(app.breeding.pool.size(), 1u);
}

TEST_F(Gallery, StepSeedsAnEmptyPoolThenBreedsFromIt)
{
    build(5, 0);
    app.windows.cells[0]->selected = true;
    app.windows.cells[0]->rendered = true;
    random_seed(1234);
    replace_next_cell(nullptr);
    // The cell shows what it showed until the child's picture is painted.
    EXPECT_EQ(app.windows.cells[0]->record->genome, genome_of(0));
    EXPECT_TRUE(app.windows.cells[0]->selected);
    finish_pictures();

    random_seed(1234);
    const std::string seed_genome = genome_of(random_below(5));
    ASSERT_EQ(random_below(1), 0);
    const std::string child = breed_genome(seed_genome, seed_genome);

    EXPECT_EQ(pool_contents(), std::vector{seed_genome});
    EXPECT_EQ(app.windows.cells[0]->record->genome, child);
    EXPECT_FALSE(app.windows.cells[0]->selected);
    EXPECT_TRUE(app.windows.cells[0]->rendered && app.windows.cells[0]->record->expansion_released);
    EXPECT_EQ(app.cycle.replacement_position, 1u);
    EXPECT_TRUE(Fl::has_timeout(replace_next_cell));
}

TEST_F(Gallery, StepDrawsTheParentFromThePool)
{
    build(3, 10);
    for (const char* genome : {"*", "**", "*[+*]"})
        add_to_pool(genome);
    random_seed(99);
    const std::string parent = app.breeding.pool[random_below(3)];
    const std::string child = breed_genome(parent, parent);
    random_seed(99);
    replace_next_cell(nullptr);
    finish_pictures();
    EXPECT_EQ(app.windows.cells[0]->record->genome, child);
    EXPECT_EQ(app.breeding.pool.size(), 3u);
}

TEST_F(Gallery, OnePassReplacesEveryCellOnceThenReshuffles)
{
    build(6, 2);
    add_to_pool("*[+*]");
    random_seed(7);
    std::srand(3);
    std::vector<Boton*> expected_order = app.windows.cells;
    shuffle(expected_order);
    std::srand(3);

    std::set<Boton*> targets;
    for (int step = 0; step < 6; ++step) {
        Boton* target = app.windows.cells[app.cycle.replacement_position];
        const genome_record* before = target->record.get();
        EXPECT_TRUE(targets.insert(target).second);
        replace_next_cell(nullptr);
        finish_pictures();
        EXPECT_NE(target->record.get(), before);
        Fl::remove_timeout(replace_next_cell);
    }
    EXPECT_EQ(targets.size(), 6u);
    EXPECT_EQ(app.cycle.replacement_position, 0u);
    EXPECT_EQ(app.windows.cells, expected_order);
    // The window's own children keep their creation order.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(app.windows.gallery->child(i)->x(), i * 20);
}

TEST_F(Gallery, PaintingOnWorkersKeepsTheSeededSequence)
{
    // The children and their cells, replayed as one thread breeding and
    // installing each child before the next step would have them.
    constexpr int cells = 6;
    constexpr int steps = 3 * cells + 2;
    struct bred {
        int cell;
        std::string genome;
        bool operator==(const bred&) const = default;
    };
    random_seed(31);
    std::srand(8);
    std::vector<int> order(cells);
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::string> shown(cells);
    for (int i = 0; i < cells; ++i)
        shown[i] = genome_of(i);
    std::deque<std::string> pool;  // capacity 0: the first step seeds it, then it keeps one entry
    std::vector<bred> expected;
    for (std::size_t step = 0, position = 0; step < steps; ++step) {
        if (pool.empty())
            pool.push_back(shown[order[random_below(cells)]]);
        const std::string parent = pool[random_below(static_cast<std::int32_t>(pool.size()))];
        const int target = order[position];
        shown[target] = breed_genome(parent, parent);
        expected.push_back({target, shown[target]});
        if (++position == cells) {
            position = 0;
            shuffle(order);
        }
    }

    const auto index_of = [](const Boton* cell) { return cell->x() / 20; };
    // Each picture finished before the next step...
    build(cells, 0);
    random_seed(31);
    std::srand(8);
    std::vector<bred> one_by_one;
    for (int step = 0; step < steps; ++step) {
        Boton* target = app.windows.cells[app.cycle.replacement_position];
        replace_next_cell(nullptr);
        Fl::remove_timeout(replace_next_cell);
        finish_pictures();
        one_by_one.push_back({index_of(target), target->record->genome});
    }
    EXPECT_EQ(one_by_one, expected);
    TearDown();

    // ... or steps running ahead of the painters until the backlog stops them.
    build(cells, 0);
    random_seed(31);
    std::srand(8);
    int waits = 0;
    for (int step = 0; step < steps;) {
        replace_next_cell(nullptr);
        Fl::remove_timeout(replace_next_cell);
        if (app.cycle.step_waiting) {
            ++waits;
            finish_pictures();
            app.cycle.step_waiting = false;
        } else {
            ++step;
        }
    }
    finish_pictures();
    for (Boton* cell : app.windows.cells)
        EXPECT_EQ(cell->record->genome, shown[index_of(cell)]) << index_of(cell);
    std::vector<int> cell_order;
    for (const Boton* cell : app.windows.cells)
        cell_order.push_back(index_of(cell));
    EXPECT_EQ(cell_order, order);
    EXPECT_GT(waits, 0);
}

TEST_F(Gallery, OneCellGalleryWrapsEveryStep)
{
    build(1, 0);
    random_seed(5);
    for (int step = 0; step < 3; ++step) {
        replace_next_cell(nullptr);
        Fl::remove_timeout(replace_next_cell);
        finish_pictures();
        EXPECT_EQ(app.cycle.replacement_position, 0u);
    }
    EXPECT_EQ(app.breeding.pool.size(), 1u);
}

namespace {

class Loader : public Gallery {
protected:
    void load(const std::string& content, std::uint32_t capacity, int cells)
    {
        build(cells, capacity);
        for (Boton* cell : app.windows.cells) {
            cell->record.reset();
            cell->selected = cell->rendered = true;
        }
        const std::string path = testing::TempDir() + "loader-datafile";
        std::ofstream(path, std::ios::binary) << content;
        load_genome_file(path);
        std::remove(path.c_str());
        // Every cell shows its genome at once, on white until painted.
        for (Boton* cell : app.windows.cells)
            EXPECT_TRUE(cell->record && cell->rendered && cell->pixels()[0] == 255);
        finish_pictures();
    }
};

}  // namespace

TEST_F(Loader, CellsTakeShuffledLinesFromTheEnd)
{
    const std::vector<std::string> lines{"@OA4AMFAN", "**", "*+$*"};  // three different pictures
    std::srand(11);
    std::vector<std::string> shuffled = lines;
    shuffle(shuffled);
    std::srand(11);
    load("@OA4AMFAN\n**\n*+$*\n", 3, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(app.windows.cells[i]->record->genome, decode_genome(shuffled[2 - i % 3])) << i;
        EXPECT_FALSE(app.windows.cells[i]->selected);
        EXPECT_TRUE(app.windows.cells[i]->rendered && app.windows.cells[i]->record->expansion_released);
        if (i >= 3) {  // a line come round again: the same picture and record
            const Boton& first = *app.windows.cells[i % 3];
            EXPECT_EQ(app.windows.cells[i]->record, first.record);
            EXPECT_TRUE(std::equal(first.pixels(), first.pixels() + 20 * 20 * 3, app.windows.cells[i]->pixels())) << i;
        }
    }
    const std::vector<std::string> last_three{app.windows.cells[5]->record->genome,
                                              app.windows.cells[6]->record->genome,
                                              app.windows.cells[7]->record->genome};
    EXPECT_EQ(pool_contents(), last_three);
    EXPECT_FALSE(app.cycle.busy);
}

TEST_F(Loader, AnEmptyLineEndsTheData)
{
    load("@OA4AMFAN\n\n@A\n", 0, 4);
    for (Boton* cell : app.windows.cells)
        EXPECT_EQ(cell->record->genome, "r*|*[+*]");
    EXPECT_TRUE(app.breeding.pool.empty());
}

TEST_F(Loader, NoLinesGiveRandomGenomes)
{
    random_seed(42);
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back(random_genome());
    random_seed(42);
    load("\n@A\n", 10, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(app.windows.cells[i]->record->genome.size(), 256u);
        EXPECT_EQ(app.windows.cells[i]->record->genome, expected[i]) << i;
    }
    EXPECT_EQ(pool_contents(), expected);
}
