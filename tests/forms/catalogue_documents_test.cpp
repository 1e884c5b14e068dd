// Every form of the catalogue × its sample records (tests/forms/samples/<key>.json: a full record,
// the record the page collects when only the required name is typed, and a hostile one) → a
// document that passes the package checker and never reads "null", "undefined", "NaN" or "$-0.00".
#include "engine/package.hpp"
#include "engine/xml.hpp"
#include "forms/catalogue.hpp"
#include "forms/dispatch.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/forms/letter_fixture.hpp"
#include "tests/forms/samples_fixture.hpp"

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

using testing::Sample;

class CatalogueDocument : public ::testing::TestWithParam<Sample> {};

TEST_P(CatalogueDocument, IsAValidDocumentWithNoMissingWords) {
    const Sample& sample = GetParam();
    const std::string document = testing::sampleDocument(sample);
    ASSERT_FALSE(document.empty());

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

INSTANTIATE_TEST_SUITE_P(Forms, CatalogueDocument, ::testing::ValuesIn(testing::catalogueSamples()),
                         [](const auto& info) { return info.param.formKey + "_" + info.param.name; });

}
}
