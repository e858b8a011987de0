// The two cores a benchmark that models CI's two cores narrows itself to: taken from the cores it was given.
#include "bench/cores.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

cpu_set_t cores_set(std::initializer_list<int> cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cores) CPU_SET(c, &set);
    return set;
}

std::vector<int> cores_in(const cpu_set_t& set) {
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) cores.push_back(c);
    return cores;
}

TEST(BenchCores, TwoCoresAreTakenFromTheGivenOnes) {
    const struct {
        std::initializer_list<int> given;
        int machine;
        std::vector<int> two;
    } cases[] = {
        {{7}, 8, {6, 7}},              // scripts/bench.sh's default, the last core: and the one below it
        {{5}, 8, {4, 5}},              // BENCH_CPU=5
        {{0}, 8, {0, 1}},              // core 0: and the one above
        {{2, 3, 6}, 8, {2, 3}},        // a wider set: its first two
        {{0, 1, 2, 3, 4, 5, 6, 7}, 8, {0, 1}},
        {{3}, 1, {3}},                 // a machine of one core keeps what it gave
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first core " << *c.given.begin() << " of " << c.given.size());
        EXPECT_EQ(cores_in(benchsupport::two_cores_of(cores_set(c.given), c.machine)), c.two);
    }
}

} // namespace
