/*
 * Lets a driver of the program answer file dialogs ahead of time and read back what was opened and
 * printed. The routes share the AutomationState of the context: dialogRoute adds to its queue, the
 * other two report from it. Without that state each of them answers 404.
 */
#include "app/platform/path_text.hpp"
#include "app/routes/routes.hpp"

namespace tessaline::app {

using Json = nlohmann::ordered_json;

namespace {

AutomationState& automationOf(RouteContext& context) {
    if (!context.automation) {
        throw ApiError(404, "Automation is not running");
    }
    return *context.automation;
}

// Queues the answer for the next dialog of its kind: {"open": path | null} or {"save": path | null}.
void dialogRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    // Fetched before the body is parsed, so a program without automation answers 404 even to a
    // malformed request.
    auto& automation = automationOf(context);
    auto body = parseJsonBody(request);
    auto invalid =
        ApiError(400, "A dialog answer is {\"open\": <absolute path> | null} or {\"save\": <absolute path> | null}");
    // Exactly one member is allowed, since one request queues one answer; this also makes begin()
    // below valid.
    if (body.size() != 1) {
        throw invalid;
    }
    const auto& key = body.begin().key();
    const auto& value = body.begin().value();
    DialogAnswer answer;
    if (key == "open") {
        answer.kind = DialogAnswer::Kind::open;
    } else if (key == "save") {
        answer.kind = DialogAnswer::Kind::save;
    } else {
        throw invalid;
    }
    // A relative path fails this test and is not null, so it is refused. Null passes through with
    // no path set in the answer.
    if (value.is_string() && pathFromUtf8(value.get<std::string>()).is_absolute()) {
        answer.path = value.get<std::string>();
    } else if (!value.is_null()) {
        throw invalid;
    }
    automation.dialogs.queue(std::move(answer));
    reply(jsonResponse(Json::object()));
}

void openedRoute(RouteContext& context, const ApiRequest&, ApiReply reply) {
    reply(jsonResponse(Json(automationOf(context).opener.opened())));
}

void printedRoute(RouteContext& context, const ApiRequest&, ApiReply reply) {
    // Reading does not clear the record, so a later request reports the earlier entries again.
    reply(jsonResponse(Json(automationOf(context).printed)));
}

}

// All three run on the main loop, so the shared state is used from one thread by these routes.
void addAutomationRoutes(RouteTable& routes) {
    routes.add("POST", "/api/automation/dialog", dialogRoute, RouteThread::mainLoop);
    routes.add("GET", "/api/automation/opened", openedRoute, RouteThread::mainLoop);
    routes.add("GET", "/api/automation/printed", printedRoute, RouteThread::mainLoop);
}

}
