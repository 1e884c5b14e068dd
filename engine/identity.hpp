#pragma once

#include <optional>
#include <string>

namespace tessaline::engine {

// The signing dentist's registration numbers, written beside the name on insurance documents.
struct ProviderNumbers {
    std::string cdaProvider;
    std::string rcdso;
    std::string office;
};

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
    // The numbers of the same dentist whose name is `dentist`; empty when that dentist has none.
    ProviderNumbers providerNumbers;
};

}
