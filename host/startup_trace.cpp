/*
 * Prints start-up milestones as milliseconds since the process began. The start time from /proc
 * and the current time from CLOCK_BOOTTIME both count from boot, time in suspend included, so one
 * can be subtracted from the other. The start is read once, and later marks from native code, the
 * view's load signal or the page's messages go through markStartup. The signal handlers keep the
 * address of the StartupTrace, so it must stay in place while they are connected.
 */
#include "host/startup_trace.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include <unistd.h>

namespace tessaline::host {

namespace {

double bootClockSeconds() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Field 22 of /proc/self/stat: clock ticks from boot to the process's start. The command name
// (field 2) may hold spaces, so fields are counted after its closing parenthesis.
double processStartSeconds() {
    std::ifstream file("/proc/self/stat");
    const std::string stat{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto nameEnd = stat.rfind(')');
    // Searching from the end finds the right parenthesis even if the command name holds one. When
    // the file cannot be read or parsed, the current time stands in, and milestones then count
    // from this call.
    if (nameEnd == std::string::npos) return bootClockSeconds();
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    // The text after the parenthesis begins with field 3, so 19 reads (3 to 21) leave the stream
    // just before field 22.
    for (int number = 3; number < 22 && fields >> field; ++number) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return bootClockSeconds();
    // At 100 ticks per second, 123456 ticks become 1234.56 s, so the start is known to the nearest
    // 10 ms below.
    return static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void printMilestone(double milliseconds, std::string_view milestone) {
    char line[160];
    // The cap of 100 bytes keeps a long milestone from pushing the newline out of the buffer, and
    // the explicit length is needed because a string_view may lack a terminating zero.
    std::snprintf(line, sizeof line, "startup %.1f ms %.*s\n", std::max(milliseconds, 0.0),
                  static_cast<int>(std::min<std::size_t>(milestone.size(), 100)), milestone.data());
    std::cerr << line << std::flush;
}

// Belongs to the signal connection, whose destroy notify deletes it.
struct ViewTrace {
    const StartupTrace* trace;
    bool committed = false;
};

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto& viewTrace = *static_cast<ViewTrace*>(data);
    if (event != WEBKIT_LOAD_COMMITTED || viewTrace.committed) return;
    viewTrace.committed = true;
    markStartup(*viewTrace.trace, "first load committed");
}

void onPageMilestone(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    char* milestone = jsc_value_to_string(value);
    markStartup(*static_cast<const StartupTrace*>(data), milestone);
    g_free(milestone);
}

}

StartupTrace beginStartupTrace() {
    StartupTrace trace{true, processStartSeconds()};
    printMilestone(0, "process start");
    markStartup(trace, "main entered");
    return trace;
}

void markStartup(const StartupTrace& trace, std::string_view milestone) {
    if (trace.on) printMilestone((bootClockSeconds() - trace.processStartSeconds) * 1000, milestone);
}

void traceWebViewStartup(const StartupTrace& trace, WebKitWebView* view) {
    if (!trace.on) return;
    g_signal_connect_data(
        view, "load-changed", G_CALLBACK(onLoadChanged), new ViewTrace{&trace},
        [](gpointer data, GClosure*) { delete static_cast<ViewTrace*>(data); }, GConnectFlags{});
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    g_signal_connect(manager, "script-message-received::startupTrace", G_CALLBACK(onPageMilestone),
                     const_cast<StartupTrace*>(&trace));
    // Registering makes the handler visible to page scripts, so the signal is connected first and
    // no early message is lost.
    webkit_user_content_manager_register_script_message_handler(manager, "startupTrace");
}

}
