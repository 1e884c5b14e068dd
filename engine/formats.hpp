#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace tessaline::engine {

// The member `name` of a record; null when it is missing or the record is not an object.
const nlohmann::ordered_json& member(const nlohmann::ordered_json& record, std::string_view name);

// The text a value shows in a document: texts unchanged, numbers in their shortest decimal form,
// lists joined with ", "; null, a missing value and a record have no text.
std::string valueText(const nlohmann::ordered_json& value);

// A number unchanged; any other value read as money text ("$1,234.50" gives 1234.5), 0 when unreadable.
double toAmount(const nlohmann::ordered_json& value);

// "$1,234.50"; a negative amount reads "$-5.00". Null, a missing value and empty text give empty text.
std::string moneyText(const nlohmann::ordered_json& value);

// True when the text begins with a date written YYYY-MM-DD (digits only; not checked for sense).
bool hasIsoDatePrefix(std::string_view text);

// "March 5, 2024" from "2024-03-05" (a time after it ignored), from seconds since 1970 in UTC, or
// from a written date such as "Mar 5, 2024"; text that is no date comes back unchanged.
std::string longDate(const nlohmann::ordered_json& value);

}
