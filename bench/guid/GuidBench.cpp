// GUID text, order and creation beside libuuid, the peer a Linux program would use instead.
#include "velmora/config/Errors.h"
#include "velmora/utility/Guid.h"

#include <benchmark/benchmark.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using velmora::utility::Guid;

// Times parsing, formatting, sorting and creating GUIDs in pairs of functions, one through Guid
// and one through libuuid. The parse, format and sort pairs prepare 1024 values before the timed
// loop and process the whole batch in each iteration, while the creation pair makes one value per
// iteration. Each function reports items rather than iterations, so the two kinds can be read on
// one scale. The error manager that does nothing is installed during static initialization, before
// main starts the first benchmark.
class QuietManager : public velmora::config::ErrorManager {
    void HandleError(velmora::config::ErrorLevel, const char*, unsigned long, long, bool,
                     const velmora::config::ReplacementValue&, const velmora::config::ReplacementValue&,
                     const velmora::config::ReplacementValue&,
                     const velmora::config::ReplacementValue&) const override {}
};

QuietManager gManager;
// The comma expression calls Set for its effect and yields true, so the call can run as a
// namespace-scope initializer. It must stay below gManager, which is then constructed first.
const bool gInstalled = (velmora::config::ErrorManager::Set(&gManager), true);

// Batch size and also the multiplier in SetItemsProcessed, so each batch loop has to handle
// exactly this many values.
constexpr int kCount = 1024;

std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (int i = 0; i < kCount; ++i) {
        uuid_t value;
        uuid_generate_random(value);
        // 32 hex digits, 4 hyphens and the terminating NUL make 37.
        char text[37];
        uuid_unparse_lower(value, text);
        texts.emplace_back(text);
    }
    return texts;
}

void BM_Parse_Velmora(benchmark::State& state) {
    const auto texts = Texts();
    for (auto _ : state)
        for (const std::string& text : texts) benchmark::DoNotOptimize(Guid(text));
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Parse_Libuuid(benchmark::State& state) {
    const auto texts = Texts();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            uuid_t value;
            // The status and the parsed bytes are separate results, so both are kept observable.
            benchmark::DoNotOptimize(uuid_parse(text.c_str(), value));
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Format_Velmora(benchmark::State& state) {
    std::vector<Guid> values;
    for (const std::string& text : Texts()) values.emplace_back(text);
    for (auto _ : state)
        for (const Guid& value : values) benchmark::DoNotOptimize(value.AsString());
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Format_Libuuid(benchmark::State& state) {
    // uuid_t is an array type, which a vector cannot hold as its element; std::array wraps the
    // same 16 bytes and can be copied and swapped.
    std::vector<std::array<unsigned char, 16>> values(kCount);
    for (auto& value : values) uuid_generate_random(value.data());
    for (auto _ : state) {
        for (const auto& value : values) {
            char text[37];
            uuid_unparse_lower(value.data(), text);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Sort_Velmora(benchmark::State& state) {
    std::vector<Guid> values;
    for (const std::string& text : Texts()) values.emplace_back(text);
    for (auto _ : state) {
        // Each iteration needs an unsorted copy, since sorting in place would give later
        // iterations sorted input. The copy is timed here and in the libuuid version alike.
        std::vector<Guid> copy = values;
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Sort_Libuuid(benchmark::State& state) {
    std::vector<std::array<unsigned char, 16>> values(kCount);
    for (auto& value : values) uuid_generate_random(value.data());
    for (auto _ : state) {
        auto copy = values;
        // uuid_compare gives a negative, zero or positive result; testing for less than zero makes
        // it the strict ordering std::sort requires.
        std::sort(copy.begin(), copy.end(),
                  [](const auto& a, const auto& b) { return uuid_compare(a.data(), b.data()) < 0; });
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Create_Velmora(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Guid::CreateUnique());
    state.SetItemsProcessed(state.iterations());
}

void BM_Create_Libuuid(benchmark::State& state) {
    for (auto _ : state) {
        uuid_t value;
        uuid_generate_random(value);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Parse_Velmora);
BENCHMARK(BM_Parse_Libuuid);
BENCHMARK(BM_Format_Velmora);
BENCHMARK(BM_Format_Libuuid);
BENCHMARK(BM_Sort_Velmora);
BENCHMARK(BM_Sort_Libuuid);
BENCHMARK(BM_Create_Velmora);
BENCHMARK(BM_Create_Libuuid);

}  // namespace

BENCHMARK_MAIN();
