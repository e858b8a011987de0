// The generated story messages read back by the messages module as the messages screen reads them: every kind the
// side stories post is listed, opens with its text and offers the answers its story tests; the keyed story texts
// name the story fleets.
#include "tests/support/generated_story_messages.h"

#include "sources_base/messages/messages.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class GeneratedStoryMessages : public testsupport::GeneratedStoryMessageSet {};

TEST_F(GeneratedStoryMessages, EveryKindTheSideStoriesPostOpensWithItsAnswers) {
    testsupport::expect_story_message_kinds({
        {1011, {2, 3}}, {1021, {2, 3}}, {1161, {2, 3}}, {1171, {2, 3}}, {1281, {2, 3, 4}}, {1287, {2, 3, 4}},
        {1291, {2, 3}}, {1321, {2, 3}}, {1331, {2, 3, 4}},
        {1019, {}}, {1012, {}}, {1013, {}}, {1016, {}}, {1029, {}}, {1022, {}}, {1026, {}}, {1081, {}}, {1082, {}},
        {1083, {}}, {1181, {}}, {1191, {}}, {1241, {}}, {1242, {}}, {1243, {}}, {1271, {}}, {1272, {}}, {1273, {}},
        {1274, {}}, {1282, {}}, {1283, {}}, {1284, {}}, {1285, {}}, {1286, {}}, {1292, {}}, {1293, {}}, {1295, {}},
        {1296, {}}, {1311, {}}, {1312, {}}, {1313, {}}, {1314, {}}, {1322, {}}, {1332, {}}, {1333, {}},
        {1361, {2, 3}}, {1362, {2, 3, 4}}, {1363, {2, 4, 5, 6}}, {1382, {2, 3}}, {1383, {2, 3}},
        {1341, {}}, {1342, {}}, {1367, {}}, {1368, {}}, {1369, {}}, {1371, {}}, {4371, {}}, {5371, {}}, {1372, {}},
        {1375, {}}, {1381, {}}, {1384, {}}, {1391, {}}, {1421, {}}, {4421, {}}, {1423, {}}, {4423, {}}, {1425, {}},
        {1441, {}}, {1444, {}}, {1445, {}}, {1446, {}},
        {1451, {2, 3, 4}}, {1471, {2, 3}}, {1479, {2, 3}}, {1481, {2, 3}},
        {1452, {}}, {1453, {}}, {1461, {}}, {1472, {}}, {1482, {}}, {1484, {}}, {1491, {}}, {1492, {}}, {1501, {}},
        {1511, {}}, {4511, {}}, {1512, {}}, {1513, {}}, {4513, {}}, {1514, {}}, {4514, {}}, {1515, {}}, {4515, {}},
        {1516, {}}, {1517, {}}, {1519, {}}, {4519, {}},
        {1701, {2, 3}}, {4701, {2, 3}}, {1702, {2, 4}}, {4702, {2, 4}},
        {1521, {}}, {1531, {}}, {4531, {}}, {1551, {}}, {4551, {}}, {1552, {}}, {4552, {}}, {1561, {}}, {4561, {}},
        {1611, {}}, {4611, {}}, {1631, {}}, {4631, {}}, {1641, {}}, {4641, {}}, {1651, {}}, {1661, {}}, {1691, {}},
        // The heroes' offers and reminders, the given heroes' offers, the three bases' alarm.
        {2200, {2, 3, 4}}, {2201, {2, 3, 4}}, {2270, {2, 3, 4}}, {2271, {2, 3, 4}}, {2290, {2, 3, 4}},
        {2291, {2, 3, 4}}, {2220, {2, 3}}, {2260, {2, 3}}, {9031, {2, 4}},
        // The last enemy's surrender offer of the campaign master story 405.
        {9200, {2, 3}},
    });
}

// The messages of the scenario goals that lose the game say why, as automatic kinds: the messages screen opens on
// each as it comes, and the fall shows it again before the defeat's videos.
TEST_F(GeneratedStoryMessages, EveryKindTheScenarioGoalsPostWhenLostOpensAtOnce) {
    std::vector<testsupport::StoryMessageKind> kinds;
    for (int kind : {3701, 3711, 3712, 3713, 3714, 3715, 3716, 3717, 3721, 3731, 3751}) kinds.push_back({kind, {}, true});
    testsupport::expect_story_message_kinds(kinds);
}

// The messages of a won game say why as automatic kinds too (the scenario goals' and the victory over every rival);
// what goal 361 still misses is a plain message.
TEST_F(GeneratedStoryMessages, EveryKindOfAWonGameOpensAtOnce) {
    std::vector<testsupport::StoryMessageKind> kinds;
    for (int kind : {3609, 3614, 3615, 3619, 3629, 3638, 3639, 3649, 3659, 3679, 3689, 3699, 3729, 3749, 9201, 9202,
                     9203})
        kinds.push_back({kind, {}, true});
    for (int kind : {3616, 3617, 3618}) kinds.push_back({kind, {}, false});
    testsupport::expect_story_message_kinds(kinds);
}

TEST_F(GeneratedStoryMessages, TheStoryFleetsHaveTheirNames) {
    LoadStrTable(5, "s_story.txt", true);
    for (int id : {1011, 1012, 1021, 1022, 1081, 1082, 1241, 1242, 1311, 1312, 1332, 1333, 1362, 1381, 1451, 1471, 1481, 1511,
                   2200, 2210, 2220, 2230, 2240, 2260, 2270, 2280, 2290}) {
        const CString name = _s(5, id);
        EXPECT_GT(name.GetLength(), 0) << id;
        EXPECT_LE(name.GetLength(), 20) << id; // a fleet name's room
    }
}

// The third campaign's event stories and the fables: every kind they post, with the answers they test.
TEST_F(GeneratedStoryMessages, EveryKindOfTheEventStoriesAndFablesOffersItsAnswers) {
    testsupport::expect_story_message_kinds({
        {2300, {2, 3}}, {2310, {3, 4}}, {2330, {2, 3}}, {2340, {2, 3, 4}}, {2350, {2, 3, 4}}, {2360, {2, 3, 4}},
        {2361, {2, 3, 4}}, {2380, {2, 3}}, {2390, {2, 3}}, {3051, {3, 4, 5}}, {3071, {4, 3, 5}}, {3081, {2, 3}},
        {3091, {2, 3, 4}}, {3092, {2, 3}}, {3095, {2, 3}}, {3120, {2, 3, 4}}, {3121, {2, 3, 4}},
        {2301, {}}, {2302, {}}, {2304, {}}, {2312, {}}, {2320, {}}, {2331, {}}, {2341, {}}, {2342, {}}, {2351, {}},
        {2362, {}}, {2363, {}}, {2370, {}}, {2371, {}}, {2381, {}}, {2391, {}}, {2392, {}}, {3011, {}}, {4011, {}},
        {3021, {}}, {4021, {}}, {3022, {}}, {4022, {}}, {3031, {}}, {3032, {}}, {3033, {}}, {3041, {}}, {4041, {}},
        {3042, {}}, {4042, {}}, {3052, {}}, {3093, {}}, {3094, {}}, {3130, {}}, {4130, {}}, {3140, {}}, {4140, {}},
        {3141, {}}, {4141, {}}, {3150, {}}, {3151, {}}, {3160, {}}, {4160, {}}, {3161, {}},
    });
    // The names the stories give fleets, designs and the agent fit their records.
    LoadStrTable(5, "s_story.txt", true);
    for (int id : {2300, 2301, 2310, 2351, 2360, 2361, 2390, 3111, 4041}) {
        EXPECT_GT(_s(5, id).GetLength(), 0) << id;
        EXPECT_LE(_s(5, id).GetLength(), 20) << id;
    }
    EXPECT_GT(_s(5, 3092).GetLength(), 0);
    EXPECT_LE(_s(5, 3092).GetLength(), 15); // a spy's name
}

} // namespace
