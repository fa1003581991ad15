// Thread pools side by side: velmora's pool, a TBB task arena and Boost.Asio's thread_pool, each
// with 1, 4 and 8 workers. Throughput posts a batch of small functions and waits for all of them;
// latency posts one function at a time and waits for it to run.
#include "velmora/threads/AsyncExecutor.h"

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <thread>

namespace {

constexpr int kBatch = 10000;

// The work each posted function does: a little arithmetic and a counter.
struct Tally {
    std::atomic<int> mDone{0};
    void Run() {
        int x = 0;
        for (int i = 0; i < 50; ++i) benchmark::DoNotOptimize(x += i);
        mDone.fetch_add(1, std::memory_order_release);
    }
    void AwaitAndReset(int inCount) {
        while (mDone.load(std::memory_order_acquire) < inCount) std::this_thread::yield();
        mDone.store(0, std::memory_order_relaxed);
    }
};

struct VelmoraPool {
    explicit VelmoraPool(int inWorkers)
        : mPool(velmora::threads::CreateAsyncThreadedExecutor("bench", inWorkers,
                                                              velmora::threads::kThreadPriority_Normal)) {}
    ~VelmoraPool() {
        mPool->Shutdown();
        mPool->Join();
    }
    template <class F>
    void Post(const F& inFunction) {
        mPool->Execute(inFunction, 0);
    }
    boost::shared_ptr<velmora::threads::AsyncThreadedExecutor> mPool;
};

struct TbbArena {
    // No slot is kept for the posting thread: like the others, only the workers run the work.
    explicit TbbArena(int inWorkers) : mArena(inWorkers, 0) {}
    template <class F>
    void Post(const F& inFunction) {
        mArena.enqueue(inFunction);
    }
    tbb::task_arena mArena;
};

struct AsioPool {
    explicit AsioPool(int inWorkers) : mPool(static_cast<std::size_t>(inWorkers)) {}
    ~AsioPool() { mPool.join(); }
    template <class F>
    void Post(const F& inFunction) {
        boost::asio::post(mPool, inFunction);
    }
    boost::asio::thread_pool mPool;
};

template <class Pool>
void Throughput(benchmark::State& state) {
    Pool pool(static_cast<int>(state.range(0)));
    Tally tally;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) pool.Post([&tally] { tally.Run(); });
        tally.AwaitAndReset(kBatch);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

template <class Pool>
void Latency(benchmark::State& state) {
    Pool pool(static_cast<int>(state.range(0)));
    Tally tally;
    for (auto _ : state) {
        pool.Post([&tally] { tally.Run(); });
        tally.AwaitAndReset(1);
    }
    state.SetItemsProcessed(state.iterations());
}

void Workers(benchmark::internal::Benchmark* inBench) { inBench->Arg(1)->Arg(4)->Arg(8)->UseRealTime(); }

BENCHMARK(Throughput<VelmoraPool>)->Apply(Workers);
BENCHMARK(Throughput<TbbArena>)->Apply(Workers);
BENCHMARK(Throughput<AsioPool>)->Apply(Workers);
BENCHMARK(Latency<VelmoraPool>)->Apply(Workers);
BENCHMARK(Latency<TbbArena>)->Apply(Workers);
BENCHMARK(Latency<AsioPool>)->Apply(Workers);

}  // namespace

BENCHMARK_MAIN();
