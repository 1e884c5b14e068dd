/*
 * Follows a patient list from raw CSV text to one letter record per usable row. readCsv gives rows
 * that remember the line they start on, matchRecallColumns ties header cells to recall fields, and
 * planRecallLetters merges the rows with a base record. A list that can't be used as a whole is
 * expected to throw BatchError, while a bad row only lands in the plan's skipped list with its
 * line and reason. The input is built in memory, so the tests share no files or state.
 */
#include "app/batch/batch_error.hpp"
#include "app/batch/csv_table.hpp"
#include "app/batch/recall_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaline::app {
namespace {

using Json = nlohmann::ordered_json;
using Rows = std::vector<std::vector<std::string>>;

Rows fieldsOf(const CsvTable& table) {
    Rows rows;
    for (const CsvRow& row : table.rows) rows.push_back(row.fields);
    return rows;
}

std::vector<std::size_t> linesOf(const CsvTable& table) {
    std::vector<std::size_t> lines;
    for (const CsvRow& row : table.rows) lines.push_back(row.line);
    return lines;
}

struct CsvCase {
    std::string name;
    std::string text;
    Rows rows;
    std::vector<std::size_t> lines;
};

TEST(ReadCsv, ReadsRecordsWithTheLineTheyStartOn) {
    const std::vector<CsvCase> cases = {
        {"plain", "Name,Chart\nAnn Lee,C1\nBo Chan,C2\n", {{"Ann Lee", "C1"}, {"Bo Chan", "C2"}}, {2, 3}},
        {"crlf and no final line break",
         "Name,Chart\r\nAnn Lee,C1\r\nBo Chan,C2",
         {{"Ann Lee", "C1"}, {"Bo Chan", "C2"}},
         {2, 3}},
        {"byte-order mark", "\xEF\xBB\xBFName\nAnn Lee\n", {{"Ann Lee"}}, {2}},
        {"quoted comma, quote and line break",
         "Name,Address 1\n\"Lee, Ann\",\"12 \"\"B\"\" St\nUnit 4\"\nBo Chan,9 Elm\n",
         {{"Lee, Ann", "12 \"B\" St\nUnit 4"}, {"Bo Chan", "9 Elm"}},
         {2, 4}},
        {"blank lines and empty rows", "Name\n\nAnn Lee\n,\n\r\nBo Chan\n", {{"Ann Lee"}, {"Bo Chan"}}, {3, 6}},
    };
    for (const CsvCase& testCase : cases) {
        const CsvTable table = readCsv(testCase.text);
        EXPECT_EQ(fieldsOf(table), testCase.rows) << testCase.name;
        EXPECT_EQ(linesOf(table), testCase.lines) << testCase.name;
        EXPECT_FALSE(table.readAsWindows1252) << testCase.name;
    }
}

TEST(ReadCsv, ReadsTextThatIsNotUtf8AsWindows1252) {
    // The byte E9 followed by "l" is not valid UTF-8, which makes the whole text count as
    // Windows-1252. There E9 is é and 93 and 94 are curly quotes, and the fields come back
    // converted to UTF-8.
    const CsvTable table = readCsv("Name\nAm\xE9lie \x93Mimi\x94 Tremblay\n");
    EXPECT_TRUE(table.readAsWindows1252);
    EXPECT_EQ(fieldsOf(table), (Rows{{"Amélie “Mimi” Tremblay"}}));
    EXPECT_FALSE(readCsv("Name\nAmélie\n").readAsWindows1252);
}

TEST(ReadCsv, RefusesWhatIsNoPatientList) {
    // The binary text needs its explicit length of 12, since a std::string built from a plain
    // literal would stop at the first zero byte and lose the rest.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string("PK\x03\x04\0\0binary", 12), "not a CSV file"},
        {"", "no header row"},
        {"Name\n\"Ann Lee\n", "never closed"},
        {"Name\nAnn \"The\" Lee\n", "line 2 is not valid CSV"},
        {"Name\n" + std::string(maxCsvColumns + 10, ',') + "\n", "line 2 has more than 500 columns"},
        {std::string(maxCsvBytes + 1, 'a'), "larger than 20 MB"},
    };
    for (const auto& [text, message] : cases) {
        try {
            readCsv(text);
            // ADD_FAILURE doesn't leave the loop, so the remaining cases still run. The text is
            // cut to 40 characters because one case is over 20 MB long.
            ADD_FAILURE() << "accepted: " << text.substr(0, 40);
        } catch (const BatchError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(MatchRecallColumns, MatchesNamesWhateverTheirCaseSpacingAndPunctuation) {
    const std::vector<std::string> header = {
        "PATIENT NAME", "chart_no",    "Address Line 1",  "address-2",         "City",
        "Prov",         "Postal Code", "Last Visit Date", "Interval (months)", "Notes"};
    std::vector<std::pair<RecallField, std::size_t>> matched;
    for (const MatchedColumn& column : matchRecallColumns(header)) matched.emplace_back(column.field, column.column);
    // "Notes" at index 9 matches no recall field and must be absent. The comparison also fixes the
    // order of the matches, not just their presence.
    EXPECT_EQ(matched, (std::vector<std::pair<RecallField, std::size_t>>{
                           {RecallField::name, 0},
                           {RecallField::chartNumber, 1},
                           {RecallField::address1, 2},
                           {RecallField::address2, 3},
                           {RecallField::city, 4},
                           {RecallField::province, 5},
                           {RecallField::postalCode, 6},
                           {RecallField::lastVisit, 7},
                           {RecallField::interval, 8},
                       }));
}

TEST(MatchRecallColumns, RefusesAListWithoutANameColumn) {
    try {
        matchRecallColumns({"Chart", "Phone"});
        ADD_FAILURE() << "accepted a list without names";
    } catch (const BatchError& error) {
        EXPECT_NE(std::string(error.what()).find("the columns are \"Chart\", \"Phone\""), std::string::npos);
    }
}

TEST(PlanRecallLetters, TakesThePatientFromTheRowAndTheRestFromTheBase) {
    const CsvTable table = readCsv(
        "First Name,Last Name,Chart,Address 1,City,Province,Postal,Last Visit,Interval\n"
        "Ann,Lee,C1,12 Elm St,Ottawa,ON,K1A 0B1,2025/03/05 10:30,9\n"
        "Bo,,,,,,,,\n");
    // The base holds a value of its own for the visit, the interval and the patient, so a value
    // wrongly carried over or wrongly dropped shows up in the records below.
    const Json base = {{"date", "2026-12-01"},
                       {"recommended_recall_interval_months", 6},
                       {"last_visit_date", "2020-01-01"},
                       {"closing", "Warm regards,"},
                       {"patient", {{"name", "Someone Else"}}}};
    const RecallPlan plan = planRecallLetters(table, base);
    ASSERT_EQ(plan.letters.size(), 2u);
    EXPECT_TRUE(plan.skipped.empty());

    const Json& ann = plan.letters[0].record;
    EXPECT_EQ(plan.letters[0].patientName, "Ann Lee");
    EXPECT_EQ(ann["patient"],
              (Json{{"name", "Ann Lee"}, {"chart_number", "C1"}, {"address", {"12 Elm St", "Ottawa, ON  K1A 0B1"}}}));
    // The cell "2025/03/05 10:30" loses its time and gets dashes, so slashes are accepted when the
    // year comes first.
    EXPECT_EQ(ann["last_visit_date"], "2025-03-05");
    EXPECT_EQ(ann["recommended_recall_interval_months"], 9);
    EXPECT_EQ(ann["date"], "2026-12-01");
    EXPECT_EQ(ann["closing"], "Warm regards,");

    // An empty cell is this patient's missing value, never the base record's other patient's.
    const Json& bo = plan.letters[1].record;
    EXPECT_EQ(bo["patient"], (Json{{"name", "Bo"}, {"chart_number", nullptr}, {"address", Json::array()}}));
    EXPECT_TRUE(bo["last_visit_date"].is_null());
    // The interval is the exception among the empty cells: it falls back to the base's 6, while
    // the last visit turns null although the base has one.
    EXPECT_EQ(bo["recommended_recall_interval_months"], 6);
}

TEST(PlanRecallLetters, SkipsRowsItCannotUseWithTheirLineAndReason) {
    const CsvTable table = readCsv(
        "Name,Last Visit,Interval\n"
        "Ann Lee,2025-03-05,6\n"
        " ,2025-03-05,6\n"
        "Bo Chan,03/05/2025,6\n"
        "\"Cy\nDee\",2025-02-30,6\n"
        "Di Roy,,twelve\n"
        "Ed Fox,,48\n");
    const RecallPlan plan = planRecallLetters(table, Json::object());
    ASSERT_EQ(plan.letters.size(), 1u);
    EXPECT_EQ(plan.letters[0].line, 2u);
    std::vector<std::pair<std::size_t, std::string>> skipped;
    for (const SkippedRow& row : plan.skipped) skipped.emplace_back(row.line, row.reason);
    EXPECT_EQ(skipped, (std::vector<std::pair<std::size_t, std::string>>{
                           {3, "no patient name"},
                           {4, "last visit \"03/05/2025\" is not a date (YYYY-MM-DD)"},
                           {5, "last visit \"2025-02-30\" is not a date (YYYY-MM-DD)"},
                           {7, "interval \"twelve\" is not a whole number of months from 1 to 36"},
                           {8, "interval \"48\" is not a whole number of months from 1 to 36"},
                       }));
}

}
}
