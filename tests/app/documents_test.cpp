/*
 * Drives the document, template and batch letter routes through a RouteTable, with no server in
 * between. DocumentRouteTest builds a RouteContext on a temporary data folder, with a map in place
 * of the built-in templates, and its post method runs a handler and turns thrown errors into
 * answers. BatchRouteTest adds a letter job and a second folder outside the data folder, where
 * calls to allowReading and allowWriting play the part of the dialogs' grants. Starting a batch
 * only sets it going, so those tests poll its progress to the end before they look at the files.
 */
#include "app/platform/atomic_file.hpp"
#include "app/records/practice_settings.hpp"
#include "app/routes/routes.hpp"
#include "app/stores/file_names.hpp"
#include "app/stores/folder_stores.hpp"
#include "app/stores/office_templates.hpp"
#include "engine/package.hpp"
#include "forms/dispatch.hpp"

#include "temporary_folder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tessaline::app;
using Json = nlohmann::ordered_json;

namespace {

// Generation asks for neither a dialog nor the opener.
class NoDialogs : public Dialogs {
public:
    void openFile(const std::vector<FileFilter>&, PathCallback) override { ADD_FAILURE() << "open dialog shown"; }
    void saveFile(const std::string&, const std::vector<FileFilter>&, PathCallback) override {
        ADD_FAILURE() << "save dialog shown";
    }
};

class NoOpener : public Opener {
public:
    std::string openFile(const std::string&) override {
        ADD_FAILURE() << "opener used";
        return {};
    }
};

// A constant time keeps the results from depending on when the tests run.
class FixedClock : public Clock {
public:
    int64_t nowMilliseconds() const override { return 1709640000000; }
};

constexpr const char* templateMediaType = "application/vnd.oasis.opendocument.text-template";

// The smallest template that carries the practice placeholders and the letter fill's paragraphs.
std::string fixtureTemplate() {
    // An OpenDocument package has its mimetype entry first, so it is set before the others.
    tessaline::engine::EntryMap entries;
    entries.set("mimetype", templateMediaType);
    // Other tests search for and replace parts of this text literally, such as "Dear [Patient
    // Name]," and {{PRACTICE_ADDRESS}}, so a change of wording here has to be made there too.
    entries.set("content.xml",
                R"(<?xml version="1.0" encoding="UTF-8"?>)"
                R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
                R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3">)"
                R"(<office:automatic-styles/><office:body><office:text>)"
                R"(<text:p>{{PRACTICE_NAME_HEADING}}</text:p><text:p>{{PRACTICE_ADDRESS}}</text:p>)"
                R"(<text:p>Dear [Patient Name],</text:p><text:p>[[BODY]]</text:p>)"
                R"(<text:p>Signed by {{DENTIST_NAME}}</text:p>)"
                R"(</office:text></office:body></office:document-content>)");
    // Page footers belong to the master styles in OpenDocument, so this placeholder sits in
    // styles.xml and a fill has to reach a second entry of the package.
    entries.set("styles.xml",
                R"(<?xml version="1.0" encoding="UTF-8"?>)"
                R"(<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
                R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3">)"
                R"(<office:master-styles><text:p>{{PRACTICE_FOOTER}}</text:p></office:master-styles>)"
                R"(</office:document-styles>)");
    // The media type of the root entry "/" has to agree with the mimetype entry, hence the shared
    // constant. As that is a pointer and not a literal, the text is joined from a std::string.
    entries.set("META-INF/manifest.xml",
                std::string(R"(<?xml version="1.0" encoding="UTF-8"?>)") +
                    R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0")"
                    R"( manifest:version="1.3"><manifest:file-entry manifest:full-path="/" manifest:media-type=")" +
                    templateMediaType +
                    R"("/><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
                    R"(<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>)"
                    R"(</manifest:manifest>)");
    return tessaline::engine::repackage(entries);
}

// The default is dentist 2, not the first in the list, so falling back to the default can be told
// apart from taking the first one.
Json twoDentists(const std::string& practiceName) {
    return Json{
        {"practice", {{"name", practiceName}, {"address_lines", {"12 King St", "Toronto ON"}}}},
        {"dentists",
         {{{"id", 1}, {"name", "Dr. Ana Ruiz"}, {"cda_provider_no", "123"}}, {{"id", 2}, {"name", "Dr. Ben Ode"}}}},
        {"default_dentist_id", 2}};
}

// GoogleTest builds a new fixture for each test, so the data folder, the grants, the templates and
// the recorded lookups start out empty each time.
class DocumentRouteTest : public testing::Test {
protected:
    void SetUp() override {
        addDocumentRoutes(routes);
        addTemplateRoutes(routes);
    }

    // Answers as the Application does: a thrown error becomes its {"error": text} answer.
    ApiResponse post(const std::string& path, const std::string& body) {
        const RouteHandler* handler = routes.find("POST", path);
        if (!handler) {
            ADD_FAILURE() << "no route " << path;
            return {};
        }
        // Stays empty until the handler calls back, which shows up a route that returns without an
        // answer. The callback holds a reference to this local, so a route tested here must answer
        // before its handler returns.
        std::optional<ApiResponse> answer;
        try {
            (*handler)(context, ApiRequest{"POST", path, "", body},
                       [&answer](ApiResponse response) { answer = std::move(response); });
        } catch (const std::exception& error) {
            answer = errorResponseFor(error);
        }
        // This check does not stop the test. A route that stayed silent gives a blank response, so
        // the caller's own checks run against that.
        EXPECT_TRUE(answer.has_value()) << "the route never answered";
        return answer.value_or(ApiResponse{});
    }

    // The text overloads send a body exactly as given, which malformed requests need; the Json
    // overloads serialize first and then call them.
    ApiResponse generate(const std::string& body) { return post("/api/documents/generate", body); }
    ApiResponse generate(const Json& body) { return generate(body.dump()); }
    ApiResponse post(const std::string& path, const Json& body) { return post(path, body.dump()); }

    // A JSON object without "error" gives an empty text, but a blank body or one that isn't JSON
    // makes the parse throw, so use this on answers that carry JSON.
    static std::string errorOf(const ApiResponse& response) { return Json::parse(response.body).value("error", ""); }

    // content.xml of a generated document, for reading what the fill and the identity put in it.
    static std::string contentOf(const std::string& package) {
        auto entries = tessaline::engine::readPackage(package);
        const std::string* content = entries.find("content.xml");
        // A package without the entry gives an empty text, so the caller's search fails as an
        // ordinary mismatch instead of reading through a null pointer.
        return content ? *content : std::string();
    }

    // Members are built in the order they stand here, and context takes the folder and refers to
    // files, dialogs, opener and clock, so it has to come after them.
    TemporaryFolder folder;
    FileAccess files{folder.path()};
    NoDialogs dialogs;
    NoOpener opener;
    FixedClock clock;
    // std::less<> lets the lookup below search with a string_view without making a std::string
    // first.
    std::map<std::string, std::string, std::less<>> templates;
    std::vector<std::string> lookedUp;
    RouteContext context{folder.path(),
                         std::make_unique<FolderStores>(folder.path()),
                         files,
                         dialogs,
                         opener,
                         clock,
                         nullptr,
                         [this](std::string_view path) -> std::optional<Resource> {
                             // Recorded before the search, so lookups that find nothing count too.
                             // Tests rely on this to prove which template was asked for, or that
                             // none was.
                             lookedUp.emplace_back(path);
                             auto found = templates.find(path);
                             if (found == templates.end()) {
                                 return std::nullopt;
                             }
                             return Resource{found->second, templateMediaType};
                         }};
    RouteTable routes;
};

TEST_F(DocumentRouteTest, MissingTemplateIsNamedWithItsStatus) {
    auto response = generate(Json{{"template", "crown_pred"}, {"data", Json::object()}, {"dentist_id", nullptr}});
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(errorOf(response), "template crown_pred.ott not found (404)");
    // The key crown_pred becomes the lookup path "/templates/crown_pred.ott", while the error
    // names just the file.
    EXPECT_EQ(lookedUp, std::vector<std::string>{"/templates/crown_pred.ott"});
}

TEST_F(DocumentRouteTest, KeyOutsideTheDispatchTableFailsOnceItsTemplateWasRead) {
    // Supplying a valid template gets the request past the lookup, so the error must come from the
    // later step that knows the forms by key.
    templates["/templates/test_only_form.ott"] = fixtureTemplate();
    auto response = generate(Json{{"template", "test_only_form"}, {"data", {{"a", 1}}}, {"dentist_id", 1}});
    EXPECT_GE(response.status, 400);
    EXPECT_EQ(errorOf(response), "unknown template: test_only_form");
}

TEST_F(DocumentRouteTest, BrokenTemplateReportsTheEnginesText) {
    // The key is as unknown as in the test above, yet the answer is about the zip data: the
    // package is opened before the key is looked up.
    templates["/templates/test_only_form.ott"] = "not a package";
    auto response = generate(Json{{"template", "test_only_form"}, {"data", Json::object()}});
    EXPECT_GE(response.status, 400);
    EXPECT_EQ(errorOf(response), "invalid zip data");
}

TEST_F(DocumentRouteTest, MalformedRequestsAreRefusedBeforeAnyTemplateIsRead) {
    struct Case {
        std::string body;
        std::string error;
    };
    for (const Case& request : {
             // An empty body is answered like an object without "template", whereas an array is
             // refused for its type. For dentist_id both the text "2" and the fraction 1.5 are
             // refused; neither is converted.
             Case{"", "The request has no \"template\""},
             Case{"[1]", "The request body must be a JSON object"},
             Case{R"({"data": {}})", "The request has no \"template\""},
             Case{R"({"template": 3, "data": {}})", "The request's \"template\" must be text"},
             Case{R"({"template": "recall_letter"})", "The request has no \"data\""},
             Case{R"({"template": "recall_letter", "data": []})", "The request's \"data\" must be a JSON object"},
             Case{R"({"template": "recall_letter", "data": {}, "dentist_id": "2"})",
                  "The request's \"dentist_id\" must be a whole number or null"},
             Case{R"({"template": "recall_letter", "data": {}, "dentist_id": 1.5})",
                  "The request's \"dentist_id\" must be a whole number or null"},
         }) {
        SCOPED_TRACE(request.body);
        auto response = generate(request.body);
        EXPECT_EQ(response.status, 400);
        EXPECT_EQ(errorOf(response), request.error);
    }
    // An empty record of lookups shows that the checks on the request come first.
    EXPECT_TRUE(lookedUp.empty());
}

// The identity follows the chosen dentist and the settings as they are at the time of the request.
TEST_F(DocumentRouteTest, DocumentCarriesTheIdentityOfTheChosenDentist) {
    // The letter fill writes only where it finds its paragraphs, so the fixture template serves for it.
    const std::string formKey = "consent_form";
    templates["/templates/" + formKey + ".ott"] = fixtureTemplate();
    saveSettings(context.stores->settings(), twoDentists("Maple & Co Dental"));

    struct Case {
        Json dentistId;
        std::string signer;
    };
    // Null falls back to the default dentist, number 2. An id that is not in the list, 99, does
    // not: it gives the neutral "Your Dentist" rather than signing for somebody else.
    for (const Case& choice : {Case{1, "Dr. Ana Ruiz"}, Case{nullptr, "Dr. Ben Ode"}, Case{99, "Your Dentist"}}) {
        SCOPED_TRACE(choice.dentistId.dump());
        auto response =
            generate(Json{{"template", formKey}, {"data", Json::object()}, {"dentist_id", choice.dentistId}});
        ASSERT_EQ(response.status, 200) << response.body;
        EXPECT_EQ(response.contentType, "application/vnd.oasis.opendocument.text");
        auto content = contentOf(response.body);
        EXPECT_NE(content.find("Signed by " + choice.signer), std::string::npos) << content;
        // The name was saved with a plain "&" and has to be escaped in content.xml, or the
        // document would not be well-formed XML.
        EXPECT_NE(content.find("Maple &amp; Co Dental"), std::string::npos) << content;
    }

    saveSettings(context.stores->settings(), twoDentists("Birch Dental"));
    // This request leaves out dentist_id altogether, which is accepted just as null is.
    auto response = generate(Json{{"template", formKey}, {"data", Json::object()}});
    ASSERT_EQ(response.status, 200) << response.body;
    EXPECT_NE(contentOf(response.body).find("Birch Dental"), std::string::npos);
}

TEST_F(DocumentRouteTest, EngineDataIsTheFormsConversionOfTheRecord) {
    const std::string formKey = "consent_form";
    const std::string fixture = fixtureTemplate();
    templates["/templates/" + formKey + ".ott"] = fixture;
    const Json record = {{"patient", {{"name", "Ada Lovelace"}}},
                         {"date", "2024-03-05"},
                         {"procedure_type", "Extraction"},
                         {"tooth_or_site", "36"}};

    auto response = generate(Json{{"template", formKey}, {"data", record}, {"dentist_id", nullptr}});
    ASSERT_EQ(response.status, 200) << response.body;

    // No settings were saved in this test, so both sides work with what loadSettings gives for an
    // empty data folder, and nullopt matches the request's null.
    auto identity = documentIdentity(loadSettings(context.stores->settings()), std::nullopt);
    auto converted = tessaline::forms::generateForm(formKey, record, identity, fixture);
    auto unconverted = tessaline::forms::generateFormDocument(fixture, formKey, record, identity);
    EXPECT_EQ(contentOf(response.body), contentOf(converted));
    // Gives the comparison above its worth: if converting this record changed nothing, the route
    // could skip the conversion and still pass.
    EXPECT_NE(contentOf(response.body), contentOf(unconverted));
}

}

namespace {

// The fixture template with its content edited, as an office would bring it back.
std::string officeTemplate(const std::string& from, const std::string& to) {
    auto entries = tessaline::engine::readPackage(fixtureTemplate());
    std::string content = *entries.find("content.xml");
    // The text in from must occur in the template, since replace throws std::out_of_range when
    // find returns npos. Just the first occurrence is changed.
    content.replace(content.find(from), from.size(), to);
    entries.set("content.xml", content);
    return tessaline::engine::repackage(entries);
}

}

// The office's own template in the data folder makes the document once it passes its check; a
// template that would fill wrongly is refused with its findings, and no document is made.
TEST_F(DocumentRouteTest, OfficeTemplateInTheDataFolderIsUsedOnceItPassesItsCheck) {
    templates["/templates/consent_form.ott"] = fixtureTemplate();
    saveSettings(context.stores->settings(), twoDentists("Maple Dental"));
    std::filesystem::create_directories(folder.path() / "templates");
    const Json request{{"template", "consent_form"}, {"data", Json::object()}};

    // New wording round a placeholder that is still there passes the check, so the office's file
    // wins over the built-in one with the same key.
    writeFileAtomically(folder.path() / "templates" / "consent_form.ott",
                        officeTemplate("Dear [Patient Name],", "Hello [Patient Name], from our office"));
    auto used = generate(request);
    ASSERT_EQ(used.status, 200) << used.body;
    EXPECT_NE(contentOf(used.body).find("from our office"), std::string::npos);
    EXPECT_NE(contentOf(used.body).find("12 King St"), std::string::npos);

    // Typing the address in place of its placeholder is what the check refuses. The file is
    // swapped between two requests on the same context, so the check has to apply to the file as
    // it is now.
    writeFileAtomically(folder.path() / "templates" / "consent_form.ott",
                        officeTemplate("{{PRACTICE_ADDRESS}}", "12 Queen St"));
    auto refused = generate(request);
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(errorOf(refused),
              "the office's template for consent_form cannot be used:\n- the placeholder {{PRACTICE_ADDRESS}} is gone");

    // Deleting the file is enough to get the built-in template back at the next request.
    std::filesystem::remove(folder.path() / "templates" / "consent_form.ott");
    auto builtIn = generate(request);
    ASSERT_EQ(builtIn.status, 200);
    EXPECT_EQ(contentOf(builtIn.body).find("from our office"), std::string::npos);
}

// The settings page's routes: a template is brought in only from a file picked in a dialog and only
// once it passes its check; export writes the current one; restore brings the built-in one back.
TEST_F(DocumentRouteTest, TemplateRoutesBringInExportAndRestoreTheOfficesTemplate) {
    const std::string builtIn = fixtureTemplate();
    templates["/templates/consent_form.ott"] = builtIn;
    // This file lies inside the data folder, and the "use" route reads it without a grant. The
    // test for paths no dialog granted covers files outside.
    const std::filesystem::path picked = folder.path() / "picked.ott";
    const std::filesystem::path office = folder.path() / "templates" / "consent_form.ott";
    const Json use{{"key", "consent_form"}, {"path", picked.string()}};
    const auto modifiedOf = [&](const std::string& key) {
        const Json rows = Json::parse(post("/api/templates/list", Json::object()).body);
        for (const Json& row : rows)
            if (row["key"] == key) return row["modified"];
        // Without this failure a missing row would come back as null, which the checks below take
        // to mean "not modified".
        ADD_FAILURE() << "no row " << key;
        return Json();
    };

    writeFileAtomically(picked, officeTemplate("{{PRACTICE_ADDRESS}}", "12 Queen St"));
    auto refused = post("/api/templates/use", use);
    // Findings are a regular answer here, with status 200 and nothing stored, unlike the 422 that
    // generating from such a template gives.
    ASSERT_EQ(refused.status, 200) << refused.body;
    // Braces round a single text make a Json array with one element, which is the form findings
    // has.
    EXPECT_EQ(Json::parse(refused.body)["findings"], Json{"the placeholder {{PRACTICE_ADDRESS}} is gone"});
    EXPECT_FALSE(std::filesystem::exists(office));
    EXPECT_TRUE(modifiedOf("consent_form").is_null());

    const std::string usable = officeTemplate("Dear [Patient Name],", "Hello [Patient Name],");
    writeFileAtomically(picked, usable);
    auto used = post("/api/templates/use", use);
    EXPECT_EQ(Json::parse(used.body)["findings"], Json::array());
    EXPECT_EQ(readFileBytes(office), usable);
    EXPECT_TRUE(modifiedOf("consent_form").is_number_integer());

    const std::filesystem::path exported = folder.path() / "exported.ott";
    const Json exportRequest{{"key", "consent_form"}, {"path", exported.string()}};
    // Writing needs a grant even inside the data folder; the same request succeeds once
    // allowWriting has named the path.
    EXPECT_EQ(post("/api/templates/export", exportRequest).status, 403);
    files.allowWriting(exported);
    EXPECT_EQ(post("/api/templates/export", exportRequest).status, 200);
    EXPECT_EQ(readFileBytes(exported), usable);

    EXPECT_EQ(post("/api/templates/restore", Json{{"key", "consent_form"}}).status, 200);
    EXPECT_FALSE(std::filesystem::exists(office));
    // The earlier grant still holds, so the same path can be written again. This time the built-in
    // template replaces the office's copy in it.
    EXPECT_EQ(post("/api/templates/export", exportRequest).status, 200);
    EXPECT_EQ(readFileBytes(exported), builtIn);
}

TEST_F(DocumentRouteTest, TemplateRoutesRefuseUnknownFormsAndPathsNoDialogGranted) {
    templates["/templates/consent_form.ott"] = fixtureTemplate();
    // Used as a file name, this key would climb out of the templates folder. The path wasn't
    // granted either, but the answer is 404 and not 403, so the key is checked first.
    auto unknown = post("/api/templates/use", Json{{"key", "../settings"}, {"path", "/tmp/x.ott"}});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(errorOf(unknown), "unknown template: ../settings");

    const std::filesystem::path outside = std::filesystem::temp_directory_path() / "never-picked.ott";
    auto notPicked = post("/api/templates/use", Json{{"key", "consent_form"}, {"path", outside.string()}});
    EXPECT_EQ(notPicked.status, 403);
    auto notNamed = post("/api/templates/export", Json{{"key", "consent_form"}, {"path", outside.string()}});
    EXPECT_EQ(notNamed.status, 403);
    EXPECT_FALSE(std::filesystem::exists(outside));
}

// Letters for a patient list from the page: the list and the document live outside the data folder,
// reachable only through the grants of the open and save dialogs.
class BatchRouteTest : public DocumentRouteTest {
protected:
    void SetUp() override {
        // The base has to run first: it adds the document and template routes that the tests here
        // use as well.
        DocumentRouteTest::SetUp();
        addBatchRoutes(routes);
        // Set here and not in the base's initializer, because the base builds its context before
        // this class's members exist.
        context.letterBatch = &job;
        templates["/templates/recall_letter.ott"] = fixtureTemplate();
    }

    std::filesystem::path pickedList(const std::string& text) {
        // The name is fixed, so a second list in the same test overwrites the first one, and its
        // grant covers the same path.
        const std::filesystem::path list = outside.path() / "list.csv";
        writeFileAtomically(list, text);
        files.allowReading(list);
        return list;
    }

    Json startLetters(const std::filesystem::path& list) {
        // Grants the document alone. The letters' folder next to it gets no grant of its own, as
        // its name follows from the document's.
        files.allowWriting(document);
        auto started = post("/api/batch/start", Json{{"csv", list.string()},
                                                     {"path", document.string()},
                                                     {"data", {{"date", "2026-12-01"}}},
                                                     {"dentist_id", nullptr}});
        EXPECT_EQ(started.status, 200) << started.body;
        return Json::parse(started.body);
    }

    // Polls as the page does until the run has ended.
    Json finished() {
        // Ends on whatever state is not "running", "idle" included, so call it after a start. It
        // has no time limit of its own.
        for (;;) {
            Json progress = Json::parse(post("/api/batch/progress", Json::object()).body);
            if (progress["state"] != "running") return progress;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    static std::size_t filesIn(const std::filesystem::path& folder) {
        // directory_iterator throws on a missing folder, and a run that was stopped early may not
        // have made one, so that counts as no files.
        if (!std::filesystem::exists(folder)) return 0;
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    LetterBatchJob job;
    TemporaryFolder outside;
    // Must stand after outside, whose path it uses. The letters go into a folder named like the
    // document without its extension.
    std::filesystem::path document = outside.path() / "recall-2026-12.odt";
    std::filesystem::path letters = outside.path() / "recall-2026-12";
};

TEST_F(BatchRouteTest, PreviewShowsTheColumnsAndTheFirstRowsAndWritesNothing) {
    // The first record has no name, so of the 7 rows 6 become letters. The E-mail column is there
    // to turn up as unused.
    std::string text = "Patient Name,Chart,E-mail,Last Visit\r\n,C0,x@y,2026-01-01\r\n";
    for (int row = 1; row <= 6; ++row)
        text += "\"Lee, Ann " + std::to_string(row) + "\",C" + std::to_string(row) + ",,2026-06-0" +
                std::to_string(row) + "\r\n";
    auto answer = post("/api/batch/preview", Json{{"path", pickedList(text).string()}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    const Json preview = Json::parse(answer.body);
    EXPECT_EQ(preview["columns"], (Json{{{"field", "Patient name"}, {"header", "Patient Name"}},
                                        {{"field", "Chart number"}, {"header", "Chart"}},
                                        {{"field", "Last visit"}, {"header", "Last Visit"}}}));
    EXPECT_EQ(preview["unused"], Json{"E-mail"});
    // City, province and postal code are not in the header either but are not reported, so a field
    // that isn't found is not always listed as missing.
    EXPECT_EQ(preview["missing"], (Json{"Address line 1", "Interval (months)"}));
    EXPECT_EQ(preview["row_count"], 7);
    EXPECT_EQ(preview["letter_count"], 6);
    EXPECT_EQ(preview["skipped"], (Json{{{"line", 2}, {"reason", "no patient name"}}}));
    ASSERT_EQ(preview["first_rows"].size(), 5u);
    EXPECT_EQ(preview["first_rows"][1], (Json{{"line", 3}, {"cells", {"Lee, Ann 1", "C1", "2026-06-01"}}}));
    // The one file is the list itself, so a preview creates neither the document nor the letters'
    // folder.
    EXPECT_EQ(filesIn(outside.path()), 1u);
}

TEST_F(BatchRouteTest, ListsThatCannotBeUsedAreNamedInPlainWords) {
    struct Case {
        std::string name;
        std::string text;
        std::string error;
    };
    for (const Case& bad : {
             Case{"binary", std::string("PK\x03\x04\0\0binary", 12), "This list cannot be used: "},
             Case{"no name", "Chart,City\nC1,Ottawa\n",
                  "This list cannot be used: no column names the patient (looked for \"Patient Name\", "},
         }) {
        auto answer = post("/api/batch/preview", Json{{"path", pickedList(bad.text).string()}});
        EXPECT_EQ(answer.status, 422) << bad.name;
        EXPECT_TRUE(errorOf(answer).starts_with(bad.error)) << bad.name << ": " << errorOf(answer);
    }
    const std::filesystem::path large = pickedList("Name\n");
    // Stretches the file past the limit without building 20 MB of text in the test. Its grant from
    // pickedList still holds.
    std::filesystem::resize_file(large, maxCsvBytes + 1);
    auto tooLarge = post("/api/batch/preview", Json{{"path", large.string()}});
    EXPECT_EQ(tooLarge.status, 422);
    EXPECT_EQ(errorOf(tooLarge), "This list cannot be used: it is larger than 20 MB");
}

TEST_F(BatchRouteTest, WritesEachLetterBesideTheCombinedDocumentWhichThenOpens) {
    const auto list =
        pickedList("Name,Address 1,Interval\nAnn Lee,1 King St,6\n,5 Elm St,\nAnn Lee,2 Queen St,x\nBo Chan,,\n");
    EXPECT_EQ(post("/api/batch/progress", Json::object()).body, R"({"state":"idle","made":0,"total":0})");
    EXPECT_EQ(startLetters(list), (Json{{"folder", letters.string()}}));
    const Json progress = finished();
    EXPECT_EQ(progress,
              (Json{{"state", "done"},
                    {"made", 2},
                    {"total", 2},
                    {"written", 2},
                    {"skipped",
                     {{{"line", 3}, {"reason", "no patient name"}},
                      {{"line", 4}, {"reason", "interval \"x\" is not a whole number of months from 1 to 36"}}}},
                    {"combined", true}}));
    EXPECT_TRUE(std::filesystem::is_regular_file(letters / "ann-lee.odt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(letters / "bo-chan.odt"));
    EXPECT_NE(contentOf(readFileBytes(document)).find("Bo Chan"), std::string::npos);
    // The document must be marked as saved in this run. The opener itself stays out of it, as
    // using it would fail the test.
    EXPECT_TRUE(files.savedThisRun(document));

    // A second run over the same folder overwrites nothing.
    startLetters(list);
    EXPECT_EQ(finished()["state"], "done");
    EXPECT_TRUE(std::filesystem::is_regular_file(letters / "ann-lee-2.odt"));
    // Two runs of two letters each: the second gives its files the suffix "-2" and leaves the
    // first two in place.
    EXPECT_EQ(filesIn(letters), 4u);
}

TEST_F(BatchRouteTest, CancelStopsBetweenLettersAndKeepsOnlyWholeOnes) {
    std::string text = "Name\n";
    // The cancel has to arrive while letters are still to be made, so the list is long enough to
    // keep the run busy.
    for (int row = 0; row < 300; ++row) text += "Patient " + std::to_string(row) + "\n";
    startLetters(pickedList(text));
    EXPECT_EQ(post("/api/batch/cancel", Json::object()).status, 200);
    const Json progress = finished();
    ASSERT_EQ(progress["state"], "cancelled");
    EXPECT_LT(progress["made"].get<int>(), 300);
    // Made and written must agree, and so must the count of files in the folder, so a cancelled
    // run leaves no half-finished letter or temporary file behind.
    EXPECT_EQ(progress["written"], progress["made"]);
    EXPECT_EQ(progress["combined"], false);
    EXPECT_EQ(filesIn(letters), progress["written"].get<std::size_t>());
    EXPECT_FALSE(std::filesystem::exists(document));
}

TEST_F(BatchRouteTest, PathsNoDialogGrantedAreRefusedAndNothingIsWritten) {
    // Written by hand because pickedList would grant the reading, and the first requests need a
    // list without a grant.
    const std::filesystem::path list = outside.path() / "list.csv";
    writeFileAtomically(list, "Name\nAnn Lee\n");
    EXPECT_EQ(post("/api/batch/preview", Json{{"path", list.string()}}).status, 403);
    const Json request{{"csv", list.string()}, {"path", document.string()}, {"data", Json::object()}};
    EXPECT_EQ(post("/api/batch/start", request).status, 403);
    // With reading granted, the refusal moves on to the document's path, so one grant does not
    // stand in for the other.
    files.allowReading(list);
    auto refused = post("/api/batch/start", request);
    EXPECT_EQ(refused.status, 403);
    EXPECT_TRUE(errorOf(refused).starts_with("Access refused to " + document.string())) << errorOf(refused);
    EXPECT_EQ(post("/api/batch/progress", Json::object()).body, R"({"state":"idle","made":0,"total":0})");
    EXPECT_EQ(filesIn(outside.path()), 1u);

    // A file where the letters' folder would go stops the run before it starts.
    writeFileAtomically(letters, "not a folder");
    files.allowWriting(document);
    auto blocked = post("/api/batch/start", request);
    EXPECT_EQ(blocked.status, 409);
    EXPECT_TRUE(errorOf(blocked).starts_with("A file named " + letters.string())) << errorOf(blocked);
    EXPECT_EQ(post("/api/batch/progress", Json::object()).body, R"({"state":"idle","made":0,"total":0})");
}

TEST_F(BatchRouteTest, DocumentsGoOnlyWhereASaveDialogNamedAndNeverOverTheProgramsOwnFiles) {
    writeFileAtomically(folder.path() / "settings.json", R"({"practice": {"name": "Maple Dental"}})");
    std::filesystem::create_directories(folder.path() / "submissions");
    std::filesystem::create_directories(folder.path() / "templates");
    writeFileAtomically(folder.path() / "submissions" / "ann.json", R"({"patient_name": "Ann"})");
    writeFileAtomically(folder.path() / "templates" / "consent_form.ott", fixtureTemplate());
    const auto list = pickedList("Name\nAnn Lee\n");
    // Called on the spot to take a snapshot of the data folder, mapping each file's path to its
    // bytes. The same is done at the end, and comparing the maps catches files that were added,
    // removed or changed.
    const auto before = [&] {
        std::map<std::filesystem::path, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
            if (entry.is_regular_file()) files[entry.path()] = readFileBytes(entry.path());
        return files;
    }();
    struct Case {
        const char* name;
        std::string path;
        bool namedInSaveDialog;
    };
    for (const Case& hostile : {
             Case{"settings, never named", "settings.json", false},
             Case{"settings, named", (folder.path() / "settings.json").string(), true},
             Case{"a patient file, named", (folder.path() / "submissions" / "ann.json").string(), true},
             Case{"an office template, named", (folder.path() / "templates" / "consent_form.ott").string(), true},
             Case{"the data folder, never named", (folder.path() / "letters.odt").string(), false},
         }) {
        // A grant must not be enough for the program's own files: the three named cases are
        // refused just like the two that were never named.
        if (hostile.namedInSaveDialog) files.allowWriting(hostile.path);
        const auto exported = post("/api/templates/export", Json{{"key", "consent_form"}, {"path", hostile.path}});
        EXPECT_EQ(exported.status, 403) << hostile.name << ": " << exported.body;
        const auto started =
            post("/api/batch/start",
                 Json{{"csv", list.string()}, {"path", hostile.path}, {"data", {{"date", "2026-12-01"}}}});
        EXPECT_EQ(started.status, 403) << hostile.name << ": " << started.body;
        EXPECT_TRUE(errorOf(started).starts_with("Access refused to " + hostile.path)) << errorOf(started);
    }

    // Letters named after the program's own folders would land in it.
    files.allowWriting(folder.path() / "submissions.odt");
    const auto intoPatientFiles = post(
        "/api/batch/start",
        Json{{"csv", list.string()}, {"path", (folder.path() / "submissions.odt").string()}, {"data", Json::object()}});
    EXPECT_EQ(intoPatientFiles.status, 403) << intoPatientFiles.body;
    // Nor does the document replace the list it is made from.
    files.allowWriting(list);
    const auto overTheList =
        post("/api/batch/start", Json{{"csv", list.string()}, {"path", list.string()}, {"data", Json::object()}});
    EXPECT_EQ(overTheList.status, 409) << overTheList.body;
    EXPECT_EQ(errorOf(overTheList),
              "The document would replace the patient list it is made from; save it under another name");

    EXPECT_EQ(post("/api/batch/progress", Json::object()).body, R"({"state":"idle","made":0,"total":0})");
    const auto after = [&] {
        std::map<std::filesystem::path, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
            if (entry.is_regular_file()) files[entry.path()] = readFileBytes(entry.path());
        return files;
    }();
    EXPECT_EQ(after, before);
    // The list lies outside the data folder, so the snapshots don't cover it and it is compared
    // separately.
    EXPECT_EQ(readFileBytes(list), "Name\nAnn Lee\n");
}

TEST_F(BatchRouteTest, LongNamesEachGetALetterBesideTheirNeighbours) {
    const std::string longName(240, 'x');
    // Five names, two of them the same 240 letters and one a full megabyte. File names are cut to
    // maxSlugLength, so the equal names collide, and the second gets "-2" added after the cut. The
    // short names in between show that a long one doesn't stop the run.
    std::string text = "Name\nAl\n" + longName + "\nBo\n" + std::string(1024 * 1024, 'y') + "\n" + longName + "\n";
    startLetters(pickedList(text));
    const Json progress = finished();
    EXPECT_EQ(progress["state"], "done") << progress.dump();
    EXPECT_EQ(progress["written"], 5);
    const std::string slug(maxSlugLength, 'x');
    for (const std::string& name : {std::string("al.odt"), std::string("bo.odt"), slug + ".odt", slug + "-2.odt",
                                    std::string(maxSlugLength, 'y') + ".odt"})
        EXPECT_TRUE(std::filesystem::is_regular_file(letters / name)) << name;
    EXPECT_EQ(filesIn(letters), 5u);
}

// What a dialog may hand the routes that read a picked file: each answers at once with the reason,
// and the worker is free for the next request.
TEST_F(BatchRouteTest, PickedFilesThatAreNoFilesOrTooLargeAreRefusedWithoutWaiting) {
    // Only this test reads through /api/files/read, so its routes are added here and not in SetUp.
    addFileRoutes(routes);
    templates["/templates/consent_form.ott"] = fixtureTemplate();
    const std::filesystem::path pipe = outside.path() / "pipe";
    if (canMakePipes) {
        ASSERT_TRUE(makePipe(pipe));
    }
    const std::filesystem::path folderPicked = outside.path() / "folder";
    std::filesystem::create_directories(folderPicked);
    const std::filesystem::path large = outside.path() / "large";
    writeFileAtomically(large, "");
    // One byte over the template limit of 50 MB is also over the limits of 20 and 32 MB, so one
    // file serves the three routes.
    std::filesystem::resize_file(large, maxTemplateBytes + 1);
    struct Route {
        std::string path;
        std::function<Json(const std::string& file)> body;
        int status;
        std::string tooLarge;
    };
    const std::vector<Route> readingRoutes = {
        {"/api/batch/preview",
         [](const std::string& file) {
             return Json{{"path", file}};
         },
         422, "This list cannot be used: it is larger than 20 MB"},
        {"/api/templates/use",
         [](const std::string& file) {
             return Json{{"key", "consent_form"}, {"path", file}};
         },
         403, "larger than 50 MB"},
        {"/api/files/read",
         [](const std::string& file) {
             return Json{{"path", file}};
         },
         403, "larger than 32 MB"},
    };
    for (const Route& route : readingRoutes) {
        std::vector<std::filesystem::path> picks = {folderPicked, large};
        // Opening a pipe that has no writer blocks, and /dev/zero never comes to an end, so a
        // route that opened or read them without checking the file's type would hang.
        if (canMakePipes) picks.insert(picks.end(), {pipe, "/dev/zero"});
        for (const std::filesystem::path& picked : picks) {
            files.allowReading(picked);
            // Runs on a thread of its own, so that a route stuck on a read can be noticed after
            // five seconds instead of stopping the whole test program.
            auto answer = std::async(std::launch::async, [&] { return post(route.path, route.body(picked.string())); });
            if (answer.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
                // Has to come before FAIL, which returns from the test: the destructor of a future
                // made by std::async waits for its task, so a reader still stuck on the pipe would
                // block there.
                releaseWaitingReader(pipe);
                FAIL() << route.path << " waited on " << picked;
            }
            const ApiResponse response = answer.get();
            EXPECT_EQ(response.status, route.status) << route.path << " " << picked << ": " << response.body;
            const std::string expected = picked == large ? route.tooLarge : "not a regular file";
            EXPECT_NE(errorOf(response).find(expected), std::string::npos) << route.path << ": " << errorOf(response);
        }
    }
    // The "use" route was given the refused files as well, and none of them may have been stored
    // as the office's template.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "templates" / "consent_form.ott"));
}
