#pragma once

#include "app/application.hpp"
#include "app/platform/serial_worker.hpp"

#include <webkit2/webkit2.h>

namespace tessaline::host {

// The page's own origin: the embedded resources and the /api/ routes behind one scheme.
inline constexpr const char* kAppScheme = "tessaline";
inline constexpr const char* kStartUri = "tessaline://app/index.html";
inline constexpr const char* kAppOrigin = "tessaline://app";

// Registers the scheme on `context` (secure and CORS-enabled, so WebKit loads it top-level and
// lets the page fetch from it); `application` and `worker` must outlive the context.
void registerAppScheme(WebKitWebContext* context, app::Application& application, app::SerialWorker& worker);

}
