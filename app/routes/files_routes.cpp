#include "app/routes/routes.hpp"

namespace tessaline::app {

namespace {

void readRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto path = requireString(parseJsonBody(request), "path");
    reply(bytesResponse(context.files.readBytes(path)));
}

void writeRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto path = requireQueryParameter(request, "path");
    auto written = context.files.writeBytes(path, request.body);
    if (context.files.namedInSaveDialog(written)) {
        context.savedDocuments.insert(written);
    }
    reply(jsonResponse(nlohmann::ordered_json::object()));
}

}

void addFileRoutes(RouteTable& routes) {
    routes.add("POST", "/api/files/read", readRoute);
    routes.add("POST", "/api/files/write", writeRoute);
}

}
