#pragma once

#include "forms/kit/record.hpp"

#include <string>
#include <vector>

// The narrative box of the insurance forms: what the dentist typed, then what the form adds.
namespace tessaline::forms {

// The record's `narrative` trimmed, then each non-empty note after a line feed (not a blank line),
// so that the notes continue the narrative's last paragraph; without a narrative the notes alone.
std::string narrativeWithNotes(const Json& record, const std::vector<std::string>& notes);

}
