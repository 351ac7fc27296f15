// gallery.h - the gallery: its cells and every part that acts on them.
//
// One object, made in main.cpp and handed to whoever needs it. Each part
// owns its data and is the only one that writes it:
//   grid        the cells, creation and replacement order (cell_grid.h)
//   pool        what children are bred from (selection_pool.h)
//   undo        what each cell showed before (undo_histories.h)
//   generation  which cells breed now and keep their frames, when a
//               generation starts and ends (breeding_generation.h)
//   cycle       the replacement cycle's state and its timer
//               (replacement_cycle.h)
//   pictures    pictures ordered from the workers and installed
//               (cell_pictures.h)
//   browser     the file or ancestry being browsed (genome_browser.h)
//   breeding    mutation strength and the pace read from prefs.txt
//               (breeding_controls.h)
//   journal     the breeding journal (journal_link.h)
//   exports     the E command's writer (picture_export.h)
//   growth      the zoom's growth being played (growth_player.h)
// and, while an ancestry is shown, the gallery it took the cells of.
// The gallery itself carries out the commands of command_table.h: `perform`
// runs one on the cell it came from and hands its outcome to `report`, the
// one place that journals an action and tells the user (command_outcome.h).
// What the commands do:
//   select            a left click: the genome joins the pool and the cell
//                     is framed, unless start-up is still reading or the
//                     cell is framed already
//   open_zoom         a fresh copy of the genome in the modal zoom window,
//                     blank at once, its picture when painted
//   close_zoom        closes the zoom window
//   copy              C: the genome's line (genome_line.h) to the
//                     clipboard, a beep; a line longer than the clipboard
//                     carries is not copied and the title says so
//   request_paste     V: asks for the clipboard, a beep; the text comes
//                     back as `paste`: its whole text (any bytes, NULs
//                     included), decoded when it begins with "@", ordered
//                     as the cell's picture; the frame and the lock stay;
//                     a picture file's path or URI gives its genome
//                     (gallery_paste.cpp)
//   save_genome       S (and I on a gallery cell): the genome's line
//                     appended to the save file; a failure shows the alert
//                     "No pude escribir el archivo." with the file's name
//                     and the reason
//   save_picture      I on the zoom cell: the PPM (picture_export.h)
//   export_picture    E on the zoom cell (picture_export.h; a .webp, .gif,
//                     .webm or .mp4 name or a PNG name holding %f writes
//                     the growth, animation_file.h); the zoom
//                     window's title tells it too: "Zoom - Click to exit  -
//                     exporting NAME ...", then what became of it for about
//                     two seconds
//   toggle_pause      P: pauses or resumes; resuming a browsed file ends the
//                     browsing, admitting the genomes on screen to an
//                     empty pool so breeding starts from them
//   mate, children_of_one
//                     M, O (gallery_commands.cpp): pause and breed one
//                     generation of children of the cell's genome and of
//                     the last other one clicked (M) or of it alone (O), the
//                     parents kept; M with no other click is told, with an
//                     error beep
//   undo_generation, redo_generation
//                     Ctrl+Z: every cell's picture, frame and lock, the pool
//                     and the pause as they were before the last N, M, O,
//                     drop of several pictures or end of a browse
//                     (gallery_history.h); Ctrl+Shift+Z, Ctrl+Y: what it
//                     took back, again; an error beep when there is nothing
//   remove_parent     Delete: the genome leaves the pool (every entry of
//                     it) and the cell its frame; over a cell neither
//                     framed nor in the pool, an error beep
//   clear_file_parents
//                     Shift+Delete: the pool keeps only the entries a click
//                     admitted (selection_pool.h)
//   (in a generation of N, M or O, a child that would waste its cell, one
//   blank, collapsed or repeating a picture on screen, is bred again, up to
//   a bound: fresh_child.h)
//   breed_generation  N while paused (breeding_generation.h): a child in
//                     every cell but the locked ones and the parents framed
//                     since the last N, so each generation appears beside
//                     its parents; with two or more of them, each child is
//                     bred from two distinct ones (gallery.cpp: breed);
//                     unpaused it says to press P first
//   toggle_lock       L: a locked cell keeps its picture: the cycle and N
//                     pass it by and a child being bred for it is given
//                     up; everything else still works on it
//   show_ancestry     A: the genome and its ancestors from the journal
//                     (at most 100000 generations, read off the GUI
//                     thread), browsed like a file in the cells that are
//                     not locked, each captioned with its generation and
//                     origin; the gallery as it was is kept: Escape brings
//                     it back (frames, undo and pause too), U brings back a
//                     cell's own picture, and the resume state keeps it
//                     meanwhile; P breeds from the ancestors on screen;
//                     without a journal, only an error beep
//   show_second_parent_ancestry
//                     Shift+A over a child of two (in the gallery or among
//                     the ancestors shown): its second parent's ancestry,
//                     shown as A shows one; Escape still brings back the
//                     gallery as it was before the first A
//   leave_ancestry    Escape while an ancestry is shown (see above)
//   play_growth       G on the zoom cell: its growth, stroke by stroke, over
//                     about four seconds (growth_player.h), ending on the
//                     whole picture; G again, a click or a new zoom stops it
//                     and puts the whole picture back
//   undo              U, BackSpace: what the cell showed before; an error
//                     beep when nothing is left
//   weaker_mutation, stronger_mutation, next_focus, slower, faster
//                     -, + or =, F, [, ] (breeding_controls.h)
//   next_page, previous_page
//                     Page Down, Page Up while browsing
//   show_keys         F1, ?: the window listing every key and click
//   edit_genome       Return: the genome editor (gallery_editor.cpp) on the
//                     cell's genome, beside the zoom window, which shows
//                     the picture as it is edited (edit_preview.h); over
//                     the zoom, on the cell it was opened from. Applying
//                     puts the genome in that cell as a paste does (U
//                     brings the one before back), journalled as edited
//                     by hand from it; cancelling changes no cell. A
//                     genome the editor cannot show (genome_editing.h) is
//                     told, with an error beep
// A line that loses part of its genome says so on standard error.
// GUI thread only; nothing here touches the toolkit (gallery_view.h).
#pragma once

#include "app/commands/command_outcome.h"
#include "app/commands/command_table.h"
#include "app/gallery/gallery_view.h"
#include "app/gallery/growth_player.h"
#include "app/gallery/picture_export.h"
#include "app/journal_link/journal_link.h"
#include "app/model/breeding_controls.h"
#include "app/model/breeding_generation.h"
#include "app/model/cell_grid.h"
#include "app/model/gallery_history.h"
#include "app/model/genome_browser.h"
#include "app/model/one_shot_timer.h"
#include "app/model/replacement_cycle.h"
#include "app/model/selection_pool.h"
#include "app/model/undo_histories.h"
#include "app/workers/cell_pictures.h"
#include "app/workers/edit_preview.h"
#include "app/workers/gui_poster.h"
#include "app/workers/pasted_files_reader.h"
#include "app/workers/startup_reader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// What the gallery is given to work with; every reference outlives it.
struct gallery_services {
    gallery_view& view;
    one_shot_timer& step_timer;
    one_shot_timer& message_timer;
    one_shot_timer& save_timer;
    gui_poster& poster;
};

struct gallery_settings_at_start {
    unsigned picture_threads = 1;
    std::uint32_t pool_capacity = 0;
    cycle_pace pace;                     // from prefs.txt
    std::string load_file = "datafile";  // the genome file read at start
    std::string save_file = "datafile";  // where S appends
    std::string pictures_folder;         // where I and E write, when it is not the working directory's
};

// Resume saves come this often while the gallery runs, and this soon
// after the user acted.
inline constexpr double resume_save_interval = 10.0;
inline constexpr double resume_save_delay = 1.0;
// The generations an ancestry shows at most: a few tens of MiB of genomes.
inline constexpr std::int64_t ancestry_depth = 100000;

class gallery final : cycle_steps, picture_listener {
public:
    gallery(gallery_services services, const gallery_settings_at_start& settings);
    gallery(const gallery&) = delete;
    gallery& operator=(const gallery&) = delete;

    // The cells, made by the windows: gallery cells in creation order, then
    // the zoom cell.
    void add_cell(gallery_cell& cell) { grid_.add(cell); }
    void set_zoom_cell(gallery_cell& cell) { zoom_ = &cell; }
    void set_grid_size(std::uint32_t columns, std::uint32_t rows)
    {
        grid_.columns = columns;
        grid_.rows = rows;
    }
    // The window was laid out anew as columns x rows cells (every cell
    // added, those it shows resized): the cells past them are set aside,
    // those that appear filled, an ancestry shown is left and a browsed
    // page shown again (gallery_layout.cpp).
    void fit_grid(std::uint32_t columns, std::uint32_t rows);

    // Start-up: the journal (empty path: none); the title saying what is
    // read (before the window shows); then the reading, whose result comes
    // back through the poster and fills the gallery.
    void open_journal(const std::string& path, const session_info& session);
    void announce_reading(bool resume);
    struct startup_request {
        bool resume = false;
        bool browse = false;
        bool named = false;  // the genome file was named on the command line
    };
    void start_reading(const startup_request& request);
    // Fills the gallery from what was read (called by start_reading's post);
    // the title says "F1: keys" for a moment, after anything else it tells.
    void finish_startup(startup_reading& read, const startup_request& request);
    // Starts the cycle of a gallery whose cells were given genomes directly
    // (the tests'); finish_startup does this itself.
    void start_cycle() { cycle_.start(); }

    // Fills every cell from genome file lines read from `path`: with n
    // lines, shuffled, cell i (replacement order) takes line n - 1 - (i mod
    // n), decoded; with none, a random genome of 256 symbols. Each genome is
    // admitted to the pool in cell order.
    void load_genome_lines(genome_lines lines, const std::string& path);
    std::error_code load_genome_file(const std::string& path);
    // Browses `lines` from the first page, paused; false when there are none.
    bool browse_genome_lines(genome_lines lines);

    // Events. `perform` is false when the command does not apply now (a
    // page key while not browsing, Escape while no ancestry is shown).
    bool perform(command what, gallery_cell& cell);
    // The clipboard's text, V's answer: the genome it holds or, when it
    // names picture files (dropped_files.h), the genomes they carry, as a
    // drop does.
    void paste(gallery_cell& cell, std::string_view text);
    // Text dropped on a cell from another program: a genome, pasted as V
    // does, or files. Files are read off the GUI thread
    // (pasted_files_reader.h; at most max_pasted_readings lists at once,
    // more are refused and said), the title telling "reading NAME ...";
    // their genomes then fill the cells from this one on, row by row as a
    // contact sheet lies them out, then round from the first cell, each
    // journalled as a paste from its file. Several genomes pass locked
    // cells by (one genome goes into its cell as V's would), and no cell
    // pasted on again while the files were read is replaced. The title
    // says "pasted NAME", "pasted N genomes" or "pasted N of M genomes"
    // when the cells ran out. A file that holds no genome flashes the cell
    // red and the title says so; nothing is opened but the files named,
    // and only regular files.
    void drop(gallery_cell& cell, std::string_view text);
    void select_cell(gallery_cell& cell);
    // One replacement step (the cycle's timer).
    void replace_next_cell() { cycle_.step(); }
    // Installs the finished pictures and lets a waiting step or generation
    // go on (posted by the workers).
    void on_pictures_finished();
    void set_paused(bool paused);
    // The genome editor's text changed, is applied or is closed without
    // applying (the editor's window). apply_edit is false when it refuses
    // the text (too long), which stays in the editor.
    void edit_changed(std::string_view text);
    bool apply_edit(std::string_view text);
    void cancel_edit();
    // Journals the outcome's action and tells its message, on `cell`.
    void report(gallery_cell* cell, const command_outcome& outcome);
    // Saves the state for --resume, ends the journal's session and drops an
    // export still being written: the program is about to end.
    void close();

    std::string title() const;
    // Two pictures per worker thread: enough to keep every worker busy.
    std::size_t step_backlog_limit() const { return 2 * std::size_t{pictures_.threads()}; }

    const cell_grid& grid() const { return grid_; }
    const selection_pool& pool() const { return pool_; }
    const breeding_generation& generation() const { return generation_; }
    const replacement_cycle& cycle() const { return cycle_; }
    const genome_browser& browser() const { return browser_; }
    const breeding_controls& breeding() const { return breeding_; }
    const undo_histories& undo() const { return undo_; }
    cell_pictures& pictures() { return pictures_; }
    journal_link& journal() { return journal_; }
    gallery_cell* zoom_cell() const { return zoom_; }

    // For the tests' set-up.
    selection_pool& pool_for_tests() { return pool_; }

    // The state --resume restores (gallery_resume.cpp).
    gallery_snapshot snapshot();
    // Gives the gallery a saved state; true when its replacement order was
    // restored too (only when the number of cells is the same). Cells past
    // the saved ones start from a random genome; saved cells past the
    // gallery's are set aside, said once, and saved again with the gallery's
    // own, so a larger gallery resumed later shows them. The cycle is not
    // armed.
    bool resume(const resume_state& state);

private:
    // cycle_steps
    bool painters_behind() const override;
    void breed(gallery_cell& cell) override;
    bool bred_pictures_pending() const override;
    void give_up_bred_pictures() override;
    // picture_listener
    void replacing(gallery_cell& cell, picture_kind kind) override;
    void installed(gallery_cell& cell, picture_kind kind) override;

    // The commands (gallery_commands.cpp).
    command_outcome copy(gallery_cell& cell);
    command_outcome save_genome(gallery_cell& cell);
    command_outcome save_image(gallery_cell& cell);
    command_outcome write_ppm(gallery_cell& cell, const std::string& name);
    command_outcome export_picture(gallery_cell& cell);
    command_outcome open_zoom(gallery_cell& cell);
    command_outcome open_editor(gallery_cell& cell);
    void show_edit_preview(edit_preview_picture& preview);
    command_outcome play_growth(gallery_cell& cell);
    void stop_growth();
    command_outcome undo(gallery_cell& cell);
    command_outcome toggle_lock(gallery_cell& cell);
    command_outcome breed_generation();
    command_outcome mate(gallery_cell& cell);
    // The pictures a generation's child must not repeat; null outside one.
    std::shared_ptr<shown_pictures> pictures_shown();
    // Orders the child of p1 and p2 (the same: p1 alone) for `cell`, bred
    // again while it would waste the cell.
    void order_child(gallery_cell& cell, const std::string& p1, const std::string& p2);
    command_outcome remove_parent(gallery_cell& cell);
    gallery_state present_state() const;
    // Keeps the gallery as it is for Ctrl+Z, before a big change.
    void record_before_change();
    command_outcome step_through_history(bool back);
    // One generation of children of the cell's genome and `partner_genome`
    // (its own for O), the parents' cells kept (`partner`: null when its
    // cell no longer shows it, or for O).
    command_outcome breed_from(gallery_cell& cell, const std::string& partner_genome, const gallery_cell* partner);
    // The ancestry of the cell's genome, or with `of_second_parent` that of
    // its second parent (an error beep, told, when it is no child of two).
    command_outcome show_ancestry(gallery_cell& cell, bool of_second_parent);
    command_outcome change_pace(bool slower);
    void turn_page(int pages);
    // Pastes (gallery_paste.cpp): each is given a ticket, later ones larger,
    // so that files read meanwhile never replace a cell pasted on since.
    std::uint64_t note_paste_on(const gallery_cell& cell);
    bool pasted_on_since(const gallery_cell& cell, std::uint64_t ticket) const;
    void paste_genome(gallery_cell& cell, std::string_view text);
    void read_pasted(gallery_cell& cell, std::vector<std::string> paths, pasted_files_reading::wanted asked,
                     std::string text, std::uint64_t ticket);
    void paste_files(gallery_cell& cell, const pasted_files_reading& read, std::uint64_t ticket);
    // The cell's genome as the line it leaves the program as; what the line
    // loses, if anything, goes to standard error after "genome <done_to>".
    std::string outgoing_line(const gallery_cell& cell, const std::string& done_to) const;

    void show_page(std::size_t first);
    void stop_browsing();
    // The cells a browsed page fills: every cell for a file, the cells
    // visited for an ancestry.
    std::vector<gallery_cell*> page_cells() const;
    void open_ancestry(struct ancestry_reading& read, const std::string& genome);
    bool leave_ancestry();
    void show_title() { view_.show_title(title()); }
    void show_zoom_feedback(std::string feedback);
    void save_resume_state();
    void save_periodically();
    // Saves the state a moment after the user acted, so that a process
    // killed then loses nothing the user did.
    void save_soon();
    std::vector<std::string_view> live_genomes() const;

    gallery_view& view_;
    one_shot_timer& message_timer_;
    one_shot_timer& save_timer_;
    gui_poster& poster_;

    cell_grid grid_;
    gallery_cell* zoom_ = nullptr;
    selection_pool pool_;
    undo_histories undo_;
    breeding_generation generation_{grid_};
    replacement_cycle cycle_;
    genome_browser browser_;
    breeding_controls breeding_;
    journal_link journal_;
    picture_export exports_;
    growth_player growth_;
    std::vector<std::uint8_t> grown_picture_;  // the zoom's whole picture while its growth plays
    std::string load_file_;
    std::string save_file_;
    std::string pictures_folder_;
    std::string reading_;   // what start-up reads, for the title; empty once read
    std::string feedback_;  // the message told now; empty when none
    std::string zoom_feedback_;  // what the zoom window's title tells of an export; empty when nothing
    bool saving_ = false;   // the gallery is filled: its state is worth saving
    bool save_due_soon_ = false;
    std::vector<gallery_snapshot::cell> set_aside_;  // saved cells a smaller gallery could not show
    // The gallery as it was when an ancestry took its unlocked cells.
    struct visited_cell {
        gallery_cell* cell;
        std::string genome;
        bool selected;
        std::vector<std::string> undo;  // oldest first
    };
    struct gallery_visit {
        std::vector<visited_cell> cells;  // creation order
        bool was_paused;
    };
    std::optional<gallery_visit> visit_;
    bool ancestry_reading_ = false;
    std::uint64_t pastes_made_ = 0;
    std::unordered_map<const gallery_cell*, std::uint64_t> last_paste_on_;  // each cell's latest paste ticket
    std::size_t pasted_readings_ = 0;  // file lists being read for pastes and drops
    gallery_cell* zoomed_from_ = nullptr;  // the cell the zoom shows a copy of
    // The editor's cell and the genome it was opened on, while it is open.
    struct edit_session {
        gallery_cell* cell;
        std::string original;
    };
    std::optional<edit_session> editing_;
    // The last two cells clicked, newest last, with the genome each showed.
    struct click {
        gallery_cell* cell;
        std::string genome;
    };
    std::vector<click> recent_clicks_;
    // The parents of the generation M or O started, while it is bred.
    struct mating {
        std::string first;
        std::string second;
    };
    std::optional<mating> mating_;
    gallery_history history_;
    // What a generation's children are judged against (fresh_child.h).
    std::shared_ptr<shown_pictures> pictures_shown_;
    bool stepping_history_ = false;
    edit_preview preview_;
    cell_pictures pictures_;  // last: its workers stop before the rest goes
};
