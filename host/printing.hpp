#pragma once

#include "app/application.hpp"

#include <webkit2/webkit2.h>

namespace tessaline::host {

// A normal run needs nothing here: WebKit shows its GTK print dialog, which prints only the frame
// that asked. A view controlled by automation never prints (WebKit does not even emit `print`
// for it), so under automation every frame's print() hands its document to the Application.
void recordPrintsUnderAutomation(WebKitWebView* view, app::Application& application);

}
