#include "sources_base/diplomacy/diplomac_screen.h"

#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/diplomacy_world.h"
#include "tests/support/save_stream.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace diplomac_screen_test {
namespace {

// Five empires, 1 the local player; empires 2 and 3 are contacts 0 and 1.
class DiplomacyTick : public ::testing::Test {
  protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_diplomacy_world(5);
        FelfedezBirodalom(2, false);
        FelfedezBirodalom(3, false);
        DiplomacyStarted = true;
        Multi_SendLog.clear();
    }
    void TearDown() override { Legacy_ResetAll(); }

    // A waiting offer of contact i.
    static DiplomaciaiUzenetTipus& offer(int i, int kind, int d1, int d2, int d3, int d4) {
        DipPlayerTipus& c = AktPlayerek[i];
        c.AjanlatVan = 1;
        c.FogadottAjanlat = DiplomaciaiUzenetTipus{};
        c.FogadottAjanlat.Kitol = c.Birodalom;
        c.FogadottAjanlat.Kinek = 1;
        c.FogadottAjanlat.Tipus = kind;
        c.FogadottAjanlat.Data1 = d1, c.FogadottAjanlat.Data2 = d2;
        c.FogadottAjanlat.Data3 = d3, c.FogadottAjanlat.Data4 = d4;
        return c.FogadottAjanlat;
    }
};

TEST_F(DiplomacyTick, AnOfferWhoseSubjectHasGoneIsWithdrawnWithCommand65) {
    Bolygok[5].pTulaj = 2;
    offer(0, DIP_CSERE, DIP_BOLYGO, 5, DIP_PENZ, 1000); // empire 2 offers planet 5 for money
    Bolygok[6].pTulaj = 1;
    offer(1, DIP_KOVETELES, DIP_BOLYGO, 6, -1, -1); // empire 3 demands the local player's planet 6
    FRISSIT_Diplomacy();
    EXPECT_EQ(AktPlayerek[0].AjanlatVan, 1);
    EXPECT_TRUE(Multi_SendLog.empty());
    Bolygok[5].pTulaj = 4; // lost meanwhile
    FRISSIT_Diplomacy();
    EXPECT_EQ(AktPlayerek[0].AjanlatVan, 0);
    EXPECT_EQ(AktPlayerek[0].FogadottAjanlat.Visszavonva, 1);
    EXPECT_EQ(AktPlayerek[1].AjanlatVan, 1);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_DIPLOMACY_LEJART);
    int32_t e = 0;
    std::memcpy(&e, Multi_SendLog[0].data.data(), 4);
    EXPECT_EQ(e, 2);
    FRISSIT_Diplomacy(); // once only
    EXPECT_EQ(Multi_SendLog.size(), 1u);
}

TEST_F(DiplomacyTick, LapseRulesByKindAndItem) {
    const struct {
        int kind, d1, d2, d3, d4;
        bool lapses;
    } cases[] = {
        {DIP_SZERZODES, 5, -1, -1, -1, true}, // alliance proposed while already allied
        {DIP_SZERZODES, 4, -1, -1, -1, false},
        {DIP_CSERE, DIP_CSALADTAG, 1, DIP_PENZ, 10, true}, // the local player holds nobody any more
        {DIP_CSERE, DIP_PENZ, 10, DIP_HADUZENET, 4,
         true}, // war on 4 wanted, 4 is at war with the local player
        {DIP_AJANDEK, DIP_HADUZENET, 3, -1, -1, false},
        {DIP_KOVETELES, DIP_BOLYGO, 7, -1, -1, false}, // planet 7 is the local player's
        {DIP_BESZELGETES, 2, -1, -1, -1, false},
    };
    Viszony[2][1].vSzovetsegiAllapot = 5;
    Viszony[4][1].vSzovetsegiAllapot = 1;
    Bolygok[7].pTulaj = 1;
    for (const auto& c : cases) {
        offer(0, c.kind, c.d1, c.d2, c.d3, c.d4);
        FRISSIT_Diplomacy();
        EXPECT_EQ(AktPlayerek[0].AjanlatVan == 0, c.lapses) << c.kind << " " << c.d1;
    }
}

TEST_F(DiplomacyTick, FirstOfJanuaryAgesRulersAndAllowsTheGreetingAgain) {
    HanyevesAzUralkodo[3] = 40;
    VoltmarUdvozloUzenetEbbenAzEvben[3] = 1;
    Honap = 1, Nap = 1;
    FRISSIT_Diplomacy();
    FRISSIT_Diplomacy(); // the same day again
    EXPECT_EQ(HanyevesAzUralkodo[3], 41);
    EXPECT_EQ(VoltmarUdvozloUzenetEbbenAzEvben[3], 0);
    Nap = 2;
    FRISSIT_Diplomacy();
    EXPECT_EQ(HanyevesAzUralkodo[3], 41);
}

TEST_F(DiplomacyTick, AGameLoadedOrJoinedOnTheFirstOfJanuaryAgesItsRulersNoMore) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    // Saved on 1 January after that day's tick had aged the rulers; the load comes after the load reset.
    Honap = 1, Nap = 1;
    FRISSIT_Diplomacy();
    HanyevesAzUralkodo[3] = 41;
    testsupport::save_stream_write();
    ASSERT_TRUE(Diplomacy_Save(2, 106));
    const std::vector<uint8_t> stream = testsupport::save_stream_bytes();
    for (const int from : {-1, 17}) { // the reset's day, or the day of the game played before
        SCOPED_TRACE(from);
        DipOldNap = from;
        testsupport::save_stream_read(stream);
        ASSERT_TRUE(Diplomacy_Save(1, 106));
        FRISSIT_Diplomacy();
        EXPECT_EQ(HanyevesAzUralkodo[3], 41);
    }
    // The next 1 January ages them as ever.
    Nap = 2;
    FRISSIT_Diplomacy();
    Nap = 1;
    FRISSIT_Diplomacy();
    EXPECT_EQ(HanyevesAzUralkodo[3], 42);
}

TEST_F(DiplomacyTick, NewGameDrawsTheRulersAlikeOnEveryPeer) {
    auto peer = [] {
        RandomInit(1234);
        NEWGAME_Diplomacy();
        return testsupport::WorldHash();
    };
    const auto a = peer();
    EXPECT_EQ(MaxPlayerek, 0);
    EXPECT_TRUE(DiplomacyStarted);
    EXPECT_EQ(DipOldNap, -1);
    for (int e = 1; e <= 18; ++e) {
        EXPECT_GE(HanyevesAzUralkodo[e], 30);
        EXPECT_LE(HanyevesAzUralkodo[e], 39);
        EXPECT_GE(BirodalmiEvfordulok[e], 1);
        EXPECT_LE(BirodalmiEvfordulok[e], 12);
    }
    EXPECT_EQ(peer(), a);
}

TEST_F(DiplomacyTick, OpeningAndClosingRatesOfTheSubTick) {
    AktKep = SCREEN_DIPLOMACY;
    dipKELLKINYITAS = true;
    dipELINDULT = true;
    dipframe = 0;
    for (int i = 0; i < 279; ++i)
        FRISSIT_Diplomacy2();
    EXPECT_LT(dipframe, 80.0f);
    for (int i = 0; i < 3; ++i)
        FRISSIT_Diplomacy2();
    EXPECT_EQ(dipframe, 80.0f);
    dipBECSUKAS = true;
    for (int i = 0; i < 140; ++i)
        FRISSIT_Diplomacy2();
    EXPECT_EQ(dipframe, 0.0f);
    // The turn-over runs from frame 60 and toggles the orientation at 30.
    dipBECSUKAS = false;
    dipKINYITVA = true;
    dipframe = 80;
    Atfordulas = 0;
    for (int i = 0; i < 160 && int(Atfordulas) != 30; ++i)
        FRISSIT_Diplomacy2();
    EXPECT_EQ(int(Atfordulas), 30);
    EXPECT_NEAR(dipAtvaneFordulva, 3.14159f, 1e-4);
    // Fade-in counters: steps of 1, or 100 at once without the opening animations.
    for (int i = 0; i < 10; ++i)
        SzinallitoDesignTablazat[i] = -10 * i;
    FRISSIT_Diplomacy2();
    EXPECT_EQ(SzinallitoDesignTablazat[0], 1);
    EXPECT_EQ(SzinallitoDesignTablazat[9], -89);
    KELLKINYITASDEFAULT = false;
    FRISSIT_Diplomacy2();
    EXPECT_EQ(SzinallitoDesignTablazat[9], 100);
    // Other screens leave the values alone.
    AktKep = SCREEN_GALAXY_MAP;
    const float k = dipkeringeto;
    FRISSIT_Diplomacy2();
    EXPECT_EQ(dipkeringeto, k);
}

} // namespace
} // namespace diplomac_screen_test
