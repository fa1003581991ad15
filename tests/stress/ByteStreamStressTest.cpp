// Streams opened and closed from several threads at once: the share modes must never let a
// writer in beside anyone else, and slot indices must stay distinct.
#include "tests/support/StressScale.h"
#include "tests/support/TempDir.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/PlatformByteStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace velmora::filesupport {
namespace {

// The number of opens each worker tries, and of indices each slot thread draws.
constexpr int kRounds = velmora::testing::StressCount(3000);

class ByteStreamStressTest : public velmora::testing::TempDir {};

TEST_F(ByteStreamStressTest, AnOpenWriterIsAlwaysAlone) {
    Write("shared.bin", "0");
    const File file(Path("shared.bin"));
    // These two counters hold the streams that are open at the moment; a thread changes them only
    // while its own stream is open.
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<int> violations{0};
    std::atomic<int> writes{0};
    std::atomic<int> unexpected{0};

    std::vector<std::thread> threads;
    const int workers = velmora::testing::StressThreads();
    for (int worker = 0; worker < workers; ++worker) {
        threads.emplace_back([&, worker] {
            for (int round = 0; round < kRounds; ++round) {
                try {
                    // Every third round of a worker writes, shifted by its number: worker 0 writes
                    // in rounds 0, 3, 6, worker 1 in rounds 2, 5, 8, so opens of both kinds keep
                    // meeting.
                    if ((round + worker) % 3 == 0) {
                        OPlatformByteStream out(file);
                        // fetch_add returns the count before this writer, so anything but 0 means
                        // a second writer was already in.
                        if (writers.fetch_add(1) != 0 || readers.load() != 0) ++violations;
                        out.Put(static_cast<unsigned char>('a' + worker));
                        ++writes;
                        // Counted out before the stream closes at the end of the block. The other
                        // way round, a stream rightly opened in between would look like a
                        // violation.
                        writers.fetch_sub(1);
                    } else {
                        IPlatformByteStream in(file);
                        readers.fetch_add(1);
                        if (writers.load() != 0) ++violations;
                        in.Get();
                        readers.fetch_sub(1);
                    }
                } catch (const io_error&) {
                    // Refused by the share mode of another stream: expected under contention.
                } catch (...) {
                    // An exception leaving a thread's function would end the whole process, so it
                    // is counted here and reported after the join.
                    ++unexpected;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(violations.load(), 0);
    EXPECT_EQ(unexpected.load(), 0);
    // Had every writer been refused, the checks above would hold without testing anything.
    EXPECT_GT(writes.load(), 0);
    // Afterwards nobody holds the file.
    EXPECT_NO_THROW(OPlatformByteStream{file});
}

TEST(ByteStreamSlotStressTest, XallocHandsOutDistinctIndicesAcrossThreads) {
    std::vector<std::vector<int>> taken(velmora::testing::StressThreads());
    std::vector<std::thread> threads;
    for (std::size_t worker = 0; worker < taken.size(); ++worker) {
        threads.emplace_back([&taken, worker] {
            // Each thread appends to its own inner vector and the outer one keeps its size, so no
            // lock is needed.
            for (int round = 0; round < kRounds; ++round) taken[worker].push_back(ByteStream_base::xalloc());
        });
    }
    for (std::thread& thread : threads) thread.join();

    std::vector<int> all;
    for (const std::vector<int>& indices : taken) all.insert(all.end(), indices.begin(), indices.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    // Distinct indices without a gap span exactly their number, as 5, 6, 7, 8 give 8 - 5 + 1 = 4.
    // The first index may be any, but nothing else may draw one meanwhile.
    EXPECT_EQ(all.back() - all.front() + 1, static_cast<int>(all.size()));
}

}  // namespace
}  // namespace velmora::filesupport
