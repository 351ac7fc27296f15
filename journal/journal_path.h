// journal_path.h - where the journal lives unless told otherwise.
#pragma once

#include <string>

// $XDG_DATA_HOME/florama/journal.sqlite when XDG_DATA_HOME is an absolute
// path, else $HOME/.local/share/florama/journal.sqlite; empty when neither
// is set.
std::string default_journal_path();
