// Tessaline: one window with the page, served from the program's own resources.

#include "app/application.hpp"
#include "app/platform/data_folder.hpp"
#include "host/automation.hpp"
#include "host/fatal_error.hpp"
#include "host/gtk_dialogs.hpp"
#include "host/host.hpp"
#include "host/main_window.hpp"
#include "host/scheme_handler.hpp"
#include "host/system_clock.hpp"
#include "host/system_opener.hpp"
#include "host/window_icons.hpp"

#include <exception>
#include <string_view>

using namespace tessaline;

namespace {

// WebKitWebDriver starts the program with "--automation"; a user never needs an argument.
bool startedByWebDriver(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        if (std::string_view(argv[index]) == "--automation") return true;
    }
    return false;
}

WebKitWebContext* createWebContext() {
    // Everything the program keeps lives in its data folder; the web view keeps nothing of its own.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    return context;
}

}

int main(int argc, char** argv) {
    g_set_prgname("tessaline");
    g_set_application_name("Tessaline");
    if (!gtk_init_check(&argc, &argv)) {
        host::reportFatalError(nullptr, "Tessaline cannot start: no display is available to open its window.");
        return 1;
    }
    host::setDefaultWindowIcons();

    const bool automation = startedByWebDriver(argc, argv);
    try {
        host::GtkDialogs dialogs;
        host::SystemOpener opener;
        host::SystemClock clock;
        app::Application application(app::defaultDataFolder(), dialogs, opener, clock, automation);
        application.setResourceLookup(app::findResource);

        host::Host state;
        state.context = createWebContext();
        state.application = &application;
        state.dialogs = &dialogs;
        state.automation = automation;
        host::registerAppScheme(state.context, application);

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
