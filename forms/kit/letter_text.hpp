#pragma once

#include "forms/kit/record.hpp"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Pieces of text the letters and handouts compose from their records.
namespace tessaline::forms {

// The date as the letters write it: "March 5, 2024" for a stored ISO date, other text unchanged,
// empty text for none.
std::string printedDate(const Json& value);

// The given members of `record` that are not blank, in the order named, with `separator` between.
std::string joinedGiven(const Json& record, std::initializer_list<std::string_view> names, std::string_view separator);

// Address lines from a list, or from the lines of a text (trimmed, blank lines dropped); anything
// else has none.
std::vector<std::string> addressLines(const Json& address);

// The text trimmed and ending in a comma: one is added only when it lacks one.
std::string withTrailingComma(std::string_view text);

}
