// fuzz/FuzzCheck.h — what a fuzz target does when a property it checks does not hold.
#pragma once

#include <cstdlib>

namespace velmora::fuzz {

/// Aborts, which libFuzzer reports as a crash with the input that caused it.
inline void Check(bool inHolds) {
    if (!inHolds) std::abort();
}

}  // namespace velmora::fuzz
