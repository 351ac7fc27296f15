/*
 * Keeps a registry of genome lineages in step with the open journal, and lets open_ being null
 * stand for "off". The note calls only test open_ and update the registry, while action,
 * store_ancestry_request and save_state first go through working(), which is where a journal that
 * failed meanwhile is noticed and dropped. A bred child takes two calls: note_breeding files its
 * parents under the cell, and note_bred collects them once the cell's record holds the child.
 */
#include "app/journal_link/journal_link.h"

#include "limits/input_limits.h"

#include <algorithm>
#include <cstdio>

void journal_link::open(const std::string& path, const session_info& session, gallery_hooks hooks)
{
    path_ = path;
    // Set before the journal is tried, because a failed opening ends in turn_off, which calls
    // hooks_.turned_off.
    hooks_ = std::move(hooks);
    registry_limit_ = lineage_registry_budget;
    // off_reason_ stays empty here, so off() is false for a journal nobody asked for.
    if (path.empty())
        return;
    try {
        open_ = std::make_unique<journal>(path, session);
    } catch (const journal_error& error) {
        found_damaged_ = dynamic_cast<const journal_damaged*>(&error) != nullptr;
        turn_off(error.what(), false);
    }
}

void journal_link::say_why_off(const std::string& and_then)
{
    if (!why_off_unsaid_)
        return;
    // Cleared once said, so a second call prints nothing.
    why_off_unsaid_ = false;
    std::fprintf(stderr, "florama: journal %s is off: %s%s\n", path_.c_str(), off_reason_.c_str(), and_then.c_str());
}

void journal_link::turn_off(const std::string& why, bool say_now)
{
    off_reason_ = why;
    why_off_unsaid_ = true;
    if (say_now)
        say_why_off();
    open_.reset();
    registry_.clear();
    breeding_parents_.clear();
    if (hooks_.turned_off)
        hooks_.turned_off();
}

bool journal_link::working()
{
    if (!open_)
        return false;
    // A copy, since turn_off destroys the journal the reason came from.
    std::string failure = open_->failure();
    if (failure.empty())
        return true;
    turn_off(failure);
    return false;
}

void journal_link::forget_what_is_gone()
{
    if (registry_.bytes() <= registry_limit_ || !hooks_.live_genomes)
        return;
    std::vector<lineage_ptr> live;
    for (const std::string_view genome : hooks_.live_genomes())
        live.push_back(node(genome));
    registry_.keep_only(live);
    // Twice what survived, so that live genomes above the budget do not cause a sweep at every
    // child: survivors of 0.8 budgets put the next sweep at 1.6, survivors of 0.3 leave it at 1.
    registry_limit_ = std::max(lineage_registry_budget, 2 * registry_.bytes());
}

void journal_link::note_random(std::string_view genome)
{
    if (!open_)
        return;
    genome_source source;
    source.origin = genome_origin::random;
    registry_.node_of(genome, source);
}

void journal_link::note_file_genome(std::string_view genome, const std::string& file, std::int64_t line,
                                    bool store_now)
{
    if (!open_)
        return;
    genome_source source;
    source.origin = genome_origin::file;
    source.file = file;
    source.line = line;
    const lineage_ptr stored = registry_.node_of(genome, source);
    if (store_now)
        open_->store(stored);
}

void journal_link::note_pasted(std::string_view genome, const std::string& file)
{
    if (!open_)
        return;
    genome_source source;
    source.origin = genome_origin::paste;
    source.file = file;
    registry_.node_of(genome, source);
}

void journal_link::note_breeding(const gallery_cell& cell, std::string_view parent, int edits,
                                 std::string_view second_parent)
{
    if (!open_)
        return;
    // The nodes are looked up when the child is ordered and held here, so the parentage outlasts a
    // sweep of the registry before the child arrives. A new order for the same cell replaces the
    // old one.
    breeding_parents_[&cell] = {node(parent), edits, second_parent.empty() ? nullptr : node(second_parent)};
}

void journal_link::note_bred(const gallery_cell& cell)
{
    if (!open_ || !cell.record)
        return;
    const auto found = breeding_parents_.find(&cell);
    // Without a filed order the child is registered with null parents and 0 edits.
    lineage_ptr parent, second_parent;
    int edits = 0;
    if (found != breeding_parents_.end()) {
        parent = std::move(found->second.parent);
        second_parent = std::move(found->second.second_parent);
        edits = found->second.edits;
        breeding_parents_.erase(found);
    }
    register_child(parent, cell.record->genome, edits, second_parent);
}

void journal_link::register_child(const lineage_ptr& parent, std::string_view text, int edits,
                                  const lineage_ptr& second_parent)
{
    registry_.child_of(parent, text, edits, [this](const lineage_ptr& stored) {
        if (open_)
            open_->store(stored);
    }, second_parent);
    // The registry is trimmed only here, after a child is added.
    forget_what_is_gone();
}

void journal_link::note_edited(std::string_view original, std::string_view edited)
{
    if (!open_)
        return;
    register_child(node(original), edited, edited_by_hand);
}

void journal_link::action(const std::string& kind, std::string_view genome, const std::string& file)
{
    if (!working())
        return;
    open_->record(kind, node(genome), file);
}

void journal_link::adopt(const std::vector<lineage_ptr>& nodes)
{
    if (!open_)
        return;
    for (const lineage_ptr& adopted : nodes)
        registry_.adopt(adopted);
}

lineage_ptr journal_link::node(std::string_view genome)
{
    if (lineage_ptr known = registry_.find(genome))
        return known;
    return registry_.node_of(genome, genome_source{});
}

std::int64_t journal_link::store_ancestry_request(std::string_view genome)
{
    if (!working())
        return 0;
    const lineage_ptr shown = node(genome);
    open_->record("ancestry", shown);
    // The record is only queued until this flush, so the id is read after it.
    open_->flush();
    return shown->id.load();
}

void journal_link::save_state(gallery_snapshot snapshot)
{
    if (working())
        open_->save_state(std::move(snapshot));
}

// Leaves off_reason_ alone and does not call turned_off, so an ordinary close is not reported as a
// failure; later notes find open_ null and return.
void journal_link::close()
{
    open_.reset();  // writes what is queued and ends the session
}
