#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::tools {

struct PackedResource {
    std::string key;    // "/index.html"
    std::string bytes;  // as read from disk
};

// Where each key lands: `slotOfKey[i]` is the slot of keys[i]; `displacements` is the bucket
// table that ResourceTable carries (see app/resource_table.hpp).
struct PerfectHash {
    std::vector<std::int32_t> displacements;
    std::vector<std::uint32_t> slotOfKey;
};

// Hash and displace over distinct keys; throws std::runtime_error if the keys repeat.
PerfectHash buildPerfectHash(const std::vector<std::string>& keys);

// The content type served for a key, from its extension.
std::string contentTypeFor(std::string_view key);

// The C++ source that defines app::findResource and app::embeddedResources over `resources`:
// each distinct content compressed once with Brotli at `quality`.
std::string generateResourceSource(const std::vector<PackedResource>& resources, int quality = 11);

}
