#pragma once

#include <gtk/gtk.h>

namespace tessaline::host {

// The application icon in the sizes built into the program (32, 128, 256), for the window list
// and the task switcher; every window and dialog of the program shows it.
void setDefaultWindowIcons();

}
