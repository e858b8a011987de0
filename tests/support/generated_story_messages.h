// The story messages the data generator writes, loaded by the messages module, and the check that a kind opens as
// the messages screen opens it: its heading, its text and, for a dialogue, the answers its story tests. And the
// generated story files read into a fixture world as a new game reads them.
#pragma once

#include "tools/datagen/datagen.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace testsupport {

class GeneratedStoryMessageSet : public testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        datagen::output_t out(data.dir.path());
        ASSERT_TRUE(datagen::write_story_messages(out));
        LoadMessagesFile();
    }
    void TearDown() override { Legacy_ResetAll(); }
    LegacyDataDir data;
};

struct StoryMessageKind {
    int kind;
    std::vector<int> answers; // empty: a plain message
    bool automatic = false;   // shown at once as it comes (a game lost)
};

// Each kind is listed with a heading, opens with the other party's text, and a dialogue's block 00 leads through
// part 01 to exactly the answers given, each with the player's reply.
inline void expect_story_message_kinds(const std::vector<StoryMessageKind>& kinds) {
    for (const StoryMessageKind& k : kinds) {
        SCOPED_TRACE(k.kind);
        const int record = KerUz(k.kind);
        ASSERT_LT(record, HanyUzenetFajta);
        EXPECT_EQ(UzenetFajtak[record].Parbeszedes, k.answers.empty() ? 0 : 1);
        EXPECT_EQ(UzenetFajtak[record].Automata, k.automatic ? 1 : 0);
        EXPECT_NE(UzenetFajtak[record].Fejlec1[0], ' ');
        UzenetekSzama = 0;
        NewMessage(k.kind, 0);
        UAktUzenet = 0;
        BetoltFajlok();
        ASSERT_GE(KeresReszlet(1, 0), 0);
        GetTxtFileCommands(KeresReszlet(1, 0));
        EXPECT_EQ(EnVagyTe, 2);
        if (k.answers.empty()) continue;
        ASSERT_EQ(KiertekelBlokk(KeresBlokk(0)), 1);
        EXPECT_EQ(Valasztasok[0].Reszlet, 1);
        // A block offers four answers at most: a longer list shows its first three and part 99, which opens block 2
        // with the rest.
        const bool split = k.answers.size() > 4;
        const size_t first = split ? 3 : k.answers.size();
        ASSERT_EQ(KiertekelBlokk(KeresBlokk(Valasztasok[0].KovetkezoBlokk)), int(split ? 4 : first));
        if (split) {
            EXPECT_EQ(Valasztasok[3].Reszlet, 99);
            EXPECT_EQ(Valasztasok[3].KovetkezoBlokk, 2);
        }
        for (size_t i = 0; i < k.answers.size(); ++i) {
            if (split && i == first) {
                ASSERT_EQ(KiertekelBlokk(KeresBlokk(2)), int(k.answers.size() - first));
            }
            const size_t slot = i < first ? i : i - first;
            EXPECT_EQ(Valasztasok[slot].Reszlet, k.answers[i]);
            EXPECT_EQ(Valasztasok[slot].KovetkezoBlokk, -1);
            EXPECT_GE(KeresReszlet(k.answers[i], 0), 0); // the player's reply
        }
    }
}

// Writes the generated story data and game-information templates (and with keyedTexts the story messages, whose
// keyed texts it then reads) into data's folder, and reads them as a new game does. A check the readers report
// fails the test.
inline void load_generated_story_files(LegacyDataDir& data, bool keyedTexts = false) {
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_story_data(out));
    ASSERT_TRUE(datagen::write_story_gameinfo(out));
    if (keyedTexts) {
        ASSERT_TRUE(datagen::write_story_messages(out));
        LoadStrTable(5, "s_story.txt", true);
    }
    AssertionCapture checks;
    NEWGAME_Story();
    LoadGameInfo();
    ClearGameInfo();
    for (const auto& r : checks.reports()) ADD_FAILURE() << r.condition;
}

} // namespace testsupport
