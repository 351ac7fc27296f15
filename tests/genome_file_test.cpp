/*
 * Exercises splitting, reading and appending files that hold one genome per line, using real files
 * so that the system's own errors show up. Raw file helpers put exact bytes on disk and read them
 * back, which keeps the expected bytes independent of the code under test. Appends go through
 * line_for_genome first, so the text that lands in the file is checked along with the write. The
 * last test closes the loop by decoding what a thousand appends left behind.
 */
#include "genome/codec.h"
#include "genome/genome_file.h"
#include "genome/genome_line.h"
#include "tests/scratch_path.h"
#include "variation/random_genome.h"
#include "variation/rnd2.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

std::string temp_path(const char* name) { return scratch_path(name); }

// Replaces what the file held. The temporary stream closes at the end of its statement, so the
// bytes are written out before the caller opens the path again.
void write_file(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> all_lines(const genome_lines& lines)
{
    std::vector<std::string> all;
    for (std::size_t k = 0; k < lines.size(); ++k)
        all.emplace_back(lines.line(k));
    return all;
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(GenomeFile, ReadingStopsAtTheFirstEmptyLine)
{
    using namespace std::string_literals;
    // The first of two line feeds in a row ends a line and the second makes an empty one, so
    // "@OA4AMFAN\n\n@A\n" gives one line. A carriage return stays in its line, and the s suffix
    // keeps the text after the zero byte.
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\n@A\n", {}},
        {"@OA4AMFAN\n\n@A\n", {"@OA4AMFAN"}},
        {"@A\r\nr*\n@B", {"@A\r", "r*", "@B"}},  // last line without its line feed
        {"x\0y\n"s, {"x\0y"s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(all_lines(split_genome_lines(c.text)), c.lines) << c.text;
    std::error_code why;
    EXPECT_TRUE(read_genome_file("/nonexistent-directory/datafile", &why).empty());
    EXPECT_EQ(why, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(read_genome_file(testing::TempDir(), &why).empty());
    EXPECT_EQ(why, std::errc::is_a_directory);
    const std::string path = temp_path("datafile-readable");
    write_file(path, "@A\n");
    // The code still holds is_a_directory from the call before, so the check after this one shows
    // that success clears it.
    EXPECT_EQ(read_genome_file(path, &why).size(), 1u);
    EXPECT_FALSE(why);
    std::remove(path.c_str());
}

TEST(GenomeFile, ReadingStopsAtTheLimitBeforeTheLineThatCrossesIt)
{
    // The 8-byte first line shifts the 16-byte ones off the limit. With a limit of 64, four of
    // them would end at 72: three fit, up to byte 56, and with the short line that makes 64 / 16 =
    // 4 lines.
    const std::string path = temp_path("datafile-huge");
    const std::string line = "@" + std::string(14, 'A') + "\n";  // 16 bytes
    {
        std::ofstream out(path, std::ios::binary);
        out << "@BBBBBB\n";  // puts the last line across the limit
        for (std::size_t n = 0; n < genome_file_read_limit / line.size(); ++n)
            out << line;
    }
    const genome_lines lines = read_genome_file(path);
    ASSERT_EQ(lines.size(), genome_file_read_limit / line.size());
    EXPECT_EQ(lines.line(0), "@BBBBBB");
    EXPECT_EQ(lines.line(lines.size() - 1), line.substr(0, 15));
    EXPECT_LE(lines.text.size(), genome_file_read_limit);
    std::remove(path.c_str());
}

// Appending what line_for_genome makes of a genome.
bool append_genome(const std::string& path, std::string_view genome, std::error_code* why = nullptr)
{
    return append_genome_line(path, line_for_genome(genome).text, why);
}

TEST(GenomeFile, AppendAddsOneLine)
{
    const struct {
        std::string before;
        const char* genome;
        std::string after;
        std::size_t line_number;
    } cases[] = {
        {"", "r*|*[+*]", "@OA4AMFAN\n", 1},
        {"", "", "@\n", 1},
        {"@A\n", "x*y", "@A\nx*y\n", 2},         // bytes outside the alphabet: the raw text
        {"@A", "*", "@A\n@A\n", 2},              // the missing line feed is written first
        {"r*|*", "@Q", "r*|*\n@Q\n", 2},         // begins with "@": kept as it is
        {"@A\n\n@B\n", "*", "@A\n\n@B\n@A\n", 4},  // lines after an empty one count too
        {std::string(70000, '\n') + "@A", "*", std::string(70000, '\n') + "@A\n@A\n", 70002},
    };
    const std::string path = temp_path("datafile");
    for (const auto& c : cases) {
        write_file(path, c.before);
        // Reset for each case, so a number left by the case before cannot pass.
        std::size_t line_number = 0;
        EXPECT_TRUE(append_genome_line(path, line_for_genome(c.genome).text, nullptr, &line_number));
        EXPECT_EQ(read_file(path), c.after) << c.before.size();
        EXPECT_EQ(line_number, c.line_number) << c.before.size();
    }
    std::remove(path.c_str());
    EXPECT_TRUE(append_genome(path, "*"));  // created when missing
    EXPECT_EQ(read_file(path), "@A\n");
    std::remove(path.c_str());
}

TEST(GenomeFile, FailedAppendReportsAndLeavesNoPartialLine)
{
    std::error_code why;
    EXPECT_FALSE(append_genome("/nonexistent-directory/datafile", "*", &why));
    EXPECT_EQ(why, std::errc::no_such_file_or_directory);
    // Every write to /dev/full fails with ENOSPC; where it is missing, as in
    // some containers, opening it would create a plain file instead.
    struct stat full {};
    if (stat("/dev/full", &full) == 0 && S_ISCHR(full.st_mode)) {
        EXPECT_FALSE(append_genome("/dev/full", "*", &why));
        EXPECT_EQ(why, std::errc::no_space_on_device);
    }

    // A file size limit makes write() take only part of the line, as a disk
    // filling up in the middle of it would.
    const std::string path = temp_path("datafile-limited");
    write_file(path, "@A\n");
    // By default this signal ends the process; ignored, it lets write() return an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit limit = old_limit;
    // The file already holds 3 bytes, so at most 3 of the new line fit. Only the soft limit is
    // lowered, which lets the old one be restored without privileges.
    limit.rlim_cur = 6;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool appended = append_genome(path, std::string(20, '*'), &why);
    // Restored before the checks, so that a failing one does not leave later writes limited to 6
    // bytes.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
    EXPECT_FALSE(appended);
    EXPECT_TRUE(why);
    // The bytes that did fit must be gone again.
    EXPECT_EQ(read_file(path), "@A\n");
    std::remove(path.c_str());
}

TEST(GenomeFile, AThousandAppendsReadBackAsTheirGenomes)
{
    const std::string path = temp_path("datafile-thousand");
    // Appending keeps what is there, so a leftover file would add lines to the count.
    std::remove(path.c_str());
    random_seed(1000);
    std::vector<std::string> saved;
    for (int i = 0; i < 1000; ++i) {
        saved.push_back(random_genome(i % 300));
        ASSERT_TRUE(append_genome(path, saved.back()));
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> read_back;
    // Unlike read_genome_file, this loop would go on past an empty line.
    for (std::string line; std::getline(in, line);)
        read_back.push_back(decode_genome(line));
    EXPECT_EQ(read_back, saved);  // the first genome is empty: its line is "@", not an empty line
    EXPECT_EQ(all_lines(read_genome_file(path)).back(), encode_genome(saved.back()));
    EXPECT_EQ(read_genome_file(path).size(), 1000u);
    std::remove(path.c_str());
}
