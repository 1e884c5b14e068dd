#pragma once

#include "app/application.hpp"

#include <webkit2/webkit2.h>

namespace tessaline::host {

// US Letter portrait without margins: the print document lays out its own pages, margins and
// footer included, each exactly one sheet.
void useLetterPageSetup(WebKitPrintOperation* operation);

// In a normal run WebKit shows its GTK print dialog, which prints only the frame that asked; the
// dialog starts from our page setup, which leaves the margins to the laid-out pages.
void usePrintPageSetup(WebKitWebView* view);

// A view controlled by automation never prints (WebKit does not even emit `print`
// for it), so under automation every frame's print() hands its document to the Application.
void recordPrintsUnderAutomation(WebKitWebView* view, app::Application& application);

}
