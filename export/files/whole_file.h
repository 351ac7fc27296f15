// whole_file.h - a file that is written whole or leaves nothing behind.
//
// Every picture file goes through here. The bytes go to a temporary file
// beside the target, so that the rename stays within one file system: a
// file without a name (O_TMPFILE) where the file system allows it, so that a
// process killed while writing leaves nothing behind, else one named
// temporary_path_of(target). `commit` flushes it, gives a nameless one the
// temporary name a moment before, closes it and renames it over the target.
// Any failure, or dropping the object before `commit`, removes the temporary
// and leaves the target as it was. The first failure's reason is kept for
// the caller to tell.
//
// A writer that knows the file's size beforehand reserves it: the file
// system then places the blocks at once instead of as the bytes are
// written back. On ext4 that also spares the rename over an existing
// target, which would otherwise allocate the delayed blocks and start
// writing them out on the spot.
//
// Usage:
//     whole_file file(path);
//     file.reserve(size);                 // when the size is known
//     file.write(bytes, size); ...        // or hand file.stream() to a library
//     if (!file.commit()) ... file.why()  // nothing written
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <system_error>

class whole_file {
public:
    // Creates the temporary for `path`; when that fails, every later call
    // fails and `why` tells the reason.
    explicit whole_file(std::string path);
    whole_file(const whole_file&) = delete;
    whole_file& operator=(const whole_file&) = delete;
    // Removes the temporary unless `commit` succeeded.
    ~whole_file();

    // The open temporary, for libraries that write through stdio; nullptr
    // once the file has failed or ended.
    std::FILE* stream() const { return file_; }
    // Reserves room for `size` bytes where the file system can; the file's
    // length stays what is written. Nothing fails here: a file system that
    // cannot reserve allocates as the bytes come.
    void reserve(std::size_t size);
    // Appends `size` bytes; false once anything failed.
    bool write(const void* data, std::size_t size);
    // Gives the file up for a failure found by the caller (a library's
    // error): the temporary is removed. `error` (an errno value; 0: the
    // current errno, or else EIO) is the reason unless one was kept already.
    void fail(int error = 0);
    // Flushes, closes and renames the temporary over the target; false (and
    // the temporary removed) when anything failed, now or before.
    bool commit();
    // The reason of the first failure; empty while none happened.
    std::error_code why() const { return why_; }

private:
    void keep_reason(int error);

    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    bool nameless_ = false;  // the temporary has no name (yet)
    std::error_code why_;
};

// The temporary file that whole_file writes for `path`.
std::string temporary_path_of(const std::string& path);
