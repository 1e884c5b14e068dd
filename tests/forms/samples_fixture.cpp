/*
 * Turns the sample records on disk into test cases and fills the shipped template of each one's
 * form. catalogueSamples reads one JSON file per catalogue form and derives a hostile record from
 * the full one where the file has none. sampleDocument later picks the identity by the sample's
 * name, so "full" and "hostile" carry meaning in both steps.
 */
#include "tests/forms/samples_fixture.hpp"

#include "forms/catalogue.hpp"
#include "forms/dispatch.hpp"
#include "tests/forms/letter_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tessaline::forms::testing {

namespace {

using Json = nlohmann::ordered_json;

// identityFor picks entries by position, so reordering them changes which text lands in which
// identity field.
const std::array<std::string, 6> HOSTILE_TEXTS = {
    "<b>Tom & \"Jerry\"</b> O'Brien </text:p><text:p>",
    "bell\x01 back\x08 tab\x0B feed\x0C unit\x1F end\xEF\xBF\xBE",
    "{{PRACTICE_NAME}} {{DENTIST_NAME}} [[BODY]] [Patient Name] Date: Dear Sincerely,",
    std::string(10 * 1024, 'W'),
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xE2\x80\xAE\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123",
    "\xF0\x9F\xA6\xB7 \xF0\x9F\x98\xAC \xE2\x9C\x8D\xEF\xB8\x8F "
    "\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xE2\x9A\x95\xEF\xB8\x8F",
};

// The full record with every text made hostile and every amount a sliver below zero.
Json hostileFrom(const Json& value, size_t& next, const std::string& key = {}) {
    // The counter is shared across the whole record, so successive strings take successive texts
    // and the seventh starts again at the first. Array items inherit the key of their array.
    // Booleans and nulls pass through.
    if (value.is_object()) {
        Json result = Json::object();
        for (const auto& [name, member] : value.items()) result[name] = hostileFrom(member, next, name);
        return result;
    }
    if (value.is_array()) {
        Json result = Json::array();
        for (const Json& item : value) result.push_back(hostileFrom(item, next, key));
        return result;
    }
    if (value.is_string()) return HOSTILE_TEXTS[next++ % HOSTILE_TEXTS.size()];
    // At two decimals this rounds to zero but keeps its sign, which is how "-0.00" can get
    // printed. dentist_id is an identifier, not an amount, so it stays.
    if (value.is_number() && key != "dentist_id") return -0.004;
    return value;
}

}

std::ostream& operator<<(std::ostream& out, const Sample& sample) {
    return out << sample.formKey << "/" << sample.name;
}

std::vector<Sample> catalogueSamples() {
    std::vector<Sample> list;
    for (const CatalogueEntry& form : formCatalogue()) {
        const std::filesystem::path file = std::filesystem::path(TESSALINE_SAMPLES_DIR) / (form.key + ".json");
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        // With exceptions off, a missing or malformed file gives a discarded value, which is not
        // an object.
        const Json records = Json::parse(text.str(), nullptr, false);
        // A form without its sample file still gets a case, which fails and says so.
        if (!records.is_object()) {
            list.push_back({form.key, "samples", nullptr});
            continue;
        }
        for (const auto& [name, record] : records.items()) list.push_back({form.key, name, record});
        // A hostile record written in the file takes precedence over a derived one.
        if (!records.contains("hostile") && records.contains("full")) {
            size_t next = 0;
            list.push_back({form.key, "hostile", hostileFrom(records["full"], next)});
        }
    }
    return list;
}

// Names other than "hostile" and "full" get a default identity with nothing filled in.
engine::DocumentIdentity identityFor(const std::string& sampleName) {
    engine::DocumentIdentity identity;
    if (sampleName == "hostile") {
        identity.name = "<Maple & \"Co\"> {{PRACTICE_FOOTER}}";
        identity.address = std::string("1 King St\x01 </text:p>");
        identity.contact = HOSTILE_TEXTS[4];
        identity.footer = HOSTILE_TEXTS[5];
        identity.dentist = HOSTILE_TEXTS[0];
        identity.providerNumbers = {HOSTILE_TEXTS[0], HOSTILE_TEXTS[1], HOSTILE_TEXTS[2]};
    } else if (sampleName == "full") {
        identity.name = "Maple Dental Centre";
        identity.address = "12 King St W, Toronto ON M5H 1A1";
        identity.contact = "Tel: 416-555-0100  •  info@mapledental.ca";
        identity.footer = "Maple Dental Centre  •  12 King St W, Toronto ON M5H 1A1";
        identity.dentist = "Dr. Jane Roe";
        identity.providerNumbers = {"123456789", "54321", "042A"};
    }
    return identity;
}

std::string sampleDocument(const Sample& sample) {
    if (!sample.record.is_object()) {
        ADD_FAILURE() << "tests/forms/samples/" << sample.formKey << ".json is missing or broken";
        return {};
    }
    const std::string templateBytes = shippedTemplate(sample.formKey);
    // A missing template is a failure here, whereas the letter tests skip.
    if (templateBytes.empty()) {
        ADD_FAILURE() << "no built template " << sample.formKey << ".ott";
        return {};
    }
    return generateForm(sample.formKey, sample.record, identityFor(sample.name), templateBytes);
}

}
