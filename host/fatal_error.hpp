#pragma once

#include <gtk/gtk.h>

#include <string>

namespace tessaline::host {

// Tells why the program cannot go on: always on stderr, and in a native box when GTK is up and
// someone is there to close it (not under automation, where the box would stall the driver).
void reportFatalError(GtkWindow* parent, const std::string& message, bool showBox = true);

}
