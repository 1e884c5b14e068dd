/*
 * Turns a patient list into a plan: one letter record per usable row, and a line number with a
 * reason for each row passed over. planRecallLetters first matches header names to fields, which
 * throws if no column names the patient, then reads each row through a RowReader that looks cells
 * up by field. rowRecord lays the row's values over a copy of the base record. A bad cell costs
 * only its own row; a header without a name column stops the whole list.
 */
#include "app/batch/recall_list.hpp"

#include "app/batch/batch_error.hpp"
#include "engine/unicode_text.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <utility>
#include <variant>

namespace tessaline::app {

using Json = nlohmann::ordered_json;

namespace {

struct FieldNames {
    RecallField field;
    std::vector<std::string_view> names;  // already folded: lower-case letters and digits
};

const std::vector<FieldNames>& fieldNames() {
    static const std::vector<FieldNames> table = {
        {RecallField::name, {"patientname", "name", "patient", "fullname"}},
        {RecallField::firstName, {"firstname", "givenname"}},
        {RecallField::lastName, {"lastname", "surname", "familyname"}},
        {RecallField::chartNumber, {"chart", "chartnumber", "chartno", "fileno", "filenumber"}},
        {RecallField::address1, {"address1", "addressline1", "address", "street", "streetaddress"}},
        {RecallField::address2, {"address2", "addressline2"}},
        {RecallField::address3, {"address3", "addressline3"}},
        {RecallField::city, {"city", "town"}},
        {RecallField::province, {"province", "prov"}},
        {RecallField::postalCode, {"postalcode", "postal", "postcode"}},
        {RecallField::lastVisit, {"lastvisit", "lastvisitdate", "lastseen", "lastappointment"}},
        {RecallField::interval,
         {"intervalmonths", "interval", "recallinterval", "recallintervalmonths", "recallmonths"}},
    };
    return table;
}

// Lower-case ASCII letters and digits only: case, spaces and punctuation do not tell names apart.
std::string folded(std::string_view header) {
    std::string name;
    for (const char character : header) {
        // Explicit ranges keep the result independent of the locale and drop the bytes of accented
        // letters: "File No." gives "fileno", "Prénom" gives "prnom".
        if (character >= 'A' && character <= 'Z')
            name += static_cast<char>(character - 'A' + 'a');
        else if ((character >= 'a' && character <= 'z') || (character >= '0' && character <= '9'))
            name += character;
    }
    return name;
}

// Holds references, so the columns and the row must outlive it. has() tells whether the list has
// the column at all, text() gives the trimmed cell; rowRecord needs both to tell a blank cell from
// an absent column.
struct RowReader {
    const std::vector<MatchedColumn>& columns;
    const CsvRow& row;

    bool has(RecallField field) const {
        return std::any_of(columns.begin(), columns.end(), [&](const MatchedColumn& c) { return c.field == field; });
    }

    std::string text(RecallField field) const {
        // A row shorter than the header gives an empty text, the same as a blank cell or an
        // unmatched field.
        for (const MatchedColumn& column : columns)
            if (column.field == field && column.column < row.fields.size())
                return engine::trimWhitespace(row.fields[column.column]);
        return {};
    }
};

std::string joinedNonEmpty(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (const std::string& piece : pieces) {
        if (piece.empty()) continue;
        if (!text.empty()) text += separator;
        text += piece;
    }
    return text;
}

std::string patientName(const RowReader& reader) {
    // Chosen row by row: a blank name cell falls back to first and last name, and one of these
    // alone is enough. An empty result makes planRecallLetters skip the row.
    const std::string name = reader.text(RecallField::name);
    if (!name.empty()) return name;
    return joinedNonEmpty({reader.text(RecallField::firstName), reader.text(RecallField::lastName)}, " ");
}

// The address lines (a cell holding line breaks gives one line each), then "City, Province  Postal
// code" as one more line when the list splits it.
Json addressLines(const RowReader& reader) {
    Json lines = Json::array();
    for (const RecallField field : {RecallField::address1, RecallField::address2, RecallField::address3}) {
        const std::string cell = reader.text(field);
        std::string_view rest = cell;
        while (!rest.empty()) {
            const std::size_t end = rest.find_first_of("\r\n");
            std::string line = engine::trimWhitespace(rest.substr(0, end));
            if (!line.empty()) lines.push_back(std::move(line));
            // Only one break character is removed, so a CRLF pair leaves an empty piece between
            // the two, which the check above drops.
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    }
    // Empty pieces take their separator with them: "Halifax" and "NS" give "Halifax, NS", a
    // province alone gives "NS".
    const std::string place =
        joinedNonEmpty({reader.text(RecallField::city), reader.text(RecallField::province)}, ", ");
    std::string cityLine = joinedNonEmpty({place, reader.text(RecallField::postalCode)}, "  ");
    if (!cityLine.empty()) lines.push_back(std::move(cityLine));
    return lines;
}

// "2025-03-05" from "2025-03-05", "2025/03/05" or either with a time after it; none for anything else.
std::optional<std::string> isoDate(std::string text) {
    // What follows the space or T is cut unread, so "2025-03-05T09:30" becomes "2025-03-05".
    if (text.size() > 10 && (text[10] == ' ' || text[10] == 'T')) text.resize(10);
    // The length test comes first and guards the indexing. Both separators must be the same, so
    // "2025-03/05" is refused.
    if (text.size() != 10 || text[4] != text[7] || (text[4] != '-' && text[4] != '/')) return std::nullopt;
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    const auto number = [&](std::size_t at, std::size_t length, auto& value) {
        const char* end = text.data() + at + length;
        const auto [parsed, error] = std::from_chars(text.data() + at, end, value);
        return error == std::errc() && parsed == end;
    };
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day)) return std::nullopt;
    // Catches dates that are well formed but do not exist, such as 2025-02-30.
    if (!std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)).ok())
        return std::nullopt;
    text[4] = text[7] = '-';
    return text;
}

std::optional<int> months(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [parsed, error] = std::from_chars(text.data(), end, value);
    // The whole cell must be the number: "6" passes; "6 months", "6.0", "0" and "37" do not.
    if (error != std::errc() || parsed != end || value < 1 || value > 36) return std::nullopt;
    return value;
}

// The letter for one row, or the reason it is skipped.
std::variant<Json, std::string> rowRecord(const RowReader& reader, const std::string& name, const Json& base) {
    Json record = base.is_object() ? base : Json::object();
    const std::string chart = reader.text(RecallField::chartNumber);
    // Replaces the patient object whole, so nothing under it in the base record carries over into
    // a row's letter; an empty chart number becomes null.
    record["patient"] = {
        {"name", name}, {"chart_number", chart.empty() ? Json() : Json(chart)}, {"address", addressLines(reader)}};
    // Without the column the base record's date stays; a blank cell sets null over it; an
    // unreadable date skips the row.
    if (reader.has(RecallField::lastVisit)) {
        const std::string lastVisit = reader.text(RecallField::lastVisit);
        const std::optional<std::string> date = lastVisit.empty() ? std::nullopt : isoDate(lastVisit);
        if (!lastVisit.empty() && !date) return "last visit \"" + lastVisit + "\" is not a date (YYYY-MM-DD)";
        record["last_visit_date"] = date ? Json(*date) : Json();
    }
    // Here a blank cell and a missing column act alike: the base record's interval stays.
    const std::string interval = reader.text(RecallField::interval);
    if (!interval.empty()) {
        const std::optional<int> value = months(interval);
        if (!value) return "interval \"" + interval + "\" is not a whole number of months from 1 to 36";
        record["recommended_recall_interval_months"] = *value;
    }
    return record;
}

}

std::vector<MatchedColumn> matchRecallColumns(const std::vector<std::string>& header) {
    std::vector<MatchedColumn> matched;
    for (const FieldNames& names : fieldNames()) {
        // The leftmost matching column wins: with the columns "Name" and "Patient Name" in that
        // order, the first is used and the second stays unmatched.
        for (std::size_t column = 0; column < header.size(); ++column) {
            const std::string name = folded(header[column]);
            const bool taken = std::any_of(matched.begin(), matched.end(),
                                           [&](const MatchedColumn& other) { return other.column == column; });
            if (!taken && std::find(names.names.begin(), names.names.end(), name) != names.names.end()) {
                matched.push_back({names.field, column, header[column]});
                break;
            }
        }
    }
    // Any one of the three name columns is enough; the other fields are optional.
    const bool named = std::any_of(matched.begin(), matched.end(), [](const MatchedColumn& column) {
        return column.field == RecallField::name || column.field == RecallField::firstName ||
               column.field == RecallField::lastName;
    });
    if (!named) {
        std::string found;
        for (const std::string& name : header) found += (found.empty() ? "\"" : ", \"") + name + "\"";
        throw BatchError(
            "no column names the patient (looked for \"Patient Name\", \"Name\" or \"First Name\" and "
            "\"Last Name\"; the columns are " +
            found + ")");
    }
    return matched;
}

RecallPlan planRecallLetters(const CsvTable& table, const Json& baseRecord) {
    RecallPlan plan;
    plan.columns = matchRecallColumns(table.header);
    plan.readAsWindows1252 = table.readAsWindows1252;
    for (const CsvRow& row : table.rows) {
        const RowReader reader{plan.columns, row};
        const std::string name = patientName(reader);
        if (name.empty()) {
            plan.skipped.push_back({row.line, "no patient name"});
            continue;
        }
        // Holds either the finished record or the reason to skip the row; letters and skipped rows
        // both keep the order of the file.
        auto record = rowRecord(reader, name, baseRecord);
        if (auto* reason = std::get_if<std::string>(&record))
            plan.skipped.push_back({row.line, std::move(*reason)});
        else
            plan.letters.push_back({row.line, name, std::move(std::get<Json>(record))});
    }
    return plan;
}

}
