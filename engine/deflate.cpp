/*
 * Compresses and inflates whole package entries in memory through libdeflate, and computes their
 * CRC-32. Both directions borrow an object owned by the calling thread, allocated on first use and
 * freed when the thread ends. Already compressed pictures take the same path as other entries, at
 * the level that only stores. Failed compression throws, while a stream that does not inflate
 * gives an empty result.
 */
#include "engine/deflate.hpp"

#include "engine/error.hpp"

#include <libdeflate.h>

#include <memory>

namespace tessaline::engine {

namespace {

// The fastest level whose content documents are nowhere larger than zlib's level 6 makes them (level 6
// is 1 % larger on most built-in templates); still faster than zlib's level 6.
constexpr int compressionLevel = 7;
constexpr int storedLevel = 0;

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;

// Allocating a compressor costs more than compressing a small entry, so each thread keeps its own.
libdeflate_compressor* compressor(int level) {
    // The level counts only when a slot is first filled: slot 0 stores and slot 1 serves any other
    // level, so a second compressing level would need its own slot.
    thread_local Compressor compressors[2];
    Compressor& kept = compressors[level == storedLevel ? 0 : 1];
    if (!kept) kept.reset(libdeflate_alloc_compressor(level));
    if (!kept) throw EngineError("out of memory");
    return kept.get();
}

libdeflate_decompressor* decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> kept;
    if (!kept) kept.reset(libdeflate_alloc_decompressor());
    if (!kept) throw EngineError("out of memory");
    return kept.get();
}

}

std::uint32_t crc32Of(std::string_view bytes) { return libdeflate_crc32(0, bytes.data(), bytes.size()); }

bool isCompressedPicture(std::string_view bytes) {
    return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xFF\xD8\xFF");
}

void appendDeflated(std::string& out, std::string_view bytes) {
    libdeflate_compressor* chosen = compressor(isCompressedPicture(bytes) ? storedLevel : compressionLevel);
    const std::size_t start = out.size();
    // Grows to the worst case first, because libdeflate writes into fixed space and returns 0 when
    // it runs out; the later resize cuts the unused tail.
    out.resize(start + libdeflate_deflate_compress_bound(chosen, bytes.size()));
    const std::size_t written =
        libdeflate_deflate_compress(chosen, bytes.data(), bytes.size(), out.data() + start, out.size() - start);
    if (written == 0) throw EngineError("compression failed");
    out.resize(start + written);
}

std::optional<Inflated> inflateExactly(std::string_view compressed, std::size_t size) {
    Inflated inflated{std::string(size, '\0'), 0};
    // With null for the output count, libdeflate also refuses a stream that gives fewer than
    // `size` bytes.
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
        decompressor(), compressed.data(), compressed.size(), inflated.bytes.data(), size, &inflated.consumed, nullptr);
    if (result != LIBDEFLATE_SUCCESS) return std::nullopt;
    return inflated;
}

}
