#include "app/platform/path_text.hpp"
#include "app/routes/routes.hpp"

namespace tessaline::app {

namespace {

void openRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto path = requireString(parseJsonBody(request), "path");
    auto resolved = context.files.resolveForReading(path);
    if (!context.files.savedThisRun(resolved)) {
        throw ApiError(403, "Only a document saved during this session can be opened: " + path);
    }
    // Open what was checked: the text as typed could lead elsewhere by the time it is opened.
    auto failure = context.opener.openFile(utf8FromPath(resolved));
    if (!failure.empty()) {
        throw ApiError(500, failure);
    }
    reply(jsonResponse(nlohmann::ordered_json::object()));
}

}

void addOpenerRoutes(RouteTable& routes) { routes.add("POST", "/api/opener/open", openRoute, RouteThread::mainLoop); }

}
