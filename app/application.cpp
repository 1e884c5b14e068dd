#include "app/application.hpp"

#include "app/platform/scratch_folder.hpp"
#include "app/routes/routes.hpp"
#include "app/stores/office_templates.hpp"
#include "app/stores/patient_files.hpp"
#include "app/stores/shared_data.hpp"

#include <libxml/parser.h>

#include <optional>

namespace tessaline::app {

namespace {

RouteTable buildRoutes(bool automation) {
    RouteTable routes;
    addSettingsRoutes(routes);
    addFileRoutes(routes);
    addDialogRoutes(routes);
    addOpenerRoutes(routes);
    // Areas kept in their own files: patient files and document generation.
    addSubmissionRoutes(routes);
    addDocumentRoutes(routes);
    addTemplateRoutes(routes);
    addPrintRoutes(routes);
    addBatchRoutes(routes);
    addSharedDataRoutes(routes);
    if (automation) {
        addAutomationRoutes(routes);
    }
    return routes;
}

}

void removeInterruptedWork(const std::filesystem::path& dataFolder) {
    removeInterruptedSaves(dataFolder);
    removeInterruptedTemplateWrites(dataFolder);
    removeAbandonedScratchFolders(pdfScratchPrefix);
}

struct Application::State {
    State(std::filesystem::path folder, Dialogs& nativeDialogs, Opener& nativeOpener, const Clock& clock,
          bool automation)
        : files(folder),
          automationState(automation ? std::make_optional<AutomationState>() : std::nullopt),
          routes(buildRoutes(automation)),
          context{folder,
                  openStores(folder, readSharedDataChoice(folder), true),
                  files,
                  automationState ? static_cast<Dialogs&>(automationState->dialogs) : nativeDialogs,
                  automationState ? static_cast<Opener&>(automationState->opener) : nativeOpener,
                  clock,
                  automationState ? &*automationState : nullptr,
                  {}} {
        removeInterruptedWork(folder);
        context.letterBatch = &letterBatch;
    }

    FileAccess files;
    std::optional<AutomationState> automationState;
    RouteTable routes;
    RouteContext context;
    // Last, so a running list stops before the stores it writes through go.
    LetterBatchJob letterBatch;
};

Application::Application(std::filesystem::path dataFolder, Dialogs& dialogs, Opener& opener, const Clock& clock,
                         bool automation)
    : state_(std::make_unique<State>(std::move(dataFolder), dialogs, opener, clock, automation)) {
    // Documents are made on the worker and on a list's own thread; the XML library's first use sets
    // up shared tables and is not safe to race, so it is set up here, before either thread starts.
    xmlInitParser();
}

Application::~Application() = default;

void Application::handle(const ApiRequest& request, ApiReply reply) {
    const auto* handler = state_->routes.find(request.method, request.path);
    if (!handler) {
        if (state_->routes.hasPath(request.path)) {
            reply(errorResponse(405, request.path + " does not answer " + request.method + " requests"));
        } else {
            reply(errorResponse(404, "Unknown API route: " + request.method + " " + request.path));
        }
        return;
    }
    try {
        (*handler)(state_->context, request, reply);
    } catch (const std::exception& error) {
        reply(errorResponseFor(error));
    }
}

bool Application::answersOnMainLoop(const ApiRequest& request) const {
    return state_->routes.threadOf(request.method, request.path) == RouteThread::mainLoop;
}

void Application::setResourceLookup(ResourceLookup lookup) { state_->context.embeddedResource = std::move(lookup); }

void Application::setPdfPrinter(PdfPrinter& printer) { state_->context.pdfPrinter = &printer; }

void Application::recordPrinted(std::string html) {
    // Outside automation the host prints for real and nothing is kept.
    if (state_->automationState) {
        state_->automationState->printed.push_back(std::move(html));
    }
}

bool Application::automation() const { return state_->automationState.has_value(); }

}
