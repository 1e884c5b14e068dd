#include "app/json_limits.hpp"
#include "app/routes/routes.hpp"

namespace tessaline::app {

namespace {

// What the page may read of a picked file: no more than a request may carry back.
constexpr std::size_t maxPickedFileBytes = maxJsonBodyBytes;

void readRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto path = requireString(parseJsonBody(request), "path");
    reply(bytesResponse(context.files.readBytes(path, maxPickedFileBytes)));
}

void writeRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto path = requireQueryParameter(request, "path");
    context.files.writeBytes(path, request.body);
    reply(jsonResponse(nlohmann::ordered_json::object()));
}

}

void addFileRoutes(RouteTable& routes) {
    routes.add("POST", "/api/files/read", readRoute);
    routes.add("POST", "/api/files/write", writeRoute);
}

}
