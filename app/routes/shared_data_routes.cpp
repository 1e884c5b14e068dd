/*
 * Lets the settings page choose where shared data lives: this computer's folder or an office
 * database. The page can test a connection, prepare the database, switch to it and copy the
 * folder's data into it. Testing and preparing leave the context alone; only the switch replaces
 * the stores that the other routes work through. Copying needs the switch to have happened first,
 * because it writes to the stores in force.
 */
#include "app/routes/routes.hpp"
#if TESSALINE_OFFICE_DATABASE
#include "app/stores/copy_to_database.hpp"
#endif
#include "app/stores/folder_stores.hpp"
#include "app/stores/shared_data.hpp"
#include "forms/catalogue.hpp"

namespace tessaline::app {

using Json = nlohmann::ordered_json;

namespace {

SharedDataChoice requestedChoice(const Json& body) {
    auto connection = body.find("connection");
    if (connection == body.end()) throw ApiError(400, "The request has no \"connection\"");
    // Without this translation an invalid connection would be answered as 500, like any unexpected
    // exception, instead of as a fault in the request.
    try {
        return choiceFromJson(*connection);
    } catch (const std::invalid_argument& error) {
        throw ApiError(400, error.what());
    }
}

// Typed in on the settings page for this request only; kept nowhere but the password file.
std::optional<std::string> requestedPassword(const Json& body) {
    auto password = body.find("password");
    // Missing and null both mean that no password was given; empty text is kept as a value of its
    // own.
    if (password == body.end() || password->is_null()) return std::nullopt;
    if (!password->is_string()) throw ApiError(400, "The request's \"password\" must be text");
    return password->get<std::string>();
}

Json checkJson(const DatabaseCheck& check) { return Json{{"state", check.state}, {"message", check.message}}; }

// The choice in force, and what this computer's folder holds for "Copy to the office database".
void loadRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    parseJsonBody(request);
    // Opens the folder directly, because the stores in the context may already be the office
    // database while these counts concern this computer.
    FolderStores computer(context.dataFolder);
    size_t templates = 0;
    // Counts the forms that have a modification time, so the total is at most one per catalogue
    // entry.
    for (const forms::CatalogueEntry& form : forms::formCatalogue())
        if (computer.templates().modified(form.key)) ++templates;
    reply(jsonResponse(
        Json{{"choice", choiceJson(readSharedDataChoice(context.dataFolder))},
             {"this_computer", {{"files", computer.patientFiles().list().size()}, {"templates", templates}}}}));
}

void testRoute(RouteContext&, const ApiRequest& request, ApiReply reply) {
    const Json body = parseJsonBody(request);
    reply(jsonResponse(checkJson(checkDatabase(requestedChoice(body).address, requestedPassword(body)))));
}

void prepareRoute(RouteContext&, const ApiRequest& request, ApiReply reply) {
    const Json body = parseJsonBody(request);
    const SharedDataChoice choice = requestedChoice(body);
    prepareDatabase(choice.address, requestedPassword(body));
    // Checks again after preparing, so the page is told the state the database is in now, in the
    // same form as the test route answers.
    reply(jsonResponse(checkJson(checkDatabase(choice.address, requestedPassword(body)))));
}

// Makes the choice this computer's: an office database only once it is ready for Tessaline.
void useRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    const Json body = parseJsonBody(request);
    const SharedDataChoice choice = requestedChoice(body);
    const std::optional<std::string> password = requestedPassword(body);
    // Stays true for this computer's folder; only an office database is asked whether it holds
    // settings yet.
    bool hasSettings = true;
    if (choice.officeDatabase) {
        // The check comes before anything is written: a database that is not ready answers 409 and
        // leaves the password, the saved choice and the open stores as they were.
        const DatabaseCheck check = checkDatabase(choice.address, password);
        if (check.state != "ready") throw ApiError(409, check.message);
        // Must precede openStores, which is handed no password. Missing or empty text is not
        // remembered.
        if (password && !password->empty()) rememberPassword(choice.address, *password);
    }
    writeSharedDataChoice(context.dataFolder, choice);
    // The assignment destroys the previous stores, so no reference into them may be kept from one
    // request to the next.
    context.stores = openStores(context.dataFolder, choice, true);
    if (choice.officeDatabase) hasSettings = context.stores->settings().get("settings").has_value();
    reply(jsonResponse(Json{{"settings_in_store", hasSettings}}));
}

// A build without office database support uses neither the context nor the reply, hence the
// attributes.
void copyRoute([[maybe_unused]] RouteContext& context, const ApiRequest& request, [[maybe_unused]] ApiReply reply) {
    parseJsonBody(request);
#if !TESSALINE_OFFICE_DATABASE
    throw ApiError(409, officeDatabaseMissing);
#else
    // The cast tells which kind of stores is in force and gives copyToDatabase the concrete type;
    // with the folder in force it yields null and the request is refused.
    auto* database = dynamic_cast<PostgresStores*>(context.stores.get());
    if (!database) throw ApiError(409, "This computer keeps its data itself: choose an office database first");
    FolderStores computer(context.dataFolder);
    const CopyReport report = copyToDatabase(computer, *database);
    reply(jsonResponse(Json{{"files",
                             {{"copied", report.filesCopied},
                              {"skipped", report.filesSkipped},
                              {"kept_both", report.filesKeptBoth},
                              {"unreadable", report.filesUnreadable}}},
                            {"templates", {{"copied", report.templatesCopied}, {"skipped", report.templatesSkipped}}},
                            {"settings_copied", report.settingsCopied}}));
#endif
}

}

void addSharedDataRoutes(RouteTable& routes) {
    routes.add("POST", "/api/shared/load", loadRoute);
    routes.add("POST", "/api/shared/test", testRoute);
    routes.add("POST", "/api/shared/prepare", prepareRoute);
    routes.add("POST", "/api/shared/use", useRoute);
    routes.add("POST", "/api/shared/copy", copyRoute);
}

}
