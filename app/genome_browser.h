// genome_browser.h - looking through a genome file (florama --browse FILE).
//
// The gallery shows the file's genomes in file order, one page of cells at a
// time: the cells, row by row and left to right, take lines A to B of the N
// read (as the genome file is read: up to the first empty line), and on the
// last page the cells past line N are blank. The cycle is paused meanwhile;
// page turns admit nothing to the selection pool (clicks do, as ever), and
// they forget the cells' undo histories, since the file is the history.
// Ending the pause ends the browsing: with an empty pool, the genomes on
// screen are admitted first, as at a start from a genome file, so breeding
// starts from them (or, with a pool capacity of 0, from one of them).
// A genome's ancestry (key A, ancestry_view.h) is browsed the same way: its
// lines are the genome and its ancestors, nearest first, and the title
// tells "ancestors of G : generations A–B of N" instead of the lines.
#pragma once

#include "genome/genome_file.h"

#include <cstddef>
#include <string>
#include <system_error>

struct browse_state {
    bool active = false;
    genome_lines lines;     // in file order
    std::size_t first = 0;  // the line the first cell shows, a multiple of the page size
    std::string ancestry_of;  // when not empty: the lines are this genome's ancestry, not a file
};

// Reads `path` and shows its first page, paused. False, with nothing
// changed, when the file has no genome line; `why` then holds the reason it
// could not be read, or is clear for a file without lines.
bool start_browsing(const std::string& path, std::error_code& why);
// The same with the file's lines read already; false when there are none.
bool browse_genome_lines(genome_lines lines);
// Browses `lines` (not empty), the ancestry of the genome named
// `ancestry_of`, from its first page.
void browse_ancestry(genome_lines lines, std::string ancestry_of);
// Shows the page `pages` pages on (negative: back); nothing past either end,
// nor while not browsing or while app.cycle.busy.
void turn_page(int pages);
// Ends the browsing, admitting the genomes on screen to an empty pool.
void stop_browsing();
// "lines A–B of N" (or "ancestors of G : generations A–B of N") for the
// page shown.
std::string browse_page_label();
