// ancestry_view.h - a genome's family line in the gallery (key A).
//
// Over a gallery cell or the zoom, A looks the genome's lineage up in the
// journal (storing it first, as the action "ancestry") and browses it as a
// genome file is browsed (genome_browser.h): paused, the cells show the
// genome itself (generation 1) and then its parent, grandparent and so on
// back to its origin (at most 100000 generations back), Page Down and Page Up turn the pages, P breeds from
// what is on screen. The zoom window closes so the gallery can be seen.
// Without a journal, or while the gallery is being filled, A only beeps.
#pragma once

#include "app/boton.h"

// Shows the ancestry of the cell's genome; false (with a beep) when it
// cannot.
bool show_ancestry(Boton& cell);
