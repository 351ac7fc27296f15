/*
 * Reads four values in fixed order; those after the first unreadable one keep their defaults.
 */
#include "app/prefs.h"

#include <fstream>

prefs read_prefs(std::istream& in)
{
    prefs values;
    in >> values.columns && in >> values.rows && in >> values.pool_capacity && in >> values.cycle_time;
    return values;
}

prefs read_prefs_file(const std::string& path)
{
    std::ifstream in(path);
    return read_prefs(in);
}
