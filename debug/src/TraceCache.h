// debug/src/TraceCache.h — the trace settings as published for answers without the lock: the
// master entry and every category looked up since the store was loaded.
#pragma once

#include "velmora/UTFString.h"

#include "debug/src/TraceStore.h"

#include <cstdint>

namespace velmora::debug::impl {

inline bool Passes(const TraceEntry& inEntry, std::int32_t inVolume) {
    return inEntry.mEnabled && inVolume <= inEntry.mVolume;
}

/// The master entry as published, and whether it was read from the store yet (before that it
/// holds the defaults). Any thread.
struct PublishedMasterEntry {
    bool mRead;
    TraceEntry mEntry;
};
PublishedMasterEntry PublishedMaster() noexcept;

/// The lock's question, which TraceEnabled asks when the published settings do not answer.
using AskTheLock = bool (*)(const UTF8String& inCategory, std::int32_t inVolume);

/// TraceEnabled's answer from the published settings, or else inAsk's (called in its place, so
/// that a published answer costs no more than its own loads). Published answers: false when the
/// master entry was read and refuses inVolume; otherwise, when the master entry and inCategory
/// are both published and no change or AskScope is under way, the answer for the pair as it
/// stood at one moment of the call. Lock-free and without a heap block up to inAsk; any thread.
bool PublishedAnswerOr(const UTF8String& inCategory, std::int32_t inVolume, AskTheLock inAsk);

/// While one lives, PublishedAnswerOr on the same thread leaves every answer about a category to
/// the lock: TraceEnabled holds one while it asks, so that a call made from inside it reaches its
/// re-entry check. Other threads are not held up by it.
class AskScope {
public:
    AskScope() noexcept;
    ~AskScope();
    AskScope(const AskScope&) = delete;
    AskScope& operator=(const AskScope&) = delete;

    /// Whether one lives on the calling thread.
    static bool OnThisThread() noexcept;
};

/// A change to the published settings, made visible to readers as a whole when the outermost
/// scope ends; until then they ask the lock. The caller holds the trace lock while the scope
/// lives, and for every function below, each of which opens a scope of its own when it changes
/// anything: an outer one only joins several of them into one change.
class PublishScope {
public:
    PublishScope() noexcept;
    ~PublishScope();
    PublishScope(const PublishScope&) = delete;
    PublishScope& operator=(const PublishScope&) = delete;
};

/// The master entry as read from the store or set.
void PublishMaster(const TraceEntry& inEntry) noexcept;
/// The master entry back to its state at load: not read, the defaults.
void ForgetMaster() noexcept;
/// inCategory's entry as the store now holds it; nothing changes, and no reader is sent to the
/// lock, when it is published as that already. Raises std::bad_alloc for a name not seen before
/// when no memory is left, and the category then stays unpublished.
void PublishCategory(const UTF8String& inCategory, const TraceEntry& inEntry);
/// Until published again, inCategory's answers come from the lock.
void WithdrawCategory(const UTF8String& inCategory) noexcept;
/// Withdraws every category, for a store that is loaded or dropped.
void WithdrawCategories() noexcept;

}  // namespace velmora::debug::impl
