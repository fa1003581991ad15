// The chunk map's leaves and its writers.
#include "memory/src/ChunkMap.h"

#include "platform/base/PageMemory.h"

namespace velmora::utility::impl {

// Once a leaf is in its slot, later calls return it from the first load without mapping anything.
ChunkMap::Leaf* ChunkMap::LeafFor(std::uintptr_t inPage) noexcept {
    std::atomic_ref<Leaf*> slot(mLeaves[inPage >> kLeafBits]);
    Leaf* leaf = slot.load(std::memory_order_acquire);
    if (leaf != nullptr) return leaf;
    auto* fresh = static_cast<Leaf*>(platform::MapZeroedPages(sizeof(Leaf)));
    if (fresh == nullptr) return nullptr;
    // Two managers may enter their first chunks of one gigabyte at once; one leaf wins.
    if (slot.compare_exchange_strong(leaf, fresh, std::memory_order_acq_rel, std::memory_order_acquire)) return fresh;
    // The failed exchange has put the winner's pointer into leaf, so only the unused mapping goes
    // back and both callers share one leaf.
    platform::UnmapPages(fresh, sizeof(Leaf));
    return leaf;
}

// Expects the leaves to exist already, as it dereferences them unchecked; Insert makes them first.
void ChunkMap::Fill(unsigned int inLevel, std::uintptr_t inBase, std::uint32_t inChunkSize,
                    std::uint64_t inEntry) noexcept {
    const std::uintptr_t end = inBase + inChunkSize;
    for (std::uintptr_t page = inBase >> kPageBits; page <= (end - 1) >> kPageBits; ++page) {
        Leaf* leaf = std::atomic_ref<Leaf*>(mLeaves[page >> kLeafBits]).load(std::memory_order_acquire);
        Slot& slot = leaf->mSlots[inLevel][page % kLeafPages];
        const std::uintptr_t pageStart = page << kPageBits;
        // A 4128-byte chunk at 0x10010 ends at 0x11030: it sets mLast of page 0x10 and mFirst of
        // page 0x11, leaving the other halves to its neighbours.
        if (pageStart + (std::uintptr_t{1} << kPageBits) <= end)
            std::atomic_ref<std::uint64_t>(slot.mLast).store(inEntry, std::memory_order_relaxed);
        if (pageStart >= inBase) std::atomic_ref<std::uint64_t>(slot.mFirst).store(inEntry, std::memory_order_relaxed);
    }
}

bool ChunkMap::Insert(unsigned int inLevel, std::uintptr_t inBase, std::uint32_t inChunkSize,
                      std::uint32_t inBlockSize) noexcept {
    std::uint64_t code = 0;
    while (code < 4 && kChunkSizes[code] != inChunkSize) ++code;
    // Code 0 means a size of zero, 4 a size not in the table.
    if (code == 0 || code == 4 || inBase % 16 != 0 || inBase + inChunkSize > kPageCount << kPageBits) return false;
    // Both leaves first: a chunk may straddle two, and a failure must leave nothing entered.
    if (LeafFor(inBase >> kPageBits) == nullptr || LeafFor((inBase + inChunkSize - 1) >> kPageBits) == nullptr)
        return false;
    // The 16-byte alignment leaves the low bits free for the code.
    Fill(inLevel, inBase, inChunkSize, inBase | code | (std::uint64_t{inBlockSize / 4} << kAddressBits));
    return true;
}

void ChunkMap::Erase(unsigned int inLevel, std::uintptr_t inBase, std::uint32_t inChunkSize) noexcept {
    // A zero entry decodes to size 0, so Find's range test fails for every address.
    Fill(inLevel, inBase, inChunkSize, 0);
}

// The slots are accessed non-atomically here, and a running Find could still be reading an
// unmapped leaf.
void ChunkMap::Clear() noexcept {
    for (Leaf*& leaf : mLeaves) {
        platform::UnmapPages(leaf, sizeof(Leaf));
        leaf = nullptr;
    }
}

}  // namespace velmora::utility::impl
