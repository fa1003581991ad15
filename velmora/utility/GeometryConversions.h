// velmora/utility/GeometryConversions.h — conversions between the geometry values and the
// platform's point and rectangle.
#pragma once

#include "velmora/geom/PointT.h"
#include "velmora/geom/RectT.h"
#include "velmora/utility/PlatformTypes.h"

#include <cstdint>

namespace velmora::utility {

namespace impl {
// Edges and extents wrap around the 32-bit range as the platform's own arithmetic does,
// instead of overflowing.
constexpr std::int32_t WrappingAdd(std::int32_t inA, std::int32_t inB) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(inA) + static_cast<std::uint32_t>(inB));
}
constexpr std::int32_t WrappingSubtract(std::int32_t inA, std::int32_t inB) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(inA) - static_cast<std::uint32_t>(inB));
}
}  // namespace impl

/// The point {x, y}.
constexpr platform::POINT VELtoWIN(const geom::PointT<std::int32_t>& inPoint) noexcept {
    return {inPoint.x, inPoint.y};
}

/// The point {x, y}.
constexpr geom::PointT<std::int32_t> WINtoVEL(const platform::POINT& inPoint) noexcept {
    return {inPoint.x, inPoint.y};
}

/// {left = x, top = y, right = x + width, bottom = y + height}; no normalisation, so a negative
/// extent gives right < left. The sums wrap around the 32-bit range.
constexpr platform::RECT VELtoWIN(const geom::RectT<std::int32_t>& inRect) noexcept {
    return {inRect.x, inRect.y, impl::WrappingAdd(inRect.x, inRect.width),
            impl::WrappingAdd(inRect.y, inRect.height)};
}

/// {x = left, y = top, width = right - left, height = bottom - top}; no normalisation. The
/// differences wrap around the 32-bit range.
constexpr geom::RectT<std::int32_t> WINtoVEL(const platform::RECT& inRect) noexcept {
    return {inRect.left, inRect.top, impl::WrappingSubtract(inRect.right, inRect.left),
            impl::WrappingSubtract(inRect.bottom, inRect.top)};
}

}  // namespace velmora::utility
