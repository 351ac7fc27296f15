// command_input.h - the keys and mouse buttons commands are bound to, in the
// program's own names.
//
// An input is an int: a key that types a character is that character
// (letters in lower case; command_for matches a capital too), and the keys
// that type none, the keypad's and the mouse buttons are named here, past
// every character. The toolkit's codes never reach the commands: ui/ maps
// them to these (toolkit_input.h).
#pragma once

enum class named_input : int {
    backspace = 0x100,
    escape,
    page_up,
    page_down,
    f1,
    keypad_minus,
    keypad_plus,
    left_button,
    middle_button,
    right_button,
    enter,
    keypad_enter,
};

constexpr int input_of(named_input named) { return static_cast<int>(named); }
