// fuzz/FuzzCheck.h — what every fuzz target shares: the longest input it reads, and what it does
// when a property it checks does not hold.
#pragma once

#include <cstddef>
#include <cstdlib>

namespace velmora::fuzz {

/// The MAX_LEN its velmora_add_fuzzer line gives: libFuzzer runs with it as -max_len, and the
/// target passes over anything longer.
inline constexpr std::size_t kMaxInput = VELMORA_FUZZ_MAX_INPUT;

/// Aborts, which libFuzzer reports as a crash with the input that caused it.
inline void Check(bool inHolds) {
    if (!inHolds) std::abort();
}

}  // namespace velmora::fuzz
