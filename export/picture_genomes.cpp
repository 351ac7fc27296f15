/*
 * Tells a picture file by its first bytes and gets its genomes back through the reader for that
 * format. `genomes_in_picture_file` does the central work: it opens, identifies, rewinds, reads
 * the carried texts and decodes them. `genome_in_picture_file` narrows its result to a single
 * genome, and `read_genomes_from_any_file` turns it into the same line list a genome file gives.
 * Failures travel as an empty optional plus a reason, which is dropped when the caller passes no
 * `why`.
 */
#include "export/picture_genomes.h"

#include "export/carried_genomes.h"
#include "export/gif_genome.h"
#include "export/pdf_genome.h"
#include "export/png_genome.h"
#include "export/svg_genome.h"
#include "export/webp_genome.h"
#include "genome/genome_line.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace {

using file_handle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

void tell(std::string* why, std::string reason)
{
    if (why)
        *why = std::move(reason);
}

// An errno of 0 would read as success, so it is reported as an input/output error instead.
std::string system_reason(int error) { return std::generic_category().message(error ? error : EIO); }

}  // namespace

std::optional<picture_file_kind> picture_file_kind_of(std::string_view head)
{
    // substr from offset 0 clips to what `head` holds, so a file shorter than the signature
    // compares unequal.
    if (head.substr(0, 8) == "\x89PNG\r\n\x1A\n")
        return picture_file_kind::png;
    if (head.substr(0, 5) == "%PDF-")
        return picture_file_kind::pdf;
    // An XML declaration is enough, so other XML files are also sent to the SVG reader and not
    // read as genome files.
    if (head.substr(0, 5) == "<?xml" || head.substr(0, 4) == "<svg")
        return picture_file_kind::svg;
    if (head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WEBP")
        return picture_file_kind::webp;
    if (head.substr(0, 6) == "GIF87a" || head.substr(0, 6) == "GIF89a")
        return picture_file_kind::gif;
    return std::nullopt;
}

std::optional<picture_file_kind> picture_file_kind_at(const std::string& path)
{
    const file_handle file(std::fopen(path.c_str(), "rb"), std::fclose);
    char head[12];
    // A file that cannot be opened gives an empty head, and so no kind. The caller cannot tell
    // this from an unknown format.
    const std::size_t got = file ? std::fread(head, 1, sizeof head, file.get()) : 0;
    return picture_file_kind_of(std::string_view(head, got));
}

std::optional<std::vector<std::string>> genomes_in_picture_file(const std::string& path, std::string* why)
{
    const file_handle file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        // errno is read straight after the failed open, before another library call can change it.
        tell(why, system_reason(errno));
        return std::nullopt;
    }
    char head[12];
    const std::size_t got = std::fread(head, 1, sizeof head, file.get());
    const std::optional<picture_file_kind> kind = picture_file_kind_of(std::string_view(head, got));
    if (!kind) {
        // A short or empty file is not a read error: ferror separates a failing disk from a file
        // of another kind.
        tell(why, std::ferror(file.get()) ? system_reason(errno) : "is not a PNG, SVG, PDF, WebP or GIF file");
        return std::nullopt;
    }
    // The format readers start at the first byte; the PNG one counts chunk positions from there,
    // so the 12 bytes already taken must be given back.
    std::rewind(file.get());
    std::string reason;
    std::optional<carried_genomes> carried;
    switch (*kind) {
    case picture_file_kind::png:
        carried = read_png_genome_texts(file.get(), reason);
        break;
    case picture_file_kind::svg:
        carried = read_svg_genome_texts(file.get(), reason);
        break;
    case picture_file_kind::pdf:
        carried = read_pdf_genome_texts(file.get(), reason);
        break;
    case picture_file_kind::webp:
        carried = read_webp_genome_texts(file.get(), reason);
        break;
    case picture_file_kind::gif:
        carried = read_gif_genome_texts(file.get(), reason);
        break;
    }
    std::optional<std::vector<std::string>> genomes = carried ? genomes_carried(*carried) : std::nullopt;
    // A reader that failed has set its own reason. This one is for a file that was read properly
    // but gave no genomes.
    if (carried && !genomes)
        reason = "holds no Florama genome";
    // On success `why` is left as it was, so a caller that tests it for emptiness has to clear it
    // first.
    if (!genomes)
        tell(why, reason);
    return genomes;
}

std::optional<std::string> genome_in_picture_file(const std::string& path, std::string* why)
{
    std::optional<std::vector<std::string>> genomes = genomes_in_picture_file(path, why);
    if (!genomes)
        return std::nullopt;
    // A sheet of 12 genomes is refused with the number 12 in the reason, not cut down to its
    // first.
    if (genomes->size() != 1) {
        tell(why, "is a contact sheet of " + std::to_string(genomes->size()) + " genomes, not one picture");
        return std::nullopt;
    }
    return std::move(genomes->front());
}

std::string genome_lines_line(std::string_view genome)
{
    // "F+F" is returned as it stands. An empty genome, one that begins with "@" or one with a line
    // feed takes the form `line_for_genome` gives it.
    if (!genome.empty() && genome.front() != '@' && genome.find('\n') == std::string_view::npos)
        return std::string(genome);
    return line_for_genome(genome).text;
}

genome_lines read_genomes_from_any_file(const std::string& path, std::string* why)
{
    // Cleared first because the calls below write to `why` only on failure.
    tell(why, {});
    // An unreadable path has no kind either, so it goes to `read_genome_file`, whose error then
    // becomes the reason.
    if (!picture_file_kind_at(path)) {
        std::error_code error;
        genome_lines lines = read_genome_file(path, &error);
        if (error)
            tell(why, error.message());
        return lines;
    }
    const std::optional<std::vector<std::string>> genomes = genomes_in_picture_file(path, why);
    std::string text;
    // After a failure the list is empty and so is the text; `why` already holds the reason.
    for (const std::string& genome : genomes.value_or(std::vector<std::string>{}))
        text += genome_lines_line(genome) + '\n';
    return split_genome_lines(std::move(text));
}
