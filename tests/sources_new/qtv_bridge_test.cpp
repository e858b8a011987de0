// The bridge command queue: pushing, executing, the byte buffer and the two kinds of flush.
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::vector<int> executed;

void note_1(qtv_command_t&) { executed.push_back(1); }
void note_2(qtv_command_t&) { executed.push_back(2); }
// Writes slot 1 through the pointer in slot 0, as the texture commands write their results.
void write_result(qtv_command_t& c) { *reinterpret_cast<uint32_t*>(c.paramlist[0]) = uint32_t(c.paramlist[1]); }

class BridgeQueue : public ::testing::Test {
protected:
    void SetUp() override {
        qtv_bridge_reset();
        // Every record's own handler runs.
        qtv_set_executor(&qtv_gl_executor);
        executed.clear();
    }
    void TearDown() override { qtv_bridge_reset(); }
};

TEST_F(BridgeQueue, EmptyQueueExecutesToFalse) { EXPECT_FALSE(qtvscreen::execute_commandqueue()); }

TEST_F(BridgeQueue, RunsRecordsInPushOrderThenEmptiesQueueAndBuffer) {
    qtv_pushcommand(qtv_command_t(note_2));
    qtv_pushcommand(qtv_command_t(note_1));
    qtv_pushcommand(qtv_command_t(note_2));
    qtv_allocgl(100);
    EXPECT_FALSE(qtvscreen::execute_commandqueue());
    EXPECT_EQ(executed, (std::vector<int>{2, 1, 2}));
    EXPECT_TRUE(qtvscreen::commandqueue.empty());
    EXPECT_EQ(qtv_glbufferptr, 0u);
}

TEST_F(BridgeQueue, OnlyABatchEndingWithTheSwapEndsTheFrame) {
    struct Case {
        std::vector<qtv_handler_t> batch;
        bool ends_frame;
    } cases[] = {
        {{note_1, command_SwapBuffers}, true},
        {{command_SwapBuffers}, true},
        {{command_SwapBuffers, note_1}, false},
        {{note_1, note_2}, false},
    };
    for (const Case& c : cases) {
        for (qtv_handler_t h : c.batch) qtv_pushcommand(qtv_command_t(h));
        EXPECT_EQ(qtvscreen::execute_commandqueue(), c.ends_frame);
    }
}

TEST_F(BridgeQueue, AllocationsAreRoundedUpToFourBytes) {
    EXPECT_EQ(qtv_allocgl(1), 0u);
    EXPECT_EQ(qtv_allocgl(5), 4u);
    EXPECT_EQ(qtv_glbufferptr, 12u);
    EXPECT_EQ(qtv_allocgl(0), 12u);
    EXPECT_EQ(qtv_glbufferptr, 12u);
}

// A writer that reserved room for the most it may write keeps only what it wrote: the batch then ends as if it had
// reserved that much. Anything but the last reservation, or more than it holds, is left alone.
TEST_F(BridgeQueue, TrimmingGivesBackTheEndOfTheLastReservationOnly) {
    qtv_allocgl(8);
    const uint64_t room = qtv_allocgl(400);
    qtv_allocgl_trim(room, 41);
    EXPECT_EQ(qtv_glbufferptr, room + 44) << "rounded up to four bytes";
    EXPECT_EQ(qtv_allocgl(4), room + 44);
    struct case_t {
        const char* name;
        uint64_t offset, n;
    } const ignored[] = {
        {"an earlier reservation", 0, 4},
        {"more than the reservation holds", room + 44, 8},
        {"past the batch", room + 100, 0},
        {"the invalid offset", qtv_glbuffer_invalid, 0},
    };
    const uint64_t end = qtv_glbufferptr;
    for (const case_t& c : ignored) {
        SCOPED_TRACE(c.name);
        qtv_allocgl_trim(c.offset, c.n);
        EXPECT_EQ(qtv_glbufferptr, end);
    }
    qtv_allocgl_trim(room + 44, 0);
    EXPECT_EQ(qtv_glbufferptr, room + 44) << "the whole last reservation given back";
}

TEST_F(BridgeQueue, OverflowDoublesTheBufferOnceAndKeepsWrittenBytes) {
    ASSERT_EQ(qtv_glbuffer.size(), 262144u);
    const uint8_t early[3] = {0xAB, 0xCD, 0xEF};
    const uint64_t first = qtv_allocgl_copy(3, early);
    qtv_allocgl(300000);
    EXPECT_EQ(qtv_glbuffer.size(), 524288u);
    EXPECT_EQ(qtv_glbuffer[first], 0xAB);
    EXPECT_EQ(qtv_glbuffer[first + 2], 0xEF);
    // A second batch of the same size fits without growing again.
    qtvscreen::execute_commandqueue();
    qtv_allocgl(300000);
    EXPECT_EQ(qtv_glbuffer.size(), 524288u);
}

TEST_F(BridgeQueue, AnAllocationFarBeyondTheBufferDoublesAsOftenAsNeeded) {
    qtv_allocgl(262144 * 5);
    EXPECT_EQ(qtv_glbuffer.size(), 262144u * 8);
}

TEST_F(BridgeQueue, AnUnsizedBufferStartsAtItsWorkingSize) {
    qtv_glbuffer.clear();
    qtv_glbuffer.shrink_to_fit();
    EXPECT_EQ(qtv_allocgl(8), 0u);
    EXPECT_EQ(qtv_glbuffer.size(), 262144u);
}

TEST_F(BridgeQueue, AReservationPastTheLimitIsRefusedWithOneLogLine) {
    testsupport::LogCapture log;
    qtv_allocgl(8);
    const int32_t negative_count = -2;
    const uint8_t bytes[4] = {1, 2, 3, 4};
    for (uint64_t n : {uint64_t(negative_count) * 40, qtv_glbuffer_max_size + 1, ~uint64_t(0) - 2}) {
        EXPECT_EQ(qtv_allocgl_copy(n, bytes), qtv_glbuffer_invalid) << n;
        EXPECT_EQ(qtv_glbufferptr, 8u); // nothing reserved, the offset does not wrap
    }
    EXPECT_EQ(log.count("qtv_allocgl"), 3);
    EXPECT_EQ(qtv_glbuffer.size(), 262144u);
    // The batch goes on: the next reservation is served where the refused ones would have been.
    EXPECT_EQ(qtv_allocgl_copy(4, bytes), 8u);
    EXPECT_EQ(qtv_glbuffer[11], 4);
}

TEST_F(BridgeQueue, CopiesGoToTheAnsweredOffset) {
    qtv_allocgl(2);
    const char bytes[] = "legacy";
    const uint64_t at = qtv_allocgl_copy(6, bytes);
    EXPECT_EQ(at, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(qtv_glbuffer.data() + at), 6), "legacy");
    EXPECT_EQ(qtv_glbufferptr, 12u);
}

TEST_F(BridgeQueue, AFloatFillsTheFirstFourBytesOfItsSlot) {
    qtv_command_t c(note_1);
    c.paramlist[2] = ~uint64_t(0);
    c.set_float(2, 1.5f);
    EXPECT_EQ(c.paramlist[2], 0x3FC00000u);
    EXPECT_EQ(c.get_float(2), 1.5f);
}

TEST_F(BridgeQueue, AMainThreadFlushExecutesInPlaceWithoutTouchingTheSemaphores) {
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        qtvscreen::mainsem.wait();
        woke = true;
    });
    uint32_t result = 0;
    qtv_command_t c(write_result);
    c.paramlist[0] = reinterpret_cast<uintptr_t>(&result);
    c.paramlist[1] = 77;
    qtv_pushcommand(c);
    qtv_flushcommands(); // would block for ever on the legacy semaphore if it handed over
    EXPECT_EQ(result, 77u);
    EXPECT_TRUE(qtvscreen::commandqueue.empty());
    EXPECT_FALSE(testsupport::wait_until([&] { return woke.load(); }, std::chrono::milliseconds(50)));
    qtvscreen::mainsem.post();
    waiter.join();
    EXPECT_TRUE(woke);
}

TEST_F(BridgeQueue, ALegacyThreadFlushWaitsUntilTheMainThreadHasExecutedTheBatch) {
    uint32_t result = 0;
    bool seen_after_flush = false;
    std::thread legacy([&] {
        qtvscreen::qtvsem.wait();
        qtv_command_t c(write_result);
        c.paramlist[0] = reinterpret_cast<uintptr_t>(&result);
        c.paramlist[1] = 5;
        qtv_pushcommand(c);
        qtv_pushcommand(qtv_command_t(command_SwapBuffers));
        qtv_flushcommands();
        seen_after_flush = result == 5;
        qtvscreen::mainsem.post();
    });
    // One cycle of the game screen's lock-step loop.
    qtvscreen::handlerrunning = true;
    qtvscreen::qtvsem.post();
    qtvscreen::mainsem.wait();
    qtvscreen::handlerrunning = false;
    EXPECT_EQ(result, 0u); // the legacy side only queued
    EXPECT_TRUE(qtvscreen::execute_commandqueue());
    // Resume the legacy thread once more; it ends.
    qtvscreen::qtvsem.post();
    qtvscreen::mainsem.wait();
    legacy.join();
    EXPECT_TRUE(seen_after_flush);
}

} // namespace
