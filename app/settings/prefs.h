// prefs.h - the preferences file "prefs.txt".
//
// Four numbers separated by white space, in this order: column count (read
// but unused: the grid decides it), row count, pool capacity, cycle time in
// seconds. They are read with formatted stream input: a missing value keeps
// its default and ends the reading; a value that is not a number is stored
// as 0 and ends it; an unsigned value too large for 32 bits is stored as
// 4294967295 and ends it; a negative one wraps around (-1 is 4294967295),
// which `pool_capacity_negative` notes for the pool capacity. A missing file
// keeps every default.
// A value that is not a number is also described in `not_a_number`, for the
// user: nothing else is said here.
// The values are taken as read; grid_geometry.h makes absurd ones sane.
#pragma once

#include "app/model/cycle_pace.h"

#include <cstdint>
#include <istream>
#include <string>

struct prefs {
    std::uint32_t columns = 5;
    std::uint32_t rows = 4;
    std::uint32_t pool_capacity = 0;
    double cycle_time = default_cycle_time;
    // Which value was not a number and what was used instead, as one
    // sentence; empty when every value read was a number.
    std::string not_a_number;
    bool pool_capacity_negative = false;  // it was written with a minus sign
};

prefs read_prefs(std::istream& in);
// read_prefs of the file at `path`; the defaults when it cannot be opened.
prefs read_prefs_file(const std::string& path);
