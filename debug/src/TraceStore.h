// debug/src/TraceStore.h — the trace manager's lock, its store of category settings and the
// operations on one entry. Callers hold the trace lock for all of them but GetTraceMutex and
// GetMasterTraceEntry, which takes it itself.
#pragma once

#include "velmora/UTFString.h"
#include "velmora/debug/TraceManager.h"

#include <cstdint>

namespace velmora::proplist {
class PropList;
}  // namespace velmora::proplist

namespace velmora::threads {
class RecursiveMutex;
}  // namespace velmora::threads

namespace velmora::debug::impl {

/// The settings of one category.
struct TraceEntry {
    bool mEnabled = true;
    std::int32_t mVolume = kDefaultTraceVolume;
};

/// The trace lock, made at the first call and never destroyed.
threads::RecursiveMutex& GetTraceMutex();

/// The store, loaded from "Trace Database.txt" at its first use; a load that fails leaves no
/// store, so the next use tries again.
proplist::PropList* GetTraceDatabase();
/// Writes the store to its file unless the file-write switch is on; nothing without a store.
void SaveTraceDatabase();
/// Saves the store and forgets it; the next use loads it again.
void DropTraceDatabase();

/// The category's entry; a category the store lacks is added as {true, inDefaultVolume}.
TraceEntry LookUpTraceEntry(const UTF8String& inCategory, std::int32_t inDefaultVolume);
/// Replaces the category's entry and saves the store.
void WriteTraceEntry(const UTF8String& inCategory, const TraceEntry& inEntry);
/// The master entry as cached; the first call reads it from the store. A call from inside that
/// first read on the same thread gets it disabled.
TraceEntry GetMasterTraceEntry();

namespace testing {
/// inHook runs at the start of every load of the store, under the trace lock; null removes it.
/// Lets tests re-enter the manager from inside it; the hook must not reach the store itself.
void SetTraceStoreLoadHook(void (*inHook)()) noexcept;
/// Forgets the cached master entry, so the next use reads it from the store again, as at load.
void ForgetMasterTraceEntry() noexcept;
}  // namespace testing

}  // namespace velmora::debug::impl
