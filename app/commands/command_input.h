// command_input.h - the keys and mouse buttons commands are bound to, in the
// program's own names.
//
// An input is an int: a key that types a character is that character
// (letters in lower case; command_for matches a capital too), and the keys
// that type none, the keypad's and the mouse buttons are named here, past
// every character. The toolkit's codes never reach the commands: ui/ maps
// them to these (toolkit_input.h), with the modifiers held.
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
    delete_key,
};

constexpr int input_of(named_input named) { return static_cast<int>(named); }

// Shift and Ctrl held with an input, as bits above every input. A command
// bound to an input with them is given only with them; one bound to the
// input alone is given whatever is held (command_table.h).
inline constexpr int with_shift = 1 << 20;
inline constexpr int with_ctrl = 1 << 21;
inline constexpr int modifier_bits = with_shift | with_ctrl;
