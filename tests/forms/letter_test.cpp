/*
 * Checks what fillLetter does to a letter's paragraphs, then how a filled letter leaves the full
 * document generation. Most tests parse a small body, fill it in memory and compare the top-level
 * paragraphs, style and text, with an expected list. In those tests the names in double braces
 * stay as they are, because the fill does not replace them. The last two tests generate whole
 * packages and read content.xml back, so there the practice's and dentist's details are expected
 * in place.
 */
#include "forms/letter.hpp"
#include "forms/dispatch.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/forms/letter_fixture.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;
using testing::Paragraph;

// The filler works on the parsed tree through a raw pointer, so the document has to outlive it.
// Returning the document hands the changed tree to the test.
engine::XmlDocument filled(const std::string& body, const Json& engineData) {
    engine::XmlDocument document = engine::parseXml(engine::testing::contentDocument(body));
    engine::TemplateFiller filler(document.get());
    fillLetter(filler, engineData);
    return document;
}

// Expected at the top of both layouts after a fill, with the placeholders untouched. The shipped
// layout test overwrites entries 1 to 3 by index, so the order here matters.
const std::vector<Paragraph> LETTERHEAD = {
    {"LogoPara", ""},
    {"PracticeInfo", "{{PRACTICE_NAME_HEADING}}"},
    {"PracticeInfo", "{{PRACTICE_ADDRESS}}"},
    {"PracticeRule", "{{PRACTICE_CONTACT}}"},
};

// Follows document order, which goes through the patient's cell before the dentist's; that is why
// the date caption appears twice.
const std::vector<std::string> TEMPLATE_SIGNATURE_LABELS = {"Patient Signature", "Date (YYYY-MM-DD)",
                                                            "{{DENTIST_NAME}} — Dentist", "Date (YYYY-MM-DD)"};

// What the addressed letter reads after the fill, top to bottom.
struct Letter {
    // Holds the whole line, prefix included: with no date given, "Date: " is expected and the
    // underscores are gone.
    std::string date;
    std::string name;
    std::string street;
    // Joins the address lines after the first with a comma and a space; a single-line address
    // leaves it empty.
    std::string city;
    std::string subject;
    std::string salutation;
    // One entry per paragraph. An empty list means the [[BODY]] paragraph itself is gone, not left
    // blank.
    std::vector<std::string> body;
    std::string closing;
};

// Pairs each text with the style its paragraph has in addressedLetterBody, so a change to that
// layout needs the same change here. Salutation and body share the BodyPara style.
std::vector<Paragraph> addressedLetter(const Letter& letter) {
    std::vector<Paragraph> paragraphs = LETTERHEAD;
    paragraphs.insert(paragraphs.end(), {{"LetterDate", letter.date},
                                         {"LetterAddr", letter.name},
                                         {"LetterAddr", letter.street},
                                         {"LetterAddr", letter.city},
                                         {"Subject", letter.subject},
                                         {"BodyPara", letter.salutation}});
    for (const std::string& text : letter.body) paragraphs.push_back({"BodyPara", text});
    // The two empty paragraphs are the ones around the signature table, whose own paragraphs are
    // not top-level and so are not listed.
    paragraphs.insert(paragraphs.end(), {{"Closing", letter.closing}, {"BodyPara", ""}, {"TinyPara", ""}});
    return paragraphs;
}

struct LetterCase {
    // Becomes part of the GoogleTest test name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    Json engineData;
    Letter expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LetterCase. It makes a failure report show the case name instead of the whole structure.
void PrintTo(const LetterCase& letterCase, std::ostream* out) { *out << letterCase.name; }

class AddressedLetterFill : public ::testing::TestWithParam<LetterCase> {};

TEST_P(AddressedLetterFill, PlacesEveryPart) {
    const LetterCase& letterCase = GetParam();
    const engine::XmlDocument document = filled(testing::addressedLetterBody(), letterCase.engineData);
    EXPECT_EQ(testing::topParagraphs(document.get()), addressedLetter(letterCase.expected));
    // Run for each case, this shows that filling the letter leaves the signature table alone.
    EXPECT_EQ(testing::signatureLabels(document.get()), TEMPLATE_SIGNATURE_LABELS);
}

// Three address lines against two in the next record: the first line becomes the street and the
// rest are joined, here into "Toronto ON, M5V 2T6".
const Json ADA = {{"name", "Ada Lovelace"}, {"address", {"12 Analytical Way", "Toronto ON", "M5V 2T6"}}};
const Json BOB = {{"name", "Bob Stone"}, {"address", {"3 Quarry Rd", "Sudbury ON"}}};

// An empty recipient object still counts as a recipient and blocks the fallback to the patient,
// while null does not. Empty salutation and closing texts keep the template's wording. Body
// entries are trimmed, and null, 42 and "" become "", "42" and "", each keeping its paragraph. An
// address given as text is split at line breaks, trimmed and rid of blank lines. In the last case
// "Re\x02" and "call" are separate literals because the hex escape would otherwise swallow the c
// and a.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddressedLetterFill,
    ::testing::Values(
        LetterCase{"three_address_lines",
                   {{"recipient", ADA},
                    {"date", "2024-03-05"},
                    {"re", "Your recall visit"},
                    {"body", {"  First paragraph. ", "Second paragraph.", "Third line one.\nThird line two."}}},
                   {"Date: March 5, 2024",
                    "Ada Lovelace",
                    "12 Analytical Way",
                    "Toronto ON, M5V 2T6",
                    "RE: Your recall visit",
                    "Dear Ada Lovelace,",
                    {"First paragraph.", "Second paragraph.", "Third line one.\nThird line two."},
                    "Sincerely,"}},
        LetterCase{"one_address_line_leaves_the_city_line_empty",
                   {{"recipient", {{"name", "Ada Lovelace"}, {"address", {"12 Analytical Way"}}}}},
                   {"Date: ", "Ada Lovelace", "12 Analytical Way", "", "RE: ", "Dear Ada Lovelace,", {}, "Sincerely,"}},
        LetterCase{"an_empty_recipient_addresses_nobody_even_with_a_patient",
                   {{"recipient", Json::object()}, {"patient", BOB}},
                   {"Date: ", "", "", "", "RE: ", "Dear ,", {}, "Sincerely,"}},
        LetterCase{"the_patient_without_a_recipient",
                   {{"patient", BOB}},
                   {"Date: ", "Bob Stone", "3 Quarry Rd", "Sudbury ON", "RE: ", "Dear Bob Stone,", {}, "Sincerely,"}},
        LetterCase{"a_null_recipient_counts_as_none",
                   {{"recipient", nullptr}, {"patient", BOB}},
                   {"Date: ", "Bob Stone", "3 Quarry Rd", "Sudbury ON", "RE: ", "Dear Bob Stone,", {}, "Sincerely,"}},
        LetterCase{"nothing_given", Json::object(), {"Date: ", "", "", "", "RE: ", "Dear ,", {}, "Sincerely,"}},
        LetterCase{"salutation_and_closing_replace_their_paragraphs",
                   {{"recipient", ADA}, {"salutation", "Hello Ada,"}, {"closing", "Warm regards,"}},
                   {"Date: ",
                    "Ada Lovelace",
                    "12 Analytical Way",
                    "Toronto ON, M5V 2T6",
                    "RE: ",
                    "Hello Ada,",
                    {},
                    "Warm regards,"}},
        LetterCase{"empty_salutation_and_closing_keep_the_template",
                   {{"recipient", ADA}, {"salutation", ""}, {"closing", ""}},
                   {"Date: ",
                    "Ada Lovelace",
                    "12 Analytical Way",
                    "Toronto ON, M5V 2T6",
                    "RE: ",
                    "Dear Ada Lovelace,",
                    {},
                    "Sincerely,"}},
        LetterCase{"an_empty_body_removes_the_placeholder",
                   {{"recipient", ADA}, {"body", Json::array()}},
                   {"Date: ",
                    "Ada Lovelace",
                    "12 Analytical Way",
                    "Toronto ON, M5V 2T6",
                    "RE: ",
                    "Dear Ada Lovelace,",
                    {},
                    "Sincerely,"}},
        LetterCase{"missing_and_number_entries_become_text",
                   {{"body", {nullptr, 42, ""}}},
                   {"Date: ", "", "", "", "RE: ", "Dear ,", {"", "42", ""}, "Sincerely,"}},
        LetterCase{
            "an_address_given_as_text_is_read_line_by_line",
            {{"recipient", {{"name", "Ada"}, {"address", "12 Analytical Way\n\n Toronto ON \nM5V 2T6"}}}},
            {"Date: ", "Ada", "12 Analytical Way", "Toronto ON, M5V 2T6", "RE: ", "Dear Ada,", {}, "Sincerely,"}},
        LetterCase{"characters_xml_forbids_are_dropped",
                   {{"recipient", {{"name", "Ada\x01 Lovelace"}}},
                    {"re",
                     "Re\x02"
                     "call"}},
                   {"Date: ", "Ada Lovelace", "", "", "RE: Recall", "Dear Ada Lovelace,", {}, "Sincerely,"}}),
    [](const ::testing::TestParamInfo<LetterCase>& info) { return std::string(info.param.name); });

TEST(HandoutFill, FillsOnlyTheDateAndTheBody) {
    // Recipient, subject, salutation and closing have no target in the handout, so giving them
    // must change nothing.
    const Json engineData = {{"recipient", ADA}, {"re", "Ignored"},      {"salutation", "Hi"},
                             {"closing", "Bye"}, {"date", "2024-11-30"}, {"body", {"INFORMED CONSENT", "Second."}}};
    const engine::XmlDocument document = filled(testing::handoutBody(), engineData);
    std::vector<Paragraph> expected = LETTERHEAD;
    // The body entries take the place of the [[BODY]] paragraph, and the empty BodyPara after it
    // survives as a paragraph of its own.
    expected.insert(expected.end(), {{"LetterDate", "Date: November 30, 2024"},
                                     {"BodyPara", "INFORMED CONSENT"},
                                     {"BodyPara", "Second."},
                                     {"BodyPara", ""},
                                     {"TinyPara", ""}});
    EXPECT_EQ(testing::topParagraphs(document.get()), expected);
    EXPECT_EQ(testing::signatureLabels(document.get()), TEMPLATE_SIGNATURE_LABELS);
}

TEST(LetterFill, PlaceholderInASpanFlattensItsWholeParagraph) {
    // Replacing the name turns the paragraph into plain text. The text:s element, OpenDocument's
    // space, goes without leaving a blank, hence "Dear Ada,welcome".
    const engine::XmlDocument document = filled(
        R"(<text:p text:style-name="BodyPara">Dear <text:span text:style-name="Strong">[Patient Name]</text:span>,)"
        R"(<text:s/><text:span text:style-name="Soft">welcome</text:span></text:p>)",
        {{"patient", {{"name", "Ada"}}}});
    EXPECT_EQ(testing::topParagraphs(document.get()), (std::vector<Paragraph>{{"BodyPara", "Dear Ada,welcome"}}));
    // The text comparison alone would not notice leftover empty elements, so the markup is checked
    // too.
    EXPECT_TRUE(engine::xpathAll(document.get(), "//text:span | //text:s").empty());
}

TEST(LetterFill, SpansWithoutPlaceholdersStay) {
    // The counterpart of the test above: a patient is given, but with no placeholder in the
    // paragraph its formatting has to survive.
    const engine::XmlDocument document =
        filled(R"(<text:p>Keep <text:span text:style-name="Strong">this</text:span></text:p>)", {{"patient", ADA}});
    EXPECT_EQ(engine::xpathAll(document.get(), "//text:span").size(), 1u);
}

TEST(LetterFill, BodyParagraphsTakeThePlaceholderStyle) {
    struct Case {
        const char* placeholder;
        const char* style;
    };
    // A missing and an empty style both fall back to BodyPara, while a named style is copied to
    // each new paragraph. In the third case "Intro" and "end" disappear, as the whole paragraph is
    // replaced and not just the marker.
    for (const Case& styleCase : {Case{"<text:p>[[BODY]]</text:p>", "BodyPara"},
                                  Case{R"(<text:p text:style-name="">[[BODY]]</text:p>)", "BodyPara"},
                                  Case{R"(<text:p text:style-name="Custom">Intro [[BODY]] end</text:p>)", "Custom"}}) {
        const engine::XmlDocument document =
            filled(std::string(styleCase.placeholder) + "<text:p>[[BODY]] again</text:p>", {{"body", {"One", "Two"}}});
        EXPECT_EQ(testing::topParagraphs(document.get()),
                  (std::vector<Paragraph>{{styleCase.style, "One"}, {styleCase.style, "Two"}, {"", "[[BODY]] again"}}))
            << styleCase.placeholder;
    }
}

TEST(LetterFill, AnyParagraphStartingWithDateIsTheDateLine) {
    // The match needs "Date:" at the very first character. The signature caption "Date
    // (YYYY-MM-DD)" has no colon there and the last paragraph starts with a space, so both stay as
    // they are. Both matching lines are rewritten, not just the first.
    const engine::XmlDocument document = filled(
        "<text:p>Date: ______</text:p><text:p>Date:</text:p><text:p>Date (YYYY-MM-DD)</text:p><text:p> Date: "
        "x</text:p>",
        {{"date", "2024-03-05"}});
    EXPECT_EQ(
        testing::topParagraphs(document.get()),
        (std::vector<Paragraph>{
            {"", "Date: March 5, 2024"}, {"", "Date: March 5, 2024"}, {"", "Date (YYYY-MM-DD)"}, {"", " Date: x"}}));
}

TEST(LetterFill, TemplateWithoutTargetsIsLeftAlone) {
    const std::string body = R"(<text:p text:style-name="P">Hello <text:span>there</text:span></text:p>)";
    const engine::XmlDocument document = filled(body, {{"recipient", ADA}, {"date", "2024-03-05"}, {"body", {"x"}}});
    // The untouched body also goes through parsing and serializing, so differences in how the XML
    // is written out cancel and only changes by the fill remain.
    EXPECT_EQ(engine::serializeXml(document),
              engine::serializeXml(engine::parseXml(engine::testing::contentDocument(body))));
}

// A rewritten paragraph drops a text box holding paragraphs that are still on the fill's list.
TEST(LetterFill, ParagraphsInsideARewrittenParagraphAreLetGo) {
    // Rewriting the date line removes the nested salutation and [[BODY]] paragraphs from the tree,
    // so later steps must not touch those nodes. The inner marker must not use up the body text
    // either: "Text." has to land in the outer [[BODY]] paragraph.
    const engine::XmlDocument document =
        filled(R"(<text:p>Date: <draw:frame><draw:text-box><text:p>Dear [Patient Name],</text:p>)"
               R"(<text:p>[[BODY]]</text:p></draw:text-box></draw:frame></text:p><text:p>[[BODY]]</text:p>)",
               {{"patient", ADA}, {"salutation", "Hi"}, {"date", "2024-03-05"}, {"body", {"Text."}}});
    EXPECT_EQ(testing::topParagraphs(document.get()),
              (std::vector<Paragraph>{{"", "Date: March 5, 2024"}, {"BodyPara", "Text."}}));
}

// The dentist's name reaches the signature block through the placeholder step, after the fill.
TEST(LetterGeneration, SignatureBlockCarriesTheDentistName) {
    engine::testing::TemplateParts parts = engine::testing::standardTemplate();
    // Only the content of the standard template is swapped; its other parts stay as the fixture
    // makes them.
    parts.content = engine::testing::contentDocument(testing::handoutBody());
    const std::string templateBytes = engine::testing::buildTemplate(parts);
    // An empty dentist name still replaces the placeholder, leaving the label with its leading
    // space. The pair type is spelled out because the loop needs one element type for the braced
    // list.
    for (const auto& [dentist, label] : {std::pair<std::string, std::string>{"Dr. Jane Roe", "Dr. Jane Roe — Dentist"},
                                         std::pair<std::string, std::string>{"", " — Dentist"}}) {
        engine::DocumentIdentity identity;
        identity.dentist = dentist;
        const std::string document =
            generateFormDocument(templateBytes, "consent_form", {{"body", {"Text."}}}, identity);
        const engine::XmlDocument content = testing::packageContent(document);
        // The dentist's label is the third of four; the other three have to come through
        // generation unchanged.
        EXPECT_EQ(testing::signatureLabels(content.get()),
                  (std::vector<std::string>{"Patient Signature", "Date (YYYY-MM-DD)", label, "Date (YYYY-MM-DD)"}));
    }
}

TEST(ShippedAddressedLetter, IsFilledLikeTheLayout) {
    const std::string templateBytes = testing::shippedLayout("addressed_letter");
    // Empty bytes mean the layout file could not be read, so the test is skipped instead of
    // failing.
    if (templateBytes.empty()) GTEST_SKIP() << "this build makes no templates";
    engine::DocumentIdentity identity;
    identity.name = "Maple Dental";
    identity.address = "12 King St W, Toronto ON";
    identity.contact = "Tel: 416-555-0100";
    identity.dentist = "Dr. Jane Roe";
    const Json engineData = {{"recipient", ADA},
                             {"date", "2024-03-05"},
                             {"re", "Your visit"},
                             {"body", {"First.", "Second."}},
                             {"closing", "Kind regards,"}};
    const std::string document =
        engine::generateDocument(templateBytes, "addressed_letter", engineData, identity, fillLetter);

    const engine::XmlDocument content = testing::packageContent(document);
    // Starts from the same expected list as the fixture letter, so the lines below spell out just
    // where the shipped layout or the practice's details make a difference.
    std::vector<Paragraph> expected = addressedLetter({"Date: March 5, 2024",
                                                       "Ada Lovelace",
                                                       "12 Analytical Way",
                                                       "Toronto ON, M5V 2T6",
                                                       "RE: Your visit",
                                                       "Dear Ada Lovelace,",
                                                       {"First.", "Second."},
                                                       "Kind regards,"});
    // Index 0 is the logo paragraph; the three entries after it are the placeholders that full
    // generation replaces with the identity's name, address and contact.
    expected[1].text = "Maple Dental";
    expected[2].text = "12 King St W, Toronto ON";
    expected[3].text = "Tel: 416-555-0100";
    // The space above the signature keeps it on the page of the closing.
    expected[expected.size() - 2] = {"SignSpace", ""};
    EXPECT_EQ(testing::topParagraphs(content.get()), expected);
    // The dentist alone signs a letter.
    EXPECT_EQ(testing::signatureLabels(content.get()), std::vector<std::string>{"Dr. Jane Roe — Dentist"});
    // The check reports its findings as text, so comparing with an empty string prints them when
    // the test fails.
    EXPECT_EQ(engine::testing::odfCheckFailures(document, "addressed_letter"), "");
}

}
}
