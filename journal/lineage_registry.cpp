/*
 * Keeps one shared node per distinct genome text, along with the byte total of those texts.
 * Lookups go through find, and new nodes enter through adopt, which raises the total only for a
 * text not yet known. Each map key views the text inside the node its entry holds, so the entry
 * itself keeps its key valid.
 */
#include "journal/lineage_registry.h"

#include <memory>

lineage_ptr lineage_registry::find(std::string_view text) const
{
    const auto found = nodes_.find(text);
    return found == nodes_.end() ? nullptr : found->second;
}

lineage_ptr lineage_registry::node_of(std::string_view text, const genome_source& source)
{
    if (lineage_ptr known = find(text))
        return known;
    return adopt(std::make_shared<lineage_node>(std::string(text), source));
}

lineage_ptr lineage_registry::adopt(lineage_ptr node)
{
    const auto [where, added] = nodes_.try_emplace(std::string_view(node->text), node);
    if (added)
        bytes_ += node->text.size();
    return where->second;
}

lineage_ptr lineage_registry::child_of(const lineage_ptr& parent, std::string_view text, int edits,
                                       const std::function<void(const lineage_ptr&)>& store_parent,
                                       const lineage_ptr& second_parent)
{
    if (lineage_ptr known = find(text))
        return known;
    genome_source source;
    source.origin = genome_origin::bred;
    source.edits_per_pass = edits;
    // This comes before the child is made because the node constructor adds the parent's chain
    // only while the parent is neither stored nor queued: below a parent at 64 generations the
    // child would count 65, but once that parent is queued it counts 1.
    if (parent && !parent->stored_or_queued() &&
        (parent->unstored_generations >= max_unstored_generations ||
         parent->unstored_bytes + text.size() > max_unstored_bytes))
        store_parent(parent);
    auto child = std::make_shared<lineage_node>(std::string(text), std::move(source), parent);
    // The second parent's own chain is bounded as every chain is: it is the
    // gallery's node of a genome it holds.
    child->second_parent.store(second_parent);
    return adopt(std::move(child));
}

void lineage_registry::keep_only(const std::vector<lineage_ptr>& live)
{
    std::unordered_map<std::string_view, lineage_ptr> kept;
    std::size_t kept_bytes = 0;
    // Null entries are skipped and a repeated text counts once, its first node winning.
    for (const lineage_ptr& node : live)
        if (node && kept.try_emplace(std::string_view(node->text), node).second)
            kept_bytes += node->text.size();
    nodes_.swap(kept);
    bytes_ = kept_bytes;
}

void lineage_registry::clear()
{
    nodes_.clear();
    bytes_ = 0;
}
