/*
 * Fills the gallery at start-up from a genome file, the journal or random genomes, then handles
 * clicks, breeding, browsing, pausing, the title and the timed resume saves. start_reading hands
 * the reading off, and finish_startup takes its result, fills the cells and only then starts the
 * cycle and allows saving. The cycle calls back into breed, which picks parents and orders a
 * picture; finished pictures return through on_pictures_finished, which installs them before the
 * cycle goes on. Command outcomes go through report, which journals them, sets the title's message
 * and schedules a save.
 */
#include "app/gallery/gallery.h"

#include "app/model/gallery_title.h"
#include "genome/codec.h"
#include "limits/input_limits.h"
#include "variation/random_genome.h"
#include "variation/rnd2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The wait cursor while the gallery is being filled.
class busy_scope {
public:
    explicit busy_scope(gallery_view& view) : view_(view) { view_.show_busy(true); }
    ~busy_scope() { view_.show_busy(false); }
    busy_scope(const busy_scope&) = delete;
    busy_scope& operator=(const busy_scope&) = delete;

private:
    gallery_view& view_;
};

// The 1-based file line of each of `starts` (offsets of lines in
// lines.text), in one pass over the text however many there are.
std::vector<std::int64_t> line_numbers(const genome_lines& lines, const std::vector<std::uint32_t>& starts)
{
    // The starts come in shuffled order, so their indices are sorted by offset: the scan then only
    // moves forward, and each number is still stored at its caller's index.
    std::vector<std::size_t> order(starts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return starts[a] < starts[b]; });
    std::vector<std::int64_t> numbers(starts.size());
    std::int64_t line = 1;
    std::size_t position = 0;
    for (const std::size_t i : order) {
        while (position < starts[i]) {
            const void* feed = std::memchr(lines.text.data() + position, '\n', starts[i] - position);
            if (!feed)
                break;
            position = static_cast<std::size_t>(static_cast<const char*>(feed) - lines.text.data()) + 1;
            ++line;
        }
        numbers[i] = line;
    }
    return numbers;
}

// ", 4 from the file": the pool's entries no click admitted, when there are any.
std::string from_file(std::size_t unclicked)
{
    return unclicked == 0 ? std::string() : ", " + std::to_string(unclicked) + " from the file";
}

}  // namespace

// The cycle is given this gallery as its steps, and the pictures report to it as their listener.
// The finished-pictures callback only posts, so on_pictures_finished runs from the poster rather
// than inside the callback.
gallery::gallery(gallery_services services, const gallery_settings_at_start& settings)
    : view_(services.view),
      message_timer_(services.message_timer),
      save_timer_(services.save_timer),
      poster_(services.poster),
      cycle_(services.step_timer, *this, generation_, grid_),
      load_file_(settings.load_file),
      save_file_(settings.save_file),
      pictures_folder_(settings.pictures_folder),
      preview_(services.poster, [this](edit_preview_picture& preview) { show_edit_preview(preview); }),
      pictures_(
          settings.picture_threads, [this] { poster_.post([this] { on_pictures_finished(); }); }, *this)
{
    pool_.capacity = settings.pool_capacity;
    cycle_.pace = settings.pace;
    breeding_.prefs_pace = settings.pace;
}

void gallery::open_journal(const std::string& path, const session_info& session)
{
    journal_.open(path, session, {[this] { return live_genomes(); }, [this] { show_title(); }});
}

void gallery::announce_reading(bool resume)
{
    reading_ = resume ? "the journal" : load_file_;
    show_title();
}

void gallery::start_reading(const startup_request& request)
{
    // The window is there already, blank and busy, while the genome file (or
    // the journal, for --resume) is read.
    view_.show_busy(true);
    startup_reading asked;
    asked.genome_file = load_file_;
    asked.journal_path = journal_.path();
    asked.resume = request.resume;
    // The callback holds its own copy of the request, as the caller's may be gone by the time the
    // reading ends.
    if (!read_for_startup(std::move(asked), poster_,
                          [this, request](startup_reading& read) { finish_startup(read, request); })) {
        std::fprintf(stderr, "florama: cannot start reading %s; every picture starts from a random genome\n",
                     load_file_.c_str());
        // An empty reading takes the same path as a real one, so the busy cursor is taken down,
        // the cells are filled and the cycle starts even though nothing could be read.
        startup_reading none;
        finish_startup(none, request);
    }
}

void gallery::finish_startup(startup_reading& read, const startup_request& request)
{
    view_.show_busy(false);
    reading_.clear();
    // A journal found damaged at opening and unreadable for --resume is
    // said once.
    const bool damage_said = read.resume_found_damage && journal_.found_damaged();
    journal_.say_why_off(damage_said ? ", and nothing could be resumed from it; starting afresh" : "");
    if (!read.resume_failure.empty() && !damage_said)
        std::fprintf(stderr, "florama: %s; starting afresh\n", read.resume_failure.c_str());
    bool order_resumed = false;
    if (read.resumed) {
        // A saved capacity is held to the bound prefs.txt's is.
        pool_.capacity = std::min(read.resumed->pool_capacity, max_pool_capacity);
        // And a saved cycle time to its bound (cycle_pace.h).
        const std::optional<cycle_pace> pace = cycle_pace::resumed(read.resumed->cycle_time);
        if (pace && !grid_.empty())
            cycle_.pace = *pace;
        order_resumed = resume(*read.resumed);
    } else {
        const char* name = load_file_.c_str();
        bool browsed = false;
        if (request.browse) {
            browsed = browse_genome_lines(std::move(read.lines));
            if (!browsed && read.why.empty())
                std::fprintf(stderr,
                             "florama: %s holds no genome to browse; every picture starts from a random genome\n",
                             name);
        }
        // When browsing was asked for but found nothing, read.lines has been moved from, so a
        // fresh empty list is passed, which gives each cell a random genome.
        if (!browsed)
            load_genome_lines(request.browse ? genome_lines{} : std::move(read.lines), load_file_);
        if (!browsed && !read.why.empty() && request.named)
            std::fprintf(stderr,
                         "florama: cannot read the genome file %s: %s; every picture starts from a random genome\n",
                         name, read.why.c_str());
    }
    // The order is shuffled only after the cells are filled, and not at all when the saved order
    // was restored, so a resumed cycle goes on where it stood.
    if (!order_resumed)
        grid_.start_shuffled();
    // Where the keys are, said once as the gallery opens.
    report(nullptr, command_outcome::told(feedback_.empty() ? "F1: keys" : feedback_ + "  -  F1: keys"));
    cycle_.start();
    // Until now save_soon and save_resume_state did nothing, the report above included, so a
    // gallery not yet filled cannot replace the saved state.
    saving_ = true;
    save_soon();  // a gallery killed in its first seconds is there to resume
}

void gallery::load_genome_lines(genome_lines lines, const std::string& path)
{
    // Only the line offsets are shuffled, not the text; the lines are then taken from the end of
    // the shuffled list.
    shuffle(lines.starts);
    const busy_scope busy(view_);
    const std::vector<gallery_cell*>& cells = grid_.replacement_order();
    // With fewer lines than cells, a line comes round again: one record and
    // one picture serve every cell of the line (a genome can be 128 MiB
    // long, and a heavy one can take seconds to expand and paint).
    const std::size_t used_lines = std::min(lines.size(), cells.size());
    std::vector<std::string> genome_of_line(used_lines);
    std::vector<std::vector<gallery_cell*>> cells_of_line(used_lines);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        gallery_cell* cell = cells[i];
        cell->selected = false;
        if (lines.empty()) {
            std::string genome = random_genome();
            journal_.note_random(genome);
            pictures_.order({cell}, std::move(genome), picture_kind::loaded);
            // The genome was moved into the order above, so it is read back from the cell's
            // record, which must hold it as soon as a loaded picture is ordered.
            pool_.add_to_pool(cell->record->genome);
            continue;
        }
        const std::size_t k = i % lines.size();
        // An empty cell list means line k has not come up yet, so each line is decoded once
        // however many cells show it.
        if (cells_of_line[k].empty())
            genome_of_line[k] = decode_genome(lines.line(lines.size() - 1 - k));
        cells_of_line[k].push_back(cell);
        pool_.add_to_pool(genome_of_line[k]);
    }
    // This must come before the orders below, which move the genomes out of genome_of_line. The
    // line numbers are found only when a journal will take them, since that scans the text.
    if (journal_.working()) {
        std::vector<std::uint32_t> used_starts;
        for (std::size_t k = 0; k < used_lines; ++k)
            used_starts.push_back(lines.starts[lines.size() - 1 - k]);
        const std::vector<std::int64_t> numbers = line_numbers(lines, used_starts);
        for (std::size_t k = 0; k < used_lines; ++k)
            journal_.note_file_genome(genome_of_line[k], path, numbers[k], true);
    }
    for (std::size_t k = 0; k < used_lines; ++k)
        pictures_.order(cells_of_line[k], std::move(genome_of_line[k]), picture_kind::loaded);
}

std::error_code gallery::load_genome_file(const std::string& path)
{
    std::error_code why;
    // Whatever lines the read returned are loaded even when it also set an error; with none, the
    // cells get random genomes.
    load_genome_lines(read_genome_file(path, &why), path);
    return why;
}

bool gallery::browse_genome_lines(genome_lines lines)
{
    if (lines.empty())
        return false;
    browser_.open(std::move(lines));
    show_page(0);
    return true;
}

// During a visit to an ancestry only the cells taken for it are listed, so the others keep their
// pictures. The answer depends on both visit_ and the browser, so it must be asked for before
// either is cleared.
std::vector<gallery_cell*> gallery::page_cells() const
{
    if (!visit_ || !browser_.shows_ancestry())
        return grid_.in_creation_order();
    std::vector<gallery_cell*> cells;
    for (const visited_cell& kept : visit_->cells)
        cells.push_back(kept.cell);
    return cells;
}

void gallery::show_page(std::size_t first)
{
    browser_.show_from(first);
    {
        const busy_scope busy(view_);
        const genome_lines& lines = browser_.lines();
        const std::vector<gallery_cell*> cells = page_cells();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            gallery_cell& cell = *cells[i];
            // Cells past the last line get an empty genome and no journal note. The index counts
            // from 0 while the journal's file lines count from 1, hence the + 1 below.
            const std::size_t line = first + i;
            std::string genome = line < lines.size() ? decode_genome(lines.line(line)) : "";
            if (line < lines.size() && !browser_.shows_ancestry())
                journal_.note_file_genome(genome, load_file_, static_cast<std::int64_t>(line) + 1, false);
            pictures_.order({&cell}, std::move(genome), picture_kind::loaded);
            cell.selected = false;
            cell.caption = browser_.caption(line);
            // A file is its own history; an ancestry keeps the cells' own.
            if (!browser_.shows_ancestry())
                undo_.forget(cell);
        }
    }
    // Pausing never takes the branch of set_paused that ends browsing, so the page just shown
    // stays open.
    set_paused(true);  // and the title for the page
}

void gallery::turn_page(int pages)
{
    if (!browser_.active() || cycle_.loading())
        return;
    if (const std::optional<std::size_t> first = browser_.page_turned(pages, page_cells().size()))
        show_page(*first);
}

// Ends a browse without touching the pause; set_paused resumes the cycle afterwards. The state is
// recorded first, so that Ctrl+Z can bring the browse back, and the cells are listed before the
// browser and the visit are cleared, as page_cells reads both.
void gallery::stop_browsing()
{
    record_before_change();
    const std::vector<gallery_cell*> cells = page_cells();
    // Only a pool with no entries takes the genomes on screen, so parents already chosen are not
    // diluted. The count stops at the page's last line, which keeps the blank cells after it out
    // of the pool.
    if (pool_.empty())
        for (std::size_t i = 0; i < browser_.lines_on_page(cells.size()); ++i)
            pool_.add_to_pool(cells[i]->record->genome);
    for (gallery_cell* cell : cells)
        cell->caption.clear();
    browser_.close();
    visit_.reset();
}

void gallery::set_paused(bool paused)
{
    if (paused) {
        cycle_.pause();
    } else {
        // Browsing ends before the cycle resumes, so the first child is bred from a pool that
        // already holds the page's genomes.
        if (browser_.active())
            stop_browsing();
        cycle_.resume();
    }
    show_title();
}

void gallery::select_cell(gallery_cell& cell)
{
    if (cycle_.loading() || cell.selected)
        return;
    // The second argument marks the entry as admitted by a click, which sets it apart from the
    // file's entries that from_file counts.
    pool_.add_to_pool(cell.record->genome, true);
    cell.selected = true;
    cell.show_changes();
    generation_.framed(cell);
    // A cell clicked again, after losing its frame, moves to the newest place instead of filling
    // both. The genome is copied because the cell may show another by the time it is used as a
    // mate.
    std::erase_if(recent_clicks_, [&](const click& clicked) { return clicked.cell == &cell; });
    recent_clicks_.push_back({&cell, cell.record->genome});
    if (recent_clicks_.size() > 2)
        recent_clicks_.erase(recent_clicks_.begin());
    pool_.chosen_by_user = true;
    show_title();
    report(&cell, command_outcome{}.journalled("click", cell.record->genome));
}

bool gallery::painters_behind() const
{
    // With 4 painter threads the limit is 8 unfinished pictures; a step also waits while any bred
    // one is still being made.
    return pictures_.unfinished() >= step_backlog_limit() || pictures_.breeding();
}

std::shared_ptr<shown_pictures> gallery::pictures_shown()
{
    if (!generation_.under_way())
        return nullptr;
    // A new list is made for each generation instead of clearing the old one, as orders made
    // earlier may still share that one.
    if (generation_.bred_cells().empty() || !pictures_shown_) {
        // The generation's first child: the genomes on screen, once each.
        pictures_shown_ = std::make_shared<shown_pictures>();
        // The views point into the cells' records, which this loop leaves alone, and not into the
        // growing vector, whose strings move when it reallocates. Genomes over the limit are
        // dropped before they are hashed.
        std::unordered_set<std::string_view> listed;
        for (const gallery_cell* shown : grid_.in_creation_order())
            if (shown->record && shown->record->genome.size() <= judged_genome_limit &&
                listed.insert(shown->record->genome).second)
                pictures_shown_->unpainted.push_back(shown->record->genome);
    }
    return pictures_shown_;
}

// Equal parents mean a child of one: the second parent is then passed on as empty to both the
// journal and the painters.
void gallery::order_child(gallery_cell& cell, const std::string& p1, const std::string& p2)
{
    journal_.note_breeding(cell, p1, breeding_.edits, p1 == p2 ? std::string_view() : std::string_view(p2));
    pictures_.order({&cell}, p1, picture_kind::bred, breeding_.edits, breeding_.focus,
                    p1 == p2 ? std::string() : p2, pictures_shown());
}

// Picks the parents in a fixed order of preference: the pair set by M or O, then two of the
// generation's framed parents, then one random pool entry. Each path notes the breeding in the
// journal before it orders the picture.
void gallery::breed(gallery_cell& cell)
{
    // A pair left from an earlier generation is dropped here, so that ordinary cycle steps go back
    // to breeding from the pool.
    if (!generation_.under_way())
        mating_.reset();
    if (mating_) {
        order_child(cell, mating_->first, mating_->second);
        return;
    }
    const std::vector<const gallery_cell*> kept = generation_.under_way() ? generation_.kept_parents()
                                                                          : std::vector<const gallery_cell*>();
    if (kept.size() >= 2) {
        // Two distinct parents of those framed since the last N: the first
        // drawn from all of them, the second from the others.
        const auto k = static_cast<std::int32_t>(kept.size());
        const std::int32_t first = random_below(k);
        // The second draw skips the first parent: with k = 3 and first = 1 it is 0 or 1, and 1 is
        // moved up to 2, so both others are equally likely.
        std::int32_t second = random_below(k - 1);
        second += second >= first ? 1 : 0;
        order_child(cell, kept[static_cast<std::size_t>(first)]->record->genome,
                    kept[static_cast<std::size_t>(second)]->record->genome);
        return;
    }
    const std::vector<gallery_cell*>& cells = grid_.replacement_order();
    // An empty pool is seeded with the genome of a random cell, since the draw below needs at
    // least one entry.
    if (pool_.empty())
        pool_.seed(cells[random_below(static_cast<std::int32_t>(cells.size()))]->record->genome);
    // A copy: clicks during breeding may push this entry out of the pool.
    std::string parent = pool_[random_below(static_cast<std::int32_t>(pool_.size()))];
    // Inside a generation the child goes through order_child, which also hands over the pictures
    // it must not repeat; a plain cycle step has no such check.
    if (generation_.under_way()) {
        order_child(cell, parent, parent);
        return;
    }
    // The journal reads the parent before the order below moves it away.
    journal_.note_breeding(cell, parent, breeding_.edits);
    pictures_.order({&cell}, std::move(parent), picture_kind::bred, breeding_.edits, breeding_.focus);
}

bool gallery::bred_pictures_pending() const { return pictures_.cells_awaiting(picture_kind::bred) > 0; }

void gallery::give_up_bred_pictures() { pictures_.abandon(picture_kind::bred); }

void gallery::replacing(gallery_cell& cell, picture_kind kind)
{
    undo_.remember_replaced_genome(cell, kind);
    if (!breeding_generation::keeps_frame(kind))
        cell.selected = false;
}

void gallery::installed(gallery_cell& cell, picture_kind kind)
{
    // The parents were noted when the child was ordered, and the child itself is noted once
    // installed; loaded genomes were journalled when they were read.
    if (kind == picture_kind::bred)
        journal_.note_bred(cell);
}

void gallery::on_pictures_finished()
{
    // Installing comes first, so the cycle sees the smaller backlog when it asks painters_behind
    // again.
    pictures_.install_finished();
    cycle_.painters_caught_up();
}

// Saving, journalling and the beep happen even without a message. An outcome with no message
// returns early, so it neither flashes the cell nor wipes the message being shown.
void gallery::report(gallery_cell* cell, const command_outcome& outcome)
{
    save_soon();
    if (!outcome.journal_kind.empty())
        journal_.action(outcome.journal_kind, outcome.genome, outcome.file);
    if (outcome.beep != beep_tone::none)
        view_.beep(outcome.beep);
    if (outcome.message.empty())
        return;
    feedback_ = outcome.message;
    show_title();
    message_timer_.arm(feedback_seconds, [this] {
        feedback_.clear();
        show_title();
        // While an export is still running, its progress stays in the zoom window's title after
        // the gallery's own message has gone.
        if (!exports_.running() && !zoom_feedback_.empty())
            show_zoom_feedback({});
    });
    if (cell)
        view_.flash(*cell, outcome.tone);
}

void gallery::show_zoom_feedback(std::string feedback)
{
    zoom_feedback_ = std::move(feedback);
    const std::string title = "Zoom - Click to exit";
    view_.show_zoom_title(zoom_feedback_.empty() ? title : title + "  -  " + zoom_feedback_);
}

std::string gallery::title() const
{
    title_facts facts;
    facts.reading = reading_;
    if (browser_.active())
        facts.browse_label = browser_.page_label(page_cells().size());
    facts.breeding_label = breeding_.label(cycle_.pace);
    // Parents are told only after a click or a restored choice: 5 entries in a pool of 20, 2 of
    // them unclicked, read "parents 5 of 20, 2 from the file".
    if (pool_.chosen_by_user)
        facts.parents = pool_.capacity == 0 ? "parent: the last click (pool 0)"
                                            : "parents " + std::to_string(pool_.size()) + " of " +
                                                  std::to_string(pool_.capacity) + from_file(pool_.unclicked());
    facts.paused = cycle_.paused();
    facts.journal_off = journal_.off();
    facts.feedback = feedback_;
    return gallery_title(facts);
}

void gallery::save_resume_state()
{
    if (saving_ && journal_.working())
        journal_.save_state(snapshot());
}

// Serves both the early save and the regular one, as they share one timer: it clears the
// early-save mark, saves, and arms the timer for the next interval for as long as the journal
// works.
void gallery::save_periodically()
{
    save_due_soon_ = false;
    save_resume_state();
    if (journal_.working())
        save_timer_.arm(resume_save_interval, [this] { save_periodically(); });
}

void gallery::save_soon()
{
    // A save already due soon is not put off by further actions: with a delay of 1 second, an
    // action half a second after the first is saved with it, so steady clicking cannot postpone
    // saving.
    if (save_due_soon_ || !saving_ || !journal_.working())
        return;
    save_due_soon_ = true;
    save_timer_.arm(resume_save_delay, [this] { save_periodically(); });
}

void gallery::close()
{
    exports_.abandon();
    // The state is saved through the journal, so this must come before the journal is closed.
    save_resume_state();
    journal_.close();
}
