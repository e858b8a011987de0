/*
 * Checks that the bounded string copy stays within the size it is given, pads short text with
 * zeros, cuts long text to leave room for the terminator, and returns its destination.
 */
#include "sources_base/scenario/scenario_strings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

struct BoundedCopyCase {
    const char* source;
    std::array<char, 6> expected; // five places and a guard that must stay untouched
};

TEST(ScenarioStrings, BoundedCopyFillsWithZerosAndAlwaysTerminates) {
    const BoundedCopyCase cases[] = {
        {"abc", {'a', 'b', 'c', '\0', '\0', '#'}},
        {"abcdefg", {'a', 'b', 'c', 'd', '\0', '#'}},
        {"abcde", {'a', 'b', 'c', 'd', '\0', '#'}},
        {"", {'\0', '\0', '\0', '\0', '\0', '#'}},
    };
    for (const BoundedCopyCase& c : cases) {
        std::array<char, 6> destination;
        // Marks every place beforehand, so one the copy skipped or wrongly reached shows.
        destination.fill('#');
        EXPECT_EQ(my_strncpy(destination.data(), c.source, 5), destination.data());
        EXPECT_EQ(destination, c.expected) << c.source;
    }
}

} // namespace
