#pragma once

#include "app/resources.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessaline::app {

// The embedded resource table as the packer writes it: every key has one slot, found through a
// hash-and-displace perfect hash; slots with identical bytes share one Brotli-compressed block.
struct ResourceBlock {
    const unsigned char* data;
    std::size_t size;
    std::size_t decodedSize;
};

struct ResourceSlot {
    std::string_view key;
    std::uint32_t block;
    std::string_view contentType;
};

struct ResourceTable {
    // One entry per bucket: a negative value -(slot + 1) names the slot of a bucket's only key;
    // otherwise it seeds the second hash that spreads the bucket's keys over the slots.
    std::span<const std::int32_t> displacements;
    std::span<const ResourceSlot> slots;
    std::span<const ResourceBlock> blocks;
};

// FNV-1a over the key from a seeded basis, then a final mix so that nearby seeds scatter.
// The packer and the lookup must agree on this function bit for bit.
constexpr std::uint32_t resourceKeyHash(std::uint32_t seed, std::string_view key) {
    std::uint32_t hash = 2166136261u ^ (seed * 0x9E3779B9u);
    for (char character : key) {
        hash ^= static_cast<unsigned char>(character);
        hash *= 16777619u;
    }
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    return hash;
}

// The slot holding `key`, or nothing: a key that is not in the table hashes to some slot whose
// stored key differs.
std::optional<std::size_t> findResourceSlot(const ResourceTable& table, std::string_view key);

// The decompressed entry for `key`, or nothing.
std::optional<Resource> lookupResource(const ResourceTable& table, std::string_view key);

// The table compiled into this program; defined by the packer's generated source.
const ResourceTable& embeddedResources();

}
