// picture_genomes_fuzz.cpp - any bytes as a picture file, its genomes read.
//
// The input is the whole file, written to a scratch file and read as the
// gallery and florama-tool read a picture: told by its first bytes, then its
// genomes taken by the PNG, SVG, PDF, WebP or GIF reader. A reader must give
// at least one genome, each within the bound on a genome text, or a reason;
// a file that is no picture must be said to be none and read as a genome
// file. WebM and MP4 files are told too, but their reading is FFmpeg's,
// which the seeds leave alone. An input of even length that holds PNG chunks has their CRCs made
// right first, so that mutated text chunks reach the text decoding rather
// than being dropped for their CRC; odd lengths keep the CRCs as they come.
#include "export/readers/picture_genomes.h"
#include "fuzz/fuzz_target.h"
#include "limits/input_limits.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::uint32_t big_endian_32(const std::string& bytes, std::size_t at)
{
    return std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24 |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16 |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8 |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 3])};
}

// Every whole chunk of a PNG given its right CRC.
void mend_png_crcs(std::string& png)
{
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint64_t length = big_endian_32(png, at);
        if (at + 12 + length > png.size())
            return;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), static_cast<uInt>(length + 4));
        for (int k = 0; k < 4; ++k)
            png[at + 8 + length + k] = static_cast<char>(crc >> (24 - 8 * k));
        at += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& scratch = fuzz_scratch_path("picture_genomes_fuzz");
    std::string content(reinterpret_cast<const char*>(data), size);
    const std::optional<picture_file_kind> kind = picture_file_kind_of(content);
    if (kind == picture_file_kind::png && size % 2 == 0)
        mend_png_crcs(content);
    std::ofstream(scratch, std::ios::binary | std::ios::trunc) << content;
    fuzz_require(picture_file_kind_at(scratch) == kind, "a file is told by its first bytes");

    std::string why;
    const std::optional<std::vector<std::string>> genomes = genomes_in_picture_file(scratch, &why);
    fuzz_require(genomes ? !genomes->empty() : !why.empty(), "a picture file gives genomes or a reason");
    fuzz_require(kind || why == "is not a " + genome_carrying_names() + " file", "any other file is said to be none");
    for (const std::string& genome : genomes.value_or(std::vector<std::string>{}))
        fuzz_require(genome.size() <= picture_genome_text_limit, "a genome is within the bound on its text");

    std::string any_why;
    const genome_lines lines = read_genomes_from_any_file(scratch, &any_why);
    if (kind) {
        fuzz_require(any_why == why, "reading any file gives the picture's reason");
        fuzz_require(lines.size() == (genomes ? genomes->size() : 0), "reading any file gives the picture's genomes");
    } else {
        fuzz_require(any_why.empty(), "another file is read as a genome file");
    }
    return 0;
}
