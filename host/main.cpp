// Tessaline: one window with the page, served from the program's own resources.

#include "app/application.hpp"
#include "app/platform/data_folder.hpp"
#include "host/automation.hpp"
#include "host/command_line.hpp"
#include "host/fatal_error.hpp"
#include "host/gtk_dialogs.hpp"
#include "host/host.hpp"
#include "host/lean_environment.hpp"
#include "host/main_window.hpp"
#include "host/pdf_printer.hpp"
#include "host/scheme_handler.hpp"
#include "host/startup_trace.hpp"
#include "host/system_clock.hpp"
#include "host/system_opener.hpp"
#include "host/window_icons.hpp"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

using namespace tessaline;

namespace {

WebKitWebContext* createWebContext() {
    // Everything the program keeps lives in its data folder; the web view keeps nothing of its own.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    return context;
}

}

int main(int argc, char** argv) {
    const std::vector<std::string> earlyArguments(argv + 1, argv + argc);
    const auto early = host::readCommandLine(earlyArguments);
    const host::StartupTrace startup = early.traceStartup ? host::beginStartupTrace() : host::StartupTrace{};
    if (early.action == host::CommandLine::Action::showHelp) {
        std::cout << host::helpText();
        return 0;
    }
    if (early.action == host::CommandLine::Action::showVersion) {
        std::cout << host::versionText();
        return 0;
    }

    // The application id names the window for the desktop: it matches the desktop entry.
    g_set_prgname("com.vantorel.tessaline");
    g_set_application_name("Tessaline");
    host::useLeanEnvironment();
    if (!gtk_init_check(&argc, &argv)) {
        host::reportFatalError(nullptr, "Tessaline cannot start: no display is available to open its window.");
        return 1;
    }
    // GTK derives a capitalised class from the name while it starts; the desktop entry wants the id.
    gdk_set_program_class("com.vantorel.tessaline");
    host::markStartup(startup, "gtk initialised");
    const auto commandLine = host::readCommandLine({argv + 1, argv + argc});
    if (commandLine.action == host::CommandLine::Action::refuse) {
        std::cerr << "tessaline: " << commandLine.problem << "\n\n" << host::helpText();
        return 2;
    }
    host::setDefaultWindowIcons();

    const bool automation = commandLine.automation;
    try {
        host::GtkDialogs dialogs;
        host::SystemOpener opener;
        host::SystemClock clock;
        app::Application application(app::defaultDataFolder(), dialogs, opener, clock, automation);
        application.setResourceLookup(app::findResource);
        // Declared after the application: it finishes its running request before the application goes.
        app::SerialWorker worker;

        host::Host state;
        state.context = createWebContext();
        state.application = &application;
        state.dialogs = &dialogs;
        state.automation = automation;
        state.startup = startup;
        host::registerAppScheme(state.context, application, worker);
        host::WebViewPdfPrinter pdfPrinter(state.context);
        application.setPdfPrinter(pdfPrinter);
        host::markStartup(startup, "application ready");

        if (automation)
            host::allowAutomation(state);
        else
            host::openMainWindow(state);
        gtk_main();
        g_object_unref(state.context);
        return state.exitStatus;
    } catch (const std::exception& error) {
        host::reportFatalError(nullptr, std::string("Tessaline cannot go on: ") + error.what(), !automation);
        return 1;
    }
}
