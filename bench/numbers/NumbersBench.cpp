// Number text beside the standard library: NumberToString against std::to_chars and snprintf,
// StringToNumber against std::from_chars and strtod, over the same values in one run.
#include "velmora/utility/NumberConversion.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace velmora;
using namespace velmora::utility;

// Formats and parses 1024 doubles with each converter and reports conversions per second. Values
// makes the numbers, Texts prints them with two decimals for the char parsers, and UnitTexts
// widens those texts to UTF-16 for StringToNumber. Every benchmark calls these helpers anew before
// its timed loop, and the fixed seed is what gives them all the same input.
constexpr int kCount = 1024;

// Display-sized values: a few to a dozen digits before the point.
std::vector<double> Values() {
    std::mt19937_64 random(42);
    // Drawing the exponent spreads the magnitudes evenly over the decades from 0.01 up to 10^9.
    // Drawing the value itself evenly would give about nine in ten of them nine digits before the
    // point.
    std::uniform_real_distribution<double> exponent(-2.0, 9.0);
    std::uniform_int_distribution<int> sign(0, 1);
    std::vector<double> values;
    for (int i = 0; i < kCount; ++i) values.push_back((sign(random) != 0 ? -1 : 1) * std::pow(10.0, exponent(random)));
    return values;
}

std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (double value : Values()) {
        // The longest text is a sign, ten digits after rounding up, the point and two decimals: 14
        // characters plus the NUL.
        char text[64];
        std::snprintf(text, sizeof(text), "%.2f", value);
        texts.emplace_back(text);
    }
    return texts;
}

std::vector<UTF16String> UnitTexts() {
    std::vector<UTF16String> texts;
    // One char becomes one UTF-16 unit, which is right because the texts hold only ASCII digits, a
    // sign and a point.
    for (const std::string& text : Texts()) texts.emplace_back(text.begin(), text.end());
    return texts;
}

void BM_Format_NumberToString(benchmark::State& state) {
    const auto values = Values();
    for (auto _ : state)
        for (double value : values) benchmark::DoNotOptimize(NumberToString(value, 1, 2, kNumberFormat_NoLocale));
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Passes the value alone, so the gap to BM_Format_NumberToString is the cost of leaving out the
// explicit arguments.
void BM_Format_NumberToStringUserForm(benchmark::State& state) {
    const auto values = Values();
    for (auto _ : state)
        for (double value : values) benchmark::DoNotOptimize(NumberToString(value));
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Format_ToChars(benchmark::State& state) {
    const auto values = Values();
    for (auto _ : state) {
        for (double value : values) {
            char text[64];
            // Fixed with precision 2 matches "%.2f", so 1234.5 becomes 1234.50 in both. No NUL is
            // written; the end pointer is in the returned result.
            benchmark::DoNotOptimize(std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 2));
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Format_Snprintf(benchmark::State& state) {
    const auto values = Values();
    for (auto _ : state) {
        for (double value : values) {
            char text[64];
            benchmark::DoNotOptimize(std::snprintf(text, sizeof(text), "%.2f", value));
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Parse_StringToNumber(benchmark::State& state) {
    const auto texts = UnitTexts();
    for (auto _ : state)
        for (const UTF16String& text : texts) benchmark::DoNotOptimize(StringToNumber(text, kNumberParse_NoLocale));
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Parse_StringToNumberUserForm(benchmark::State& state) {
    const auto texts = UnitTexts();
    // Only the flags differ from BM_Parse_StringToNumber: 0 instead of kNumberParse_NoLocale.
    for (auto _ : state)
        for (const UTF16String& text : texts) benchmark::DoNotOptimize(StringToNumber(text, 0));
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Parse_FromChars(benchmark::State& state) {
    const auto texts = Texts();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            double value = 0;
            // Works on a pointer range and ignores the locale. On failure value would keep its 0.
            benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value));
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Parse_Strtod(benchmark::State& state) {
    const auto texts = Texts();
    for (auto _ : state)
        for (const std::string& text : texts) benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
    state.SetItemsProcessed(state.iterations() * kCount);
}

}  // namespace

BENCHMARK(BM_Format_NumberToString);
BENCHMARK(BM_Format_NumberToStringUserForm);
BENCHMARK(BM_Format_ToChars);
BENCHMARK(BM_Format_Snprintf);
BENCHMARK(BM_Parse_StringToNumber);
BENCHMARK(BM_Parse_StringToNumberUserForm);
BENCHMARK(BM_Parse_FromChars);
BENCHMARK(BM_Parse_Strtod);

BENCHMARK_MAIN();
