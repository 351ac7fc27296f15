// lineage_node.h - a genome the gallery holds, with where it came from.
//
// The gallery keeps one node for each genome text it shows, breeds from or
// can bring back, linked to its parent node while that parent is not in the
// journal yet: a child bred from a pool entry that nobody acted on keeps the
// whole unstored chain back to a genome that is stored (or to its origin),
// so that the chain can go to the journal the moment someone acts on the
// child. Once the journal has stored a node it knows the node's id and drops
// its parent link, which releases the ancestors no other node needs.
//
// A node's text and source never change. `parent` and `id` are the
// journal writer's to change (journal.h); others read them atomically.
// `unstored_generations` and `unstored_bytes` measure the chain that would
// have to be kept for this node when it was made, itself included: the
// gallery stores a parent whose chain grew too long (journal_glue), which
// keeps the memory of every chain bounded.
#pragma once

#include "journal/journal_store.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct lineage_node;
using lineage_ptr = std::shared_ptr<lineage_node>;

struct lineage_node {
    // A node of `text` with `source`; bred ones name their parent node.
    lineage_node(std::string text, genome_source source, lineage_ptr parent = nullptr, std::int64_t stored_id = 0)
        : text(std::move(text)), source(std::move(source)),
          unstored_generations(stored_id ? 0 : 1 + (parent && !parent->stored_or_queued() ? parent->unstored_generations : 0)),
          unstored_bytes(stored_id ? 0 : this->text.size() + (parent && !parent->stored_or_queued() ? parent->unstored_bytes : 0)),
          parent(std::move(parent)), id(stored_id)
    {
    }

    const std::string text;
    const genome_source source;  // source.parent is filled in when stored
    const std::uint32_t unstored_generations;
    const std::size_t unstored_bytes;
    std::atomic<lineage_ptr> parent;
    std::atomic<lineage_ptr> second_parent;  // of a child of two, until stored; the writer's too
    std::atomic<std::int64_t> id;          // the journal's genome id; 0 until stored
    std::atomic<bool> queued{false};       // sent to the journal to be stored

    bool stored_or_queued() const { return id.load() != 0 || queued.load(); }
};
