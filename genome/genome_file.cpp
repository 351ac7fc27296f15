#include "genome/genome_file.h"

#include "genome/codec.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

std::string_view genome_lines::line(std::size_t k) const
{
    const std::size_t start = starts[k];
    return std::string_view(text).substr(start, text.find('\n', start) - start);
}

genome_lines split_genome_lines(std::string content)
{
    genome_lines lines;
    std::size_t start = 0;
    while (start < content.size() && content[start] != '\n') {
        lines.starts.push_back(static_cast<std::uint32_t>(start));
        const std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            content += '\n';
        start = end == std::string::npos ? content.size() : end + 1;
    }
    content.resize(start);  // up to the empty line, which is not kept
    content.shrink_to_fit();
    lines.text = std::move(content);
    return lines;
}

genome_lines read_genome_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string content;
    char block[1 << 16];
    std::error_code size_unknown;
    const std::uintmax_t size = std::filesystem::file_size(path, size_unknown);
    if (!size_unknown)
        content.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, genome_file_read_limit + sizeof block)));
    while (content.size() <= genome_file_read_limit && in.read(block, sizeof block).gcount() > 0)
        content.append(block, static_cast<std::size_t>(in.gcount()));
    if (content.size() > genome_file_read_limit) {
        const std::size_t last_line_feed = content.rfind('\n', genome_file_read_limit - 1);
        content.resize(last_line_feed == std::string::npos ? 0 : last_line_feed + 1);
    }
    return split_genome_lines(std::move(content));
}

bool append_genome(const std::string& path, std::string_view genome)
{
    // Read access too: the last byte tells whether a line feed is missing.
    const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat status {};
    char last = '\n';
    // An unreadable last byte is a failure: guessing could add an empty line,
    // which would hide every later genome from the reader.
    bool ok = fstat(fd, &status) == 0 && (status.st_size == 0 || pread(fd, &last, 1, status.st_size - 1) == 1);
    if (ok) {
        std::string line = encode_genome(genome) + '\n';
        if (last != '\n')
            line.insert(line.begin(), '\n');
        ssize_t written;
        do
            written = write(fd, line.data(), line.size());
        while (written < 0 && errno == EINTR);
        ok = written == static_cast<ssize_t>(line.size());
        if (written > 0 && !ok) {
            // Best effort; the failure is reported either way.
            [[maybe_unused]] const int cut = ftruncate(fd, status.st_size);
        }
    }
    return close(fd) == 0 && ok;
}
