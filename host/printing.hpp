#pragma once

#include "app/application.hpp"

#include <webkit2/webkit2.h>

namespace tessaline::host {

// A normal run lets WebKit show its print dialog, which prints only the frame that asked.
// Under automation nothing is printed: the print document is handed to the Application instead.
void connectPrinting(WebKitWebView* view, app::Application& application);

}
