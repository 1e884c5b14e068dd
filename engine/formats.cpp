/*
 * Turns JSON values into the text a document shows: plain text, money and long dates. Plain text
 * is the base of the other two: money strips it to a number, rounds its decimal digits and groups
 * them, and dates try one reading after another on it. Each date reader gives nothing when its
 * form does not fit, so the next one can try and the original text is the last resort. Apart from
 * constant tables no state is kept between calls.
 */
#include "engine/formats.hpp"

#include "engine/unicode_text.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace tessaline::engine {

namespace {

using Json = nlohmann::ordered_json;

// Used both to write dates and to recognise month names, so a change here alters what can be read
// as well.
const std::array<const char*, 12> monthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};

// The time range a date may lie in: 100,000,000 days either side of 1970, in seconds.
constexpr double largestSeconds = 8.64e12;

// Shortest fixed-point digits that read back as the same number ("1234.5", "0.1", "1000000").
std::string shortestDecimal(double value) {
    // Negative zero equals 0 too and would otherwise be written "-0".
    if (value == 0) return "0";
    // Fixed notation has no exponent: the largest double takes 309 digits and tiny ones over 300
    // places after the point, so 400 characters hold any finite value.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

bool isDigit(char character) { return character >= '0' && character <= '9'; }

bool isLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must already be 1 to 12, as it indexes the table.
int daysInMonth(int64_t year, int month) {
    static const std::array<int, 12> lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : lengths[static_cast<size_t>(month - 1)];
}

std::string writtenDate(const std::string& year, int month, int day) {
    return std::string(monthNames[static_cast<size_t>(month - 1)]) + " " + std::to_string(day) + ", " + year;
}

// Calendar date in UTC of a moment given in seconds since 1970 (proleptic Gregorian calendar).
std::string dateFromSeconds(int64_t seconds) {
    int64_t days = seconds / 86400;
    // Division cuts toward zero, so one second before 1970 would land on day 0; stepping back
    // makes it day -1, December 31, 1969.
    if (seconds % 86400 < 0) --days;
    // Counts days from March 1 of year 0 instead of 1970. With years starting in March, the leap
    // day comes last and shifts no other month.
    days += 719468;
    // The calendar repeats every 400 years, which is 146097 days; the adjustment rounds negative
    // days down so that `dayOfEra` stays within 0 to 146096.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. For second 0, day 719468 is in era 4 at day
    // 135080, which gives year 369 of the era and day 306 of that year.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and 153 is the length of each five-month run from March or
    // August. Day 306 gives month 10, which becomes January, day 1.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February belong to the March-based year before, so they need one more: 369 + 4 ×
    // 400 + 1 = 1970.
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return writtenDate(std::to_string(year), month, day);
}

std::optional<std::string> dateFromSecondsValue(double seconds) {
    // This check must come before the cast below, which is undefined for NaN or a value beyond 64
    // bits.
    if (!std::isfinite(seconds) || std::fabs(seconds) > largestSeconds) return std::nullopt;
    // Rounds down rather than toward zero, so half a second before 1970 still falls in 1969.
    return dateFromSeconds(static_cast<int64_t>(std::floor(seconds)));
}

// An optional minus and at least one digit, nothing else; a lone "-" is refused.
bool isSecondsText(const std::string& text) {
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (start == text.size()) return false;
    for (size_t index = start; index < text.size(); ++index)
        if (!isDigit(text[index])) return false;
    return true;
}

std::optional<std::string> dateFromSecondsText(const std::string& text) {
    int64_t seconds = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Digits too many for 64 bits end here as no date, and the caller then shows the text as it
    // came.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return dateFromSecondsValue(static_cast<double>(seconds));
}

// `year` must be all digits, or the conversion throws. The month is checked first because the day
// check uses it as an index: February 29 passes for 2024 but not for 2023.
std::optional<std::string> validDate(const std::string& year, int month, int day) {
    if (month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > daysInMonth(std::stoll(year), month)) return std::nullopt;
    return writtenDate(year, month, day);
}

// "2024-03-05", also followed by a time or anything else.
std::optional<std::string> dateFromIsoPrefix(const std::string& text) {
    // The prefix check guarantees digits at the places cut out below, so the conversions cannot
    // throw.
    if (!hasIsoDatePrefix(text)) return std::nullopt;
    return validDate(text.substr(0, 4), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2)));
}

// Accepts the full name or its first three letters in any case, plus "sept"; "Marc" is refused.
std::optional<int> monthFromName(std::string name) {
    for (char& character : name) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    if (name == "sept") return 9;
    for (size_t index = 0; index < monthNames.size(); ++index) {
        std::string full = monthNames[index];
        for (char& character : full) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        if (name == full || name == full.substr(0, 3)) return static_cast<int>(index + 1);
    }
    return std::nullopt;
}

bool isLetter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}
bool isSpace(char character) { return character == ' '; }

// Takes the longest run of `rest`'s first characters that `accept` takes.
std::string_view takeWhile(std::string_view& rest, bool (*accept)(char)) {
    size_t length = 0;
    while (length < rest.size() && accept(rest[length])) ++length;
    const std::string_view taken = rest.substr(0, length);
    rest.remove_prefix(length);
    return taken;
}

bool skipCharacter(std::string_view& rest, char character) {
    if (rest.empty() || rest.front() != character) return false;
    rest.remove_prefix(1);
    return true;
}

// Expects digits only, and few of them: there is no overflow check, and callers pass at most two.
int smallNumber(std::string_view digits) {
    int value = 0;
    for (char digit : digits) value = value * 10 + (digit - '0');
    return value;
}

bool isDayDigits(std::string_view digits) { return !digits.empty() && digits.size() <= 2; }

// After "2024": "/3/5" or "-3-5", one separator throughout.
std::optional<std::string> dateAfterYear(std::string_view year, std::string_view rest) {
    if (rest.empty() || (rest.front() != '/' && rest.front() != '-')) return std::nullopt;
    const char separator = rest.front();
    rest.remove_prefix(1);
    const auto month = takeWhile(rest, isDigit);
    // The second separator must equal the first, so "2024/3-5" is no date.
    if (!isDayDigits(month) || !skipCharacter(rest, separator)) return std::nullopt;
    const auto day = takeWhile(rest, isDigit);
    if (!isDayDigits(day) || !rest.empty()) return std::nullopt;
    return validDate(std::string(year), smallNumber(month), smallNumber(day));
}

// After the month's name: an optional ".", then the rest.
std::string_view afterMonthName(std::string_view rest) {
    skipCharacter(rest, '.');
    return rest;
}

// Dates people write by hand: "2024/3/5", "2024-3-5", "March 5, 2024", "Mar. 5 2024", "5 March 2024".
// Read in one pass, so text of any length costs time in proportion and no stack.
std::optional<std::string> dateFromWrittenText(const std::string& text) {
    const std::string trimmed = trimWhitespace(text);
    std::string_view rest = trimmed;
    const auto leadingDigits = takeWhile(rest, isDigit);
    // Four leading digits can only be a year, so this form is settled before the two with a month
    // name.
    if (leadingDigits.size() == 4) return dateAfterYear(leadingDigits, rest);

    std::string_view name;
    std::string_view day;
    if (isDayDigits(leadingDigits)) {
        // "5 March 2024"
        day = leadingDigits;
        // A space must follow the day: "5March 2024" is refused.
        if (takeWhile(rest, isSpace).empty()) return std::nullopt;
        name = takeWhile(rest, isLetter);
        rest = afterMonthName(rest);
        skipCharacter(rest, ',');
    } else if (leadingDigits.empty()) {
        // "March 5, 2024"
        name = takeWhile(rest, isLetter);
        rest = afterMonthName(rest);
        // A space is needed even after the dot, so "Mar.5 2024" is refused.
        if (takeWhile(rest, isSpace).empty()) return std::nullopt;
        day = takeWhile(rest, isDigit);
        if (!isDayDigits(day)) return std::nullopt;
        skipCharacter(rest, ',');
    } else {
        return std::nullopt;
    }
    // Both forms meet here with `rest` just before the year. The space is required after a comma
    // as well, so "March 5,2024" is refused.
    if (name.empty() || takeWhile(rest, isSpace).empty()) return std::nullopt;
    const auto year = takeWhile(rest, isDigit);
    if (year.size() != 4 || !rest.empty()) return std::nullopt;
    const auto month = monthFromName(std::string(name));
    if (!month) return std::nullopt;
    return validDate(std::string(year), *month, smallNumber(day));
}

// Digits of a non-negative decimal rounded to cents, half away from zero: "1.005" gives "1.01".
std::string centsDigits(const std::string& digits) {
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    // The third decimal alone decides, since a half already rounds up; it must be read before the
    // resize drops it.
    const bool roundUp = fraction.size() > 2 && fraction[2] >= '5';
    // Also pads a short fraction: "5" becomes "50", and none becomes "00".
    fraction.resize(2, '0');
    std::string cents = whole + fraction;
    if (roundUp) {
        // Carries from the last digit leftward through the nines: "9.995" starts as "999", turns
        // to "000" and gains a leading 1, giving "1000" for 10.00.
        size_t index = cents.size();
        while (index > 0) {
            --index;
            if (cents[index] != '9') {
                ++cents[index];
                break;
            }
            cents[index] = '0';
            if (index == 0) cents.insert(cents.begin(), '1');
        }
    }
    return cents;
}

std::string groupThousands(const std::string& whole) {
    std::string grouped;
    const size_t length = whole.size();
    for (size_t index = 0; index < length; ++index) {
        // A comma goes wherever a multiple of three digits is left: in "1234567" before the 2 and
        // the 5, giving "1,234,567".
        if (index > 0 && (length - index) % 3 == 0) grouped.push_back(',');
        grouped.push_back(whole[index]);
    }
    return grouped;
}

}

bool hasIsoDatePrefix(std::string_view text) {
    // The length is tested first, so the fixed positions read here and below exist.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
    for (const size_t index : std::array<size_t, 8>{0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(text[index])) return false;
    return true;
}

const Json& member(const Json& record, std::string_view name) {
    // One shared null that outlives every call, so a reference can be returned for a missing
    // member too. A found member's reference lasts only as long as the record keeps it.
    static const Json missing;
    if (!record.is_object()) return missing;
    const auto found = record.find(name);
    return found == record.end() ? missing : *found;
}

std::string valueText(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return value.get<std::string>();
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
            return std::to_string(value.get<int64_t>());
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<uint64_t>());
        case Json::value_t::number_float: {
            const double number = value.get<double>();
            return std::isfinite(number) ? shortestDecimal(number) : std::string();
        }
        case Json::value_t::array: {
            std::string joined;
            for (const auto& item : value) {
                const std::string text = valueText(item);
                // Items without text leave no stray separator: "a", null, "b" gives "a, b". An
                // inner list is joined the same way.
                if (text.empty()) continue;
                if (!joined.empty()) joined += ", ";
                joined += text;
            }
            return joined;
        }
        default:
            return {};
    }
}

// Drops every character but digits, points and minus signs, then reads the longest number at the
// front. "$1,234.50" becomes "1234.50", "$-5.00" becomes -5, and "1.2.3" stops at 1.2.
double toAmount(const Json& value) {
    if (value.is_number()) return value.get<double>();
    std::string kept;
    for (char character : valueText(value))
        if (isDigit(character) || character == '.' || character == '-') kept.push_back(character);
    size_t end = kept.size() > 0 && kept[0] == '-' ? 1 : 0;
    size_t digits = 0;
    while (end < kept.size() && isDigit(kept[end])) {
        ++end;
        ++digits;
    }
    if (end < kept.size() && kept[end] == '.') {
        size_t fractionEnd = end + 1;
        while (fractionEnd < kept.size() && isDigit(kept[fractionEnd])) {
            ++fractionEnd;
            ++digits;
        }
        // "5." reads as 5: the point only counts with digits after it.
        if (fractionEnd > end + 1) end = fractionEnd;
    }
    // A lone "-" or "." has no digits and counts as 0.
    if (digits == 0) return 0;
    double amount = 0;
    const auto result = std::from_chars(kept.data(), kept.data() + end, amount);
    return result.ec == std::errc() ? amount : 0;
}

std::string moneyText(const Json& value) {
    // Separates no value from an unreadable one: empty text stays empty, while "abc" reads as 0
    // and shows "$0.00".
    if (!value.is_number() && valueText(value).empty()) return {};
    const double amount = toAmount(value);
    if (!std::isfinite(amount)) return {};
    // Rounds without the sign, so halves go away from zero on both sides: -1234.5 gives "123450"
    // and ends as "$-1,234.50". There is at least one digit before the cents, so the cuts below
    // are in range.
    const std::string cents = centsDigits(shortestDecimal(std::fabs(amount)));
    const std::string whole = cents.substr(0, cents.size() - 2);
    // The sign is chosen after rounding, so -0.004 reads $0.00 rather than $-0.00.
    const bool negative = amount < 0 && cents.find_first_not_of('0') != std::string::npos;
    return std::string("$") + (negative ? "-" : "") + groupThousands(whole) + "." + cents.substr(cents.size() - 2);
}

std::string longDate(const Json& value) {
    const std::string text = valueText(value);
    if (value.is_number()) return dateFromSecondsValue(value.get<double>()).value_or(text);
    if (text.empty()) return {};
    // All-digit text is taken as seconds before any written form is tried.
    if (isSecondsText(text)) return dateFromSecondsText(text).value_or(text);
    // An impossible date such as "2024-02-30" fails here and in the written reader below, and so
    // comes back unchanged.
    if (const auto date = dateFromIsoPrefix(text)) return *date;
    return dateFromWrittenText(text).value_or(text);
}

}
