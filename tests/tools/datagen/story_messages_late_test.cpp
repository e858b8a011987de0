// The generated messages of the hero stories, the contracts and the late side stories read back by the messages
// module: every kind those stories post is listed, opens with its text and offers answers its story tests; the keyed
// texts name the hero fleets and label the hero ships' figures; the story data gives every hero fleet its flagship.
#include "tests/support/generated_story_messages.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_data.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class GeneratedLateStoryMessages : public testsupport::GeneratedStoryMessageSet {};

TEST_F(GeneratedLateStoryMessages, EveryKindOpensWithTheAnswersItsStoryTests) {
    testsupport::expect_story_message_kinds({
        {1711, {2, 3, 4}}, {1712, {2, 3}}, {1721, {2, 3, 4}}, {1722, {5, 3, 6}}, {1731, {4, 5, 6}}, {1732, {2, 3}},
        {1761, {2, 3}}, {1762, {2, 3, 4}}, {1771, {2, 3}}, {1772, {2, 3}}, {1774, {4, 3}}, {1777, {2, 3, 4}},
        {1781, {6, 3}}, {1791, {2, 3, 4}}, {1792, {2, 3, 4}}, {1801, {2, 5}}, {1811, {2, 4}}, {1812, {2, 3, 4}},
        {1814, {2, 3}}, {1821, {2, 3}}, {1822, {2, 3, 4}}, {1831, {4, 7, 3}}, {1832, {2, 6, 5}}, {1834, {2, 4, 3}},
        {1841, {2, 3, 4}}, {1842, {2, 3, 4}}, {1851, {2, 3}}, {1852, {2, 3}}, {1861, {2, 3}}, {1862, {2, 3}},
        {1871, {2, 3}}, {1872, {2, 3, 4}}, {1881, {3, 5}}, {1882, {2, 3, 5}}, {1884, {2, 3}}, {1902, {2, 3}},
        {2421, {2, 3}},
        {1713, {}}, {4713, {}}, {1723, {}}, {4723, {}}, {1733, {}}, {4733, {}}, {1741, {}}, {1742, {}}, {1744, {}},
        {1745, {}}, {1746, {}}, {1747, {}}, {1763, {}}, {1775, {}}, {1776, {}}, {1782, {}}, {1783, {}}, {1784, {}},
        {1785, {}}, {1813, {}}, {1823, {}}, {1833, {}}, {1843, {}}, {1863, {}}, {1873, {}}, {1885, {}}, {1886, {}},
        {1887, {}}, {1888, {}}, {1889, {}}, {1891, {}}, {1899, {}}, {1901, {}}, {1903, {}}, {1904, {}}, {1905, {}},
        {1906, {}}, {1907, {}}, {1908, {}}, {1909, {}}, {8130, {}}, {8131, {}},
    });
}

TEST_F(GeneratedLateStoryMessages, TheHeroFleetsHaveTheirNamesAndTheFiguresTheirLabels) {
    LoadStrTable(5, "s_story.txt", true);
    for (int id : {1761, 1771, 1781, 1791, 1801, 1811, 1821, 1841, 1901, 1902, 2421, 2422, 2423}) {
        const CString name = _s(5, id);
        EXPECT_GT(name.GetLength(), 0) << id;
        EXPECT_LE(name.GetLength(), 20) << id;
    }
    // The earlier groups' names are still found among them.
    EXPECT_GT(_s(5, 1511).GetLength(), 0);
}

TEST(GeneratedHeroStoryData, EveryHeroFleetHasItsFlagshipAndEveryHeroShipItsDesign) {
    Legacy_ResetAll();
    testsupport::LegacyDataDir data;
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_story_data(out));
    NEWGAME_Story();
    const auto design = [](int id) {
        for (int i = 0; i < StoryDesignDataMut; ++i)
            if (StoryDesignData[i].id == id) return true;
        return false;
    };
    const auto fleet = [](int object, int id) {
        for (int i = 0; i < StoryFlottaDataMut; ++i)
            if (StoryFlottaData[i].object == object && StoryFlottaData[i].design == id) return true;
        return false;
    };
    for (int id : {1761, 1771, 1781, 1791, 1811, 1821, 1841}) {
        EXPECT_TRUE(design(id)) << id;
        EXPECT_TRUE(fleet(id, id)) << id;
    }
    for (int id : {1782, 1783, 1801, 2431, 2432, 2433, 2434, 2435, 2436, 2437, 2438, 2439}) EXPECT_TRUE(design(id)) << id;
    Legacy_ResetAll();
}

} // namespace
