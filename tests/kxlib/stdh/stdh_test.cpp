/*
 * Checks that start-up and shutdown switch the main-thread test and the worker pool on and off,
 * and that the memory context hooks may be called in any balance without effect.
 */
#include "kxlib/stdh/stdh.h"

#include "kxlib/ThreadSystem/kxthread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <thread>

namespace {

// Asks from a fresh thread; the join ensures that the answer is written before it is read.
bool is_main_thread_elsewhere() {
    bool answer = true;
    std::thread t([&] { answer = is_main_thread(); });
    t.join();
    return answer;
}

} // namespace

TEST(StartUp, IsMainThreadHoldsEverywhereUnlessStartedAndThenOnlyOnTheStartingThread) {
    EXPECT_TRUE(is_main_thread());
    EXPECT_TRUE(is_main_thread_elsewhere());

    EXPECT_EQ(kxmain_initialise(false), 0);
    EXPECT_TRUE(is_main_thread());
    EXPECT_FALSE(is_main_thread_elsewhere());
    // The -1 tells a task that never ran apart from one that answered no.
    int worker_answer = -1;
    kxthread::push<int>([&] {
        worker_answer = is_main_thread() ? 1 : 0;
        return 0;
    }).wait();
    EXPECT_EQ(worker_answer, 0);

    EXPECT_EQ(kxmain_terminate(), 0);
    EXPECT_TRUE(is_main_thread());
    EXPECT_TRUE(is_main_thread_elsewhere());
}

TEST(StartUp, StartsThePoolAndStopsItAgain) {
    ASSERT_EQ(kxmain_initialise(true), 0);
    const int hw = int(std::thread::hardware_concurrency());
    // One worker fewer than the hardware threads, but at least one: 8 gives 7, and 1, or 0 when
    // the number is unknown, gives 1.
    EXPECT_EQ(kxthread::get_worker_count(), size_t(std::clamp(hw - 1, 1, INT_MAX)));
    EXPECT_EQ(kxmain_terminate(), 0);
    EXPECT_EQ(kxthread::get_worker_count(), 0u);
}

TEST(StartUp, MemoryContextHooksCarryNothing) {
    memory_context_t a(nullptr), b(&a);
    EXPECT_EQ(get_global_memory_context(), nullptr);
    EXPECT_EQ(get_actual_memory_context(), nullptr);
    create_memory_context_stack(&a);
    push_memory_context(&b);
    // Still null after a push, so callers cannot rely on reading a context back.
    EXPECT_EQ(get_actual_memory_context(), nullptr);
    pop_memory_context();
    pop_memory_context(); // more pops than pushes change nothing either
    push_memory_context(nullptr);
    destroy_memory_context_stack();
    EXPECT_EQ(get_global_memory_context(), nullptr);
    EXPECT_EQ(get_actual_memory_context(), nullptr);
}
