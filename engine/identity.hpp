#pragma once

#include <optional>
#include <string>

namespace tessaline::engine {

struct Logo {
    std::string bytes;
    std::string mime;
};

// The practice identity stamped on a document; every text may be empty.
struct DocumentIdentity {
    std::string name;
    std::string address;
    std::string contact;
    std::string footer;
    std::string dentist;
    std::optional<Logo> logo;
};

}
