/*
 * Builds patient files as JSON from an index alone, so each run and both stores get the same data.
 * patientFile chooses the form, patient and save time, then wraps the record that patientRecord
 * makes for that patient. Nothing is random: values vary by taking the index modulo different
 * lengths, so the index must not be negative.
 */
#pragma once
// Patient records shaped like a busy office's: shared by the benchmarks of both stores.
#include "app/stores/patient_files.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>

#include <string>
#include <vector>

namespace bench {

using nlohmann::ordered_json;

// Inline, so several source files can include the header and still share one list.
inline const std::vector<std::string> formKeys = {"crown_pred",      "implant_pred",    "cdcp_pred",
                                                  "endo_pred",       "treatment_claim", "recall_letter",
                                                  "referral_letter", "consent_form"};
// With 14 given names here and 12 family names below, there are 168 different full names.
inline const std::vector<std::string> givenNames = {"Amélie", "Brandon",  "Chen",      "Dalia", "Émile",
                                                    "Farah",  "Gurpreet", "Hannah",    "Isaac", "Jun",
                                                    "Kateri", "Liam",     "Marie-Ève", "Noor"};
inline const std::vector<std::string> familyNames = {"Tremblay", "Gagnon", "Roy",    "Côté", "Bouchard", "MacDonald",
                                                     "Singh",    "Nguyen", "Wilson", "Lee",  "O'Brien",  "Bélanger"};

// A record shaped like a predetermination: patient and insurance blocks, teeth, fee rows and a
// narrative whose length varies, so the files spread over 1-3 KB.
inline ordered_json patientRecord(int index, const std::string& patientName) {
    ordered_json fees = ordered_json::array();
    // One to four fee rows. Index 7 gives four, for teeth 11, 16, 21 and 26, with fees from 1150.0
    // up to 1256.5.
    for (int row = 0; row < 1 + index % 4; ++row) {
        fees.push_back(ordered_json{{"tooth", std::to_string(11 + row * 5 + index % 7)},
                                    {"code", std::to_string(27201 + row * 10)},
                                    {"description", "Crown, porcelain fused to high noble metal"},
                                    {"fee", 1150.0 + row * 35.5},
                                    {"lab", 325.0}});
    }
    std::string narrative = "Existing large amalgam restoration with recurrent decay and a cusp fracture. ";
    // Adds 0 to 11 sentences, which is the main source of the spread in file size.
    for (int sentence = 0; sentence < index % 12; ++sentence)
        narrative += "Tooth is symptomatic on biting; crown recommended to protect the remaining structure. ";
    // The birth date's parts keep a fixed width and a valid range: years 1950 to 1999, months 01
    // to 09, days 10 to 19. Index 7 gives 1957-08-17.
    return ordered_json{{"patient",
                         {{"name", patientName},
                          {"dob", "19" + std::to_string(50 + index % 50) + "-0" + std::to_string(1 + index % 9) + "-1" +
                                      std::to_string(index % 10)},
                          {"address", std::to_string(100 + index % 900) + " Rue Saint-Denis, Montréal QC H2X 3K8"},
                          {"phone", "514-555-" + std::to_string(1000 + index % 9000)},
                          {"chart_no", "C" + std::to_string(100000 + index)}}},
                        {"insurance",
                         {{"carrier", "Great Northern Life"},
                          {"policy_no", "GN-" + std::to_string(4400000 + index)},
                          {"certificate_no", std::to_string(90000000 + index * 7)},
                          {"subscriber", patientName},
                          {"relationship", "Self"},
                          {"secondary", nullptr}}},
                        {"missing_teeth", ordered_json::array({"18", "28", "38", "48"})},
                        {"treatment_date", "2024-05-14"},
                        {"fees", fees},
                        {"diagnosis", narrative},
                        {"radiographs_enclosed", index % 2 == 0},
                        {"dentist_id", 1 + index % 3}};
}

// The patient of the index-th file.
inline std::string patientNameOf(int index) {
    // The family name moves on only after all given names have been used: index 15 takes entry 1
    // of both lists. From index 168 the names repeat.
    return givenNames[index % givenNames.size()] + " " + familyNames[(index / givenNames.size()) % familyNames.size()];
}

// The index-th patient file as saved, each under a name of its own.
inline ordered_json patientFile(int index) {
    const std::string patientName = patientNameOf(index);
    const std::string& formKey = formKeys[index % formKeys.size()];
    // Files are 37 minutes apart. The index is widened first because the product outgrows a 32-bit
    // int from index 968 on.
    const int64_t mtime = 1700000000000 + int64_t(index) * 37 * 60 * 1000;
    const std::string stem = tessaline::app::submissionFileName(formKey, patientName, mtime);
    // Cuts the five characters of .json and puts the index before a new extension. The name and
    // form both repeat after 168 files, so the index is what guarantees a distinct file name.
    const std::string name = stem.substr(0, stem.size() - 5) + "-" + std::to_string(index) + ".json";
    // The database benchmark's insert reads these five keys by name, so renaming one means
    // changing that statement too.
    return {{"name", name},
            {"template", formKey},
            {"patient_name", patientName},
            {"mtime", mtime},
            {"data", patientRecord(index, patientName)}};
}

}
