/*
 * Builds the title by appending to a fixed start, in a fixed order, the part of each fact that is
 * set.
 */
#include "app/model/gallery_title.h"

std::string gallery_title(const title_facts& facts)
{
    std::string title = "Florama  -  Click the images you like";
    if (!facts.reading.empty())
        title += "  -  reading " + facts.reading;
    if (!facts.browse_label.empty())
        title += "  -  " + facts.browse_label;
    // This label brings its own separators and is empty when nothing differs, so it needs no test.
    title += facts.breeding_label;
    if (!facts.parents.empty())
        title += "  -  " + facts.parents;
    if (facts.paused)
        title += " (paused)";
    if (facts.journal_off)
        title += " (journal off)";
    if (!facts.feedback.empty())
        title += "  -  " + facts.feedback;
    return title;
}
