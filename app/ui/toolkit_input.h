// toolkit_input.h - the toolkit's key codes and mouse buttons in the
// commands' own names (command_input.h).
//
// A key code below 256 (Fl::event_key() of a key that types a character)
// is that character; the codes of the named keys and buttons are mapped by
// the table in toolkit_input.cpp; any other code names no input.
#pragma once

#include <optional>

std::optional<int> command_input_of(int toolkit_key);
// The modifier bits (command_input.h) of Shift and Ctrl in a toolkit event
// state (Fl::event_state()).
int modifiers_of(int toolkit_state);
