// The cost of a trace message against spdlog doing the same in the same run: a message the
// filter turns away (by the master volume, and by its category's volume), and a message
// formatted and written to the log file (spdlog once buffered, once flushed at every message, as
// velmora writes every entry straight to the OS).
#include <benchmark/benchmark.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "velmora/UTFString.h"
#include "velmora/console/ConsoleLogFile.h"
#include "velmora/debug/TraceManager.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/threads/Thread.h"

namespace {

using velmora::UTF8String;

std::filesystem::path gScratch;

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
    if (inFlushEach) logger->flush_on(spdlog::level::trace);
    return logger;
}

// Master volume 10, "Bench" at 5: volume 20 fails the master check, 6 the category's.
void VelmoraFilteredByMaster(benchmark::State& ioState) {
    for (auto _ : ioState) benchmark::DoNotOptimize(velmora::debug::TraceEnabled(Category(), 20, true));
}
BENCHMARK(VelmoraFilteredByMaster);

void VelmoraFilteredByCategory(benchmark::State& ioState) {
    for (auto _ : ioState) benchmark::DoNotOptimize(velmora::debug::TraceEnabled(Category(), 6, true));
}
BENCHMARK(VelmoraFilteredByCategory);

void SpdlogFilteredOut(benchmark::State& ioState) {
    auto logger = NewLogger("filtered", false);
    int i = 0;
    for (auto _ : ioState) logger->debug("message {}", ++i);
}
BENCHMARK(SpdlogFilteredOut);

void VelmoraEmitToLog(benchmark::State& ioState) {
    int i = 0;
    for (auto _ : ioState) {
        if (velmora::debug::TraceEnabled(Category(), 1, true)) {
            // As the library's own callers build a line.
            std::ostringstream line;
            line << '<' << velmora::threads::GetCurrentThreadID() << "> <Bench> <1> message " << ++i
                 << velmora::EndlCRLF;
            velmora::debug::Trace(line.str().c_str());
        }
    }
}
BENCHMARK(VelmoraEmitToLog);

void SpdlogEmitBuffered(benchmark::State& ioState) {
    auto logger = NewLogger("buffered", false);
    int i = 0;
    for (auto _ : ioState) logger->info("message {}", ++i);
}
BENCHMARK(SpdlogEmitBuffered);

void SpdlogEmitFlushed(benchmark::State& ioState) {
    auto logger = NewLogger("flushed", true);
    int i = 0;
    for (auto _ : ioState) logger->info("message {}", ++i);
}
BENCHMARK(SpdlogEmitFlushed);

}  // namespace

int main(int argc, char** argv) {
    // The settings and the log go to a folder of this run, never the user's.
    char scratch[] = "/tmp/trace_bench.XXXXXX";
    if (::mkdtemp(scratch) == nullptr) return 1;
    gScratch = scratch;
    ::setenv("XDG_CONFIG_HOME", scratch, 1);
    spdlog::set_automatic_registration(false);

    // Logging is on once the log file exists.
    std::ofstream(velmora::filesupport::Dir::PrefDir().FullPathMultiByte() + "/No Client Name Log.txt");
    velmora::debug::GetTraceVolume(Category());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    velmora::console::ConsoleLogFile::Terminate();
    velmora::debug::ShutdownTraceManager();
    std::filesystem::remove_all(gScratch);
    return 0;
}
