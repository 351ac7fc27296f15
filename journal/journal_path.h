// journal_path.h - where the journal lives unless told otherwise.
#pragma once

#include <string>

// $XDG_DATA_HOME/florama/journal.sqlite when XDG_DATA_HOME is an absolute
// path, else $HOME/.local/share/florama/journal.sqlite; empty when neither
// is set.
std::string default_journal_path();
// Makes the folder of the default journal `path` where it is missing, with
// its parents; a journal named otherwise must be in a folder that is there.
void make_journal_folder(const std::string& path);
