/*
 * Shows the native open and save dialogs for the page and answers the path picked there. Both
 * routes read the file filters from the JSON body, then pass the dialog a callback built by
 * answerWith. That callback grants access to the path before it replies, so the page can name the
 * path in its next file request. Malformed input throws before a dialog is shown.
 */
#include "app/routes/routes.hpp"

namespace tessaline::app {

using Json = nlohmann::ordered_json;

namespace {

// A missing or null "filters" gives an empty list; one entry of the wrong shape refuses the whole
// request, so a half-read list never reaches a dialog.
std::vector<FileFilter> filtersOf(const Json& body) {
    std::vector<FileFilter> filters;
    auto given = body.find("filters");
    if (given == body.end() || given->is_null()) {
        return filters;
    }
    auto invalid = [] {
        return ApiError(400, "The request's \"filters\" must be a list of {\"name\", \"extensions\"}");
    };
    if (!given->is_array()) {
        throw invalid();
    }
    for (const auto& entry : *given) {
        if (!entry.is_object()) {
            throw invalid();
        }
        FileFilter filter;
        filter.name = requireString(entry, "name");
        auto extensions = entry.find("extensions");
        if (extensions == entry.end() || !extensions->is_array()) {
            throw invalid();
        }
        for (const auto& extension : *extensions) {
            if (!extension.is_string()) {
                throw invalid();
            }
            filter.extensions.push_back(extension.get<std::string>());
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

// Answers the chosen path after granting access to it; a cancelled dialog answers null.
PathCallback answerWith(RouteContext& context, ApiReply reply, bool forWriting) {
    // This may run after the route has returned, so it owns the reply and refers only to the
    // context, which outlives the request. For the same reason a failed grant is caught here and
    // answered, not left to the caller of the route.
    return [&context, reply = std::move(reply), forWriting](std::optional<std::string> chosen) {
        if (!chosen) {
            reply(jsonResponse(Json{{"path", nullptr}}));
            return;
        }
        try {
            if (forWriting) {
                context.files.allowWriting(*chosen);
            } else {
                context.files.allowReading(*chosen);
            }
        } catch (const std::exception& error) {
            reply(errorResponseFor(error));
            return;
        }
        reply(jsonResponse(Json{{"path", *chosen}}));
    };
}

void openRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto filters = filtersOf(parseJsonBody(request));
    context.dialogs.openFile(filters, answerWith(context, std::move(reply), false));
}

void saveRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto body = parseJsonBody(request);
    auto filters = filtersOf(body);
    std::string defaultName;
    // A missing or null name goes to the dialog as empty text.
    if (auto given = body.find("default_name"); given != body.end() && !given->is_null()) {
        defaultName = requireString(body, "default_name");
    }
    context.dialogs.saveFile(defaultName, filters, answerWith(context, std::move(reply), true));
}

}

void addDialogRoutes(RouteTable& routes) {
    routes.add("POST", "/api/dialog/open", openRoute, RouteThread::mainLoop);
    routes.add("POST", "/api/dialog/save", saveRoute, RouteThread::mainLoop);
}

}
