#pragma once

#include "app/automation.hpp"
#include "app/batch/letter_batch_job.hpp"
#include "app/resources.hpp"
#include "app/routes/api.hpp"
#include "app/routes/api_error.hpp"
#include "app/services.hpp"
#include "app/stores/file_access.hpp"
#include "app/stores/stores.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace tessaline::app {

// What every route handler may use: one per Application, alive as long as it is.
struct RouteContext {
    std::filesystem::path dataFolder;
    // This computer's folder or the office database, as chosen; the shared-data routes replace it.
    std::unique_ptr<Stores> stores;
    FileAccess& files;
    Dialogs& dialogs;
    Opener& opener;
    const Clock& clock;
    AutomationState* automation;  // null outside automation
    // The built-in resources ("/templates/crown_pred.ott"): the program's embedded table or a test's
    // fixtures; none until the owner sets it, so the library never needs the generated table.
    ResourceLookup embeddedResource;
    // Renders print documents to PDF: the window's web engine; none in tests that do not set one.
    PdfPrinter* pdfPrinter = nullptr;
    // Makes the letters of a patient list on its own thread; none in tests that do not set one.
    LetterBatchJob* letterBatch = nullptr;
};

// A handler answers through `reply` exactly once, now or later. It may instead throw before
// replying: ApiError answers its status, FileError 403/404/500 by kind, anything else 500,
// each as {"error": text}.
using RouteHandler = std::function<void(RouteContext&, const ApiRequest&, ApiReply)>;

// Where the host runs a route: native dialogs, the desktop opener and the scripts that stand in for
// them belong to the main loop; everything else runs on the worker, so the window never waits on it.
enum class RouteThread { worker, mainLoop };

class RouteTable {
public:
    // `path` is the full URL path, e.g. "/api/settings/load"; `method` "GET" or "POST".
    void add(std::string method, std::string path, RouteHandler handler, RouteThread thread = RouteThread::worker);
    const RouteHandler* find(const std::string& method, const std::string& path) const;
    bool hasPath(const std::string& path) const;
    // Unknown routes are answered at once, on the main loop.
    RouteThread threadOf(const std::string& method, const std::string& path) const;

private:
    struct Route {
        RouteHandler handler;
        RouteThread thread;
    };
    std::map<std::pair<std::string, std::string>, Route> routes_;
};

// The request body as a JSON object; ApiError 400 with a readable text otherwise.
nlohmann::ordered_json parseJsonBody(const ApiRequest& request);
// The member as text; ApiError 400 naming the member when it is missing or not text.
std::string requireString(const nlohmann::ordered_json& body, const std::string& member);
// One query parameter, percent-decoded ('+' is a space); ApiError 400 when absent or badly encoded.
std::string requireQueryParameter(const ApiRequest& request, const std::string& name);

ApiResponse jsonResponse(const nlohmann::ordered_json& value, int status = 200);
ApiResponse bytesResponse(std::string bytes, std::string contentType = "application/octet-stream");
ApiResponse errorResponse(int status, const std::string& message);
// The answer for an exception thrown by a handler (see RouteHandler).
ApiResponse errorResponseFor(const std::exception& error);

// The form's built-in template from the resources; ApiError 404 "template KEY.ott not found (404)".
std::string builtInTemplateBytes(const RouteContext& context, const std::string& formKey);

// The request's "dentist_id": a whole number or null; ApiError 400 otherwise.
std::optional<int64_t> requestedDentist(const nlohmann::ordered_json& body);
// The request's "data" record; ApiError 400 when missing or not an object.
const nlohmann::ordered_json& requestedRecord(const nlohmann::ordered_json& body);
// The office's own template of the form once it passes its check, else the built-in one; ApiError 422
// with the findings when the office's template is refused.
std::string officeOrBuiltInTemplate(const RouteContext& context, const std::string& formKey);

// Each area registers its routes from its own file.
void addSettingsRoutes(RouteTable& routes);    // settings_routes.cpp
void addFileRoutes(RouteTable& routes);        // files_routes.cpp
void addDialogRoutes(RouteTable& routes);      // dialogs_routes.cpp
void addOpenerRoutes(RouteTable& routes);      // opener_routes.cpp
void addAutomationRoutes(RouteTable& routes);  // automation_routes.cpp, only under automation
void addSubmissionRoutes(RouteTable& routes);  // submissions_routes.cpp
void addDocumentRoutes(RouteTable& routes);    // documents_routes.cpp
void addPrintRoutes(RouteTable& routes);       // print_routes.cpp
void addTemplateRoutes(RouteTable& routes);    // templates_routes.cpp
void addBatchRoutes(RouteTable& routes);       // batch_routes.cpp
void addSharedDataRoutes(RouteTable& routes);  // shared_data_routes.cpp

}
