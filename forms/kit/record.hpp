#pragma once

#include "engine/formats.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

// Reading form records. A record is whatever the page stored: any member may be missing, null or
// of an unexpected type, and every accessor here treats all of those as "not given".
namespace tessaline::forms {

using Json = nlohmann::ordered_json;

using engine::member;

// A member's text with surrounding white space removed; blank and missing give empty text.
std::string given(const Json& record, std::string_view name);

// The texts of a list value; a lone value counts as a list of one, null as an empty list.
std::vector<std::string> texts(const Json& value);

// The texts of a list value with surrounding white space removed, blank ones dropped: the options
// a user really chose.
std::vector<std::string> givenTexts(const Json& value);

// A comma list as the page keeps it: a list's items, or a text split at commas; each item trimmed,
// empty ones dropped.
std::vector<std::string> commaList(const Json& value);

// The texts of a list value without its empty ones.
std::vector<std::string> nonEmptyTexts(const Json& value);

// The items with `separator` between them.
std::string joined(const std::vector<std::string>& items, std::string_view separator);

// True only for the boolean true: a stored "false" or "yes" is not a yes.
bool isTrue(const Json& value);

// The value at a dotted path of the record ("tooth.number"); null when any step is missing.
const Json& valueAt(const Json& record, std::string_view path);

// The value when it is a record, else an empty record.
Json recordOrEmpty(const Json& value);

// The value when it is a list, else an empty list.
Json listOrEmpty(const Json& value);

}
