// The cost of a trace message against spdlog doing the same in the same run, on 1 and on 8
// threads at once: a message the filter turns away (by the master volume, and by its
// category's volume), and a message formatted and written to the log file (spdlog once
// buffered, once flushed at every message, as velmora hands every entry to the OS before
// Trace returns).
#include <benchmark/benchmark.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "velmora/UTFString.h"
#include "velmora/console/ConsoleLogFile.h"
#include "velmora/debug/TraceManager.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/threads/Thread.h"

namespace {

using velmora::UTF8String;

std::filesystem::path gScratch;
// Shared by the threads of a row, as one logger is shared by a program's threads.
std::shared_ptr<spdlog::logger> gRefusing;
std::shared_ptr<spdlog::logger> gBuffered;
std::shared_ptr<spdlog::logger> gFlushed;

const UTF8String& Category() {
    static const UTF8String S_category = velmora::literals::operator""_u8("Bench", 5);
    return S_category;
}

std::shared_ptr<spdlog::logger> NewLogger(const std::string& inName, bool inFlushEach) {
    auto logger = spdlog::basic_logger_mt(inName, (gScratch / (inName + ".txt")).string(), true);
    // The same line as velmora's: thread id, category, volume, text, CR LF.
    logger->set_formatter(
        std::make_unique<spdlog::pattern_formatter>("<%t> <Bench> <1> %v", spdlog::pattern_time_type::local, "\r\n"));
    logger->set_level(spdlog::level::info);
    if (inFlushEach) logger->flush_on(spdlog::level::info);
    return logger;
}

// Every row runs on 1 and on 8 threads; items per second count the messages of all threads.
void OneAndEightThreads(benchmark::internal::Benchmark* ioBenchmark) {
    ioBenchmark->Threads(1)->Threads(8)->UseRealTime();
}

template <class Body>
void Messages(benchmark::State& ioState, const Body& inBody) {
    int i = 0;
    for (auto _ : ioState) inBody(++i);
    ioState.SetItemsProcessed(ioState.iterations());
}

// Master volume 10, "Bench" at 5: volume 20 fails the master check, 6 the category's.
void VelmoraRefusedByMaster(benchmark::State& ioState) {
    Messages(ioState, [](int) { benchmark::DoNotOptimize(velmora::debug::TraceEnabled(Category(), 20, true)); });
}
BENCHMARK(VelmoraRefusedByMaster)->Apply(OneAndEightThreads);

void VelmoraRefusedByCategory(benchmark::State& ioState) {
    Messages(ioState, [](int) { benchmark::DoNotOptimize(velmora::debug::TraceEnabled(Category(), 6, true)); });
}
BENCHMARK(VelmoraRefusedByCategory)->Apply(OneAndEightThreads);

// Held in a local shared_ptr, as a program holds its logger: g++ then inlines the whole call
// down to the level check, and no call is left.
void SpdlogRefused(benchmark::State& ioState) {
    const std::shared_ptr<spdlog::logger> logger = gRefusing;
    int i = 0;
    for (auto _ : ioState) logger->debug("message {}", ++i);
    ioState.SetItemsProcessed(ioState.iterations());
}
BENCHMARK(SpdlogRefused)->Apply(OneAndEightThreads);

// The same through the shared pointer itself, where g++ keeps the call to spdlog's logging
// function, as a call site among others in a program may.
void SpdlogRefusedCalled(benchmark::State& ioState) {
    Messages(ioState, [](int inI) { gRefusing->debug("message {}", inI); });
}
BENCHMARK(SpdlogRefusedCalled)->Apply(OneAndEightThreads);

// The line as a host may build it: a narrow string stream and EndlCRLF.
void VelmoraEmitStringStream(benchmark::State& ioState) {
    Messages(ioState, [](int inI) {
        if (!velmora::debug::TraceEnabled(Category(), 1, true)) return;
        std::ostringstream line;
        line << '<' << velmora::threads::GetCurrentThreadID() << "> <Bench> <1> message " << inI << velmora::EndlCRLF;
        velmora::debug::Trace(line.str().c_str());
    });
}
BENCHMARK(VelmoraEmitStringStream)->Apply(OneAndEightThreads);

// The same line put together with to_chars, as the library's own callers build theirs, about as
// cheaply as spdlog's formatter puts its own.
void VelmoraEmitToChars(benchmark::State& ioState) {
    Messages(ioState, [](int inI) {
        if (!velmora::debug::TraceEnabled(Category(), 1, true)) return;
        char line[96];
        char* at = line;
        *at++ = '<';
        at = std::to_chars(at, line + sizeof line, velmora::threads::GetCurrentThreadID()).ptr;
        constexpr std::string_view kMiddle = "> <Bench> <1> message ";
        at = std::copy(kMiddle.begin(), kMiddle.end(), at);
        at = std::to_chars(at, line + sizeof line, inI).ptr;
        std::memcpy(at, "\r\n", 3);
        velmora::debug::Trace(line);
    });
}
BENCHMARK(VelmoraEmitToChars)->Apply(OneAndEightThreads);

void SpdlogEmitBuffered(benchmark::State& ioState) {
    Messages(ioState, [](int inI) { gBuffered->info("message {}", inI); });
}
BENCHMARK(SpdlogEmitBuffered)->Apply(OneAndEightThreads);

void SpdlogEmitFlushed(benchmark::State& ioState) {
    Messages(ioState, [](int inI) { gFlushed->info("message {}", inI); });
}
BENCHMARK(SpdlogEmitFlushed)->Apply(OneAndEightThreads);

}  // namespace

int main(int argc, char** argv) {
    // The settings and the log go to a folder of this run, never the user's.
    char scratch[] = "/tmp/trace_bench.XXXXXX";
    if (::mkdtemp(scratch) == nullptr) return 1;
    gScratch = scratch;
    ::setenv("XDG_CONFIG_HOME", scratch, 1);
    spdlog::set_automatic_registration(false);
    gRefusing = NewLogger("refusing", false);
    gBuffered = NewLogger("buffered", false);
    gFlushed = NewLogger("flushed", true);

    // Logging is on once the log file exists.
    std::ofstream(velmora::filesupport::Dir::PrefDir().FullPathMultiByte() + "/No Client Name Log.txt");
    velmora::debug::GetTraceVolume(Category());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    gRefusing.reset();
    gBuffered.reset();
    gFlushed.reset();
    velmora::console::ConsoleLogFile::Terminate();
    velmora::debug::ShutdownTraceManager();
    std::filesystem::remove_all(gScratch);
    return 0;
}
