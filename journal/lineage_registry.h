// lineage_registry.h - the lineage of every genome a gallery holds, found
// by its text.
//
// The gallery meets a genome's text in many places (cells, the pool, undo
// histories, the zoom); the registry gives each distinct text one node
// (lineage_node.h), so that whatever acts on a text finds where it came
// from. A text met again keeps its first node: a genome is one genome
// however often it recurs.
//
// Memory stays bounded two ways. `keep_only` drops the nodes of texts the
// gallery no longer holds (the gallery calls it with what it holds, at each
// resume save and whenever `bytes` passes its budget). And `child_of` never
// lets a chain of unstored ancestors grow past max_unstored_generations or
// max_unstored_bytes: the parent of a child that would is handed to
// `store_parent` (the journal) instead, which ends the chain there; without
// actions that costs one stored genome per 64 generations of one line.
#pragma once

#include "journal/lineage_node.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

class lineage_registry {
public:
    static constexpr std::uint32_t max_unstored_generations = 64;
    static constexpr std::size_t max_unstored_bytes = std::size_t{1} << 20;

    // The node of `text`, or null when the registry knows none.
    lineage_ptr find(std::string_view text) const;
    // The node of `text`, made with `source` (no parent) when unknown.
    lineage_ptr node_of(std::string_view text, const genome_source& source);
    // Registers `node` unless a node of its text is known; returns the one
    // the registry keeps.
    lineage_ptr adopt(lineage_ptr node);
    // The node of a child `text` bred from `parent` (null: an unknown
    // parent) with `edits` edits per pass.
    lineage_ptr child_of(const lineage_ptr& parent, std::string_view text, int edits,
                         const std::function<void(const lineage_ptr&)>& store_parent,
                         const lineage_ptr& second_parent = nullptr);
    // Keeps the nodes of `live` (texts the gallery holds) and forgets the
    // rest.
    void keep_only(const std::vector<lineage_ptr>& live);
    void clear();

    std::size_t size() const { return nodes_.size(); }
    // The bytes of the texts registered.
    std::size_t bytes() const { return bytes_; }

private:
    std::unordered_map<std::string_view, lineage_ptr> nodes_;  // keys view the nodes' texts
    std::size_t bytes_ = 0;
};
