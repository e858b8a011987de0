#include "kxlib/stdh/clock.h"

#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

TEST(Clock, FakeSourceReplacesAndRestoresTheTickCounter) {
    {
        testsupport::FakeClock clock(500);
        EXPECT_EQ(kxclock::ticks(), 500u);
        kxclock::delay(20); // no real wait: the fake advances
        EXPECT_EQ(kxclock::ticks(), 520u);
        clock.advance(5);
        EXPECT_EQ(kxclock::ticks(), 525u);
    }
    // Back on SDL's counter, which moves forward by itself.
    const uint32_t a = kxclock::ticks();
    kxclock::delay(2);
    EXPECT_GE(kxclock::ticks(), a + 1);
}
