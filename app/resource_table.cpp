/*
 * Finds embedded resources by key and unpacks them. A lookup hashes the key to a bucket, uses the
 * bucket's displacement to reach one slot, compares the stored key, and decompresses the block
 * that slot names into a new Resource.
 */
#include "app/resource_table.hpp"

#include <brotli/decode.h>

#include <stdexcept>

namespace tessaline::app {

std::optional<std::size_t> findResourceSlot(const ResourceTable& table, std::string_view key) {
    // Both sizes are used as divisors below, so an empty table must answer before the hashing.
    if (table.slots.empty() || table.displacements.empty()) {
        return std::nullopt;
    }
    std::int32_t displacement = table.displacements[resourceKeyHash(0, key) % table.displacements.size()];
    // A displacement of -5 means slot 4, and -1 means slot 0. The value is widened before it is
    // negated because the smallest 32-bit number has no positive counterpart.
    std::size_t slot = displacement < 0
                           ? static_cast<std::size_t>(-static_cast<std::int64_t>(displacement) - 1)
                           : resourceKeyHash(static_cast<std::uint32_t>(displacement), key) % table.slots.size();
    if (slot >= table.slots.size() || table.slots[slot].key != key) {
        return std::nullopt;
    }
    return slot;
}

std::optional<Resource> lookupResource(const ResourceTable& table, std::string_view key) {
    auto slot = findResourceSlot(table, key);
    if (!slot) {
        return std::nullopt;
    }
    const auto& entry = table.slots[*slot];
    const auto& block = table.blocks[entry.block];
    Resource resource;
    resource.contentType = entry.contentType;
    resource.bytes.resize(block.decodedSize);
    // Passed as the room available and returned as the bytes written, so a block that decodes to
    // fewer bytes than recorded is caught too.
    std::size_t decodedSize = block.decodedSize;
    auto result = BrotliDecoderDecompress(block.size, block.data, &decodedSize,
                                          reinterpret_cast<std::uint8_t*>(resource.bytes.data()));
    // The table is built into the program, so a block that does not decode is a broken build.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != block.decodedSize) {
        throw std::runtime_error("The embedded resource " + std::string(key) + " is damaged");
    }
    return resource;
}

}
