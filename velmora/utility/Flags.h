// velmora/utility/Flags.h — a set of option bits passed by value.
#pragma once

namespace velmora::utility {

/// One bit set of the integer type Bits. Built from a bit set (none by default); the two tests
/// take a set of bits to look at. A plain value: copy it freely.
template <class Bits>
class Flags {
public:
    constexpr Flags() noexcept = default;
    /// Implicit, so that an option constant (or several joined with |) stands where Flags is asked.
    constexpr Flags(Bits inBits) noexcept : mBits(inBits) {}

    /// True when any of inBits is set.
    constexpr bool IsSet(Bits inBits) const noexcept { return (mBits & inBits) != 0; }
    /// True when none of inBits is set.
    constexpr bool IsClear(Bits inBits) const noexcept { return (mBits & inBits) == 0; }

private:
    Bits mBits = 0;
};

}  // namespace velmora::utility
