/*
 * Saves, lists, loads and deletes the patients' filled-in forms through the patient files of the
 * stores in force. A save answers the name and time of the stored file, the same two values that
 * requestedBase reads, so the page can send them back as the base of its next save. The change
 * count lets the page notice new or removed files without fetching the list each time.
 */
#include "app/routes/routes.hpp"
#include "app/stores/patient_files.hpp"
#include "forms/kit/signature.hpp"

namespace tessaline::app {

using Json = nlohmann::ordered_json;

namespace {

// The version the form started from: {"name", "mtime"}, or none for a new form.
std::optional<FileVersion> requestedBase(const Json& body) {
    auto base = body.find("base");
    if (base == body.end() || base->is_null()) return std::nullopt;
    // For a base that is not an object both iterators are set to the end, so text, numbers and
    // lists fall into the same 400 below.
    auto name = base->is_object() ? base->find("name") : base->end();
    auto mtime = base->is_object() ? base->find("mtime") : base->end();
    // Each end check stands before the type check of the same member, because an end iterator must
    // not be dereferenced.
    if (name == base->end() || !name->is_string() || mtime == base->end() || !mtime->is_number_integer())
        throw ApiError(400, "The request's \"base\" must be {\"name\": text, \"mtime\": a whole number} or null");
    return FileVersion{name->get<std::string>(), mtime->get<int64_t>()};
}

void saveRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto body = parseJsonBody(request);
    auto formKey = requireString(body, "template");
    auto patientName = requireString(body, "patient_name");
    auto data = body.find("data");
    if (data == body.end()) {
        throw ApiError(400, "The request has no \"data\"");
    }
    if (!data->is_object()) {
        throw ApiError(400, "The request's \"data\" must be a JSON object");
    }
    // The signature is checked while nothing has been stored yet, so a record with a problem is
    // refused and leaves no file behind.
    if (auto problem = forms::signatureProblem(*data)) throw ApiError(400, *problem);
    // The base is read before save is entered, so a malformed one also stops the request with
    // nothing written. The time comes from the context's clock, in milliseconds.
    const SavedFile saved = context.stores->patientFiles().save(formKey, patientName, *data,
                                                                context.clock.nowMilliseconds(), requestedBase(body));
    reply(jsonResponse(Json{{"name", saved.name}, {"mtime", saved.mtime}, {"kept_both", saved.keptBoth}}));
}

void listRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    parseJsonBody(request);
    // Starts as an array and not as a default Json value, which would be null; with no files the
    // answer is therefore [].
    auto summaries = Json::array();
    for (const auto& summary : context.stores->patientFiles().list()) {
        summaries.push_back(summaryJson(summary));
    }
    reply(jsonResponse(summaries));
}

void loadRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto body = parseJsonBody(request);
    reply(jsonResponse(context.stores->patientFiles().load(requireString(body, "name"))));
}

void deleteRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto body = parseJsonBody(request);
    context.stores->patientFiles().remove(requireString(body, "name"));
    reply(jsonResponse(Json::object()));
}

// Cheap enough to ask several times a second: the home page lists again when the count moved.
void changesRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    parseJsonBody(request);
    reply(jsonResponse(Json{{"count", context.stores->patientFiles().changeCount()}}));
}

}

void addSubmissionRoutes(RouteTable& routes) {
    routes.add("POST", "/api/submissions/save", saveRoute);
    routes.add("POST", "/api/submissions/list", listRoute);
    routes.add("POST", "/api/submissions/load", loadRoute);
    routes.add("POST", "/api/submissions/delete", deleteRoute);
    routes.add("POST", "/api/submissions/changes", changesRoute);
}

}
