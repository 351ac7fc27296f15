// journal_link.h - the gallery's side of the breeding journal.
//
// The gallery tells the journal (journal/journal.h) what it does through
// the calls below, all on the GUI thread, each at most a few lookups and a
// queue push. A genome's lineage lives in a registry by text
// (journal/lineage_registry.h) until someone acts on the genome or on a
// descendant of it; then the action goes to the journal with the genome and
// its unstored ancestors, so the journal grows with the user's actions and
// not with the cycle:
//   - loaded from the genome file at start: stored at once (file and line);
//     random ones and pages of a browsed file only when acted on;
//   - pasted: origin paste; bred: the parent the step drew from the pool
//     and the edits per pass; edited in the genome editor: bred from the
//     genome edited, edited_by_hand (journal_store.h);
//   - actions: click, copy, save, image, export, zoom, undo, lock, unlock,
//     ancestry, edit, with the file written where there is one.
// The gallery's state goes to the journal for --resume when the gallery
// asks (`save_state`: every 10 s while running, and at close). A journal
// that cannot be opened, or fails later, is off for the rest of the run:
// one line on standard error names the file and the reason (at once when
// it fails, after start-up's reading when it does not open), and the link
// calls the `turned_off` it was opened with (the gallery's title says so).
// Without a journal every call does nothing and keeps nothing.
#pragma once

#include "app/model/gallery_cell.h"
#include "journal/journal.h"
#include "journal/journal_store.h"
#include "journal/lineage_registry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class journal_link {
public:
    // What the link needs of the gallery: the genomes it holds now (cells,
    // zoom, pool, undo), so the registry can forget the rest; and what to
    // do once the journal is off.
    struct gallery_hooks {
        std::function<std::vector<std::string_view>()> live_genomes;
        std::function<void()> turned_off;
    };

    // Opens the journal at `path` (empty: the journal is off, quietly) and
    // starts its session; a journal that will not open is off, and is said
    // by say_why_off.
    void open(const std::string& path, const session_info& session, gallery_hooks hooks);
    // Says once, on standard error, why the journal asked for did not open,
    // with `and_then` ending the line: start-up says it after its reading,
    // so that a damaged journal --resume could not read either is said in
    // one line.
    void say_why_off(const std::string& and_then = {});
    // True when the journal did not open for damage.
    bool found_damaged() const { return found_damaged_; }
    // Whether a journal is open and working.
    bool working();
    // True while a journal that was asked for is off.
    bool off() const { return !off_reason_.empty(); }
    // The journal's file as asked for (empty: none), for reading it
    // elsewhere: a journal that is off for writing (read-only, a full disk)
    // may still be read.
    const std::string& path() const { return path_; }

    void note_random(std::string_view genome);
    void note_file_genome(std::string_view genome, const std::string& file, std::int64_t line, bool store);
    // A pasted genome; `file` names the picture file it came from, if any.
    void note_pasted(std::string_view genome, const std::string& file = {});
    // A replacement step orders a child of `parent` (and of
    // `second_parent`, when not empty) for `cell`.
    void note_breeding(const gallery_cell& cell, std::string_view parent, int edits,
                       std::string_view second_parent = {});
    // The cell's bred child is installed: its record holds the child.
    void note_bred(const gallery_cell& cell);
    // The user edited `original` into `edited` by hand: a child of it.
    void note_edited(std::string_view original, std::string_view edited);
    // The user acted on the genome (`file`: the file written, if any).
    void action(const std::string& kind, std::string_view genome, const std::string& file = {});
    // Registers the nodes of a resumed state.
    void adopt(const std::vector<lineage_ptr>& nodes);
    // The node of a genome the gallery holds (an unknown origin if none).
    lineage_ptr node(std::string_view genome);
    // Records the action "ancestry" on the genome and waits until the
    // journal holds it; its id in the journal, or 0 while off.
    std::int64_t store_ancestry_request(std::string_view genome);

    // Saves the gallery's state for --resume.
    void save_state(gallery_snapshot snapshot);
    // Ends the session and waits for the writer.
    void close();

private:
    void turn_off(const std::string& why, bool say_now = true);
    void forget_what_is_gone();
    void register_child(const lineage_ptr& parent, std::string_view text, int edits,
                        const lineage_ptr& second_parent = nullptr);

    struct breeding {
        lineage_ptr parent;
        int edits;
        lineage_ptr second_parent;
    };

    std::unique_ptr<journal> open_;
    std::string path_;
    std::string off_reason_;  // set when a journal asked for is off
    bool why_off_unsaid_ = false;
    bool found_damaged_ = false;
    gallery_hooks hooks_;
    lineage_registry registry_;
    std::size_t registry_limit_ = 0;
    std::unordered_map<const gallery_cell*, breeding> breeding_parents_;
};
