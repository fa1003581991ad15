// The chunk (a header at the start of a piece of raw memory, followed by its blocks) and the
// chunk set through which a block manager keeps its chunks.
#pragma once

#include "platform/base/TaggedLifo.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_POISON_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_POISON_BLOCKS 1
#endif
#endif
#ifdef VELMORA_POISON_BLOCKS
#include <sanitizer/asan_interface.h>
#endif

namespace velmora::utility {

namespace impl {

/// The chunk header's size; blocks start this many bytes into a chunk.
inline constexpr std::uint32_t kChunkHeaderSize = 32;

// AddressSanitizer tracks addressability in 8-byte granules, so only blocks that fill whole
// granules can be marked on their own; the 4-byte class, whose blocks share granules with their
// neighbours (and with other threads), is left unmarked.
inline constexpr bool CanPoison(std::uint32_t inBlockSize) noexcept { return inBlockSize % 8 == 0; }

inline void PoisonRange([[maybe_unused]] const void* inStart, [[maybe_unused]] std::size_t inSize) noexcept {
#ifdef VELMORA_POISON_BLOCKS
    ASAN_POISON_MEMORY_REGION(inStart, inSize);
#endif
}

inline void UnpoisonRange([[maybe_unused]] const void* inStart, [[maybe_unused]] std::size_t inSize) noexcept {
#ifdef VELMORA_POISON_BLOCKS
    ASAN_UNPOISON_MEMORY_REGION(inStart, inSize);
#endif
}

}  // namespace impl

/// The header that a block manager writes into the first 32 bytes of each chunk. Blocks follow
/// from offset 32; block i starts at 32 + i * mBlockSize. A free block's first four bytes link
/// it to the next free block of the same chunk. Contains and the fields other than mInUse and
/// mFreeList never change after construction; PopBlock and PushBlock are safe on any number of
/// threads at once.
struct AllocatorChunk {
    /// Writes the header of a chunk at inBase; its free list starts empty and mInUse at 0.
    AllocatorChunk(void* inBase, std::uint32_t inChunkSize, std::uint32_t inBlockSize,
                   std::uint32_t inBlockCount) noexcept
        : mBase(reinterpret_cast<std::uintptr_t>(inBase)),
          mChunkSize(inChunkSize),
          mBlockSize(inBlockSize),
          mBlockCount(inBlockCount),
          mInUse(0) {}

    AllocatorChunk(const AllocatorChunk&) = delete;
    AllocatorChunk& operator=(const AllocatorChunk&) = delete;

    /// Puts every block on the free list so that the highest comes out first. Only while the
    /// chunk is private to its maker.
    void Carve() noexcept {
        mFreeList.Fill(Bytes(), impl::kChunkHeaderSize, mBlockSize, mBlockCount);
        if (impl::CanPoison(mBlockSize))
            impl::PoisonRange(Bytes() + impl::kChunkHeaderSize, mChunkSize - impl::kChunkHeaderSize);
    }

    /// True when inAddress lies in the chunk, header included.
    bool Contains(const void* inAddress) const noexcept {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(inAddress);
        return mBase <= address && address < mBase + mChunkSize;
    }

    /// A free block, which then counts as in use, or null when none is free.
    void* PopBlock() noexcept {
        void* block = nullptr;
        PopBlocks(&block, 1);
        return block;
    }

    /// Up to inCount free blocks into outBlocks, in the order PopBlock would give them; they
    /// then count as in use. Returns how many there were.
    std::uint32_t PopBlocks(void** outBlocks, std::uint32_t inCount) noexcept {
        std::uint32_t got = 0;
        while (got < inCount) {
            std::uint32_t offsets[64];
            const std::uint32_t wanted = std::min<std::uint32_t>(inCount - got, 64);
            const std::uint32_t popped = mFreeList.PopMany(Bytes(), mChunkSize, offsets, wanted);
            for (std::uint32_t i = 0; i < popped; ++i) {
                std::byte* block = Bytes() + offsets[i];
                if (impl::CanPoison(mBlockSize)) impl::UnpoisonRange(block, mBlockSize);
                outBlocks[got + i] = block;
            }
            got += popped;
            if (popped < wanted) break;
        }
        if (got != 0) mInUse.fetch_add(static_cast<std::int32_t>(got));
        return got;
    }

    /// Takes back a block of this chunk; true when no block of the chunk is in use any more.
    bool PushBlock(void* inBlock) noexcept { return PushBlocks(&inBlock, 1); }

    /// Takes back inCount blocks of this chunk at once; they come out again in the order given.
    /// True when no block of the chunk is in use any more.
    bool PushBlocks(void* const* inBlocks, std::uint32_t inCount) noexcept {
        std::uint32_t previous = 0;
        for (std::uint32_t i = inCount; i-- > 0;) {
            // Marked free before it is published: once on the list another thread may pop it.
            if (impl::CanPoison(mBlockSize)) impl::PoisonRange(inBlocks[i], mBlockSize);
            const std::uint32_t offset = OffsetOf(inBlocks[i]);
            if (previous != 0) platform::TaggedLifo::Link(Bytes(), offset, previous);
            previous = offset;
        }
        mFreeList.PushChain(Bytes(), previous, OffsetOf(inBlocks[inCount - 1]));
        const std::int32_t count = static_cast<std::int32_t>(inCount);
        return mInUse.fetch_sub(count) == count;
    }

    std::byte* Bytes() const noexcept { return reinterpret_cast<std::byte*>(mBase); }
    std::uint32_t OffsetOf(const void* inBlock) const noexcept {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(inBlock) - mBase);
    }

    std::uintptr_t mBase;               // the chunk's own address
    std::uint32_t mChunkSize;           // header included: 4128, 66080 or 925152
    std::uint32_t mBlockSize;
    std::uint32_t mBlockCount;          // (mChunkSize - 32) / mBlockSize
    std::atomic<std::int32_t> mInUse;   // blocks handed out
    platform::TaggedLifo mFreeList;
};

static_assert(sizeof(AllocatorChunk) == impl::kChunkHeaderSize);
static_assert(offsetof(AllocatorChunk, mBase) == 0);
static_assert(offsetof(AllocatorChunk, mChunkSize) == 8);
static_assert(offsetof(AllocatorChunk, mBlockSize) == 12);
static_assert(offsetof(AllocatorChunk, mBlockCount) == 16);
static_assert(offsetof(AllocatorChunk, mInUse) == 20);
static_assert(offsetof(AllocatorChunk, mFreeList) == 24);

/// A block manager's chunks. Outside a slow path of its manager (which holds the manager's mutex
/// and has withdrawn the set from the lock-free paths), only mFreeCount and the chunks' counts and
/// lists change; invariants hold whenever the manager's mutex is free: each chunk is in both
/// containers or in neither, mCurrent is null or one of them, and with no lock-free path in flight
/// mFreeCount is the sum of the chunks' free blocks.
struct AllocatorChunkSet {
    AllocatorChunk* mCurrent = nullptr;      // where the fast allocation path takes blocks
    std::atomic<std::int32_t> mFreeCount{0};
    std::vector<AllocatorChunk*> mChunks;    // in order of addition until a sort
    // Ordered by address; std::less<> also compares a chunk with a plain block address.
    std::set<AllocatorChunk*, std::less<>> mChunksByAddress;
};

}  // namespace velmora::utility
