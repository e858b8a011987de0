#include "kxlib/ThreadSystem/kxthread.h"

#include "tests/support/bounded_wait.h"
#include "tests/support/exit_check.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

using namespace std::chrono_literals;
using testsupport::wait_until;

namespace {

// A job that holds its worker until the test lets it go.
struct Gate {
    kxthread::semaphore_t entered;
    kxthread::semaphore_t release;
    std::function<void()> job() {
        return [this] {
            entered.post(1);
            release.wait();
        };
    }
};

// Starts a pool of exactly `workers` threads and stops it when the test ends, whatever happens.
class PoolTest : public ::testing::Test {
protected:
    void start_pool(size_t workers) { kxthread::initialise(workers, workers); }
    void TearDown() override { kxthread::terminate(); }
    Gate gate; // outlives the workers, which may still be leaving a gated job
};

} // namespace

TEST(ThreadPool, WorkerCountIsHardwareThreadsLessOneWithinTheBounds) {
    struct Case {
        unsigned hw;
        size_t min, max, expected;
    };
    const Case cases[] = {
        {0, 1, INT_MAX, 1}, // a count reported as 0 gives min
        {1, 1, INT_MAX, 1}, {2, 1, INT_MAX, 1}, {8, 1, INT_MAX, 7}, {8, 2, 4, 4}, {2, 3, 5, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kxthread::worker_count_for(c.hw, c.min, c.max), c.expected) << c.hw << " " << c.min << " " << c.max;
}

TEST_F(PoolTest, StartUpArgumentsGiveOneWorkerPerSpareHardwareThread) {
    EXPECT_EQ(kxthread::get_worker_count(), 0u);
    kxthread::initialise(1, INT_MAX);
    const int hw = int(std::thread::hardware_concurrency());
    EXPECT_EQ(kxthread::get_worker_count(), size_t(std::clamp(hw - 1, 1, INT_MAX)));
    kxthread::initialise(hw + 2, hw + 2); // a running pool is left as it is
    EXPECT_EQ(kxthread::get_worker_count(), size_t(std::clamp(hw - 1, 1, INT_MAX)));
    kxthread::terminate();
    EXPECT_EQ(kxthread::get_worker_count(), 0u);
}

TEST_F(PoolTest, JobIdsStartAtOneAndRunOnWorkers) {
    start_pool(2);
    kxthread::semaphore_t done;
    std::mutex m;
    std::set<std::thread::id> ran_on;
    auto job = [&] {
        {
            std::lock_guard<std::mutex> lock(m);
            ran_on.insert(std::this_thread::get_id());
        }
        done.post(1);
    };
    EXPECT_EQ(kxthread::push(job), 1u);
    EXPECT_EQ(kxthread::push(job), 2u);
    EXPECT_EQ(kxthread::push(job), 3u);
    for (int i = 0; i < 3; ++i)
        done.wait();
    EXPECT_EQ(ran_on.count(std::this_thread::get_id()), 0u);
}

TEST_F(PoolTest, CancelRemovesAQueuedJobButNotATakenOne) {
    start_pool(1);
    std::atomic<bool> cancelled_ran{false}, other_ran{false};
    const uint64_t taken = kxthread::push(gate.job());
    gate.entered.wait(); // the only worker holds the first job
    const uint64_t queued = kxthread::push([&] { cancelled_ran = true; });
    const uint64_t a = kxthread::push([&] { other_ran = true; });
    const uint64_t b = kxthread::push([&] { other_ran = true; });

    EXPECT_TRUE(kxthread::cancel_id(queued));
    EXPECT_FALSE(kxthread::cancel_id(queued)); // already gone
    EXPECT_FALSE(kxthread::cancel_id(taken));
    EXPECT_FALSE(kxthread::cancel_id(9999));
    kxthread::cancel_ids({a, b, 9999});

    auto last = kxthread::push<int>([] { return 0; });
    gate.release.post(1);
    last.wait(); // queue order: everything before it has been taken or removed
    EXPECT_FALSE(cancelled_ran);
    EXPECT_FALSE(other_ran);
}

TEST_F(PoolTest, FutureWrapperDestroyedWhileQueuedWaitsForItsJob) {
    start_pool(1);
    kxthread::push(gate.job());
    gate.entered.wait();

    std::atomic<bool> job_ran{false}, ran_when_wrapper_ended{false}, wrapper_ended{false};
    auto wrapper = std::make_unique<kxthread::future_wrapper<int>>(kxthread::push<int>([&] {
        job_ran = true;
        return 7;
    }));
    EXPECT_NE(wrapper->get_id(), 0u);
    EXPECT_TRUE(wrapper->valid());
    std::thread owner([&] {
        wrapper.reset();
        ran_when_wrapper_ended = job_ran.load();
        wrapper_ended = true;
    });
    EXPECT_FALSE(wrapper_ended.load()); // the job cannot have run: the worker is held
    gate.release.post(1);
    owner.join();
    EXPECT_TRUE(ran_when_wrapper_ended);
}

TEST_F(PoolTest, CancellingAFuturesJobEndsItsWait) {
    start_pool(1);
    kxthread::push(gate.job());
    gate.entered.wait();
    bool ran = false;
    auto wrapper = kxthread::push<int>([&] {
        ran = true;
        return 1;
    });
    EXPECT_TRUE(kxthread::cancel_id(wrapper.get_id()));
    wrapper.wait(); // the broken promise ends the wait
    EXPECT_EQ(wrapper.get_id(), 0u);
    gate.release.post(1);
    EXPECT_FALSE(ran);
}

TEST_F(PoolTest, TerminateDiscardsLeftoverJobsSoTheirFuturesStopWaiting) {
    start_pool(1);
    // The worker's job lasts until terminate has told the worker to stop, so the next job stays queued.
    std::atomic<bool> saw_stop{false};
    kxthread::semaphore_t entered;
    kxthread::push([&] {
        entered.post(1);
        saw_stop = wait_until([] { return !kxthread::m_threads[0].is_running(); });
    });
    entered.wait();
    std::atomic<bool> leftover_ran{false};
    auto wrapper = std::make_shared<kxthread::future_wrapper<int>>(kxthread::push<int>([&] {
        leftover_ran = true;
        return 1;
    }));

    kxthread::terminate();
    EXPECT_TRUE(saw_stop);
    EXPECT_EQ(kxthread::get_worker_count(), 0u);

    // The waiter owns what it touches: should the wait never end, it is left behind without reaching into this
    // test's stack.
    auto waited = std::make_shared<std::atomic<bool>>(false);
    std::thread waiter([wrapper, waited] {
        wrapper->wait();
        *waited = true;
    });
    const bool released = wait_until([&] { return waited->load(); });
    if (released)
        waiter.join();
    else
        waiter.detach(); // would block for ever; fail instead of hanging
    EXPECT_TRUE(released);
    EXPECT_FALSE(leftover_ran);
}

TEST_F(PoolTest, PoolStartsAfreshAfterTerminate) {
    start_pool(1);
    kxthread::push([] {});
    kxthread::terminate();
    start_pool(1);
    bool ran = false;
    auto wrapper = kxthread::push<int>([&] {
        ran = true;
        return 0;
    });
    EXPECT_EQ(wrapper.get_id(), 1u);
    wrapper.wait();
    EXPECT_TRUE(ran);
}

// A library may end the process with exit() while the pool runs (Xlib does when the display goes away).
TEST(ThreadPool, ExitWhileTheWorkersWaitOrRunEndsTheProcess) {
    // Workers waiting on the queue.
    EXPECT_EXIT_WITHIN(20,
                       {
                           kxthread::initialise(2, 2);
                           std::exit(1);
                       },
                       1);
    // A job calling exit on a worker while the other waits; the main thread goes on waiting for its result.
    EXPECT_EXIT_WITHIN(20,
                       {
                           kxthread::initialise(2, 2);
                           kxthread::push<int>([]() -> int { std::exit(3); }).wait();
                       },
                       3);
}

TEST(ThreadPool, YieldRunsQueuedJobsOnTheCallerInOrder) {
    ASSERT_EQ(kxthread::get_worker_count(), 0u);
    std::vector<int> order;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 3; ++i)
        kxthread::push([&, i] {
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        });
    kxthread::yield();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    kxthread::yield(); // empty: returns at once
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(PoolTest, ForkAndJoinSplitsOverIdleWorkersAndTheCaller) {
    using Part = std::pair<size_t, size_t>;
    struct Case {
        size_t workers, n;
        std::set<Part> jobs;
        std::set<Part> caller;
    };
    const Case cases[] = {
        {3, 10, {{0, 2}, {2, 2}, {4, 2}}, {{6, 4}}},
        {3, 2, {{0, 1}}, {{1, 1}}},
        {3, 0, {}, {}},
        {0, 5, {}, {{0, 5}}}, // no pool: the caller does everything
    };
    for (const Case& c : cases) {
        if (c.workers)
            start_pool(c.workers);
        ASSERT_TRUE(wait_until([] { return kxthread::m_busy.load() == 0; }));
        std::mutex m;
        std::set<Part> jobs, caller;
        const auto me = std::this_thread::get_id();
        kxthread::fork_and_join(
            [&](size_t first, size_t count) {
                std::lock_guard<std::mutex> lock(m);
                (std::this_thread::get_id() == me ? caller : jobs).insert({first, count});
            },
            c.n);
        // Every part has run when the call returns.
        EXPECT_EQ(jobs, c.jobs) << "n=" << c.n;
        EXPECT_EQ(caller, c.caller) << "n=" << c.n;
        kxthread::terminate();
    }
}

TEST(PeriodicThread, TicksFollowTheScheduleAndAnOverrunRestartsIt) {
    testsupport::FakeClock clock;
    // Each tick "works" by moving the clock on; the third one takes longer than the period.
    const uint32_t work_ms[] = {30, 30, 150, 30, 30};
    std::vector<int64_t> received_ms;
    std::vector<uint64_t> overruns_seen;
    kxthread::periodic_function_thread_t t;
    t.start(
        [&](std::chrono::nanoseconds elapsed) {
            received_ms.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
            overruns_seen.push_back(t.get_overruns());
            if (received_ms.size() == std::size(work_ms))
                return false;
            clock.advance(work_ms[received_ms.size() - 1]);
            return true;
        },
        100ms);
    ASSERT_TRUE(wait_until([&] { return !t.is_alive(); }));
    t.stop();
    // 0, 100, 200 on schedule; the 150 ms tick ends at 350, so the next starts at once with that time.
    EXPECT_EQ(received_ms, (std::vector<int64_t>{0, 100, 200, 350, 450}));
    EXPECT_EQ(overruns_seen, (std::vector<uint64_t>{0, 0, 0, 1, 1}));
    EXPECT_EQ(t.get_overruns(), 1u);
    EXPECT_EQ(t.get_ticks(), 5u);
    EXPECT_EQ(t.get_last_duration(), 30ms); // the false tick leaves the timing untouched
}

TEST(PeriodicThread, PeriodZeroNeverSleepsAndCountsEveryTimedTickAsOverrun) {
    testsupport::FakeClock clock;
    kxthread::periodic_function_thread_t t;
    uint64_t ticks = 0;
    t.start([&](std::chrono::nanoseconds) { return ++ticks < 4; }, 0ns);
    ASSERT_TRUE(wait_until([&] { return !t.is_alive(); }));
    t.stop();
    EXPECT_EQ(t.get_ticks(), 4u);
    EXPECT_EQ(t.get_overruns(), 3u);
    EXPECT_EQ(clock.ticks(), 1000u); // no delay was asked for
}

TEST(PeriodicThread, InitAndExitBracketTheTicksAndStopEndsTheThread) {
    kxthread::periodic_function_thread_t t;
    std::atomic<int> inits{0}, exits{0};
    std::atomic<bool> tick_before_init{false};
    auto start = [&] {
        t.start([&] { ++inits; },
                [&](std::chrono::nanoseconds) {
                    if (inits == 0)
                        tick_before_init = true;
                    return true;
                },
                [&] { ++exits; }, 1ms);
    };
    start();
    EXPECT_TRUE(t.is_running());
    ASSERT_TRUE(wait_until([&] { return t.get_ticks() >= 3; }));

    start(); // starting a running object stops it first
    EXPECT_EQ(exits.load(), 1);
    ASSERT_TRUE(wait_until([&] { return t.get_ticks() >= 1; }));

    t.stop();
    EXPECT_FALSE(t.is_running());
    EXPECT_FALSE(t.is_alive());
    EXPECT_EQ(inits.load(), 2);
    EXPECT_EQ(exits.load(), 2);
    EXPECT_FALSE(tick_before_init);
}

TEST(PeriodicThread, StopWithoutStartAndMovesOfIdleObjectsAreHarmless) {
    kxthread::periodic_function_thread_t idle;
    idle.stop(); // returns at once
    EXPECT_FALSE(idle.is_alive());

    kxthread::periodic_function_thread_t moved(std::move(idle));
    kxthread::periodic_function_thread_t target;
    target = std::move(moved);
    std::atomic<bool> ticked{false};
    target.start(
        [&](std::chrono::nanoseconds) {
            ticked = true;
            return false;
        },
        0ns);
    ASSERT_TRUE(wait_until([&] { return !target.is_alive(); }));
    EXPECT_TRUE(ticked);
    idle.start([](std::chrono::nanoseconds) { return false; }, 0ns); // a moved-from object starts again
    idle.stop();
}

TEST(Semaphore, PostLetsThatManyWaitsPass) {
    kxthread::semaphore_t s(0);
    s.post(3);
    s.wait();
    s.wait();
    s.wait(); // three pass without blocking

    std::atomic<bool> fourth_passed{false};
    std::thread waiter([&] {
        s.wait();
        fourth_passed = true;
    });
    std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(fourth_passed.load()); // the count is spent
    s.post(1);
    waiter.join();
    EXPECT_TRUE(fourth_passed.load());
}

TEST(Semaphore, InitialCountAndOneWakePerUnit) {
    kxthread::semaphore_t s(2);
    s.wait();
    s.wait();
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            s.wait();
            ++passed;
        });
    s.post(4);
    for (std::thread& w : waiters)
        w.join();
    EXPECT_EQ(passed.load(), 4);
}
