#include "app/settings/prefs.h"

#include <cctype>
#include <fstream>

namespace {

// What stood where a number was expected: its first word, at most 20 bytes,
// with bytes that are not printable shown as "?".
std::string word_at(std::istream& in, std::istream::pos_type start)
{
    in.clear();
    if (start == std::istream::pos_type(-1) || !in.seekg(start))
        return "?";
    std::string word;
    for (int c = in.get(); c != std::char_traits<char>::eof() && !std::isspace(c) && word.size() < 20; c = in.get())
        word.push_back(c > ' ' && c < 0x7f ? static_cast<char>(c) : '?');
    return word;
}

// One value, with formatted input. False ends the reading; a value that is
// there but is not a number is also described in values.not_a_number.
template <class Number>
bool read_value(std::istream& in, Number& value, const char* name, bool last, prefs& values)
{
    in >> std::ws;
    if (in.peek() == std::char_traits<char>::eof())
        return false;
    const std::istream::pos_type start = in.tellg();
    if (in >> value)
        return true;
    if (value == Number{})  // not an overflow, which is stored as the largest value
        values.not_a_number = std::string(name) + " \"" + word_at(in, start) + "\" is not a number: using 0" +
                              (last ? "" : ", and the defaults for the values after it");
    return false;
}

}  // namespace

prefs read_prefs(std::istream& in)
{
    prefs values;
    if (!read_value(in, values.columns, "column count", false, values) ||
        !read_value(in, values.rows, "row count", false, values))
        return values;
    values.pool_capacity_negative = (in >> std::ws).peek() == '-';
    if (read_value(in, values.pool_capacity, "pool capacity", false, values))
        read_value(in, values.cycle_time, "cycle time", true, values);
    return values;
}

prefs read_prefs_file(const std::string& path)
{
    std::ifstream in(path);
    return read_prefs(in);
}
