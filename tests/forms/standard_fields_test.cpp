/*
 * Checks the helpers that turn the patient and insurance records into one labelled grid, and the
 * missing teeth into a list of texts. Records are parsed from JSON text, handed to the helper, and
 * the result is compared with its order included. Absent, null and wrongly typed input is covered
 * too, and has to give empty texts or an empty list rather than an error.
 */
#include "forms/kit/standard_fields.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;

// A list of pairs makes the order of the labels part of the comparison. get<std::string>() throws
// on a value that is not text, so a number passed through unconverted fails the test.
std::vector<std::pair<std::string, std::string>> entries(const Json& grid) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [label, value] : grid.items()) pairs.emplace_back(label, value.get<std::string>());
    return pairs;
}

TEST(PatientInsuranceGrid, GivesEveryStandardLabelInGridOrder) {
    const Json patient = Json::parse(R"({"name": "Ana Silva", "date_of_birth": "1980-07-04",
        "address": ["12 Main St", "Toronto, ON M5V 1A1"], "phone": "416-555-0100", "chart_number": 4711})");
    const Json insurance = Json::parse(R"({"carrier": "Northern Mutual", "carrier_id": "NM01", "policy_number": "P-9",
        "certificate": "C-3", "subscriber": "Jo Silva", "relationship": "Spouse", "subscriber_dob": "1979-01-15",
        "secondary": true})");

    // The chart number goes in as the number 4711 and comes out as text. The secondary flag is in
    // the record but gets no entry here.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Patient Name", "Ana Silva"},
        {"Date of Birth", "July 4, 1980"},
        {"Patient Address", "12 Main St, Toronto, ON M5V 1A1"},
        {"Phone", "416-555-0100"},
        {"Chart / File No.", "4711"},
        {"Insurance Carrier", "Northern Mutual"},
        {"Carrier ID / EDI", "NM01"},
        {"Policy / Plan No.", "P-9"},
        {"Certificate / Division", "C-3"},
        {"Subscriber / Policyholder", "Jo Silva"},
        {"Relationship", "Spouse"},
        {"Subscriber DOB", "January 15, 1979"},
    };
    EXPECT_EQ(entries(patientInsuranceGrid(patient, insurance)), expected);
}

TEST(PatientInsuranceGrid, UsesTheGivenNameLabel) {
    const Json grid = patientInsuranceGrid(Json::parse(R"({"name": "Ana"})"), Json(), "Client Name");
    // The replaced label must keep the first place, not be appended after the others.
    EXPECT_EQ(grid.begin().key(), "Client Name");
    EXPECT_EQ(grid["Client Name"], "Ana");
    EXPECT_FALSE(grid.contains("Patient Name"));
}

TEST(PatientInsuranceGrid, MissingRecordsAndFieldsGiveEmptyTexts) {
    for (const char* patient : {"null", "{}", R"({"name": null, "address": null, "date_of_birth": null})"}) {
        SCOPED_TRACE(patient);
        const Json grid = patientInsuranceGrid(Json::parse(patient), Json::parse("null"));
        EXPECT_EQ(grid.size(), 12u);
        // A null value would not equal the empty text, so every label needs a real string.
        for (const auto& [label, value] : grid.items()) EXPECT_EQ(value, "") << label;
    }
}

TEST(PatientInsuranceGrid, TakesATextAddressUnchanged) {
    const Json grid = patientInsuranceGrid(Json::parse(R"({"address": "12 Main St\nToronto"})"), Json());
    // A list of address lines is joined by ", ", but an address that is already text keeps its
    // line break.
    EXPECT_EQ(grid["Patient Address"], "12 Main St\nToronto");
}

TEST(MissingTeeth, GivesEachEntryAsText) {
    EXPECT_EQ(missingTeeth(Json::parse(R"({"missing_teeth": ["36", 46, "18"]})")),
              (std::vector<std::string>{"36", "46", "18"}));
}

TEST(MissingTeeth, IsEmptyWithoutAList) {
    // The last record holds a lone text instead of a list; it counts as no list and is not read as
    // one tooth.
    for (const char* data : {"null", "{}", R"({"missing_teeth": null})", R"({"missing_teeth": "36"})"}) {
        SCOPED_TRACE(data);
        EXPECT_TRUE(missingTeeth(Json::parse(data)).empty());
    }
}

}
}
