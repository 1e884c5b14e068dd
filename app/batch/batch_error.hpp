#pragma once

#include <stdexcept>
#include <string>

namespace tessaline::app {

// A patient list or batch request that cannot be used, with the readable reason; nothing was written.
class BatchError : public std::runtime_error {
public:
    explicit BatchError(const std::string& message) : std::runtime_error(message) {}
};

}
