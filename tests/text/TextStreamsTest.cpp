/*
 * Checks the UTF-16 and UTF-8 text streams against the behaviour of standard streams. Typed tests
 * run the same body over both families, which the two Streams structs describe through their
 * stream and string types. Later tests cover what differs between the families: where separators
 * come from, how a char is inserted and which units pass through. Expected text is mostly compared
 * after Narrow or Hex has turned it into something printable. Some tests imbue a locale into a
 * stream, others change the global locale before the stream is built, as a new stream takes its
 * locale from there.
 */
#include "velmora/TextStreams.h"

#include "tests/support/TestLocales.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <functional>
#include <iomanip>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

namespace velmora {
namespace {

using namespace velmora::literals;
using testing::Hex;
using testing::Narrow;

// The streams must hand out the library's own string types, so that str() can be passed on without
// a conversion.
static_assert(std::is_same_v<decltype(oUTF16StringStream().str()), UTF16String>);
static_assert(std::is_same_v<decltype(oUTF8StringStream().str()), UTF8String>);
// Lets a stream be deleted through a pointer to either of these classes.
static_assert(std::has_virtual_destructor_v<UTF16OutputStream> && std::has_virtual_destructor_v<iUTF8StringStream>);

// The two families of string streams, so that every check runs over both unit types.
struct UTF16Streams {
    using In = iUTF16StringStream;
    using Out = oUTF16StringStream;
    using String = UTF16String;
    // The iterator pair makes one unit out of each char, which is correct text for ASCII only.
    static String Text(const char* inASCII) { return String(inASCII, inASCII + std::char_traits<char>::length(inASCII)); }
};
struct UTF8Streams {
    using In = iUTF8StringStream;
    using Out = oUTF8StringStream;
    using String = UTF8String;
    static String Text(const char* inASCII) { return String(inASCII, inASCII + std::char_traits<char>::length(inASCII)); }
};

template <class Streams>
class TextStringStreamTest : public ::testing::Test {};

using StreamFamilies = ::testing::Types<UTF16Streams, UTF8Streams>;
// Puts the family name into the test names, where the framework would otherwise show an index.
class StreamFamilyNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, UTF16Streams> ? "UTF16" : "UTF8";
    }
};
TYPED_TEST_SUITE(TextStringStreamTest, StreamFamilies, StreamFamilyNames);

TYPED_TEST(TextStringStreamTest, NumbersAndBoolsRoundTrip) {
    // The same insertions into a standard char stream give the text to expect. Separators are
    // strings: a char would be a number on the 16-bit stream.
    auto write = [](auto& ioOut) {
        // Seventeen significant digits are enough to get the same double back. With the default of
        // six, 0.1 would survive but many other values would not.
        ioOut.precision(17);
        ioOut << LONG_MIN << " " << 0L << " " << LONG_MAX << " " << ULONG_MAX << " " << LLONG_MIN << " " << LLONG_MAX
              << " " << -42 << " " << 0.1 << " " << -1.5e300 << " " << 1e-300 << " " << true << " " << false << " "
              << std::boolalpha << true << " " << false;
    };
    typename TypeParam::Out out;
    write(out);
    ASSERT_TRUE(out.good());
    std::ostringstream expected;
    write(expected);
    EXPECT_EQ(Narrow(out.str()), expected.str());

    typename TypeParam::In in(out.str());
    // The starting values differ from what is read into them, so an extraction that is skipped
    // cannot pass: zero starts at 1 and numericFalse at true.
    long minimum = 0, zero = 1, maximum = 0;
    unsigned long unsignedMaximum = 0;
    long long longMinimum = 0, longMaximum = 0;
    int negative = 0;
    double tenth = 0, huge = 0, tiny = 0;
    bool numericTrue = false, numericFalse = true, alphaTrue = false, alphaFalse = true;
    in >> minimum >> zero >> maximum >> unsignedMaximum >> longMinimum >> longMaximum >> negative >> tenth >> huge >>
        tiny >> numericTrue >> numericFalse >> std::boolalpha >> alphaTrue >> alphaFalse;
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(minimum, LONG_MIN);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(maximum, LONG_MAX);
    EXPECT_EQ(unsignedMaximum, ULONG_MAX);
    EXPECT_EQ(longMinimum, LLONG_MIN);
    EXPECT_EQ(longMaximum, LLONG_MAX);
    EXPECT_EQ(negative, -42);
    EXPECT_EQ(tenth, 0.1);
    EXPECT_EQ(huge, -1.5e300);
    EXPECT_EQ(tiny, 1e-300);
    EXPECT_TRUE(numericTrue);
    EXPECT_FALSE(numericFalse);
    EXPECT_TRUE(alphaTrue);
    EXPECT_FALSE(alphaFalse);
}

// The default precision is six significant digits, counted over the whole number: 1234.56789 keeps
// four before the point and two behind it.
TYPED_TEST(TextStringStreamTest, WritesDoublesWithTheDefaultPrecision) {
    typename TypeParam::Out out;
    EXPECT_TRUE(out.str().empty());
    out << 1234.56789;
    EXPECT_EQ(Narrow(out.str()), "1234.57");
}

TYPED_TEST(TextStringStreamTest, FailedExtractionSetsTheFailState) {
    typename TypeParam::In empty{typename TypeParam::String()};
    double value = 3.0;
    empty >> value;
    EXPECT_TRUE(empty.fail());
    EXPECT_TRUE(empty.eof());

    typename TypeParam::In letters(TypeParam::Text("abc"));
    int number = 7;
    letters >> number;
    EXPECT_TRUE(letters.fail());
    EXPECT_EQ(number, 0);  // the standard stores 0 when no number was read

    // The text is a well-formed number but beyond the range of a double, so it is the conversion
    // that fails and not the parsing.
    typename TypeParam::In tooLarge(TypeParam::Text("1e999"));
    tooLarge >> value;
    EXPECT_TRUE(tooLarge.fail());
}

TYPED_TEST(TextStringStreamTest, SkipsWhiteSpaceAndStopsAtTheFirstNonDigit) {
    typename TypeParam::In numbers(TypeParam::Text("  42 kg"));
    int number = 0;
    numbers >> number;
    EXPECT_EQ(number, 42);
    EXPECT_FALSE(numbers.fail());

    // A second stream, because the first has already consumed the 42. Extraction into a string
    // takes whole words, and the third one fails because nothing is left after "kg".
    typename TypeParam::In words(TypeParam::Text("  42 kg"));
    typename TypeParam::String first, second, third;
    words >> first >> second;
    EXPECT_EQ(Narrow(first), "42");
    EXPECT_EQ(Narrow(second), "kg");
    words >> third;
    EXPECT_TRUE(words.fail());
}

TYPED_TEST(TextStringStreamTest, ReadsACopyOfItsText) {
    typename TypeParam::String text = TypeParam::Text("12 34");
    typename TypeParam::In in(text);
    // The source is first overwritten and then emptied; a stream that only referred to it would
    // read 92 or nothing.
    text[0] = '9';
    text.clear();
    int a = 0, b = 0;
    in >> a >> b;
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);
}

TYPED_TEST(TextStringStreamTest, PointerConstructorStopsAtTheFirstNul) {
    using Unit = typename TypeParam::String::value_type;
    // The array goes on behind its first zero, so a 9 in the result would mean that the
    // constructor read too far. The later change of text[0] shows that the units were copied.
    Unit text[] = {'5', ' ', 'x', 0, '9', 0};
    typename TypeParam::In in(text);
    text[0] = '7';
    typename TypeParam::String all;
    // Reads to the end, blanks included, as the text holds no newline.
    std::getline(in, all);
    EXPECT_EQ(Narrow(all), "5 x");
}

// Punctuation of any character or unit type, as a host or a locale gives it.
template <class Char>
class FixedPunctuation : public std::numpunct<Char> {
public:
    FixedPunctuation(Char inDecimalPoint, Char inThousandsSep, const char* inGrouping)
        : mDecimalPoint(inDecimalPoint), mThousandsSep(inThousandsSep), mGrouping(inGrouping) {}

protected:
    Char do_decimal_point() const override { return mDecimalPoint; }
    Char do_thousands_sep() const override { return mThousandsSep; }
    std::string do_grouping() const override { return mGrouping; }

private:
    Char mDecimalPoint;
    Char mThousandsSep;
    std::string mGrouping;
};

// Each step of the fold makes a new locale from the previous one with a single facet replaced. The
// locale owns the facets from then on and deletes them with its last copy, so callers pass them
// with a bare new. A character type without a facet in the call keeps the classic punctuation.
template <class... Chars>
std::locale ClassicWith(FixedPunctuation<Chars>*... inFacets) {
    std::locale result = std::locale::classic();
    ((result = std::locale(result, inFacets)), ...);
    return result;
}

TYPED_TEST(TextStringStreamTest, ImbueKeepsTheUnitFacets) {
    // German-like punctuation: decimal comma, point between thousands.
    const std::locale german = ClassicWith(new FixedPunctuation<char>(',', '.', "\3"),
                                           new FixedPunctuation<wchar_t>(L',', L'.', "\3"));

    typename TypeParam::Out out;
    out.imbue(german);
    // The double switches to exponent form at six digits and has one digit before its comma, so
    // there is nothing to group. The integer is grouped from the right into 1.234.567.
    out << 1234567.5 << " " << 1234567;
    EXPECT_EQ(Narrow(out.str()), "1,23457e+06 1.234.567");
    // Empties the text only; the imbued locale stays for the next insertion.
    out.str(typename TypeParam::String());
    out << std::fixed << std::setprecision(2) << 1234.5;
    EXPECT_EQ(Narrow(out.str()), "1.234,50");

    typename TypeParam::In in(TypeParam::Text("3.750 1,5"));
    in.imbue(german);
    // Under this locale the point separates thousands, so "3.750" is 3750 and not 3.75.
    double grouped = 0, decimal = 0;
    in >> grouped >> decimal;
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(grouped, 3750.0);
    EXPECT_EQ(decimal, 1.5);

    // A locale imbued through a standard base has no unit facets: numbers then fail.
    typename TypeParam::Out plain;
    // basic_ios::imbue is not virtual, so the cast reaches the base version and passes by the
    // stream's own. The classic locale has no number facet for these unit types; the insertion
    // runs into that and sets the bad state instead of writing.
    static_cast<std::basic_ios<typename TypeParam::String::value_type>&>(plain).imbue(std::locale::classic());
    plain << 1;
    EXPECT_TRUE(plain.bad());
}

// The locale is built by a function, so that a row can report that its locale does not exist here.
// The two texts are kept apart because the families can punctuate the same number differently.
struct PunctuationCase {
    const char* mName;
    std::function<std::optional<std::locale>()> mLocale;  // empty where the machine cannot build it
    const char16_t* mUTF16;                               // 1234.56789 as the UTF-16 streams write it
    const char* mUTF8;                                    // and as the UTF-8 streams do
};

// Each locale is tried imbued and as the global locale, which fresh streams take. What the
// streams write must read back through them.
TEST(TextStreamsTest, StreamsPunctuateAsTheLocaleSays) {
    // Facets of the stream's own unit type come first. Without them the UTF-16 streams follow the
    // wchar_t punctuation and the UTF-8 streams the char punctuation, and neither looks at the
    // other: NarrowOnly leaves UTF-16 at "1234.57", and WideOnly does the same for UTF-8.
    const PunctuationCase cases[] = {
        {"HostUnitFacets",
         [] {
             // Groupings count from the right. "\2" cuts 1234 into 12 and 34, while "\3\2" takes
             // three digits first and leaves the 1 alone.
             return ClassicWith(new FixedPunctuation<unsigned short>(0x066B, 0x066C, "\3\2"),
                                new FixedPunctuation<unsigned char>(';', '\'', "\2"));
         },
         u"1\u066C234\u066B57", "12'34;57"},
        {"NarrowOnly", [] { return ClassicWith(new FixedPunctuation<char>(';', '\'', "\2")); }, u"1234.57",
         "12'34;57"},
        {"WideOnly", [] { return ClassicWith(new FixedPunctuation<wchar_t>(L',', L'.', "\3")); }, u"1.234,57",
         "1234.57"},
        {"GermanLike",
         [] {
             return ClassicWith(new FixedPunctuation<char>(',', '.', "\3"),
                                new FixedPunctuation<wchar_t>(L',', L'.', "\3"));
         },
         u"1.234,57", "1.234,57"},
        // The run time narrows U+202F to a blank, which does not stand for it in UTF-8.
        {"FrenchLike",
         [] {
             return ClassicWith(new FixedPunctuation<char>(',', ' ', "\3"),
                                new FixedPunctuation<wchar_t>(L',', L'\u202F', "\3"));
         },
         u"1\u202F234,57", "1234,57"},
        {"NonASCIIWide",
         [] { return ClassicWith(new FixedPunctuation<wchar_t>(L'\u066B', L'\u202F', "\3")); },
         u"1\u202F234\u066B57", "1234.57"},
        {"de_DE", [] { return testing::FindLocale("de_DE.UTF-8"); }, u"1.234,57", "1.234,57"},
        {"fr_FR", [] { return testing::FindLocale("fr_FR.UTF-8"); }, u"1\u202F234,57", "1234,57"},
    };
    for (const PunctuationCase& c : cases) {
        const std::optional<std::locale> locale = c.mLocale();
        // A locale that is not installed skips its row and does not fail the test.
        if (!locale) continue;
        const UTF16String utf16Text(c.mUTF16, c.mUTF16 + std::char_traits<char16_t>::length(c.mUTF16));
        const UTF8String utf8Text(c.mUTF8, c.mUTF8 + std::strlen(c.mUTF8));
        for (const bool global : {false, true}) {
            SCOPED_TRACE(std::string(c.mName) + (global ? " global" : " imbued"));
            // Filled in the global round only. It is declared before the streams, so it outlives
            // them and ends with the round, before the next one starts.
            std::optional<testing::ScopedGlobalLocale> scope;
            if (global) scope.emplace(*locale);
            // Does nothing in the global round, where the streams must have picked up the locale
            // by themselves when they were built.
            auto use = [&](auto& ioStream) {
                if (!global) ioStream.imbue(*locale);
            };

            oUTF16StringStream utf16Out;
            use(utf16Out);
            utf16Out << 1234.56789;
            EXPECT_EQ(Hex(utf16Out.str()), Hex(utf16Text));
            oUTF8StringStream utf8Out;
            use(utf8Out);
            utf8Out << 1234.56789;
            EXPECT_EQ(Narrow(utf8Out.str()), c.mUTF8);

            double fromUTF16 = 0, fromUTF8 = 0;
            iUTF16StringStream utf16In(utf16Text);
            use(utf16In);
            utf16In >> fromUTF16;
            // Both conditions are needed: a separator that is not understood ends the number
            // early, with a value but without reaching the end of the text.
            EXPECT_TRUE(utf16In.eof() && !utf16In.fail());
            // The text holds six significant digits, so 1234.57 comes back and not the 1234.56789
            // that was written.
            EXPECT_EQ(fromUTF16, 1234.57);
            iUTF8StringStream utf8In(utf8Text);
            use(utf8In);
            utf8In >> fromUTF8;
            EXPECT_TRUE(utf8In.eof() && !utf8In.fail());
            EXPECT_EQ(fromUTF8, 1234.57);
        }
    }
}

TEST(TextStreamsTest, SeparatorsThatOneUnitCannotHoldFallBack) {
    // Arabic decimal separator and narrow no-break space between thousands.
    struct WidePunctuation : std::numpunct<wchar_t> {
        wchar_t do_decimal_point() const override { return L'\u066B'; }
        wchar_t do_thousands_sep() const override { return L'\u202F'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const std::locale wide(std::locale::classic(), new WidePunctuation);

    oUTF16StringStream utf16;
    utf16.imbue(wide);
    utf16 << std::fixed << std::setprecision(1) << 12345.5;
    // U+202F and U+066B fit into one 16-bit unit each, so 12345.5 keeps both separators.
    EXPECT_EQ(Hex(utf16.str()), Hex(UTF16String({'1', '2', 0x202F, '3', '4', '5', 0x066B, '5'})));

    // A UTF-8 stream holds only one byte per separator: "." and no grouping.
    oUTF8StringStream utf8;
    // In UTF-8 these separators take three and two bytes. Writing part of one would break the
    // text, so the decimal separator becomes a point and the grouping is left out.
    utf8.imbue(wide);
    utf8 << std::fixed << std::setprecision(1) << 12345.5;
    EXPECT_EQ(Narrow(utf8.str()), "12345.5");
}

// On the 16-bit stream a char inserted with << is written as its number, 120 for x, while put
// writes it as a unit. A narrow string literal is text on both streams.
TEST(TextStreamsTest, CharInsertionDiffersBetweenUnitTypes) {
    oUTF16StringStream utf16;
    utf16 << 'x';
    utf16.put('x');
    utf16 << "yz";
    EXPECT_EQ(Narrow(utf16.str()), "120xyz");

    oUTF8StringStream utf8;
    utf8 << 'x';
    utf8.put('x');
    utf8 << "yz";
    EXPECT_EQ(Narrow(utf8.str()), "xxyz");
}

TEST(TextStreamsTest, UnitsPassUnchanged) {
    // The units include a surrogate pair, U+FFFF and a high surrogate without its partner, none of
    // which may be altered or refused. The blank is there for the extraction below, which ends at
    // it and never reaches the last unit.
    const UTF16String wide = UTF16String({0x00E9, 0xD83D, 0xDE00, 0xFFFF, 0x0020, 0xD800});
    oUTF16StringStream out;
    out << wide;
    EXPECT_EQ(Hex(out.str()), Hex(wide));

    // U+FFFF is a unit like any other, never end-of-file.
    iUTF16StringStream in(wide);
    UTF16String word;
    in >> word;
    EXPECT_EQ(Hex(word), Hex(UTF16String({0x00E9, 0xD83D, 0xDE00, 0xFFFF})));

    // 0xFF never occurs in UTF-8 and the zero must not end the insertion: the string goes in by
    // its length and without a check.
    const UTF8String bytes = UTF8String({0xC3, 0xA9, 0xFF, 0x00, 0x41});
    oUTF8StringStream out8;
    out8 << bytes;
    EXPECT_EQ(Hex(out8.str()), Hex(bytes));
}

// A buffer that gathers units until it is synchronised, and counts how often that happens.
class GatheringBuffer : public std::basic_streambuf<unsigned short> {
public:
    // The put area is 32 units and overflow is not overridden, so an insertion beyond that fails.
    // The longest text used here has 16 units.
    GatheringBuffer() { setp(mUnits, mUnits + 32); }
    int mSyncs = 0;
    // Copies what lies between the start of the put area and the write position, without taking it
    // out.
    UTF16String Pending() const { return UTF16String(pbase(), pptr()); }

protected:
    // Reports success and leaves the units where they are, so Pending still shows them after a
    // flush.
    int sync() override {
        ++mSyncs;
        return 0;
    }

private:
    unsigned short mUnits[32];
};

TEST(TextStreamsTest, UTF16OutputStreamWritesToTheCallersBuffer) {
    GatheringBuffer buffer;
    {
        UTF16OutputStream out(&buffer);
        EXPECT_TRUE(out.good());
        out << 42 << " " << -1.25 << " " << true << std::boolalpha << " " << false;
        EXPECT_TRUE(out.good());
    }
    // Destroying the stream neither flushes the buffer nor takes its text.
    EXPECT_EQ(buffer.mSyncs, 0);
    EXPECT_EQ(Narrow(buffer.Pending()), "42 -1.25 1 false");

    // A standard stream built on a null buffer starts out bad, and this constructor keeps that
    // rule.
    UTF16OutputStream unbuffered(nullptr);
    EXPECT_TRUE(unbuffered.bad());
}

TEST(TextStreamsTest, DefaultUTF16OutputStreamIsBadUntilItGetsABuffer) {
    UTF16OutputStream out;
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(out.rdbuf(), nullptr);
    // An insertion into a bad stream is dropped, so this 1 must not turn up in the buffer attached
    // later.
    out << 1;
    EXPECT_TRUE(out.bad());

    GatheringBuffer buffer;
    // Setting a buffer through rdbuf also clears the error state, so no separate clear() is needed
    // before writing.
    out.rdbuf(&buffer);
    EXPECT_TRUE(out.good());
    out << 7 << true;
    EXPECT_EQ(Narrow(buffer.Pending()), "71");
}

}  // namespace
}  // namespace velmora
