#pragma once

#include "app/services.hpp"

#include <functional>
#include <string>

namespace tessaline::app {

// One request from the page: `path` is the URL path ("/api/settings/load"), `query` the raw query string.
struct ApiRequest {
    std::string method;  // "GET" or "POST"
    std::string path;
    std::string query;
    std::string body;  // JSON text, or raw bytes for /api/files/write
};

struct ApiResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

using ApiReply = std::function<void(ApiResponse)>;

}
