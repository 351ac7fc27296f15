#include "genome/genome_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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

namespace {

// read(), restarted when a signal interrupts it; -1 on an error.
ssize_t read_some(int fd, char* buffer, std::size_t size)
{
    ssize_t got;
    do
        got = read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

void report(std::error_code* why, int error)
{
    if (why)
        *why = std::error_code(error, std::generic_category());
}

// The line feeds in the first `size` bytes of `fd`; an error number when
// they could not be read.
int count_line_feeds(int fd, off_t size, std::size_t& count)
{
    char chunk[1 << 16];
    count = 0;
    for (off_t offset = 0; offset < size;) {
        const ssize_t got = pread(fd, chunk, static_cast<std::size_t>(std::min<off_t>(size - offset, sizeof chunk)),
                                  offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : EIO;
        count += static_cast<std::size_t>(std::count(chunk, chunk + got, '\n'));
        offset += got;
    }
    return 0;
}

}  // namespace

genome_lines read_genome_file(const std::string& path, std::error_code* why)
{
    report(why, 0);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report(why, errno);
        return {};
    }
    std::string content;
    char block[1 << 16];
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        content.reserve(static_cast<std::size_t>(
            std::min<std::uintmax_t>(static_cast<std::uintmax_t>(status.st_size), genome_file_read_limit + sizeof block)));
    ssize_t got = 0;
    while (content.size() <= genome_file_read_limit && (got = read_some(fd, block, sizeof block)) > 0)
        content.append(block, static_cast<std::size_t>(got));
    const int read_error = got < 0 ? errno : 0;
    close(fd);
    if (read_error) {
        report(why, read_error);
        return {};
    }
    if (content.size() > genome_file_read_limit) {
        const std::size_t last_line_feed = content.rfind('\n', genome_file_read_limit - 1);
        content.resize(last_line_feed == std::string::npos ? 0 : last_line_feed + 1);
    }
    return split_genome_lines(std::move(content));
}

bool append_genome_line(const std::string& path, std::string_view line, std::error_code* why,
                        std::size_t* line_number)
{
    report(why, 0);
    // Read access too: the last byte tells whether a line feed is missing.
    const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        report(why, errno);
        return false;
    }
    int error = 0;
    struct stat status {};
    char last = '\n';
    // An unreadable last byte is a failure: guessing could add an empty line,
    // which would hide every later genome from the reader.
    if (fstat(fd, &status) != 0)
        error = errno;
    else if (status.st_size > 0) {
        errno = 0;
        if (pread(fd, &last, 1, status.st_size - 1) != 1)
            error = errno ? errno : EIO;
    }
    std::size_t line_feeds = 0;
    if (!error && line_number)
        error = count_line_feeds(fd, status.st_size, line_feeds);
    if (!error) {
        std::string text = std::string(line) + '\n';
        if (last != '\n')
            text.insert(text.begin(), '\n');
        ssize_t written;
        do
            written = write(fd, text.data(), text.size());
        while (written < 0 && errno == EINTR);
        if (written != static_cast<ssize_t>(text.size()))
            error = written < 0 ? errno : ENOSPC;  // a short write: the disk filled up
        if (written > 0 && error) {
            // Best effort; the failure is reported either way.
            [[maybe_unused]] const int cut = ftruncate(fd, status.st_size);
        }
    }
    if (close(fd) != 0 && !error)
        error = errno;
    report(why, error);
    if (error == 0 && line_number)
        *line_number = line_feeds + (last == '\n' ? 1 : 2);
    return error == 0;
}
