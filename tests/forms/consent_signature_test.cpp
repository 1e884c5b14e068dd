/*
 * Generates consents with and without signatures and reads the results back out of the package.
 * Each test starts from the signed sample, changes some of its members, runs generateForm on the
 * shipped template and compares the first column of the signature tables, line by line. Together
 * they cover the pictures and their manifest entries, the witness table coming and going, and the
 * refusal of unusable pictures. An unsigned consent without a witness must equal what the plain
 * letter fill produces, so signing adds nothing until it is needed.
 */
#include "engine/base64.hpp"
#include "engine/error.hpp"
#include "engine/package.hpp"
#include "engine/pipeline.hpp"
#include "forms/consent_form.hpp"
#include "forms/dispatch.hpp"
#include "forms/kit/signature.hpp"
#include "forms/letter.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/forms/letter_fixture.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;
using Texts = std::vector<std::string>;

// Compared exactly, so its length has to match the signing line in the template.
const std::string LINE = "_____________________________________";

// The signed consent of the samples: the patient's and the witness's signatures, each a 300 × 100 PNG.
Json signedSample() {
    // The file is read again on each call, so every test gets a copy it can change freely. A
    // missing file leaves the text empty, and Json::parse then throws.
    std::ifstream in(std::filesystem::path(TESSALINE_SAMPLES_DIR) / "consent_form.json");
    std::ostringstream text;
    text << in.rdbuf();
    return Json::parse(text.str())["signed"];
}

// Decodes the patient's signature only. The first test compares both stored pictures with it, so
// the sample must carry the same image for patient and witness.
std::string png() { return *engine::decodeBase64(signedSample()["patient_signature"].get<std::string>()); }

// The first column of a signature table, a paragraph a line; a frame reads "[name: picture, width × height]".
Texts firstColumn(xmlDoc* content, const std::string& table) {
    Texts lines;
    // The index applies within each row: cell 1 of every row is taken, and the paragraphs come
    // back in document order.
    const std::string cell = "//table:table[@table:name='" + table + "']//table:table-cell[1]/text:p";
    for (xmlNode* paragraph : engine::xpathAll(content, cell)) {
        std::string line = engine::nodeText(paragraph);
        // The search starts at the paragraph and looks for a direct child, so a frame is credited
        // to the line that holds it.
        if (xmlNode* frame = engine::xpathFirst(content, "draw:frame", paragraph)) {
            xmlNode* image = engine::xpathFirst(content, "draw:image", frame);
            line += "[" + engine::attribute(frame, "draw", "name") + ": " + engine::attribute(image, "xlink", "href") +
                    ", " + engine::attribute(frame, "svg", "width") + " × " +
                    engine::attribute(frame, "svg", "height") + "]";
        }
        // Empty paragraphs are kept as empty lines; they show where a picture or a date is absent.
        lines.push_back(line);
    }
    return lines;
}

// Loads the shipped template for each test. Skipping inside SetUp keeps the test body from
// running, so the tests can use templateBytes without checking it again.
class ConsentSignatures : public ::testing::Test {
protected:
    void SetUp() override {
        templateBytes = testing::shippedTemplate("consent_form");
        if (templateBytes.empty()) GTEST_SKIP() << "this build makes no templates";
    }
    std::string templateBytes;
};

TEST_F(ConsentSignatures, StandAboveTheSignersLinesAsPicturesOfThePackage) {
    const std::string document = generateForm("consent_form", signedSample(), {}, templateBytes);

    const engine::EntryMap entries = engine::readPackage(document);
    for (const char* picture : {"Pictures/patient_signature.png", "Pictures/witness_signature.png"}) {
        ASSERT_TRUE(entries.contains(picture)) << picture;
        // The stored bytes must be the decoded picture exactly, neither re-encoded nor scaled;
        // only the frame sets the printed size.
        EXPECT_EQ(*entries.find(picture), png());
        // An ODF package has to list its files in the manifest, so a picture that is stored but
        // not declared there fails here.
        EXPECT_NE(entries.find("META-INF/manifest.xml")
                      ->find(std::string("manifest:full-path=\"") + picture + "\" manifest:media-type=\"image/png\""),
                  std::string::npos)
            << picture;
    }
    // The width follows from the proportions: 0.8 in × 300 / 100 = 2.4 in.
    const engine::XmlDocument content = testing::packageContent(document);
    // 300 × 100 pixels fill the frame's 0.8 in height.
    EXPECT_EQ(firstColumn(content.get(), "Signatures"),
              (Texts{"[PatientSignature: Pictures/patient_signature.png, 2.4in × 0.8in]", LINE, "Patient Signature",
                     "2026-12-15", LINE, "Date (YYYY-MM-DD)"}));
    EXPECT_EQ(firstColumn(content.get(), "WitnessSignatures"),
              (Texts{"[WitnessSignature: Pictures/witness_signature.png, 2.4in × 0.8in]", LINE, "Jordan Lee — Witness",
                     "2026-12-15", LINE, "Date (YYYY-MM-DD)"}));
    // The witness table keeps the third cell but without any text in it.
    EXPECT_EQ(engine::nodeText(engine::xpathFirst(
                  content.get(), "//table:table[@table:name='WitnessSignatures']//table:table-cell[3]")),
              "");
    EXPECT_EQ(engine::testing::odfCheckFailures(document, "consent_form/signed"), "");
}

// An office suite saves the label paragraphs under styles of its own naming; the signers' columns
// are still found by their labels.
TEST_F(ConsentSignatures, FindTheSignersByTheirLabelsInAnOfficeSuitesSave) {
    engine::EntryMap entries = engine::readPackage(templateBytes);
    std::string content = *entries.find("content.xml");
    const std::string style = R"(text:style-name="SigLabel")";
    // The search resumes where the replacement was made. That cannot loop forever, because the new
    // text does not contain the old one.
    for (std::size_t at = content.find(style); at != std::string::npos; at = content.find(style, at))
        content.replace(at, style.size(), R"(text:style-name="P12")");
    entries.set("content.xml", content);
    // A zeroed tm has day 0, which is no valid date, so the day is set. Years count from 1900 and
    // months from 0, which makes this January 1, 2024.
    std::tm stamp{};
    stamp.tm_year = 124;
    stamp.tm_mday = 1;
    const std::string office = engine::writeArchive(entries.entries(), stamp);

    // The renamed template must give the same columns as the shipped one, so the lookup cannot
    // depend on the style name SigLabel.
    const engine::XmlDocument document =
        testing::packageContent(generateForm("consent_form", signedSample(), {}, office));
    EXPECT_EQ(firstColumn(document.get(), "Signatures"),
              (Texts{"[PatientSignature: Pictures/patient_signature.png, 2.4in × 0.8in]", LINE, "Patient Signature",
                     "2026-12-15", LINE, "Date (YYYY-MM-DD)"}));
    EXPECT_EQ(firstColumn(document.get(), "WitnessSignatures"),
              (Texts{"[WitnessSignature: Pictures/witness_signature.png, 2.4in × 0.8in]", LINE, "Jordan Lee — Witness",
                     "2026-12-15", LINE, "Date (YYYY-MM-DD)"}));
}

// Without a witness the second table is removed entirely, not left blank. With the signing time
// erased as well, the picture is still placed and the date line above its label stays empty.
TEST_F(ConsentSignatures, OnlyThePatientsWithoutAWitness) {
    Json record = signedSample();
    record["witness_required"] = false;
    record["witness_signature"] = nullptr;
    record["witness_name"] = "";
    record.erase("patient_signed_at");
    const engine::XmlDocument content =
        testing::packageContent(generateForm("consent_form", record, {}, templateBytes));
    EXPECT_EQ(firstColumn(content.get(), "Signatures"),
              (Texts{"[PatientSignature: Pictures/patient_signature.png, 2.4in × 0.8in]", LINE, "Patient Signature", "",
                     LINE, "Date (YYYY-MM-DD)"}));
    EXPECT_EQ(engine::xpathFirst(content.get(), "//table:table[@table:name='WitnessSignatures']"), nullptr);
}

// A witness the consent requires gets lines to sign on paper, under the patient's.
TEST_F(ConsentSignatures, ARequiredWitnessHasLinesBeforeAnyoneSigns) {
    // A named witness gets the name in the label, while an empty name falls back to "Witness
    // Signature".
    for (const auto& [name, label] : {std::pair{"Jordan Lee", "Jordan Lee — Witness"}, {"", "Witness Signature"}}) {
        Json record = signedSample();
        for (const char* key : {"patient_signature", "patient_signed_at", "witness_signature", "witness_signed_at"})
            record.erase(key);
        record["witness_name"] = name;
        const std::string document = generateForm("consent_form", record, {}, templateBytes);
        const engine::XmlDocument content = testing::packageContent(document);
        // The empty first line is where the picture would stand; the paragraph remains so that
        // there is room to sign.
        EXPECT_EQ(firstColumn(content.get(), "Signatures"),
                  (Texts{"", LINE, "Patient Signature", "", LINE, "Date (YYYY-MM-DD)"}));
        EXPECT_EQ(firstColumn(content.get(), "WitnessSignatures"),
                  (Texts{"", LINE, label, "", LINE, "Date (YYYY-MM-DD)"}));
        EXPECT_EQ(engine::testing::odfCheckFailures(document, "consent_form/witness lines"), "");
    }
}

TEST_F(ConsentSignatures, AnUnsignedConsentWithoutAWitnessIsTheLetterFillsDocument) {
    Json record = signedSample();
    record["witness_required"] = false;
    for (const char* key : {"patient_signature", "patient_signed_at", "witness_signature", "witness_signed_at"})
        record.erase(key);
    // Here the signatures are blanked, one with empty text and one with null, and the signing
    // times stay. Both forms must count as unsigned, and a time without a signature must leave no
    // trace in the engine data.
    Json emptied = signedSample();
    emptied["witness_required"] = false;
    emptied["patient_signature"] = "";
    emptied["witness_signature"] = nullptr;
    const Json engineData = consent_form::toEngineData(record);
    EXPECT_EQ(consent_form::toEngineData(emptied), engineData);

    // Compares the unpacked entries and not the archive bytes, so details of the archive such as
    // its time stamps do not matter.
    const auto entriesOf = [](const std::string& package) { return engine::readPackage(package).entries(); };
    EXPECT_EQ(entriesOf(generateForm("consent_form", emptied, {}, templateBytes)),
              entriesOf(engine::generateDocument(templateBytes, "consent_form", engineData, {}, &fillLetter)));
}

// The signer is the prefix of the record's member, "patient" giving "patient_signature"; the
// message is the complete text expected.
struct RefusalCase {
    std::string name;
    std::string signer;
    Json value;
    std::string message;
};

TEST_F(ConsentSignatures, RefusesWhatIsNoSignaturePicture) {
    // Starts with a real PNG so that only its size is wrong. The padding alone reaches the limit
    // and the picture pushes it over; the 257 KB in the message holds only while the sample
    // picture stays small.
    const std::string oversized = png() + std::string(maxSignatureBytes, '\0');
    // Each value fails at a different check. The data URL fails as Base64 because of characters
    // such as the colon and comma. The first 33 bytes of a PNG are its 8-byte signature and the
    // 25-byte IHDR chunk, so that picture has a header but no image data.
    const std::vector<RefusalCase> cases = {
        {"not Base64", "patient",
         "data:image/png;base64,iVBORw0KGgo=", "The patient's signature is refused: it is not valid Base64"},
        {"a GIF", "patient", engine::encodeBase64("GIF89a and the rest"),
         "The patient's signature is refused: the picture is not a PNG image"},
        {"over 256 KB", "witness", engine::encodeBase64(oversized),
         "The witness's signature is refused: the picture is 257 KB, more than the 256 KB allowed"},
        {"a number", "witness", 12, "The witness's signature is refused: it is not a picture"},
        {"a PNG header only", "patient", engine::encodeBase64(png().substr(0, 33)),
         "The patient's signature is refused: the PNG image is cut short"},
        {"a PNG cut short", "witness", engine::encodeBase64(png().substr(0, png().size() / 2)),
         "The witness's signature is refused: the PNG image is cut short"},
    };
    for (const RefusalCase& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        Json record = signedSample();
        record[refusal.signer + "_signature"] = refusal.value;
        // The check on its own and the generation must refuse with the same words, so a caller can
        // ask beforehand and show what generating would report.
        EXPECT_EQ(signatureProblem(record), refusal.message);
        try {
            generateForm("consent_form", record, {}, templateBytes);
            // Reached only if generateForm returned; without it a picture wrongly accepted would
            // pass unnoticed.
            ADD_FAILURE() << "generated";
        } catch (const engine::EngineError& error) {
            EXPECT_EQ(error.what(), refusal.message);
        }
    }
    // The unchanged sample has no problem, which shows that the refusals above come from the
    // replaced value.
    EXPECT_EQ(signatureProblem(signedSample()), std::nullopt);
}

}
}
