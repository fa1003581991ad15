// The published trace settings: every byte of a name counts, the table keeps its names as it
// grows, and open changes, withdrawals and askers send answers to the lock.
#include "debug/src/TraceCache.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora::debug::impl {
namespace {

UTF8String Name(const std::string& inText) { return UTF8String(inText.begin(), inText.end()); }

bool gAsked = false;
bool Ask(const UTF8String&, std::int32_t) {
    gAsked = true;
    return false;
}

// The published answer, or none when the lock would have been asked.
std::optional<bool> PublishedAnswer(const UTF8String& inCategory, std::int32_t inVolume) {
    gAsked = false;
    const bool answer = PublishedAnswerOr(inCategory, inVolume, &Ask);
    return gAsked ? std::nullopt : std::optional<bool>(answer);
}

// Lengths on both sides of every word-load boundary, and names long enough for the slow path.
std::string BaseName(std::size_t inLength) {
    std::string name;
    for (std::size_t i = 0; i < inLength; ++i) name += static_cast<char>('a' + (i * 7 + inLength) % 26);
    return name;
}

constexpr std::size_t kLongest = 40;

class TraceCacheTest : public ::testing::Test {
protected:
    TraceCacheTest() {
        PublishScope publishing;
        PublishMaster({true, 1000});
    }
};

TEST_F(TraceCacheTest, EveryByteOfANameCounts) {
    {
        PublishScope publishing;
        // Each name's volume is its length, so an answer shows whose entry was found.
        for (std::size_t length = 0; length <= kLongest; ++length)
            PublishCategory(Name(BaseName(length)), {true, static_cast<std::int32_t>(length)});
    }
    for (std::size_t length = 0; length <= kLongest; ++length) {
        SCOPED_TRACE(length);
        const std::int32_t volume = static_cast<std::int32_t>(length);
        EXPECT_EQ(PublishedAnswer(Name(BaseName(length)), volume), std::optional<bool>(true));
        EXPECT_EQ(PublishedAnswer(Name(BaseName(length)), volume + 1), std::optional<bool>(false));
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = BaseName(length);
            other[at] = static_cast<char>(other[at] ^ 0x80);
            EXPECT_EQ(PublishedAnswer(Name(other), 0), std::nullopt) << "byte " << at;
        }
        // A NUL inside is a byte like any other, and a prefix is another name.
        EXPECT_EQ(PublishedAnswer(Name(BaseName(length) + '\0'), 0), std::nullopt);
    }
}

TEST_F(TraceCacheTest, EntriesOutliveTheTablesGrowth) {
    {
        PublishScope publishing;
        PublishCategory(Name("first"), {true, 7});
        for (int i = 0; i < 1000; ++i) PublishCategory(Name("c" + std::to_string(i)), {i % 2 == 0, i});
        PublishCategory(Name("first"), {true, 8});
    }
    EXPECT_EQ(PublishedAnswer(Name("first"), 8), std::optional<bool>(true));
    for (int i = 0; i < 1000; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PublishedAnswer(Name("c" + std::to_string(i)), i), std::optional<bool>(i % 2 == 0));
    }
}

TEST_F(TraceCacheTest, ChangesWithdrawalsAndAskersSendAnswersToTheLock) {
    const UTF8String a = Name("A");
    const UTF8String b = Name("B");
    {
        PublishScope publishing;
        PublishCategory(a, {true, 5});
        PublishCategory(b, {true, 5});
        // Not even a change's own thread may trust it half made.
        EXPECT_EQ(PublishedAnswer(a, 1), std::nullopt);
        { PublishScope nested; }
        EXPECT_EQ(PublishedAnswer(a, 1), std::nullopt);
    }
    EXPECT_EQ(PublishedAnswer(a, 1), std::optional<bool>(true));
    {
        const AskScope asking;
        EXPECT_EQ(PublishedAnswer(a, 1), std::nullopt);
        // The master entry alone still refuses: that needs no category.
        EXPECT_EQ(PublishedAnswer(a, 1001), std::optional<bool>(false));
    }
    {
        PublishScope publishing;
        WithdrawCategory(a);
    }
    EXPECT_EQ(PublishedAnswer(a, 1), std::nullopt);
    EXPECT_EQ(PublishedAnswer(b, 1), std::optional<bool>(true));
    {
        PublishScope publishing;
        WithdrawCategories();
    }
    EXPECT_EQ(PublishedAnswer(b, 1), std::nullopt);
    {
        PublishScope publishing;
        ForgetMaster();
        PublishCategory(b, {true, 5});
    }
    // A master entry never read from the store cannot answer, not even to refuse.
    EXPECT_EQ(PublishedAnswer(b, 1), std::nullopt);
    EXPECT_EQ(PublishedAnswer(b, 50), std::nullopt);
    EXPECT_FALSE(PublishedMaster().mRead);
}

}  // namespace
}  // namespace velmora::debug::impl
