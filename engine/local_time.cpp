#include "engine/local_time.hpp"

#include <mutex>

namespace tessaline::engine {

std::tm localTime(std::time_t moment) {
    // std::localtime shares one result between threads; the copy is made under a lock.
    static std::mutex lock;
    std::lock_guard guard(lock);
    const std::tm* local = std::localtime(&moment);
    return local ? *local : std::tm{};
}

}
