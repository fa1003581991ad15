// The trace manager: the filter of categories and volumes, the master handler and the cached
// master entry.
#include "velmora/debug/TraceManager.h"

// Before any use of the unit streams: see TextStreams.h.
#include "velmora/TextStreams.h"
#include "velmora/proplist/PropList.h"
#include "velmora/threads/RecursiveMutex.h"
#include "velmora/threads/ScopedLock.h"

#include "console/src/DefaultLog.h"
#include "debug/src/StoreText.h"
#include "debug/src/TraceCache.h"
#include "debug/src/TraceStore.h"

#include <atomic>
#include <string_view>

namespace velmora::debug {
namespace {

using TraceLock = threads::ScopedLock<threads::RecursiveMutex, boost::recursive_mutex>;

class DefaultTraceHandler final : public TraceHandler {
public:
    constexpr DefaultTraceHandler() = default;
    void HandleTrace(const UTF8String& inText) override {
        console::impl::WriteToDefaultLog(
            std::string_view(reinterpret_cast<const char*>(inText.data()), inText.size()));
    }
};

// Built before any code runs and never destroyed, so a trace from any static constructor or
// destructor finds it.
union DefaultHandlerStorage {
    constexpr DefaultHandlerStorage() : mHandler() {}
    ~DefaultHandlerStorage() {}
    DefaultTraceHandler mHandler;
};
constinit DefaultHandlerStorage gDefaultHandler;

constinit std::atomic<TraceHandler*> gMasterHandler{nullptr};
constinit std::atomic<bool> gDisableFileWrites{false};

thread_local bool tReadingMaster = false;

// Raises a flag for a scope and lowers it on every way out.
class FlagScope {
public:
    explicit FlagScope(bool& ioFlag) noexcept : mFlag(ioFlag) { mFlag = true; }
    ~FlagScope() { mFlag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& mFlag;
};

UTF8String Key(std::string_view inKey) {
    return UTF8String(reinterpret_cast<const unsigned char*>(inKey.data()), inKey.size());
}

// The master entry the store holds, or the default one, which is then stored.
impl::TraceEntry ReadStoredMaster() {
    return impl::LookUpTraceEntry(Key(impl::kMasterCategory), kDefaultMasterTraceVolume);
}

// Out of line, so that an answer from the published settings pays for none of this.
[[gnu::noinline]] bool AskTheStore(const UTF8String& inCategory, std::int32_t inVolume) {
    // Per thread, so that only a call re-entering the manager on its own thread is turned away;
    // other threads wait for the lock.
    if (impl::AskScope::OnThisThread()) return false;
    const impl::AskScope asking;
    TraceLock lock(impl::GetTraceMutex(), true);
    if (!impl::Passes(impl::GetMasterTraceEntry(), inVolume)) return false;
    return impl::Passes(impl::LookUpTraceEntry(inCategory, kDefaultTraceVolume), inVolume);
}

}  // namespace

namespace impl {

TraceEntry LookUpTraceEntry(const UTF8String& inCategory, std::int32_t inDefaultVolume) {
    TraceEntry entry{true, inDefaultVolume};
    if (const proplist::PropList* stored = GetTraceDatabase()->GetSubList(inCategory)) {
        const bool hasEnabled = stored->GetValue(Key(kEnabledKey), entry.mEnabled);
        const bool hasVolume = stored->GetValue(Key(kVolumeKey), entry.mVolume);
        // An entry filled in from inDefaultVolume would be wrong for a lookup with another default.
        if (hasEnabled && hasVolume) PublishCategory(inCategory, entry);
    } else {
        WriteTraceEntry(inCategory, entry);
    }
    return entry;
}

void WriteTraceEntry(const UTF8String& inCategory, const TraceEntry& inEntry) {
    proplist::PropList* store = GetTraceDatabase();
    {
        PublishScope publishing;
        // Withdrawn first: the store may be left without the entry when a step below throws.
        WithdrawCategory(inCategory);
        store->RemoveValue(inCategory);
        proplist::PropList* stored = store->NewSubList(inCategory);
        stored->SetValue(Key(kEnabledKey), inEntry.mEnabled);
        stored->SetValue(Key(kVolumeKey), inEntry.mVolume);
        PublishCategory(inCategory, inEntry);
    }
    SaveTraceDatabase();
}

TraceEntry GetMasterTraceEntry() {
    PublishedMasterEntry master = PublishedMaster();
    // Loading the store has called back into the manager: answer without touching it.
    if (tReadingMaster) return {false, master.mEntry.mVolume};
    if (!master.mRead) {
        FlagScope reading(tReadingMaster);
        TraceLock lock(GetTraceMutex(), true);
        master = PublishedMaster();
        if (!master.mRead) {
            master.mEntry = ReadStoredMaster();
            PublishMaster(master.mEntry);
        }
    }
    return master.mEntry;
}

namespace testing {
void ForgetMasterTraceEntry() noexcept {
    TraceLock lock(GetTraceMutex(), true);
    ForgetMaster();
}
}  // namespace testing

}  // namespace impl

TraceHandler::~TraceHandler() = default;

void Trace(const char* inText) {
    const std::string_view bytes = inText != nullptr ? std::string_view(inText) : std::string_view();
    TraceHandler* const handler = GetMasterTraceHandler();
    // The default handler takes the bytes as they are: no copy into a string for it.
    if (handler == &gDefaultHandler.mHandler) {
        console::impl::WriteToDefaultLog(bytes);
        return;
    }
    handler->HandleTrace(UTF8String(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

bool TraceEnabled(const UTF8String& inCategory, std::int32_t inVolume, bool /*inUnused*/) {
    // Settings change only under the lock, and a change racing with this call may fall on
    // either side of it; so once master and category are published, no lock is needed.
    return impl::PublishedAnswerOr(inCategory, inVolume, &AskTheStore);
}

std::int32_t GetTraceVolume(const UTF8String& inCategory) {
    TraceLock lock(impl::GetTraceMutex(), true);
    return impl::LookUpTraceEntry(inCategory, kDefaultTraceVolume).mVolume;
}

void SetTraceVolume(const UTF8String& inCategory, std::int32_t inVolume) {
    TraceLock lock(impl::GetTraceMutex(), true);
    impl::TraceEntry entry = impl::LookUpTraceEntry(inCategory, kDefaultTraceVolume);
    entry.mVolume = inVolume;
    impl::WriteTraceEntry(inCategory, entry);
}

std::int32_t GetMasterTraceVolume() {
    TraceLock lock(impl::GetTraceMutex(), true);
    return impl::GetMasterTraceEntry().mVolume;
}

void SetMasterTraceVolume(std::int32_t inVolume) {
    TraceLock lock(impl::GetTraceMutex(), true);
    // Inside the first read the cached entry reads as disabled, which must never be stored.
    const bool enabled = tReadingMaster ? ReadStoredMaster().mEnabled : impl::GetMasterTraceEntry().mEnabled;
    const impl::TraceEntry entry{enabled, inVolume};
    const impl::PublishScope publishing;
    impl::PublishMaster(entry);
    impl::WriteTraceEntry(Key(impl::kMasterCategory), entry);
}

void GetTraceCategories(std::list<UTF8String>& ioNames) {
    TraceLock lock(impl::GetTraceMutex(), true);
    impl::GetTraceDatabase()->GetPropertyNames(ioNames);
}

void InstallMasterTraceHandler(TraceHandler* inHandler) noexcept {
    gMasterHandler.store(inHandler, std::memory_order_release);
}

TraceHandler* GetMasterTraceHandler() noexcept {
    TraceHandler* handler = gMasterHandler.load(std::memory_order_acquire);
    if (handler != nullptr) return handler;
    TraceHandler* const fallback = &gDefaultHandler.mHandler;
    // A handler installed meanwhile wins.
    if (gMasterHandler.compare_exchange_strong(handler, fallback, std::memory_order_acq_rel)) return fallback;
    return handler;
}

void RemoveMasterTraceHandler() noexcept { gMasterHandler.store(nullptr, std::memory_order_release); }

void ShutdownTraceManager() {
    TraceLock lock(impl::GetTraceMutex(), true);
    impl::DropTraceDatabase();
}

void SetDisableFileWrites(bool inDisable) noexcept { gDisableFileWrites.store(inDisable, std::memory_order_relaxed); }

bool GetDisableFileWrites() noexcept { return gDisableFileWrites.load(std::memory_order_relaxed); }

}  // namespace velmora::debug

namespace velmora {

std::ostream& EndlCRLF(std::ostream& ioStream) { return ioStream.put('\r').put('\n').flush(); }

std::basic_ostream<unsigned char>& EndlCRLF(std::basic_ostream<unsigned char>& ioStream) {
    return ioStream.put('\r').put('\n').flush();
}

std::basic_ostream<unsigned short>& EndlCRLF(std::basic_ostream<unsigned short>& ioStream) {
    return ioStream.put('\r').put('\n').flush();
}

}  // namespace velmora
