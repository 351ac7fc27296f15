// Pasting into a cell: the clipboard's text, a drop, and the picture files
// either may name (gallery.h: paste, drop).
#include "app/gallery/gallery.h"

#include "app/gallery/dropped_files.h"
#include "export/picture_genomes.h"
#include "genome/codec.h"

#include <algorithm>
#include <filesystem>

// Takes the text for files only when every path it names is a picture file. One path that is not
// makes the whole text a genome, so mixed lists never reach paste_files from here.
void gallery::paste(gallery_cell& cell, std::string_view text)
{
    const std::vector<std::string> paths = file_paths_in(text);
    // all_of is true for an empty list, so without the empty() test plain genome text would go to
    // paste_files and fill nothing.
    if (!paths.empty() && std::all_of(paths.begin(), paths.end(), [](const std::string& path) {
            return picture_file_kind_at(path).has_value();
        })) {
        paste_files(cell, paths);
        return;
    }
    std::string genome = decode_genome(text);
    journal_.note_pasted(genome);
    pictures_.order({&cell}, std::move(genome), picture_kind::pasted);
    report(&cell, command_outcome::told("pasted"));
}

void gallery::drop(gallery_cell& cell, std::string_view text)
{
    // Unlike paste, a drop naming at least one path goes to paste_files whatever the files are, so
    // an unreadable one is reported by name rather than decoded as genome text.
    const std::vector<std::string> paths = file_paths_in(text);
    if (paths.empty())
        paste(cell, text);
    else
        paste_files(cell, paths);
}

void gallery::paste_files(gallery_cell& cell, const std::vector<std::string>& paths)
{
    // The cells from this one on, in replacement order; the zoom cell alone.
    std::vector<gallery_cell*> targets{&cell};
    if (!cell.zoom) {
        const std::vector<gallery_cell*>& order = grid_.replacement_order();
        const auto from = std::find(order.begin(), order.end(), &cell);
        if (from != order.end()) {
            // Rotates the order to begin at this cell: pasting at C in A B C D fills C, D, A, B.
            targets.assign(from, order.end());
            targets.insert(targets.end(), order.begin(), from);
        }
    }
    std::size_t filled = 0;
    std::string last_name;
    for (const std::string& path : paths) {
        const std::string name = std::filesystem::path(path).filename().string();
        std::string why;
        const std::optional<std::vector<std::string>> genomes = genomes_in_picture_file(path, &why);
        if (!genomes) {
            // A file that fails is reported and skipped, and the files after it are still tried.
            report(&cell, command_outcome::told(name + ": " + why, cell_flash::failed));
            continue;
        }
        for (const std::string& genome : *genomes) {
            // Genomes beyond the last target are dropped, so no cell is filled twice in one paste.
            if (filled == targets.size())
                break;
            journal_.note_pasted(genome, name);
            pictures_.order({targets[filled++]}, genome, picture_kind::pasted);
        }
        last_name = name;
    }
    if (filled == 1)
        report(&cell, command_outcome::told("pasted " + last_name));
    else if (filled > 1)
        report(&cell, command_outcome::told("pasted " + std::to_string(filled) + " genomes"));
}
