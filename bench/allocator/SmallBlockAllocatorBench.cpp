// The small-block allocator beside the allocators a host would pick instead: glibc malloc,
// jemalloc, mimalloc and tcmalloc. Each allocator runs in a forked child of its own, so that the
// child's peak resident size is that allocator's; the parent prints each peer's throughput as a
// ratio to velmora's.
#include "velmora/utility/SmallBlockAllocator.h"

#include "velmora/UTFString.h"

#include <benchmark/benchmark.h>
#include <gperftools/tcmalloc.h>
#include <mimalloc.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace sba = velmora::utility::SmallBlockAllocator;

// One allocator under test, called through plain function pointers so that every peer pays the
// same call overhead.
struct Peer {
    const char* mName;
    void* (*mAllocate)(std::size_t);
    void (*mFree)(void*, std::size_t);
};

void* (*gGlibcMalloc)(std::size_t) = nullptr;
void (*gGlibcFree)(void*) = nullptr;

const std::array<Peer, 5> kPeers = {{
    {"velmora", [](std::size_t n) { return sba::Allocate(static_cast<unsigned int>(n)); },
     [](void* p, std::size_t n) { sba::Dispose(p, static_cast<unsigned int>(n)); }},
    {"glibc", [](std::size_t n) { return gGlibcMalloc(n); }, [](void* p, std::size_t) { gGlibcFree(p); }},
    // jemalloc is linked first, so its malloc is the process's malloc.
    {"jemalloc", [](std::size_t n) { return std::malloc(n); }, [](void* p, std::size_t) { std::free(p); }},
    {"mimalloc", [](std::size_t n) { return mi_malloc(n); }, [](void* p, std::size_t) { mi_free(p); }},
    {"tcmalloc", [](std::size_t n) { return tc_malloc(n); }, [](void* p, std::size_t) { tc_free(p); }},
}};

const Peer* gPeer = nullptr;

// Sizes drawn once, the same for every allocator.
std::vector<std::size_t> MakeSizes(std::size_t inCount, std::size_t inLow, std::size_t inHigh) {
    std::mt19937 random(42);
    std::uniform_int_distribution<std::size_t> pick(inLow, inHigh);
    std::vector<std::size_t> sizes(inCount);
    for (std::size_t& size : sizes) size = pick(random);
    return sizes;
}

const std::vector<std::size_t>& ChurnSizes() {
    static const std::vector<std::size_t> sizes = MakeSizes(1 << 16, 8, 512);
    return sizes;
}

// (a) String churn: each thread keeps a window of live blocks and replaces a random one per step.
void Churn(benchmark::State& state) {
    constexpr std::size_t kWindow = 1024;
    const std::vector<std::size_t>& sizes = ChurnSizes();
    std::vector<std::pair<void*, std::size_t>> live(kWindow, {nullptr, 0});
    std::size_t step = static_cast<std::size_t>(state.thread_index()) * 7919;
    for (auto _ : state) {
        auto& slot = live[(step * 2654435761u >> 7) % kWindow];
        if (slot.first != nullptr) gPeer->mFree(slot.first, slot.second);
        const std::size_t size = sizes[step % sizes.size()];
        slot.first = gPeer->mAllocate(size);
        slot.second = size;
        static_cast<char*>(slot.first)[0] = 1;
        ++step;
    }
    for (auto& slot : live)
        if (slot.first != nullptr) gPeer->mFree(slot.first, slot.second);
    state.SetItemsProcessed(state.iterations());
}

// (a') Churn with cross-thread frees: as churn, but every fifth block replaced goes to the next
// thread (in a ring of the threads), which frees it. Each thread's inbox is a single-producer
// ring; a thread empties its own every 32 steps. One thread sends to itself.
constexpr int kMaxThreads = 16;

struct alignas(64) Inbox {
    static constexpr std::size_t kSlots = 8192;
    std::atomic<std::size_t> mHead{0};  // written by the sender
    alignas(64) std::atomic<std::size_t> mTail{0};  // written by the receiver
    alignas(64) std::array<std::pair<void*, std::size_t>, kSlots> mItems{};
};

std::array<Inbox, kMaxThreads> gInboxes;
std::atomic<int> gSendersDone{0};

void ResetCrossChurn(const benchmark::State&) { gSendersDone.store(0); }

// Frees what the thread's inbox holds; returns how many.
std::size_t EmptyInbox(Inbox& ioInbox) {
    const std::size_t head = ioInbox.mHead.load(std::memory_order_acquire);
    std::size_t tail = ioInbox.mTail.load(std::memory_order_relaxed);
    const std::size_t taken = head - tail;
    for (; tail != head; ++tail) {
        const auto& item = ioInbox.mItems[tail % Inbox::kSlots];
        gPeer->mFree(item.first, item.second);
    }
    ioInbox.mTail.store(tail, std::memory_order_release);
    return taken;
}

void CrossChurn(benchmark::State& state) {
    constexpr std::size_t kWindow = 1024;
    const std::vector<std::size_t>& sizes = ChurnSizes();
    std::vector<std::pair<void*, std::size_t>> live(kWindow, {nullptr, 0});
    const int self = state.thread_index();
    Inbox& inbox = gInboxes[static_cast<std::size_t>(self)];
    Inbox& outbox = gInboxes[static_cast<std::size_t>((self + 1) % state.threads())];
    std::size_t sent = outbox.mHead.load(std::memory_order_relaxed);
    std::size_t roomUntil = outbox.mTail.load(std::memory_order_acquire) + Inbox::kSlots;
    std::size_t step = static_cast<std::size_t>(self) * 7919;
    for (auto _ : state) {
        auto& slot = live[(step * 2654435761u >> 7) % kWindow];
        if (slot.first != nullptr) {
            if (step % 5 != 0) {
                gPeer->mFree(slot.first, slot.second);
            } else {
                if (sent == roomUntil) roomUntil = outbox.mTail.load(std::memory_order_acquire) + Inbox::kSlots;
                if (sent != roomUntil) {
                    outbox.mItems[sent % Inbox::kSlots] = slot;
                    outbox.mHead.store(++sent, std::memory_order_release);
                } else {
                    gPeer->mFree(slot.first, slot.second);  // the receiver is far behind
                }
            }
        }
        const std::size_t size = sizes[step % sizes.size()];
        slot.first = gPeer->mAllocate(size);
        slot.second = size;
        static_cast<char*>(slot.first)[0] = 1;
        if (++step % 32 == 0) EmptyInbox(inbox);
    }
    // Nothing is sent any more once every thread is here; then the inbox can be emptied for good.
    gSendersDone.fetch_add(1);
    while (gSendersDone.load() < state.threads()) {
        EmptyInbox(inbox);
        std::this_thread::yield();
    }
    EmptyInbox(inbox);
    for (auto& slot : live)
        if (slot.first != nullptr) gPeer->mFree(slot.first, slot.second);
    state.SetItemsProcessed(state.iterations());
}

// (b) Producer-consumer: blocks allocated here are freed on another thread.
void ProducerConsumer(benchmark::State& state) {
    constexpr std::size_t kRing = 4096;
    struct Item {
        void* mBlock;
        std::size_t mSize;
    };
    std::vector<Item> ring(kRing);
    std::atomic<std::size_t> head{0};  // written by the producer
    std::atomic<std::size_t> tail{0};  // written by the consumer
    std::atomic<bool> done{false};
    std::thread consumer([&] {
        std::size_t next = 0;
        for (;;) {
            const std::size_t available = head.load(std::memory_order_acquire);
            if (next == available) {
                if (done.load(std::memory_order_acquire) && next == head.load(std::memory_order_acquire)) return;
                std::this_thread::yield();
                continue;
            }
            for (; next != available; ++next) gPeer->mFree(ring[next % kRing].mBlock, ring[next % kRing].mSize);
            tail.store(next, std::memory_order_release);
        }
    });
    const std::vector<std::size_t>& sizes = ChurnSizes();
    std::size_t produced = 0;
    for (auto _ : state) {
        while (produced - tail.load(std::memory_order_acquire) >= kRing) std::this_thread::yield();
        const std::size_t size = sizes[produced % sizes.size()];
        Item& item = ring[produced % kRing];
        item.mBlock = gPeer->mAllocate(size);
        item.mSize = size;
        static_cast<char*>(item.mBlock)[0] = 1;
        head.store(++produced, std::memory_order_release);
    }
    done.store(true, std::memory_order_release);
    consumer.join();
    state.SetItemsProcessed(state.iterations());
}

// (c) A UTF-16 string built, appended to in pieces, copied and destroyed; the peers run
// std::u16string's own code over an allocator that calls them.
template <class T>
struct PeerAllocator {
    using value_type = T;
    PeerAllocator() = default;
    template <class U>
    PeerAllocator(const PeerAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(gPeer->mAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { gPeer->mFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PeerAllocator<U>&) const {
        return true;
    }
};

template <class Text>
void BuildStrings(benchmark::State& state) {
    const typename Text::value_type piece[] = {'f', 'r', 'a', 'm', 'e', ' ', '0', '1', ':', ' '};
    for (auto _ : state) {
        Text text(piece, 5);
        for (int i = 0; i < 12; ++i) text.append(piece, 10);
        Text copy(text);
        copy.append(piece, 3);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void Strings(benchmark::State& state) {
    if (gPeer == &kPeers[0]) {
        BuildStrings<velmora::UTF16String>(state);
    } else {
        BuildStrings<std::basic_string<char16_t, std::char_traits<char16_t>, PeerAllocator<char16_t>>>(state);
    }
}

// (d) One block allocated and freed over and over: in a class that keeps no empty chunk (144
// bytes) every free gives the chunk back and every allocation takes it again; the 128-byte class
// keeps it.
void PingPong(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* block = gPeer->mAllocate(size);
        benchmark::DoNotOptimize(block);
        gPeer->mFree(block, size);
    }
    state.SetItemsProcessed(state.iterations());
}

// Collects items per second by benchmark name; a median, where repetitions ran, wins.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& inRuns) override {
        ConsoleReporter::ReportRuns(inRuns);
        for (const Run& run : inRuns) {
            auto rate = run.counters.find("items_per_second");
            if (rate == run.counters.end() || run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.run_type == Run::RT_Iteration) {
                if (median || !mRates.count(run.run_name.str())) mRates[run.run_name.str()] = rate->second.value;
            }
        }
    }
    std::map<std::string, double> mRates;
};

void RegisterAll() {
    for (int threads : {1, 4, 8, 16}) benchmark::RegisterBenchmark("churn", Churn)->Threads(threads)->UseRealTime();
    for (int threads : {1, 4, 8, 16})
        benchmark::RegisterBenchmark("churn_cross", CrossChurn)->Setup(ResetCrossChurn)->Threads(threads)->UseRealTime();
    benchmark::RegisterBenchmark("producer_consumer", ProducerConsumer)->UseRealTime();
    benchmark::RegisterBenchmark("utf16_string", Strings);
    benchmark::RegisterBenchmark("ping_pong", PingPong)->Arg(128)->Arg(144);
}

struct ChildResult {
    std::map<std::string, double> mRates;
    long mPeakKiB = 0;
    bool mOk = false;
};

// Runs every benchmark for one peer in a child; its results come back through a pipe.
ChildResult RunInChild(const Peer& inPeer, int inArgc, char** inArgv) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        gPeer = &inPeer;
        std::printf("\n### %s\n", inPeer.mName);
        benchmark::Initialize(&inArgc, inArgv);
        RegisterAll();
        Collector collector;
        benchmark::RunSpecifiedBenchmarks(&collector);
        std::string out;
        for (const auto& [name, rate] : collector.mRates) out += name + "\t" + std::to_string(rate) + "\n";
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t wrote = write(channel[1], out.data() + done, out.size() - done);
            if (wrote <= 0) break;
            done += static_cast<std::size_t>(wrote);
        }
        std::fflush(nullptr);
        _exit(0);
    }
    close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    close(channel[0]);
    int status = 0;
    rusage usage{};
    ChildResult result;
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return result;
    result.mOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.mPeakKiB = usage.ru_maxrss;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t tab = text.find('\t', at);
        const std::size_t end = text.find('\n', at);
        if (tab == std::string::npos || end == std::string::npos) break;
        result.mRates[text.substr(at, tab - at)] = std::stod(text.substr(tab + 1, end - tab - 1));
        at = end + 1;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    // mimalloc and tcmalloc export __libc_malloc themselves, so glibc's own entry points are taken
    // from its handle.
    if (libc != nullptr) {
        gGlibcMalloc = reinterpret_cast<void* (*)(std::size_t)>(dlsym(libc, "malloc"));
        gGlibcFree = reinterpret_cast<void (*)(void*)>(dlsym(libc, "free"));
    }
    Dl_info where{};
    void* (*processMalloc)(std::size_t) = &std::malloc;
    if (gGlibcMalloc == nullptr || gGlibcFree == nullptr ||
        dladdr(reinterpret_cast<void*>(processMalloc), &where) == 0 || where.dli_fname == nullptr ||
        std::string(where.dli_fname).find("jemalloc") == std::string::npos) {
        std::fprintf(stderr, "the process's malloc must be jemalloc's, and glibc's must be reachable\n");
        return 1;
    }

    std::map<std::string, ChildResult> results;
    for (const Peer& peer : kPeers) {
        results[peer.mName] = RunInChild(peer, argc, argv);
        if (!results[peer.mName].mOk) {
            std::fprintf(stderr, "the %s run failed\n", peer.mName);
            return 1;
        }
    }

    const ChildResult& ours = results["velmora"];
    std::printf("\n| workload | velmora (M items/s) |");
    for (std::size_t i = 1; i < kPeers.size(); ++i) std::printf(" %s |", kPeers[i].mName);
    std::printf("\n|---|---|");
    for (std::size_t i = 1; i < kPeers.size(); ++i) std::printf("---|");
    std::printf("\n");
    for (const auto& [name, rate] : ours.mRates) {
        std::printf("| %s | %.1f |", name.c_str(), rate / 1e6);
        for (std::size_t i = 1; i < kPeers.size(); ++i) {
            const auto& theirs = results[kPeers[i].mName].mRates;
            auto it = theirs.find(name);
            if (it == theirs.end()) std::printf(" - |");
            else std::printf(" %.2f |", it->second / rate);
        }
        std::printf("\n");
    }
    std::printf("| peak RSS (MiB) | %.1f |", static_cast<double>(ours.mPeakKiB) / 1024.0);
    for (std::size_t i = 1; i < kPeers.size(); ++i)
        std::printf(" %.1f |", static_cast<double>(results[kPeers[i].mName].mPeakKiB) / 1024.0);
    std::printf("\n");
    return 0;
}
