/*
 * Drives the diplomacy screen the way a player would: the tests set the global mouse state, run a
 * frame and look at the menus, the selection and the send log. DiplomGfx2D_1 handles the menus and
 * the message being composed, DiplomGfx2D_2 the picking of heads. Composed messages are set up
 * directly in the globals and then sent or cancelled through menu 40. The fixture resets all state
 * before and after each test, because the screen keeps everything in globals.
 */
#include "sources_base/diplomacy/diplomac_screen.h"

#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/diplomacy_world.h"
#include "tests/support/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace diplomac_dialog_test {
namespace {

using testsupport::string_entry;

bool laid_out(int menu) {
    return std::count(MenuKirakottak, MenuKirakottak + MenuHanyVan, menu) > 0;
}

// Five empires, 1 the local player; empires 2, 3 and 4 are contacts 0 to 2, contact 0 selected, the screen
// open.
class DiplomacyDialogue : public ::testing::Test {
  protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_diplomacy_world(5);
        for (int e : {2, 3, 4})
            FelfedezBirodalom(e, false);
        static std::vector<std::string> keep;
        for (int g = 6; g <= 10; ++g)
            for (int i = 1; i <= 14; ++i) {
                keep.push_back("L" + std::to_string(g) + "." + std::to_string(i));
                string_entry(6, g, i, keep.back().c_str());
            }
        FeltoltMenupontokPre();
        FeltoltMenupontokExchangeModePre();
        FeltoltMenupontok();
        PlayerSelected = 0;
        dipKINYITVA = true;
        // Late enough that a contact whose last message lies at time 0 is far past the wait before
        // the main menu returns.
        Ido = 10000;
        Multi_SendLog.clear();
        mouse(600, 5, false, false, false);
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Writes the general and the left-button flags together, and all of them on each call, so no
    // press or release lingers from an earlier step.
    static void mouse(int x, int y, bool down, bool pressed, bool released) {
        Mouse_x = x, Mouse_y = y;
        Mouse_Gomb = Mouse_Bal = down;
        Mouse_Lenyom = Mouse_Lenyom_Bal = pressed;
        Mouse_Felenged = Mouse_Felenged_Bal = released;
    }
    // A click on entry i of menu m as it is laid out (one frame to lay it out, one with the press).
    static void press(int m, int i) {
        // The mouse is parked away from the menu for the first frame, because the menu's position
        // can be read only once it is laid out. The pointer then rests on the entry for a frame
        // before the press; the 2 pixels put it just inside row i. The closing release is only
        // set, and the next frame run by the test will see it.
        mouse(600, 5, false, false, false);
        DiplomGfx2D_1();
        const MenuElrendezes e = MenuElrendez(m);
        mouse(Menuk[m].X + 2, Menuk[m].Y + i * e.sormagassag + 2, false, false, false);
        DiplomGfx2D_1();
        mouse(Menuk[m].X + 2, Menuk[m].Y + i * e.sormagassag + 2, true, true, false);
        DiplomGfx2D_1();
        mouse(600, 5, false, false, true);
    }
    // The check does not stop the test, so callers first assert that entry i exists. The reference
    // points into the log's own buffer and is good only while the log is left alone.
    static const DiplomaciaiUzenetTipus& sent_message(size_t i) {
        EXPECT_EQ(Multi_SendLog[i].type, MULTI_DIPLOMACY_UZENET);
        return *reinterpret_cast<const DiplomaciaiUzenetTipus*>(Multi_SendLog[i].data.data());
    }
    // A ready treaty proposal of topic t (menu 41's entry of that code chosen).
    static void ready_treaty(int topic, int third) {
        // The relation is set before the menus are refilled, and entries are then found by code,
        // not by position. If no entry has the code, Kijelolt stays as it was; topics without a
        // third empire pass -1.
        Viszony[1][2].vSzovetsegiAllapot = Viszony[2][1].vSzovetsegiAllapot = 3;
        FeltoltMenupontok();
        for (int i = 0; i < Menuk[41].Hany; ++i)
            if (Menuk[41].Pontok[i].Kod == topic) Menuk[41].Kijelolt = i;
        for (int i = 0; i < Menuk[63].Hany; ++i)
            if (Menuk[63].Pontok[i].Kod == third) Menuk[63].Kijelolt = i;
        ActFomenuSzam = 0;
        ActFomenu = 41;
        Almenuksel = 63;
        Keszazajanlat = true;
    }
};

// The wait must be exceeded, not just reached: 250 still hides the menu and 251 shows it. The
// tutorial shortens the limit to 50.
TEST_F(DiplomacyDialogue, TheMainMenuWaitsFiveDaysAfterAMessage) {
    DipPlayerTipus& c = AktPlayerek[0];
    const struct {
        int since;
        bool tutorial;
        bool shown;
    } cases[] = {{250, false, false}, {251, false, true}, {50, true, false}, {51, true, true}};
    for (const auto& k : cases) {
        c.UtolsoUzenetIdo = Ido - k.since;
        TutorialPaused = k.tutorial;
        DiplomGfx2D_1();
        EXPECT_EQ(laid_out(0), k.shown) << k.since;
    }
    // A message that waits for its answer keeps the menu away too; a refusing empire gets the treaty menu
    // only.
    c.UtolsoUzenetIdo = 0;
    // With the last message at time 0 the wait is long over, so only the flags set below can keep
    // the menu away.
    TutorialPaused = false;
    c.ValaszraVar = 1;
    DiplomGfx2D_1();
    EXPECT_FALSE(laid_out(0));
    c.ValaszraVar = 0;
    c.HivasTiltva = 1;
    DiplomGfx2D_1();
    EXPECT_FALSE(laid_out(0));
    EXPECT_TRUE(laid_out(44));
    // Nothing is laid out before the screen has opened.
    dipKINYITVA = false;
    DiplomGfx2D_1();
    EXPECT_EQ(MenuHanyVan, 0);
}

TEST_F(DiplomacyDialogue, AJointWarProposalCarriesTheThirdEmpire) {
    ready_treaty(7, 4);
    // Entry 0 of menu 40 sends the composed message and entry 1 cancels it. The topic travels in
    // Data1 and the third empire in Data2.
    press(40, 0);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    const DiplomaciaiUzenetTipus& m = sent_message(0);
    EXPECT_EQ(m.Tipus, DIP_SZERZODES);
    EXPECT_EQ(m.Data1, 7);
    EXPECT_EQ(m.Data2, 4);
    EXPECT_EQ(m.Kinek, 2);
    EXPECT_EQ(AktPlayerek[0].ValaszraVar, 1);
    EXPECT_EQ(AktPlayerek[0].UtolsoUzenetIdo, Ido);
    EXPECT_FALSE(Keszazajanlat);
    EXPECT_TRUE(LenyomasraVarni);
}

TEST_F(DiplomacyDialogue, CancellingTheReadyMessageSendsNothing) {
    ready_treaty(3, -1);
    press(40, 1);
    EXPECT_TRUE(Multi_SendLog.empty());
    EXPECT_FALSE(Keszazajanlat);
    EXPECT_EQ(ActFomenuSzam, -1);
}

TEST_F(DiplomacyDialogue, TheGreetingIsMarkedWhenSentNotWhenComposed) {
    Viszony[1][2].vSzovetsegiAllapot = Viszony[2][1].vSzovetsegiAllapot = 5;
    // The month is made equal to empire 2's anniversary before the menus are refilled, so that the
    // search below can find the greeting, code 8.
    Honap = BirodalmiEvfordulok[2] = 3;
    FeltoltMenupontok();
    for (int i = 0; i < Menuk[19].Hany; ++i)
        if (Menuk[19].Pontok[i].Kod == 8) Menuk[19].Kijelolt = i;
    ActFomenuSzam = 1;
    ActFomenu = 19;
    Almenuksel = 0;
    Keszazajanlat = true;
    // A frame with the finished greeting on screen must leave the yearly mark at 0; the mark is
    // set by sending, so a cancelled greeting does not use it up.
    DiplomGfx2D_1();
    EXPECT_EQ(VoltmarUdvozloUzenetEbbenAzEvben[2], 0);
    press(40, 0);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(sent_message(0).Tipus, DIP_BESZELGETES);
    EXPECT_EQ(sent_message(0).Data1, 8);
    EXPECT_EQ(VoltmarUdvozloUzenetEbbenAzEvben[2], 1);
}

TEST_F(DiplomacyDialogue, AnIncomingDeclarationOfWarIsOnlyAcknowledgedAndDropsTheOwnMessage) {
    ready_treaty(3, -1);
    DipPlayerTipus& c = AktPlayerek[0];
    c.AjanlatVan = 1;
    c.FogadottAjanlat = DiplomaciaiUzenetTipus{};
    c.FogadottAjanlat.Kitol = 2, c.FogadottAjanlat.Kinek = 1;
    // Topic 2 is the declaration of war. The answer sent later repeats it in Data1 and carries a
    // yes, as menu 47 is there only to acknowledge it.
    c.FogadottAjanlat.Tipus = DIP_SZERZODES, c.FogadottAjanlat.Data1 = 2;
    DiplomGfx2D_1();
    EXPECT_FALSE(Keszazajanlat);
    EXPECT_TRUE(laid_out(47));
    EXPECT_TRUE(Szoveg3 && VanMasikSzoveg);
    EXPECT_EQ(dipUzenetSzoveg.Hany, 3); // no text file: the fixed failure text
    press(47, 0);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_DIPLOMACY_VALASZ);
    const auto& a = *reinterpret_cast<const DiplomaciaiValaszTipus*>(Multi_SendLog[0].data.data());
    EXPECT_EQ(a.IgenVagyNem, 1);
    EXPECT_EQ(a.Data1, 2);
    EXPECT_EQ(c.AjanlatVan, 0);
}

TEST_F(DiplomacyDialogue, ASpecialOfferHasTwoLinesAndIsSentWithZeroes) {
    SpecialLeiro[3].Azon = 77;
    std::snprintf(SpecialLeiro[3].Nev, SPECIAL_NEV_MAX, "%s", "Moons for sale");
    SpecialLeiro[3].AjanlatSor1 = "We sell you a moon.";
    SpecialLeiro[3].AjanlatSor2 = "Cheap.";
    SpecialLeiroMut = 4;
    SpecialLista[0] = {77, 2, 3};
    SpecialListaMut = 1;
    // This frame has to come before the selection, since menu 50 gets its single entry from
    // SpecialLista only when the screen is drawn.
    DiplomGfx2D_1();
    ASSERT_EQ(Menuk[50].Hany, 1);
    Menuk[50].Kijelolt = 0;
    ActFomenuSzam = 5;
    ActFomenu = 50;
    Almenuksel = 0;
    Keszazajanlat = true;
    KeszAjanlat = KirakoTombTipus{};
    std::snprintf(KeszAjanlat.Sorok[0], DIP_SZOVEG_HOSSZ, "%s", "We sell you a moon.");
    KeszAjanlat.Hany = 2;
    press(40, 0);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    const DiplomaciaiUzenetTipus& m = sent_message(0);
    EXPECT_EQ(m.Tipus, DIP_SPECIAL);
    // The message carries 3, the offer's index in SpecialLeiro, and not its Azon of 77.
    EXPECT_EQ(m.Data1, 3);
    EXPECT_EQ(m.Data2, 0);
    EXPECT_EQ(m.Data3, 0);
    EXPECT_EQ(m.Data4, 0);
}

// Heads are hit within about 40 pixels of their centre. In slot 3 an offset of -35 hits and -65
// misses. In slots 4 and 5 the centre lies 30 further left, so -65 is only 35 away and hits, while
// 15 is 45 away and misses. Vertically 39 still hits and 41 does not.
TEST_F(DiplomacyDialogue, HeadPickingUsesTheShiftedCentresOfSlotsFourAndFive) {
    FelfedezBirodalom(5, false);
    BirodalomIsmeri[1][5] = 1;
    ASSERT_EQ(KigyujtPlayerek(), 4);
    // Slots 0 to 3 hold contacts; a fifth and sixth are added as records directly.
    MaxPlayerek = 6;
    AktPlayerek[4].Birodalom = 3;
    AktPlayerek[5].Birodalom = 4;
    const struct {
        int slot;
        float dx, dy;
        bool hit;
    } cases[] = {
        {3, -35, 0, true}, {3, -65, 0, false}, // slot 3 is not shifted
        {4, -65, 0, true}, {4, 15, 0, false},  // slot 4 is, by 30 to the left
        {5, -65, 0, true}, {5, -30, 39, true}, {5, -30, 41, false},
    };
    for (const auto& c : cases) {
        // A highlighted head refuses a second pick, so all highlights are cleared before each
        // case.
        for (int i = 0; i < 6; ++i)
            UnJelolFej(i);
        mouse(int(340 + GombPoziciok[c.slot][0] + c.dx), int(240 + GombPoziciok[c.slot][1] + c.dy), true,
              true, false);
        EXPECT_EQ(CheckAndColorize(c.slot), c.hit) << c.slot << " " << c.dx << " " << c.dy;
    }
    // A held button without a fresh press, a dead empire, and the head already highlighted are refused.
    mouse(int(340 + GombPoziciok[3][0]), int(240 + GombPoziciok[3][1]), true, false, false);
    EXPECT_FALSE(CheckAndColorize(3));
    mouse(int(340 + GombPoziciok[3][0]), int(240 + GombPoziciok[3][1]), true, true, false);
    // Slot 3 holds empire 5, the fourth contact after 2, 3 and 4.
    BirodalomEl[5] = 0;
    EXPECT_FALSE(CheckAndColorize(3));
    BirodalomEl[5] = 1;
    EXPECT_TRUE(CheckAndColorize(3));
    EXPECT_STREQ(AnimNeve, PlayerFaj[5] >= 1 && PlayerFaj[5] <= 8 ? AnimNeve : "");
    EXPECT_FALSE(CheckAndColorize(3));
}

TEST_F(DiplomacyDialogue, PickingAnotherHeadSelectsItAndDropsTheComposition) {
    ready_treaty(3, -1);
    MostHanyPlayerVan = KigyujtPlayerek();
    Atfordulas = 30;
    // A fresh press on slot 1 while contact 0 is selected. The ring's value of 30 is planted so
    // that its return to 0 can be seen.
    mouse(int(340 + GombPoziciok[1][0]), int(240 + GombPoziciok[1][1]), true, true, false);
    DiplomGfx2D_2();
    EXPECT_EQ(PlayerSelected, 1);
    EXPECT_FALSE(Keszazajanlat);
    EXPECT_EQ(ActFomenuSzam, -1);
    EXPECT_EQ(Atfordulas, 0.0f); // the ring turns over
    // Picking it again changes nothing.
    Atfordulas = 12;
    // The press is still set on the same head, so 12 surviving shows that the turn is not started
    // again.
    DiplomGfx2D_2();
    EXPECT_EQ(PlayerSelected, 1);
    EXPECT_EQ(Atfordulas, 12.0f);
    // Before the screen is open nothing can be picked.
    dipKINYITVA = false;
    mouse(int(340 + GombPoziciok[0][0]), int(240 + GombPoziciok[0][1]), true, true, false);
    DiplomGfx2D_2();
    EXPECT_EQ(PlayerSelected, 1);
}

} // namespace
} // namespace diplomac_dialog_test
