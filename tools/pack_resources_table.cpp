/*
 * Turns keys and file contents into C++ source for a compiled-in lookup table. Equal contents are
 * first merged into numbered blocks, each compressed with Brotli and written as a byte array. A
 * perfect hash then gives every key its own slot, and the slot array is written in that order with
 * the key, block number and content type. Building the hash relies on app::resourceKeyHash, so the
 * displacements are valid only for a lookup that uses the same function and the same modulus.
 */
#include "tools/pack_resources_table.hpp"

#include "app/resource_table.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>

namespace tessaline::tools {

namespace {

std::string compressed(const std::string& bytes, int quality) {
    std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
    // A bound of zero is no usable size, so the buffer falls back to the input length plus some
    // headroom. Compression still fails with an exception if the result does not fit.
    if (size == 0) {
        size = bytes.size() + 1024;
    }
    std::string output(size, '\0');
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                               reinterpret_cast<std::uint8_t*>(output.data()))) {
        throw std::runtime_error("Brotli could not compress a resource");
    }
    // `size` went in as the buffer's capacity and came back as the number of bytes written; the
    // unused tail is cut off here.
    output.resize(size);
    return output;
}

// A C++ string literal that reads back as `text`, byte for byte.
std::string literal(std::string_view text) {
    static constexpr char octal[] = "01234567";
    std::string quoted = "\"";
    for (char character : text) {
        auto byte = static_cast<unsigned char>(character);
        if (byte == '"' || byte == '\\') {
            quoted += '\\';
            quoted += character;
        } else if (byte >= 0x20 && byte < 0x7F) {
            quoted += character;
        } else {
            // Three octal digits are written each time because an octal escape ends after three,
            // so a digit that follows in the text cannot be absorbed into it. Byte 233 becomes
            // \351: 233 >> 6 is 3, 29 & 7 is 5 and 233 & 7 is 1.
            quoted += '\\';
            quoted += octal[byte >> 6];
            quoted += octal[(byte >> 3) & 7];
            quoted += octal[byte & 7];
        }
    }
    return quoted + "\"";
}

}

PerfectHash buildPerfectHash(const std::vector<std::string>& keys) {
    // Equal keys hash alike under every seed, so the search below could never separate them.
    if (std::set<std::string>(keys.begin(), keys.end()).size() != keys.size()) {
        throw std::runtime_error("a resource key is given more than once");
    }
    PerfectHash hash;
    std::size_t count = keys.size();
    hash.slotOfKey.assign(count, 0);
    // Returning here also avoids a modulo by zero.
    if (count == 0) {
        return hash;
    }
    hash.displacements.assign(count, 0);

    std::vector<std::vector<std::size_t>> buckets(count);
    for (std::size_t index = 0; index < count; ++index) {
        buckets[app::resourceKeyHash(0, keys[index]) % count].push_back(index);
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps buckets of equal size in index order, so the same keys give the same
    // table each time.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t left, std::size_t right) { return buckets[left].size() > buckets[right].size(); });

    std::vector<bool> taken(count, false);
    std::size_t nextFree = 0;
    for (std::size_t bucketIndex : order) {
        const auto& bucket = buckets[bucketIndex];
        // Buckets are sorted by size, so only empty ones remain from here on.
        if (bucket.empty()) {
            break;
        }
        if (bucket.size() == 1) {
            // `nextFree` never has to move back, because slots are not released. There are as many
            // slots as keys, so one is still free for each key left to place.
            while (taken[nextFree]) {
                ++nextFree;
            }
            taken[nextFree] = true;
            hash.slotOfKey[bucket.front()] = static_cast<std::uint32_t>(nextFree);
            // A negative displacement names the slot directly: slot 0 is stored as -1 and slot 4
            // as -5. Subtracting one keeps slot 0 apart from 0, and the sign keeps slots apart
            // from the positive seeds.
            hash.displacements[bucketIndex] = -static_cast<std::int32_t>(nextFree) - 1;
            continue;
        }
        // Larger buckets go first, while most slots are free, so a seed is found quickly.
        for (std::uint32_t seed = 1;; ++seed) {
            // Seeds start at 1 because seed 0 is what put these keys in one bucket, so it would
            // send them all to the same slot. The limit turns an endless search into an error.
            if (seed == 1u << 24) {
                throw std::runtime_error("no perfect hash found for the resource keys");
            }
            // Slots are collected here and marked as taken only once the whole bucket fits, so a
            // rejected seed leaves nothing to undo.
            std::vector<std::size_t> slots;
            bool fits = true;
            for (std::size_t key : bucket) {
                std::size_t slot = app::resourceKeyHash(seed, keys[key]) % count;
                if (taken[slot] || std::find(slots.begin(), slots.end(), slot) != slots.end()) {
                    fits = false;
                    break;
                }
                slots.push_back(slot);
            }
            if (!fits) {
                continue;
            }
            for (std::size_t position = 0; position < bucket.size(); ++position) {
                taken[slots[position]] = true;
                hash.slotOfKey[bucket[position]] = static_cast<std::uint32_t>(slots[position]);
            }
            hash.displacements[bucketIndex] = static_cast<std::int32_t>(seed);
            break;
        }
    }
    return hash;
}

std::string contentTypeFor(std::string_view key) {
    static const std::map<std::string, std::string, std::less<>> types = {
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css"},
        {".js", "text/javascript"},
        {".ott", "application/vnd.oasis.opendocument.text-template"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
    };
    // Only the part after the last slash is searched, so a dot in a folder name does not count:
    // `/v1.2/readme` gets the default type, while `/a/Page.HTML` is lowercased and served as HTML.
    auto slash = key.rfind('/');
    auto name = slash == std::string_view::npos ? key : key.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        std::string extension(name.substr(dot));
        for (auto& character : extension) {
            character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        }
        if (auto found = types.find(extension); found != types.end()) {
            return found->second;
        }
    }
    return "application/octet-stream";
}

std::string generateResourceSource(const std::vector<PackedResource>& resources, int quality) {
    std::vector<std::string> keys;
    for (const auto& resource : resources) {
        keys.push_back(resource.key);
    }
    auto hash = buildPerfectHash(keys);

    // Identical contents share one block.
    std::map<std::string_view, std::uint32_t> blockOfBytes;
    // These pointers, like the views used as map keys, refer into `resources`, which must stay
    // unchanged until the source is built.
    std::vector<const std::string*> blockBytes;
    std::vector<std::uint32_t> blockOfResource;
    for (const auto& resource : resources) {
        // The number offered is that of the next new block; contents seen before keep their first
        // number. Contents A, B, A give blocks 0, 1, 0.
        auto [found, added] = blockOfBytes.try_emplace(resource.bytes, static_cast<std::uint32_t>(blockBytes.size()));
        if (added) {
            blockBytes.push_back(&resource.bytes);
        }
        blockOfResource.push_back(found->second);
    }

    std::string source =
        "// Generated by pack_resources from the page and the templates.\n"
        "#include \"app/resource_table.hpp\"\n\n"
        "namespace tessaline::app {\n\nnamespace {\n\n";
    for (std::size_t block = 0; block < blockBytes.size(); ++block) {
        auto data = compressed(*blockBytes[block], quality);
        source += "const unsigned char block" + std::to_string(block) + "[] = {";
        for (std::size_t index = 0; index < data.size(); ++index) {
            source += index % 24 == 0 ? "\n    " : " ";
            source += std::to_string(static_cast<unsigned char>(data[index])) + ",";
        }
        source += "\n};\n\n";
    }

    // With no resources the table stays default-constructed, since C++ does not allow arrays of
    // zero length.
    std::string table = "constexpr ResourceTable table{};\n";
    if (!resources.empty()) {
        source += "constexpr ResourceBlock blocks[] = {\n";
        for (std::size_t block = 0; block < blockBytes.size(); ++block) {
            auto name = "block" + std::to_string(block);
            source += "    {" + name + ", sizeof " + name + ", " + std::to_string(blockBytes[block]->size()) + "u},\n";
        }
        source += "};\n\n";

        // Inverts `slotOfKey` so that slots can be written in order: {2, 0, 1} becomes {1, 2, 0}.
        // Each slot belongs to exactly one key, so no element is left unset.
        std::vector<std::size_t> resourceInSlot(resources.size());
        for (std::size_t index = 0; index < resources.size(); ++index) {
            resourceInSlot[hash.slotOfKey[index]] = index;
        }
        source += "constexpr ResourceSlot slots[] = {\n";
        for (std::size_t index : resourceInSlot) {
            source += "    {" + literal(resources[index].key) + ", " + std::to_string(blockOfResource[index]) + ", " +
                      literal(contentTypeFor(resources[index].key)) + "},\n";
        }
        source += "};\n\nconstexpr std::int32_t displacements[] = {";
        for (std::size_t index = 0; index < hash.displacements.size(); ++index) {
            source += index % 16 == 0 ? "\n    " : " ";
            source += std::to_string(hash.displacements[index]) + ",";
        }
        source += "\n};\n\n";
        table = "constexpr ResourceTable table{displacements, slots, blocks};\n";
    }
    // The first closing brace ends the unnamed namespace, which keeps the table and its arrays
    // local to the generated file, while the two functions after it stay visible to the program.
    source += table +
              "\n}\n\n"
              "const ResourceTable& embeddedResources() { return table; }\n\n"
              "std::optional<Resource> findResource(std::string_view path) { return lookupResource(table, path); }\n\n"
              "}\n";
    return source;
}

}
