// The published trace settings: a generation that every change moves, one word for the master
// entry, and an open-addressed table of category words that readers probe without the lock.
#include "debug/src/TraceCache.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace velmora::debug::impl {
namespace {

// A published word: bit 63 says it holds an entry (for the master: read from the store), bit 32
// the enabled flag, the low half the volume.
constexpr std::uint64_t kPresent = 1ull << 63;
constexpr std::uint64_t kEnabled = 1ull << 32;
constexpr std::uint64_t kMasterAtLoad = kEnabled | static_cast<std::uint32_t>(kDefaultMasterTraceVolume);

std::uint64_t Pack(const TraceEntry& inEntry) {
    return kPresent | (inEntry.mEnabled ? kEnabled : 0) | static_cast<std::uint32_t>(inEntry.mVolume);
}

TraceEntry Unpack(std::uint64_t inWord) {
    return {(inWord & kEnabled) != 0, static_cast<std::int32_t>(static_cast<std::uint32_t>(inWord))};
}

// One category in the table. Filled once, under the lock, and set last: a reader that finds
// mSize set (the name's size + 1) sees the rest. For a name of up to 16 bytes mHead and mTail
// are its bytes (see Probe).
struct Slot {
    std::atomic<std::size_t> mSize{0};
    std::uint64_t mHead = 0;
    std::uint64_t mTail = 0;
    const unsigned char* mName = nullptr;  // never freed
    std::atomic<std::uint64_t> mWord{0};
};

// The slots follow the table in one block. Never freed: a table that was outgrown stays behind
// the new one for readers still in it, and no word in it is written again.
struct Table {
    std::size_t mMask;
    const Table* mPrevious;

    Slot* Slots() { return std::launder(reinterpret_cast<Slot*>(this + 1)); }
    const Slot* Slots() const { return std::launder(reinterpret_cast<const Slot*>(this + 1)); }
};

// Read by every answer, written only by changes: one cache line of its own.
struct alignas(64) Published {
    std::atomic<std::uint64_t> mGeneration{0};  // odd while a change is under way
    std::atomic<std::uint64_t> mMaster{kMasterAtLoad};
    std::atomic<Table*> mTable{nullptr};
    std::atomic<int> mAsking{0};
};
constinit Published gPublished;

thread_local bool tAsking = false;

// Guarded by the trace lock.
int gPublishDepth = 0;
std::size_t gCategoryCount = 0;

std::uint64_t Load64(const unsigned char* inBytes) {
    std::uint64_t word;
    std::memcpy(&word, inBytes, sizeof word);
    return word;
}

std::uint64_t Load32(const unsigned char* inBytes) {
    std::uint32_t word;
    std::memcpy(&word, inBytes, sizeof word);
    return word;
}

std::uint64_t Mix(std::uint64_t inA, std::uint64_t inB) {
    const std::uint64_t b = inB * 0xC2B2AE3D27D4EB4Full;
    std::uint64_t hash = (inA * 0x9E3779B97F4A7C15ull) ^ ((b << 31) | (b >> 33));
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    return hash ^ (hash >> 32);
}

// A name as the table compares it. Category names are short: up to 16 bytes, two overlapping
// loads hold every byte, so equal sizes and words mean equal names and no byte compare is needed.
struct Probe {
    std::uint64_t mHash;
    std::uint64_t mHead;
    std::uint64_t mTail;
};

// Out of line, so that the short names' path keeps its registers.
[[gnu::noinline]] Probe LongProbe(const unsigned char* inBytes, std::size_t inSize) {
    std::uint64_t state = inSize;
    for (std::size_t at = 0; at + 16 < inSize; at += 16)
        state = Mix(Load64(inBytes + at) ^ state, Load64(inBytes + at + 8));
    const std::uint64_t head = Load64(inBytes + inSize - 16) ^ state;
    const std::uint64_t tail = Load64(inBytes + inSize - 8);
    return {Mix(head ^ inSize, tail), head, tail};
}

[[gnu::always_inline]] inline Probe ProbeFor(const unsigned char* inBytes, std::size_t inSize) {
    if (inSize > 16) return LongProbe(inBytes, inSize);
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (inSize >= 8) {
        head = Load64(inBytes);
        tail = Load64(inBytes + inSize - 8);
    } else if (inSize >= 4) {
        head = Load32(inBytes);
        tail = Load32(inBytes + inSize - 4);
    } else if (inSize > 0) {
        head = (std::uint64_t{inBytes[0]} << 16) | (std::uint64_t{inBytes[inSize / 2]} << 8) |
               inBytes[inSize - 1];
    }
    // Two products side by side, folded so that the low bits the table uses see every byte.
    const std::uint64_t hash = ((head ^ inSize) * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full);
    return {hash ^ (hash >> 32), head, tail};
}

bool Holds(const Slot& inSlot, const unsigned char* inName, std::size_t inSize, const Probe& inProbe) {
    return inSlot.mHead == inProbe.mHead && inSlot.mTail == inProbe.mTail &&
           (inSize <= 16 || std::memcmp(inSlot.mName, inName, inSize) == 0);
}

[[gnu::always_inline]] inline const Slot* Find(const Table& inTable, const unsigned char* inName,
                                               std::size_t inSize, const Probe& inProbe) noexcept {
    const Slot* const slots = inTable.Slots();
    for (std::size_t at = inProbe.mHash & inTable.mMask;; at = (at + 1) & inTable.mMask) {
        const std::size_t size = slots[at].mSize.load(std::memory_order_acquire);
        if (size == 0) return nullptr;
        if (size == inSize + 1 && Holds(slots[at], inName, inSize, inProbe)) return &slots[at];
    }
}

// The slot of inCategory in the current table, or null. Writers only.
Slot* FindForChange(const UTF8String& inCategory) noexcept {
    Table* const table = gPublished.mTable.load(std::memory_order_relaxed);
    if (table == nullptr) return nullptr;
    const Probe probe = ProbeFor(inCategory.data(), inCategory.size());
    return const_cast<Slot*>(Find(*table, inCategory.data(), inCategory.size(), probe));
}

Slot& Place(Table& ioTable, const unsigned char* inName, std::size_t inSize, std::uint64_t inWord) {
    const Probe probe = ProbeFor(inName, inSize);
    Slot* const slots = ioTable.Slots();
    std::size_t at = probe.mHash & ioTable.mMask;
    while (slots[at].mSize.load(std::memory_order_relaxed) != 0) at = (at + 1) & ioTable.mMask;
    Slot& slot = slots[at];
    slot.mHead = probe.mHead;
    slot.mTail = probe.mTail;
    slot.mName = inName;
    slot.mWord.store(inWord, std::memory_order_relaxed);
    slot.mSize.store(inSize + 1, std::memory_order_release);
    return slot;
}

// Half full at most, so a probe for a missing name ends soon. A change, so that no answer pairs
// a word of the old table with the generation after it.
Table& Grow(const Table* inOld) {
    const std::size_t capacity = inOld != nullptr ? (inOld->mMask + 1) * 2 : 16;
    void* const block = ::operator new(sizeof(Table) + capacity * sizeof(Slot));
    auto* const table = new (block) Table{capacity - 1, inOld};
    for (std::size_t at = 0; at < capacity; ++at) new (&table->Slots()[at]) Slot();
    const PublishScope publishing;
    if (inOld != nullptr) {
        const Slot* const old = inOld->Slots();
        for (std::size_t at = 0; at <= inOld->mMask; ++at) {
            if (const std::size_t size = old[at].mSize.load(std::memory_order_relaxed))
                Place(*table, old[at].mName, size - 1, old[at].mWord.load(std::memory_order_relaxed));
        }
    }
    gPublished.mTable.store(table, std::memory_order_release);
    return *table;
}

std::atomic<std::uint64_t>& WordOf(const UTF8String& inCategory) {
    if (Slot* const slot = FindForChange(inCategory)) return slot->mWord;
    Table* table = gPublished.mTable.load(std::memory_order_relaxed);
    if (table == nullptr || (gCategoryCount + 1) * 2 > table->mMask + 1) table = &Grow(table);
    auto name = std::make_unique<unsigned char[]>(inCategory.size() + 1);
    std::memcpy(name.get(), inCategory.data(), inCategory.size());
    Slot& slot = Place(*table, name.release(), inCategory.size(), 0);
    ++gCategoryCount;
    return slot.mWord;
}

[[gnu::always_inline]] inline std::optional<bool> Answer(const UTF8String& inCategory,
                                                         std::int32_t inVolume) noexcept {
    // The master entry alone may refuse: one word, so no generation is needed for that.
    const std::uint64_t first = gPublished.mMaster.load(std::memory_order_acquire);
    if ((first & kPresent) == 0) return std::nullopt;
    if (!Passes(Unpack(first), inVolume)) return false;
    // Only a thread that asks the lock itself can be inside TraceEnabled: the others need not
    // look at their own flag, a thread-local that costs a call here.
    if (gPublished.mAsking.load(std::memory_order_relaxed) != 0 && tAsking) return std::nullopt;

    // The master and category words only count as a pair read inside one even generation; the
    // loads are acquire, so the last one cannot move ahead of them.
    const std::uint64_t generation = gPublished.mGeneration.load(std::memory_order_acquire);
    if ((generation & 1) != 0) return std::nullopt;
    const Table* const table = gPublished.mTable.load(std::memory_order_acquire);
    if (table == nullptr) return std::nullopt;
    const Slot* const slot =
        Find(*table, inCategory.data(), inCategory.size(), ProbeFor(inCategory.data(), inCategory.size()));
    if (slot == nullptr) return std::nullopt;
    const std::uint64_t entry = slot->mWord.load(std::memory_order_acquire);
    const std::uint64_t master = gPublished.mMaster.load(std::memory_order_acquire);
    if (gPublished.mGeneration.load(std::memory_order_acquire) != generation) return std::nullopt;
    if ((master & kPresent) == 0 || (entry & kPresent) == 0) return std::nullopt;
    return Passes(Unpack(master), inVolume) && Passes(Unpack(entry), inVolume);
}

[[gnu::noinline]] bool AnswerOr(const UTF8String& inCategory, std::int32_t inVolume, AskTheLock inAsk) {
    if (const std::optional<bool> answer = Answer(inCategory, inVolume)) return *answer;
    return inAsk(inCategory, inVolume);
}

}  // namespace

PublishedMasterEntry PublishedMaster() noexcept {
    const std::uint64_t master = gPublished.mMaster.load(std::memory_order_acquire);
    return {(master & kPresent) != 0, Unpack(master)};
}

// The common answers, a refusal by the master entry and a published name of up to 16 bytes,
// in a path that saves no register; every other case goes on to AnswerOr, which does it all.
bool PublishedAnswerOr(const UTF8String& inCategory, std::int32_t inVolume, AskTheLock inAsk) {
    const std::uint64_t first = gPublished.mMaster.load(std::memory_order_acquire);
    if ((first & kPresent) != 0 && !Passes(Unpack(first), inVolume)) return false;
    const std::size_t size = inCategory.size();
    if ((first & kPresent) == 0 || size > 16 || gPublished.mAsking.load(std::memory_order_relaxed) != 0)
        return AnswerOr(inCategory, inVolume, inAsk);
    // The name is the caller's: worked out before the generation is read, so that only the
    // published words fall inside it.
    const Probe probe = ProbeFor(inCategory.data(), size);
    const std::uint64_t generation = gPublished.mGeneration.load(std::memory_order_acquire);
    const Table* const table = gPublished.mTable.load(std::memory_order_acquire);
    if ((generation & 1) != 0 || table == nullptr) return AnswerOr(inCategory, inVolume, inAsk);
    const Slot* const slots = table->Slots();
    for (std::size_t at = probe.mHash & table->mMask;; at = (at + 1) & table->mMask) {
        const std::size_t held = slots[at].mSize.load(std::memory_order_acquire);
        if (held == 0) return AnswerOr(inCategory, inVolume, inAsk);
        if (held != size + 1 || slots[at].mHead != probe.mHead || slots[at].mTail != probe.mTail) continue;
        const std::uint64_t entry = slots[at].mWord.load(std::memory_order_acquire);
        const std::uint64_t master = gPublished.mMaster.load(std::memory_order_acquire);
        if (gPublished.mGeneration.load(std::memory_order_acquire) != generation || (entry & kPresent) == 0 ||
            (master & kPresent) == 0)
            return AnswerOr(inCategory, inVolume, inAsk);
        return Passes(Unpack(master), inVolume) && Passes(Unpack(entry), inVolume);
    }
}

// The count needs no order: only its own thread's flag decides, and that thread sees its own
// count in program order.
AskScope::AskScope() noexcept {
    tAsking = true;
    gPublished.mAsking.fetch_add(1, std::memory_order_relaxed);
}

AskScope::~AskScope() {
    gPublished.mAsking.fetch_sub(1, std::memory_order_relaxed);
    tAsking = false;
}

bool AskScope::OnThisThread() noexcept { return tAsking; }

// The odd generation is stored before any word of the change, and every word is a release
// store, so a reader that sees a new word also sees the generation moved.
PublishScope::PublishScope() noexcept {
    if (gPublishDepth++ == 0) {
        const std::uint64_t generation = gPublished.mGeneration.load(std::memory_order_relaxed);
        gPublished.mGeneration.store(generation + 1, std::memory_order_release);
    }
}

PublishScope::~PublishScope() {
    if (--gPublishDepth == 0) {
        const std::uint64_t generation = gPublished.mGeneration.load(std::memory_order_relaxed);
        gPublished.mGeneration.store(generation + 1, std::memory_order_release);
    }
}

void PublishMaster(const TraceEntry& inEntry) noexcept {
    if (gPublished.mMaster.load(std::memory_order_relaxed) == Pack(inEntry)) return;
    const PublishScope publishing;
    gPublished.mMaster.store(Pack(inEntry), std::memory_order_release);
}

void ForgetMaster() noexcept {
    const PublishScope publishing;
    gPublished.mMaster.store(kMasterAtLoad, std::memory_order_release);
}

// A lookup that finds what is published changes nothing: were it a change, threads that met
// one would each make another on their way through the lock, and never get back to the answers
// without it.
void PublishCategory(const UTF8String& inCategory, const TraceEntry& inEntry) {
    std::atomic<std::uint64_t>& word = WordOf(inCategory);
    if (word.load(std::memory_order_relaxed) == Pack(inEntry)) return;
    const PublishScope publishing;
    word.store(Pack(inEntry), std::memory_order_release);
}

void WithdrawCategory(const UTF8String& inCategory) noexcept {
    Slot* const slot = FindForChange(inCategory);
    if (slot == nullptr || slot->mWord.load(std::memory_order_relaxed) == 0) return;
    const PublishScope publishing;
    slot->mWord.store(0, std::memory_order_release);
}

void WithdrawCategories() noexcept {
    const PublishScope publishing;
    Table* const table = gPublished.mTable.load(std::memory_order_relaxed);
    if (table == nullptr) return;
    Slot* const slots = table->Slots();
    for (std::size_t at = 0; at <= table->mMask; ++at) slots[at].mWord.store(0, std::memory_order_release);
}

}  // namespace velmora::debug::impl
