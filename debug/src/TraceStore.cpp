// The trace store: category settings kept in a property list and in "Trace Database.txt".
#include "debug/src/TraceStore.h"

#include "velmora/proplist/PropList.h"
#include "velmora/threads/RecursiveMutex.h"

#include "debug/src/StoreFile.h"
#include "debug/src/StoreText.h"
#include "debug/src/TraceCache.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace velmora::debug::impl {
namespace {

constexpr char kTraceStoreFileName[] = "Trace Database.txt";

// Guarded by the trace lock.
proplist::PropList* gStore = nullptr;

constinit std::atomic<void (*)()> gLoadHook{nullptr};

void LoadTraceDatabase(proplist::PropList& ioStore) {
    if (void (*const hook)() = gLoadHook.load(std::memory_order_acquire)) hook();
    if (const std::optional<std::string> text = ReadStoreFile(kTraceStoreFileName))
        ParseTraceStoreText(*text, ioStore);
}

}  // namespace

threads::RecursiveMutex& GetTraceMutex() {
    // Never destroyed: a trace from a static destructor may still come.
    static threads::RecursiveMutex* const S_mutex = new threads::RecursiveMutex();
    return *S_mutex;
}

proplist::PropList* GetTraceDatabase() {
    if (gStore == nullptr) {
        auto store = std::make_unique<proplist::PropList>();
        LoadTraceDatabase(*store);
        WithdrawCategories();
        gStore = store.release();
    }
    return gStore;
}

void SaveTraceDatabase() {
    if (gStore == nullptr || GetDisableFileWrites()) return;
    WriteStoreFile(kTraceStoreFileName, TraceStoreText(*gStore));
}

void DropTraceDatabase() {
    if (gStore == nullptr) return;
    SaveTraceDatabase();
    // The next answer about any category must load the file again.
    WithdrawCategories();
    delete gStore;
    gStore = nullptr;
}

namespace testing {
void SetTraceStoreLoadHook(void (*inHook)()) noexcept { gLoadHook.store(inHook, std::memory_order_release); }
}  // namespace testing

}  // namespace velmora::debug::impl
