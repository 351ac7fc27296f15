// genome_browser.h - looking through a genome file (florama --browse FILE)
// or a genome's ancestry (key A), a page of cells at a time.
//
// The cells, row by row and left to right, take lines A to B of the N
// lines (as the genome file is read: up to the first empty line); on the
// last page the cells past line N are blank. An ancestry's lines are the
// genome and its ancestors, nearest first, and the title tells "ancestors of
// G : generations A–B of N" instead of "lines A–B of N"; when the line goes
// further back than the N read, it adds " (the nearest N of M)", or "of at
// least M" when M is as far as the line was measured. What a page turn or
// the end of browsing does to the gallery is the gallery's (gallery.h):
// this class only keeps the lines and the page.
#pragma once

#include "genome/genome_file.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// How far back an ancestry goes.
struct ancestry_extent {
    std::size_t whole_line = 0;  // genomes in the line; 0: as many as are browsed
    bool measured_to_the_end = true;  // false: the line goes back at least whole_line
};

class genome_browser {
public:
    bool active() const { return active_; }
    // Browses `lines` (not empty) from the first page; `ancestry_of` names
    // the genome whose ancestry they are, or is empty for a file; an
    // ancestry's `captions` say each line's generation and origin, and
    // `extent` how far back it goes, `lines` being the nearest of it.
    void open(genome_lines lines, std::string ancestry_of = {}, std::vector<std::string> captions = {},
              ancestry_extent extent = {});
    void close() { *this = genome_browser{}; }
    bool shows_ancestry() const { return !ancestry_of_.empty(); }
    // The caption of line `line`; empty when it has none.
    std::string caption(std::size_t line) const { return line < captions_.size() ? captions_[line] : std::string(); }

    const genome_lines& lines() const { return lines_; }
    // The line the first cell shows, a multiple of the page size.
    void show_from(std::size_t first) { first_ = first; }
    std::size_t first() const { return first_; }
    // The first line of the page `pages` pages on (negative: back) for
    // pages of `page_size` cells; nothing past either end.
    std::optional<std::size_t> page_turned(int pages, std::size_t page_size) const;
    std::size_t lines_on_page(std::size_t page_size) const;
    // "lines A–B of N" (or "ancestors of G : generations A–B of N", and the
    // rest of the line), UTF-8.
    std::string page_label(std::size_t page_size) const;

private:
    bool active_ = false;
    genome_lines lines_;  // in file order
    std::size_t first_ = 0;
    std::string ancestry_of_;
    std::vector<std::string> captions_;
    ancestry_extent extent_;
};
