/*
 * Checks how the pictures folder is worked out from user-dirs.dirs and how the program moves into
 * it. The first test hands text straight to the parser, with a home that is only a path. The
 * fixture's tests read real files below a temporary home, and the last one goes from the command
 * line to the changed working directory.
 */
#include "app/settings/command_line.h"
#include "app/settings/pictures_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(PicturesFolder, UserDirsLinesAreReadNeverRun)
{
    const fs::path home = "/home/ana";
    const struct {
        const char* text;
        // Empty when no line of the text gives a usable folder.
        std::optional<fs::path> folder;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ana/Pictures"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder\"  \n", "/home/ana/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/My\\ \\\"Pics\\\"\"", "/home/ana/My \"Pics\""},
        {"XDG_PICTURES_DIR=\"$HOME\"", "/home/ana"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"", "/home/ana/b"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$(rm -rf ~)\"", "/home/ana/a"},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOME/`id`\"", std::nullopt},
        {"XDG_PICTURES_DIR=\"relative/path\"", std::nullopt},
        {"XDG_PICTURES_DIR=$HOME/Pictures", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOME/x\" ; echo", std::nullopt},
        {"XDG_PICTURES_DIR=\"\"", std::nullopt},
        {"", std::nullopt},
    };
    // The last usable line wins: a then b gives b, but a followed by a command substitution stays
    // a. $HOME counts only as a whole name, so $HOMEWORK/x gives nothing.
    for (const auto& c : cases)
        EXPECT_EQ(pictures_folder_in_user_dirs(c.text, home), c.folder) << c.text;
}

class PicturesFolderOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it chose over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/florama-pictures-XXXXXX";
        home = mkdtemp(pattern);
        previous = fs::current_path();
    }
    void TearDown() override
    {
        // Leave before deleting: with its working directory gone, the process would fail in the
        // next current_path().
        fs::current_path(previous);
        fs::remove_all(home);
    }
    fs::path home;
    fs::path previous;
};

TEST_F(PicturesFolderOnDisk, FollowsUserDirsElsePictures)
{
    EXPECT_EQ(florama_folder(home, ""), home / "Pictures" / "Florama");
    fs::create_directories(home / ".config");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // next call reads it.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(florama_folder(home, ""), home / "Bilder" / "Florama");
    fs::create_directories(home / "elsewhere");
    std::ofstream(home / "elsewhere" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/x\"\n";
    EXPECT_EQ(florama_folder(home, (home / "elsewhere").string()), fs::path("/srv/x/Florama"));
    // A relative configuration folder is passed over in favour of home/.config, hence Bilder
    // again.
    EXPECT_EQ(florama_folder(home, "relative"), home / "Bilder" / "Florama");
}

TEST_F(PicturesFolderOnDisk, TheOptionEntersTheFolderBeforeTheGalleryStarts)
{
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    // The option takes no value of its own; g.txt is still the genome file. The count of 4 leaves
    // out the closing null.
    const char* argv[] = {"florama", "--pictures-folder", "--browse", "g.txt", nullptr};
    const command_line asked = parse_command_line(4, argv);
    ASSERT_TRUE(asked.pictures_folder);
    EXPECT_TRUE(asked.browse);
    EXPECT_EQ(asked.genome_file, "g.txt");
    const std::string folder = enter_pictures_folder();
    setenv("HOME", old_home.c_str(), 1);
    EXPECT_EQ(fs::current_path(), home / "Pictures" / "Florama");
    EXPECT_EQ(folder, (home / "Pictures" / "Florama").string());
    EXPECT_EQ(prompt_naming_folder(".ppm file:", folder), ".ppm file:\nin " + folder);
    EXPECT_EQ(prompt_naming_folder(".ppm file:", ""), ".ppm file:");

    const char* plain[] = {"florama", "g.txt", nullptr};
    EXPECT_FALSE(parse_command_line(2, plain).pictures_folder);
}
