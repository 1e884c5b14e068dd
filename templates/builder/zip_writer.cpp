/*
 * Hands the entries to the engine's archive writer with a fixed calendar time instead of the
 * clock's.
 */
#include "templates/builder/zip_writer.hpp"

#include <ctime>

namespace tessaline::templates {

std::string zipPackage(const PackageEntries& entries) {
    std::tm stamp{};
    stamp.tm_year = 2024 - 1900;
    stamp.tm_mon = 0;
    stamp.tm_mday = 1;
    return engine::writeArchive(entries, stamp);
}

}
