// The hand-over of two threads through a pair of semaphores, as the main and legacy threads hand each frame over,
// on one core shared with two busy loops: our semaphore against the standard counting semaphore, in one run.
#include "bench/goal.h"
#include "bench/side_by_side.h"
#include "kxlib/ThreadSystem/kxthread.h"

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <semaphore>
#include <thread>
#include <vector>

namespace {

constexpr int handovers = 200;

// The core the benchmark runs on (scripts/bench.sh pins it to one); every thread it starts is held there.
int benchmark_core() {
    const int here = sched_getcpu();
    return here >= 0 ? here : 0;
}

void hold_on_core(std::thread& t, int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    pthread_setaffinity_np(t.native_handle(), sizeof set, &set);
}

void hold_here(int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// Two programs' worth of work on the core: loops that never wait.
class busy_loops_t {
  public:
    busy_loops_t(int count, int core) {
        for (int i = 0; i < count; ++i) {
            loops_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) benchmark::DoNotOptimize(spins_ += 1);
            });
            hold_on_core(loops_.back(), core);
        }
    }
    ~busy_loops_t() {
        stop_ = true;
        for (std::thread& t : loops_) t.join();
    }

  private:
    std::atomic<bool> stop_{false};
    uint64_t spins_ = 0;
    std::vector<std::thread> loops_;
};

struct ours_t {
    kxthread::semaphore_t sem{0};
    void post() { sem.post(); }
    void wait() { sem.wait(); }
};
struct standard_t {
    std::counting_semaphore<> sem{0};
    void post() { sem.release(); }
    void wait() { sem.acquire(); }
};

// handovers round trips: this thread posts the other's semaphore and waits on its own, the other the reverse.
template <class Semaphore> void hand_over(int core) {
    Semaphore to_other, to_this;
    std::thread other([&] {
        for (int i = 0; i < handovers; ++i) {
            to_other.wait();
            to_this.post();
        }
    });
    hold_on_core(other, core);
    for (int i = 0; i < handovers; ++i) {
        to_other.post();
        to_this.wait();
    }
    other.join();
}

void BM_HandOverBesideBusyLoops(benchmark::State& state) {
    const int core = benchmark_core();
    hold_here(core);
    busy_loops_t busy(2, core);
    benchsupport::side_by_side(
        state, [core] { hand_over<ours_t>(core); }, [core] { hand_over<standard_t>(core); },
        benchsupport::wall_seconds);
    state.counters["ours_us_per_handover"] = state.counters["ours_ms"] * 1e3 / handovers;
}
BENCHMARK(BM_HandOverBesideBusyLoops)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_HandOverBesideBusyLoops", "ratio", at_most, 0.1, "",
               "frame hand-over beside 2 busy loops / std::counting_semaphore");

} // namespace
