/*
 * Hooks WebDriver up to the program: once automation is allowed, a starting session is told the
 * program's name and version, and its request for a web view opens the main window.
 */
#include "host/automation.hpp"

#include "host/main_window.hpp"

namespace tessaline::host {

namespace {

// The program has one window; a second browsing context is refused.
WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer data) {
    auto& host = *static_cast<Host*>(data);
    if (host.window) return nullptr;
    return openMainWindow(host);
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "Tessaline");
    webkit_application_info_set_version(info, TESSALINE_VERSION_MAJOR, TESSALINE_VERSION_MINOR,
                                        TESSALINE_VERSION_PATCH);
    webkit_automation_session_set_application_info(session, info);
    // Drops only this function's reference; the session keeps its own.
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateWebView), data);
}

}

void allowAutomation(Host& host) {
    webkit_web_context_set_automation_allowed(host.context, TRUE);
    // The handlers receive the address of `host`, not a copy, so it must outlive the web context's
    // signals.
    g_signal_connect(host.context, "automation-started", G_CALLBACK(onAutomationStarted), &host);
}

}
