/*
 * Swaps the genome's "|" separators and line feeds one for one on a copy, so the length never
 * changes, and words the refusals for genomes that cannot be edited.
 */
#include "app/model/genome_editing.h"

#include "limits/input_limits.h"

#include <algorithm>

std::string genome_as_lines(std::string_view genome)
{
    std::string text(genome);
    std::replace(text.begin(), text.end(), '|', '\n');
    return text;
}

std::string genome_of_lines(std::string_view text)
{
    std::string genome(text);
    std::replace(genome.begin(), genome.end(), '\n', '|');
    return genome;
}

std::string why_not_editable(std::string_view genome)
{
    if (genome.size() > editor_text_limit)
        return too_long_to_edit(genome.size());
    // A line feed already in the genome would come back as "|": "a", line feed, "b" would return
    // as "a|b".
    if (genome.find('\n') != std::string_view::npos || genome.find('\0') != std::string_view::npos)
        return "the genome holds a line feed or a NUL byte, which the editor cannot show";
    return {};
}

std::string too_long_to_edit(std::size_t bytes)
{
    return "too long to edit: " + std::to_string(bytes) + " bytes, the editor takes at most " +
           std::to_string(editor_text_limit);
}
