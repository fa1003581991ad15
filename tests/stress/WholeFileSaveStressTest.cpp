// Many threads replace one file whole while others read it: every read sees one complete
// content, never a mix or a short file, and no temporary file is left when they are done.
#include "velmora/utility/FileUtils.h"

#include "tests/support/StressScale.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace velmora::utility::FileUtils {
namespace {

constexpr std::size_t kContentBytes = 8192;

class WholeFileSaveStressTest : public velmora::testing::TempDir {};

TEST_F(WholeFileSaveStressTest, ReadersOnlyEverSeeOneWholeContent) {
    const int rounds = velmora::testing::StressCount(120);
    const int writers = 4;
    const int readers = 4;
    MakeFolder("shared");
    const UTF16String path = Path("shared/store.txt");
    ASSERT_TRUE(SimpleWriteStringToFile(path, UTF8String(kContentBytes, 'a')));

    std::atomic<int> writersLeft{writers};
    std::atomic<int> failedWrites{0};
    std::atomic<int> tornReads{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            const UTF8String content(kContentBytes, static_cast<unsigned char>('b' + w));
            for (int round = 0; round < rounds; ++round)
                if (!SimpleWriteStringToFile(path, content)) ++failedWrites;
            --writersLeft;
        });
    }
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&] {
            // At least one read even when the writers finish first.
            do {
                std::ifstream in(Native("shared/store.txt"), std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
                const bool whole = bytes.size() == kContentBytes &&
                                   bytes.find_first_not_of(bytes.front()) == std::string::npos;
                if (!whole) ++tornReads;
            } while (writersLeft.load() > 0);
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(failedWrites.load(), 0);
    EXPECT_EQ(tornReads.load(), 0);
    EXPECT_EQ(Names("shared"), std::set<std::string>{"store.txt"});
}

}  // namespace
}  // namespace velmora::utility::FileUtils
