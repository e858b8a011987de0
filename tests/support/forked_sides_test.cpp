// The two sides of a test in forked processes: a side that failed ends the other's wait for it.
#include "tests/support/forked_sides.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#if defined(__SANITIZE_THREAD__)
#define QTV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QTV_THREAD_SANITIZER 1
#endif
#endif

namespace {

void stay_until_released(const testsupport::side_link_t& link) {
    while (!link.released()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The host fails before it tells the client the word the client waits for: the client's wait ends at once with no
// word, and it reports so long before its own limit; the host's report says it failed.
TEST(ForkedSides, ASideThatFailedEndsTheOthersWaitForIt) {
    testsupport::forked_sides_t sides(
        [](testsupport::side_link_t& link) {
            link.end_play(true);
            stay_until_released(link);
            return 1;
        },
        [](testsupport::side_link_t& link) {
            const std::string word = link.from_other();
            link.report(word.empty() ? "no word" : "word " + word);
            link.end_play(false);
            stay_until_released(link);
            return 0;
        });
    ASSERT_TRUE(sides.started());
    EXPECT_EQ(sides.host_line(), "error the side failed (its failures are above)");
    // Well inside the client's own limit: only a client still waiting for the host's word reaches this one.
    EXPECT_EQ(sides.client_line(testsupport::side_report_limit / 4), "no word");
    sides.release();
    EXPECT_TRUE(sides.client_end().clean());
    EXPECT_TRUE(sides.host_end().ended);
}

// A side that failed and still writes a line before its release: the test takes nothing from it after the failure
// (a test that reads on would otherwise wait out each read's limit for reports the side will not make).
TEST(ForkedSides, NothingIsReadFromASideAfterItsFailure) {
    testsupport::forked_sides_t sides(
        [](testsupport::side_link_t& link) {
            link.end_play(true);
            link.report("a line after the failure");
            stay_until_released(link);
            return 1;
        },
        [](testsupport::side_link_t& link) {
            link.report("played");
            link.end_play(false);
            stay_until_released(link);
            return 0;
        });
    ASSERT_TRUE(sides.started());
    EXPECT_EQ(sides.host_line(), "error the side failed (its failures are above)");
    EXPECT_EQ(sides.host_line(), "");
    EXPECT_EQ(sides.client_line(), "played");
    sides.release();
    EXPECT_TRUE(sides.client_end().clean());
    EXPECT_TRUE(sides.host_end().ended);
}

#ifdef QTV_THREAD_SANITIZER
// Written by two threads with nothing between them that orders the writes: the race the side commits on purpose.
volatile int raced_on = 0;

// The thread sanitizer's report in a side ends the side at once, with the sanitizer's exit status: the side's own way
// out (_exit, status 0 here) never comes, where the process went on and the test passed with the report only printed
// (a forked side never reaches the normal exit at which the sanitizer would fail the process).
TEST(ForkedSides, ARaceInASideEndsItAtTheThreadSanitizersReport) {
    testsupport::forked_sides_t sides(
        [](testsupport::side_link_t& link) {
            std::atomic<bool> written{false};
            std::thread other([&written] {
                raced_on = 1;
                written.store(true, std::memory_order_relaxed);
            });
            while (!written.load(std::memory_order_relaxed)) std::this_thread::yield();
            raced_on = 2;
            other.join();
            link.report("raced and went on");
            link.end_play(false);
            stay_until_released(link);
            return 0;
        },
        [](testsupport::side_link_t& link) {
            link.end_play(false);
            stay_until_released(link);
            return 0;
        });
    ASSERT_TRUE(sides.started());
    EXPECT_EQ(sides.host_line(), "");
    sides.release();
    const testsupport::forked_sides_t::end_t host = sides.host_end();
    ASSERT_TRUE(host.ended);
    EXPECT_FALSE(host.clean());
    EXPECT_TRUE(WIFEXITED(host.status) && WEXITSTATUS(host.status) == 66) << "status " << host.status;
    EXPECT_TRUE(sides.client_end().clean());
}
#endif

} // namespace
