/*
 * Splits a pasted or dropped text into lines and turns each into a path, giving up on the whole
 * text at the first line that names no file. Each line is tried as a local URI by path_of_uri
 * first, then as a plain path, and blank lines are skipped.
 */
#include "app/gallery/dropped_files.h"

#include "export/formats/file_formats.h"

#include <cctype>
#include <optional>

namespace {

// Gives 0 to 15 for a hex digit of either case and -1 for any other character, which path_of_uri
// tests before it uses the value.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The path of a local file URI, percent-decoded; nothing for any other
// URI or a malformed escape.
std::optional<std::string> path_of_uri(std::string_view uri)
{
    constexpr std::string_view scheme = "file://";
    if (uri.substr(0, scheme.size()) != scheme)
        return std::nullopt;
    uri.remove_prefix(scheme.size());
    constexpr std::string_view localhost = "localhost";
    if (uri.substr(0, localhost.size()) == localhost)
        uri.remove_prefix(localhost.size());
    if (uri.empty() || uri.front() != '/')
        return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path.push_back(uri[i]);
            continue;
        }
        // Both digits must lie inside the text: in "%41" the last index, 2, is below the size 3,
        // while a trailing "%4" is refused.
        if (i + 2 >= uri.size() || hex_value(uri[i + 1]) < 0 || hex_value(uri[i + 2]) < 0)
            return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, the slash.
        path.push_back(static_cast<char>(hex_value(uri[i + 1]) * 16 + hex_value(uri[i + 2])));
        i += 2;
    }
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

// A name ending in the extension of a format that carries genomes (file_formats.h).
bool names_a_picture(std::string_view name)
{
    const std::optional<file_format> format = format_of_name(name);
    return format && row_of(*format).reader != nullptr;
}

}  // namespace

std::vector<std::string> file_paths_in(std::string_view text)
{
    std::vector<std::string> paths;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line.find('\0') != std::string_view::npos)
            return {};
        if (std::optional<std::string> path = path_of_uri(line))
            paths.push_back(std::move(*path));
        else if (line.find("://") == std::string_view::npos && (line.front() == '/' || names_a_picture(line)))
            paths.emplace_back(line);
        else
            return {};
    }
    return paths;
}
