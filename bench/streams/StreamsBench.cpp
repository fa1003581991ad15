// Sequential file I/O through the buffered streams over the platform file streams, beside stdio
// with the same buffer size and plain read(2)/write(2) of whole buffers (the ceiling);
// big-endian serialisation of integers beside a hand-written htonl loop; CRC-32 beside zlib and
// libdeflate; and run-length coding of three kinds of data.
#include "velmora/filesupport/BufferedByteStream.h"
#include "velmora/filesupport/CRCByteStream.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/PlatformByteStream.h"
#include "velmora/filesupport/RLEByteStream.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace velmora;
using namespace velmora::filesupport;

// The file size is a whole multiple of both the stream buffer and the small block: 256 MiB is 8192
// buffers of 32768 bytes or 65,536 blocks of 4096. The loops below count up in those steps and
// test only `done < kFileBytes`, so a size that did not divide evenly would make the last step run
// past the end.
constexpr std::uint64_t kFileBytes = 256ull << 20;
constexpr std::uint32_t kBufferSize = 32768;  // the property-list save's buffer and alignment
constexpr std::uint32_t kAlignment = 4096;
// Eight blocks fill one stream buffer, so the block benchmarks still measure the gathering of
// small calls into large ones.
constexpr std::uint32_t kBlock = 4096;
constexpr std::uint32_t kIntegers = 10'000'000;

// The process id keeps two runs at the same time from sharing a file. The path is built once, so
// every benchmark and the removal in main use the same name.
const std::string& FilePath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()) + ".bin"))
            .string();
    return path;
}

// Gives each caller its own File object on the shared path, so an iteration starts with a new
// stream over a new File.
File TheFile() { return File(FileHelper(FilePath())); }

// The readers need the file at its full size; the writers leave it so.
void EnsureFile() {
    // The overload with an error code does not throw when the file is missing. It returns the
    // largest value of its type instead, which cannot equal kFileBytes, so a missing file falls
    // through and is created.
    std::error_code error;
    if (std::filesystem::file_size(FilePath(), error) == kFileBytes) return;
    // Mode "wb" truncates, so a file of the wrong size is rewritten from the start, not patched.
    std::FILE* file = std::fopen(FilePath().c_str(), "wb");
    std::vector<char> block(kBufferSize, 'x');
    for (std::uint64_t done = 0; done < kFileBytes; done += block.size())
        std::fwrite(block.data(), 1, block.size(), file);
    std::fclose(file);
}

// Turns the iteration count into a byte total, from which the library derives bytes per second. It
// belongs after the timing loop, when iterations() holds the final count.
void Finish(benchmark::State& ioState, std::uint64_t inBytesPerIteration) {
    ioState.SetBytesProcessed(static_cast<std::int64_t>(ioState.iterations() * inBytesPerIteration));
}

// ---- writing 256 MB

void BM_Write_Velmora_Put(benchmark::State& ioState) {
    EnsureFile();
    for (auto _ : ioState) {
        // The buffered stream writes into the platform stream, so the platform stream is declared
        // first and is destroyed last.
        OPlatformByteStream platform(TheFile());
        OBufferedByteStream out(platform, kBufferSize, kAlignment);
        // The cast keeps the low eight bits, so the data cycles from 0 to 255 and byte 256 is 0
        // again.
        for (std::uint64_t i = 0; i < kFileBytes; ++i) out.Put(static_cast<unsigned char>(i));
        // Flushing inside the loop charges the last buffered bytes to the iteration, as fclose
        // does in the stdio rows.
        out.Flush();
    }
    Finish(ioState, kFileBytes);
}

void BM_Write_Stdio_Putc(benchmark::State& ioState) {
    EnsureFile();
    for (auto _ : ioState) {
        // Mode "r+b" overwrites in place. It does not create the file, hence EnsureFile first, and
        // it does not truncate, so the file keeps the size the readers need.
        std::FILE* file = std::fopen(FilePath().c_str(), "r+b");
        // setvbuf has to come before any other operation on the stream. With a null buffer the
        // library allocates the space itself.
        std::setvbuf(file, nullptr, _IOFBF, kBufferSize);
        for (std::uint64_t i = 0; i < kFileBytes; ++i) std::putc(static_cast<unsigned char>(i), file);
        std::fclose(file);
    }
    Finish(ioState, kFileBytes);
}

void BM_Write_Velmora_Block4K(benchmark::State& ioState) {
    EnsureFile();
    std::vector<unsigned char> block(kBlock, 'v');
    for (auto _ : ioState) {
        OPlatformByteStream platform(TheFile());
        OBufferedByteStream out(platform, kBufferSize, kAlignment);
        // Makes 65,536 calls per iteration, each an eighth of the stream buffer.
        for (std::uint64_t done = 0; done < kFileBytes; done += kBlock) out.WriteBlock(block.data(), kBlock);
        out.Flush();
    }
    Finish(ioState, kFileBytes);
}

void BM_Write_Stdio_Fwrite4K(benchmark::State& ioState) {
    EnsureFile();
    std::vector<unsigned char> block(kBlock, 's');
    for (auto _ : ioState) {
        std::FILE* file = std::fopen(FilePath().c_str(), "r+b");
        std::setvbuf(file, nullptr, _IOFBF, kBufferSize);
        for (std::uint64_t done = 0; done < kFileBytes; done += kBlock)
            std::fwrite(block.data(), 1, kBlock, file);
        std::fclose(file);
    }
    Finish(ioState, kFileBytes);
}

// One system call per 32768 bytes, 8192 per iteration, with no user-space buffer to copy through.
void BM_Write_Posix_Ceiling(benchmark::State& ioState) {
    EnsureFile();
    std::vector<unsigned char> block(kBufferSize, 'p');
    for (auto _ : ioState) {
        // Without O_TRUNC the file keeps its length and the writes replace its existing bytes.
        const int fd = ::open(FilePath().c_str(), O_WRONLY | O_CLOEXEC);
        for (std::uint64_t done = 0; done < kFileBytes; done += kBufferSize) {
            if (::write(fd, block.data(), kBufferSize) != kBufferSize) ioState.SkipWithError("short write");
        }
        ::close(fd);
    }
    Finish(ioState, kFileBytes);
}

// ---- reading 256 MB

void BM_Read_Velmora_Get(benchmark::State& ioState) {
    EnsureFile();
    for (auto _ : ioState) {
        IPlatformByteStream platform(TheFile());
        IBufferedByteStream in(platform, kBufferSize, kAlignment);
        // The sum gives every byte read a use, and DoNotOptimize then keeps the compiler from
        // dropping the loop. It can pass 32 bits, which is harmless because unsigned arithmetic
        // wraps.
        unsigned sum = 0;
        for (std::uint64_t i = 0; i < kFileBytes; ++i) sum += in.Get();
        benchmark::DoNotOptimize(sum);
    }
    Finish(ioState, kFileBytes);
}

void BM_Read_Stdio_Getc(benchmark::State& ioState) {
    EnsureFile();
    for (auto _ : ioState) {
        std::FILE* file = std::fopen(FilePath().c_str(), "rb");
        std::setvbuf(file, nullptr, _IOFBF, kBufferSize);
        unsigned sum = 0;
        // The loop ends by count, not by EOF, and so relies on EnsureFile having given the file
        // its full size.
        for (std::uint64_t i = 0; i < kFileBytes; ++i) sum += static_cast<unsigned>(std::getc(file));
        benchmark::DoNotOptimize(sum);
        std::fclose(file);
    }
    Finish(ioState, kFileBytes);
}

void BM_Read_Velmora_Block4K(benchmark::State& ioState) {
    EnsureFile();
    std::vector<unsigned char> block(kBlock);
    for (auto _ : ioState) {
        IPlatformByteStream platform(TheFile());
        IBufferedByteStream in(platform, kBufferSize, kAlignment);
        // Every call reads into the same 4096 bytes, so the destination stays small and only the
        // last block is left at the end.
        for (std::uint64_t done = 0; done < kFileBytes; done += kBlock) in.ReadBlock(block.data(), kBlock);
        benchmark::DoNotOptimize(block.data());
    }
    Finish(ioState, kFileBytes);
}

void BM_Read_Stdio_Fread4K(benchmark::State& ioState) {
    EnsureFile();
    std::vector<unsigned char> block(kBlock);
    for (auto _ : ioState) {
        std::FILE* file = std::fopen(FilePath().c_str(), "rb");
        std::setvbuf(file, nullptr, _IOFBF, kBufferSize);
        for (std::uint64_t done = 0; done < kFileBytes; done += kBlock)
            std::fread(block.data(), 1, kBlock, file);
        benchmark::DoNotOptimize(block.data());
        std::fclose(file);
    }
    Finish(ioState, kFileBytes);
}

void BM_Read_Posix_Ceiling(benchmark::State& ioState) {
    EnsureFile();
    std::vector<unsigned char> block(kBufferSize);
    for (auto _ : ioState) {
        const int fd = ::open(FilePath().c_str(), O_RDONLY | O_CLOEXEC);
        for (std::uint64_t done = 0; done < kFileBytes; done += kBufferSize) {
            if (::read(fd, block.data(), kBufferSize) != kBufferSize) ioState.SkipWithError("short read");
        }
        // Passing the pointer makes the compiler treat the buffer as used, though no code looks at
        // the bytes.
        benchmark::DoNotOptimize(block.data());
        ::close(fd);
    }
    Finish(ioState, kFileBytes);
}

// ---- serialising 10 M integers in memory

// Collects blocks into memory, as a file would, so only the serialisation is measured.
class MemorySink : public OByteStream {
public:
    // The whole capacity is allocated here, outside the timing loops. Put and WriteBlock store at
    // mPosition without growing the vector, so the capacity must cover everything that is written.
    explicit MemorySink(std::size_t inCapacity) : mBytes(inCapacity) {}
    void Put(unsigned char inByte) override { mBytes[mPosition++] = inByte; }
    void WriteBlock(const unsigned char* inBuffer, std::uint32_t inCount) override {
        std::memcpy(mBytes.data() + mPosition, inBuffer, inCount);
        mPosition += inCount;
    }
    // Moves only the write position. The stored bytes stay until later writes replace them.
    void CurPos(unsigned long long inPosition) override { mPosition = inPosition; }
    unsigned long long CurPos() const override { return mPosition; }
    // Returns the full capacity, not just the part up to mPosition; bytes never written are zero.
    const std::vector<unsigned char>& Bytes() const { return mBytes; }

private:
    std::vector<unsigned char> mBytes;
    unsigned long long mPosition = 0;
};

// Reads from a vector it does not own, which must outlive it and keep its storage. Get and
// ReadBlock do not test for the end, so the caller must stay within Length().
class MemorySource : public IByteStream {
public:
    explicit MemorySource(const std::vector<unsigned char>& inBytes) : mBytes(inBytes) {}
    unsigned char Get() override { return mBytes[mPosition++]; }
    void ReadBlock(unsigned char* outBuffer, std::uint32_t inCount) override {
        std::memcpy(outBuffer, mBytes.data() + mPosition, inCount);
        mPosition += inCount;
    }
    void CurPos(unsigned long long inPosition) override { mPosition = inPosition; }
    unsigned long long CurPos() const override { return mPosition; }
    unsigned long long Length() const override { return mBytes.size(); }

private:
    const std::vector<unsigned char>& mBytes;
    unsigned long long mPosition = 0;
};

void BM_Serialise_Velmora(benchmark::State& ioState) {
    MemorySink sink(4ull * kIntegers);
    for (auto _ : ioState) {
        OBufferedByteStream out(sink, kBufferSize, kAlignment);
        for (std::uint32_t i = 0; i < kIntegers; ++i) out << i;
        out.Flush();
        benchmark::DoNotOptimize(sink.Bytes().data());
    }
    Finish(ioState, 4ull * kIntegers);
}

void BM_Serialise_Htonl(benchmark::State& ioState) {
    std::vector<unsigned char> bytes(4ull * kIntegers);
    for (auto _ : ioState) {
        for (std::uint32_t i = 0; i < kIntegers; ++i) {
            // htonl puts the most significant byte first whatever the host order: 1 is stored as
            // 00 00 00 01.
            const std::uint32_t wire = htonl(i);
            // memcpy avoids any demand on the alignment of the byte buffer. The offset is computed
            // in 64 bits; the last integer, 9,999,999, goes to offset 39,999,996.
            std::memcpy(bytes.data() + 4ull * i, &wire, 4);
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    Finish(ioState, 4ull * kIntegers);
}

// Built once by the library's own writer and shared by both deserialising benchmarks. The ntohl
// loop therefore also depends on `<<` writing four big-endian bytes per integer with nothing
// between them.
const std::vector<unsigned char>& SerialisedIntegers() {
    static const std::vector<unsigned char> bytes = [] {
        MemorySink sink(4ull * kIntegers);
        OBufferedByteStream out(sink, kBufferSize, kAlignment);
        for (std::uint32_t i = 0; i < kIntegers; ++i) out << i;
        // The 40,000,000 bytes are not a multiple of the buffer size, so the flush has to come
        // before the bytes are taken, or the tail could still be in the stream's buffer.
        out.Flush();
        // Returns a copy, since the sink and its vector end with this lambda.
        return sink.Bytes();
    }();
    return bytes;
}

void BM_Deserialise_Velmora(benchmark::State& ioState) {
    const std::vector<unsigned char>& bytes = SerialisedIntegers();
    for (auto _ : ioState) {
        // A new source starts at position 0, so every iteration decodes the same integers from the
        // beginning.
        MemorySource source(bytes);
        IBufferedByteStream in(source, kBufferSize, kAlignment);
        std::uint32_t sum = 0;
        for (std::uint32_t i = 0; i < kIntegers; ++i) {
            std::uint32_t value;
            in >> value;
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    Finish(ioState, 4ull * kIntegers);
}

void BM_Deserialise_Ntohl(benchmark::State& ioState) {
    const std::vector<unsigned char>& bytes = SerialisedIntegers();
    for (auto _ : ioState) {
        std::uint32_t sum = 0;
        for (std::uint32_t i = 0; i < kIntegers; ++i) {
            std::uint32_t wire;
            std::memcpy(&wire, bytes.data() + 4ull * i, 4);
            // The total wraps modulo 2^32, just as in the stream version, so both loops do the
            // same arithmetic on the decoded values.
            sum += ntohl(wire);
        }
        benchmark::DoNotOptimize(sum);
    }
    Finish(ioState, 4ull * kIntegers);
}

// ---- CRC-32 of 256 MB in memory, in blocks of 1 MiB

constexpr std::uint64_t kCrcBytes = 256ull << 20;
// An iteration checksums 256 such blocks, carrying the running value from one to the next.
constexpr std::uint32_t kCrcBlock = 1u << 20;

// The fixed seed gives the same bytes in every run. main reaches this first through
// ChecksumsAgree, so the generation is done before any benchmark starts.
const std::vector<unsigned char>& RandomBytes() {
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> random(kCrcBytes);
        std::mt19937_64 generator(42);
        // Each step stores one 64-bit word; the total is a multiple of 8, so the last copy ends
        // exactly at the end of the vector.
        for (std::uint64_t i = 0; i < kCrcBytes; i += 8) {
            const std::uint64_t word = generator();
            std::memcpy(random.data() + i, &word, 8);
        }
        return random;
    }();
    return bytes;
}

// Takes blocks and drops them, so only the checksum is measured.
class DiscardingSink : public OByteStream {
public:
    void Put(unsigned char) override {}
    void WriteBlock(const unsigned char*, std::uint32_t) override {}
    void CurPos(unsigned long long) override {}
    // Reports 0 however much was written, as no position is kept.
    unsigned long long CurPos() const override { return 0; }
};

void BM_Crc32_Velmora(benchmark::State& ioState) {
    const std::vector<unsigned char>& bytes = RandomBytes();
    for (auto _ : ioState) {
        DiscardingSink sink;
        // A new stream for each iteration starts the checksum afresh, as the peers do by resetting
        // crc.
        OCRCByteStream crc(sink);
        for (std::uint64_t done = 0; done < kCrcBytes; done += kCrcBlock)
            crc.WriteBlock(bytes.data() + done, kCrcBlock);
        benchmark::DoNotOptimize(crc.Value());
    }
    Finish(ioState, kCrcBytes);
}

void BM_Crc32_Zlib(benchmark::State& ioState) {
    const std::vector<unsigned char>& bytes = RandomBytes();
    for (auto _ : ioState) {
        // Given a null buffer, zlib returns the starting value for a new checksum, which is 0.
        uLong crc = crc32(0, nullptr, 0);
        for (std::uint64_t done = 0; done < kCrcBytes; done += kCrcBlock)
            crc = crc32(crc, bytes.data() + done, kCrcBlock);
        benchmark::DoNotOptimize(crc);
    }
    Finish(ioState, kCrcBytes);
}

void BM_Crc32_Libdeflate(benchmark::State& ioState) {
    const std::vector<unsigned char>& bytes = RandomBytes();
    for (auto _ : ioState) {
        std::uint32_t crc = 0;
        for (std::uint64_t done = 0; done < kCrcBytes; done += kCrcBlock)
            crc = libdeflate_crc32(crc, bytes.data() + done, kCrcBlock);
        benchmark::DoNotOptimize(crc);
    }
    Finish(ioState, kCrcBytes);
}

// The three agree, or the rows mean nothing.
bool ChecksumsAgree() {
    const std::vector<unsigned char>& bytes = RandomBytes();
    DiscardingSink sink;
    OCRCByteStream crc(sink);
    // Compares the three over the first 1 MiB only, in a single call each.
    crc.WriteBlock(bytes.data(), kCrcBlock);
    return crc.Value() == crc32(0, bytes.data(), kCrcBlock) &&
           crc.Value() == libdeflate_crc32(0, bytes.data(), kCrcBlock);
}

// ---- run-length coding of 64 MB in memory

constexpr std::uint64_t kRleBytes = 64ull << 20;

// Runs of 1 to 64 equal bytes, as in simple images.
std::vector<unsigned char> RunsOfBytes() {
    std::vector<unsigned char> bytes;
    bytes.reserve(kRleBytes);
    std::mt19937 generator(7);
    while (bytes.size() < kRleBytes) {
        // Draws a length from 1 to 64 and clips it to the space left: with 10 bytes to go, a draw
        // of 40 adds 10. The result is then exactly kRleBytes long, a whole number of the blocks
        // that RleEncode feeds.
        const std::size_t length = std::min<std::size_t>(1 + generator() % 64, kRleBytes - bytes.size());
        // Neighbouring runs can draw the same value and join, so a run in the data may be longer
        // than 64.
        bytes.insert(bytes.end(), length, static_cast<unsigned char>(generator()));
    }
    return bytes;
}

// The input length must be a multiple of kBlock, because every WriteBlock passes a full 4096
// bytes.
void RleEncode(benchmark::State& ioState, const std::vector<unsigned char>& inBytes) {
    // Leaves room for output larger than the input: one byte more for every 64, plus 16. For 64
    // MiB that is 67,108,864 + 1,048,576 + 16 = 68,157,456 bytes.
    MemorySink sink(inBytes.size() + inBytes.size() / 64 + 16);
    for (auto _ : ioState) {
        // Rewinds the sink, so each iteration overwrites the previous output in the same storage.
        sink.CurPos(0);
        ORLEByteStream rle(sink);
        for (std::uint64_t done = 0; done < inBytes.size(); done += kBlock)
            rle.WriteBlock(inBytes.data() + done, kBlock);
        rle.Flush();
        benchmark::DoNotOptimize(sink.Bytes().data());
    }
    // Counts input bytes, not coded ones, so the rates of the three kinds of data can be compared.
    Finish(ioState, inBytes.size());
}

void BM_Rle_Encode_Random(benchmark::State& ioState) {
    // Copies the first 64 MiB of the shared random data. Both calls return the same vector, so the
    // iterators form a valid range.
    const std::vector<unsigned char> bytes(RandomBytes().begin(), RandomBytes().begin() + kRleBytes);
    RleEncode(ioState, bytes);
}

void BM_Rle_Encode_Runs(benchmark::State& ioState) { RleEncode(ioState, RunsOfBytes()); }

// The whole input is a single run, the opposite extreme to the random bytes.
void BM_Rle_Encode_Uniform(benchmark::State& ioState) {
    RleEncode(ioState, std::vector<unsigned char>(kRleBytes, 0));
}

// Each file benchmark moves 256 MB per iteration; a few iterations give stable medians.
#define VELMORA_FILE_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)

// The file rows are timed by the wall clock, since waiting for I/O is not CPU time. Each one calls
// EnsureFile itself, so a filter can select any of them alone.
VELMORA_FILE_BENCH(BM_Write_Velmora_Put);
VELMORA_FILE_BENCH(BM_Write_Stdio_Putc);
VELMORA_FILE_BENCH(BM_Write_Velmora_Block4K);
VELMORA_FILE_BENCH(BM_Write_Stdio_Fwrite4K);
VELMORA_FILE_BENCH(BM_Write_Posix_Ceiling);
VELMORA_FILE_BENCH(BM_Read_Velmora_Get);
VELMORA_FILE_BENCH(BM_Read_Stdio_Getc);
VELMORA_FILE_BENCH(BM_Read_Velmora_Block4K);
VELMORA_FILE_BENCH(BM_Read_Stdio_Fread4K);
VELMORA_FILE_BENCH(BM_Read_Posix_Ceiling);
// The in-memory rows set no iteration count and leave the library to choose one.
BENCHMARK(BM_Serialise_Velmora)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialise_Htonl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Deserialise_Velmora)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Deserialise_Ntohl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32_Velmora)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32_Zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32_Libdeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rle_Encode_Random)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rle_Encode_Runs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rle_Encode_Uniform)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of using BENCHMARK_MAIN, because the checksums are compared before the run
// and the file is removed after it.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Stops before any benchmark runs. The file does not exist yet at this point, since only the
    // benchmarks create it, so there is nothing to remove.
    if (!ChecksumsAgree()) {
        std::fprintf(stderr, "CRC-32 differs from the peers'\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With an error code, a failed removal neither throws nor changes the exit status.
    std::error_code ignored;
    std::filesystem::remove(FilePath(), ignored);
    return 0;
}
