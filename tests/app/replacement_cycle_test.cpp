// The replacement cycle's transitions, one row each: the state it is in
// (with a step waiting, a generation queued, a step armed), the event and
// what the gallery answers (painters behind, no cell to breed, bred
// pictures still to come), and what follows: the state, the step the event
// arms and after how long, waiting and queued. The generation is the real
// one over three cells: every cell locked is "no cell to breed", a cell
// framed before the event is kept beside its children only when the event
// starts a generation, and a child bred in a generation is its own.
#include "app/model/replacement_cycle.h"
#include "tests/app/gallery_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class fake_steps final : public cycle_steps {
public:
    bool painters_behind() const override { return behind; }
    void breed(gallery_cell& cell) override { bred = &cell; }
    bool bred_pictures_pending() const override { return pending; }
    void give_up_bred_pictures() override { ++given_up; }

    bool behind = false;
    bool pending = false;
    const gallery_cell* bred = nullptr;
    int given_up = 0;
};

// Three cells that breed unless every one is locked.
struct three_cells {
    three_cells()
    {
        for (test_cell& cell : cells)
            grid.add(cell);
    }
    void lock_all(bool locked)
    {
        for (test_cell& cell : cells)
            cell.locked = locked;
    }
    test_cell cells[3];
    cell_grid grid;
};

// One enumerator for each method the test can call on the cycle. They must differ from those of
// cycle_state, since the test brings both enums into scope.
enum class cycle_event { start, step, caught_up, pause, resume, breed_generation, cell_unlocked, pace_changed };

// Differs from the 0.0 of an immediate step, the 60 of a step armed beforehand and the -1 of none,
// so the timer's value tells which of them it was.
constexpr double interval = 0.5;
constexpr std::optional<double> none;

// One row of the table: the fields up to pending set the scene, the rest is compared after the
// event.
struct transition {
    // Before
    cycle_state from;
    // armed means a step is already on the timer when the event comes.
    bool waiting, queued, armed;
    // The event, and what the gallery answers meanwhile
    cycle_event event;
    bool behind, none_to_breed, pending;
    // After
    cycle_state to;
    // Empty when the event arms nothing. A step armed earlier may still be on the timer then: a
    // pause leaves it there, and it does nothing if it fires while paused.
    std::optional<double> arms;  // the step the event arms, seconds from now
    bool waiting_after, queued_after;
};

// Brings `cycle` to the row's state through its own events.
void reach(replacement_cycle& cycle, fake_steps& steps, three_cells& gallery, const transition& row)
{
    const auto step_while_behind = [&] {
        steps.behind = true;
        cycle.step();
        steps.behind = false;
    };
    if (row.from == cycle_state::loading)
        return;
    cycle.start();
    if (row.from == cycle_state::all_locked) {
        gallery.lock_all(true);
        cycle.step();
        gallery.lock_all(false);
    }
    if (row.waiting)
        step_while_behind();
    if (row.from == cycle_state::paused || row.from == cycle_state::generation) {
        cycle.pause();
        steps.pending = row.queued && row.from == cycle_state::paused;
        if (row.from == cycle_state::generation || row.queued)
            cycle.breed_generation();
        if (row.from == cycle_state::generation && row.queued)
            cycle.breed_generation();
        steps.pending = false;
    }
}

}  // namespace

TEST(ReplacementCycle, TransitionsAsTheTableHasThem)
{
    using enum cycle_state;
    using enum cycle_event;
    const transition rows[] = {
        // from        waiting queued armed  event             behind none   pending  to          arms      waiting queued
        {loading,      false, false, false,  start,            false, false, false,   running,    0.0,      false, false},
        {paused,       false, false, false,  start,            false, false, false,   paused,     none,     false, false},
        {running,      false, false, false,  start,            false, false, false,   running,    none,     false, false},

        {running,      false, false, false,  step,             true,  false, false,   running,    none,     true,  false},
        {all_locked,   false, false, false,  step,             true,  false, false,   all_locked, none,     true,  false},
        {generation,   false, false, false,  step,             true,  false, false,   generation, none,     true,  false},
        {running,      false, false, false,  step,             false, false, false,   running,    interval, false, false},
        {generation,   false, false, false,  step,             false, false, false,   generation, 0.0,      false, false},
        {running,      false, false, false,  step,             false, true,  false,   all_locked, none,     false, false},
        {generation,   false, false, false,  step,             false, true,  false,   paused,     none,     false, false},
        {generation,   false, true,  false,  step,             false, true,  false,   generation, 0.0,      false, false},
        {generation,   false, true,  false,  step,             false, true,  true,    paused,     none,     false, true},
        {paused,       false, false, false,  step,             false, false, false,   paused,     none,     false, false},
        // A paused or loading cycle's step does nothing, painters behind or not.
        {paused,       false, false, false,  step,             true,  false, false,   paused,     none,     false, false},
        {loading,      false, false, false,  step,             true,  false, false,   loading,    none,     false, false},

        {running,      true,  false, false,  caught_up,        false, false, false,   running,    0.0,      false, false},
        {paused,       true,  false, false,  caught_up,        false, false, false,   paused,     0.0,      false, false},
        {running,      true,  false, false,  caught_up,        true,  false, false,   running,    none,     true,  false},
        {running,      false, false, true,   caught_up,        false, false, false,   running,    none,     false, false},
        {paused,       false, true,  false,  caught_up,        false, false, false,   generation, 0.0,      false, false},
        {paused,       false, true,  false,  caught_up,        false, false, true,    paused,     none,     false, true},

        {running,      false, false, true,   pause,            false, false, false,   paused,     none,     false, false},
        {all_locked,   false, false, false,  pause,            false, false, false,   paused,     none,     false, false},
        {generation,   false, true,  true,   pause,            false, false, false,   paused,     none,     false, false},

        {paused,       false, false, false,  resume,           false, false, false,   running,    0.0,      false, false},
        {paused,       false, false, true,   resume,           false, false, false,   running,    none,     false, false},
        {paused,       true,  false, false,  resume,           false, false, false,   running,    none,     true,  false},
        {generation,   false, true,  true,   resume,           false, false, false,   running,    none,     false, false},

        {paused,       false, false, false,  breed_generation, false, false, false,   generation, 0.0,      false, false},
        {paused,       false, false, true,   breed_generation, false, false, false,   generation, 0.0,      false, false},
        {paused,       true,  false, false,  breed_generation, false, false, false,   generation, none,     true,  false},
        {paused,       false, false, false,  breed_generation, false, false, true,    paused,     none,     false, true},
        {generation,   false, false, true,   breed_generation, false, false, false,   generation, none,     false, true},
        {running,      false, false, true,   breed_generation, false, false, false,   running,    none,     false, false},
        {all_locked,   false, false, false,  breed_generation, false, false, false,   all_locked, none,     false, false},
        {loading,      false, false, false,  breed_generation, false, false, false,   loading,    none,     false, false},

        {all_locked,   false, false, false,  cell_unlocked,    false, false, false,   running,    0.0,      false, false},
        {running,      false, false, true,   cell_unlocked,    false, false, false,   running,    none,     false, false},
        {paused,       false, false, false,  cell_unlocked,    false, false, false,   paused,     none,     false, false},

        {running,      false, false, true,   pace_changed,     false, false, false,   running,    interval, false, false},
        {running,      false, false, false,  pace_changed,     false, false, false,   running,    none,     false, false},
        {paused,       false, false, true,   pace_changed,     false, false, false,   paused,     none,     false, false},
        {generation,   false, false, true,   pace_changed,     false, false, false,   generation, none,     false, false},
    };
    int row_number = 0;
    for (const transition& row : rows) {
        SCOPED_TRACE("row " + std::to_string(++row_number));
        fake_steps steps;
        test_timer timer;
        three_cells cells;
        breeding_generation breeding(cells.grid);
        replacement_cycle cycle(timer, steps, breeding, cells.grid);
        cycle.pace = cycle_pace(interval * 3);
        reach(cycle, steps, cells, row);
        ASSERT_EQ(cycle.state(), row.from);
        ASSERT_EQ(cycle.waiting(), row.waiting);
        ASSERT_EQ(cycle.generation_queued(), row.queued);
        if (row.armed)
            timer.arm(60.0, [&cycle] { cycle.step(); });
        else
            timer.disarm();
        timer.seconds = -1;  // whatever the event arms shows here
        steps.given_up = 0;
        steps.bred = nullptr;
        test_cell& framed = cells.cells[0];
        framed.selected = true;
        breeding.framed(framed);

        steps.behind = row.behind;
        cells.lock_all(row.none_to_breed);
        steps.pending = row.pending;
        switch (row.event) {
        case start: cycle.start(); break;
        case step: cycle.step(); break;
        case caught_up: cycle.painters_caught_up(); break;
        case pause: cycle.pause(); break;
        case resume: cycle.resume(); break;
        case breed_generation: {
            const bool paused_before = cycle.paused();
            EXPECT_EQ(cycle.breed_generation(), paused_before);  // refused unless paused
            break;
        }
        case cell_unlocked: cycle.cell_unlocked(); break;
        case pace_changed: cycle.pace_changed(); break;
        }

        EXPECT_EQ(cycle.state(), row.to);
        EXPECT_EQ(timer.armed(), row.arms.has_value() || row.armed);
        EXPECT_EQ(timer.seconds, row.arms.value_or(-1));
        EXPECT_EQ(cycle.waiting(), row.waiting_after);
        EXPECT_EQ(cycle.generation_queued(), row.queued_after);
        EXPECT_EQ(steps.given_up, row.event == pause ? 1 : 0);  // a pause gives up the bred pictures
        // A generation starts as the cycle enters one, or as a queued one
        // follows the last.
        const bool starts = row.to == generation && (row.from != generation || row.none_to_breed);
        EXPECT_EQ(breeding.kept_parent(framed), starts);
        EXPECT_EQ(breeding.under_way(), row.to == generation);
        if (steps.bred) {
            EXPECT_EQ(breeding.bred_cells().contains(steps.bred), row.from == generation);
        }
    }
}
