// The standard dental claim: its totals in cents, what it computes for the document, and the
// document its description makes on the claim template.
#include "forms/treatment_claim.hpp"

#include "forms/description.hpp"
#include "forms/dispatch.hpp"
#include "tests/forms/letter_fixture.hpp"
#include "tests/forms/predetermination_fixture.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;
using testing::Rows;
using Texts = std::vector<std::string>;

// A rendered procedure in which only the two amounts vary. They are Json and not double so that a
// case can pass null, text or a number.
Json procedure(Json fee, Json labFee) {
    return {{"date_of_service", "2026-03-05"}, {"tooth", "36"}, {"surfaces", ""}, {"code", "21222"},
            {"description", "Filling"},        {"units", 1},    {"fee", fee},     {"lab_fee", labFee}};
}

// One claim record and the two amounts worked out from it.
struct TotalsCase {
    std::string name;
    Json record;
    Texts expected;  // total charges, outstanding balance, as the payment summary shows them
};

// Lets googletest name the failing case instead of dumping its record.
std::ostream& operator<<(std::ostream& out, const TotalsCase& totalsCase) { return out << totalsCase.name; }

class ClaimTotals : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(ClaimTotals, AreWorkedOutInCents) {
    // The result is kept in a local because payment below is a reference into it.
    const Json engineData = treatment_claim::toEngineData(GetParam().record);
    const Json& payment = engineData["grids"]["ClinicalFindings2"];
    // Both amounts are compared as finished money text, so rounding, thousands separators and the
    // place of the sign are checked along with the sum.
    EXPECT_EQ((Texts{payment["Total Charges"], payment["Outstanding Balance"]}), GetParam().expected);
}

// Amounts are added as whole cents because doubles drift: 0.1 + 0.2 is slightly more than 0.3, and
// taking off a payment of 0.3 would leave a tiny remainder, while 10 + 20 - 30 cents is exactly 0.
// An overpayment is not cut off at zero: 1000 - 300 - 900 gives "$-200.00", with the sign after
// the dollar. Null, "n/a", a row that is not an object and a payment that is not a record each add
// nothing, but the text "150" is read as 150.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClaimTotals,
    ::testing::Values(
        TotalsCase{"PaidInFullOwesNothing",
                   {{"procedures_rendered", {procedure(100.10, nullptr), procedure(200.20, nullptr)}},
                    {"payment", {{"patient_payment", 100.10}, {"insurance_payment", 200.20}}}},
                   {"$300.30", "$0.00"}},
        TotalsCase{"LabFeesCountInTheCharges",
                   {{"procedures_rendered", {procedure(0.1, 0.2)}}, {"payment", {{"insurance_payment", 0.3}}}},
                   {"$0.30", "$0.00"}},
        TotalsCase{"OverpaymentLeavesANegativeBalance",
                   {{"procedures_rendered", {procedure(1000, nullptr)}},
                    {"payment", {{"patient_payment", 300}, {"insurance_payment", 900}}}},
                   {"$1,000.00", "$-200.00"}},
        TotalsCase{"MissingAndUnreadableAmountsCountAsZero",
                   {{"procedures_rendered", {procedure(nullptr, "n/a"), procedure("150", nullptr), "not a row"}},
                    {"payment", "not a record"}},
                   {"$150.00", "$150.00"}},
        TotalsCase{"NoProceduresAtAll", Json::object(), {"$0.00", "$0.00"}}),
    [](const auto& info) { return info.param.name; });

// A claim with deliberate gaps: the first procedure has no units, the second is a blank row as a
// form may hold it, the insurance payment is null and the narrative has spaces around it. The
// tests below rely on these gaps, so filling one in changes what they expect.
const Json FULL_CLAIM = {
    {"patient", {{"name", "Ada Lovelace"}, {"address", {"1 Main St", "Toronto ON"}}}},
    {"insurance", {{"carrier", "Acme Life"}, {"secondary", false}}},
    {"claim",
     {{"pred_reference", "PRED-2025-0432"},
      {"pred_date", "2025-11-02"},
      {"treatment_period_start", "2026-01-10"},
      {"treatment_period_end", "2026-03-05"},
      {"total_treatment_visits", 3}}},
    {"payment", {{"patient_payment", 300}, {"insurance_payment", nullptr}, {"notes", "Deposit at consultation."}}},
    {"date", "2026-03-06"},
    {"narrative", "  Crown seated on 36.  "},
    {"procedures_rendered",
     {{{"date_of_service", "2026-03-05"},
       {"tooth", "36"},
       {"surfaces", "MOD"},
       {"code", "27211"},
       {"description", "Crown"},
       {"units", nullptr},
       {"fee", 1000},
       {"lab_fee", 250}},
      {{"date_of_service", ""},
       {"tooth", ""},
       {"surfaces", ""},
       {"code", ""},
       {"description", ""},
       {"units", 1},
       {"fee", nullptr},
       {"lab_fee", nullptr}}}},
    {"supporting_documents", {"Periodontal charting", "Original predetermination response"}},
    {"dentist_id", 7}};

TEST(ClaimEngineData, ComputesTheFeeRowsAndThePaymentSummary) {
    const Json engineData = treatment_claim::toEngineData(FULL_CLAIM);
    // Charges are 1000 + 250 = 1250, and 1250 - 300 = 950 remains. The null insurance payment
    // counts as zero in the balance but is shown as blank, not as "$0.00".
    EXPECT_EQ(engineData["grids"]["ClinicalFindings2"], (Json{{"Patient Payment Received", "$300.00"},
                                                              {"Insurance Payment Received", ""},
                                                              {"Total Charges", "$1,250.00"},
                                                              {"Outstanding Balance", "$950.00"}}));
    // The narrative is trimmed first, then the payment notes follow on a line of their own.
    EXPECT_EQ(engineData["narrative"], "Crown seated on 36.\nDeposit at consultation.");
    // Surfaces join the tooth in brackets, since the fee rows have no field for them. Null units
    // become 1 and null amounts become 0; amounts stay numbers here and turn into money text
    // later, in the document. The blank row is kept, not dropped.
    EXPECT_EQ(engineData["fees"],
              (Json{{{"tooth", "36 (MOD)"},
                     {"code", "27211"},
                     {"description", "Crown (rendered March 5, 2026)"},
                     {"fee", 1000},
                     {"lab_fee", 250},
                     {"units", 1}},
                    {{"tooth", ""}, {"code", ""}, {"description", ""}, {"fee", 0}, {"lab_fee", 0}, {"units", 1}}}));
}

// The fee table has no date column: each procedure says when it was rendered.
TEST(ClaimEngineData, EachProcedureCarriesItsDateOfService) {
    // With a description the date follows in brackets; without one the phrase stands alone and
    // takes a capital. An empty date and a null date both leave the description untouched.
    const std::vector<std::pair<Json, std::string>> cases = {
        {{{"description", "Filling"}, {"date_of_service", "2026-03-05"}}, "Filling (rendered March 5, 2026)"},
        {{{"description", ""}, {"date_of_service", "2026-03-05"}}, "Rendered March 5, 2026"},
        {{{"description", "Filling"}, {"date_of_service", ""}}, "Filling"},
        {{{"description", "Filling"}, {"date_of_service", nullptr}}, "Filling"},
    };
    // Each row is sent through a claim of its own, so its fee row is the first one. The dumped row
    // tells which case failed.
    for (const auto& [row, description] : cases)
        EXPECT_EQ(treatment_claim::toEngineData({{"procedures_rendered", {row}}})["fees"][0]["description"],
                  description)
            << row.dump();
}

TEST(ClaimEngineData, AnEmptyRecordGivesEmptyParts) {
    // Patient and insurance become empty objects and the fees an empty list, not null, while the
    // ticks key is left out altogether. Payments that were not entered stay blank, unlike the
    // computed totals, which read "$0.00" for the same empty record.
    const Json engineData = treatment_claim::toEngineData(Json::object());
    EXPECT_EQ(engineData["patient"], Json::object());
    EXPECT_EQ(engineData["insurance"], Json::object());
    EXPECT_EQ(engineData["narrative"], "");
    EXPECT_EQ(engineData["fees"], Json::array());
    EXPECT_FALSE(engineData.contains("ticks"));
    EXPECT_EQ(engineData["grids"]["ClinicalFindings"]["Total Treatment Visits"], "");
    EXPECT_EQ(engineData["grids"]["ClinicalFindings2"]["Patient Payment Received"], "");
}

class ClaimDocument : public ::testing::Test {
protected:
    // Takes the full route a claim takes: template bytes in, finished package out, and its content
    // parsed for reading. The template is checked first, and a missing one gives a null document
    // that each test asserts on.
    engine::XmlDocument generate(const Json& record) {
        const std::string templateBytes = testing::shippedTemplate("treatment_claim");
        if (templateBytes.empty()) return engine::XmlDocument(nullptr);
        engine::DocumentIdentity identity;
        identity.dentist = "Dr. Jane Roe";
        // The order matters: the provider table shows them as CDA, RCDSO and office number, in
        // that sequence.
        identity.providerNumbers = {"123456789", "54321", "042A"};
        return testing::packageContent(generateForm("treatment_claim", record, identity, templateBytes));
    }
};

TEST_F(ClaimDocument, ReadsBackTableByTable) {
    engine::XmlDocument content = generate(FULL_CLAIM);
    ASSERT_NE(content.get(), nullptr) << "the claim template is not built";
    xmlDoc* document = content.get();
    EXPECT_EQ(testing::tableTexts(document, "ProviderInfo"),
              (Rows{{"Dentist Name", "Dr. Jane Roe", "CDA Provider No.", "123456789"},
                    {"RCDSO No.", "54321", "Office No.", "042A"}}));
    EXPECT_EQ(testing::tableTexts(document, "ClinicalFindings"),
              (Rows{{"Predetermination Reference", "PRED-2025-0432", "Predetermination Date", "November 2, 2025"},
                    {"Treatment Period — Start", "January 10, 2026", "Treatment Period — End", "March 5, 2026"},
                    {"Total Treatment Visits", "3", "", ""}}));
    // The template lists these labels in another order than the engine data does, so each value
    // has to land beside its own label. The spare last row stays blank.
    EXPECT_EQ(testing::tableTexts(document, "ClinicalFindings2"),
              (Rows{{"Total Charges", "$1,250.00", "Patient Payment Received", "$300.00"},
                    {"Insurance Payment Received", "", "Outstanding Balance", "$950.00"},
                    {"", "", "", ""}}));
    // The totals row keeps fees and lab fees apart, $1,000.00 and $250.00, whereas the payment
    // summary charges their sum, $1,250.00. The blank procedure prints "$0.00" twice because its
    // null amounts had already become 0.
    EXPECT_EQ(testing::tableTexts(document, "ProcedureCodes"),
              (Rows{{"Tooth", "Code", "Procedure Description", "Fee", "Lab Fee", "Units"},
                    {"36 (MOD)", "27211", "Crown (rendered March 5, 2026)", "$1,000.00", "$250.00", "1"},
                    {"", "", "", "$0.00", "$0.00", "1"},
                    {"TOTAL FEES CHARGED", "$1,000.00", "$250.00", ""}}));
    EXPECT_EQ(testing::narrativeParagraphs(document), (Texts{"Crown seated on 36.\nDeposit at consultation."}));
    // "No" answers the secondary coverage question, which the record sets to false; the other two
    // are its supporting documents.
    EXPECT_EQ(testing::tickedLabels(document),
              (Texts{"No", "Periodontal charting", "Original predetermination response"}));
    // This form has no upper arch chart table.
    EXPECT_EQ(engine::xpathFirst(document, "//table:table[@table:name='UpperArch']"), nullptr);
}

TEST_F(ClaimDocument, EveryDocumentOptionTicksItsOwnBox) {
    // The options come from the form's own catalogue, so one added there without a matching box on
    // the template fails here.
    const Json options = (*findFormData("treatment_claim"))["supporting_documents"];
    engine::XmlDocument content = generate({{"supporting_documents", options}});
    ASSERT_NE(content.get(), nullptr) << "the claim template is not built";
    Texts expected = options.get<Texts>();
    // The record says nothing about secondary coverage, and "No" is ticked all the same. It goes
    // first because that box comes before the document boxes; the comparison also needs the
    // catalogue to list its options in the order of the boxes.
    expected.insert(expected.begin(), "No");
    EXPECT_EQ(testing::tickedLabels(content.get()), expected);
}

}
}
