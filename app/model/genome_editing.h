// genome_editing.h - a genome as the editor shows it, and back.
//
// The editor shows a genome's rules one a line: every "|" becomes a line
// feed, and applying the text joins its lines with "|" again, so a genome
// goes in and comes back byte for byte. A genome holding a line feed or a
// NUL byte (only a paste brings one) cannot be shown so, and the editor
// does not open for it; nor for one longer than editor_text_limit
// (input_limits.h), past which a text is refused.
#pragma once

#include <string>
#include <string_view>

std::string genome_as_lines(std::string_view genome);
std::string genome_of_lines(std::string_view text);
// Why the editor cannot show `genome`; empty when it can.
std::string why_not_editable(std::string_view genome);
// The message for a text too long to take.
std::string too_long_to_edit(std::size_t bytes);
