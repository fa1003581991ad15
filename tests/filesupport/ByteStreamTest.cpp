/*
 * These tests pin down the bytes that the << operators write, what >> makes of them again, and how
 * streams behave at the end of data, when copied into each other, and when destroyed. Values
 * usually go into an in-memory output, whose bytes are compared as hex text or handed to an
 * in-memory input and read back. The bytes carry no type marks, so reads must come in the order
 * and with the types of the writes. The callback tests share the S_events pointer, which has to
 * point at a living vector whenever a recorder or a LoggingStream destructor runs.
 */
#include "velmora/filesupport/ByteStream.h"

#include "tests/support/MemoryByteStreams.h"
#include "tests/support/RecordingErrorManager.h"
#include "tests/support/StringPrinters.h"
#include "tests/support/TestLocales.h"
#include "velmora/config/ErrorKeys.h"
#include "velmora/debug/Debug.h"
#include "velmora/filesupport/BufferByteStream.h"
#include "velmora/filesupport/BufferedByteStream.h"
#include "velmora/filesupport/RLEByteStream.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::filesupport {
namespace {

using velmora::testing::Bytes;
using velmora::testing::BytesOf;
using velmora::testing::Hex;
using velmora::testing::MemoryInput;
using velmora::testing::MemoryOutput;

// Asks whether the expression would compile and writes nothing. It is false when no overload fits
// and also when the best match is deleted.
template <class T>
concept Writable = requires(OByteStream& ioOut, const T& inValue) {
    ioOut << inValue;
};

// A literal would otherwise reach the bool overload.
static_assert(!Writable<const char*>);
static_assert(!Writable<char*>);
// Guards the two checks above: a concept that was false for all types would satisfy them as well.
static_assert(Writable<std::string>);

template <class T>
std::string WrittenHex(const T& inValue) {
    MemoryOutput out;
    out << inValue;
    return Hex(out.Written());
}

// The std::function hides the type being written, so values of different types fit in one table.
struct WriteCase {
    const char* mName;
    std::function<void(OByteStream&)> mWrite;
    const char* mHex;
};

// Integers go out high byte first in two's complement, so a short of -2 is FFFE and gives FF FE.
// Strings start with a two-byte count of units, not bytes: the single unit 20AC has the count 00
// 01 although two bytes follow. Floating-point values travel as decimal text in the string format,
// so -0.25 becomes a count of 5 and five characters. A changed row here means that existing data
// no longer reads back.
TEST(ByteStreamTest, WritesTheWireBytes) {
    const WriteCase cases[] = {
        {"EmptyString", [](OByteStream& o) { o << std::string(); }, "00 00"},
        {"ThreeByteString", [](OByteStream& o) { o << std::string("abc"); }, "00 03 61 62 63"},
        {"Utf16Unit", [](OByteStream& o) { o << u"A"_u16; }, "00 01 00 41"},
        {"Utf16HighUnit", [](OByteStream& o) { o << u"\u20AC"_u16; }, "00 01 20 AC"},
        {"BoolTrue", [](OByteStream& o) { o << true; }, "01"},
        {"BoolFalse", [](OByteStream& o) { o << false; }, "00"},
        {"Char", [](OByteStream& o) { o << 'a'; }, "61"},
        {"SignedChar", [](OByteStream& o) { o << static_cast<signed char>(-1); }, "FF"},
        {"UnsignedChar", [](OByteStream& o) { o << static_cast<unsigned char>(0x80); }, "80"},
        {"ShortMinusTwo", [](OByteStream& o) { o << static_cast<short>(-2); }, "FF FE"},
        {"UnsignedShort", [](OByteStream& o) { o << static_cast<unsigned short>(0xBEEF); }, "BE EF"},
        {"Uint32", [](OByteStream& o) { o << std::uint32_t{0x01020304}; }, "01 02 03 04"},
        {"IntIsFourBytes", [](OByteStream& o) { o << -2; }, "FF FF FF FE"},
        {"LongIsEightBytes", [](OByteStream& o) { o << 1L; }, "00 00 00 00 00 00 00 01"},
        {"LongLongOne", [](OByteStream& o) { o << 1LL; }, "00 00 00 00 00 00 00 01"},
        {"LongLongMinusOne", [](OByteStream& o) { o << -1LL; }, "FF FF FF FF FF FF FF FF"},
        {"UnsignedLongLong", [](OByteStream& o) { o << 0x0102030405060708ULL; }, "01 02 03 04 05 06 07 08"},
        {"DoubleHalf", [](OByteStream& o) { o << 0.5; }, "00 03 30 2E 35"},
        {"FloatHalf", [](OByteStream& o) { o << 0.5f; }, "00 03 30 2E 35"},
        {"LongDoubleHalf", [](OByteStream& o) { o << 0.5L; }, "00 03 30 2E 35"},
        {"DoubleNegative", [](OByteStream& o) { o << -0.25; }, "00 05 2D 30 2E 32 35"},
        {"DoubleLargeIsNotGrouped", [](OByteStream& o) { o << 1234567.0; }, "00 07 31 32 33 34 35 36 37"},
        // Files written before hold these texts, so they must not change.
        {"DoubleInfinity", [](OByteStream& o) { o << HUGE_VAL; }, "00 03 69 6E 66"},
        {"FloatMinusInfinity", [](OByteStream& o) { o << -HUGE_VALF; }, "00 04 2D 69 6E 66"},
        {"DoubleNan", [](OByteStream& o) { o << std::nan(""); }, "00 03 6E 61 6E"},
        {"LongDoubleMinusNan", [](OByteStream& o) { o << -std::nanl(""); }, "00 04 2D 6E 61 6E"},
        {"Chained", [](OByteStream& o) { o << true << static_cast<short>(1) << std::string("x"); },
         "01 00 01 00 01 78"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.mName);
        MemoryOutput out;
        c.mWrite(out);
        EXPECT_EQ(Hex(out.Written()), c.mHex);
    }
}

// No double is exactly 0.1, and the text follows the stored value for 36 significant digits
// instead of stopping at the shortest text that reads back.
TEST(ByteStreamTest, FloatTextCarriesUpToThirtySixDigits) {
    MemoryOutput out;
    out << 0.1;
    MemoryInput written(out.Written());
    std::string text;
    // A number can be read as a string because both use the same form, a count followed by
    // characters.
    written >> text;
    EXPECT_EQ(text, "0.100000000000000005551115123125782702");
}

// Writes all values into one stream before reading any, so a read that takes too few or too many
// bytes also upsets the values after it.
template <class T>
void ExpectRoundTrip(const std::vector<T>& inValues) {
    MemoryOutput out;
    for (const T& value : inValues) out << value;
    MemoryInput in(out.Written());
    for (const T& value : inValues) {
        T back{};
        in >> back;
        EXPECT_EQ(back, value);
    }
    // Bytes left over after the last value would show up only here.
    EXPECT_EQ(in.CurPos(), out.Written().size());
}

TEST(ByteStreamTest, EveryTypeReadsBackWhatWasWritten) {
    ExpectRoundTrip<bool>({true, false});
    ExpectRoundTrip<char>({'\0', 'z', '\xFF'});
    ExpectRoundTrip<signed char>({-128, 127});
    ExpectRoundTrip<unsigned char>({0, 255});
    ExpectRoundTrip<short>({std::numeric_limits<short>::min(), -1, std::numeric_limits<short>::max()});
    ExpectRoundTrip<unsigned short>({0, 0xFFFF});
    ExpectRoundTrip<int>({std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max()});
    ExpectRoundTrip<unsigned int>({0, 0xFFFFFFFFu});
    ExpectRoundTrip<long>({std::numeric_limits<long>::min(), std::numeric_limits<long>::max()});
    ExpectRoundTrip<unsigned long>({0, std::numeric_limits<unsigned long>::max()});
    ExpectRoundTrip<long long>(
        {std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()});
    ExpectRoundTrip<unsigned long long>({0, std::numeric_limits<unsigned long long>::max()});
    // The explicit length 3 keeps the zero byte, where the literal alone would end at it. 65535 is
    // the largest count that fits in two bytes.
    ExpectRoundTrip<std::string>({"", "abc", std::string("a\0b", 3), std::string(65535, 'x')});
    // The last string holds a surrogate pair and 0xFFFF: units pass through as plain 16-bit
    // numbers and are not checked as text.
    ExpectRoundTrip<UTF16String>({UTF16String(), u"Grüße €"_u16, UTF16String{0xD83D, 0xDE00, 0xFFFF}});
}

// Equal and of the same sign, which is bit for bit for every value but a NaN: its text carries
// no payload.
template <class T>
::testing::AssertionResult SameFloat(T inExpected, T inActual) {
    // A NaN is unequal even to itself, so it is matched by kind.
    const bool same = std::isnan(inExpected) ? std::isnan(inActual) : inActual == inExpected;
    // The == operator takes 0.0 and -0.0 as equal, so the sign needs its own comparison; without
    // it, -0.0 read back as 0.0 would pass.
    if (same && std::signbit(inActual) == std::signbit(inExpected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "read " << inActual << ", wrote " << inExpected;
}

template <class T>
void ExpectFloatsReadBack(const std::vector<T>& inValues) {
    MemoryOutput out;
    for (const T value : inValues) out << value;
    MemoryInput in(out.Written());
    for (const T value : inValues) {
        // 7 is in none of the lists passed in, so a read that leaves its target alone fails the
        // comparison.
        T back = 7;
        in >> back;
        EXPECT_TRUE(SameFloat(value, back));
    }
    EXPECT_EQ(in.CurPos(), out.Written().size());
}

TEST(ByteStreamTest, FloatingPointValuesReadBackExactly) {
    // FLT_TRUE_MIN is subnormal. C library parsers may report such values as range errors, just as
    // they do overflow, so a reader that refused every range error would fail here.
    ExpectFloatsReadBack<float>({0.1f, -1.0f / 3, FLT_MIN, FLT_MAX, FLT_TRUE_MIN, -FLT_TRUE_MIN, -0.0f});
    ExpectFloatsReadBack<double>(
        {0.1, 1.0 / 3, DBL_MIN, DBL_MAX, DBL_TRUE_MIN, -DBL_MAX, -0.0, 123456789.125});
    ExpectFloatsReadBack<long double>({0.1L, 1.0L / 3, LDBL_MIN, LDBL_MAX, LDBL_TRUE_MIN, -2.5L, -0.0L});
}

template <class T>
std::vector<T> NonFiniteValues() {
    using Limits = std::numeric_limits<T>;
    // Covers NaNs of both signs, a signaling one and one with its own payload. What has to survive
    // is that the value is a NaN and its sign.
    return {Limits::infinity(),   -Limits::infinity(),     Limits::quiet_NaN(),
            -Limits::quiet_NaN(), Limits::signaling_NaN(), static_cast<T>(std::nan("0x5a5a"))};
}

TEST(ByteStreamTest, InfinitiesAndNanReadBackAsThemselves) {
    {
        SCOPED_TRACE("float");
        ExpectFloatsReadBack(NonFiniteValues<float>());
    }
    {
        SCOPED_TRACE("double");
        ExpectFloatsReadBack(NonFiniteValues<double>());
    }
    {
        SCOPED_TRACE("long double");
        ExpectFloatsReadBack(NonFiniteValues<long double>());
    }
}

// Other run times write the capital forms.
template <class T>
void ExpectNonFiniteTextsRead() {
    constexpr T kInf = std::numeric_limits<T>::infinity();
    constexpr T kNan = std::numeric_limits<T>::quiet_NaN();
    const struct {
        const char* mText;
        T mValue;
    } cases[] = {
        {"inf", kInf}, {"-inf", -kInf}, {"INF", kInf}, {"-INF", -kInf},
        {"nan", kNan}, {"-nan", -kNan}, {"NAN", kNan}, {"-NAN", -kNan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mText);
        MemoryOutput out;
        // Writing the text as a string yields the same layout as writing a number, so the reader
        // can be fed spellings such as INF that the writer does not produce.
        out << std::string(c.mText);
        MemoryInput in(out.Written());
        T target = 7;
        in >> target;
        EXPECT_TRUE(SameFloat(c.mValue, target));
    }
}

TEST(ByteStreamTest, NonFiniteTextsInEitherCaseReadAsTheirValue) {
    {
        SCOPED_TRACE("float");
        ExpectNonFiniteTextsRead<float>();
    }
    {
        SCOPED_TRACE("double");
        ExpectNonFiniteTextsRead<double>();
    }
    {
        SCOPED_TRACE("long double");
        ExpectNonFiniteTextsRead<long double>();
    }
}

TEST(ByteStreamTest, AnyNonZeroByteReadsAsTrue) {
    MemoryInput in(Bytes{0x02, 0x00, 0xFF});
    // Each expected value differs from the one before it, starting from false, so every read has
    // to change the variable to pass.
    bool value = false;
    in >> value;
    EXPECT_TRUE(value);
    in >> value;
    EXPECT_FALSE(value);
    in >> value;
    EXPECT_TRUE(value);
}

// When data runs out, the target loses its old value and keeps the part that arrived before
// eof_error was thrown.
TEST(ByteStreamTest, AShortReadKeepsWhatArrived) {
    {
        SCOPED_TRACE("StringCountFiveWithThreeBytes");
        MemoryInput in(Bytes{0x00, 0x05, 'a', 'b', 'c'});
        std::string target = "old";
        EXPECT_THROW(in >> target, eof_error);
        EXPECT_EQ(target, "abc");
    }
    {
        SCOPED_TRACE("Utf16CountTwoWithOneUnitAndAByte");
        // Two units need four bytes but three follow the count: 00 41 makes the A, and the lone 00
        // is half a unit and is dropped.
        MemoryInput in(Bytes{0x00, 0x02, 0x00, 0x41, 0x00});
        UTF16String target = u"old"_u16;
        EXPECT_THROW(in >> target, eof_error);
        EXPECT_EQ(target, u"A"_u16);
    }
    {
        SCOPED_TRACE("CountItselfCut");
        // Even a cut count empties the target, so "old" must not survive.
        MemoryInput in(Bytes{0x00});
        std::string target = "old";
        EXPECT_THROW(in >> target, eof_error);
        EXPECT_EQ(target, "");
    }
    {
        SCOPED_TRACE("IntegerHoldsTheBytesReadSoFar");
        MemoryInput in(Bytes{0x01, 0x02});
        std::uint32_t target = 0xFFFFFFFF;
        EXPECT_THROW(in >> target, eof_error);
        // The value is built from zero by shifting: 01, then 01 shifted up by eight bits plus 02,
        // giving 0102. No FF byte of the old value remains.
        EXPECT_EQ(target, 0x0102u);
    }
}

// Text that arrived whole but is no acceptable number is not an error, unlike a short read:
// nothing is thrown and the caller's value stays as a default.
TEST(ByteStreamTest, FloatTextThatDoesNotParseLeavesTheTargetUnchanged) {
    // strtod would accept Inf, +inf, infinity, nan(1) and nan after a space, so the reader is
    // stricter: it takes inf and nan all in lower or all in upper case, with at most a minus in
    // front. 1e99999 is too large for all three types.
    const char* const texts[] = {"abc",      "",     "1e99999", "-1e99999", "Inf", "+inf",
                                 "infinity", " nan", "nan(1)",  "--inf",    "-"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        MemoryOutput out;
        out << std::string(text);
        {
            // Each target type gets its own input, since a read uses up the bytes.
            MemoryInput in(out.Written());
            double target = 7.25;
            EXPECT_NO_THROW(in >> target);
            EXPECT_EQ(target, 7.25);
        }
        {
            MemoryInput in(out.Written());
            float target = 7.25f;
            EXPECT_NO_THROW(in >> target);
            EXPECT_EQ(target, 7.25f);
        }
        {
            MemoryInput in(out.Written());
            long double target = 7.25L;
            EXPECT_NO_THROW(in >> target);
            EXPECT_EQ(target, 7.25L);
        }
    }
}

// The decimal comma and the grouping of a German locale, without needing one installed.
struct CommaNumpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character's value is the group size, and the last size repeats, so with this facet
    // 1234567.5 would be formatted as 1.234.567,5.
    std::string do_grouping() const override { return "\3"; }
};

// Call this with the foreign global locale already in place; the streams are made inside, so they
// are used wholly under that locale.
void ExpectClassicText() {
    EXPECT_EQ(WrittenHex(0.5), "00 03 30 2E 35");
    // The text has nine characters, hence the count 00 09. The pieces are joined separately
    // because a hex escape would swallow the digits after it, and a literal starting with a zero
    // byte would convert to an empty string.
    EXPECT_EQ(WrittenHex(1234567.5), Hex(BytesOf(std::string(1, '\0') + '\x09' + "1234567.5")));
    MemoryOutput out;
    // The first value is written as ready-made text, so reading it tests the parser without help
    // from the number writer.
    out << std::string("0.5") << 2.75f << 1234567.5L;
    MemoryInput in(out.Written());
    double half = 0;
    float other = 0;
    long double large = 0;
    in >> half >> other >> large;
    EXPECT_EQ(half, 0.5);
    EXPECT_EQ(other, 2.75f);
    EXPECT_EQ(large, 1234567.5L);
}

TEST(ByteStreamTest, FloatTextIgnoresAGlobalLocaleWithADecimalComma) {
    // The facet is created with a reference count of zero, so the last locale that holds it
    // deletes it.
    velmora::testing::ScopedGlobalLocale german(std::locale(std::locale::classic(), new CommaNumpunct));
    ExpectClassicText();
}

TEST(ByteStreamTest, FloatTextIgnoresTheGermanGlobalLocale) {
    const std::optional<std::locale> german = velmora::testing::FindLocale("de_DE.UTF-8");
    if (!german) GTEST_SKIP() << "de_DE.UTF-8 cannot be built on this machine";
    // Makes sure the locale really uses a comma; with a point, the test would pass without testing
    // anything.
    ASSERT_EQ(std::use_facet<std::numpunct<char>>(*german).decimal_point(), ',');
    velmora::testing::ScopedGlobalLocale scope(*german);
    ExpectClassicText();
}

// 65536 needs a third count byte. The length is checked before the count goes out, so a refused
// string leaves the stream as it was and later writes can go on.
TEST(ByteStreamTest, AStringTheCountCannotCarryIsRefusedBeforeAnyByte) {
    MemoryOutput out;
    EXPECT_THROW(out << std::string(65536, 'x'), byte_stream_exception);
    // The limit applies to units, so this string is refused at the same length although it has
    // twice as many bytes.
    EXPECT_THROW(out << UTF16String(65536, 'x'), byte_stream_exception);
    EXPECT_TRUE(out.Written().empty());

    out << std::string(65535, 'x');
    // Stops the test if the size is wrong, because the next line takes iterators to the first
    // three bytes.
    ASSERT_EQ(out.Written().size(), 2u + 65535);
    EXPECT_EQ(Hex(Bytes(out.Written().begin(), out.Written().begin() + 3)), "FF FF 78");
}

// A host that catches std::exception prints what(); each failure must say what went wrong.
TEST(ByteStreamTest, EveryFailureSaysWhatFailed) {
    const unsigned char byte = 7;
    IBufferByteStream one(&byte, 1);
    IRLEByteStream decoded(one);
    MemoryOutput out;
    // The lambdas refer to the locals above and run before the test returns. The alignment row
    // uses 16 for both numbers, the first alignment that is no longer below the buffer size.
    const struct {
        const char* mName;
        std::function<void()> mFail;
        const char* mWhat;
    } cases[] = {
        {"PastTheEnd", [&] { IBufferByteStream(&byte, 0).Get(); },
         "byte stream: read past the end of the data"},
        {"NoPosition", [&] { decoded.CurPos(); }, "byte stream: a run-length stream has no position"},
        {"LongString", [&] { out << std::string(65536, 'x'); },
         "byte stream: a string longer than 65535 units cannot be written"},
        {"Alignment", [&] { IBufferedByteStream(one, 16, 16); },
         "byte stream: the alignment must be above 0 and below the buffer size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        try {
            c.mFail();
            ADD_FAILURE() << "nothing thrown";
        } catch (const byte_stream_exception& e) {
            EXPECT_STREQ(e.what(), c.mWhat);
        }
    }
    // The exact text is left open here; it just has to differ from the one std::exception gives by
    // itself.
    EXPECT_STRNE(io_error().what(), std::exception().what());
}

// The copy counts by the input's whole length, not by what is left. From position 2 of "hello" it
// still asks for five bytes, gets three and passes on eof_error, with those three already written.
TEST(ByteStreamTest, CopyWithKnownLengthCopiesThatManyBytesFromThePosition) {
    {
        SCOPED_TRACE("FromTheStart");
        MemoryInput in(BytesOf("hello"));
        MemoryOutput out;
        out << in;
        EXPECT_EQ(Hex(out.Written()), Hex(BytesOf("hello")));
    }
    {
        SCOPED_TRACE("FromPositionTwo");
        MemoryInput in(BytesOf("hello"));
        in.CurPos(2);
        MemoryOutput out;
        EXPECT_THROW(out << in, eof_error);
        EXPECT_EQ(Hex(out.Written()), Hex(BytesOf("llo")));
    }
}

// Without a known length, the input's eof_error is the normal end of the copy and is not passed
// on. That also holds for an input that is already used up, which copies nothing.
TEST(ByteStreamTest, CopyWithUnknownLengthRunsToTheEnd) {
    MemoryInput in(BytesOf("hello"), false);
    MemoryOutput out;
    out << in;
    EXPECT_EQ(Hex(out.Written()), Hex(BytesOf("hello")));

    MemoryOutput again;
    EXPECT_NO_THROW(again << in);
    EXPECT_TRUE(again.Written().empty());
}

// Both sides report their end with eof_error, so the copy has to tell them apart: the input's ends
// it quietly, the output's must reach the caller. Here the output is full after three bytes.
TEST(ByteStreamTest, CopyWithUnknownLengthPassesOnTheOutputsEndOfData) {
    MemoryInput in(BytesOf("hello"), false);
    MemoryOutput out(3);
    EXPECT_THROW(out << in, eof_error);
    EXPECT_EQ(Hex(out.Written()), Hex(BytesOf("hel")));
}

TEST(ByteStreamTest, CopyMovesOneByteAtATime) {
    MemoryInput in(BytesOf("ab"));
    MemoryOutput out;
    out << in;
    // The length is asked for once, before the first byte, and there is no third get to look for
    // the end.
    EXPECT_EQ(in.Calls(), (std::vector<std::string>{"length", "get", "get"}));
    EXPECT_EQ(out.Calls(), (std::vector<std::string>{"put", "put"}));
}

TEST(ByteStreamTest, DefaultBlockTransfersGoThroughGetAndPut) {
    // Overrides just Get and the positions, so ReadBlock and Length below are those of the base
    // class.
    struct Counting : IByteStream {
        unsigned char Get() override {
            if (mLeft == 0) throw eof_error();
            --mLeft;
            return static_cast<unsigned char>('a' + mGets++);
        }
        void CurPos(unsigned long long) override {}
        unsigned long long CurPos() const override { return 0; }
        int mLeft = 2;
        int mGets = 0;
    } in;
    unsigned char buffer[3] = {'x', 'x', 'x'};
    EXPECT_THROW(in.ReadBlock(buffer, 3), eof_error);
    // The two bytes that arrived before the exception stay in the buffer, and the third place is
    // untouched.
    EXPECT_EQ(std::string(buffer, buffer + 3), "abx");
    EXPECT_EQ(in.Length(), 0u);

    struct Collecting : OByteStream {
        void Put(unsigned char inByte) override { mBytes.push_back(static_cast<char>(inByte)); }
        void CurPos(unsigned long long) override {}
        unsigned long long CurPos() const override { return 0; }
        std::string mBytes;
    } out;
    out.WriteBlock(reinterpret_cast<const unsigned char*>("xyz"), 3);
    EXPECT_EQ(out.mBytes, "xyz");
}

// ---- slots and callbacks

std::vector<std::string>* S_events = nullptr;

// Callbacks are plain functions with an int, so they report through S_events. Reading iword(0)
// here also proves that the slots are still alive while the callbacks run.
void Recorder(ByteStream_base::event inEvent, ByteStream_base& ioStream, int inUserValue) {
    S_events->push_back(std::string(inEvent == ByteStream_base::erase_event ? "erase" : "other") + " " +
                        std::to_string(inUserValue) + " slot " + std::to_string(ioStream.iword(0)));
}

void SecondRecorder(ByteStream_base::event, ByteStream_base&, int inUserValue) {
    S_events->push_back("second " + std::to_string(inUserValue));
}

// A derived destructor runs before those of its bases, so "derived" has to come first in the list.
// By the time the erase callbacks run, the derived part is gone, and a callback may use no more
// than the base.
struct LoggingStream : MemoryOutput {
    ~LoggingStream() override { S_events->push_back("derived"); }
};

TEST(ByteStreamTest, CallbacksRunInRegistrationOrderAfterTheDerivedDestructor) {
    // Declared outside the inner block so that it outlives the stream, whose destructor still adds
    // to it.
    std::vector<std::string> events;
    S_events = &events;
    {
        LoggingStream stream;
        stream.iword(0) = 42;
        stream.register_callback(&Recorder, 1);
        stream.register_callback(&SecondRecorder, 2);
        // Registering the same function again adds a second entry with its own value, and both
        // run. The order is first to last, the reverse of std::ios_base.
        stream.register_callback(&Recorder, 3);
    }
    // Cleared before the vector goes out of scope, so the pointer does not dangle.
    S_events = nullptr;
    EXPECT_EQ(events,
              (std::vector<std::string>{"derived", "erase 1 slot 42", "second 2", "erase 3 slot 42"}));
}

// Asking for an index is enough to create the slot and those below it, all zero or null. Growing
// must keep values already stored.
TEST(ByteStreamTest, SlotsGrowZeroedOnDemand) {
    MemoryOutput stream;
    EXPECT_EQ(stream.iword(3), 0);
    stream.iword(3) = 9;
    for (int index = 0; index < 3; ++index) EXPECT_EQ(stream.iword(index), 0);
    EXPECT_EQ(stream.iword(3), 9);
    EXPECT_EQ(stream.pword(0), nullptr);
    int anchor = 0;
    stream.pword(5) = &anchor;
    EXPECT_EQ(stream.pword(4), nullptr);
    EXPECT_EQ(stream.pword(5), &anchor);
    EXPECT_EQ(stream.iword(3), 9);  // the long and pointer slots are separate
}

// The counter belongs to the whole process and other code may have drawn from it, so the later
// numbers are checked relative to the first.
TEST(ByteStreamTest, XallocCountsUp) {
    const int first = ByteStream_base::xalloc();
    EXPECT_GE(first, 0);
    EXPECT_EQ(ByteStream_base::xalloc(), first + 1);
    EXPECT_EQ(ByteStream_base::xalloc(), first + 2);
}

// Does its work in the constructor and destructor, so the dialog comes back even when an ASSERT
// leaves the test early. It does not remember the earlier setting, so an inner object would turn
// the dialog on for an outer one.
struct QuietContractChecks {
    QuietContractChecks() { debug::DisableContractDialog(); }
    ~QuietContractChecks() { debug::EnableContractDialog(); }
};

TEST(ByteStreamTest, ANegativeSlotIndexIsAContractViolation) {
    QuietContractChecks quiet;
    MemoryOutput stream;
    {
        // With a manager that just records, each bad index is reported once and the call then
        // throws std::out_of_range.
        velmora::testing::RecordingErrorManager manager;
        EXPECT_THROW(stream.iword(-1), std::out_of_range);
        EXPECT_THROW(stream.pword(-1), std::out_of_range);
        ASSERT_EQ(manager.ErrorCount(), 2u);
        EXPECT_TRUE(velmora::testing::IsLibraryError(
            manager.LastError(), config::kErrorLevelFatal, config::keys::kInputContractViolation,
            config::kErrorDomainUtility, config::kErrorInputContractViolation));
    }
    {
        // When the manager itself throws, its exception reaches the caller in place of
        // std::out_of_range.
        velmora::testing::RecordingErrorManager manager(
            velmora::testing::RecordingErrorManager::Mode::kThrow);
        EXPECT_THROW(stream.iword(-5), velmora::testing::RecordedErrorException);
    }
}

}  // namespace
}  // namespace velmora::filesupport
