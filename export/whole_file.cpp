/*
 * An open file_ marks the object as still live: fail and commit both clear it, after which writes
 * return false and the destructor has nothing left to remove.
 */
#include "export/whole_file.h"

#include <cerrno>

std::string temporary_path_of(const std::string& path) { return path + ".partial"; }

whole_file::whole_file(std::string path) : path_(std::move(path)), temporary_(temporary_path_of(path_))
{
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

bool whole_file::write(const void* data, std::size_t size)
{
    if (!file_)
        return false;
    // Cleared so that a short write that sets no errno is reported as EIO, not as some older
    // error.
    errno = 0;
    if (std::fwrite(data, 1, size, file_) != size) {
        fail(errno);
        return false;
    }
    return true;
}

void whole_file::fail(int error)
{
    // Taken first, since fclose and remove below may overwrite errno.
    keep_reason(error ? error : errno);
    if (!file_)
        return;
    std::fclose(file_);
    file_ = nullptr;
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
    if (std::fclose(file_) != 0)
        keep_reason(errno);
    // fclose ends the stream even when it reports an error, so the pointer must not be used again.
    file_ = nullptr;
    errno = 0;
    if (!why_ && std::rename(temporary_.c_str(), path_.c_str()) == 0)
        return true;
    keep_reason(errno);
    std::remove(temporary_.c_str());
    return false;
}

void whole_file::keep_reason(int error)
{
    if (!why_)
        why_ = std::error_code(error ? error : EIO, std::generic_category());
}
