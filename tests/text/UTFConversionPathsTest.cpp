// Every conversion path against the portable one: the same output, result and cursors.
#include "text/src/UTFConversionImpl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace velmora::utility::impl {
namespace {

using Bytes = std::vector<unsigned char>;
using UnitVector = std::vector<unsigned short>;

// What one decoding leaves behind. The defaulted comparison takes in all three members, so a path
// that writes the right units but stops at another byte still counts as different.
struct Decoded {
    ConversionResult mResult;
    std::size_t mConsumed;
    UnitVector mUnits;
    bool operator==(const Decoded&) const = default;
};

// The conversion moves source and out forward, so their distance from the start gives the bytes
// consumed and the units written.
Decoded Decode(UTFPath inPath, const Bytes& inBytes, std::size_t inTargetSize) {
    // Guard units behind the target show a write beyond its end.
    UnitVector target(inTargetSize + 40, 0xEEEE);
    const unsigned char* source = inBytes.data();
    unsigned short* out = target.data();
    const ConversionResult result =
        UTF8to16On(inPath, source, source + inBytes.size(), out, out + inTargetSize);
    for (std::size_t i = inTargetSize; i < target.size(); ++i)
        EXPECT_EQ(target[i], 0xEEEE) << "written past the end";
    return {result, static_cast<std::size_t>(source - inBytes.data()), UnitVector(target.data(), out)};
}

// Goes through either the bounded or the plain entry point. Both are given the count without the
// terminating zero that is put behind a copy of the units.
std::string Encode(UTFPath inPath, const UnitVector& inUnits, bool inBounded) {
    std::vector<unsigned short> text(inUnits);
    text.push_back(0);
    // The leading '>' is part of what is compared, so a path that replaces the earlier contents
    // differs from one that appends to them.
    UTF8String result(1, '>');
    if (inBounded) {
        UTF16to8Bounded(inPath, text.data(), inUnits.size(), result);
    } else {
        UTF16to8On(inPath, text.data(), inUnits.size(), result);
    }
    return std::string(result.begin(), result.end());
}

// Where this machine can run neither path the list is empty, and loops over it do nothing.
std::vector<UTFPath> VectorPaths() {
    std::vector<UTFPath> paths;
    for (UTFPath path : {UTFPath::kSSE2, UTFPath::kAVX2})
        if (IsUTFPathAvailable(path)) paths.push_back(path);
    return paths;
}

// Calls whatever is not SSE2 AVX2, so it suits only the paths that VectorPaths returns.
const char* Name(UTFPath inPath) { return inPath == UTFPath::kSSE2 ? "SSE2" : "AVX2"; }

// Checks every vector path against the portable one, for a target that takes it all and for one
// that runs out inside it.
void ExpectSameDecoding(const Bytes& inBytes) {
    // One unit per byte is room enough: a sequence of one to three bytes gives one unit, and one
    // of four gives two.
    const std::size_t roomy = inBytes.size();
    const Decoded expected = Decode(UTFPath::kPortable, inBytes, roomy);
    // Ten expected units leave room for six, so the target runs out midway. It is too small from
    // three units on; for none or one the sum is 1 and still holds them.
    const std::size_t tight = expected.mUnits.size() / 2 + 1;
    const Decoded expectedTight = Decode(UTFPath::kPortable, inBytes, tight);
    for (UTFPath path : VectorPaths()) {
        SCOPED_TRACE(Name(path));
        EXPECT_EQ(Decode(path, inBytes, roomy), expected);
        EXPECT_EQ(Decode(path, inBytes, tight), expectedTight);
    }
}

// The plain portable encoding is the reference. The bounded portable one is held against it first,
// so a difference between the two entry points shows up apart from the vector paths.
void ExpectSameEncoding(const UnitVector& inUnits) {
    const std::string expected = Encode(UTFPath::kPortable, inUnits, false);
    EXPECT_EQ(Encode(UTFPath::kPortable, inUnits, true), expected);
    for (UTFPath path : VectorPaths()) {
        SCOPED_TRACE(Name(path));
        EXPECT_EQ(Encode(path, inUnits, false), expected);
        EXPECT_EQ(Encode(path, inUnits, true), expected);
    }
}

Bytes Utf8(const std::string& inText) { return Bytes(inText.begin(), inText.end()); }

// Long enough for several vector blocks on each side of whatever is placed in it.
const std::string kTexts[] = {
    std::string(160, 'a'),
    [] {
        std::string s;
        // The literal is split after \x9F because a hex escape takes in every hex digit that
        // follows, and the 'e' is one. Each round adds 15 bytes, so the text ends at 165.
        while (s.size() < 160)
            s += "Gr\xC3\xB6\xC3\x9F"
                 "e d\xC3\xA9j\xC3\xA0 ";
        return s;
    }(),
    [] {
        std::string s;
        while (s.size() < 160) s += "\xE6\x97\xA5\xE6\x9C\xAC\xE3\x80\x82";
        return s;
    }(),
    [] {
        std::string s;
        while (s.size() < 160) s += "ab \xF0\x9F\x98\x80 \xE4\xB8\xAD\xC3\xA9";
        return s;
    }(),
};

TEST(UTFConversionPathsTest, TheCursorTablesGiveTheSameOnEveryPath) {
    const Bytes cases[] = {
        {'a', 0xC3, 0xA9},
        {},
        {'a', 0xE2, 0x82},
        {'a', 'b', 0x80, 'c'},
        {0xF0, 0x9F, 0x98, 0x80},
        {0x68, 0xC3, 0xA9},
        {0xED, 0xA0, 0x80},
        {0x61, 0x00, 0x62},
        {0xC0, 0x80},
        {0xE0, 0x80, 0x80},
        {0xF0, 0x80, 0x80, 0x80},
        {0xF4, 0x90, 0x80, 0x80},
        {0xF5, 0x80, 0x80, 0x80},
    };
    for (const Bytes& bytes : cases) {
        for (const std::string& text : kTexts) {
            Bytes input = Utf8(text);
            // Byte 70 lies past the first 64-byte block. In the run of 'a' it falls between
            // characters; in the other three texts it falls inside one, so the insertion also cuts
            // that character in two.
            input.insert(input.begin() + 70, bytes.begin(), bytes.end());
            ExpectSameDecoding(input);
        }
    }
}

// Each lead byte with each second byte, followed by two continuation bytes, inside a text long
// enough for the vector code to meet them.
TEST(UTFConversionPathsTest, EveryLeadAndSecondBytePairDecodesTheSame) {
    for (const std::string& text : kTexts) {
        for (int lead = 0; lead < 256; ++lead) {
            for (int second = 0; second < 256; ++second) {
                // The lead byte lands at index 40. In the second text the first 40 bytes end on a
                // bare C3 and in the third on a bare E6, so there the pair is also tried as
                // continuation bytes of a character already begun.
                Bytes input = Utf8(text.substr(0, 40));
                // The two 0x80 bytes complete a three- or four-byte form and are left over after a
                // shorter one: F0 90 80 80 is whole, while C3 A9 leaves both as strays.
                input.insert(input.end(), {static_cast<unsigned char>(lead),
                                           static_cast<unsigned char>(second), 0x80, 0x80, 'x'});
                input.insert(input.end(), text.begin(), text.end());
                const Decoded expected = Decode(UTFPath::kPortable, input, input.size());
                for (UTFPath path : VectorPaths())
                    ASSERT_EQ(Decode(path, input, input.size()), expected)
                        << Name(path) << std::hex << ' ' << lead << ' ' << second;
            }
        }
    }
}

// Ill-formed and cut-short sequences, and the legal ones the vector code leaves to the exact
// routine, at every offset of a 64-byte block, so that each crosses a block boundary somewhere.
TEST(UTFConversionPathsTest, SequencesAtEveryOffsetOfABlockDecodeTheSame) {
    const Bytes sequences[] = {
        {0x80},
        {0xBF},
        {0xC0, 0x80},
        {0xC1, 0xBF},
        {0xC2},
        {0xE2, 0x82},
        {0xE0, 0x9F, 0x80},
        {0xE0, 0xA0, 0x80},
        {0xED, 0xA0, 0x80},
        {0xED, 0xBF, 0xBF},
        {0xEF, 0xBF, 0xBF},
        {0xF0, 0x8F, 0x80, 0x80},
        {0xF0, 0x90, 0x80, 0x80},
        {0xF4, 0x8F, 0xBF, 0xBF},
        {0xF4, 0x90, 0x80, 0x80},
        {0xF5, 0x80, 0x80, 0x80},
        {0xF8, 0x88, 0x80, 0x80, 0x80},
        {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80},
        {0xFE},
        {0xFF},
        {0xC3, 0xA9, 0xA9},
        {0xE4, 0xB8, 0xAD, 0x80},
        {0x00},
        Bytes(20, 0x9F),
        {0xE6, 0x97, 0xA5, 0x9F, 0x9F, 0x9F, 0x9F, 0x9F, 0x9F, 0x9F, 0x9F, 0x9F, 0x9F, 0x9F, 0x9F, 0x9F},
        [] {
            // E6 takes two of the forty continuation bytes, which leaves 38 strays in a row.
            Bytes lead(41, 0x9F);
            lead[0] = 0xE6;
            return lead;
        }(),  // longer than a wide block
    };
    for (const std::string& text : kTexts) {
        for (const Bytes& sequence : sequences) {
            for (std::size_t offset = 0; offset < 64; ++offset) {
                SCOPED_TRACE(offset);
                Bytes input = Utf8(text);
                // The position runs from 64 to 127, which stays inside the text because each one
                // has at least 160 bytes.
                input.insert(input.begin() + 64 + static_cast<std::ptrdiff_t>(offset), sequence.begin(),
                             sequence.end());
                ExpectSameDecoding(input);
                // At the very end the sequence is cut short or ends the input.
                Bytes tail = Utf8(text.substr(0, 64 + offset));
                tail.insert(tail.end(), sequence.begin(), sequence.end());
                ExpectSameDecoding(tail);
            }
        }
    }
}

TEST(UTFConversionPathsTest, RandomTextsDecodeTheSame) {
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 random(25);
    const Bytes pieces[] = {
        {'a'}, {' '}, {0xC3, 0xA9}, {0xE4, 0xB8, 0xAD}, {0xF0, 0x9F, 0x98, 0x80}, {0xED, 0xB0, 0x80}};
    for (int round = 0; round < 300; ++round) {
        Bytes input;
        // Between 0 and 399 bytes. The last piece may overshoot by up to three, and a length of
        // zero leaves the input empty, which the byte replacement below must skip because it takes
        // a remainder by the size.
        const std::size_t length = random() % 400;
        while (input.size() < length) {
            const Bytes& piece = pieces[random() % std::size(pieces)];
            input.insert(input.end(), piece.begin(), piece.end());
        }
        // Now and then one byte anywhere is replaced by any value.
        if (round % 3 == 0 && !input.empty())
            input[random() % input.size()] = static_cast<unsigned char>(random());
        ExpectSameDecoding(input);
    }
}

// Surrogates paired and unpaired, the other lengths and a NUL unit, at every offset of a block.
TEST(UTFConversionPathsTest, UnitsAtEveryOffsetOfABlockEncodeTheSame) {
    const UnitVector texts[] = {
        UnitVector(80, 'a'),
        [] {
            UnitVector v;
            while (v.size() < 80) v.insert(v.end(), {'G', 'r', 0xF6, 0xDF, 'e', ' '});
            return v;
        }(),
        [] {
            UnitVector v;
            while (v.size() < 80) v.insert(v.end(), {0x65E5, 0x672C, 0x3002});
            return v;
        }(),
        [] {
            UnitVector v;
            while (v.size() < 80) v.insert(v.end(), {'a', 0xE9, 0x4E2D, 0x7FF, 0x800, 0xFFFF});
            return v;
        }(),
    };
    // Besides the surrogates, the last two pairs straddle the limits where the encoding grows: 7F
    // takes one byte and 80 two, 7FF takes two and 800 three.
    const UnitVector insertions[] = {
        {0xD83D, 0xDE00}, {0xD800}, {0xDC00},     {0xDBFF, 0xDBFF, 0xDFFF},
        {0xDFFF, 0xD800}, {0},      {0x7F, 0x80}, {0x7FF, 0x800},
    };
    for (const UnitVector& text : texts) {
        for (const UnitVector& insertion : insertions) {
            for (std::size_t offset = 0; offset < 32; ++offset) {
                SCOPED_TRACE(offset);
                UnitVector units(text);
                units.insert(units.begin() + 16 + static_cast<std::ptrdiff_t>(offset), insertion.begin(),
                             insertion.end());
                ExpectSameEncoding(units);
                UnitVector tail(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset));
                // Here the insertion ends the units, so a high surrogate in last place has no
                // partner to look at within the count.
                tail.insert(tail.end(), insertion.begin(), insertion.end());
                ExpectSameEncoding(tail);
            }
        }
    }
}

TEST(UTFConversionPathsTest, RandomUnitsEncodeTheSame) {
    std::mt19937 random(26);
    // The six ranges join up to cover 1 to FFFF. Choosing a range first makes about a third of the
    // units surrogates, where an even choice over the values would give about three in a hundred.
    const unsigned short ranges[][2] = {{1, 0x7F},        {0x80, 0x7FF},    {0x800, 0xD7FF},
                                        {0xD800, 0xDBFF}, {0xDC00, 0xDFFF}, {0xE000, 0xFFFF}};
    for (int round = 0; round < 300; ++round) {
        UnitVector units(random() % 200);
        for (unsigned short& unit : units) {
            const auto& range = ranges[random() % std::size(ranges)];
            // Both ends are included, hence the added one: 0x80 to 0x7FF spans 0x780 values.
            unit = static_cast<unsigned short>(range[0] + random() % (range[1] - range[0] + 1u));
        }
        ExpectSameEncoding(units);
    }
}

}  // namespace
}  // namespace velmora::utility::impl
