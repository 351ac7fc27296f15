// Pasting into a cell: the clipboard's text, a drop, and the picture files
// either may name (gallery.h: paste, drop), read off the GUI thread.
#include "app/gallery/gallery.h"

#include "app/gallery/dropped_files.h"
#include "genome/codec.h"
#include "limits/input_limits.h"

#include <algorithm>
#include <filesystem>

// Turns pasted or dropped text into genomes for cells, either directly or by way of a background
// reading of the files it names. Each paste on a cell takes a growing number from pastes_made_,
// kept in last_paste_on_, and a reading carries its number along so that its late result does not
// replace a newer paste. pasted_readings_ counts the readings under way and limits them. When a
// reading ends, its genomes are spread over the cells from the pasted one on, or the original text
// is pasted as a genome.
void gallery::paste(gallery_cell& cell, std::string_view text)
{
    const std::uint64_t ticket = note_paste_on(cell);
    std::vector<std::string> paths = file_paths_in(text);
    if (paths.empty())
        paste_genome(cell, text);
    else
        read_pasted(cell, std::move(paths), pasted_files_reading::wanted::only_pictures, std::string(text), ticket);
}

void gallery::drop(gallery_cell& cell, std::string_view text)
{
    std::vector<std::string> paths = file_paths_in(text);
    // paste takes a number itself, so one is taken here only when files are read.
    if (paths.empty())
        paste(cell, text);
    else
        read_pasted(cell, std::move(paths), pasted_files_reading::wanted::any_file, {}, note_paste_on(cell));
}

std::uint64_t gallery::note_paste_on(const gallery_cell& cell)
{
    last_paste_on_[&cell] = ++pastes_made_;
    return pastes_made_;
}

bool gallery::pasted_on_since(const gallery_cell& cell, std::uint64_t ticket) const
{
    const auto last = last_paste_on_.find(&cell);
    // Only a later number counts. A reading with ticket 5 still fills its cell while the last
    // number there is 5; a paste numbered 6 in the meantime makes this true and the reading passes
    // the cell by.
    return last != last_paste_on_.end() && last->second > ticket;
}

void gallery::paste_genome(gallery_cell& cell, std::string_view text)
{
    std::string genome = decode_genome(text);
    // Noted before the order, which moves the genome away.
    journal_.note_pasted(genome);
    pictures_.order({&cell}, std::move(genome), picture_kind::pasted);
    report(&cell, command_outcome::told("pasted"));
}

void gallery::read_pasted(gallery_cell& cell, std::vector<std::string> paths, pasted_files_reading::wanted asked,
                          std::string text, std::uint64_t ticket)
{
    command_outcome busy = command_outcome::told("still reading pasted files: paste again in a moment",
                                                 cell_flash::failed);
    busy.beep = beep_tone::error;
    if (pasted_readings_ >= max_pasted_readings) {
        report(&cell, busy);
        return;
    }
    // The name and the count for the message are taken now, since paths is moved into the reading
    // below.
    const std::string first = std::filesystem::path(paths.front()).filename().string();
    const std::size_t more = paths.size() - 1;
    // The callback keeps this pointer until the reading ends, so the cell must outlive it.
    gallery_cell* target = &cell;
    const bool started = read_pasted_files(std::move(paths), asked, poster_,
                                           [this, target, text = std::move(text), ticket](pasted_files_reading& read) {
                                               --pasted_readings_;
                                               if (read.all_pictures)
                                                   paste_files(*target, read, ticket);
                                               else if (!pasted_on_since(*target, ticket))
                                                   paste_genome(*target, text);
                                           });
    if (!started) {
        report(&cell, busy);
        return;
    }
    // Counted only once started, and uncounted first thing in the callback, so a failed start
    // leaves the count as it was.
    ++pasted_readings_;
    report(nullptr, command_outcome::told("reading " + first + (more ? " and " + std::to_string(more) + " more" : "") +
                                          " ..."));
}

void gallery::paste_files(gallery_cell& cell, const pasted_files_reading& read, std::uint64_t ticket)
{
    // Counted before any cell is filled, because one genome and several follow different rules: a
    // single one may replace a locked cell.
    std::size_t carried = 0;
    for (const pasted_file& file : read.files)
        carried += file.genomes ? file.genomes->size() : 0;
    // The cells from this one on, row by row as a contact sheet lies, then
    // round from the first; the zoom cell alone. Several genomes pass the
    // locked cells by; none replaces a cell pasted on again since.
    std::vector<gallery_cell*> targets{&cell};
    if (!cell.zoom) {
        const std::vector<gallery_cell*>& cells = grid_.in_creation_order();
        const auto from = std::find(cells.begin(), cells.end(), &cell);
        if (from != cells.end()) {
            // With six cells and a paste on the fifth, the order is 5, 6, 1, 2, 3, 4.
            targets.assign(from, cells.end());
            targets.insert(targets.end(), cells.begin(), from);
        }
    }
    std::erase_if(targets, [&](const gallery_cell* target) {
        return (carried > 1 && target->locked) || pasted_on_since(*target, ticket);
    });
    if (carried > 1)
        record_before_change();
    std::size_t filled = 0;
    std::string last_name;
    for (const pasted_file& file : read.files) {
        const std::string name = std::filesystem::path(file.path).filename().string();
        if (!file.genomes) {
            report(&cell, command_outcome::told(name + ": " + file.why, cell_flash::failed));
            continue;
        }
        for (const std::string& genome : *file.genomes) {
            // Ends this file only; the outer loop goes on, so later files that could not be read
            // are still reported.
            if (filled == targets.size())
                break;
            journal_.note_pasted(genome, name);
            pictures_.order({targets[filled++]}, genome, picture_kind::pasted);
        }
        last_name = name;
    }
    // Each file that failed has had its own message by now.
    if (carried == 0)
        return;
    // With five genomes and three cells to fill, filled is 3 and carried 5, which gives "pasted 3
    // of 5 genomes".
    if (filled == 0)
        report(&cell, command_outcome::told("nothing pasted: every cell it could fill is locked or pasted on since",
                                            cell_flash::failed));
    else if (carried == 1)
        report(&cell, command_outcome::told("pasted " + last_name));
    else if (filled == carried)
        report(&cell, command_outcome::told("pasted " + std::to_string(filled) + " genomes"));
    else
        report(&cell, command_outcome::told("pasted " + std::to_string(filled) + " of " + std::to_string(carried) +
                                            " genomes: no more cells to fill"));
}
