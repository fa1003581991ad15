// The debugger-output stream: pieces of 511 units, text decoding, numbers, the platform output
// and the absence of heap allocations.
#include "velmora/debug/SafeTraceStream.h"

#include "platform/Debugger.h"
#include "tests/support/RefusingOperatorNew.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmora::debug {
namespace {

using testing::Hex;
using testing::Units;

// Streams the values into a stream of their own, which then goes.
template <class... Values>
void StreamOnce(const Values&... inValues) {
    // The stream lives only for this call. Its destructor writes what is still buffered, so
    // callers can look at the pieces as soon as StreamOnce returns.
    SafeTraceStream stream;
    (stream << ... << inValues);
}

// Every piece the stream hands to the debugger output, with its NUL checked by the copy.
std::vector<UTF16String> gPieces;

void RecordPiece(const unsigned short* inText) { gPieces.emplace_back(inText); }

class SafeTraceStreamTest : public ::testing::Test {
protected:
    SafeTraceStreamTest() {
        // The vector is shared by the whole process, so pieces of an earlier test must go before
        // the sink starts recording again.
        gPieces.clear();
        platform::testing::SetDebuggerOutputSink(&RecordPiece);
    }
    // Without this, output of later tests in the same process would still be recorded.
    ~SafeTraceStreamTest() override { platform::testing::SetDebuggerOutputSink(nullptr); }

    static std::vector<std::size_t> PieceSizes() {
        std::vector<std::size_t> sizes;
        for (const UTF16String& piece : gPieces) sizes.push_back(piece.size());
        return sizes;
    }
    static UTF16String Joined() {
        UTF16String all;
        for (const UTF16String& piece : gPieces) all += piece;
        return all;
    }
};

// inCount units that differ from their neighbours, so a lost or doubled unit shows.
UTF16String Pattern(std::size_t inCount) {
    UTF16String text;
    // The letters repeat after 26 units. 511 % 26 is 17, so a second piece starts with 'R' where
    // the first started with 'A', and swapped pieces show as well.
    for (std::size_t i = 0; i < inCount; ++i) text.push_back(static_cast<unsigned short>('A' + i % 26));
    return text;
}

TEST_F(SafeTraceStreamTest, WritesPiecesOf511UnitsAndTheRestAtTheEnd) {
    struct Case {
        std::size_t mUnits;
        std::vector<std::size_t> mWhileOpen;
        std::vector<std::size_t> mAll;
    };
    // A full buffer waits for the next unit. With 511 units nothing is written until the stream
    // goes; the 512th pushes out the first 511 and stays behind alone. With 1022 units the second
    // piece is full but still waiting, hence one piece while open and two in the end.
    const Case cases[] = {
        {0, {}, {}},
        {1, {}, {1}},
        {511, {}, {511}},
        {512, {511}, {511, 1}},
        {1022, {511}, {511, 511}},
        {1023, {511, 511}, {511, 511, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mUnits);
        gPieces.clear();
        const UTF16String text = Pattern(c.mUnits);
        {
            SafeTraceStream stream;
            stream << text.c_str();
            EXPECT_EQ(PieceSizes(), c.mWhileOpen);
        }
        EXPECT_EQ(PieceSizes(), c.mAll);
        EXPECT_EQ(Joined(), text);
    }
}

TEST_F(SafeTraceStreamTest, TheFlushComesWithThe512thUnitEvenAcrossOperators) {
    SafeTraceStream stream;
    // 510 units and the "x" make exactly 511, which fills the piece without writing it.
    stream << Pattern(510).c_str() << "x";
    EXPECT_TRUE(gPieces.empty());
    // The cast selects the overload for narrow text, which has to accept null. The last value is a
    // wide text whose first unit is already its terminator.
    stream << "" << static_cast<const char*>(nullptr) << Units({0}).c_str();
    EXPECT_TRUE(gPieces.empty()) << "empty texts append nothing";
    stream << 7;
    ASSERT_EQ(gPieces.size(), 1u);
    // The 7 is the 512th unit. It must not be in the piece it forces out, which therefore still
    // ends in 'x'.
    EXPECT_EQ(gPieces[0].back(), 'x');
}

TEST_F(SafeTraceStreamTest, NoPieceEndsInsideASurrogatePair) {
    struct Case {
        const char* mName;
        std::size_t mBefore;  // units of text in front of the pair
        std::vector<std::size_t> mSizes;
    };
    // A piece may end one unit early to keep a pair whole. 509 + 2 fills 511 exactly; after 510
    // units only the first half would fit, so the piece goes out with 510 and the pair follows as
    // 2; after 511 the pair simply opens the next piece.
    const Case cases[] = {
        {"PairEndsThePiece", 509, {511}},
        {"PairWouldStraddle", 510, {510, 2}},
        {"PairStartsTheNextPiece", 511, {511, 2}},
    };
    const UTF16String pair = Units({0xD83D, 0xDE00});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        gPieces.clear();
        const UTF16String text = Pattern(c.mBefore) + pair;
        StreamOnce(text.c_str());
        EXPECT_EQ(PieceSizes(), c.mSizes);
        EXPECT_EQ(Joined(), text);
    }

    // A lone first half is no pair to keep together.
    gPieces.clear();
    // The first half is unit 511 and 'b' is unit 512. As 'b' is no second half, the piece is
    // filled to 511 rather than cut at 510.
    const UTF16String lone = Pattern(510) + Units({0xD83D, 'b'});
    StreamOnce(lone.c_str());
    EXPECT_EQ(PieceSizes(), (std::vector<std::size_t>{511, 1}));
}

TEST_F(SafeTraceStreamTest, DecodesBytesAsUtf8) {
    struct Case {
        const char* mName;
        const char* mBytes;
        UTF16String mUnits;
    };
    // Each byte that belongs to no valid sequence gives its own U+FFFD, not one for the whole
    // broken sequence: E2 82 before 'z' gives two, and F4 90 80 80 gives four. Decoding resumes at
    // the next byte, so the ASCII after a broken sequence is kept.
    const Case cases[] = {
        {"Ascii", "A", Units({0x41})},
        {"TwoBytes", "\xC3\xA9", Units({0xE9})},
        {"LoneLatin1Byte", "\xE9", Units({0xFFFD})},
        {"FourBytes", "\xF0\x9F\x98\x80", Units({0xD83D, 0xDE00})},
        {"StrayContinuation", "a\x80z", Units({'a', 0xFFFD, 'z'})},
        {"Overlong", "\xC0\xAF!", Units({0xFFFD, 0xFFFD, '!'})},
        {"CutShortAtTheEnd", "x\xE2\x82", Units({'x', 0xFFFD, 0xFFFD})},
        {"CutShortBeforeAscii", "\xE2\x82z", Units({0xFFFD, 0xFFFD, 'z'})},
        {"AboveU10FFFF", "\xF4\x90\x80\x80", Units({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        gPieces.clear();
        StreamOnce(c.mBytes);
        EXPECT_EQ(Hex(Joined()), Hex(c.mUnits));
    }
}

TEST_F(SafeTraceStreamTest, DecodesTextLongerThanItsStackPieces) {
    // 300 two-byte characters and an illegal byte where a 255-unit piece is full.
    std::string bytes;
    UTF16String units;
    for (int i = 0; i < 300; ++i) {
        bytes += "\xC3\xA9";
        units.push_back(0xE9);
        // At i == 254 there are 255 units, so the replacement for FF becomes unit 256. The 45
        // characters after it show that decoding goes on correctly, 301 units in all.
        if (i == 254) {
            bytes += '\xFF';
            units.push_back(0xFFFD);
        }
    }
    StreamOnce(bytes.c_str());
    EXPECT_EQ(Hex(Joined()), Hex(units));
}

TEST_F(SafeTraceStreamTest, NumbersInDecimal) {
    {
        SafeTraceStream stream;
        // The operands have different integer types, and the smallest values have no positive
        // counterpart in their own type, so plain negation would overflow. The expected text takes
        // unsigned long to be 64 bits wide.
        stream << INT_MIN << " " << INT_MAX << " " << 0 << " " << ULONG_MAX << " " << LLONG_MIN << " "
               << ULLONG_MAX << " " << -1;
    }
    const UTF16String joined = Joined();
    EXPECT_EQ(std::string(joined.begin(), joined.end()),
              "-2147483648 2147483647 0 18446744073709551615 -9223372036854775808 18446744073709551615 -1");
}

TEST_F(SafeTraceStreamTest, UsesNoHeap) {
    // Recorded without allocating: the pieces' sizes only.
    static std::size_t sizes[8];
    // Static variables can be used in the lambda without a capture. They outlive a run, so the
    // count is reset before use.
    static std::size_t count;
    count = 0;
    // This replaces the fixture's sink, whose vector and strings would allocate and spoil the
    // measurement.
    platform::testing::SetDebuggerOutputSink([](const unsigned short* inText) {
        std::size_t size = 0;
        while (inText[size] != 0) ++size;
        // The bound protects the array only; the count goes on, so a surplus of pieces is still
        // reported.
        if (count < 8) sizes[count] = size;
        ++count;
    });
    // Both texts are built before the budget starts, as their own allocations would be charged to
    // it.
    const UTF16String wide = Pattern(600);
    const std::string narrow(700, 'n');

    constexpr int kBudget = 1000000;
    testing::RefuseNewAfter(kBudget);
    {
        SafeTraceStream stream;
        stream << narrow.c_str() << "\xC3\xA9\xFF" << wide.c_str() << -5 << 6UL << -7LL << 8ULL;
    }
    // The remainder is read before the reset overwrites it, and the reset comes before the
    // expectations, whose messages may allocate.
    const int left = testing::gNewsBeforeRefusal.load();
    testing::RefuseNewAfter(-1);

    EXPECT_EQ(left, kBudget) << "the stream allocated";
    ASSERT_EQ(count, 3u);
    // The sum is 1308 units: two full pieces of 511 and a rest of 286. The 2 after 700 is the
    // decoded character and the replacement for FF.
    EXPECT_EQ(sizes[0] + sizes[1] + sizes[2], 700u + 2u + 600u + 2u + 1u + 2u + 1u);
}

// The platform side: what reaches stderr, and when.
class DebuggerOutputTest : public ::testing::Test {
protected:
    // The environment belongs to the process, so the variable is removed even when an assertion
    // ended the test early.
    ~DebuggerOutputTest() override { ::unsetenv("VELMORA_DEBUG_OUTPUT"); }

    static std::string Written(const UTF16String& inText) {
        ::testing::internal::CaptureStderr();
        platform::DebuggerOutput(inText.c_str());
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(DebuggerOutputTest, WritesUtf8ToStderrWhenAsked) {
    ASSERT_EQ(::setenv("VELMORA_DEBUG_OUTPUT", "1", 1), 0);
    struct Case {
        const char* mName;
        UTF16String mUnits;
        std::string mBytes;
    };
    // A pair becomes one four-byte sequence. A half without its partner becomes EF BF BD, and the
    // unit after a lone first half is still written, as the 'x' shows.
    const Case cases[] = {
        {"Ascii", Units({'o', 'k', '\r', '\n'}), "ok\r\n"},
        {"TwoAndThreeBytes", Units({0xE9, 0x20AC}), "\xC3\xA9\xE2\x82\xAC"},
        {"Pair", Units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {"LoneHighHalf", Units({0xD83D, 'x'}), "\xEF\xBF\xBDx"},
        {"LoneLowHalf", Units({0xDE00}), "\xEF\xBF\xBD"},
        {"HighHalfAtTheEnd", Units({'x', 0xD83D}), "x\xEF\xBF\xBD"},
        {"Empty", Units({}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        const std::string written = Written(c.mUnits);
        EXPECT_EQ(Hex(UTF8String(written.begin(), written.end())),
                  Hex(UTF8String(c.mBytes.begin(), c.mBytes.end())));
    }

    // Longer than one write's room: nothing is lost at the seams.
    UTF16String euros(2000, 0x20AC);
    // At three bytes a character this makes 6000 bytes, so a seam at a byte count not divisible by
    // 3 would fall inside a character.
    std::string bytes;
    for (int i = 0; i < 2000; ++i) bytes += "\xE2\x82\xAC";
    EXPECT_EQ(Written(euros), bytes);
}

TEST_F(DebuggerOutputTest, DropsTheTextWhenNobodyListens) {
    if (platform::IsDebuggerAttached()) GTEST_SKIP() << "a debugger listens";
    ::unsetenv("VELMORA_DEBUG_OUTPUT");
    EXPECT_EQ(Written(Units({'l', 'o', 's', 't'})), "");
    // A null text has to be accepted; returning at all is what passes here.
    platform::DebuggerOutput(nullptr);
}

TEST_F(DebuggerOutputTest, ZeroAndEmptyMeanOff) {
    if (platform::IsDebuggerAttached()) GTEST_SKIP() << "a debugger listens";
    // The value is judged as text, not as a number: "00" turns the output on although it is zero.
    const struct {
        const char* mValue;
        const char* mWritten;
    } cases[] = {{"0", ""}, {"", ""}, {"1", "on"}, {"yes", "on"}, {"00", "on"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mValue);
        ASSERT_EQ(::setenv("VELMORA_DEBUG_OUTPUT", c.mValue, 1), 0);
        EXPECT_EQ(Written(Units({'o', 'n'})), c.mWritten);
    }
}

TEST_F(DebuggerOutputTest, TheStreamReachesStderr) {
    ASSERT_EQ(::setenv("VELMORA_DEBUG_OUTPUT", "1", 1), 0);
    ::testing::internal::CaptureStderr();
    StreamOnce("caf\xC3\xA9 ", 42);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "caf\xC3\xA9 42");
}

}  // namespace
}  // namespace velmora::debug
