#include "app/routes/routes.hpp"
#include "app/stores/patient_files.hpp"
#include "forms/kit/signature.hpp"

namespace tessaline::app {

using Json = nlohmann::ordered_json;

namespace {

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
    if (auto problem = forms::signatureProblem(*data)) throw ApiError(400, *problem);
    auto name = saveSubmission(context.dataFolder, formKey, patientName, *data, context.clock.nowMilliseconds());
    reply(jsonResponse(Json{{"name", name}}));
}

void listRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    parseJsonBody(request);
    auto summaries = Json::array();
    for (const auto& summary : listSubmissions(context.dataFolder)) {
        summaries.push_back(summaryJson(summary));
    }
    reply(jsonResponse(summaries));
}

void loadRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto body = parseJsonBody(request);
    reply(jsonResponse(loadSubmission(context.dataFolder, requireString(body, "name"))));
}

void deleteRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto body = parseJsonBody(request);
    deleteSubmission(context.dataFolder, requireString(body, "name"));
    reply(jsonResponse(Json::object()));
}

}

void addSubmissionRoutes(RouteTable& routes) {
    routes.add("POST", "/api/submissions/save", saveRoute);
    routes.add("POST", "/api/submissions/list", listRoute);
    routes.add("POST", "/api/submissions/load", loadRoute);
    routes.add("POST", "/api/submissions/delete", deleteRoute);
}

}
