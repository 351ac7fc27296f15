/*
 * Feeds short texts through read_prefs and compares the resulting fields, then the message in
 * not_a_number, and finally reads a path that does not exist. The values come in the order
 * columns, rows, pool capacity, cycle time, separated by any whitespace. A failed read ends the
 * reading, so later fields keep their defaults.
 */
#include "app/settings/prefs.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct prefs_case {
    const char* text;
    std::uint32_t rows;
    std::uint32_t pool_capacity;
    double cycle_time;
    // Left out of a row, this stays false; only the row with a pool capacity of -1 sets it, since
    // the wrapped 4294967295 alone looks the same as a saturated overflow.
    bool pool_capacity_negative = false;
};

}  // namespace

TEST(Prefs, FormattedStreamReading)
{
    const prefs_case cases[] = {
        {"", 4, 0, 0.2},
        {"9 3 10 1.5", 3, 10, 1.5},
        {"9\t3\n10\n\n 1.5 trailing words", 3, 10, 1.5},
        {"5 6", 6, 0, 0.2},
        {"5 3 x 1.0", 3, 0, 0.2},           // not a number: 0, and reading stops
        {"5 x 7 1.0", 0, 0, 0.2},           // the row count is stored as 0 too
        {"5 4294967296 7 1.0", 4294967295u, 0, 0.2},  // overflow saturates and stops
        {"5 4 99999999999 1.0", 4, 4294967295u, 0.2},
        {"5 4 3 -2.5", 4, 3, -2.5},         // taken as read; the grid makes it sane
        {"5 4 3 abc", 4, 3, 0.0},
        {"5 3 -1 60", 3, 4294967295u, 60, true},  // wraps around, noted as negative
    };
    for (const prefs_case& c : cases) {
        std::istringstream in(c.text);
        const prefs values = read_prefs(in);
        EXPECT_EQ(values.rows, c.rows) << c.text;
        EXPECT_EQ(values.pool_capacity, c.pool_capacity) << c.text;
        // Exact comparison holds because the stream and the compiler convert the same decimal text
        // to the same double.
        EXPECT_EQ(values.cycle_time, c.cycle_time) << c.text;
        EXPECT_EQ(values.pool_capacity_negative, c.pool_capacity_negative) << c.text;
    }
}

TEST(Prefs, AValueThatIsNotANumberIsNamed)
{
    const struct {
        const char* text;
        const char* said;
    } cases[] = {
        {"5 4 slow 1.0", "pool capacity \"slow\" is not a number: using 0, and the defaults for the values after it"},
        {"5 4 3 slow", "cycle time \"slow\" is not a number: using 0"},
        {"5 4 3 1e", "cycle time \"1e\" is not a number: using 0"},
        {"5 \x01\x02x 3 1", "row count \"??x\" is not a number: using 0, and the defaults for the values after it"},
        {"5 4 3 0.5", ""},
        {"5 4", ""},                 // missing values are no mistake
        {"5 4294967296 3 1", ""},   // too large: stored as the largest value
        {"5 4 3 -1e999", ""},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        // An empty message covers good, missing and out-of-range values alike; control bytes in a
        // quoted word come out as question marks.
        EXPECT_EQ(read_prefs(in).not_a_number, c.said) << c.text;
    }
}

TEST(Prefs, MissingFileKeepsDefaults)
{
    const prefs values = read_prefs_file("/nonexistent-directory/prefs.txt");
    EXPECT_EQ(values.columns, 5u);
    EXPECT_EQ(values.rows, 4u);
    EXPECT_EQ(values.pool_capacity, 0u);
    EXPECT_EQ(values.cycle_time, 0.2);
}
