// pictures_folder.h - where florama keeps its files when started from the menu.
//
// florama reads prefs.txt and the datafile from, and writes exported
// pictures to, the working directory. Started with --pictures-folder (as the
// menu entry starts it), it first makes "Florama" in the user's pictures
// folder its working directory, creating the folders as needed:
// XDG_PICTURES_DIR as user-dirs.dirs names it ($XDG_CONFIG_HOME, else
// ~/.config), else ~/Pictures. From then on the prompts of I and E name that
// folder on a second line, so the user knows where the files go.
//
// user-dirs.dirs is shell-like, but is never run: only lines of the form
// XDG_PICTURES_DIR="$HOME/..." or XDG_PICTURES_DIR="/..." count, with
// backslash escapes; any other value leaves the default in force.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The pictures folder that the text of a user-dirs.dirs file names (the
// last usable XDG_PICTURES_DIR line), `home` standing for $HOME; nothing when
// no line names one.
std::optional<std::filesystem::path> pictures_folder_in_user_dirs(std::string_view user_dirs,
                                                                  const std::filesystem::path& home);

// "Florama" in the user's pictures folder, for this home and XDG_CONFIG_HOME
// (empty: home/.config).
std::filesystem::path florama_folder(const std::filesystem::path& home, const std::string& config_home);

// Makes the user's Florama folder, created as needed, the working directory
// and returns it; when it cannot, says why on standard error, stays where it
// was and returns nothing (empty).
std::string enter_pictures_folder();

// `prompt`, with a second line naming `folder`, the pictures folder the
// program entered (none when empty).
std::string prompt_naming_folder(std::string_view prompt, const std::string& folder);
