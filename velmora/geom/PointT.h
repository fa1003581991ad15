// velmora/geom/PointT.h — a 2-D point, or a size, of any arithmetic type.
#pragma once

namespace velmora::geom {

/// A point (x, y) or a size (x the width, y the height). y grows downward. Plain value.
template <class T>
struct PointT {
    constexpr PointT(T inX, T inY) noexcept : x(inX), y(inY) {}

    T x;
    T y;
};

}  // namespace velmora::geom
