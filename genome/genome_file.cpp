#include "genome/genome_file.h"

#include "genome/codec.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

std::vector<std::string> read_genome_lines(std::istream& in)
{
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line) && !line.empty())
        lines.push_back(line);
    return lines;
}

std::vector<std::string> read_genome_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return read_genome_lines(in);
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
