// The checked formatter of keyed texts: a data file's text is filled only when its conversions match the values.
#include "sources_base/story/story_format.h"

#include <gtest/gtest.h>

namespace {

TEST(StoryFormatChecked, FillsOnlyTheConversionsItHasValuesFor) {
    const struct {
        const char* format;
        const char* expected; // nullptr: refused
    } cases[] = {
        {"%s sabotaged on %s", "Laser sabotaged on Terra"},
        {"Sabotage on %s", "Sabotage on Laser"},   // fewer conversions than values
        {"100%% sure: %s", "100% sure: Laser"},
        {"no values at all", "no values at all"},
        {"", ""},
        {"%s %s %s", nullptr},                     // more conversions than values
        {"%d on %s", nullptr},                     // a number where a text is given
        {"%n", nullptr},                           // writes memory
        {"%x and %s", nullptr},                    // leaks the stack
        {"%10s", nullptr},                         // a width
        {"%-s", nullptr},                          // a flag
        {"ends in %", nullptr},                    // a lone % at the end
    };
    for (const auto& c : cases) {
        const std::optional<std::string> out = st_FormatChecked(c.format, {"Laser", "Terra"});
        if (c.expected) {
            ASSERT_TRUE(out.has_value()) << c.format;
            EXPECT_EQ(*out, c.expected) << c.format;
        } else {
            EXPECT_FALSE(out.has_value()) << c.format;
        }
    }
}

TEST(StoryFormatChecked, NumbersGoToPercentDAndTextsToPercentS) {
    EXPECT_EQ(st_FormatChecked("%d credits for %s", {25000, "Terra"}),
              std::optional<std::string>("25000 credits for Terra"));
    EXPECT_EQ(st_FormatChecked("%d", {-7}), std::optional<std::string>("-7"));
    EXPECT_FALSE(st_FormatChecked("%s", {25000}).has_value());
    EXPECT_EQ(st_FormatChecked(nullptr, {1}), std::optional<std::string>(""));
    // A null text value counts as an empty text.
    EXPECT_EQ(st_FormatChecked("[%s]", {static_cast<const char*>(nullptr)}), std::optional<std::string>("[]"));
}

} // namespace
