// base64.h - bytes as base64 text (RFC 4648, with "=" padding) and back.
//
// The lossless form of a genome in picture metadata: any bytes, written
// with 65 characters that every text channel (PNG text chunks, XML, PDF
// strings) carries unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The base64 text of `bytes`.
std::string base64_encode(std::string_view bytes);
// The bytes of a base64 text; nothing unless it is whole and well formed.
std::optional<std::string> base64_decode(std::string_view text);
