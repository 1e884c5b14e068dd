#pragma once

#include "app/application.hpp"

#include <webkit2/webkit2.h>

namespace tessaline::host {

// US Letter portrait with the print view's margins: 0.75 in, and 1 in at the bottom for the footer.
void useLetterPageSetup(WebKitPrintOperation* operation);

// In a normal run WebKit shows its GTK print dialog, which prints only the frame that asked; it
// ignores the print document's @page margins, so the dialog starts from our page setup instead.
void usePrintPageSetup(WebKitWebView* view);

// A view controlled by automation never prints (WebKit does not even emit `print`
// for it), so under automation every frame's print() hands its document to the Application.
void recordPrintsUnderAutomation(WebKitWebView* view, app::Application& application);

}
