// The published trace settings: a generation that every change moves, one word for the master
// entry, and an open-addressed table of category words that readers probe without the lock.
#include "debug/src/TraceCache.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>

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

// Made once per name and never freed: a reader may hold one at any time.
struct Category {
    std::uint64_t mHash;
    std::uint64_t mHead;  // for a name of up to 16 bytes, its bytes (see Probe)
    std::uint64_t mTail;
    std::size_t mSize;
    const unsigned char* mName;
    std::atomic<std::uint64_t> mWord{0};
};

// Never freed either; a table that was outgrown stays behind the new one for readers still in it.
struct Table {
    std::size_t mMask;
    const Table* mPrevious;
    std::atomic<Category*>* mSlots;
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
    return {Mix(head ^ inSize, tail), head, tail};
}

[[gnu::always_inline]] inline std::atomic<std::uint64_t>* Find(const unsigned char* inName,
                                                               std::size_t inSize,
                                                               const Probe& inProbe) noexcept {
    const Table* const table = gPublished.mTable.load(std::memory_order_acquire);
    if (table == nullptr) return nullptr;
    for (std::size_t at = inProbe.mHash & table->mMask;; at = (at + 1) & table->mMask) {
        Category* const category = table->mSlots[at].load(std::memory_order_acquire);
        if (category == nullptr) return nullptr;
        if (category->mHead == inProbe.mHead && category->mTail == inProbe.mTail &&
            category->mSize == inSize && (inSize <= 16 || std::memcmp(category->mName, inName, inSize) == 0))
            return &category->mWord;
    }
}

void Place(const Table& ioTable, Category* inCategory) {
    std::size_t at = inCategory->mHash & ioTable.mMask;
    while (ioTable.mSlots[at].load(std::memory_order_relaxed) != nullptr) at = (at + 1) & ioTable.mMask;
    ioTable.mSlots[at].store(inCategory, std::memory_order_release);
}

// Half full at most, so a probe for a missing name ends soon.
Table& Grow(const Table* inOld) {
    const std::size_t capacity = inOld != nullptr ? (inOld->mMask + 1) * 2 : 16;
    auto slots = std::make_unique<std::atomic<Category*>[]>(capacity);
    auto table = std::make_unique<Table>(Table{capacity - 1, inOld, slots.get()});
    slots.release();
    if (inOld != nullptr) {
        for (std::size_t at = 0; at <= inOld->mMask; ++at) {
            if (Category* const category = inOld->mSlots[at].load(std::memory_order_relaxed))
                Place(*table, category);
        }
    }
    gPublished.mTable.store(table.get(), std::memory_order_release);
    return *table.release();
}

std::atomic<std::uint64_t>& WordOf(const UTF8String& inCategory) {
    const Probe probe = ProbeFor(inCategory.data(), inCategory.size());
    if (std::atomic<std::uint64_t>* const word = Find(inCategory.data(), inCategory.size(), probe))
        return *word;

    const Table* table = gPublished.mTable.load(std::memory_order_relaxed);
    if (table == nullptr || (gCategoryCount + 1) * 2 > table->mMask + 1) table = &Grow(table);
    auto name = std::make_unique<unsigned char[]>(inCategory.size() + 1);
    std::memcpy(name.get(), inCategory.data(), inCategory.size());
    auto* const category = new Category{probe.mHash, probe.mHead, probe.mTail, inCategory.size(), name.get()};
    name.release();
    Place(*table, category);
    ++gCategoryCount;
    return category->mWord;
}

}  // namespace

PublishedMasterEntry PublishedMaster() noexcept {
    const std::uint64_t master = gPublished.mMaster.load(std::memory_order_acquire);
    return {(master & kPresent) != 0, Unpack(master)};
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
    const std::uint64_t master = gPublished.mMaster.load(std::memory_order_acquire);
    const std::atomic<std::uint64_t>* const word =
        Find(inCategory.data(), inCategory.size(), ProbeFor(inCategory.data(), inCategory.size()));
    if (word == nullptr) return std::nullopt;
    const std::uint64_t entry = word->load(std::memory_order_acquire);
    if (gPublished.mGeneration.load(std::memory_order_acquire) != generation) return std::nullopt;
    if ((master & kPresent) == 0 || (entry & kPresent) == 0) return std::nullopt;
    return Passes(Unpack(master), inVolume) && Passes(Unpack(entry), inVolume);
}

// The count needs no order: only its own thread's flag decides, and that thread sees its own
// count in program order.
std::optional<bool> PublishedAnswer(const UTF8String& inCategory, std::int32_t inVolume) noexcept {
    return Answer(inCategory, inVolume);
}

namespace {

[[gnu::noinline]] bool CategoryAnswerOr(const UTF8String& inCategory, std::int32_t inVolume,
                                        AskTheLock inAsk) {
    if (const std::optional<bool> answer = Answer(inCategory, inVolume)) return *answer;
    return inAsk(inCategory, inVolume);
}

}  // namespace

// The master entry's refusal first, before anything that needs a register saved.
bool PublishedAnswerOr(const UTF8String& inCategory, std::int32_t inVolume, AskTheLock inAsk) {
    const std::uint64_t master = gPublished.mMaster.load(std::memory_order_acquire);
    if ((master & kPresent) != 0 && !Passes(Unpack(master), inVolume)) return false;
    return CategoryAnswerOr(inCategory, inVolume, inAsk);
}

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
    std::atomic<std::uint64_t>* const word =
        Find(inCategory.data(), inCategory.size(), ProbeFor(inCategory.data(), inCategory.size()));
    if (word == nullptr || word->load(std::memory_order_relaxed) == 0) return;
    const PublishScope publishing;
    word->store(0, std::memory_order_release);
}

void WithdrawCategories() noexcept {
    const PublishScope publishing;
    const Table* const table = gPublished.mTable.load(std::memory_order_relaxed);
    if (table == nullptr) return;
    for (std::size_t at = 0; at <= table->mMask; ++at) {
        if (Category* const category = table->mSlots[at].load(std::memory_order_relaxed))
            category->mWord.store(0, std::memory_order_release);
    }
}

}  // namespace velmora::debug::impl
