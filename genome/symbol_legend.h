// symbol_legend.h - what each symbol of the alphabet does, in a few words.
//
// One row a symbol (or a group that acts alike), in the order the README's
// table of symbols gives them; the genome editor shows it as its legend.
// Any other byte does nothing to the turtle but can be a rule's symbol.
#pragma once

#include <array>
#include <string_view>

struct symbol_legend_row {
    std::string_view symbols;
    std::string_view meaning;
};

inline constexpr std::array symbol_legend{
    symbol_legend_row{"*", "stroke one step and move"},
    symbol_legend_row{"%", "move one step, no stroke"},
    symbol_legend_row{"$", "turn by the turn angle"},
    symbol_legend_row{"+ -", "turn angle plus or minus pi / divisor"},
    symbol_legend_row{"!", "swap what + and - do"},
    symbol_legend_row{"< >", "divisor minus or plus 1 (starts at 4)"},
    symbol_legend_row{"{ }", "step times or over 2^(1/4)"},
    symbol_legend_row{"( )", "line width times or over 2^(1/4)"},
    symbol_legend_row{"[ ]", "save or restore the turtle"},
    symbol_legend_row{"R G B A", "red, green, blue, opacity up"},
    symbol_legend_row{"r g b a", "red, green, blue, opacity down"},
    symbol_legend_row{"O I D", "round, flat, toggled stroke ends"},
    symbol_legend_row{"0 - 9", "nothing: rule symbols only"},
    symbol_legend_row{"|", "separates rules (one a line here)"},
};
