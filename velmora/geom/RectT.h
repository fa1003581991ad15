// velmora/geom/RectT.h — an axis-aligned rectangle given by its origin and its extent.
#pragma once

namespace velmora::geom {

/// The rectangle from (x, y) extending width to the right and height downward; RectT() is all
/// zeros and RectT{x, y, width, height} fills the members in order. A negative extent is kept
/// as it is, never normalised. Plain value.
template <class T>
struct RectT {
    constexpr T Width() const noexcept { return width; }
    constexpr T Height() const noexcept { return height; }
    /// x + width.
    constexpr T Right() const noexcept { return x + width; }
    /// y + height.
    constexpr T Bottom() const noexcept { return y + height; }

    T x = 0;
    T y = 0;
    T width = 0;
    T height = 0;
};

}  // namespace velmora::geom
