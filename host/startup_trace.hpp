#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace tessaline::host {

// `tessaline --trace-startup` prints each start-up milestone on stderr as
// "startup <milliseconds> ms <milestone>", counted from the moment the kernel started the process,
// so the dynamic loader and static initialisers count too. Off, it prints and costs nothing.
struct StartupTrace {
    bool on = false;
    double processStartSeconds = 0;  // on the boot-time clock
};

// Reads when the process started and prints "process start" and "main entered".
StartupTrace beginStartupTrace();

void markStartup(const StartupTrace& trace, std::string_view milestone);

// Marks the view's first committed load, and the milestones the page reports from inside itself
// ("page script run", "home page rendered") through the "startupTrace" message handler.
void traceWebViewStartup(const StartupTrace& trace, WebKitWebView* view);

}
