/*
 * Checks how identity texts reach the markup: identityPlaceholders and footerPlaceholders turn an
 * identity into an ordered list of keys and XML-escaped values, and substitutePlaceholders writes
 * such a list into markup one key after another. Keys are matched against the text a reader sees,
 * so a key cut by spans is still found, while comments, processing instructions and CDATA sections
 * are passed over. holdsPlaceholder is held to the same view of the text. The tests work on plain
 * strings; no XML document is parsed.
 */
#include "engine/placeholders.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaline::engine {
namespace {

TEST(IdentityPlaceholders, ListsTheContentPlaceholdersInOrderWithEscapedValues) {
    const DocumentIdentity identity{"A & B's <Clinic>", "1 \"Main\" St", "Tel: 1\x02", "footer", "Dr. Lee", {}, {}};
    // The footer text is not in this list; it has a function of its own, checked last. \x02 is
    // dropped because XML forbids it, and the heading key and the plain name key carry the same
    // value.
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
    // Keys are taken in list order over the whole text. With A giving "{{B}}" and B giving "b",
    // "{{A}}" becomes "{{B}}" and then "b"; but an "{{A}}" written by B stays, as A has had its
    // turn. "$&" would mean the matched text in a regex replacement and must come out here as two
    // plain characters.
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

// A comment, a processing instruction or a CDATA section holds no text a reader sees: a practice
// name with "--" written into a comment would end it and break the document.
TEST(SubstitutePlaceholders, WritesOnlyIntoTextAndAttributeValues) {
    struct SealedCase {
        std::string name;
        std::string markup;
        std::string expected;
    };
    const PlaceholderMap placeholders = {{"{{PRACTICE_NAME}}", "A--B"}};
    // The value takes the place of the first piece and the markup inside the key is kept, so a cut
    // key leaves an empty span behind. A "{{" inside a comment does not start a key, and a comment
    // without an end runs to the end of the text.
    const std::vector<SealedCase> cases = {
        {"text and attribute value", R"(<text:p a="{{PRACTICE_NAME}}">{{PRACTICE_NAME}}</text:p>)",
         R"(<text:p a="A--B">A--B</text:p>)"},
        {"comment between texts", "{{PRACTICE_NAME}}<!-- {{PRACTICE_NAME}} -->{{PRACTICE_NAME}}",
         "A--B<!-- {{PRACTICE_NAME}} -->A--B"},
        {"comment holding '>'", "<!-- a > {{PRACTICE_NAME}} -->", "<!-- a > {{PRACTICE_NAME}} -->"},
        {"comment never closed", "<text:p/><!-- {{PRACTICE_NAME}}", "<text:p/><!-- {{PRACTICE_NAME}}"},
        {"processing instruction", "<?note {{PRACTICE_NAME}}?>{{PRACTICE_NAME}}", "<?note {{PRACTICE_NAME}}?>A--B"},
        {"CDATA section", "<![CDATA[{{PRACTICE_NAME}}]]>", "<![CDATA[{{PRACTICE_NAME}}]]>"},
        {"cut by a comment", "<text:p>{{PRACTICE_<!-- x -->NAME}}</text:p>",
         "<text:p>{{PRACTICE_<!-- x -->NAME}}</text:p>"},
        {"cut by a span beside a comment", "<!-- {{ --><text:p>{{PRACTICE_<text:span>NAME}}</text:span></text:p>",
         "<!-- {{ --><text:p>A--B<text:span></text:span></text:p>"},
    };
    for (const SealedCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(substitutePlaceholders(testCase.markup, placeholders), testCase.expected);
    }
    // The ">" inside the comment must not be taken for its end; only "-->" ends it.
    EXPECT_FALSE(holdsPlaceholder("<text:p><!-- a > {{PRACTICE_NAME}} --></text:p>", "{{PRACTICE_NAME}}"));
}

// An office suite cuts a placeholder in pieces when someone edits near it; a reader still sees it.
TEST(SubstitutePlaceholders, FindsAPlaceholderThatSpansCutInPieces) {
    struct SplitCase {
        std::string name;
        std::string markup;
        std::string expected;
    };
    const PlaceholderMap placeholders = {{"{{PRACTICE_NAME}}", "Maple"}, {"{{DENTIST_NAME}}", "Dr. Lee"}};
    // Spans, bookmarks and soft page breaks may lie inside a key; a paragraph end, a line break or
    // an entity breaks it. Where two keys share a span, each value lands where its own key began:
    // "Maple" before the span, "Dr. Lee" inside it.
    const std::vector<SplitCase> cases = {
        {"across a span", R"(<text:p>{{PRACTICE_<text:span text:style-name="T1">NAME}}</text:span> Ltd</text:p>)",
         R"(<text:p>Maple<text:span text:style-name="T1"></text:span> Ltd</text:p>)"},
        {"braces in their own spans",
         R"(<text:p><text:span>{</text:span>{PRACTICE_NAME}<text:span>}</text:span></text:p>)",
         R"(<text:p><text:span>Maple</text:span><text:span></text:span></text:p>)"},
        {"across a bookmark and a soft page break",
         R"(<text:p>{{DENTIST<text:bookmark text:name="b"/>_NA<text:soft-page-break/>ME}}</text:p>)",
         R"(<text:p>Dr. Lee<text:bookmark text:name="b"/><text:soft-page-break/></text:p>)"},
        {"two cut placeholders", "<text:p>{{PRACTICE_<text:span>NAME}}, {{DENTIST_</text:span>NAME}}</text:p>",
         "<text:p>Maple<text:span>, Dr. Lee</text:span></text:p>"},
        {"not across paragraphs", "<text:p>{{PRACTICE_</text:p><text:p>NAME}}</text:p>",
         "<text:p>{{PRACTICE_</text:p><text:p>NAME}}</text:p>"},
        {"not across a line break", "<text:p>{{PRACTICE_<text:line-break/>NAME}}</text:p>",
         "<text:p>{{PRACTICE_<text:line-break/>NAME}}</text:p>"},
        {"not through an entity", "<text:p>{{PRACTICE_&amp;NAME}}</text:p>", "<text:p>{{PRACTICE_&amp;NAME}}</text:p>"},
    };
    for (const SplitCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(substitutePlaceholders(testCase.markup, placeholders), testCase.expected);
    }
}

TEST(HoldsPlaceholder, SeesWhatAReaderSees) {
    EXPECT_TRUE(holdsPlaceholder("<text:p>{{A<text:span>}}</text:span></text:p>", "{{A}}"));
    EXPECT_FALSE(holdsPlaceholder("<text:p>{{A</text:p><text:p>}}</text:p>", "{{A}}"));
    // A plain string search finds an empty key everywhere; here it counts as not held.
    EXPECT_FALSE(holdsPlaceholder("<text:p>{{A}}</text:p>", ""));
}

}
}
