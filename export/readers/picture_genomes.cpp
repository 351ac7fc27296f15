/*
 * Opens a path as a regular file, tells its format from its first bytes and hands it to that
 * format's reader, whose texts genomes_carried turns into a list. genome_in_picture_file accepts
 * that list only when it holds one genome, while read_genomes_from_any_file joins it into lines,
 * or leaves a file of no known picture kind to read_genome_file. A failure travels up as an empty
 * optional, its reason put in `why` on the way.
 */
#include "export/readers/picture_genomes.h"

#include "export/carried/carried_genomes.h"
#include "genome/genome_line.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

using owned_file = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

void tell(std::string* why, std::string reason)
{
    if (why)
        *why = std::move(reason);
}

// An errno of 0 is reported as EIO, so a failure that set none does not read as success.
std::string system_reason(int error) { return std::generic_category().message(error ? error : EIO); }

// The file at `path` open for reading when it is a regular file; else
// nothing, with the reason in `why`. It is opened without waiting (a FIFO
// would wait for a writer) and looked at before anything is read from it;
// it stays non-blocking, which changes nothing for a file on a disk and
// keeps a "regular" file of /proc that would block (kmsg) from doing so.
owned_file open_regular_file(const std::string& path, std::string* why)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        tell(why, system_reason(errno));
        return owned_file(nullptr, std::fclose);
    }
    struct stat status {};
    std::FILE* file = nullptr;
    // Each failing branch leaves `file` null and takes its reason from errno before the close
    // below can change it.
    if (fstat(fd, &status) != 0)
        tell(why, system_reason(errno));
    else if (S_ISDIR(status.st_mode))
        tell(why, system_reason(EISDIR));
    else if (!S_ISREG(status.st_mode))
        tell(why, "is not a regular file");
    else if (!(file = fdopen(fd, "rb")))
        tell(why, system_reason(errno));
    // Once fdopen succeeds the FILE owns the descriptor and fclose closes it; without a FILE it
    // would leak here.
    if (!file)
        close(fd);
    return owned_file(file, std::fclose);
}

}  // namespace

std::optional<picture_file_kind> picture_file_kind_of(std::string_view head) { return format_of_head(head); }

std::optional<picture_file_kind> picture_file_kind_at(const std::string& path)
{
    const owned_file file = open_regular_file(path, nullptr);
    char head[format_head_size];
    const std::size_t got = file ? std::fread(head, 1, sizeof head, file.get()) : 0;
    return picture_file_kind_of(std::string_view(head, got));
}

std::optional<std::vector<std::string>> genomes_in_picture_file(const std::string& path, std::string* why)
{
    const owned_file file = open_regular_file(path, why);
    if (!file)
        return std::nullopt;
    char head[format_head_size];
    const std::size_t got = std::fread(head, 1, sizeof head, file.get());
    const std::optional<picture_file_kind> kind = picture_file_kind_of(std::string_view(head, got));
    if (!kind) {
        // A short head is no error in itself; ferror tells a failed read from a file of another
        // kind.
        tell(why, std::ferror(file.get()) ? system_reason(errno) : "is not a " + genome_carrying_names() + " file");
        return std::nullopt;
    }
    // The head has been consumed, and a reader such as the GIF one checks its header from byte 0.
    std::rewind(file.get());
    std::string reason;
    std::optional<carried_genomes> carried = row_of(*kind).reader(file.get(), reason);
    std::optional<std::vector<std::string>> genomes = carried ? genomes_carried(*carried) : std::nullopt;
    // Set only when the reader succeeded; otherwise `reason` keeps what the reader wrote.
    if (carried && !genomes)
        reason = "holds no Florama genome";
    if (!genomes)
        tell(why, reason);
    return genomes;
}

std::optional<std::string> genome_in_picture_file(const std::string& path, std::string* why)
{
    std::optional<std::vector<std::string>> genomes = genomes_in_picture_file(path, why);
    if (!genomes)
        return std::nullopt;
    if (genomes->size() != 1) {
        tell(why, "is a contact sheet of " + std::to_string(genomes->size()) + " genomes, not one picture");
        return std::nullopt;
    }
    return std::move(genomes->front());
}

std::string genome_lines_line(std::string_view genome)
{
    // The empty test also guards front(), which is undefined on an empty view; an empty genome
    // goes to line_for_genome.
    if (!genome.empty() && genome.front() != '@' && genome.find('\n') == std::string_view::npos)
        return std::string(genome);
    return line_for_genome(genome).text;
}

genome_lines read_genomes_from_any_file(const std::string& path, std::string* why)
{
    tell(why, {});
    // This check reports no reason, so a plain genome file leaves `why` clear.
    if (!picture_file_kind_at(path)) {
        std::error_code error;
        genome_lines lines = read_genome_file(path, &error);
        if (error)
            tell(why, error.message());
        return lines;
    }
    const std::optional<std::vector<std::string>> genomes = genomes_in_picture_file(path, why);
    std::string text;
    // After a failure the list is empty and so is `text`; `why` then holds the reason.
    for (const std::string& genome : genomes.value_or(std::vector<std::string>{}))
        text += genome_lines_line(genome) + '\n';
    return split_genome_lines(std::move(text));
}
