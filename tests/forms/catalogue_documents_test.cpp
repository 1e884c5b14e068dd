// Every form of the catalogue × its sample records (tests/forms/samples/<key>.json: a full record,
// the record the page collects when only the required name is typed, and a hostile one) → a
// document that passes the package checker and never reads "null", "undefined", "NaN" or "$-0.00".
#include "engine/package.hpp"
#include "engine/xml.hpp"
#include "forms/catalogue.hpp"
#include "forms/dispatch.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/forms/letter_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;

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
    if (value.is_number() && key != "dentist_id") return -0.004;
    return value;
}

struct Sample {
    std::string formKey;
    std::string name;
    Json record;
};

std::ostream& operator<<(std::ostream& out, const Sample& sample) {
    return out << sample.formKey << "/" << sample.name;
}

std::vector<Sample> samples() {
    std::vector<Sample> list;
    for (const CatalogueEntry& form : formCatalogue()) {
        const std::filesystem::path file = std::filesystem::path(TESSALINE_SAMPLES_DIR) / (form.key + ".json");
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        const Json records = Json::parse(text.str(), nullptr, false);
        // A form without its sample file still gets a case, which fails and says so.
        if (!records.is_object()) {
            list.push_back({form.key, "samples", nullptr});
            continue;
        }
        for (const auto& [name, record] : records.items()) list.push_back({form.key, name, record});
        if (!records.contains("hostile") && records.contains("full")) {
            size_t next = 0;
            list.push_back({form.key, "hostile", hostileFrom(records["full"], next)});
        }
    }
    return list;
}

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

// The words a missing value must never turn into.
void expectNoMissingWords(const std::string& text, const std::string& where) {
    for (const std::string word : {"null", "undefined", "NaN", "$-0.00"}) {
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            const bool wordStart = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
            const size_t end = at + word.size();
            const bool wordEnd = end >= text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
            EXPECT_FALSE(wordStart && wordEnd)
                << where << " reads \"" << word << "\" near: " << text.substr(at < 40 ? 0 : at - 40, 80);
        }
    }
}

class CatalogueDocument : public ::testing::TestWithParam<Sample> {};

TEST_P(CatalogueDocument, IsAValidDocumentWithNoMissingWords) {
    const Sample& sample = GetParam();
    ASSERT_TRUE(sample.record.is_object()) << "tests/forms/samples/" << sample.formKey << ".json is missing or broken";
    const std::string templateBytes = testing::shippedTemplate(sample.formKey);
    ASSERT_FALSE(templateBytes.empty()) << "no built template " << sample.formKey << ".ott";

    const std::string document = generateForm(sample.formKey, sample.record, identityFor(sample.name), templateBytes);

    const engine::EntryMap entries = engine::readPackage(document);
    for (const char* part : {"content.xml", "styles.xml"}) {
        const engine::XmlDocument xml = engine::parseXml(*entries.find(part));
        const std::string text = engine::characterData(xmlDocGetRootElement(xml.get()));
        expectNoMissingWords(text, part);
        for (const char* placeholder : {"{{PRACTICE_NAME_HEADING}}", "{{PRACTICE_ADDRESS}}", "{{PRACTICE_CONTACT}}",
                                        "{{DENTIST_NAME}}", "{{PRACTICE_FOOTER}}"})
            if (sample.name != "hostile")
                EXPECT_EQ(text.find(placeholder), std::string::npos) << part << ": " << placeholder;
    }
    EXPECT_EQ(engine::testing::odfCheckFailures(document, sample.formKey + "/" + sample.name), "");

    // The full documents are opened in LibreOffice by the render test that follows.
    const std::filesystem::path folder = TESSALINE_DOCUMENTS_OUT;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (sample.formKey + "-" + sample.name + ".odt"), std::ios::binary) << document;
}

INSTANTIATE_TEST_SUITE_P(Forms, CatalogueDocument, ::testing::ValuesIn(samples()),
                         [](const auto& info) { return info.param.formKey + "_" + info.param.name; });

}
}
