// option_table.h - florama-tool's command-line options, one table row each.
//
// A row names an option ("--size"), the name its value has in usage and
// help ("WxH"; empty for a flag, which takes no value), its help (lines,
// each ended by a line feed) and `apply`, which stores the value in the
// command's settings or throws usage_error saying what is wrong with it.
// From the same rows `parse_options` reads a command line, `option_usage`
// writes the usage fragment and `option_help` the help block, so the three
// cannot drift apart; `help_entry` lays out any such column.
//
// Reading: each argument that names a row is that option, its value the
// next argument whatever it looks like; "--" ends the options; any other
// argument is positional, or, with unknown_options::refused, a usage error
// when it begins with "-" and is more than "-". An option given twice is a
// usage error, naming both values: which one was meant cannot be told.
//
// Every bad value is told as "OPTION VALUE: complaint" (bad_value).
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Bad arguments; the message names the one that could not be used.
struct usage_error {
    std::string message;
};

// "OPTION VALUE: complaint", the form every bad option value is told in.
inline usage_error bad_value(std::string_view option, std::string_view text, std::string_view complaint)
{
    return {std::string(option) + " " + std::string(text) + ": " + std::string(complaint)};
}

// The whole of `text` as a decimal number; false when it is not one or does
// not fit.
template <class Number>
bool parse_number(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The value of `option` as a whole number from `low` to `high`, or
// bad_value saying `expected` ("expected a whole number from LOW to HIGH"
// when empty).
template <class Number>
Number number_in(std::string_view option, std::string_view text, Number low, Number high,
                 std::string_view expected = {})
{
    Number value{};
    if (!parse_number(text, value) || value < low || value > high)
        throw bad_value(option, text,
                        expected.empty() ? "expected a whole number from " + std::to_string(low) + " to " +
                                               std::to_string(high)
                                         : std::string(expected));
    return value;
}

template <class Settings>
struct option_row {
    std::string_view name;
    std::string_view value_name;  // empty: a flag
    std::string_view help;
    void (*apply)(Settings& settings, std::string_view value);  // value empty for a flag
};

enum class unknown_options { positional, refused };

// Reads argv[first..argc) into `settings` by `rows`; the positional
// arguments, in order.
template <class Settings>
std::vector<std::string> parse_options(std::span<const option_row<Settings>> rows, int argc, char** argv, int first,
                                       Settings& settings, unknown_options unknown)
{
    std::vector<std::string> positional;
    std::vector<std::optional<std::string_view>> given(rows.size());
    bool options_done = false;
    for (int i = first; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const option_row<Settings>* row = nullptr;
        for (const option_row<Settings>& candidate : rows)
            if (!options_done && candidate.name == arg)
                row = &candidate;
        std::optional<std::string_view>* earlier = row ? &given[static_cast<std::size_t>(row - rows.data())] : nullptr;
        if (row && !row->value_name.empty() && i + 1 >= argc)
            throw usage_error{std::string(arg) + " needs a value"};
        if (row && *earlier)
            throw usage_error{row->value_name.empty()
                                  ? std::string(arg) + " is given twice: give it once"
                                  : std::string(arg) + " is given twice (" + std::string(**earlier) + ", then " +
                                        argv[i + 1] + "): give it once"};
        if (row && row->value_name.empty()) {
            *earlier = "";
            row->apply(settings, {});
        } else if (row) {
            *earlier = argv[i + 1];
            row->apply(settings, argv[++i]);
        } else if (!options_done && arg == "--") {
            options_done = true;
        } else if (!options_done && unknown == unknown_options::refused && arg.size() > 1 && arg.front() == '-') {
            throw usage_error{"unknown option '" + std::string(arg) + "'"};
        } else {
            positional.emplace_back(arg);
        }
    }
    return positional;
}

// "[--size WxH] [--decimal] ...", the rows in order.
template <class Settings>
std::string option_usage(std::span<const option_row<Settings>> rows)
{
    std::string usage;
    for (const option_row<Settings>& row : rows) {
        usage += usage.empty() ? "[" : " [";
        usage += row.name;
        if (!row.value_name.empty())
            usage += " " + std::string(row.value_name);
        usage += "]";
    }
    return usage;
}

// `left` ("  --size WxH") with `help` (lines, each ended by a line feed)
// in a column beside it, below it when `left` reaches the column.
inline std::string help_entry(std::string left, std::string_view help, std::size_t help_column)
{
    std::string text;
    while (!help.empty()) {
        if (left.size() + 1 > help_column) {
            text += left + "\n";
            left.clear();
        }
        left.resize(help_column, ' ');
        const std::size_t end = help.find('\n');
        left += help.substr(0, end);
        help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
    }
    return text + left + "\n";
}

// One help_entry a row: "  --size WxH" and its help.
template <class Settings>
std::string option_help(std::span<const option_row<Settings>> rows, std::size_t help_column = 20)
{
    std::string text;
    for (const option_row<Settings>& row : rows)
        text += help_entry("  " + std::string(row.name) +
                               (row.value_name.empty() ? std::string() : " " + std::string(row.value_name)),
                           row.help, help_column);
    return text;
}
