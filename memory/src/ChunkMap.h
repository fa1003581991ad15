// memory/src/ChunkMap.h — finds the chunk that holds an address in constant time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace velmora::utility::impl {

/// Chunks nest: a size class's chunk may be a block of the 4128-byte manager, whose chunk may in
/// turn be a block of the 66080-byte manager. Chunks of one level never overlap.
inline constexpr unsigned int kChunkLevels = 3;

/// The level of the size classes' chunks.
inline constexpr unsigned int kClassChunkLevel = 0;

/// The level of the chunks of a manager with blocks of inBlockSize bytes.
constexpr unsigned int ChunkLevelOf(std::uint32_t inBlockSize) noexcept {
    return inBlockSize == 66080 ? 2 : inBlockSize == 4128 ? 1 : kClassChunkLevel;
}

/// For every 4 KiB page of the address space and every level, the chunk that covers the page's
/// first byte and the one that covers its last. Chunks are longer than a page, so no other chunk
/// of the level touches the page, and the address alone picks one of the two. Each entry carries
/// the chunk's base, size and block size, so a lookup never reads a chunk that may be going away.
///
/// The pages are mapped in leaves of 1 GiB of address space, each taken from the system the
/// first time a chunk lands there and kept for good. Insert and Erase of one chunk run under its
/// manager's mutex; any number of them (for other chunks) and of Find may run at once.
class ChunkMap {
public:
    constexpr ChunkMap() noexcept = default;
    ChunkMap(const ChunkMap&) = delete;
    ChunkMap& operator=(const ChunkMap&) = delete;

    /// Enters the chunk of inChunkSize bytes (4128, 66080 or 925152) at inBase (16-aligned),
    /// whose blocks are inBlockSize bytes, at inLevel. False, with nothing entered, when the map
    /// cannot get its memory or the chunk lies beyond the 47-bit address space.
    bool Insert(unsigned int inLevel, std::uintptr_t inBase, std::uint32_t inChunkSize,
                std::uint32_t inBlockSize) noexcept;

    /// Removes a chunk that Insert entered.
    void Erase(unsigned int inLevel, std::uintptr_t inBase, std::uint32_t inChunkSize) noexcept;

    /// The base of the chunk of inLevel with blocks of inBlockSize bytes that holds inAddress
    /// (its header included), or 0 when there is none.
    [[gnu::always_inline]] std::uintptr_t Find(unsigned int inLevel, const void* inAddress,
                                               std::uint32_t inBlockSize) noexcept {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(inAddress);
        const std::uintptr_t page = address >> kPageBits;
        // An address beyond the 47 bits wraps onto some leaf; no chunk there can hold it.
        Leaf* leaf = std::atomic_ref<Leaf*>(mLeaves[(page >> kLeafBits) % kLeafCount]).load(std::memory_order_acquire);
        if (leaf == nullptr) return 0;
        Slot& slot = leaf->mSlots[inLevel][page % kLeafPages];
        const std::uint64_t last = std::atomic_ref<std::uint64_t>(slot.mLast).load(std::memory_order_relaxed);
        const std::uint64_t first = std::atomic_ref<std::uint64_t>(slot.mFirst).load(std::memory_order_relaxed);
        // The chunk that reaches the page's end holds the address unless it starts above it (a
        // missing one has base 0, which wraps below). Chosen by a mask, not a branch: within a
        // chunk that starts inside a page, either way is as likely. No chunk has size 0.
        const std::uint64_t useLast = std::uint64_t{0} - static_cast<std::uint64_t>(BaseOf(last) - 1 < address);
        const std::uint64_t entry = (last & useLast) | (first & ~useLast);
        const bool holds = address - BaseOf(entry) < SizeOf(entry) && (entry >> kAddressBits) == inBlockSize / 4;
        return holds ? BaseOf(entry) : 0;
    }

    /// Forgets every chunk and gives the leaves back. Only while nothing else uses the map.
    void Clear() noexcept;

private:
    static constexpr unsigned int kPageBits = 12;
    static constexpr unsigned int kAddressBits = 47;
    static constexpr unsigned int kLeafBits = 18;
    static constexpr std::uintptr_t kPageCount = std::uintptr_t{1} << (kAddressBits - kPageBits);
    static constexpr std::size_t kLeafPages = std::size_t{1} << kLeafBits;
    static constexpr std::size_t kLeafCount = kPageCount / kLeafPages;

    // An entry: the chunk's base in the low 47 bits (its low four bits hold the size code), the
    // block size in fourths above; 0 for no chunk.
    static constexpr std::uint64_t kBaseMask = ((std::uint64_t{1} << kAddressBits) - 1) & ~std::uint64_t{15};
    static constexpr std::uint32_t kChunkSizes[4] = {0, 4128, 66080, 925152};

    struct alignas(16) Slot {
        std::uint64_t mLast;   // the chunk that covers the page's last byte
        std::uint64_t mFirst;  // the chunk that covers its first byte
    };
    // Level by level, so that the size classes' slots lie close together.
    struct Leaf {
        Slot mSlots[kChunkLevels][kLeafPages];
    };
    static_assert(sizeof(Leaf) % 4096 == 0);

    static std::uintptr_t BaseOf(std::uint64_t inEntry) noexcept { return inEntry & kBaseMask; }
    static std::uint32_t SizeOf(std::uint64_t inEntry) noexcept { return kChunkSizes[inEntry & 3]; }

    Leaf* LeafFor(std::uintptr_t inPage) noexcept;
    void Fill(unsigned int inLevel, std::uintptr_t inBase, std::uint32_t inChunkSize, std::uint64_t inEntry) noexcept;

    // Leaves start as null and are mapped once; a reader acquires the pointer, though mapped
    // pages are zero anyway.
    Leaf* mLeaves[kLeafCount] = {};
};

}  // namespace velmora::utility::impl
