#pragma once

#include "app/application.hpp"
#include "host/gtk_dialogs.hpp"
#include "host/startup_trace.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tessaline::host {

// What the running program shares between its window, its web view and its signal handlers.
struct Host {
    WebKitWebContext* context = nullptr;
    app::Application* application = nullptr;
    GtkDialogs* dialogs = nullptr;
    bool automation = false;
    StartupTrace startup;
    GtkWidget* window = nullptr;  // the one main window, once it exists
    int exitStatus = 0;
};

}
