#pragma once

#include <webkit2/webkit2.h>

namespace tessaline::host {

// Keeps the window on the program's own pages: every navigation away from tessaline://app and
// every new window is refused; a web, e-mail or telephone link the user opens in a new window
// (target _blank, Ctrl- or Shift-click, window.open from a click) goes to the system's handler.
void connectNavigationPolicy(WebKitWebView* view);

}
