/*
 * Builds the window around one web view and ties the end of the program to its destruction. A lost
 * web process and a close request from the page both destroy the window; its destroy handler
 * clears the shared pointers and quits the main loop, so both end in the same place. The signal
 * handlers get the Host by address, so it must outlive the window, and its context and dialogs
 * must be set before openMainWindow is called.
 */
#include "host/main_window.hpp"

#include "host/fatal_error.hpp"
#include "host/navigation_policy.hpp"
#include "host/printing.hpp"
#include "host/scheme_handler.hpp"
#include "host/script_dialogs.hpp"
#include "host/startup_trace.hpp"

#include <string>

namespace tessaline::host {

namespace {

constexpr int defaultWidth = 1200;
constexpr int defaultHeight = 860;
constexpr int minimumWidth = 900;
constexpr int minimumHeight = 600;

void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    // The program asked for this end itself, so there is nothing to report.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    auto& host = *static_cast<Host*>(data);
    const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory" : "stopped unexpectedly";
    // main returns this status once the loop has quit, so a lost web process ends the program with
    // 1.
    host.exitStatus = 1;
    reportFatalError(host.window ? GTK_WINDOW(host.window) : nullptr,
                     std::string("The web view that shows Tessaline ") + why + ". Tessaline will close; " +
                         "your saved settings and patient files are kept.",
                     !host.automation);
    // The box ran its own main loop, in which the window may have gone; onWindowDestroyed then
    // left the pointer null.
    if (host.window) gtk_widget_destroy(host.window);
}

// window.close() from the page, or WebDriver closing its browsing context.
void onClose(WebKitWebView*, gpointer data) {
    auto& host = *static_cast<Host*>(data);
    if (host.window) gtk_widget_destroy(host.window);
}

void onWindowDestroyed(GtkWidget*, gpointer data) {
    auto& host = *static_cast<Host*>(data);
    // Cleared so that a later close or termination signal does not destroy the window twice.
    host.window = nullptr;
    host.dialogs->setParent(nullptr);
    gtk_main_quit();
}

WebKitWebView* createWebView(Host& host) {
    // Both properties can be set only at construction, so the view is made with g_object_new.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", host.context,
                                              "is-controlled-by-automation", host.automation, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // Forms and letters need no GPU compositing; without it WebKit's processes use about 80 MB less.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    connectScriptDialogs(view);
    connectNavigationPolicy(view);
    if (host.automation)
        recordPrintsUnderAutomation(view, *host.application);
    else
        usePrintPageSetup(view);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), &host);
    g_signal_connect(view, "close", G_CALLBACK(onClose), &host);
    return view;
}

}

WebKitWebView* openMainWindow(Host& host) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Tessaline");
    gtk_window_set_default_size(GTK_WINDOW(window), defaultWidth, defaultHeight);
    GdkGeometry minimum{};
    minimum.min_width = minimumWidth;
    minimum.min_height = minimumHeight;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &minimum, GDK_HINT_MIN_SIZE);
    g_signal_connect(window, "destroy", G_CALLBACK(onWindowDestroyed), &host);

    WebKitWebView* view = createWebView(host);
    traceWebViewStartup(host.startup, view);
    markStartup(host.startup, "web view created");
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    // Set before the load starts, so that the handlers find the window and a file chooser has its
    // parent.
    host.window = window;
    host.dialogs->setParent(GTK_WINDOW(window));

    webkit_web_view_load_uri(view, kStartUri);
    gtk_widget_show_all(window);
    markStartup(host.startup, "window shown");
    gtk_widget_grab_focus(GTK_WIDGET(view));
    return view;
}

}
