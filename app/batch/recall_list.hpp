#pragma once

#include "app/batch/csv_table.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::app {

// What a patient list's column can give a recall letter.
enum class RecallField {
    name,
    firstName,
    lastName,
    chartNumber,
    address1,
    address2,
    address3,
    city,
    province,
    postalCode,
    lastVisit,
    interval
};

// A recognised column: what it gives and where it stands in the header.
struct MatchedColumn {
    RecallField field;
    std::size_t column;
    std::string header;  // as the file spells it
};

// The columns a header gives, matched by name with case, spaces and punctuation ignored
// ("Patient Name", "patient_name" and "PATIENT NAME" are one name), in the order of RecallField;
// the first column of a name wins. Throws BatchError when no column names the patient.
std::vector<MatchedColumn> matchRecallColumns(const std::vector<std::string>& header);

// One letter to write: the row's line, the patient's name and the recall record.
struct PlannedLetter {
    std::size_t line;
    std::string patientName;
    nlohmann::ordered_json record;
};

struct SkippedRow {
    std::size_t line;
    std::string reason;
};

struct RecallPlan {
    std::vector<MatchedColumn> columns;
    std::vector<PlannedLetter> letters;
    std::vector<SkippedRow> skipped;
    bool readAsWindows1252 = false;
};

// The letters a patient list asks for: each row's patient (name, chart number, address lines), last
// visit and, when given, interval, over the base recall record (letter date, interval, next-visit
// items, message, salutation, closing, dentist). A row without a name, or with a last visit that is
// not a YYYY-MM-DD date or an interval that is not a whole number of months from 1 to 36, is
// skipped with its reason. Throws BatchError for a list without a name column.
RecallPlan planRecallLetters(const CsvTable& table, const nlohmann::ordered_json& baseRecord);

}
