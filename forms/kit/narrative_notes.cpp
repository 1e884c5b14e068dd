/*
 * Builds the narrative box's text by putting the trimmed narrative and the non-empty notes on
 * consecutive lines, leaving out whatever is empty.
 */
#include "forms/kit/narrative_notes.hpp"

namespace tessaline::forms {

std::string narrativeWithNotes(const Json& record, const std::vector<std::string>& notes) {
    std::vector<std::string> parts;
    if (std::string narrative = given(record, "narrative"); !narrative.empty()) parts.push_back(narrative);
    for (const std::string& note : notes)
        if (!note.empty()) parts.push_back(note);
    return joined(parts, "\n");
}

}
