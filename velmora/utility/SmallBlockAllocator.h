// velmora/utility/SmallBlockAllocator.h — the allocator behind every library string, and the
// standard-allocator adapter through which those strings reach it.
#pragma once

#include "velmora/Export.h"

#include <cstddef>
#include <new>
#include <type_traits>

/// Small blocks (up to 8192 bytes, and exactly 4128 or 66080 bytes) come from fixed-size block
/// managers with lock-free fast paths; every other size comes from the aligned heap. A block is
/// returned with the size it was requested with. All functions are safe on any thread, at any
/// time, including from static constructors and destructors of the library and of hosts.
namespace velmora::utility::SmallBlockAllocator {

/// A block of at least inSize bytes, or null when the aligned heap fails. Throws
/// std::bad_alloc when a block manager cannot obtain a chunk.
VELMORA_API void* Allocate(unsigned int inSize);

/// Returns inBlock, obtained from Allocate with inSize. Null is ignored.
VELMORA_API void Dispose(void* inBlock, unsigned int inSize);

/// The size of the block that Allocate hands out for inSize.
VELMORA_API unsigned int GetActualAllocationSize(unsigned int inSize);

namespace Metrics {
/// Allocator statistics; the library fills no field.
struct VELMORA_API Snapshot {};
/// Reports nothing: returns false and leaves outSnapshot unchanged.
VELMORA_API bool GetSnapshot(Snapshot& outSnapshot);
}  // namespace Metrics

/// Stateless standard allocator over Allocate/Dispose; all instances are interchangeable, so a
/// buffer may be grown or freed on either side of the module boundary.
template <class T>
class VELMORA_API STLAllocator {
public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    template <class U>
    struct rebind {
        using other = STLAllocator<U>;
    };

    constexpr STLAllocator() noexcept = default;
    template <class U>
    constexpr STLAllocator(const STLAllocator<U>&) noexcept {}

    /// Throws std::bad_array_new_length above max_size, std::bad_alloc when no block is had.
    [[nodiscard]] T* allocate(std::size_t inCount) {
        // The exported sizes are 32-bit: check before narrowing, or a huge request would be
        // handed a small block.
        if (inCount > max_size()) throw std::bad_array_new_length();
        void* block = Allocate(static_cast<unsigned int>(inCount * sizeof(T)));
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* inBlock, std::size_t inCount) noexcept {
        Dispose(inBlock, static_cast<unsigned int>(inCount * sizeof(T)));
    }

    constexpr std::size_t max_size() const noexcept { return 4294967295u / sizeof(T); }
};

template <class T, class U>
constexpr bool operator==(const STLAllocator<T>&, const STLAllocator<U>&) noexcept {
    return true;
}

}  // namespace velmora::utility::SmallBlockAllocator

namespace velmora {

/// An abstract base with nothing but a virtual destructor; nothing in the library derives from it.
struct VELMORA_API Impl {
    virtual ~Impl() = 0;
};

}  // namespace velmora
