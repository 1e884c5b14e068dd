/*
 * Loads the application icon from the embedded resources and makes it GTK's default for windows
 * that set none of their own. A size that fails to load is logged and skipped.
 */
#include "host/window_icons.hpp"

#include <initializer_list>
#include <string>

namespace tessaline::host {

void setDefaultWindowIcons() {
    GList* icons = nullptr;
    for (const char* size : {"32", "128", "256"}) {
        const std::string path = std::string("/com/vantorel/tessaline/icons/") + size + ".png";
        GError* error = nullptr;
        if (GdkPixbuf* icon = gdk_pixbuf_new_from_resource(path.c_str(), &error)) {
            icons = g_list_append(icons, icon);
        } else {
            g_warning("Could not load the %s pixel icon: %s", size, error->message);
            g_error_free(error);
        }
    }
    gtk_window_set_default_icon_list(icons);
    // GTK holds its own references, so the list and the ones taken here are released.
    g_list_free_full(icons, g_object_unref);
}

}
