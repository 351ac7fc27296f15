// codec_fuzz.cpp - encoding and decoding any byte string.
//
// Besides not crashing, the two conversions must keep their promises for
// every input: the encoded form holds only text characters, decoding an
// encoding gives back exactly the symbols of the text, and encoding a
// decoding gives back exactly the text characters of the encoded form.
#include "fuzz/fuzz_target.h"
#include "genome/alphabet.h"
#include "genome/codec.h"

#include <string>
#include <string_view>

namespace {

std::string only_bytes_of(std::string_view text, std::string_view alphabet)
{
    std::string kept;
    for (char byte : text)
        if (alphabet.find(byte) != std::string_view::npos)
            kept += byte;
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool looks_encoded = !input.empty() && input[0] == '@';

    const std::string encoded = encode_genome(input);
    if (input.empty()) {
        fuzz_require(encoded == "@", "the empty text encodes to \"@\"");
    } else if (looks_encoded) {
        fuzz_require(encoded == input, "an encoded text passes through encode_genome unchanged");
    } else {
        fuzz_require(encoded[0] == '@', "an encoding begins with \"@\"");
        const std::string_view body = std::string_view(encoded).substr(1);
        fuzz_require(only_bytes_of(body, text_alphabet) == body, "an encoding holds only text characters");
        fuzz_require(decode_genome(encoded) == only_bytes_of(input, symbol_alphabet),
                     "decoding an encoding gives back the symbols of the text");
    }

    const std::string decoded = decode_genome(input);
    if (looks_encoded) {
        fuzz_require(only_bytes_of(decoded, symbol_alphabet) == decoded, "a decoding holds only symbols");
        fuzz_require(encode_genome(decoded) == "@" + only_bytes_of(input.substr(1), text_alphabet),
                     "encoding a decoding gives back the text characters");
    } else {
        fuzz_require(decoded == input, "a genome text passes through decode_genome unchanged");
    }
    return 0;
}
