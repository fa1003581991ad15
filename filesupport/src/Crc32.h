// filesupport/src/Crc32.h — the CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320), as the
// register steps that the checksum stream takes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora::filesupport::impl {

/// The register before any byte; the checksum is the register's complement.
inline constexpr std::uint32_t kCrc32Start = 0xFFFFFFFFu;

/// The register after inCount more bytes from inBytes. Any split of a sequence into calls gives
/// the same register as one call over the whole; long blocks use the CPU's carry-less multiply
/// where it has one. Thread-safe.
std::uint32_t Crc32Update(std::uint32_t inRegister, const unsigned char* inBytes,
                          std::size_t inCount) noexcept;

/// The register after one more byte.
std::uint32_t Crc32UpdateByte(std::uint32_t inRegister, unsigned char inByte) noexcept;

}  // namespace velmora::filesupport::impl
