/*
 * Checks how a stored practice record is read, repaired, saved and turned into the identity shown
 * on documents. Small helpers build Json records, which are laid over the defaults, sent through a
 * SettingsStore and back, searched for the default dentist, or handed to documentIdentity. Further
 * tables cover records that saving must refuse and the base64 coding in which a logo is stored.
 * The table tests share one shape: a case struct, a PrintTo, an empty fixture, one TEST_P body and
 * a list of cases whose name member becomes the test name. Tests that touch the disk make their
 * own TemporaryFolder, so no case depends on another.
 */
#include "app/records/practice_settings.hpp"
#include "app/stores/settings_store.hpp"

#include "app/routes/api_error.hpp"
#include "engine/base64.hpp"
#include "temporary_folder.hpp"

#include <gtest/gtest.h>

using namespace tessaline::app;
using tessaline::engine::decodeBase64;
using tessaline::engine::encodeBase64;
using Json = nlohmann::ordered_json;

namespace {

// Does no checking, so the refusal cases can also use it to build a dentist with id 0 or two
// dentists with the same id.
Json dentist(int64_t id, const std::string& name) { return Json{{"id", id}, {"name", name}}; }

// Stores the numbers exactly as given, spaces included. A case can therefore store " 222222222 "
// and expect "222222222", which shows that the trimming happens when the identity is derived.
Json numberedDentist(int64_t id, const std::string& name, const tessaline::engine::ProviderNumbers& numbers) {
    Json record = dentist(id, name);
    record["cda_provider_no"] = numbers.cdaProvider;
    record["rcdso_no"] = numbers.rcdso;
    record["office_no"] = numbers.office;
    return record;
}

// The default id is taken as Json and not as an integer, because null is a legal value for it and
// several cases pass nullptr.
Json settingsWith(Json practice, Json dentists, Json defaultId) {
    return Json{
        {"practice", std::move(practice)}, {"dentists", std::move(dentists)}, {"default_dentist_id", defaultId}};
}

}

TEST(PracticeSettings, StoredRecordIsLaidOverTheDefaultsAtTheTopLevelOnly) {
    auto merged = mergeOverDefaults(Json{{"practice", {{"phone", "613"}}}});
    // The stored practice replaces the default one whole: no name, no address_lines.
    EXPECT_EQ(merged["practice"], (Json{{"phone", "613"}}));
    // The input has neither of these members, so both must come from the defaults.
    EXPECT_EQ(merged["dentists"], Json::array());
    EXPECT_TRUE(merged["default_dentist_id"].is_null());
}

TEST(PracticeSettings, MissingOrWrongTypedMembersFallBackToTheDefaults) {
    auto defaults = defaultSettings();
    // A record that is not an object at all, such as null or a number, gives the whole default
    // record instead of an error.
    EXPECT_EQ(mergeOverDefaults(Json(nullptr)), defaults);
    EXPECT_EQ(mergeOverDefaults(Json(5)), defaults);
    // Each member here is present with the wrong type: text for the practice, an object for the
    // list, text for the id. The id "2" is not converted to the number 2; it becomes null like any
    // other wrong type.
    EXPECT_EQ(mergeOverDefaults(Json{{"practice", "Smile"}, {"dentists", Json::object()}, {"default_dentist_id", "2"}}),
              defaults);
}

TEST(PracticeSettings, LoadWithoutStoredSettingsGivesTheDefaults) {
    TemporaryFolder folder;
    SettingsStore store(folder.path() / "settings.json");
    // The defaults are spelled out here and not taken from defaultSettings(), so this is the test
    // that pins their content. Other tests compare with defaultSettings() and would not notice a
    // changed default.
    EXPECT_EQ(loadSettings(store), (Json{{"practice", {{"name", ""}, {"address_lines", Json::array()}}},
                                         {"dentists", Json::array()},
                                         {"default_dentist_id", nullptr}}));
}

TEST(PracticeSettings, SaveWritesTheRecordAndLoadReadsItBack) {
    TemporaryFolder folder;
    auto record =
        settingsWith(Json{{"name", "Smile"}, {"address_lines", {"1 Bank St"}}}, Json::array({dentist(1, "Dr. A")}), 1);
    {
        // This store is closed at the end of the block, before the file is opened again, so the
        // second store can get the record only from disk.
        SettingsStore store(folder.path() / "settings.json", std::chrono::hours(1));
        saveSettings(store, record);
    }
    SettingsStore reopened(folder.path() / "settings.json");
    // ordered_json compares members in order, and the file is written with its keys sorted.
    // Converting both sides to plain json, which sorts its keys, leaves only the content to
    // compare.
    EXPECT_EQ(nlohmann::json(loadSettings(reopened)), nlohmann::json(record));
}

// An empty expectedId means that no dentist may be chosen at all, which differs from falling back
// to the first one.
struct DefaultDentistCase {
    const char* name;
    Json settings;
    std::optional<int64_t> expectedId;
};

// GoogleTest finds this overload through the type of its argument and uses it in failure messages.
// Without it the struct would be printed as raw bytes.
void PrintTo(const DefaultDentistCase& testCase, std::ostream* output) { *output << testCase.name; }

class DefaultDentist : public testing::TestWithParam<DefaultDentistCase> {};

TEST_P(DefaultDentist, FollowsTheDefaultRule) {
    auto chosen = defaultDentist(GetParam().settings);
    if (!GetParam().expectedId) {
        EXPECT_FALSE(chosen);
    } else {
        // Has to be an ASSERT, since the next line dereferences the result.
        ASSERT_TRUE(chosen);
        EXPECT_EQ((*chosen)["id"], *GetParam().expectedId);
    }
}

// With dentists 1 and 3, default 3 gives dentist 3, while default 2 matches nobody and gives
// dentist 1. "First" means first in the list and not the lowest id: the list 4, 1 with a null
// default gives 4. An empty list gives no dentist even when a default id is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultDentist,
    testing::Values(
        DefaultDentistCase{"NoDentists", settingsWith(Json::object(), Json::array(), nullptr), std::nullopt},
        DefaultDentistCase{"NoDentistsButAnId", settingsWith(Json::object(), Json::array(), 1), std::nullopt},
        DefaultDentistCase{"DefaultIdMatches", settingsWith(Json::object(), {dentist(1, "A"), dentist(3, "C")}, 3), 3},
        DefaultDentistCase{"DefaultIdMatchesNoneGivesTheFirst",
                           settingsWith(Json::object(), {dentist(1, "A"), dentist(3, "C")}, 2), 1},
        DefaultDentistCase{"NullDefaultGivesTheFirst",
                           settingsWith(Json::object(), {dentist(4, "D"), dentist(1, "A")}, nullptr), 4}),
    [](const testing::TestParamInfo<DefaultDentistCase>& info) { return info.param.name; });

namespace {

// Stands between the parts of the contact and footer lines. The expected texts are joined with
// this constant, so its spaces count in the comparison.
const std::string bullet = "  \u2022  ";
// The bytes of a 1×1 PNG header are enough: the identity does not look inside the image.
const std::string logoBytes = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// The name is padded so that the cases using it also check trimming, and the fax number is there
// to show that it stays out of the contact and the footer.
Json fullPractice() {
    return Json{{"name", "  Bright Smiles  "}, {"address_lines", {"12 Main St", "Ottawa ON K1A 0B1"}},
                {"phone", "613-555-0100"},     {"fax", "613-555-0101"},
                {"email", "desk@example.ca"},  {"website", "example.ca"}};
}

}

struct IdentityCase {
    const char* name;
    Json settings;
    // The dentist asked for by the caller; empty means the default rule decides. With default 2,
    // an empty value gives Dr. Ben Roy and 1 gives Dr. Ada Chen. An id that matches nobody, such
    // as 7, does not fall back to the default: the result is "Your Dentist" with empty provider
    // numbers, so another dentist's numbers do not appear.
    std::optional<int64_t> dentistId;
    // The cases fill this by position: name, address, contact, footer, dentist, logo, provider
    // numbers. Reordering the members of the engine's struct would silently swap the texts, since
    // most of them are plain strings.
    tessaline::engine::DocumentIdentity expected;
};

void PrintTo(const IdentityCase& testCase, std::ostream* output) { *output << testCase.name; }

// Bears the same name as tessaline::engine::DocumentIdentity, so a using-declaration for that type
// at this scope would clash with the fixture.
class DocumentIdentity : public testing::TestWithParam<IdentityCase> {};

// Compares member by member so that a failure names the part that differs. Provider numbers must
// belong to the dentist who is named, not to the default one: with default 1 and dentist 2 chosen,
// the numbers of dentist 2 are expected.
TEST_P(DocumentIdentity, IsDerivedFromTheSettings) {
    auto identity = documentIdentity(GetParam().settings, GetParam().dentistId);
    const auto& expected = GetParam().expected;
    EXPECT_EQ(identity.name, expected.name);
    EXPECT_EQ(identity.address, expected.address);
    EXPECT_EQ(identity.contact, expected.contact);
    EXPECT_EQ(identity.footer, expected.footer);
    EXPECT_EQ(identity.dentist, expected.dentist);
    EXPECT_EQ(identity.providerNumbers.cdaProvider, expected.providerNumbers.cdaProvider);
    EXPECT_EQ(identity.providerNumbers.rcdso, expected.providerNumbers.rcdso);
    EXPECT_EQ(identity.providerNumbers.office, expected.providerNumbers.office);
    // Once both sides are known to agree on having a logo, testing the expected one is enough to
    // dereference both.
    ASSERT_EQ(identity.logo.has_value(), expected.logo.has_value());
    if (expected.logo) {
        EXPECT_EQ(identity.logo->bytes, expected.logo->bytes);
        EXPECT_EQ(identity.logo->mime, expected.logo->mime);
    }
}

// The contact joins "Tel: " with the phone, the email and the website; the footer joins name,
// address, bare phone and website, without the email. An empty part vanishes together with its
// bullet, so phone 613 alone gives "Tel: 613". Text made only of spaces counts as empty, including
// the no-break space and U+3000. The address lines "", "  ", "1 Bank St", 4, " Ottawa " give "1
// Bank St, Ottawa". A logo needs both decodable data and a non-empty type; otherwise it is left
// out and the rest of the identity still stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentIdentity,
    testing::Values(
        IdentityCase{"Defaults",
                     defaultSettings(),
                     std::nullopt,
                     {"Your Dental Office", "", "", "Your Dental Office", "Your Dentist", std::nullopt, {}}},
        IdentityCase{"FullPracticeDefaultDentist",
                     settingsWith(fullPractice(), {dentist(1, "  Dr. Ada Chen "), dentist(2, "Dr. Ben Roy")}, 2),
                     std::nullopt,
                     {"Bright Smiles",
                      "12 Main St, Ottawa ON K1A 0B1",
                      "Tel: 613-555-0100" + bullet + "desk@example.ca" + bullet + "example.ca",
                      "Bright Smiles" + bullet + "12 Main St, Ottawa ON K1A 0B1" + bullet + "613-555-0100" + bullet +
                          "example.ca",
                      "Dr. Ben Roy",
                      std::nullopt,
                      {}}},
        IdentityCase{"ChosenDentistTrimmed",
                     settingsWith(fullPractice(), {dentist(1, "  Dr. Ada Chen "), dentist(2, "Dr. Ben Roy")}, 2),
                     1,
                     {"Bright Smiles",
                      "12 Main St, Ottawa ON K1A 0B1",
                      "Tel: 613-555-0100" + bullet + "desk@example.ca" + bullet + "example.ca",
                      "Bright Smiles" + bullet + "12 Main St, Ottawa ON K1A 0B1" + bullet + "613-555-0100" + bullet +
                          "example.ca",
                      "Dr. Ada Chen",
                      std::nullopt,
                      {}}},
        IdentityCase{"ProviderNumbersAreTheSigningDentists",
                     settingsWith(Json{{"name", "Smile"}},
                                  {numberedDentist(1, "Dr. A", {"111111111", "11111", "111A"}),
                                   numberedDentist(2, "Dr. B", {" 222222222 ", "22222", ""})},
                                  1),
                     2,
                     {"Smile", "", "", "Smile", "Dr. B", std::nullopt, {"222222222", "22222", ""}}},
        IdentityCase{
            "UnknownDentistIdIsNotTheDefault",
            settingsWith(Json{{"name", "Smile"}}, {numberedDentist(1, "Dr. A", {"111111111", "11111", "111A"})}, 1),
            7,
            {"Smile", "", "", "Smile", "Your Dentist", std::nullopt, {}}},
        IdentityCase{"NoDentists",
                     settingsWith(Json{{"name", "Smile"}}, Json::array(), nullptr),
                     std::nullopt,
                     {"Smile", "", "", "Smile", "Your Dentist", std::nullopt, {}}},
        IdentityCase{"DentistWithBlankName",
                     settingsWith(Json::object(), {dentist(1, " \u00a0 ")}, 1),
                     std::nullopt,
                     {"Your Dental Office", "", "", "Your Dental Office", "Your Dentist", std::nullopt, {}}},
        IdentityCase{"NameOfSpacesOnly",
                     settingsWith(Json{{"name", " \t\u3000 "}, {"phone", "613"}}, Json::array(), nullptr),
                     std::nullopt,
                     {"Your Dental Office",
                      "",
                      "Tel: 613",
                      "Your Dental Office" + bullet + "613",
                      "Your Dentist",
                      std::nullopt,
                      {}}},
        IdentityCase{"PhoneAndWebsiteWithoutEmail",
                     settingsWith(Json{{"name", "Smile"}, {"phone", "613"}, {"email", ""}, {"website", "smile.ca"}},
                                  Json::array(), nullptr),
                     std::nullopt,
                     {"Smile",
                      "",
                      "Tel: 613" + bullet + "smile.ca",
                      "Smile" + bullet + "613" + bullet + "smile.ca",
                      "Your Dentist",
                      std::nullopt,
                      {}}},
        IdentityCase{"FaxIsNeverPartOfTheContact",
                     settingsWith(Json{{"name", "Smile"}, {"fax", "613-555-0101"}}, Json::array(), nullptr),
                     std::nullopt,
                     {"Smile", "", "", "Smile", "Your Dentist", std::nullopt, {}}},
        IdentityCase{"EmptyAndBlankAddressLinesAreSkipped",
                     settingsWith(Json{{"name", "Smile"}, {"address_lines", {"", "  ", "1 Bank St", 4, " Ottawa "}}},
                                  Json::array(), nullptr),
                     std::nullopt,
                     {"Smile",
                      "1 Bank St, Ottawa",
                      "",
                      "Smile" + bullet + "1 Bank St, Ottawa",
                      "Your Dentist",
                      std::nullopt,
                      {}}},
        IdentityCase{"Logo",
                     settingsWith(Json{{"logo_b64", encodeBase64(logoBytes)}, {"logo_mime", "image/png"}},
                                  Json::array(), nullptr),
                     std::nullopt,
                     {"Your Dental Office",
                      "",
                      "",
                      "Your Dental Office",
                      "Your Dentist",
                      tessaline::engine::Logo{logoBytes, "image/png"},
                      {}}},
        IdentityCase{"LogoWithoutMime",
                     settingsWith(Json{{"logo_b64", encodeBase64(logoBytes)}}, Json::array(), nullptr),
                     std::nullopt,
                     {"Your Dental Office", "", "", "Your Dental Office", "Your Dentist", std::nullopt, {}}},
        IdentityCase{
            "LogoWithEmptyMime",
            settingsWith(Json{{"logo_b64", encodeBase64(logoBytes)}, {"logo_mime", ""}}, Json::array(), nullptr),
            std::nullopt,
            {"Your Dental Office", "", "", "Your Dental Office", "Your Dentist", std::nullopt, {}}},
        IdentityCase{"MimeWithoutLogo",
                     settingsWith(Json{{"logo_b64", ""}, {"logo_mime", "image/png"}}, Json::array(), nullptr),
                     std::nullopt,
                     {"Your Dental Office", "", "", "Your Dental Office", "Your Dentist", std::nullopt, {}}},
        IdentityCase{"UndecodableLogo",
                     settingsWith(Json{{"logo_b64", "iVBOR*w0K"}, {"logo_mime", "image/png"}}, Json::array(), nullptr),
                     std::nullopt,
                     {"Your Dental Office", "", "", "Your Dental Office", "Your Dentist", std::nullopt, {}}},
        IdentityCase{"WrongTypesCountAsMissing",
                     Json{{"practice", {{"name", 5}, {"address_lines", "1 Bank St"}, {"phone", true}}},
                          {"dentists", {{{"id", "1"}, {"name", "Dr. A"}}, 3}},
                          {"default_dentist_id", 1}},
                     std::nullopt,
                     {"Your Dental Office", "", "", "Your Dental Office", "Dr. A", std::nullopt, {}}}),
    [](const testing::TestParamInfo<IdentityCase>& info) { return info.param.name; });

struct RejectedRecordCase {
    const char* name;
    Json record;
};

void PrintTo(const RejectedRecordCase& testCase, std::ostream* output) { *output << testCase.name; }

class RejectedSettingsRecord : public testing::TestWithParam<RejectedRecordCase> {};

// A valid record is saved first so that there is something a refused save could damage.
TEST_P(RejectedSettingsRecord, IsRefusedAndTheStoredRecordStays) {
    TemporaryFolder folder;
    auto file = folder.path() / "settings.json";
    // With a delay of an hour no timed save falls between the two reads of the file, so a
    // difference could come only from the refused call.
    SettingsStore store(file, std::chrono::hours(1));
    saveSettings(store, defaultSettings());
    auto before = readText(file);

    try {
        saveSettings(store, GetParam().record);
        // FAIL records the failure and returns from the test. By default it throws nothing, so the
        // handler below does not swallow it.
        FAIL() << "accepted " << GetParam().record.dump();
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 400);
        // Only the prefix is fixed; the rest of the message may be reworded without touching the
        // tests.
        EXPECT_TRUE(std::string(error.what()).starts_with("Invalid settings: ")) << error.what();
    }
    EXPECT_EQ(readText(file), before);
    // The file alone is not enough to check: a refused record that had already reached the store's
    // memory would be written by a later save.
    EXPECT_EQ(loadSettings(store), defaultSettings());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedSettingsRecord,
    testing::Values(
        RejectedRecordCase{"NotAnObject", Json::array()},
        RejectedRecordCase{"PracticeNotAnObject", Json{{"practice", "Smile"}}},
        RejectedRecordCase{"NameNotText", Json{{"practice", {{"name", 1}}}}},
        RejectedRecordCase{"AddressLinesNotTexts", Json{{"practice", {{"address_lines", {"1 Bank St", nullptr}}}}}},
        RejectedRecordCase{"LogoNotBase64",
                           Json{{"practice", {{"logo_b64", "not base64!"}, {"logo_mime", "image/png"}}}}},
        RejectedRecordCase{"LogoOfAnotherType", Json{{"practice", {{"logo_b64", "AAAA"}, {"logo_mime", "text/html"}}}}},
        RejectedRecordCase{"DentistsNotAList", Json{{"dentists", Json::object()}}},
        RejectedRecordCase{"DentistWithoutId", Json{{"dentists", {{{"name", "Dr. A"}}}}}},
        RejectedRecordCase{"DentistIdZero", Json{{"dentists", {dentist(0, "Dr. A")}}}},
        RejectedRecordCase{"DentistIdFraction", Json{{"dentists", {{{"id", 1.5}, {"name", "Dr. A"}}}}}},
        RejectedRecordCase{"DentistIdsRepeat", Json{{"dentists", {dentist(1, "Dr. A"), dentist(1, "Dr. B")}}}},
        RejectedRecordCase{"DentistWithoutName", Json{{"dentists", {{{"id", 1}}}}}},
        RejectedRecordCase{"DentistNumberNotText", Json{{"dentists", {{{"id", 1}, {"name", "A"}, {"rcdso_no", 123}}}}}},
        RejectedRecordCase{"DefaultIdText", Json{{"default_dentist_id", "1"}}}),
    [](const testing::TestParamInfo<RejectedRecordCase>& info) { return info.param.name; });

struct Base64Case {
    const char* name;
    std::string text;
    // Empty means the text must be refused. That is different from an empty string, which is the
    // correct result for empty text.
    std::optional<std::string> bytes;
};

void PrintTo(const Base64Case& testCase, std::ostream* output) { *output << testCase.name; }

class Base64Decoding : public testing::TestWithParam<Base64Case> {};

TEST_P(Base64Decoding, AcceptsOnlyStandardPaddedBase64) {
    EXPECT_EQ(decodeBase64(GetParam().text), GetParam().bytes);
    if (GetParam().bytes) {
        // Encoding the result must give back the very same text, so the encoder and the decoder
        // are held to one form, padding included.
        EXPECT_EQ(encodeBase64(*GetParam().bytes), GetParam().text);
    }
}

// Three bytes make four characters and padding fills a short last group: "Man" is TWFu, "Ma" is
// TWE= and "M" is TQ==. Padding may stand only at the very end, and it may not be left out. The
// URL alphabet with - and _ is refused, and so are line breaks. The AllBytes case gives its length
// because its first byte is zero, where a plain literal would end.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Decoding,
    testing::Values(Base64Case{"Empty", "", std::string()}, Base64Case{"NoPadding", "TWFu", std::string("Man")},
                    Base64Case{"OnePad", "TWE=", std::string("Ma")}, Base64Case{"TwoPads", "TQ==", std::string("M")},
                    Base64Case{"AllBytes", "AP+A/w==", std::string("\x00\xff\x80\xff", 4)},
                    Base64Case{"MissingPadding", "TQ", std::nullopt},
                    Base64Case{"PaddingInTheMiddle", "TQ==TWFu", std::nullopt},
                    Base64Case{"ThreePads", "T===", std::nullopt}, Base64Case{"UrlAlphabet", "AP-A_w==", std::nullopt},
                    Base64Case{"LineBreak", "TWFu\nTWFu", std::nullopt},
                    Base64Case{"TextAfterPadding", "TQ=a", std::nullopt}),
    [](const testing::TestParamInfo<Base64Case>& info) { return info.param.name; });
