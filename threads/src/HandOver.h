// threads/src/HandOver.h — the transfer that copying a wrapper of one owned Boost object makes.
#pragma once

#include <utility>

namespace velmora::threads::impl {

/// Moves the object ioSource owns into ioTarget, deleting the one ioTarget owned before;
/// ioSource is left null. Handing an object over to itself keeps it.
template <class T>
void HandOver(T*& ioTarget, T*& ioSource) noexcept {
    T* const taken = std::exchange(ioSource, nullptr);
    if (taken != ioTarget) delete ioTarget;
    ioTarget = taken;
}

}  // namespace velmora::threads::impl
