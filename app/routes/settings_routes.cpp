/*
 * Loads and saves the practice settings and answers the identity that documents are stamped with.
 * Each request goes through the stores held by the context at that moment, so a change of stores
 * takes effect with the next request. The identity is worked out from the saved settings, so edits
 * show up there only after a save.
 */
#include "app/records/practice_settings.hpp"
#include "app/routes/routes.hpp"
#include "engine/base64.hpp"

namespace tessaline::app {

using Json = nlohmann::ordered_json;

namespace {

void loadRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    // The result is not needed, but a malformed body is still refused with 400.
    parseJsonBody(request);
    auto settings = loadSettings(context.stores->settings());
    auto dentist = defaultDentist(settings);
    reply(jsonResponse(Json{{"settings", settings}, {"default_dentist", dentist ? *dentist : Json(nullptr)}}));
}

void saveRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto body = parseJsonBody(request);
    // Only the presence of the member is checked here; its value goes to saveSettings as it came.
    auto record = body.find("settings");
    if (record == body.end()) {
        throw ApiError(400, "The request has no \"settings\"");
    }
    saveSettings(context.stores->settings(), *record);
    reply(jsonResponse(Json::object()));
}

void identityRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto body = parseJsonBody(request);
    std::optional<int64_t> dentistId;
    if (auto given = body.find("dentist_id"); given != body.end() && !given->is_null()) {
        // A number written as 3.0 is a floating-point value to the JSON library and is refused; 3
        // is accepted.
        if (!given->is_number_integer()) {
            throw ApiError(400, "The request's \"dentist_id\" must be a whole number or null");
        }
        dentistId = given->get<int64_t>();
    }
    auto identity = documentIdentity(loadSettings(context.stores->settings()), dentistId);
    // JSON text cannot carry raw image bytes, so the logo travels as base64 with its media type,
    // or as null when there is none.
    Json logo = identity.logo ? Json{{"mime", identity.logo->mime}, {"b64", engine::encodeBase64(identity.logo->bytes)}}
                              : Json(nullptr);
    reply(jsonResponse(Json{{"name", identity.name},
                            {"address", identity.address},
                            {"contact", identity.contact},
                            {"footer", identity.footer},
                            {"dentist", identity.dentist},
                            {"logo", logo}}));
}

}

void addSettingsRoutes(RouteTable& routes) {
    routes.add("POST", "/api/settings/load", loadRoute);
    routes.add("POST", "/api/settings/save", saveRoute);
    routes.add("POST", "/api/settings/identity", identityRoute);
}

}
