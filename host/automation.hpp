#pragma once

#include "host/host.hpp"

namespace tessaline::host {

// Lets WebKitWebDriver drive the program: the window is opened when the driver asks for its
// browsing context, with a web view that WebDriver controls.
void allowAutomation(Host& host);

}
