// The test fixture of the world operations: every legacy table reset, then the fixture world built
// (build_world_fixture); everything is reset again afterwards so no test leaks its world into the next.
#pragma once

#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_world.h"

#include <gtest/gtest.h>

namespace testsupport {

class world_test : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        build_world_fixture();
    }
    void TearDown() override { Legacy_ResetAll(); }
};

} // namespace testsupport
