#include "engine/placeholders.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaline::engine {
namespace {

TEST(IdentityPlaceholders, ListsTheContentPlaceholdersInOrderWithEscapedValues) {
    const DocumentIdentity identity{"A & B's <Clinic>", "1 \"Main\" St", "Tel: 1\x02", "footer", "Dr. Lee", {}, {}};
    EXPECT_EQ(identityPlaceholders(identity),
              (PlaceholderMap{{"{{PRACTICE_NAME_HEADING}}", "A &amp; B&apos;s &lt;Clinic&gt;"},
                              {"{{PRACTICE_NAME}}", "A &amp; B&apos;s &lt;Clinic&gt;"},
                              {"{{PRACTICE_ADDRESS}}", "1 &quot;Main&quot; St"},
                              {"{{PRACTICE_CONTACT}}", "Tel: 1"},
                              {"{{DENTIST_NAME}}", "Dr. Lee"}}));
    EXPECT_EQ(footerPlaceholders({.footer = "A & B"}), (PlaceholderMap{{"{{PRACTICE_FOOTER}}", "A &amp; B"}}));
}

TEST(SubstitutePlaceholders, ReplacesLiterallyKeyByKey) {
    struct SubstitutionCase {
        std::string name;
        std::string text;
        PlaceholderMap placeholders;
        std::string expected;
    };
    const std::vector<SubstitutionCase> cases = {
        {"every occurrence", "{{A}} and {{A}}", {{"{{A}}", "x"}}, "x and x"},
        {"a value is not searched again for its own key", "{{A}}", {{"{{A}}", "{{A}}{{A}}"}}, "{{A}}{{A}}"},
        {"later keys see earlier values", "{{A}}", {{"{{A}}", "{{B}}"}, {"{{B}}", "b"}}, "b"},
        {"earlier keys do not see later values", "{{B}}", {{"{{A}}", "a"}, {"{{B}}", "{{A}}"}}, "{{A}}"},
        {"heading before name",
         "{{PRACTICE_NAME_HEADING}}",
         {{"{{PRACTICE_NAME_HEADING}}", "h"}, {"{{PRACTICE_NAME}}", "n"}},
         "h"},
        {"no pattern characters", "$& {{A}} $1", {{"{{A}}", "$&"}}, "$& $& $1"},
        {"broken placeholder stays", "{{PRACTICE_<b/>NAME}}", {{"{{PRACTICE_NAME}}", "n"}}, "{{PRACTICE_<b/>NAME}}"},
        {"empty key ignored", "abc", {{"", "x"}}, "abc"},
    };
    for (const SubstitutionCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(substitutePlaceholders(testCase.text, testCase.placeholders), testCase.expected);
    }
}

}
}
