// The generated messages of the opening stories read back by the messages module: every kind they post is listed
// with the answers its story tests, and the keyed texts they fill pass the stories' checked formatter.
#include "tools/datagen/datagen.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story_format.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class GeneratedOpeningMessages : public testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        datagen::output_t out(data.dir.path());
        ASSERT_TRUE(datagen::write_story_messages(out));
        LoadMessagesFile();
    }
    void TearDown() override { Legacy_ResetAll(); }
    testsupport::LegacyDataDir data;
};

TEST_F(GeneratedOpeningMessages, EveryKindTheOpeningStoriesPostOffersItsAnswers) {
    const struct {
        int kind;
        std::vector<int> answers;
    } kinds[] = {
        {41, {4, 6, 7}}, {72, {2, 3}}, {73, {2, 3}}, {91, {2, 3, 4}}, {92, {2, 3, 4}},
        {11, {}}, {12, {}}, {13, {}}, {42, {}}, {44, {}}, {46, {}}, {51, {}}, {52, {}}, {53, {}}, {54, {}},
        {61, {}}, {62, {}}, {63, {}}, {64, {}}, {71, {}}, {74, {}}, {81, {}}, {82, {}}, {83, {}}, {101, {}},
        {102, {}}, {104, {}}, {111, {}}, {112, {}}, {113, {}}, {121, {}}, {122, {}}, {191, {}}, {193, {}},
        {201, {}}, {202, {}}, {203, {}}, {204, {}}, {205, {}}, {206, {}}, {207, {}}, {211, {}}, {213, {}},
        {214, {}}, {215, {}}, {221, {}}, {223, {}}, {9221, {}}, {9223, {}}, {231, {}}, {232, {}}, {233, {}},
        {234, {}}, {235, {}}, {236, {}}, {241, {}}, {242, {}}, {243, {}},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const int record = KerUz(k.kind);
        ASSERT_LT(record, HanyUzenetFajta);
        EXPECT_EQ(UzenetFajtak[record].Parbeszedes, k.answers.empty() ? 0 : 1);
        UzenetekSzama = 0;
        NewMessage(k.kind, 0);
        UAktUzenet = 0;
        BetoltFajlok();
        ASSERT_GE(KeresReszlet(1, 0), 0);
        if (k.answers.empty()) continue;
        ASSERT_EQ(KiertekelBlokk(KeresBlokk(0)), 1);
        ASSERT_EQ(KiertekelBlokk(KeresBlokk(Valasztasok[0].KovetkezoBlokk)), int(k.answers.size()));
        for (size_t i = 0; i < k.answers.size(); ++i) EXPECT_EQ(Valasztasok[i].Reszlet, k.answers[i]);
    }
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
