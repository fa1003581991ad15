// tests/support/MappingProbe.h — a MemoryMappedFile that shows its state bits and its view.
#pragma once

#include "velmora/filesupport/MemoryMappedFile.h"

#include <atomic>
#include <cstdint>

namespace velmora::testing {

/// The state bits are protected: only a derived class can read them.
class MappingProbe : public MemoryMappedFile {
public:
    std::uint32_t Flags() const { return mFlags; }
    bool Created() const { return (mFlags & kCreatedHere) != 0; }
    /// The view as bytes, mapping it first when needed.
    unsigned char* Bytes() { return static_cast<unsigned char*>(GetAddress()); }
    /// Word inIndex of the view, for holders that touch it at the same time.
    std::atomic_ref<std::uint32_t> Word(int inIndex) {
        return std::atomic_ref<std::uint32_t>(static_cast<std::uint32_t*>(GetAddress())[inIndex]);
    }
};

}  // namespace velmora::testing
