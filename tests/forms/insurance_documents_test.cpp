// What every insurance document does alike: it ticks the secondary coverage answer of its
// insurance record, and its fee table's headings repeat on every page the table runs onto.
#include "tests/forms/letter_fixture.hpp"
#include "tests/forms/predetermination_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessaline::forms {
namespace {

using Json = nlohmann::ordered_json;
using testing::Rows;

// Generates each listed form from a small record and inspects the resulting content twice: once
// for the ticked labels, once for the fee table's rows. Both tests walk this same list, so a key
// added here must satisfy both. A key whose content comes back null ends the running test before
// the pointer is used, which leaves the keys after it unexamined in that run.
const std::vector<std::string> INSURANCE_FORMS = {
    "crown_pred",   "implant_pred",    "endo_pred",       "scaling_pred", "perio_pred",      "bridge_pred",
    "denture_pred", "extraction_pred", "nightguard_pred", "ortho_pred",   "treatment_claim",
};

// Counts exact matches, so the tests can tell a label ticked twice from one ticked once.
long ticks(const std::vector<std::string>& ticked, const std::string& label) {
    return std::count(ticked.begin(), ticked.end(), label);
}

TEST(InsuranceDocuments, TickTheSecondaryCoverageAnswer) {
    struct Answer {
        Json secondary;
        std::string ticked;
        std::string unticked;
    };
    // Besides the boolean, only the text "true" is expected to count as yes: null and the text
    // "yes" must both tick "No".
    const std::vector<Answer> answers = {{true, "Yes (attach details)", "No"},
                                         {false, "No", "Yes (attach details)"},
                                         {"true", "Yes (attach details)", "No"},
                                         {nullptr, "No", "Yes (attach details)"},
                                         {"yes", "No", "Yes (attach details)"}};
    for (const std::string& key : INSURANCE_FORMS) {
        for (const Answer& answer : answers) {
            const engine::XmlDocument content =
                testing::generatedContent(key, {{"insurance", {{"secondary", answer.secondary}}}});
            ASSERT_NE(content.get(), nullptr) << key << " has no built template";
            const std::vector<std::string> ticked = testing::tickedLabels(content.get());
            EXPECT_EQ(ticks(ticked, answer.ticked), 1) << key << " secondary " << answer.secondary;
            // Checking the opposite label too catches a form that ticks both boxes.
            EXPECT_EQ(ticks(ticked, answer.unticked), 0) << key << " secondary " << answer.secondary;
        }
    }
}

TEST(InsuranceDocuments, RepeatTheFeeTableHeadings) {
    // The same row stands under both keys so that one record serves every listed form. The extra
    // braces make each value an array holding one object.
    const Json record = {{"fees", {{{"code", "11111"}, {"fee", 100}}}},
                         {"procedures_rendered", {{{"code", "11111"}, {"fee", 100}}}}};
    for (const std::string& key : INSURANCE_FORMS) {
        const engine::XmlDocument content = testing::generatedContent(key, record);
        ASSERT_NE(content.get(), nullptr) << key << " has no built template";
        const Rows headings = testing::headerRows(content.get(), "ProcedureCodes");
        // An assertion, because the next line calls front() on this list.
        ASSERT_EQ(headings.size(), 1u) << key;
        EXPECT_EQ(headings.front().front(), "Tooth") << key;
        const Rows rows = testing::tableTexts(content.get(), "ProcedureCodes");
        // The code is expected in the second row and second column; at() throws, and so fails the
        // test, if the table is shorter.
        EXPECT_EQ(rows.at(1).at(1), "11111") << key;
    }
}

}
}
