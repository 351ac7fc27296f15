/*
 * Paints bred children and judges them by stroke count and picture hash. breed_fresh_child passes
 * each attempt to painted_child, which looks its hash up in the set behind rules.shown and adds it
 * when the child is kept, so later attempts are judged against it too. Only hashes are compared:
 * genomes still in unpainted count once paint_shown has run with the same rules.
 */
#include "raster/fresh_child.h"

#include "lsystem/turtle.h"
#include "raster/paint_record.h"

#include <algorithm>
#include <string_view>

std::uint64_t picture_hash(const raster_canvas& picture)
{
    const std::size_t bytes =
        static_cast<std::size_t>(picture.raster_width()) * static_cast<std::size_t>(picture.raster_height()) * 3;
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(picture.pixels()), bytes));
}

namespace {

std::uint64_t strokes_drawn(const genome_record& record)
{
    // A record that cannot be fitted counts as drawing nothing, whatever its expansion holds.
    if (!fit_picture(record, 1, 1))
        return 0;
    return static_cast<std::uint64_t>(std::count(record.expanded.begin(), record.expanded.end(), '*'));
}

}  // namespace

std::uint64_t strokes_of(const std::string& genome) { return strokes_drawn(genome_record(genome)); }

fresh_child painted_child(std::string genome, const child_picture_rules& rules)
{
    fresh_child child;
    child.record = std::make_unique<genome_record>(std::move(genome));
    const std::uint64_t strokes = strokes_drawn(*child.record);
    child.picture = std::make_unique<raster_canvas>(rules.width, rules.height);
    paint_record(*child.record, *child.picture, rules.background);
    child.record->release_expansion();
    const std::uint64_t hash = picture_hash(*child.picture);
    // Blank is tested first, since 0 strokes would also pass for collapsed. With 3 strokes, a
    // child of a 21-stroke parent is collapsed, but one of a 20-stroke parent is not.
    if (strokes == 0)
        child.waste = child_waste::blank;
    else if (strokes < collapse_strokes && rules.parent_strokes > rich_parent_strokes)
        child.waste = child_waste::collapsed;
    else if (rules.shown && rules.shown->hashes.contains(hash))
        child.waste = child_waste::repeated;
    if (child.waste == child_waste::none && rules.shown)
        rules.shown->hashes.insert(hash);
    return child;
}

void paint_shown(const child_picture_rules& rules)
{
    if (!rules.shown)
        return;
    child_picture_rules alone = rules;
    // With no shown set, painted_child neither looks up nor inserts, so the loop adds every hash
    // itself, wasted pictures included.
    alone.shown = nullptr;
    for (std::string& genome : rules.shown->unpainted)
        rules.shown->hashes.insert(picture_hash(*painted_child(std::move(genome), alone).picture));
    rules.shown->unpainted.clear();
}

fresh_child breed_fresh_child(const std::function<std::string()>& breed_once, const child_picture_rules& rules)
{
    fresh_child child;
    for (int bred = 1; bred <= rebreeding_bound; ++bred) {
        child = painted_child(breed_once(), rules);
        child.bred = bred;
        if (child.waste == child_waste::none)
            break;
    }
    return child;
}
