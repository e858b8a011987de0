// The shown battle's information texts: the figures of the overview, the experience ranks, the format entries of
// the text table checked before use, and the small box and the large panel read back from the drawn frame.
#include "sources_base/space_battle/spwc.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_textures.h"
#include "tests/support/legacy_host.h"
#include "tests/support/space_battle.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// All three numbers count from 1 while the flat array counts from 0, so each is lowered by one:
// item 5 lies 4 places into its group. The reference lets a test overwrite the entry.
CString& text_entry(int item) { return Stringek[(11 - 1) * STRING_GROUPS * STRING_ITEMS + (1 - 1) * STRING_ITEMS + (item - 1)]; }

// The largest of the three figures picks the unit for all, and the division drops the remainder:
// 12345 gives 12K, so 800 beside it becomes 0K. Thousands begin at 10000, as 9999 is still written
// out, and 999000 stays in K.
TEST(BattleInfoTexts, TheFirepowerFiguresShareOneUnit) {
    const struct {
        int32_t values[3];
        const char* want[3];
    } cases[] = {
        {{12345, 800, 0}, {"12K", "0K", "0K"}},
        {{2000000, 5, 40000}, {"2M", "0M", "0M"}},
        {{9999, 5, 0}, {"9999", "5", "0"}},
        {{10000, 0, 0}, {"10K", "0K", "0K"}},
        {{999000, 0, 0}, {"999K", "0K", "0K"}},
    };
    for (const auto& c : cases) {
        char out[3][16];
        SpwInfoTuzero(c.values, out);
        for (int k = 0; k < 3; ++k) EXPECT_STREQ(out[k], c.want[k]) << c.values[0];
    }
}

// The averages stand in pairs on both sides of each limit: 3 and 4, 15 and 16, 29 and 30, 49 and
// 50. The result is a number of the text table, 6 to 10, and not the rank's name.
TEST(BattleInfoTexts, RanksFollowTheAverageExperience) {
    const struct {
        int average, entry;
    } cases[] = {{0, 6}, {3, 6}, {4, 7}, {15, 7}, {16, 8}, {29, 8}, {30, 9}, {49, 9}, {50, 10}, {255, 10}};
    for (const auto& c : cases) EXPECT_EQ(SpwInfoRangBejegyzes(c.average), c.entry) << c.average;
}

// The format entries come from text files: a format that would not take its arguments is replaced.
TEST(BattleInfoTexts, FormatEntriesAreCheckedAgainstTheirArguments) {
    // A conversion that does not match its argument is undefined behaviour in printf-style calls,
    // hence the fallback texts. Entry 5 may use its number twice but not three times. Entry 11
    // takes a number and then a string, so the reverse order is replaced, while a lone %d passes
    // because a spare argument is ignored. %n would write to memory and %*d would take one
    // argument more.
    const struct {
        int entry;
        const char* format;
        const char* want;
    } cases[] = {
        {5, "%d ships (%d)", "7 ships (7)"},
        {5, "Selected: %3d", "Selected:   7"},
        {5, "100%% sure", "100% sure"},
        {5, "no number", "no number"},
        {5, "%s ships", "7 units"},
        {5, "%d %d %d", "7 units"},
        {5, "%n", "7 units"},
        {5, "%*d", "7 units"},
        {5, "%", "7 units"},
        {13, "%ld guns", "7 guns"},
        {11, "Str %d, %s", "Str 7, Veteran"},
        {11, "%s %d", "Strength: 7 Veteran"},
        {11, "%d", "7"},
        {14, "Strength %d%%", "Strength 7%"},
        {14, "%d %s", "Strength: 7"},
    };
    for (const auto& c : cases) EXPECT_EQ(SpwInfoFormaz(c.entry, c.format, 7, "Veteran"), c.want) << c.format;
    // A null format yields an empty text and not the fallback "2 units".
    EXPECT_EQ(SpwInfoFormaz(5, nullptr, 2, nullptr), "");
}

// Draws the information box and panel from fields set by hand and compares the texts and the
// stripe found in the recorded frame. The clock is a member, so it already exists when SetUp reads
// it.
class BattleInfoDrawing : public combat_test {
protected:
    void SetUp() override {
        combat_test::SetUp();
        // All three times start at the same tick, so the first frame sees no time gone by between
        // them.
        AktIdo = OldIdo = OldIdo2 = int32_t(clock.ticks());
        textures.add("screen\\CHARSET.BMP", 256, 256);
        LoadKepToMemory(84);
        qtv_bridge_reset();
        const char* entries[] = {"",         "",        "",       "",       "%d units", "Green", "Regular",
                                 "Veteran",  "Elite",   "Ace",    "%d %s",  "Hull",     "%d guns", "%d",
                                 "Hull",     "Overview", "Fire",  "Ships",  "Fighters", "Order", "Design",
                                 "Hull",     "Owner",   "Fleet",  "Damage", "Shield",   "Power", "Rank"};
        // Item i takes entries[i - 1], so the ranks Green to Ace land in items 6 to 10 and "Rank"
        // in 28. The four blanks only keep the places, and items 1 to 4 are left alone.
        for (int i = 5; i <= 28; ++i) text_entry(i) = entries[i - 1];
        s.jatekos = EN = 1;
        spacewarelfade = 1;
        Birodalom_Nev[1] = "Alpha";
        Birodalom_Nev[2] = "Beta";
    }
    void TearDown() override {
        qtv_bridge_reset();
        combat_test::TearDown();
    }
    // The bridge is reset before the run, so only the texts of this one call come back, in drawing
    // order. Position and font are dropped; a test that needs them calls drawn_texts itself.
    std::vector<std::string> drawn(const std::function<void()>& fn) {
        gl_set_defaults();
        qtv_bridge_reset();
        std::vector<std::string> out;
        for (const drawn_text_t& t : drawn_texts(run_as_legacy_thread(fn))) out.push_back(t.text);
        return out;
    }
    // The length of the bar of the hit-point stripe drawn at (94, 469), -1 when no stripe is drawn there.
    static int stripe_bar(const std::function<void()>& fn) {
        // The stripe is known by its corners alone: the back starts at (94, 469) and the bar one
        // pixel further in, at (95, 470). A bar without a back, or a back without a bar, also
        // gives -1.
        gl_set_defaults();
        qtv_bridge_reset();
        bool black = false;
        int bar = -1;
        for (const testsupport::TlvDraw& d : testsupport::tlv_draws(run_as_legacy_thread(fn))) {
            if (d.vertices.empty()) continue;
            float x0 = d.vertices[0].x, y0 = d.vertices[0].y, x1 = x0;
            // The corners may come in any order, so the box is taken over all vertices and not
            // from the first one.
            for (const _D3DTLVERTEX& v : d.vertices) {
                x0 = std::min(x0, v.x);
                y0 = std::min(y0, v.y);
                x1 = std::max(x1, v.x);
            }
            if (x0 == 94 && y0 == 469) black = true;
            if (x0 == 95 && y0 == 470) bar = int(x1 - x0);
        }
        return black ? bar : -1;
    }
    // Compares whole strings, so "42" is not found inside "Strength 42"; a check for an absent
    // text rules out that exact text only.
    static bool has(const std::vector<std::string>& texts, const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    }
    // A selected ship of the owner as the information pass leaves it: one ship, hit points, experience.
    int selected_ship(int owner, int experience) {
        // The information pass is not run here, so its fields are filled by hand and a test can
        // change one and draw again. infoSajat is 1 only for owner 1, whom SetUp made the player.
        // A damage of 25 out of 100 leaves 75 for the stripe.
        const int i = combat_ship(s, owner, {64, 64, 5, 0});
        s.kijelol(i);
        s.infoDarab = s.infoHajoDarab = s.infoKijeloltHajok = 1;
        s.infoAgyuDarab = 0;
        s.infoUtolso = i;
        s.infoFajta = 1;
        s.infoSajat = owner == 1 ? 1 : 0;
        s.infoHp = 100;
        s.infoSerules = 25;
        s.infoEro = 42;
        s.infoTapasztalat = experience;
        return i;
    }

    FakeClock clock{100000};
    FakeTextures textures;
};

TEST_F(BattleInfoDrawing, TheOverviewShowsTheThirdColumnOnlyForOthers) {
    // With nothing selected the box shows the overview in place of a selection.
    s.infoDarab = 0;
    s.infoUtolso = -1;
    // This figure sets the unit to K, which makes 800 read "0K". A third column with no firepower
    // would read "0K" as well, so the number of "0K" texts tells whether that column is drawn.
    spisajatfirepower = 12345;
    spiellensegesfirepower = 800;
    spihanysajathajo = 3;
    spihanyellensegeshajo = 4;
    auto texts = drawn([this] { s.kisinfokiir(50, 424, 0); });
    EXPECT_TRUE(has(texts, "Overview"));
    EXPECT_TRUE(has(texts, "12K"));
    EXPECT_TRUE(has(texts, "0K"));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "0K"), 1); // no third column
    // A single count of others is enough to bring the third column in, even with no firepower to
    // show.
    spihanyegyebvadasz = 2;
    texts = drawn([this] { s.kisinfokiir(50, 424, 0); });
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "0K"), 2);
    EXPECT_TRUE(has(texts, "2"));
}

TEST_F(BattleInfoDrawing, TheSmallBoxNamesTheSelectionWithItsRankAndBar) {
    selected_ship(1, 3);
    auto texts = drawn([this] { s.kisinfokiir(50, 424, 0); });
    EXPECT_TRUE(has(texts, "Alpha"));
    EXPECT_TRUE(has(texts, "42"));
    EXPECT_TRUE(has(texts, "Rank Green"));
    // The hit-point stripe of 75 of 100 at (94, 469), 66 wide: its green bar is 64 x 0.75 = 48 long.
    EXPECT_EQ(stripe_bar([this] { s.kisinfokiir(50, 424, 0); }), 48);
    // An average of 50 is the lowest that gives entry 10, here "Ace"; the 3 before it gave entry
    // 6, "Green".
    s.infoTapasztalat = 50;
    texts = drawn([this] { s.kisinfokiir(50, 424, 0); });
    EXPECT_TRUE(has(texts, "Rank Ace"));
    // A negative experience stands for no rank and is drawn as a dash.
    s.infoTapasztalat = -1;
    texts = drawn([this] { s.kisinfokiir(50, 424, 0); });
    EXPECT_TRUE(has(texts, "Rank -"));
    // A foreign ship: no rank.
    s.infoSajat = 0;
    texts = drawn([this] { s.kisinfokiir(50, 424, 0); });
    EXPECT_TRUE(has(texts, "42"));
    // The experience is still -1 from the step before, so "Rank -" is the line that would appear
    // if a foreign ship's rank were not left out.
    EXPECT_FALSE(has(texts, "Rank -"));
    // Without ship hit points no strength line and no bar.
    s.infoHp = 0;
    texts = drawn([this] { s.kisinfokiir(50, 424, 0); });
    EXPECT_FALSE(has(texts, "42"));
    EXPECT_EQ(stripe_bar([this] { s.kisinfokiir(50, 424, 0); }), -1);
}

// Every line of the small box stays inside it whole with the longest words the game gives it (the generated
// texts, the longest empire and hull names, figures of nine digits): the box's text column runs from 50 to 164 (the
// strength and the rank once shared a line, cut to "Strength 500  Recru").
TEST_F(BattleInfoDrawing, EveryLineOfTheSmallBoxStaysInsideItWhole) {
    // These replace the short words of SetUp for the items this box draws. The item numbers are
    // kept as text and turned back by atoi below.
    const char* words[][2] = {{"5", "%d units selected"}, {"6", "Recruit"}, {"7", "Regular"}, {"8", "Veteran"},
                              {"12", "Hull"},            {"13", "%d guns selected"}, {"14", "Strength %d"},
                              {"15", "Structure"},       {"28", "Rank"}};
    for (const auto& w : words) text_entry(std::atoi(w[0])) = w[1];
    // Both empires get the long name because the ships belong to empire 1 and the guns to empire
    // 2.
    Birodalom_Nev[1] = Birodalom_Nev[2] = "Solarian Federation";
    std::snprintf(Talalmanyok[6].rNev, sizeof Talalmanyok[6].rNev, "Heavy Destroyer");
    const int design = battle_design(1, 1, 6, 1000);
    // The design and its hull carry the same name, so that text is expected twice in the second
    // case.
    std::snprintf(Tervek[1][design].tNev, sizeof Tervek[1][design].tNev, "Heavy Destroyer");
    // The cases run one after another on the same battle slot with nothing reset between them, so
    // each selection has to set every field it depends on.
    const struct {
        const char* name;
        std::function<void()> selection;
        std::vector<std::string> lines; // each drawn whole
    } cases[] = {
        {"a fleet of recruits",
         [&] {
             selected_ship(1, 0);
             s.infoDarab = s.infoHajoDarab = s.infoKijeloltHajok = 120;
             s.infoEro = 999999999;
         },
         {"120 units selected", "Solarian Federation", "Strength 999999999", "Rank Recruit", "Hull"}},
        {"one veteran of the longest hull",
         [&] {
             const int i = selected_ship(1, 20);
             s.urhajok[i].terv = design;
             s.urhajok[i].tervAzon = 6;
             s.urhajok[i].eredetiTulaj = 1;
             s.urhajok[i].hajok[0] = 1; // a ship of a fleet, named by its design
             s.infoEro = 999999999;
         },
         {"Heavy Destroyer", "Heavy Destroyer", "Solarian Federation", "Strength 999999999", "Rank Veteran", "Hull"}},
        {"the planet's guns",
         [&] {
             // The guns' owner comes from the planet, so no ship is needed: the ship count is 0
             // and infoUtolso and infoFajta are set for a gun.
             s.bolygoTulaj = 2;
             s.infoDarab = s.infoAgyuDarab = s.infoKijeloltHajok = 50;
             s.infoHajoDarab = 0;
             s.infoUtolso = 0;
             s.infoFajta = 2;
             s.infoHp = 100;
             s.infoEro = 999999999;
         },
         {"50 guns selected", "Solarian Federation", "Strength 999999999", "Structure"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.selection();
        gl_set_defaults();
        qtv_bridge_reset();
        // Taken from drawn_texts directly, since the width check needs each text's position and
        // font.
        const std::vector<drawn_text_t> texts = drawn_texts(run_as_legacy_thread([this] { s.kisinfokiir(50, 424, 0); }));
        std::vector<std::string> seen;
        for (const drawn_text_t& t : texts) {
            seen.push_back(t.text);
            // Each character advances by the fixed step of its font. The 19 letters of "Solarian
            // Federation" starting at 50 fit only with a step of 6 or less: 50 + 19 x 6 = 164,
            // exactly the edge.
            const int right = int(t.x) + int(t.text.size()) * bitmap_fonts[t.font].step_x;
            EXPECT_GE(int(t.x), 50) << t.text;
            EXPECT_LE(right, 164) << "\"" << t.text << "\" reaches " << right;
        }
        // Counts are compared and not mere presence: "Heavy Destroyer" has to appear twice, and a
        // text cut short is a different string that leaves its line at 0.
        for (const std::string& line : c.lines)
            EXPECT_EQ(std::count(seen.begin(), seen.end(), line), std::count(c.lines.begin(), c.lines.end(), line))
                << "\"" << line << "\" drawn whole";
    }
}

TEST_F(BattleInfoDrawing, TheLargePanelListsAtMostTenEquipmentLines) {
    const int d = battle_design(1, 1, 5, 1000);
    TervTipus& t = Tervek[1][d];
    t.tHanyPod = 12;
    // The equipment arrays are filled from index 1. Piece k is record 100 + k with the name "Item"
    // and the k-th letter, so the twelve run from ItemA to ItemL.
    for (int k = 1; k <= 12; ++k) {
        t.tPodTalalmany[k] = uint8_t(100 + k);
        t.tPodDarab[k] = uint8_t(k);
        std::snprintf(Talalmanyok[100 + k].rNev, sizeof Talalmanyok[100 + k].rNev, "Item%c", 'A' + k - 1);
    }
    const int i = selected_ship(1, 20);
    // The design is looked up through the ship, so it needs both the design's number and the
    // empire it was made for; otherwise the equipment above would not be the one listed.
    s.urhajok[i].terv = d;
    s.urhajok[i].eredetiTulaj = 1;
    s.nagyInfoMod = 1;
    s.infoFade = 1;
    auto texts = drawn([this] { s.nagyinfokiir(320, 34); });
    EXPECT_TRUE(has(texts, "Battle 1"));
    EXPECT_TRUE(has(texts, "25%, 5hp"));
    EXPECT_TRUE(has(texts, "Veteran")); // average 20: entry 8
    // ItemJ is the tenth piece and ItemK the eleventh, so this pair marks where the list ends,
    // although the design has twelve.
    EXPECT_TRUE(has(texts, "ItemJ"));
    EXPECT_FALSE(has(texts, "ItemK"));
    // A foreign ship: no experience and no equipment.
    s.infoSajat = 0;
    texts = drawn([this] { s.nagyinfokiir(320, 34); });
    EXPECT_FALSE(has(texts, "Rank"));
    EXPECT_FALSE(has(texts, "ItemA"));
    // Closed: nothing.
    s.nagyInfoMod = 0;
    // The fade is still 1 here, so the mode alone decides that nothing is drawn.
    EXPECT_TRUE(drawn([this] { s.nagyinfokiir(320, 34); }).empty());
}

} // namespace
