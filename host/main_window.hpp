#pragma once

#include "host/host.hpp"

namespace tessaline::host {

// The one window: title "Tessaline", content 1200 x 860, never smaller than 900 x 600, holding
// the web view on the start page. Closing it ends the program.
WebKitWebView* openMainWindow(Host& host);

}
