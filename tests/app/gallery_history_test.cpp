// Ctrl+Z and its redo: the whole gallery before a generation, and how far
// back it is kept.
#include "app/model/gallery_history.h"
#include "limits/input_limits.h"
#include "tests/app/gallery_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int cells_shown = 6;

// Adds to the gallery fixture what an undo test needs: a way to run one whole generation to its
// end and a value that holds everything an undo must restore, so that two moments can be compared
// with ==.
class GalleryUndo : public gallery_fixture {
protected:
    // The command only starts the generation; the loop then plays timer, painters and posted calls
    // by turns until the cycle leaves the generation state. The bound of 3 * 6 = 18 rounds makes a
    // generation that never ends fail the test instead of hanging it.
    void breed_a_generation()
    {
        shown->perform(command::breed_generation, cell(0));
        for (int i = 0; i < 3 * cells_shown && shown->cycle().state() == cycle_state::generation; ++i) {
            if (step_timer.armed())
                step_timer.fire();
            finish_pictures();
            run_posted();
        }
    }
    struct shown_state {
        std::vector<std::string> genomes;
        std::vector<bool> frames;
        std::vector<std::string_view> pool;
        bool operator==(const shown_state&) const = default;
    };
    // Pictures are finished first because a cell keeps its old genome until its child is painted;
    // reading earlier would mix two generations.
    shown_state now()
    {
        finish_pictures();
        shown_state state;
        for (int i = 0; i < cells_shown; ++i) {
            state.genomes.push_back(cell(i).record->genome);
            state.frames.push_back(cell(i).selected);
        }
        state.pool = shown->pool().texts();
        return state;
    }
};

// One cell whose genome is the given number of bytes, which is also what bytes() reports for the
// state, so a case can set the budget used exactly.
gallery_state state_of(std::size_t genome_bytes)
{
    gallery_state state;
    state.cells.push_back({std::make_shared<genome_record>(std::string(genome_bytes, '*'), unexpanded), false, false});
    return state;
}

}  // namespace

TEST_F(GalleryUndo, CtrlZBringsBackTheGalleryBeforeTheGenerationAndRedoTheOneAfter)
{
    build(cells_shown, 3);
    shown->perform(command::toggle_pause, cell(0));
    shown->select_cell(cell(2));
    cell(4).locked = true;
    const shown_state before = now();
    breed_a_generation();
    // This click comes after the generation, so redo has to restore the gallery as it was when
    // undo was pressed, not as breeding left it.
    shown->select_cell(cell(5));
    const shown_state after = now();
    ASSERT_NE(after.genomes, before.genomes);

    const int ctrl_z = 'z' | with_ctrl, ctrl_shift_z = 'z' | with_ctrl | with_shift, ctrl_y = 'y' | with_ctrl;
    struct press_ {
        int input;
        const shown_state* expected;
    };
    // Undo and redo are pressed twice so that both redo keys are tried, each from the state an
    // undo left. The lock and the pause were set before breeding and must outlast every press.
    for (const press_& p : {press_{ctrl_z, &before}, press_{ctrl_shift_z, &after}, press_{ctrl_z, &before},
                            press_{ctrl_y, &after}}) {
        EXPECT_TRUE(press(p.input, cell(1)));
        EXPECT_TRUE(now() == *p.expected) << p.input;
        EXPECT_TRUE(cell(4).locked);
        EXPECT_TRUE(shown->cycle().paused());
    }
    // Nothing further to redo, and past the one generation nothing to undo.
    view.beeps.clear();
    press(ctrl_y, cell(1));
    EXPECT_EQ(view.beeps, std::vector{beep_tone::error});
    // This first undo succeeds and adds no beep; only the second finds nothing left, which makes
    // two beeps in all and leaves the gallery unchanged.
    press(ctrl_z, cell(1));
    press(ctrl_z, cell(1));
    EXPECT_EQ(view.beeps, (std::vector{beep_tone::error, beep_tone::error}));
    EXPECT_TRUE(now() == before);
    EXPECT_FALSE(press('z', cell(1)));  // Z alone is no command
}

TEST(GalleryHistory, KeepsTheNewestWithinItsBounds)
{
    struct case_ {
        std::vector<std::size_t> recorded;  // genome bytes of each state, oldest first
        std::size_t kept;
    };
    // Three states of a third of the budget fit and a fourth passes it, so of four only three are
    // kept. The small states of the first case are held back by the depth instead, and in the last
    // case a state over the whole budget is not kept while the 10-byte one before it stays.
    const std::size_t big = generation_undo_bytes / 3;
    for (const case_& c : {case_{std::vector<std::size_t>(generation_undo_depth + 10, 10), generation_undo_depth},
                           case_{{big, big, big, big}, 3}, case_{{10, generation_undo_bytes + 1}, 1}}) {
        gallery_history history;
        for (const std::size_t bytes : c.recorded)
            history.record(state_of(bytes));
        EXPECT_EQ(history.undo_steps(), c.kept) << c.recorded.size();
        // The newest kept comes back first.
        const std::optional<gallery_state> newest = history.undo(state_of(1));
        ASSERT_TRUE(newest);
        // When the last state recorded was too large to keep, the newest one kept is the state
        // before it: 10 bytes in the third case.
        const std::size_t expected = c.recorded.back() > generation_undo_bytes ? c.recorded[c.recorded.size() - 2]
                                                                               : c.recorded.back();
        EXPECT_EQ(newest->bytes(), expected);
        EXPECT_EQ(history.redo_steps(), 1u);
    }
}
