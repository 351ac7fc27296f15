/*
 * Translates toolkit key codes and event states into the commands' own inputs, by a table for
 * named keys and buttons and directly for characters.
 */
#include "app/ui/toolkit_input.h"

#include "app/commands/command_input.h"

#include <FL/Enumerations.H>

#include <utility>

namespace {

constexpr std::pair<int, named_input> named_keys[] = {
    {FL_BackSpace, named_input::backspace},
    {FL_Escape, named_input::escape},
    {FL_Page_Up, named_input::page_up},
    {FL_Page_Down, named_input::page_down},
    {FL_F + 1, named_input::f1},
    {FL_KP + '-', named_input::keypad_minus},
    {FL_KP + '+', named_input::keypad_plus},
    {FL_Button + FL_LEFT_MOUSE, named_input::left_button},
    {FL_Button + FL_MIDDLE_MOUSE, named_input::middle_button},
    {FL_Button + FL_RIGHT_MOUSE, named_input::right_button},
    {FL_Enter, named_input::enter},
    {FL_KP_Enter, named_input::keypad_enter},
    {FL_Delete, named_input::delete_key},
};

}  // namespace

// Modifiers other than Shift and Ctrl are dropped: Alt alone gives 0.
int modifiers_of(int toolkit_state)
{
    return (toolkit_state & FL_SHIFT ? with_shift : 0) | (toolkit_state & FL_CTRL ? with_ctrl : 0);
}

std::optional<int> command_input_of(int toolkit_key)
{
    // 'a' (97) comes back as 97. Zero and negative codes go on to the table, match no entry and
    // give no input.
    if (toolkit_key > 0 && toolkit_key < 0x100)
        return toolkit_key;
    for (const auto& [code, named] : named_keys)
        if (code == toolkit_key)
            return input_of(named);
    return std::nullopt;
}
