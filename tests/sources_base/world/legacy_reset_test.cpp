#include "sources_base/world/legacy_reset.h"

#include <gtest/gtest.h>

namespace {
int counter = 0;
void reset_counter() { counter = 0; }
} // namespace

TEST(LegacyReset, RunsEveryRegisteredReset) {
    Legacy_RegisterReset(&reset_counter);
    counter = 5;
    Legacy_ResetAll();
    EXPECT_EQ(counter, 0);
}
