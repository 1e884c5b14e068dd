/*
 * Opens URIs and local files with the desktop's default application through GIO and reports a
 * failure as text. A file path is first turned into a file URI, then takes the same route as other
 * URIs.
 */
#include "host/system_opener.hpp"

#include "host/lean_environment.hpp"

#include <gtk/gtk.h>

namespace tessaline::host {

std::string launchWithSystem(const std::string& uri) {
    GdkAppLaunchContext* launchContext = nullptr;
    // Without a default display the context stays null, and GIO launches without one.
    if (GdkDisplay* display = gdk_display_get_default()) launchContext = gdk_display_get_app_launch_context(display);
    if (launchContext) leaveLeanEnvironmentOut(G_APP_LAUNCH_CONTEXT(launchContext));
    GError* error = nullptr;
    const bool launched = g_app_info_launch_default_for_uri(uri.c_str(), G_APP_LAUNCH_CONTEXT(launchContext), &error);
    if (launchContext) g_object_unref(launchContext);
    if (launched) return {};
    std::string message = error ? error->message : "no application is registered for " + uri;
    g_clear_error(&error);
    return message;
}

std::string SystemOpener::openFile(const std::string& absolutePath) {
    GError* error = nullptr;
    // The conversion fails for a relative path; its error text is returned and nothing is
    // launched.
    char* uri = g_filename_to_uri(absolutePath.c_str(), nullptr, &error);
    if (!uri) {
        std::string message = error->message;
        g_error_free(error);
        return message;
    }
    std::string message = launchWithSystem(uri);
    g_free(uri);
    return message;
}

}
