#include "app/routes/routes.hpp"
#include "app/stores/office_templates.hpp"
#include "forms/catalogue.hpp"

namespace tessaline::app {

using Json = nlohmann::ordered_json;

namespace {

// The form named in the request; a key outside the catalogue is refused before any file is touched.
std::string requestedForm(const Json& body) {
    std::string key = requireString(body, "key");
    if (!forms::findCatalogueEntry(key)) throw ApiError(404, "unknown template: " + key);
    return key;
}

Json timeOrNull(const std::optional<int64_t>& time) { return time ? Json(*time) : Json(nullptr); }

// One row per form: whether the office brought in its own template, and when.
void listRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    parseJsonBody(request);
    Json rows = Json::array();
    for (const forms::CatalogueEntry& form : forms::formCatalogue())
        rows.push_back({{"key", form.key},
                        {"title", form.title},
                        {"modified", timeOrNull(context.stores->templates().modified(form.key))}});
    reply(jsonResponse(rows));
}

// Writes the form's current template (the office's own, else the built-in one) to the path named
// in a save dialog.
void exportRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto body = parseJsonBody(request);
    const std::string key = requestedForm(body);
    const std::string path = requireString(body, "path");
    context.files.resolveForSaving(path);
    std::optional<std::string> office = context.stores->templates().read(key);
    context.files.saveBytes(path, office ? *office : builtInTemplateBytes(context, key));
    reply(jsonResponse(Json::object()));
}

// Reads the template picked in an open dialog, checks it and, when it passes, makes it the form's.
void useRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto body = parseJsonBody(request);
    const std::string key = requestedForm(body);
    const std::string officeBytes = context.files.readBytes(requireString(body, "path"), maxTemplateBytes);
    const auto findings =
        bringInOfficeTemplate(context.stores->templates(), key, builtInTemplateBytes(context, key), officeBytes);
    reply(jsonResponse(Json{{"findings", findings}}));
}

void restoreRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    context.stores->templates().remove(requestedForm(parseJsonBody(request)));
    reply(jsonResponse(Json::object()));
}

}

void addTemplateRoutes(RouteTable& routes) {
    routes.add("POST", "/api/templates/list", listRoute);
    routes.add("POST", "/api/templates/export", exportRoute);
    routes.add("POST", "/api/templates/use", useRoute);
    routes.add("POST", "/api/templates/restore", restoreRoute);
}

}
