// dropped_files.h - the files a pasted or dropped text names.
//
// A drop from a file manager, and a clipboard copied from one, is a list of
// file URIs, one a line ("file:///home/me/flower.png", percent-encoded,
// "file://localhost/..." too); a user may also copy a plain path. A text
// names files only when every line that is not empty does: an absolute
// path, a local file URI, or a relative path ending in the extension of a
// format that carries genomes (file_formats.h: .png, .svg, .pdf, .webp,
// .gif, .webm, .mp4, in any case); any other URI
// names nothing. Anything else is a genome's text and names nothing, so a genome
// that merely looks like a name is pasted as ever. Nothing is opened here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The paths `text` names, in order; empty when it is not such a list.
std::vector<std::string> file_paths_in(std::string_view text);
