#include "app/routes/routes.hpp"

namespace tessaline::app {

namespace {

// Writes the print document as a PDF at a path named in a save dialog, whole or not at all; the
// written file may then be opened like a generated document.
void pdfRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto body = parseJsonBody(request);
    auto path = requireString(body, "path");
    auto html = requireString(body, "html");
    if (!context.pdfPrinter) {
        throw ApiError(501, "Saving a PDF is not available in this program");
    }
    context.files.resolveForSaving(path);
    context.pdfPrinter->printToPdf(html, [&context, path, reply](std::string pdf, std::string error) {
        if (!error.empty()) {
            reply(errorResponse(500, "The PDF could not be made: " + error));
            return;
        }
        try {
            context.files.saveBytes(path, pdf);
        } catch (const std::exception& failure) {
            reply(errorResponseFor(failure));
            return;
        }
        reply(jsonResponse(nlohmann::ordered_json::object()));
    });
}

}

// The web engine renders on the main loop.
void addPrintRoutes(RouteTable& routes) { routes.add("POST", "/api/print/pdf", pdfRoute, RouteThread::mainLoop); }

}
