#pragma once

#include <stdexcept>
#include <string>

namespace tessaline::engine {

// Every engine failure carries the readable text the form page shows after "Failed: ".
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

}
