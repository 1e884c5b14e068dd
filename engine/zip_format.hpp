#pragma once

#include <cstddef>
#include <cstdint>

// The ZIP records a package is made of: their signatures, fixed sizes and the flags we use.
namespace tessaline::engine::zip {

inline constexpr std::uint32_t localSignature = 0x04034b50;
inline constexpr std::uint32_t centralSignature = 0x02014b50;
inline constexpr std::uint32_t endSignature = 0x06054b50;
inline constexpr std::uint32_t zip64EndSignature = 0x06064b50;
inline constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;

inline constexpr std::size_t localHeaderSize = 30;
inline constexpr std::size_t centralHeaderSize = 46;
inline constexpr std::size_t endRecordSize = 22;
inline constexpr std::size_t zip64LocatorSize = 20;
inline constexpr std::size_t zip64EndSize = 56;

inline constexpr std::uint16_t utf8NameFlag = 1u << 11;
inline constexpr std::uint16_t storedMethod = 0;
inline constexpr std::uint16_t deflatedMethod = 8;

}
