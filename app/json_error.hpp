#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace tessaline::app {

// The JSON library's message without its "[json.exception.parse_error.101] " tag: where and why.
std::string jsonErrorText(const nlohmann::json::exception& error);

}
