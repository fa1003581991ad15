// The allocator front's internals: the catalogue of the 73 block managers, their static storage,
// the size-class table and the initialisation state.
#pragma once

#include "memory/src/AllocatorManager.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace velmora::utility::impl {

/// The template arguments of one block manager.
struct ManagerSpec {
    unsigned int mBlockSize;
    unsigned int mChunkSize;
    unsigned int mSuperChunkSize;
    unsigned int mKeptChunks;
};

inline constexpr std::size_t kSizeClassCount = 71;
inline constexpr std::size_t kManagerCount = 73;
inline constexpr unsigned int kLargestSizeClass = 8192;
inline constexpr unsigned int kSmallChunkSize = 4128;   // 32 + 4096
inline constexpr unsigned int kMediumChunkSize = 66080;  // 32 + 16 * 4128
/// The alignment of every block from the aligned heap.
inline constexpr std::size_t kHeapAlignment = 16;

consteval std::array<ManagerSpec, kManagerCount> MakeCatalogue() {
    std::array<ManagerSpec, kManagerCount> catalogue{};
    std::size_t next = 0;
    const auto addClass = [&](unsigned int inBlockSize) {
        const bool small = inBlockSize <= 1024;
        // Small classes and the 1024-byte class keep an emptied chunk; the rest give it back.
        const unsigned int kept = inBlockSize <= 128 || inBlockSize == 1024 ? 1 : 0;
        catalogue[next++] = small ? ManagerSpec{inBlockSize, kSmallChunkSize, kMediumChunkSize, kept}
                                  : ManagerSpec{inBlockSize, kMediumChunkSize, kLargestChunkSize, kept};
    };
    for (unsigned int b : {4u, 8u, 16u, 24u, 32u}) addClass(b);
    for (unsigned int b = 48; b <= 256; b += 16) addClass(b);
    for (unsigned int b = 288; b <= 512; b += 32) addClass(b);
    for (unsigned int b = 640; b <= 4096; b += 128) addClass(b);
    for (unsigned int b = 4352; b <= kLargestSizeClass; b += 256) addClass(b);
    catalogue[next++] = {kSmallChunkSize, kMediumChunkSize, kLargestChunkSize, 1};
    catalogue[next++] = {kMediumChunkSize, kLargestChunkSize, kLargestChunkSize, 1};
    if (next != kManagerCount) throw "the catalogue lists 73 managers";
    return catalogue;
}

/// The 73 managers: the 71 size classes in ascending order of block size, then the 4128-byte
/// and the 66080-byte chunk-level managers.
inline constexpr std::array<ManagerSpec, kManagerCount> kCatalogue = MakeCatalogue();

/// Entry i: the index in the catalogue of the manager that serves requests of i bytes: a size
/// class, or the 4128-byte manager for 4128.
consteval std::array<std::uint8_t, kLargestSizeClass + 1> MakeSizeClassIndex() {
    std::array<std::uint8_t, kLargestSizeClass + 1> index{};
    std::size_t sizeClass = 0;
    for (unsigned int size = 0; size <= kLargestSizeClass; ++size) {
        if (size > kCatalogue[sizeClass].mBlockSize) ++sizeClass;
        index[size] = static_cast<std::uint8_t>(sizeClass);
    }
    index[kSmallChunkSize] = static_cast<std::uint8_t>(kSizeClassCount);
    return index;
}

inline constexpr std::array<std::uint8_t, kLargestSizeClass + 1> kSizeClassIndex = MakeSizeClassIndex();

/// True for the request sizes that a size class serves once the allocator is ready.
constexpr bool IsSizeClassRequest(unsigned int inSize) noexcept {
    return inSize <= kLargestSizeClass && inSize != kSmallChunkSize;
}

template <std::size_t I>
using ManagerAt = AllocatorManager<kCatalogue[I].mBlockSize, kCatalogue[I].mChunkSize, kCatalogue[I].mSuperChunkSize,
                                   kCatalogue[I].mKeptChunks>;

using Manager4128 = ManagerAt<kSizeClassCount>;
using Manager66080 = ManagerAt<kSizeClassCount + 1>;

/// Static storage for an object that is built once in place and never destroyed, so that it stays
/// valid while other static objects are destroyed at exit or unload. Each manager gets a cache
/// line of its own: its lock word and counters are written by every thread that uses it.
template <class T>
struct alignas(64) NeverDestroyed {
    T* Construct() { return ::new (static_cast<void*>(mBytes)) T(); }
    T* Get() noexcept { return std::launder(reinterpret_cast<T*>(mBytes)); }
    alignas(T) unsigned char mBytes[sizeof(T)];
};

template <std::size_t I>
constinit inline NeverDestroyed<ManagerAt<I>> S_managerStorage{};

enum InitState : std::int32_t { kNotInitialized = 0, kInitializing = 1, kInitialized = 2 };

/// Moves 0 -> 1 -> 2, never back; zero before any dynamic initialiser runs.
constinit inline std::atomic<std::int32_t> S_initState{kNotInitialized};

/// The blocks of the size classes' requests that the aligned heap served while the allocator was
/// not ready and that are not back yet. While there are none, a disposal of such a size is known
/// to be a block of the class's manager without a look at its chunk. A block's count is raised
/// before the block is handed out, so whoever may dispose of it sees the count. Read by every
/// disposal, written only in the rare case: a line of its own.
struct alignas(64) EarlyBlocks {
    std::atomic<std::int64_t> mCount{0};
};
constinit inline EarlyBlocks S_earlyBlocks;

/// Entry i: the smallest size class whose block size is at least i. Written once, before
/// S_initState becomes kInitialized.
constinit inline AllocatorInterface* SizeClassTable[kLargestSizeClass + 1] = {};

constinit inline Manager4128* S_manager4128P = nullptr;
constinit inline Manager66080* S_manager66080P = nullptr;

/// True when the managers and the table may be used. The first caller builds them; a caller that
/// arrives while another builds gets false at once and is served by the aligned heap.
bool EnsureInitialized();

/// Builds the 71 size classes in ascending order and fills the 8193 entries of ioTable.
void BuildSizeClassTable(AllocatorInterface** ioTable);

/// The manager that serves (and takes back) requests of inSize bytes once the allocator is
/// ready, or null for the aligned heap. Precondition: EnsureInitialized returned true.
inline AllocatorInterface* ChooseManager(unsigned int inSize) noexcept {
    if (inSize == kSmallChunkSize) return S_manager4128P;
    if (inSize == kMediumChunkSize) return S_manager66080P;
    if (inSize > kLargestSizeClass) return nullptr;
    return SizeClassTable[inSize];
}

/// Gives the calling thread's cached blocks back to their managers, as its end does, and the
/// blocks waiting between caches; for tests that read the managers' books.
void FlushThreadCache() noexcept;

/// Called by the builder after everything is built and before the allocator becomes ready; tests
/// install it (before the first allocation) to hold the allocator in the "initialising" state.
using InitializationPauseHook = void (*)();
void SetInitializationPauseHook(InitializationPauseHook inHook) noexcept;

/// Calls inVisit with every manager of the library (each of its own type), in catalogue order.
/// Precondition: EnsureInitialized returned true.
template <class Visit>
void ForEachManager(Visit&& inVisit) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (inVisit(*S_managerStorage<I>.Get()), ...);
    }(std::make_index_sequence<kManagerCount>());
}

}  // namespace velmora::utility::impl
