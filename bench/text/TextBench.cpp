// UTF-8/UTF-16 conversion and case folding, beside ICU and iconv in the same run.
#include "velmora/UTFString.h"
#include "velmora/utility/CaseMapping.h"
#include "velmora/utility/UTFConversion.h"

#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using velmora::UTF16String;
using velmora::UTF8String;

// A lower bound, not an exact size: Sample appends whole phrases until it is reached, so no
// character is cut in half. The ASCII phrase has 63 bytes, so 1041 copies give 65,583 bytes.
constexpr std::size_t kSampleBytes = 64 * 1024;

// About 64 KiB of UTF-8 made by repeating a phrase typical of each kind of text.
UTF8String Sample(int inKind) {
    // The order must match kKindNames. Some literals are split after an escape because a hex
    // escape takes in every hex digit that follows: "\x9Fe" would be read as one escape, not as a
    // byte and the letter e.
    static const char* const kPhrases[] = {
        "The quick brown fox jumps over the lazy dog, 1234567890 times. ",
        "Gr\xC3\xB6\xC3\x9F" "e, d\xC3\xA9j\xC3\xA0 vu, fa\xC3\xA7" "ade, na\xC3\xAFve \xC3\x86r\xC3\xB8sk\xC3\xB8" "bing Stra\xC3\x9F" "e. ",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x81\xA8\xE4\xB8\xAD\xE6\x96\x87"
        "\xE7\x9A\x84\xE5\x8F\xA5\xE5\xAD\x90\xE3\x80\x82",
        "\xF0\x9F\x98\x80\xF0\x9F\x8E\xAC\xF0\x9F\x8E\xB5 \xF0\x9F\x91\x8D\xF0\x9F\x8C\x8D ",
        // Mostly Latin, with a few emoji and CJK words, as file names and settings often are.
        "Ferienfotos M\xC3\xBCnchen \xF0\x9F\x98\x80 Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xE5\x86\x99\xE7\x9C\x9F"
        " 2024, Stra\xC3\x9F" "e und Pl\xC3\xA4tze \xF0\x9F\x8E\xAC notes. ",
    };
    std::string text;
    while (text.size() < kSampleBytes) text += kPhrases[inKind];
    return UTF8String(text.begin(), text.end());
}

// Must equal the number of phrases in Sample, of names below and of samples in Utf8Sample. The
// index is not range-checked anywhere, so a new kind has to be added in all of these places.
constexpr int kKinds = 5;
const char* const kKindNames[] = {"ASCII", "Latin", "CJK", "Emoji", "Mixed"};

// The first call builds all five samples. The benchmarks fetch their reference before the timing
// loop, so this work is not measured.
const UTF8String& Utf8Sample(int inKind) {
    static const std::vector<UTF8String> samples = {Sample(0), Sample(1), Sample(2), Sample(3), Sample(4)};
    return samples[inKind];
}

const UTF16String& Utf16Sample(int inKind) {
    // Converted with the library's own UTF8to16, so the UTF-16 benchmarks, ICU's and iconv's
    // included, take their input from that function.
    static const std::vector<UTF16String> samples = [] {
        std::vector<UTF16String> converted;
        for (int kind = 0; kind < kKinds; ++kind) converted.push_back(velmora::utility::UTF8to16(Utf8Sample(kind)));
        return converted;
    }();
    return samples[inKind];
}

// Owns one iconv descriptor. Copying is disabled because two owners would close the same
// descriptor twice.
class Iconv {
public:
    Iconv(const char* inTo, const char* inFrom) : mHandle(iconv_open(inTo, inFrom)) {
        // iconv_open reports failure as -1, not null. Throwing here means the destructor does not
        // run, so iconv_close never gets the invalid handle.
        if (mHandle == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    }
    ~Iconv() { iconv_close(mHandle); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Sizes and the result are in bytes, whatever the encodings. iconv lowers outLeft as it
    // writes, so capacity minus the remainder is the number of bytes produced.
    std::size_t Convert(const void* inData, std::size_t inSize, void* outData, std::size_t inCapacity) {
        // iconv takes a non-const char** for its input although it only advances the pointer,
        // hence the const_cast.
        char* in = static_cast<char*>(const_cast<void*>(inData));
        char* out = static_cast<char*>(outData);
        std::size_t inLeft = inSize, outLeft = inCapacity;
        // A call with null buffers returns the descriptor to its initial state, so one object can
        // serve every iteration without carrying anything over.
        iconv(mHandle, nullptr, nullptr, nullptr, nullptr);
        iconv(mHandle, &in, &inLeft, &out, &outLeft);
        return inCapacity - outLeft;
    }

private:
    iconv_t mHandle;
};

// The kind comes from range(0) and also selects the label. The library returns a new string on
// each call, so allocation is part of the time; the peers construct their result inside the loop
// too.
void UTF8to16_Velmora(benchmark::State& state) {
    const UTF8String& text = Utf8Sample(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(velmora::utility::UTF8to16(text));
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * text.size()));
    state.SetLabel(kKindNames[state.range(0)]);
}

void UTF8to16_ICU(benchmark::State& state) {
    const UTF8String& text = Utf8Sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // One UTF-16 unit per input byte is always enough: sequences of one to three bytes become
        // one unit and four bytes become two. ASCII needs the full size.
        std::u16string result(text.size(), u'\0');
        int32_t length = 0;
        // Must be reset for every call, since ICU functions return at once when the status passed
        // in already holds an error.
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8(result.data(), static_cast<int32_t>(result.size()), &length,
                      reinterpret_cast<const char*>(text.data()), static_cast<int32_t>(text.size()), &status);
        result.resize(static_cast<std::size_t>(length));
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * text.size()));
    state.SetLabel(kKindNames[state.range(0)]);
}

void UTF8to16_Iconv(benchmark::State& state) {
    const UTF8String& text = Utf8Sample(static_cast<int>(state.range(0)));
    // Opened outside the loop, so only conversion is timed. Naming the byte order avoids a byte
    // order mark in the output and matches char16_t on a little-endian host.
    Iconv converter("UTF-16LE", "UTF-8");
    for (auto _ : state) {
        std::u16string result(text.size(), u'\0');
        // Capacity goes in as bytes, two per unit, and the byte count that comes back is halved to
        // give units.
        result.resize(converter.Convert(text.data(), text.size(), result.data(), result.size() * 2) / 2);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * text.size()));
    state.SetLabel(kKindNames[state.range(0)]);
}

void UTF16to8_Velmora(benchmark::State& state) {
    const UTF16String& text = Utf16Sample(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(velmora::utility::UTF16to8(text));
    // Rates count input bytes, so UTF-16 units are doubled. A rate here is therefore not directly
    // comparable with one for the other direction.
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * text.size() * 2));
    state.SetLabel(kKindNames[state.range(0)]);
}

void UTF16to8_ICU(benchmark::State& state) {
    const UTF16String& text = Utf16Sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Three bytes per unit is the worst case: a single unit gives at most three, and a
        // surrogate pair gives four for its two units.
        std::string result(text.size() * 3, '\0');
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8(result.data(), static_cast<int32_t>(result.size()), &length,
                    reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
        result.resize(static_cast<std::size_t>(length));
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * text.size() * 2));
    state.SetLabel(kKindNames[state.range(0)]);
}

void UTF16to8_Iconv(benchmark::State& state) {
    const UTF16String& text = Utf16Sample(static_cast<int>(state.range(0)));
    Iconv converter("UTF-8", "UTF-16LE");
    for (auto _ : state) {
        std::string result(text.size() * 3, '\0');
        result.resize(converter.Convert(text.data(), text.size() * 2, result.data(), result.size()));
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * text.size() * 2));
    state.SetLabel(kKindNames[state.range(0)]);
}

void FoldCase_Velmora(benchmark::State& state) {
    const UTF16String& text = Utf16Sample(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(velmora::utility::FoldCase(text));
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * text.size() * 2));
    state.SetLabel(kKindNames[state.range(0)]);
}

void FoldCase_ICU(benchmark::State& state) {
    const UTF16String& text = Utf16Sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Folding grows a text by at most three times.
        std::u16string result(text.size() * 3, u'\0');
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_strFoldCase(result.data(), static_cast<int32_t>(result.size()),
                                             reinterpret_cast<const UChar*>(text.data()),
                                             static_cast<int32_t>(text.size()), U_FOLD_CASE_DEFAULT, &status);
        // The folded length can differ from the input's, as when "\xC3\x9F" in the Latin sample
        // becomes "ss", so the result is cut to what ICU reports.
        result.resize(static_cast<std::size_t>(length));
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * text.size() * 2));
    state.SetLabel(kKindNames[state.range(0)]);
}

}  // namespace

// DenseRange includes both ends, so each function runs once for every kind from 0 to 4, and the
// peers see the same texts.
BENCHMARK(UTF8to16_Velmora)->DenseRange(0, kKinds - 1);
BENCHMARK(UTF8to16_ICU)->DenseRange(0, kKinds - 1);
BENCHMARK(UTF8to16_Iconv)->DenseRange(0, kKinds - 1);
BENCHMARK(UTF16to8_Velmora)->DenseRange(0, kKinds - 1);
BENCHMARK(UTF16to8_ICU)->DenseRange(0, kKinds - 1);
BENCHMARK(UTF16to8_Iconv)->DenseRange(0, kKinds - 1);
BENCHMARK(FoldCase_Velmora)->DenseRange(0, kKinds - 1);
BENCHMARK(FoldCase_ICU)->DenseRange(0, kKinds - 1);

BENCHMARK_MAIN();
