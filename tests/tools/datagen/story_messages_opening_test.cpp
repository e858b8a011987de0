// The generated messages of the opening stories read back by the messages module: every kind they post is listed
// with the answers its story tests, and the keyed texts they fill pass the stories' checked formatter.
#include "tests/support/generated_story_messages.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story_format.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class GeneratedOpeningMessages : public testsupport::GeneratedStoryMessageSet {};

TEST_F(GeneratedOpeningMessages, EveryKindTheOpeningStoriesPostOffersItsAnswers) {
    testsupport::expect_story_message_kinds({
        {41, {4, 6, 7}}, {72, {2, 3}}, {73, {2, 3}}, {91, {2, 3, 4}}, {92, {2, 3, 4}},
        {11, {}}, {12, {}}, {13, {}}, {42, {}}, {44, {}}, {46, {}}, {51, {}}, {52, {}}, {53, {}}, {54, {}},
        {61, {}}, {62, {}}, {63, {}}, {64, {}}, {71, {}}, {74, {}}, {81, {}}, {82, {}}, {83, {}}, {101, {}},
        {102, {}}, {104, {}}, {111, {}}, {112, {}}, {113, {}}, {121, {}}, {122, {}}, {191, {}}, {193, {}},
        {201, {}}, {202, {}}, {203, {}}, {204, {}}, {205, {}}, {206, {}}, {207, {}}, {211, {}}, {213, {}},
        {214, {}}, {215, {}}, {221, {}}, {223, {}}, {9221, {}}, {9223, {}}, {231, {}}, {232, {}}, {233, {}},
        {234, {}}, {235, {}}, {236, {}}, {241, {}}, {242, {}}, {243, {}},
    });
}

TEST_F(GeneratedOpeningMessages, TheKeyedTextsNameTheFleetsAndTheSabotageLineFitsItsValues) {
    LoadStrTable(5, "s_story.txt", true);
    for (int id : {11, 12, 14, 41, 51, 61, 63, 69, 231, 232}) {
        const CString name = _s(5, id);
        EXPECT_GT(name.GetLength(), 0) << id;
        EXPECT_LE(name.GetLength(), 20) << id;
    }
    EXPECT_GT(CString(_s(5, 511)).GetLength(), 0);
    const std::optional<std::string> line = st_FormatChecked(_s(5, 191), {"Laser", "Terra"});
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, "Laser sabotaged on Terra");
}

} // namespace
