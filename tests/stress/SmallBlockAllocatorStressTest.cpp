// The allocator under many threads: random sizes, blocks freed on other threads, threads that end
// while others work, every block filled with a pattern that is checked before it goes back; at
// rest the managers' books agree with their chunks.
#include "velmora/utility/SmallBlockAllocator.h"

#include "tests/support/AllocatorProbe.h"
#include "tests/support/StressScale.h"
#include "memory/src/SmallBlockAllocatorImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <random>
#include <vector>

namespace velmora::utility {
namespace {

namespace sba = SmallBlockAllocator;

struct Block {
    unsigned char* mData;
    unsigned int mSize;
};

unsigned char PatternOf(const Block& inBlock) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(inBlock.mData);
    return static_cast<unsigned char>((address >> 4) ^ (address >> 12) ^ inBlock.mSize);
}

// Large blocks are marked at both ends only, to keep the test quick.
std::size_t MarkedBytes(const Block& inBlock) { return inBlock.mSize <= 8192 ? inBlock.mSize : 64; }

void Fill(const Block& inBlock) {
    const std::size_t marked = MarkedBytes(inBlock);
    std::memset(inBlock.mData, PatternOf(inBlock), marked);
    if (marked < inBlock.mSize) std::memset(inBlock.mData + inBlock.mSize - marked, PatternOf(inBlock), marked);
}

bool Intact(const Block& inBlock) {
    const std::size_t marked = MarkedBytes(inBlock);
    const unsigned char pattern = PatternOf(inBlock);
    for (std::size_t i = 0; i < marked; ++i) {
        if (inBlock.mData[i] != pattern || inBlock.mData[inBlock.mSize - 1 - i] != pattern) return false;
    }
    return true;
}

unsigned int RandomSize(std::mt19937& ioRandom) {
    const unsigned int pick = ioRandom() % 1000;
    if (pick < 700) return ioRandom() % 257;               // the busy small classes
    if (pick < 950) return 257 + ioRandom() % (8192 - 256);  // every other class
    if (pick < 970) return 4128;
    if (pick < 980) return 66080;
    return 8193 + ioRandom() % 60000;                      // the aligned heap
}

class Mailbox {
public:
    void Post(const Block& inBlock) {
        std::lock_guard<std::mutex> lock(mMutex);
        mBlocks.push_back(inBlock);
    }
    std::vector<Block> Take() {
        std::lock_guard<std::mutex> lock(mMutex);
        return std::exchange(mBlocks, {});
    }

private:
    std::mutex mMutex;
    std::vector<Block> mBlocks;
};

// Threads that allocate random sizes, check and free them, and pass one block in four to another
// thread to be freed there, through that thread's mailbox.
class Workers {
public:
    explicit Workers(int inThreadCount) : mMailboxes(static_cast<std::size_t>(inThreadCount)) {}

    void Run(int inThread, int inOperations, unsigned int inGeneration = 0) {
        constexpr std::size_t kWindow = 256;
        const int threadCount = static_cast<int>(mMailboxes.size());
        std::mt19937 random(1234u + static_cast<unsigned int>(inThread) + 7919u * inGeneration);
        std::vector<Block> live;
        live.reserve(kWindow);
        for (int i = 0; i < inOperations; ++i) {
            if (i % 64 == 0)
                for (const Block& block : mMailboxes[inThread].Take()) Release(block);
            if (live.size() < kWindow && (live.empty() || random() % 2 == 0)) {
                const unsigned int size = RandomSize(random);
                Block block{static_cast<unsigned char*>(sba::Allocate(size)), size};
                ASSERT_NE(block.mData, nullptr);
                Fill(block);
                live.push_back(block);
                continue;
            }
            const std::size_t at = random() % live.size();
            const Block block = live[at];
            live[at] = live.back();
            live.pop_back();
            if (random() % 4 == 0) {
                mMailboxes[(inThread + 1 + random() % (threadCount - 1)) % threadCount].Post(block);
            } else {
                Release(block);
            }
        }
        for (const Block& block : live) Release(block);
    }

    // Frees what is left in the mailboxes and this thread's cache, then checks that every block
    // went back and the managers' books agree with their chunks.
    void ExpectBooksAtRest() {
        for (Mailbox& mailbox : mMailboxes)
            for (const Block& block : mailbox.Take()) Release(block);
        // The workers' caches went back as they ended; this thread's goes back by hand.
        impl::FlushThreadCache();
        EXPECT_EQ(mDamaged.load(), 0);
        std::size_t index = 0;
        impl::ForEachManager([&](auto& inManager) {
            SCOPED_TRACE(inManager.BlockSize());
            EXPECT_EQ(impl::AllocatorManagerAccess::CheckAtRest(inManager), "");
            // The chunk-level managers still lend the classes' kept chunks.
            if (index++ < impl::kSizeClassCount) EXPECT_EQ(impl::AllocatorManagerAccess::BlocksInUse(inManager), 0);
        });
    }

private:
    void Release(const Block& inBlock) {
        if (!Intact(inBlock)) ++mDamaged;
        sba::Dispose(inBlock.mData, inBlock.mSize);
    }

    std::vector<Mailbox> mMailboxes;
    std::atomic<long> mDamaged{0};
};

TEST(SmallBlockAllocatorStressTest, ThreadsShareTheManagersWithoutLosingOrCorruptingABlock) {
    const int threadCount = testing::StressThreads();
    const int operations = testing::StressCount(100000);
    Workers workers(threadCount);
    testing::RunThreads(threadCount, [&](int t) { workers.Run(t, operations); });
    workers.ExpectBooksAtRest();
}

TEST(SmallBlockAllocatorStressTest, EndingThreadsHandTheirCachesBackWhileOthersWork) {
    const int threadCount = testing::StressThreads();
    const int operations = testing::StressCount(40000);
    Workers workers(threadCount);
    // Thread t works (t + 1) / n as long as the last, so the threads end one after another while
    // the rest go on; the blocks they pass on are freed by the next generation.
    for (unsigned int generation = 0; generation < 4; ++generation)
        testing::RunThreads(threadCount, [&](int t) { workers.Run(t, operations * (t + 1) / threadCount, generation); });
    workers.ExpectBooksAtRest();
}

TEST(SmallBlockAllocatorStressTest, BlocksFreedByConsumersServeTheProducersOnce) {
    // Producers only allocate and consumers only free, so the consumers' caches overflow and the
    // producers' refills take what they handed on, while both run.
    const int pairs = testing::StressThreads() / 2;
    const int blocks = testing::StressCount(200000);
    constexpr unsigned int kSizes[] = {16, 48, 200, 1000, 8192};
    std::vector<Mailbox> mailboxes(static_cast<std::size_t>(pairs));
    std::atomic<int> producing{pairs};
    std::atomic<long> damaged{0};
    testing::RunThreads(2 * pairs, [&](int t) {
        Mailbox& mailbox = mailboxes[static_cast<std::size_t>(t / 2)];
        if (t % 2 == 0) {
            for (int i = 0; i < blocks; ++i) {
                const unsigned int size = kSizes[i % std::size(kSizes)];
                Block block{static_cast<unsigned char*>(sba::Allocate(size)), size};
                Fill(block);
                mailbox.Post(block);
            }
            --producing;
            return;
        }
        for (bool last = false; !last;) {
            last = producing.load() == 0;
            for (const Block& block : mailbox.Take()) {
                if (!Intact(block)) ++damaged;
                sba::Dispose(block.mData, block.mSize);
            }
        }
    });
    EXPECT_EQ(damaged.load(), 0);
    Workers(1).ExpectBooksAtRest();
}

}  // namespace
}  // namespace velmora::utility
