#include "host/lean_environment.hpp"

#include <array>

namespace tessaline::host {

namespace {

struct Setting {
    const char* name;
    const char* value;
    // Set by the program rather than found in the environment.
    bool ours = false;
};

// Measured at start-up under Xvfb: without GTK's GL set-up and WebKit's DMA-BUF renderer the tree
// needs about 5 MB less (the window draws nothing with GL, the page is drawn in software); the
// page's scripts are small and run in response to a click, and without the JIT's compiling tiers
// the web process needs about 7 MB less, no slower to start.
std::array<Setting, 3> settings{{
    {"GDK_GL", "disable"},
    {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
    {"JSC_useJIT", "0"},
}};

}

void useLeanEnvironment() {
    for (Setting& setting : settings) {
        if (g_getenv(setting.name)) continue;
        g_setenv(setting.name, setting.value, TRUE);
        setting.ours = true;
    }
}

void leaveLeanEnvironmentOut(GAppLaunchContext* context) {
    for (const Setting& setting : settings)
        if (setting.ours) g_app_launch_context_unsetenv(context, setting.name);
}

}
