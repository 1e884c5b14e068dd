#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace tessaline::host {

// Where a print view finds its document: the app's origin, so that its layout script loads as it
// does in the window.
inline constexpr const char* kPrintDocumentUri = "tessaline://app/print.html";
inline constexpr const char* kPrintDocumentPath = "/print.html";

// Makes `view` a print view showing `html` at kPrintDocumentUri. A print view is served its
// document and the page's built scripts, under a policy that runs no other script, and never
// reaches the API: the HTML it is given is data, not a page.
void holdPrintDocument(WebKitWebView* view, std::string html);

// The document a print view holds, or null for any other view.
const std::string* heldPrintDocument(WebKitWebView* view);

}
