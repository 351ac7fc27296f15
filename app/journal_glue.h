// journal_glue.h - the gallery's side of the breeding journal.
//
// The gallery tells the journal (journal/journal.h) what it does through
// the hooks below, all on the GUI thread, each at most a few lookups and a
// queue push. A genome's lineage lives in a registry by text
// (journal/lineage_registry.h) until someone acts on the genome or on a
// descendant of it; then the action goes to the journal with the genome and
// its unstored ancestors, so the journal grows with the user's actions and
// not with the cycle:
//   - loaded from the genome file at start: stored at once (file and line);
//     random ones and pages of a browsed file only when acted on;
//   - pasted: origin paste; bred: the parent the step drew from the pool
//     and the edits per pass;
//   - actions: click, copy, save, image, export, zoom, undo, lock, unlock,
//     ancestry, with the file written where there is one.
// Every 10 s while running, and at close, the gallery's state goes to the
// journal for --resume (resume_state.h). A journal that cannot be opened,
// or fails later, is off for the rest of the run: one line on standard
// error names the file and the reason, and the title says so.
// Without a journal every hook does nothing and keeps nothing.
#pragma once

#include "app/boton.h"
#include "journal/journal.h"

#include <cstdint>
#include <string>
#include <string_view>

// Opens the journal at `path` (empty: the journal is off, quietly) and
// starts its session; a journal that will not open is reported and off.
void open_journal(const std::string& path, const session_info& session);
// The journal, or null while it is off.
journal* gallery_journal();
// " (journal off)" while a journal that was asked for is off, else empty.
std::string journal_title_notice();

void journal_note_random(std::string_view genome);
void journal_note_file_genome(std::string_view genome, const std::string& file, std::int64_t line, bool store);
void journal_note_pasted(std::string_view genome);
// A replacement step orders a child of `parent` for `cell`.
void journal_note_breeding(const Boton& cell, std::string_view parent, int edits);
// The cell's bred child is installed: its record holds the child.
void journal_note_bred(const Boton& cell);
// The user acted on the genome (`file`: the file written, if any).
void journal_action(const char* kind, std::string_view genome, const std::string& file = {});
// Registers the nodes of a resumed state.
void journal_adopt(const std::vector<lineage_ptr>& nodes);
// The node of a genome the gallery holds (an unknown origin if none).
lineage_ptr journal_node(std::string_view genome);

// The gallery is filled: arms the saving of the resume state every 10 s
// (and at close; before, a closed gallery saves nothing).
void start_resume_saves();
// Saves the resume state, ends the session and waits for the writer.
void close_journal();
