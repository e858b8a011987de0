/*
 * Checks how the diplomacy screen fills its menus, lays them out, hit-tests the mouse and builds
 * its dialogue texts. The code under test works on globals, so a test writes world state such as
 * Viszony, Bolygok or Talalmanyok, calls a fill function and reads the result from Menuk. The
 * menus are snapshots: after a change of the world the fill function has to run again before the
 * lists are compared. Text tests go another way, from a data file through Diplomacy_LoadTexts()
 * into GetSzoveg(), which writes a bounded array of lines. The fixture resets the globals before
 * and after each of its tests, so no state passes between them.
 */
#include "sources_base/diplomacy/diplomac_menu.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/espionage/spy_trade_defaults.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/diplomacy_world.h"
#include "tests/support/legacy_files.h"
#include "tests/support/string_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace diplomac_menu_test {
namespace {

using testsupport::crlf_lines;
using testsupport::string_entry;

// Returns the entry codes in menu order. A Hany of 0 and one of -1 both give an empty vector, so a
// test that must tell them apart reads Hany itself.
std::vector<int> kodok(int m) {
    std::vector<int> v;
    for (int i = 0; i < Menuk[m].Hany; ++i)
        v.push_back(Menuk[m].Pontok[i].Kod);
    return v;
}

// Ends each line with "|" so that line breaks and trailing spaces show up in a comparison.
std::string sorok(const KirakoTombTipus& b) {
    std::string s;
    for (int i = 0; i < b.Hany; ++i)
        s += std::string(b.Sorok[i]) + "|";
    return s;
}

// Five empires, 1 the local player; contacts 2, 3 and 4, contact 0 (empire 2) selected.
class DiplomacyMenus : public ::testing::Test {
  protected:
    // The order matters: the reset would wipe the world, and the contacts need the empires to
    // exist. Discovering 2, 3 and 4 in that order gives them contact records 0, 1 and 2.
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_diplomacy_world(5);
        for (int e : {2, 3, 4})
            FelfedezBirodalom(e, false);
        PlayerSelected = 0;
        for (int g = 6; g <= 10; ++g)
            for (int i = 1; i <= 14; ++i) {
                static std::vector<std::string> keep;
                keep.push_back("L" + std::to_string(g) + "." + std::to_string(i));
                string_entry(6, g, i, keep.back().c_str());
            }
        FeltoltMenupontokPre();
        FeltoltMenupontokExchangeModePre();
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Writes both directions, since each empire holds its own view of the treaty and a one-sided
    // state would not describe a real treaty.
    static void treaty(int a, int b, int state) {
        Viszony[a][b].vSzovetsegiAllapot = Viszony[b][a].vSzovetsegiAllapot = uint8_t(state);
    }
    testsupport::LegacyDataDir data;
    // The reload makes the new lines visible to GetSzoveg(), which looks in the loaded buffers and
    // not on the disk.
    void file(int slot, const std::vector<std::string>& lines) {
        data.write(std::string("dataraw/") + DiplomaciaFilenevek[slot], crlf_lines(lines));
        Diplomacy_LoadTexts();
    }
};

TEST_F(DiplomacyMenus, TreatyAndTalkTopicsFollowTheTreatyState) {
    // Codes are compared in menu order, not sorted: code 4 closes the talk list in state 1 but
    // code 1 does in state 3. State 4 appears twice because an existing trade agreement removes
    // code 8 from the treaty list.
    const struct {
        int state;
        bool trade;
        std::vector<int> treaty, talk;
    } cases[] = {
        {0, false, {}, {}},
        {1, false, {0, 1}, {0, 1, 4}},
        {2, false, {1}, {0, 1, 3, 6, 4}},
        {3, false, {2, 3, 7}, {2, 3, 6, 4, 1}},
        {4, false, {2, 4, 5, 7, 8}, {2, 3, 6, 9}},
        {4, true, {2, 4, 5, 7}, {2, 3, 6, 9}},
        {5, true, {2, 6, 7}, {2, 3, 6}},
    };
    for (const auto& c : cases) {
        treaty(1, 2, c.state);
        Viszony[1][2].vTradeAgreement = c.trade;
        FeltoltMenupontok();
        EXPECT_EQ(kodok(41), c.treaty) << c.state;
        EXPECT_EQ(kodok(19), c.talk) << c.state;
    }
    // The third empire of a talk comes from list 49, of a joint war from list 63.
    treaty(1, 2, 3);
    FeltoltMenupontok();
    // The index is a position, not a code. In state 3 the table above puts code 7 at position 2 of
    // list 41 and code 6 at position 2 of list 19.
    EXPECT_EQ(Menuk[41].Pontok[2].Almenu, 63);
    EXPECT_EQ(Menuk[19].Pontok[2].Almenu, 49);
    EXPECT_EQ(kodok(49), (std::vector<int>{3, 4}));
    // The console override replaces the state.
    ViszonyOverrider1 = 1;
    FeltoltMenupontok();
    // Viszony still holds state 3 here, yet the list is the one for state 1.
    EXPECT_EQ(kodok(41), (std::vector<int>{0, 1}));
}

// Code 8 needs both conditions: Honap equal to the empire's entry in BirodalmiEvfordulok, and its
// greeting flag still 0. Each is broken on its own below.
TEST_F(DiplomacyMenus, TheAnniversaryGreetingIsOfferedOnceInItsMonth) {
    treaty(1, 2, 5);
    Honap = 4;
    BirodalmiEvfordulok[2] = 4;
    FeltoltMenupontok();
    EXPECT_EQ(kodok(19), (std::vector<int>{2, 3, 6, 8}));
    VoltmarUdvozloUzenetEbbenAzEvben[2] = 1;
    FeltoltMenupontok();
    EXPECT_EQ(kodok(19), (std::vector<int>{2, 3, 6}));
    BirodalmiEvfordulok[2] = 5;
    // The flag is cleared again so that only the month, 5 against 4, can keep the greeting out.
    VoltmarUdvozloUzenetEbbenAzEvben[2] = 0;
    FeltoltMenupontok();
    EXPECT_EQ(kodok(19), (std::vector<int>{2, 3, 6}));
}

TEST_F(DiplomacyMenus, EmpireListsTakeContactsThenKnownRaceFiveEmpires) {
    PlayerFaj[5] = 5; // not a contact; known to the local player only
    BirodalomIsmeri[2][5] = 0;
    treaty(1, 3, 1); // the local player is at war with 3
    treaty(2, 4, 1); // the selected empire is at war with 4
    FeltoltMenupontok();
    FeltoltMenupontokExchangeMode();
    // Empire 5 has no contact record but still appears here, while list 51 leaves it out.
    EXPECT_EQ(kodok(49), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(kodok(51), (std::vector<int>{3, 4}));
    EXPECT_EQ(kodok(61), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(kodok(62), (std::vector<int>{4, 5}));
    EXPECT_EQ(kodok(63), (std::vector<int>{}));
    // The two wars set up above tell these lists apart: 64 names the enemy of the selected empire,
    // 65 the enemy of the local player.
    EXPECT_EQ(kodok(64), (std::vector<int>{4}));
    EXPECT_EQ(kodok(65), (std::vector<int>{3}));
    EXPECT_EQ(kodok(52), (std::vector<int>{})); // state 3 with the selected empire
    treaty(1, 2, 4);
    FeltoltMenupontok();
    EXPECT_EQ(kodok(52), (std::vector<int>{1}));
    BirodalomEl[4] = 0; // the dead are in no list
    FeltoltMenupontok();
    EXPECT_EQ(kodok(51), (std::vector<int>{3}));
}

TEST_F(DiplomacyMenus, PlanetInventionAndFamilyListsFollowOwnersAndKnowledge) {
    Bolygok[4].pTulaj = 1;
    std::snprintf(Bolygok[4].pNev, sizeof Bolygok[4].pNev, "%s", "A long planet name xyz");
    Bolygok[5].pTulaj = 2;
    Bolygok[6].pTulaj = 2;
    Bolygok[6].pFelderites[1] = 3;
    // The first index of rKemkedeshezIsmeri is the empire that knows, the second the one that has
    // the invention. So 17 can be offered, 18 cannot because empire 1 knows that 2 has it, and 33
    // can be asked for.
    Talalmanyok[17].rProjectAllapot[1] = 5; // area 2: own, unknown to 2
    Talalmanyok[18].rProjectAllapot[1] = 5, Talalmanyok[18].rKemkedeshezIsmeri[1][2] = 1; // 2 has it too
    Talalmanyok[33].rProjectAllapot[1] = 0, Talalmanyok[33].rKemkedeshezIsmeri[1][2] = 1; // area 3: wanted
    // Empire 1 holds member 3 of empire 2, which gives list 3 its single entry.
    CsaladtagElrabolvaKi[2] = 3, CsaladtagElrabolvaKialtal[2] = 1;
    FeltoltMenupontok();
    FeltoltMenupontokExchangeMode();
    // The expected list is computed from the owners, because the world builder has already given
    // planets to player 1.
    std::vector<int> own4;
    for (int p = 1; p <= 8; ++p)
        if (Bolygok[p].pTulaj == 1) own4.push_back(p);
    EXPECT_EQ(kodok(4), own4);
    // The name has 22 characters and is cut to 20. Planet 4 must be the last owned one for this
    // index to find it.
    EXPECT_EQ(std::strlen(Menuk[4].Pontok[own4.size() - 1].Szoveg), 20u);
    EXPECT_EQ(kodok(24), (std::vector<int>{6}));
    EXPECT_EQ(kodok(6), (std::vector<int>{17}));
    EXPECT_EQ(kodok(27), (std::vector<int>{33}));
    EXPECT_EQ(Menuk[3].Hany, 1);
    EXPECT_EQ(Menuk[23].Hany, -1); // nobody of the local player is held
    EXPECT_EQ(Menuk[1].Pontok[3].Almenu, 5);
    EXPECT_EQ(Menuk[21].Pontok[14].Almenu, 36);
    EXPECT_EQ(Menuk[1].Hany, 15);
}

TEST_F(DiplomacyMenus, LayoutColumnsAndTheBottomRule) {
    for (int i = 0; i < 40; ++i) {
        std::snprintf(Menuk[60].Pontok[i].Szoveg, 52, "E%d", i);
        Menuk[60].Pontok[i].Almenu = -1;
    }
    Menuk[60].Hany = 40;
    Menuk[60].Y = 300;
    // The call returns the layout and may also move Menuk[60].Y, so Y is set anew before the next
    // layout.
    const MenuElrendezes e = MenuElrendez(60);
    EXPECT_EQ(e.oszlopok, 2);
    EXPECT_EQ(e.sorok, 21); // and 19 in the second column
    EXPECT_EQ(e.sormagassag, 11);
    // The longest texts, such as E10, have three characters, which gives a width of 23.
    EXPECT_EQ(e.oszlopszel, 3 * 6 + 5);
    EXPECT_EQ(Menuk[60].Y, 449 - 21 * 11); // 300 + 231 + 31 passes 480
    Menuk[60].Hany = 3;
    Menuk[60].Y = 100;
    MenuElrendez(60);
    // Three rows from 100 end far above the limit of 480, so the menu stays where it was put.
    EXPECT_EQ(Menuk[60].Y, 100);
    EXPECT_EQ(MenuElrendez(0).sormagassag, 16);
}

TEST_F(DiplomacyMenus, HitTestHighlightsAndKeepsTheChoice) {
    FeltoltMenupontok();
    MenuMelyikMenet = 1;
    // Must run before Y is read: it moves the menu up to 353, and the mouse position below is
    // derived from that.
    MenuElrendez(0);
    EXPECT_EQ(Menuk[0].Y, 449 - 6 * 16); // 371 + 96 + 31 passes 480
    Mouse_x = MenukKezdX + 2;
    Mouse_y = Menuk[0].Y + 16 + 2; // row 1
    KirakMenu(0);
    EXPECT_EQ(Menuk[0].Kivalasztott, 1);
    KirakMenu(0); // a second frame keeps it as the choice
    EXPECT_TRUE(Menufolottvan(0));
    Mouse_x = 600;
    Mouse_y = 10;
    KirakMenu(0);
    EXPECT_FALSE(Menufolottvan(0));
    EXPECT_EQ(Menuk[0].Kivalasztott, 1); // the kept choice stays highlighted
    // Counts the three KirakMenu() calls, repeats of the same menu included.
    EXPECT_EQ(MenuHanyVan, 3);
    EXPECT_EQ(MenuKirakottak[1], 0);
}

TEST_F(DiplomacyMenus, TheCostlySpecialOfferIsListedButDisabledBelowTwoMillion) {
    SpecialLeiro[0].Azon = 8571;
    std::snprintf(SpecialLeiro[0].Nev, SPECIAL_NEV_MAX, "%s", "Buy the secret of eternal youth");
    SpecialLeiroMut = 1;
    SpecialLista[0] = {8571, 2, 0};
    // Both rows share the Azon and differ in the second value. Only one entry results while empire
    // 2 is selected.
    SpecialLista[1] = {8571, 3, 0};
    SpecialListaMut = 2;
    FeltoltMenupontok();
    Money[1] = 1999999;
    FeltoltMenupontokSpecials();
    ASSERT_EQ(Menuk[50].Hany, 1);
    EXPECT_EQ(std::strlen(Menuk[50].Pontok[0].Szoveg), 20u);
    EXPECT_EQ(Menuk[50].Pontok[0].Tiltott, 1);
    EXPECT_EQ(Menuk[0].Pontok[5].Almenu, 50);
    MenuMelyikMenet = 1;
    Menuk[50].Y = 200;
    Mouse_x = Menuk[50].X + 2;
    Mouse_y = 202;
    KirakMenu(50);
    EXPECT_EQ(Menuk[50].Kivalasztott, -1); // never highlighted
    // The limit itself is enough. Money is read when the list is filled, hence the second fill.
    Money[1] = 2000000;
    FeltoltMenupontokSpecials();
    EXPECT_EQ(Menuk[50].Pontok[0].Tiltott, 0);
}

TEST_F(DiplomacyMenus, AmountsAndItemTexts) {
    std::snprintf(Beszolasok[5], 65, "%s", " credits");
    std::snprintf(Beszolasok[3], 65, "%s", "planet ");
    std::snprintf(Beszolasok[0], 65, "%s", "war on ");
    Faj_Nev[4] = "Vexari";
    Menuk[2].Kijelolt = 3;
    Almenuksel = 2;
    Kiszamolmoney();
    EXPECT_EQ(MoneyToSend, 100000);
    EXPECT_STREQ(MoneyString, "100000 credits");
    // Kiszamolmoney() took its menu from Almenuksel; Kiszamolmoney2() takes it from Almenuksel0.
    // Both leave the amount in MoneyToSend.
    Menuk[22].Kijelolt = 5;
    Almenuksel0 = 22;
    Kiszamolmoney2();
    EXPECT_EQ(MoneyToSend, 400000);
    Almenuksel = 22;
    GetPredata34();
    EXPECT_EQ(Predata3, 0);
    EXPECT_EQ(Predata4, 400000);
    // Kind 1 carries two items, each a pair of item kind and value: planet 4 (kind 2) against war
    // on empire 4 (kind 5).
    GetParameterSzoveg(2, 1, 2, 4, 5, 4);
    EXPECT_EQ(std::string(UjParameterSzoveg1), std::string("planet ") + Bolygok[4].pNev);
    EXPECT_STREQ(UjParameterSzoveg2, "war on Vexari");
    GetParameterSzoveg(2, 2, 0, -5, 5, 4); // negative values count as 0; the second item only for kind 1
    EXPECT_STREQ(UjParameterSzoveg1, "0 credits");
    EXPECT_STREQ(UjParameterSzoveg2, "");
}

TEST_F(DiplomacyMenus, TextLookupPicksOccurrencesAndFillsPlaceholders) {
    // Three entries match key 000/003, the one with the extra /001 included, as the search passes
    // -1 for that part. Successive "- " lines join into one paragraph, and the line without a dash
    // is not part of the text.
    file(0, {"#000/003", "- First #1# text", "#000/003/001", "- Second for #1# and #2#", "- continued here",
             "#000/003", "- Third", "x"});
    GetSzoveg(0, KeszAjanlat, 0, 3, -1, -1, "Vexari", "", "", false, 5000); // 3 × 5000 / 10001 = 1.49
    EXPECT_EQ(sorok(KeszAjanlat), "Second for Vexari and #2# continued here |");
    GetSzoveg(0, KeszAjanlat, 0, 3, -1, -1, "Vexari", "", "", false, 0);
    EXPECT_EQ(sorok(KeszAjanlat), "First Vexari text |");
    // 3 × 10000 / 10001 is 2.99, so the highest pick still lands on the last occurrence, index 2.
    GetSzoveg(0, KeszAjanlat, 0, 3, -1, -1, "", "", "", false, 10000);
    EXPECT_EQ(sorok(KeszAjanlat), "Third |");
    EXPECT_TRUE(DipVoltMarSzovegBeolvasva);
    // The choice without a pick draws from this machine's generator only.
    const uint32_t stream = RandSeed[3];
    presentation_random_seed(7);
    GetSzoveg(0, KeszAjanlat, 0, 3, -1, -1, "", "", "", false, -1);
    EXPECT_EQ(KeszAjanlat.Hany, 1);
    EXPECT_EQ(RandSeed[3], stream);
}

TEST_F(DiplomacyMenus, AnswerFallbackTriesVariantTwoThenTheGeneralAnswer) {
    file(2, {"#001/000/001/002", "- Variant two", "A001/005", "- General answer"});
    // Variant 7 has no entry, so variant 2 under the same key is used.
    GetSzoveg(2, ValaszSzoveg, 1, 0, 1, 7, "", "", "", true, 0);
    EXPECT_EQ(sorok(ValaszSzoveg), "Variant two |");
    // Key 001/001/001 has neither variant 5 nor 2, so the search falls to the A entry for 001 and
    // 005.
    GetSzoveg(2, ValaszSzoveg, 1, 1, 1, 5, "", "", "", true, 0);
    EXPECT_EQ(sorok(ValaszSzoveg), "General answer |");
    GetSzoveg(2, ValaszSzoveg, 1, 1, 1, 5, "", "", "", false, 0); // no fallback: a fixed failure text
    EXPECT_EQ(ValaszSzoveg.Hany, 3);
    const std::string s = sorok(ValaszSzoveg);
    // Either of two failure texts may be chosen, so both beginnings are accepted.
    EXPECT_TRUE(s.rfind("Radio engineers report", 0) == 0 || s.rfind("Due to a sabotage", 0) == 0) << s;
}

TEST_F(DiplomacyMenus, LongParagraphsWrapBelowSeventyAndStayBounded) {
    // 120 words of six characters make 720, more than ten lines of under 70. The five lines
    // expected below show that the rest is dropped.
    std::string lang = "- ";
    for (int i = 0; i < 120; ++i)
        lang += "word" + std::to_string(i % 10) + " ";
    file(0, {"#006/001", lang, "- " + std::string(150, 'z')});
    GetSzoveg(0, KeszAjanlat, 6, 1, -1, -1, "", "", "", false, 0);
    EXPECT_EQ(KeszAjanlat.Hany, 5);
    for (int i = 0; i < KeszAjanlat.Hany; ++i)
        EXPECT_LT(std::strlen(KeszAjanlat.Sorok[i]), 70u);
    EXPECT_EQ(std::string(KeszAjanlat.Sorok[0]).substr(0, 12), "word0 word1 ");
    // A missing file: 50 zero bytes and the failure text.
    Diplomacy_FreeTexts();
    Diplomacy_LoadTexts();
    EXPECT_EQ(DiplomaciaFilePufferek[3].size(), 50u);
    GetSzoveg(3, dipUzenetSzoveg, 0, 0, -1, -1, "", "", "", true, 0);
    EXPECT_EQ(dipUzenetSzoveg.Hany, 3);
}

TEST_F(DiplomacyMenus, DamagedTextFilesGiveBoundedTextsOrTheFailureText) {
    // A fixed seed repeats the same byte sequences on each run, so a failure can be reproduced.
    std::mt19937 gen(66);
    const std::vector<std::string> cases = {
        "#000/001",                                // a key at the very end
        "#000/001\r\n-",                           // a text line of one character
        "#000/001\r\n- #1",                        // a placeholder cut short
        "#000/001\r\n- " + std::string(3000, 'x'), // one word far past a line
        "#000/001\r\n- " + std::string(2000, ' '),
        std::string("#000/001\r\n- a#1#b#2#c#3#\r\n") + std::string(10, '\0') + "#000/001\r\n-",
    };
    for (const std::string& c : cases) {
        // Written raw, not through file(), because the cases depend on the exact last bytes.
        data.write(std::string("dataraw/") + DiplomaciaFilenevek[0], c);
        Diplomacy_LoadTexts();
        for (int pick : {-1, 0, 5000, 10000}) {
            // The 300-character name is longer than a line, so text put in for a placeholder has
            // to be bounded too.
            GetSzoveg(0, KeszAjanlat, 0, 1, -1, -1, std::string(300, 'n').c_str(), "", "", true, pick);
            ASSERT_GE(KeszAjanlat.Hany, 0);
            // Asserted, not expected: a larger count would send the loop below past the end of
            // Sorok.
            ASSERT_LE(KeszAjanlat.Hany, DIP_SZOVEG_SOROK);
            for (int i = 0; i < KeszAjanlat.Hany; ++i)
                EXPECT_LT(std::strlen(KeszAjanlat.Sorok[i]), 100u);
        }
    }
    // Random bytes with keys sprinkled in.
    for (int round = 0; round < 50; ++round) {
        std::string bytes(size_t(gen() % 600), '\0');
        for (char& b : bytes)
            b = char(gen() % 256);
        // Inserts two text starts and two keys. The + 1 allows the end as a position and keeps the
        // modulus above zero for an empty buffer.
        for (int k = 0; k < 4; ++k)
            bytes.insert(gen() % (bytes.size() + 1), k % 2 ? "#000/001" : "\r\n- ");
        data.write(std::string("dataraw/") + DiplomaciaFilenevek[0], bytes);
        Diplomacy_LoadTexts();
        GetSzoveg(0, KeszAjanlat, 0, 1, int(gen() % 3) - 1, -1, "a", "b", "c", true, int(gen() % 10001));
        ASSERT_LE(KeszAjanlat.Hany, DIP_SZOVEG_SOROK);
        for (int i = 0; i < KeszAjanlat.Hany; ++i)
            EXPECT_LT(std::strlen(KeszAjanlat.Sorok[i]), 100u);
    }
}

// Uses no fixture: the reset alone has to supply the labels, without a world or a screen.
TEST(EspionageScreenDefaults, LabelsBeforeTheScreenIsEntered) {
    Legacy_ResetAll();
    EXPECT_STREQ(SpyCelTipusNevek[3], "-Ship:    ");
    EXPECT_STREQ(SpyCelTipusNevek[0], "");
    EXPECT_STREQ(TrainingKuldetesSzoveg[5], "-Level 5 training");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(std::strlen(SpyCelTipusNevek[i]), 10u);
    EXPECT_EQ(SpyMainMesh.mb, -1);
    EXPECT_EQ(KepernyonKemek[11].Mesh.mb, -1);
}

} // namespace
} // namespace diplomac_menu_test
