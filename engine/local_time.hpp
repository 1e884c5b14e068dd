#pragma once

#include <ctime>

namespace tessaline::engine {

// The local calendar time of `moment`, safe to call from any thread on every platform.
std::tm localTime(std::time_t moment);

}
