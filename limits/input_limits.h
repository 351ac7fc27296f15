// input_limits.h - how far the program follows hostile input.
//
// Any byte string is a genome, and genome files, clipboard texts, the
// preferences and the command line may hold anything. These bounds keep such
// input from exhausting memory or time; each says in one line what it bounds
// and why, and the header named with it tells how it is applied. Where one
// cuts a picture short (the expansion, the painting), the cut is the same on
// every run, so changing a value changes pictures.
#pragma once

#include <cstddef>
#include <cstdint>

// The expansion (lsystem/genome_record.h): a few bytes of genome can ask for
// an exponentially long text.
// - rewriting stops after this many generations;
inline constexpr int generation_limit = 12;
// - a generation holding more "*" (strokes) than this is the last;
inline constexpr std::size_t star_limit = 3000;
// - a generation longer than this many bytes is the last;
inline constexpr std::size_t length_limit = 50000;
// - a generation predicted longer than this is cut to it: one expansion's memory.
inline constexpr std::size_t expansion_cap = std::size_t{64} << 20;

// "[" states the turtle stores at once: the branch stack's memory (lsystem/branch_stack.h).
inline constexpr std::size_t branch_depth_limit = std::size_t{1} << 20;
// Work units (about 2 s) per picture: piled-up thick strokes would take minutes (lsystem/painting_budget.h).
inline constexpr std::uint64_t default_painting_budget = std::uint64_t{1} << 29;
// Vertices of one round cap: an absurd thickness still gives a small polygon (geometry/stroke_outline.h).
inline constexpr int max_cap_vertices = 16384;
// Paths on an SVG or PDF page: Cairo holds a page in memory, about 1 KiB a path (export/writers/vector_picture.h).
inline constexpr std::size_t vector_path_limit = 500000;

// Pixels (points) a side of an exported picture: its bands stay within a few hundred MiB (export/writers/picture_file.h).
inline constexpr int max_picture_side = 32768;
// Frames of a growth (raster/growth_frames.h): a growth by generations paints each anew.
inline constexpr int max_growth_frames = 1000;
// Pixels a side of an animation's frames: each frame is painted and encoded whole (export/writers/animation_file.h).
inline constexpr int max_animation_side = 4096;
// Pixels of all of an animation's frames together, frames x width x height: the encoding's time.
inline constexpr long long max_animation_pixels = 1LL << 30;
// Pixels of a PPM from florama-tool: its raster, up to 192 MiB, is painted whole in memory.
inline constexpr long long max_ppm_area = 67108864;
// Pixels a side of a contact sheet's cell: several cells are painted at once (export/writers/sheet.h).
inline constexpr int max_sheet_cell = 2048;
// Pixels across a PNG contact sheet: a whole row of cells is held at once (export/writers/sheet.h).
inline constexpr int max_sheet_width = 32768;
// Bytes of a genome file read: all its lines are held in memory (genome/genome_file.h).
inline constexpr std::size_t genome_file_read_limit = std::size_t{128} << 20;
// Bytes of one genome text a picture file carries (a PNG text chunk, an SVG
// element, a PDF entry, a WebP chunk's part, a GIF comment) that a reader
// takes: a sheet of 60,000 genomes fits, a hostile 2 GiB text is refused
// from its header or as it is read, never held (export/readers/picture_genomes.h).
inline constexpr std::size_t picture_genome_text_limit = std::size_t{16} << 20;
// Chunks or data blocks a picture reader walks in one file: a file of empty
// 12-byte chunks holds 89 million a GiB, seconds of walking (export/readers/block_walk.h).
inline constexpr std::uint64_t picture_walk_block_limit = std::uint64_t{1} << 20;

// Genomes each gallery cell remembers for undo (app/model/genome_history.h).
inline constexpr std::size_t undo_history_depth = 64;
// Bytes of them per cell: large pastes cannot pile up in the history (app/model/genome_history.h).
inline constexpr std::size_t undo_history_bytes = std::size_t{64} << 10;
// Pixels a side of a gallery cell: an absurd row count would make millions of cells (app/settings/grid_geometry.h).
inline constexpr std::uint32_t min_cell_size = 16;
// Genomes the selection pool keeps: each is a copy, and every resume save writes them all (app/settings/grid_geometry.h).
inline constexpr std::uint32_t max_pool_capacity = 1000;
// Seconds of a replacement cycle, one pass a day: a timer much longer cannot fire (app/model/cycle_pace.h).
inline constexpr double max_cycle_time = 86400.0;
// Seconds of the fastest cycle the pace keys make, a millisecond: held down, they cannot
// halve the cycle time to nothing (app/model/cycle_pace.h).
inline constexpr double min_cycle_time = 0.001;
// Bytes of a clipboard text sent in one piece that the gallery takes: the
// toolkit reads a selection property whole, and a hostile owner can
// announce any size (app/ui/incremental_paste_guard.h).
inline constexpr unsigned long paste_property_limit = 16ul << 20;
// Bytes of a text C puts on the clipboard: the toolkit hands it to the X
// server in one ChangeProperty request, at most 4194303 four-byte words with
// BIG-REQUESTS, 28 bytes of them the request's head; a server without that
// extension carries less, and says how much (app/ui/fltk_view.h).
inline constexpr std::size_t clipboard_copy_limit = std::size_t{4194303} * 4 - 28;
// File lists that pastes and drops have read at once, each on a thread of its
// own: a hostile picture takes seconds to reach its genome (app/gallery/gallery.h).
inline constexpr std::size_t max_pasted_readings = 4;

// Children bred for one cell at most while each wastes it (blank, collapsed, a repeat): a genome
// whose children all waste their cells costs eight pictures of work a cell, not an endless loop
// (raster/fresh_child.h).
inline constexpr int rebreeding_bound = 8;
// Bytes of a genome on screen that is painted to judge a generation's children by; a longer one
// is not: a genome of megabytes takes as long as a whole generation (app/gallery/gallery.cpp: pictures_shown).
inline constexpr std::size_t judged_genome_limit = std::size_t{64} << 10;

// Galleries kept for Ctrl+Z (app/model/gallery_history.h): each holds every cell's genome and
// the pool's, so a few hundred of large galleries would pile up.
inline constexpr std::size_t generation_undo_depth = 64;
// Bytes of their genomes: a gallery of long pastes costs megabytes a step.
inline constexpr std::size_t generation_undo_bytes = std::size_t{64} << 20;

// Bytes of a genome the editor holds: the toolkit's text display lays out each line whole at every
// change, and one long line of megabytes would keep it busy for seconds (app/model/genome_editing.h).
inline constexpr std::size_t editor_text_limit = std::size_t{1} << 20;
// Texts the editor keeps for Ctrl+Z, and their bytes: each keystroke on a long text keeps a copy of it
// (app/ui/genome_editor_window.h).
inline constexpr std::size_t editor_undo_depth = 256;
inline constexpr std::size_t editor_undo_bytes = std::size_t{16} << 20;

// Threads that florama-tool's --threads may ask for: each costs a stack and a band of rows.
inline constexpr unsigned max_threads = 1024;
// Bytes from which a heap block of the gallery gets pages of its own, given back when it is
// freed (glibc's starting threshold, held there): glibc would raise it to the largest block
// freed, up to 32 MiB, and every painting thread's arena would then keep its largest rasters,
// scratch and expansions for good (memory/heap_policy.h).
inline constexpr int heap_mmap_threshold = 128 << 10;

// Bytes of one genome text the journal gives back (a saved gallery's, a lineage's): no more
// than a paste carries; a hostile journal's longer value is left out (journal/journal_store.h).
inline constexpr std::size_t journal_genome_text_limit = paste_property_limit;
// Bytes of a file name the journal gives back (a genome's origin, a session's genome file):
// the longest path the system opens (PATH_MAX); a longer one reads as none (journal/journal_store.h).
inline constexpr std::size_t journal_file_name_limit = 4096;
// Bytes of undo histories a saved gallery keeps, shared evenly between its cells: the state
// is rewritten every 10 s; a hostile journal's longer histories are cut when read
// (app/gallery/gallery_resume.cpp, journal/journal_store.h).
inline constexpr std::size_t resume_undo_budget = std::size_t{4} << 20;
// Milliseconds the breeding journal's integrity check may take at each opening: a journal
// grows without end, and the gallery waits for the check (journal/journal_store.h).
inline constexpr int journal_check_milliseconds = 2000;
// Bytes of registered genome texts past which the journal's lineage registry forgets what the
// gallery no longer holds: every bred child is registered, so this is what a gallery left
// breeding all day grows to (with the nodes' own overhead, a few times the texts) before it
// stays flat (app/journal_link/journal_link.h).
inline constexpr std::size_t lineage_registry_budget = std::size_t{1} << 20;
// Genomes a family tree reads back through both parents of every child: each parent of two
// doubles the ancestors a generation, so a hostile journal could have a tree name millions
// (journal/journal_store.h).
inline constexpr std::size_t family_node_limit = 512;
// Bytes of genome texts one family tree holds: its genomes are each up to
// journal_genome_text_limit long, and all are painted; the walk ends before passing this.
inline constexpr std::size_t family_text_budget = std::size_t{64} << 20;
// Genomes of one generation a family tree shows side by side: a PNG tree stays within Cairo's
// 32767 columns (export/family_tree.h); the others of that generation are left out.
inline constexpr std::size_t family_generation_width = 16;
// KiB of journal pages SQLite keeps in memory per connection (its own default, said here): the
// journal grows without end, and the cache would hold as much of it as it is let.
inline constexpr int journal_page_cache_kib = 2000;
