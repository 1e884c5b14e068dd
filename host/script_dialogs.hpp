#pragma once

#include <webkit2/webkit2.h>

namespace tessaline::host {

// Shows the page's alert, confirm and prompt as native boxes instead of WebKit's in-page ones.
// A view controlled by automation keeps WebKit's own handling, which WebDriver answers.
void connectScriptDialogs(WebKitWebView* view);

}
