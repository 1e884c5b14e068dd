#pragma once

#include <stdexcept>
#include <string>

namespace tessaline::app {

// A request that cannot be answered, with the status it answers.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

}
