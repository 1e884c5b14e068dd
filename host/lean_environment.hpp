#pragma once

#include <gio/gio.h>

namespace tessaline::host {

// Environment settings that make the program and WebKit's processes start sooner and smaller:
// GTK without its GL set-up, WebKit without its DMA-BUF renderer (the page is drawn in software),
// JavaScriptCore without its JIT. Set before GTK starts; a value the user set already wins.
void useLeanEnvironment();

// Applications the program opens get the user's environment, not these settings.
void leaveLeanEnvironmentOut(GAppLaunchContext* context);

}
