/*
 * Writes the message to stderr first, so it is there even without a box, then blocks in a modal
 * box until the user closes it.
 */
#include "host/fatal_error.hpp"

#include <iostream>

namespace tessaline::host {

void reportFatalError(GtkWindow* parent, const std::string& message, bool showBox) {
    std::cerr << "tessaline: " << message << '\n';
    if (!showBox || !gdk_display_get_default()) return;
    GtkWidget* box =
        gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(box), "Tessaline");
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

}
