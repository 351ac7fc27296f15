// One cell's undo history: newest first, within its depth and its budget of
// bytes.
#include "app/model/genome_history.h"

#include <gtest/gtest.h>

#include <string>

TEST(GenomeHistory, NewestFirstWithinDepthAndBudget)
{
    genome_history history;
    for (int i = 0; i < 100; ++i)
        history.remember(std::to_string(i));
    EXPECT_EQ(history.size(), undo_history_depth);
    EXPECT_EQ(history.take_newest(), "99");
    EXPECT_EQ(history.take_newest(), "98");

    history.forget();
    const std::string big(undo_history_bytes / 4, '*');
    for (int i = 0; i < 6; ++i)
        history.remember(big + std::to_string(i));
    EXPECT_EQ(history.size(), 3u);  // four would pass the budget
    EXPECT_EQ(history.take_newest(), big + "5");

    history.remember(std::string(undo_history_bytes + 1, '*'));  // too large to keep
    EXPECT_EQ(history.size(), 0u);
    EXPECT_EQ(history.take_newest(), std::nullopt);
}
