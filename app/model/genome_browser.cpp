/*
 * Pages through a list of lines by remembering only the first line shown; the page size comes with
 * each call. page_turned() just computes a target, and the page moves when the caller passes it to
 * show_from(). first_ must not exceed the number of lines, because lines_on_page() subtracts
 * unsigned values.
 */
#include "app/model/genome_browser.h"

#include <algorithm>

void genome_browser::open(genome_lines lines, std::string ancestry_of, std::vector<std::string> captions,
                          ancestry_extent extent)
{
    extent_ = extent;
    active_ = true;
    lines_ = std::move(lines);
    ancestry_of_ = std::move(ancestry_of);
    captions_ = std::move(captions);
    first_ = 0;
}

std::optional<std::size_t> genome_browser::page_turned(int pages, std::size_t page_size) const
{
    const long long first = static_cast<long long>(first_) + pages * static_cast<long long>(page_size);
    if (first < 0 || first >= static_cast<long long>(lines_.size()))
        return std::nullopt;
    return static_cast<std::size_t>(first);
}

std::size_t genome_browser::lines_on_page(std::size_t page_size) const
{
    // With 45 lines, 20 cells and first_ 40, this gives 5, and the label reads 41 to 45 of 45.
    return std::min(page_size, lines_.size() - first_);
}

std::string genome_browser::page_label(std::size_t page_size) const
{
    const std::string range = std::to_string(first_ + 1) + "\u2013" + std::to_string(first_ + lines_on_page(page_size)) +
                              " of " + std::to_string(lines_.size());
    if (!ancestry_of_.empty()) {
        std::string rest;
        // The default whole_line of 0 never passes this test. With 10 lines read of a line
        // measured only as far as 25, the label adds "(the nearest 10 of at least 25)".
        if (extent_.whole_line > lines_.size())
            rest = " (the nearest " + std::to_string(lines_.size()) + " of " +
                   (extent_.measured_to_the_end ? "" : "at least ") + std::to_string(extent_.whole_line) + ")";
        return "ancestors of " + ancestry_of_ + " : generations " + range + rest;
    }
    return "lines " + range;
}
