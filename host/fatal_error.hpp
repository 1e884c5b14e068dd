#pragma once

#include <gtk/gtk.h>

#include <string>

namespace tessaline::host {

// Tells the user why the program cannot go on: in a native box when GTK is up, always on stderr.
void reportFatalError(GtkWindow* parent, const std::string& message);

}
