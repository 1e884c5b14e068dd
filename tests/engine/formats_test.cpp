/*
 * Runs tables of JSON inputs through valueText, toAmount, moneyText and longDate and compares the
 * results with the expected text or amount. The formatters that return text share expectEach,
 * while toAmount returns a number and has its own loops. Together the tables fix where a value is
 * formatted, where it gives empty text or zero, and where it comes back as it was.
 */
#include "engine/formats.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaline::engine {
namespace {

using Json = nlohmann::ordered_json;

// Each case gives its input as JSON text, so null, numbers and texts sit side by side.
struct TextCase {
    // Must be valid JSON, so a text carries its own quotes: with quotes 150 parses to a string,
    // without them to a number.
    std::string input;
    std::string expected;
};

// Takes any function with this signature. The trace names the input that failed, and EXPECT_EQ
// lets the remaining cases run.
void expectEach(const std::vector<TextCase>& cases, std::string (*format)(const Json&)) {
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(format(Json::parse(input)), expected);
    }
}

TEST(ValueText, WritesTextsNumbersAndListsAsTheyRead) {
    // Numbers are written in full, without an exponent or a needless fraction: 1e21 becomes a 1
    // with 21 zeros. Negative zero loses its sign, and a list skips its empty entries, so no
    // doubled comma appears.
    expectEach({{R"("Crown")", "Crown"},
                {"0", "0"},
                {"150", "150"},
                {"-3", "-3"},
                {"12.5", "12.5"},
                {"0.1", "0.1"},
                {"1234567.0", "1234567"},
                {"1e21", "1000000000000000000000"},
                {"-0.0", "0"},
                {"true", "true"},
                {R"(["12 Main St", "", "Toronto"])", "12 Main St, Toronto"}},
               valueText);
}

TEST(ValueText, NullAndRecordsHaveNoText) {
    EXPECT_EQ(valueText(Json()), "");
    EXPECT_EQ(valueText(Json::parse("null")), "");
    EXPECT_EQ(valueText(Json::parse(R"({"a": 1})")), "");
}

TEST(ToAmount, NumbersPassThroughUnchanged) {
    for (double number : {0.0, 150.0, -42.0, -42.75, 1234.5}) EXPECT_EQ(toAmount(Json(number)), number);
    // The JSON library stores integers apart from floating-point numbers, so a negative integer
    // gets its own check.
    EXPECT_EQ(toAmount(Json(-7)), -7);
}

TEST(ToAmount, ReadsTheLeadingNumberOfMoneyText) {
    // Dollar signs, commas and letters are skipped, so "1e5" reads as 15, not 100000. A second
    // point or a minus after a digit ends the number: "12.5.3" gives 12.5 and "1-2" gives 1.
    // Without any digit to read the amount is 0, and so it is for null and true.
    const std::vector<std::pair<std::string, double>> cases = {
        {R"("$1,234.50")", 1234.5},
        {R"("12.5.3")", 12.5},
        {R"("1-2")", 1},
        {R"("--5")", 0},
        {R"("abc")", 0},
        {R"("")", 0},
        {R"("-")", 0},
        {R"(".")", 0},
        {R"(".5")", 0.5},
        {R"("-.5")", -0.5},
        {R"("5.")", 5},
        {R"("$-12.30")", -12.3},
        {R"("1e5")", 15},
        {"null", 0},
        {"true", 0},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(toAmount(Json::parse(input)), expected);
    }
}

// A 1 with 400 zeros is beyond the largest double, about 1.8e308, and must give 0 rather than
// infinity.
TEST(ToAmount, DigitsBeyondTheNumberRangeReadAsZero) { EXPECT_EQ(toAmount(Json("1" + std::string(400, '0'))), 0); }

TEST(MoneyText, WritesDollarsWithCentsAndGroupedThousands) {
    // Text without a number counts as zero, so "abc" gives "$0.00". The minus sign stands after
    // the dollar sign.
    expectEach({{"1234.5", "$1,234.50"},
                {"0", "$0.00"},
                {"100", "$100.00"},
                {"1000000", "$1,000,000.00"},
                {"1234567.891", "$1,234,567.89"},
                {R"("abc")", "$0.00"},
                {R"("1,000")", "$1,000.00"},
                {R"("150")", "$150.00"},
                {"-5", "$-5.00"},
                {R"("$-12.345")", "$-12.35"},
                {"1e21", "$1,000,000,000,000,000,000,000.00"}},
               moneyText);
}

// Rounding goes by the decimal digits as written. The double nearest 1.005 lies slightly below it,
// so rounding the binary value would give $1.00 instead of $1.01. Grouping must follow rounding,
// as 999.995 carries into the thousands.
TEST(MoneyText, RoundsHalfAwayFromZeroAsTheAmountIsWritten) {
    expectEach({{"1.005", "$1.01"},
                {"2.675", "$2.68"},
                {"0.125", "$0.13"},
                {"-0.005", "$-0.01"},
                {"999.995", "$1,000.00"},
                {"0.994", "$0.99"}},
               moneyText);
}

// The sign depends on the rounded amount: -0.004 becomes $0.00, while -0.005 in the test above
// becomes $-0.01.
TEST(MoneyText, AmountsThatRoundToZeroCarryNoMinusSign) {
    expectEach({{"-0.004", "$0.00"}, {"-0.0", "$0.00"}, {R"("-0")", "$0.00"}, {R"("-0.001")", "$0.00"}}, moneyText);
}

// A missing value stays blank, so it can be told from an amount of zero, which reads "$0.00".
TEST(MoneyText, MissingValuesGiveEmptyText) {
    EXPECT_EQ(moneyText(Json()), "");
    expectEach({{"null", ""}, {R"("")", ""}}, moneyText);
}

// The time is dropped without shifting the day, so 23:59:59 on December 31 stays December 31.
// Years keep four digits.
TEST(LongDate, ReadsIsoDatesWithOrWithoutATime) {
    expectEach({{R"("2024-03-05")", "March 5, 2024"},
                {R"("2024-03-05T10:00")", "March 5, 2024"},
                {R"("2024-12-31 23:59:59")", "December 31, 2024"},
                {R"("2024-02-29")", "February 29, 2024"},
                {R"("0024-03-05")", "March 5, 0024"}},
               longDate);
}

TEST(LongDate, ReadsSecondsSince1970InUtc) {
    // Fractions round down, not toward zero: -0.5 falls in the last second of 1969. 1709596800 is
    // exactly midnight, so one second less gives March 4. 8.64e12 is the last second accepted.
    expectEach({{"0", "January 1, 1970"},
                {R"("-1")", "December 31, 1969"},
                {"-1", "December 31, 1969"},
                {"1709596800", "March 5, 2024"},
                {R"("1709596799")", "March 4, 2024"},
                {"1.5", "January 1, 1970"},
                {"-0.5", "December 31, 1969"},
                {"8.64e12", "September 13, 275760"}},
               longDate);
}

TEST(LongDate, ReadsDatesWrittenOut) {
    expectEach({{R"("March 5, 2024")", "March 5, 2024"},
                {R"("mar. 5 2024")", "March 5, 2024"},
                {R"("Sept 30, 2023")", "September 30, 2023"},
                {R"("5 March 2024")", "March 5, 2024"},
                {R"("2024/3/5")", "March 5, 2024"},
                {R"("2024-3-5")", "March 5, 2024"},
                {R"("  2024/03/05  ")", "March 5, 2024"}},
               longDate);
}

TEST(LongDate, TextThatIsNoDateComesBackUnchanged) {
    // Numeric dates need the year first and the same separator twice, and the day must exist in
    // its month. Two rows mark the edge from the other side and are formatted: repeated spaces,
    // and a comma after the month. A space before the comma is not accepted.
    expectEach({{R"("not a date")", "not a date"},
                {R"("2024-13-05")", "2024-13-05"},
                {R"("2024-00-10")", "2024-00-10"},
                {R"("2023-02-29")", "2023-02-29"},
                {R"("2024-04-31T08:00")", "2024-04-31T08:00"},
                {R"("2024-03-00")", "2024-03-00"},
                {R"("February 30, 2024")", "February 30, 2024"},
                {R"("Smarch 5, 2024")", "Smarch 5, 2024"},
                {R"("12/31/2024")", "12/31/2024"},
                {R"("2024/3-5")", "2024/3-5"},
                {R"("March 5 , 2024")", "March 5 , 2024"},
                {R"("March  5,  2024")", "March 5, 2024"},
                {R"("5 Mar., 2024")", "March 5, 2024"},
                {R"("5March 2024")", "5March 2024"},
                {R"("March 123, 2024")", "March 123, 2024"},
                {R"("2024/03/05/")", "2024/03/05/"},
                {"true", "true"}},
               longDate);
}

// Dates are read in one pass: text tens of thousands of characters long is no crash.
TEST(LongDate, VeryLongTextIsReadWithoutTrouble) {
    const std::string letters(30000, 'a');
    const std::string digits(30000, '1');
    const std::string spaces(30000, ' ');
    // Only the last row is a date: 30000 spaces count as a single gap.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {letters, letters},
        {digits, digits},
        {"5 " + letters + " 2024", "5 " + letters + " 2024"},
        {"2024/" + digits, "2024/" + digits},
        {"March" + spaces + "5," + spaces + "2024", "March 5, 2024"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(longDate(Json(text)), expected) << text.substr(0, 40);
}

TEST(LongDate, MomentsOutsideTheDateRangeComeBackUnchanged) {
    // Both whole-second limits are passed by one here, on either side of 1970. The 23-digit text
    // does not even fit a 64-bit integer, yet must come back digit for digit.
    expectEach({{"1e20", "100000000000000000000"},
                {"-8640000000001", "-8640000000001"},
                {R"("8640000000001")", "8640000000001"},
                {R"("99999999999999999999999")", "99999999999999999999999"}},
               longDate);
}

TEST(LongDate, MissingValuesGiveEmptyText) {
    EXPECT_EQ(longDate(Json()), "");
    expectEach({{"null", ""}, {R"("")", ""}}, longDate);
}

}
}
