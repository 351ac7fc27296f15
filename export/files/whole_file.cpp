#include "export/files/whole_file.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A file without a name in the folder of `path`, open for writing; -1, with
// errno, when there is none.
int open_nameless_beside(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Gives the nameless file `fd` the name `path`, over any file of that name.
bool name_nameless(int fd, const std::string& path)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST || std::remove(path.c_str()) != 0)
        return false;
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

std::string temporary_path_of(const std::string& path) { return path + ".partial"; }

whole_file::whole_file(std::string path) : path_(std::move(path)), temporary_(temporary_path_of(path_))
{
    errno = 0;
    const int fd = open_nameless_beside(path_);
    if (fd >= 0) {
        file_ = fdopen(fd, "wb");
        if (!file_) {
            keep_reason(errno);
            close(fd);
            return;
        }
        nameless_ = true;
        return;
    }
    // The file systems that cannot make a nameless file say so in one of these.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        keep_reason(errno);
        return;
    }
    errno = 0;
    file_ = std::fopen(temporary_.c_str(), "wb");
    if (!file_)
        keep_reason(errno);
}

whole_file::~whole_file()
{
    if (file_)
        fail();
}

void whole_file::reserve(std::size_t size)
{
    const int kept = errno;
    if (file_)
        static_cast<void>(fallocate(fileno(file_), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)));
    errno = kept;
}

bool whole_file::write(const void* data, std::size_t size)
{
    if (!file_)
        return false;
    errno = 0;
    if (std::fwrite(data, 1, size, file_) != size) {
        fail(errno);
        return false;
    }
    return true;
}

void whole_file::fail(int error)
{
    keep_reason(error ? error : errno);
    if (!file_)
        return;
    std::fclose(file_);
    file_ = nullptr;
    if (!nameless_)
        std::remove(temporary_.c_str());
}

bool whole_file::commit()
{
    if (!file_) {
        keep_reason(0);
        return false;
    }
    // The first error is the one to tell; errno may be stale otherwise.
    errno = 0;
    if (std::fflush(file_) != 0)
        keep_reason(errno);
    errno = 0;
    if (!why_ && nameless_) {
        if (name_nameless(fileno(file_), temporary_))
            nameless_ = false;
        else
            keep_reason(errno);
    }
    errno = 0;
    if (std::fclose(file_) != 0)
        keep_reason(errno);
    file_ = nullptr;
    errno = 0;
    if (!why_ && std::rename(temporary_.c_str(), path_.c_str()) == 0)
        return true;
    keep_reason(errno);
    if (!nameless_)
        std::remove(temporary_.c_str());
    return false;
}

void whole_file::keep_reason(int error)
{
    if (!why_)
        why_ = std::error_code(error ? error : EIO, std::generic_category());
}
