// dropped_files_fuzz.cpp - any text as a drop or a paste, the files it names.
//
// The input is the text. The paths it names must be names a file can have
// (not empty, no NUL); and written back
// as a list of file URIs, percent-encoded, they must be named again, the
// same and in the same order. Nothing is opened.
#include "app/gallery/dropped_files.h"
#include "fuzz/fuzz_target.h"

#include <string>
#include <string_view>

namespace {

// `path` as a local file URI: every byte but unreserved ones and "/"
// percent-encoded.
std::string file_uri(std::string_view path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            std::string_view("/-._~").find(c) != std::string_view::npos) {
            uri += c;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 15];
        }
    }
    return uri;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> paths = file_paths_in(text);
    std::string uri_list;
    for (const std::string& path : paths) {
        fuzz_require(!path.empty() && path.find('\0') == std::string::npos, "a path named is a file's name");
        // A relative name goes back as it came: a URI names only absolute paths.
        uri_list += (path.front() == '/' ? file_uri(path) : path) + "\r\n";
    }
    fuzz_require(file_paths_in(uri_list) == paths, "the paths named, listed as URIs, are named again");
    return 0;
}
