/*
 * Implements the application's clock with the system's wall clock, in whole milliseconds since the
 * Unix epoch.
 */
#pragma once

#include "app/services.hpp"

#include <chrono>

namespace tessaline::host {

class SystemClock : public app::Clock {
public:
    int64_t nowMilliseconds() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

}
