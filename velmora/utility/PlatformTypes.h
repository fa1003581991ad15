// velmora/utility/PlatformTypes.h — the platform's plain structures that the public interface
// speaks: the GUID, the point and the rectangle.
#pragma once

#include <cstdint>

namespace velmora::platform {

/// A globally unique identifier in its platform layout: Data1 to Data3 in the machine's
/// (little-endian) byte order, then Data4 as eight bytes in order; 16 bytes, no padding.
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUID must be exactly 16 bytes");

/// A point in 32-bit device coordinates.
struct POINT {
    std::int32_t x;
    std::int32_t y;
};

/// A rectangle by its edges in 32-bit device coordinates; right and bottom lie outside it.
struct RECT {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

}  // namespace velmora::platform
