// platform/base/TaggedLifo.h — the lock-free last-in first-out list that holds a chunk's free blocks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Sanitizer exemptions only hold for a function that is not inlined into an instrumented caller;
// other builds let the link accesses inline.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_LIFO_UNSANITIZED(...) __attribute__((noinline, no_sanitize(__VA_ARGS__)))
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_LIFO_UNSANITIZED(...) __attribute__((noinline, no_sanitize(__VA_ARGS__)))
#endif
#endif
#ifndef VELMORA_LIFO_UNSANITIZED
#define VELMORA_LIFO_UNSANITIZED(...)
#endif

namespace velmora::platform {

/// A lock-free stack of entries that all lie in one memory region of at most 4 GiB, addressed
/// by their 32-bit offset from the region's base. An entry's first four bytes hold the offset
/// of the next entry (0 ends the list), so offset 0 itself is never an entry. The head is one
/// 64-bit word {offset of the top entry, modification tag}; every successful push and pop
/// raises the tag, so a pop that read the link of an entry which another thread has meanwhile
/// taken (and perhaps given back) fails its exchange and retries.
///
/// Thread safety: Push and Pop may run on any number of threads at once, and each entry is
/// handed to exactly one popper. Fill and Reset need the list to be private to the caller.
/// A successful Push is a release and a successful Pop an acquire on the head, so whatever the
/// pusher wrote into the entry before pushing it is visible to the thread that pops it.
class TaggedLifo {
public:
    constexpr TaggedLifo() noexcept = default;
    TaggedLifo(const TaggedLifo&) = delete;
    TaggedLifo& operator=(const TaggedLifo&) = delete;

    /// Empties the list. Precondition: no other thread uses it.
    void Reset() noexcept { mHead.store(0, std::memory_order_relaxed); }

    /// Links inCount entries, inFirst, inFirst + inStride, ..., as if pushed in ascending order,
    /// so that the highest one comes out first. Preconditions: the list is empty and private to
    /// the caller; every offset is non-zero, 4-aligned and names at least 4 writable bytes.
    void Fill(std::byte* inBase, std::uint32_t inFirst, std::uint32_t inStride, std::uint32_t inCount) noexcept {
        std::uint32_t previous = 0;
        std::uint32_t offset = inFirst;
        for (std::uint32_t i = 0; i < inCount; ++i, offset += inStride) {
            StoreLink(inBase + offset, previous);
            previous = offset;
        }
        mHead.store(previous, std::memory_order_release);
    }

    /// Pushes the entry at inBase + inOffset. Preconditions: inOffset is non-zero and 4-aligned,
    /// the caller owns the entry and it is not on any list. Only the link word is written.
    void Push(std::byte* inBase, std::uint32_t inOffset) noexcept { PushChain(inBase, inOffset, inOffset); }

    /// Pops the top entry and returns its offset, or 0 when the list is empty. The entry then
    /// belongs to the caller, its link word included.
    std::uint32_t Pop(std::byte* inBase) noexcept {
        std::uint64_t head = mHead.load(std::memory_order_acquire);
        for (;;) {
            const std::uint32_t top = OffsetOf(head);
            if (top == 0) return 0;
            const std::uint64_t next = Pack(LoadLink(inBase + top), TagOf(head) + 1);
            if (mHead.compare_exchange_weak(head, next, std::memory_order_acq_rel, std::memory_order_acquire))
                return top;
        }
    }

    /// Pops up to inCount entries at once, in the order Pop would give them, into outOffsets and
    /// returns how many; 0 when the list is empty. Every entry lies below inLimit, the size of
    /// the region, which keeps a link read while another thread changes the list inside it.
    std::uint32_t PopMany(std::byte* inBase, std::uint32_t inLimit, std::uint32_t* outOffsets,
                          std::uint32_t inCount) noexcept {
        std::uint64_t head = mHead.load(std::memory_order_acquire);
        for (;;) {
            std::uint32_t taken = 0;
            std::uint32_t next = OffsetOf(head);
            // Links read here may be stale; then the exchange below fails and the walk starts
            // again. A stale link may be anything, so it is only followed inside the region.
            while (taken < inCount && next != 0 && next % 4 == 0 && next <= inLimit - sizeof(std::uint32_t)) {
                outOffsets[taken++] = next;
                next = LoadLink(inBase + next);
            }
            if (taken == 0) return 0;
            if (taken == inCount || next == 0) {
                if (mHead.compare_exchange_weak(head, Pack(next, TagOf(head) + 1), std::memory_order_acq_rel,
                                                std::memory_order_acquire))
                    return taken;
            } else {
                head = mHead.load(std::memory_order_acquire);
            }
        }
    }

    /// Pushes a chain of entries at once: inFirst, whose link leads through entries the caller
    /// has linked to inLast. The chain comes out first-entry first. Preconditions as for Push,
    /// for every entry of the chain.
    void PushChain(std::byte* inBase, std::uint32_t inFirst, std::uint32_t inLast) noexcept {
        std::uint64_t head = mHead.load(std::memory_order_relaxed);
        for (;;) {
            StoreLink(inBase + inLast, OffsetOf(head));
            if (mHead.compare_exchange_weak(head, Pack(inFirst, TagOf(head) + 1), std::memory_order_release,
                                            std::memory_order_relaxed))
                return;
        }
    }

    /// Links the entry at inOffset to inNext, for a chain that PushChain will push; the caller
    /// owns the entry.
    static void Link(std::byte* inBase, std::uint32_t inOffset, std::uint32_t inNext) noexcept {
        StoreLink(inBase + inOffset, inNext);
    }

    /// The offset of the top entry, 0 when empty; exact only while no other thread uses the list.
    std::uint32_t Top() const noexcept { return OffsetOf(mHead.load(std::memory_order_acquire)); }

private:
    static constexpr std::uint32_t OffsetOf(std::uint64_t inHead) noexcept {
        return static_cast<std::uint32_t>(inHead);
    }
    static constexpr std::uint32_t TagOf(std::uint64_t inHead) noexcept {
        return static_cast<std::uint32_t>(inHead >> 32);
    }
    static constexpr std::uint64_t Pack(std::uint32_t inOffset, std::uint32_t inTag) noexcept {
        return (static_cast<std::uint64_t>(inTag) << 32) | inOffset;
    }

    // The pusher owns the entry, so a relaxed store suffices; the CAS that publishes it releases.
    // Callers may already have marked the entry as free for AddressSanitizer, hence its exemption.
    VELMORA_LIFO_UNSANITIZED("address") static void StoreLink(std::byte* inEntry, std::uint32_t inLink) noexcept {
        __atomic_store_n(reinterpret_cast<std::uint32_t*>(inEntry), inLink, __ATOMIC_RELAXED);
    }

    // A popper may read the link of an entry that another thread popped a moment ago and is
    // already writing to (and, in sanitizer builds, may have marked as in use or free). The value
    // read is then stale, and the tag makes the exchange fail, so the read is harmless; it is the
    // only access kept out of the sanitizers' sight. The exchange stays instrumented, which keeps
    // the push-to-pop ordering visible to ThreadSanitizer. Both link accesses use the compiler's
    // atomic builtins: std::atomic_ref's members are functions of their own, which the sanitizers
    // would instrument even when called from here.
    VELMORA_LIFO_UNSANITIZED("thread", "address") static std::uint32_t LoadLink(
        std::byte* inEntry) noexcept {
        return __atomic_load_n(reinterpret_cast<const std::uint32_t*>(inEntry), __ATOMIC_RELAXED);
    }

    std::atomic<std::uint64_t> mHead{0};
};

static_assert(sizeof(TaggedLifo) == 8 && alignof(TaggedLifo) == 8);
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

}  // namespace velmora::platform

#undef VELMORA_LIFO_UNSANITIZED
