// Thread pools side by side: velmora's pool, a TBB task arena and Boost.Asio's thread_pool, each
// with 1, 4, 8 and 16 workers. Throughput: 1 or 8 posting threads each post a round of empty
// functions and wait until their own have run. Latency: one function posted to a busy pool (its
// workers just ran the last one) and to an idle one (nothing posted for a while), timed from
// the post to the start of the run.
#include "velmora/threads/AsyncExecutor.h"

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Functions posted by one thread in one round of Throughput; 8 posters share it.
constexpr int kRound = 16000;
// Long enough for every pool's workers to have gone to sleep; and the posts timed after such a
// gap (manual time counts only the wait, so the gaps would otherwise add up to minutes).
constexpr std::chrono::milliseconds kIdleGap{2};
constexpr int kIdlePosts = 300;

// Counts a poster's functions that have run; one per poster, on a cache line of its own.
struct alignas(64) Tally {
    std::atomic<int> mDone{0};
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

// The pool the posting threads of one run share: made by the first before the timed loop, which
// the others enter only once it is made, and dropped by it after the loop, which all leave
// together.
template <class Pool>
std::unique_ptr<Pool> gShared;

template <class Pool>
void Throughput(benchmark::State& state) {
    if (state.thread_index() == 0) gShared<Pool> = std::make_unique<Pool>(static_cast<int>(state.range(0)));
    Tally tally;
    const int round = kRound / state.threads();
    for (auto _ : state) {
        Pool& pool = *gShared<Pool>;
        for (int i = 0; i < round; ++i)
            pool.Post([&tally] { tally.mDone.fetch_add(1, std::memory_order_release); });
        tally.AwaitAndReset(round);
    }
    state.SetItemsProcessed(state.iterations() * round);
    if (state.thread_index() == 0) gShared<Pool>.reset();
}

template <class Pool>
void Latency(benchmark::State& state) {
    Pool pool(static_cast<int>(state.range(0)));
    Tally tally;
    for (auto _ : state) {
        pool.Post([&tally] { tally.mDone.fetch_add(1, std::memory_order_release); });
        tally.AwaitAndReset(1);
    }
    state.SetItemsProcessed(state.iterations());
}

template <class Pool>
void IdleLatency(benchmark::State& state) {
    Pool pool(static_cast<int>(state.range(0)));
    std::atomic<Clock::rep> ranAt{0};
    for (auto _ : state) {
        std::this_thread::sleep_for(kIdleGap);
        const Clock::time_point posted = Clock::now();
        pool.Post(
            [&ranAt] { ranAt.store(Clock::now().time_since_epoch().count(), std::memory_order_release); });
        Clock::rep ran = 0;
        while ((ran = ranAt.exchange(0, std::memory_order_acquire)) == 0) std::this_thread::yield();
        const Clock::time_point start{Clock::duration(ran)};
        state.SetIterationTime(std::chrono::duration<double>(start - posted).count());
    }
}

void Workers(benchmark::internal::Benchmark* inBench) {
    for (int workers : {1, 4, 8, 16}) inBench->Arg(workers);
}

void WorkersAndPosters(benchmark::internal::Benchmark* inBench) {
    Workers(inBench);
    inBench->Threads(1)->Threads(8)->UseRealTime();
}

BENCHMARK(Throughput<VelmoraPool>)->Apply(WorkersAndPosters);
BENCHMARK(Throughput<TbbArena>)->Apply(WorkersAndPosters);
BENCHMARK(Throughput<AsioPool>)->Apply(WorkersAndPosters);
BENCHMARK(Latency<VelmoraPool>)->Apply(Workers)->UseRealTime();
BENCHMARK(Latency<TbbArena>)->Apply(Workers)->UseRealTime();
BENCHMARK(Latency<AsioPool>)->Apply(Workers)->UseRealTime();
BENCHMARK(IdleLatency<VelmoraPool>)->Apply(Workers)->UseManualTime()->Iterations(kIdlePosts);
BENCHMARK(IdleLatency<TbbArena>)->Apply(Workers)->UseManualTime()->Iterations(kIdlePosts);
BENCHMARK(IdleLatency<AsioPool>)->Apply(Workers)->UseManualTime()->Iterations(kIdlePosts);

}  // namespace

BENCHMARK_MAIN();
