// The sections of scenario files: what each key stores, the section lines' records, the writer and the round trip.
#include "sources_base/scenario/scenario_file.h"

#include "sources_base/espionage/spy.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/scenario_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::scenario_text;

// Each test gets a new game before it and a reset of the program's global tables after it. The
// tests load a small scenario text, then read those globals directly or save them back to text, so
// a value left over from an earlier load would be taken for a loaded one.
class ScenarioSections : public ::testing::Test {
protected:
    void SetUp() override { new_game(); }
    // GoogleTest runs this even when an ASSERT has ended the test early, so a half-loaded game
    // does not reach the next test.
    void TearDown() override { Legacy_ResetAll(); }

    // In English, so that the scenario designs keep the names the file gives them.
    void new_game() {
        // Lang is set after the folder's new game, so nothing done there can override the choice
        // of English.
        folder.new_game();
        Lang = 1;
    }
    // Writes the text to s.scn and passes back the loader's own answer. When that is false,
    // LoadErrorString holds the line number and the reason, which the failure tests compare word
    // for word.
    bool load(const std::string& text, int mode = 0) {
        return LoadScenario(folder.write("s.scn", text).c_str(), mode);
    }
    // The writer gets the path that save_name makes, while the folder reads the file back by its
    // bare name. The title passed here comes out in the TITLE line that the writer's test expects.
    std::string save(const std::string& file = "out.scn") {
        SaveScenario(testsupport::ScenarioFolder::save_name(file).c_str(), "Round trip");
        return folder.read(file);
    }
    int ships_of(int fleet, int design) const {
        int n = 0;
        for (int h = 1; h <= OsszHanyHajo; ++h) n += Hajok[h].hFlotta == fleet && Hajok[h].hTerv == design;
        return n;
    }

    testsupport::ScenarioFolder folder;
};

TEST_F(ScenarioSections, FieldsKeepTheLowBitsOrTruthOfTheirValues) {
    struct Case {
        std::vector<std::string> lines;
        std::function<long long()> stored;
        long long expected;
    };
    // Several cases pack two or three values into one number, so that a single comparison also
    // shows that a neighbour stayed untouched. "sTudas 3 4" fills places 1 and 2, so place 2 times
    // 100 plus place 3 gives 400. Two TERV lines take designs 41 and 42, and a name cut to 20
    // letters makes 42 * 100 + 20 = 4220. Values too wide for their field keep the low bits: 257
    // becomes 1, 260 becomes 4, and 70000 becomes 70000 - 65536 = 4464.
    const Case cases[] = {
        {{"planet", "pTulaj 257"}, [] { return Bolygok[1].pTulaj; }, 1},
        {{"planet", "BUILDING", "eMennyiEnergy -1"}, [] { return uint16_t(Epuletek[1][1].eMennyiEnergy); }, 65535},
        {{"PlayerFaj 260"}, [] { return PlayerFaj[1]; }, 4},
        {{"BirodalomEl -1"}, [] { return BirodalomEl[1]; }, 1},
        {{"VISZONY 2 3", "vSzovetsegiAllapot 261"}, [] { return Viszony[2][3].vSzovetsegiAllapot; }, 5},
        {{"VISZONY 2 3", "vTradeAgreement 7"}, [] { return Viszony[2][3].vTradeAgreement; }, 1},
        {{"VISZONY 2 3", "vViszony 8000"}, [] { return Viszony[2][3].vViszony; }, 8000},
        {{"VISZONY 2 3", "vViszony 8000"}, [] { return Viszony[3][2].vViszony; }, 2500},
        {{"Money 1 2 3 4 5 6 7 8 9 10"}, [] { return (long long)Money[10]; }, 10},
        {{"Money 1 2 3 4 5 6 7 8 9 10"}, [] { return (long long)Money[11]; }, 0},
        {{"BirodalomIsmeri 4 1 1 1", "BirodalomIsmeri 4"}, [] { return BirodalomIsmeri[4][1]; }, 0},
        {{"BirodalomIsmeri 4 1 1 1", "BirodalomIsmeri 99 1 1 1"}, [] { return BirodalomIsmeri[4][2]; }, 1},
        {{"CsaladtagElrabolvaKi 0 0 6"}, [] { return CsaladtagElrabolvaKi[3]; }, 6},
        {{"RandSeed 5"}, [] { return RandSeed[1]; }, 5},
        {{"SPY 3", "sTudas 3 4"}, [] { return Kemek[3][1].sTudas[2] * 100 + Kemek[3][1].sTudas[3]; }, 400},
        {{"SPY 3", "sKep 70000"}, [] { return (uint16_t)Kemek[3][1].sKep; }, 70000 - 65536},
        {{"SPY 3", "sNev Abcdefghijklmnopqrst"}, [] { return (long long)std::string(Kemek[3][1].sNev).size(); }, 14},
        {{"SPY 3", "TERV 2", "sRang 6"}, [] { return Kemek[3][1].sRang; }, 6},
        {{"TERV 3", "TERV 3", "tNev Abcdefghijklmnopqrstuvwxy"},
         [] { return OsszHanyTerv[3] * 100 + (long long)std::string(Tervek[3][42].tNev).size(); }, 4220},
        {{"TERV 3", "tSebesseg 1.5"}, [] { return (long long)(Tervek[3][41].tSebesseg * 10); }, 15},
        {{"TALALMANY 7", "rProjectAllapot 5 5"},
         [] { return Talalmanyok[1].rProjectAllapot[2] * 10 + Talalmanyok[1].rProjectAllapot[3]; }, 50},
        {{"planet", "pnev Abcdefghijklmnopqrstuvwxy"}, [] { return (long long)std::string(Bolygok[1].pNev).size(); }, 20},
        {{"planet", "pnev   Two"}, [] { return (long long)(std::string(Bolygok[1].pNev) == "  Two"); }, 1},
        {{"pnev Template"}, [] { return (long long)(std::string(Bolygok[0].pNev) == "Template"); }, 1},
        {{"planet", "pMuholdak 3 4"}, [] { return Bolygok[1].pMuholdak[2] * 100 + Bolygok[1].pMuholdak[3]; }, 400},
        {{"planet", "pBarat 7"}, [] { return Bolygok[1].pBarat; }, 1},
        {{"planet", "BUILDING", "eRepair 1", "eAktiv 1", "eAktiv 0"},
         [] { return Epuletek[1][1].buildingState; }, 2},
        // A building's place stays on the colony's placement grid.
        {{"planet", "BUILDING", "ex 1e30", "ey -5"},
         [] { return (long long)Epuletek[1][1].ex * 1000 + (long long)Epuletek[1][1].ey; }, 199000},
        {{"planet", "BUILDING", "ex 12.5", "ey -nan"},
         [] { return (long long)(Epuletek[1][1].ex * 10) * 1000 + (long long)Epuletek[1][1].ey; }, 125000},
        {{"planet", "BUILDING", "planet", "eTipus 9"}, [] { return Epuletek[1][1].eTipus; }, 0},
        {{"planet", "pazon 5", "planet", "pazon 5"}, [] { return st_bBinding(5); }, 2},
        {{"szStart 61 3"},
         [] {
             // The counter is looked up by its id, because its place in the list is not what the
             // case is about. The 3 of the line is stored as 150, fifty for each unit.
             for (int k = 1; k <= sHanySzamlalo; ++k)
                 if (sSzamlalok[k].id == 61) return (long long)sSzamlalok[k].ido;
             // Tells a counter that was never started from one started with a wrong time.
             return -1LL;
         },
         150},
        {{"vSet 8 1", "vSet 8 2"}, [] { return sHanyValtozo * 10 + st_vGet(8); }, 12},
        {{"Fleet 1 2 3", "fNev Abcdefghijklmnopqrstuvwxy"},
         [] { return (long long)std::string(Flottak[1].fNev, strnlen(Flottak[1].fNev, 21)).size(); }, 20},
        {{"Fleet 1 2 3", "fNev "}, [] { return (long long)std::string(Flottak[1].fNev).size(); }, 0},
        {{"Fleet 1 2 3", "fLathato 1 0 1"}, [] { return Flottak[1].fLathato[1] + Flottak[1].fLathato[3] * 10 + Flottak[1].fLathato[2] * 100; }, 11},
        {{"Fleet 1 2 3", "fAzonosito"}, [] { return Flottak[1].fAzonosito; }, 0},
        {{"Fleet 1 2 3", "fAzon 70000"}, [] { return Flottak[1].fAzonosito; }, 70000 - 65536},
        {{"Fleet 1 2 3", "fShip 5 0"}, [] { return Flottak[1].fHanyHajo; }, 0},
        {{"Fleet 1 2 3", "fShip 28", "fSpecWormholeDeploy 0"}, [] { return Flottak[1].fFlags & fSpecWormholeDeploy; }, 0},
        {{"Fleet 1 2 3", "fWormhole 1", "DUMMYFLEET", "fAzonosito 9"}, [] { return Flottak[1].fAzonosito; }, 0},
        {{"Fleet 1 2 3", "fShip 5", "fShip 5 1000"}, [] { return Flottak[1].fHanyHajo; }, 1001},
        {{"Nehezseg 9"}, [] { return Nehezseg; }, 4},
        // Places beyond the map's reach are kept at its edge; one that is no number is 0.
        {{"Fleet 2147483647 -300000 2", "fShip 5"}, [] { return (long long)Flottak[1].fx; }, 100000},
        {{"Fleet 2147483647 -300000 2", "fShip 5"}, [] { return (long long)Flottak[1].fy; }, -100000},
        {{"Fleet 1 2 2", "fShip 5", "fCelX 1e39"}, [] { return (long long)Flottak[1].fCelX; }, 0},
        {{"planet", "px 5e9", "py -7"}, [] { return (long long)Bolygok[1].px * 10 + (long long)Bolygok[1].py; }, 999993},
        {{"tradetiltas"}, [] { return TradeEngedelyezve * 100 + DiplomaciaEngedelyezve * 10 + SpyEngedelyezve; }, 11},
        {{"ViszonyNemValtozhat"}, [] { return StoryAdat.RelationsFrozen; }, 1},
    };
    for (const Case& c : cases) {
        // Every case needs its own new game: planets, designs and fleets are numbered as they are
        // read, and the lambdas look at fixed numbers such as planet 1 or design 42.
        new_game();
        std::string text;
        for (const std::string& line : c.lines) text += line + "\r\n";
        ASSERT_TRUE(load(text)) << text << LoadErrorString;
        EXPECT_EQ(c.stored(), c.expected) << text;
    }
}

// The design is changed by the fleet's owner, the third number of its Fleet line: owner 9 gets
// design 8 for 43, while owner 8 keeps 43.
TEST_F(ScenarioSections, TraderShipsOfDesign43AreDesign8) {
    // Three TERV lines for each empire take designs 41, 42 and 43, so 43 exists for both owners
    // and a missing design cannot explain the difference.
    const std::string designs = scenario_text({"TERV 8", "TERV 8", "TERV 8", "TERV 9", "TERV 9", "TERV 9"});
    ASSERT_TRUE(load(designs + scenario_text({"Fleet 1 1 9", "fShip 43 3", "Fleet 2 2 8", "fShip 43 3"})));
    EXPECT_EQ(ships_of(1, 8), 3);
    EXPECT_EQ(ships_of(1, 43), 0);
    EXPECT_EQ(ships_of(2, 43), 3);
}

TEST_F(ScenarioSections, TanksJoinTheirStacks) {
    // A line without a count adds one tank, the next adds four and a count of 0 adds none: 1 + 4 +
    // 0 = 5.
    ASSERT_TRUE(load(scenario_text({"Fleet 1 1 2", "fShip 3", "fTank 12", "fTank 12 4", "fTank 12 0"})));
    int tanks = 0;
    // Sums over all the matching records, so the check holds however the tanks are divided among
    // them. A positive kTulaj is the fleet's number.
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTulaj == 1 && Tankok[k].kTerv == 12) tanks += Tankok[k].kDarab;
    EXPECT_EQ(tanks, 5);
}

TEST_F(ScenarioSections, AFleetOfTanksAloneIsEmptyButASpecialOneIsNot) {
    // The next Fleet line is what refuses an empty fleet before it. Fleet 1 passes as a meteor and
    // fleet 2 has a ship; the third is followed by DUMMYFLEET, and no Fleet line comes after the
    // last.
    EXPECT_TRUE(load(scenario_text({"Fleet 1 1 2", "fMeteor 1", "Fleet 2 2 2", "fShip 1", "Fleet 3 3 2", "DUMMYFLEET",
                                    "Fleet 4 4 2"})));
    // Four Fleet lines and the DUMMYFLEET line, which takes a record of its own.
    EXPECT_EQ(OsszHanyFlotta, 5);
}

TEST_F(ScenarioSections, TanksAloneDoNotMakeAFleetNonEmpty) {
    const std::string text = scenario_text({"TERV 2", "tTipus 2", "Fleet 1 1 2", "fTank 41 3", "Fleet 2 2 2"});
    EXPECT_FALSE(load(text));
    EXPECT_STREQ(LoadErrorString, "Error in line 5: Last fleet empty");
    // A load that fails does not undo what it has already placed, so a caller must not go on with
    // the tables as they stand after a false answer.
    EXPECT_EQ(Flottak[1].fHanyTank, 3);
}

TEST_F(ScenarioSections, HostileValuesAreRefusedNotWrittenOutsideTheTables) {
    // Must exist before the load, since the reports checked below are raised while the text is
    // being read.
    testsupport::AssertionCapture checks;
    // Out-of-range numbers here are refused one by one and the load goes on. The large number
    // after fTank is a design, not a count, so the limit on units in one line does not apply to
    // it. The final pTank asks for exactly 1000, the most a line may ask for.
    std::string text = scenario_text({
        "SPY 0", "sFaj 9", "SPY 9", "TERV 19", "tTipus 3", "TERV -1", "VISZONY 19 2", "vViszony 1",
        "VISZONY -1 0", "vViszony 1", "fShip 3", "fAzonosito 4", "eTipus 4", "BUILDING", "eTipus 7",
        "BirodalomIsmeri 19 1", "LaborSzint -1 3", "rKemkedeshezIsmeri 9 1", "Fleet 1 1 200", "fShip 1",
        "Fleet 1 1 2", "fShip 900", "fTank 2000000", "planet", "pTulaj 2", "pTank 9999 5", "TERV 2", "tTipus 2",
        "pTank 41 1000",
    });
    // One spy more than the twelve an empire can hold.
    for (int i = 0; i < 13; ++i) text += scenario_text({"SPY 4", "sFaj 2"});
    // With the planet in the block above, this asks for 202 planets where 200 fit.
    for (int i = 0; i < 201; ++i) text += scenario_text({"planet", "pnev P"});
    // These follow a refused planet line, so they must not fall on the last planet that did fit:
    // planet 200 keeps the name P.
    text += scenario_text({"pnev Beyond", "BUILDING", "pazon 3"});
    for (int i = 0; i < 195; ++i) text += scenario_text({"TALALMANY", "rProjectAllapot 1"});
    ASSERT_TRUE(load(text)) << LoadErrorString;
    EXPECT_EQ(OsszHanyKem[4], 12);
    EXPECT_EQ(HanyBolygo, 200);
    EXPECT_STREQ(Bolygok[200].pNev, "P");
    EXPECT_EQ(Epuletek[0][1].eTipus, 7) << "a building before the first planet goes to list 0";
    ASSERT_FALSE(checks.reports().empty());
    // The first BUILDING line comes before any planet, while HanyBolygo is still 0, so this is the
    // first check to fail.
    EXPECT_EQ(checks.reports()[0].condition, "HanyBolygo");
    EXPECT_EQ(checks.reports()[0].function, "LoadScenario");
    EXPECT_EQ(Flottak[1].fTulaj, 255) << "an owner outside the empires leaves the record free";
    EXPECT_EQ(Flottak[2].fHanyHajo, 0);
    int tanks = 0;
    // A planet's tanks carry its number negated, so -1 is planet 1. The refused design 9999 adds
    // nothing to the 1000.
    for (int k = 1; k <= OsszHanyTank; ++k) tanks += Tankok[k].kTulaj == -1 ? Tankok[k].kDarab : 0;
    EXPECT_EQ(tanks, 1000);
}

// A line that asks for more than 1000 ships or tanks is a damaged file: the load stops with the line's error instead
// of placing a cut count.
TEST_F(ScenarioSections, MoreThanAThousandUnitsInALineStopTheLoad) {
    // The line number in each error counts from 1 and names the line with the excessive count,
    // after the lines before it were accepted.
    const struct {
        std::vector<std::string> lines;
        const char* error;
    } cases[] = {
        {{"Fleet 1 2 3", "fShip 5", "fShip 5 1001"}, "Error in line 3: More than 1000 ships or tanks in one line"},
        {{"Fleet 1 2 3", "fShip 5", "fTank 12 99999"}, "Error in line 3: More than 1000 ships or tanks in one line"},
        {{"planet", "pTulaj 2", "TERV 2", "tTipus 2", "pTank 41 1000000"},
         "Error in line 5: More than 1000 ships or tanks in one line"},
    };
    for (const auto& c : cases) {
        new_game();
        std::string text;
        for (const std::string& line : c.lines) text += line + "\r\n";
        EXPECT_FALSE(load(text)) << text;
        EXPECT_STREQ(LoadErrorString, c.error);
        int units = 0;
        // Records marked SZABAD_TERV are free and hold no tanks to count. A count cut down to 1000
        // and placed would bring the sum to the bound below and fail it.
        for (int k = 1; k <= OsszHanyTank; ++k) units += Tankok[k].kTerv != SZABAD_TERV ? Tankok[k].kDarab : 0;
        EXPECT_LT(units, 1000) << "nothing of the line placed";
    }
}

TEST_F(ScenarioSections, BuildingListsGrowByTwenty) {
    std::string text = scenario_text({"planet"});
    EXPECT_EQ(HanyEpuletBlokk[1], 0);
    // Twenty-one buildings, one more than the first block holds, so the list has to grow a second
    // time.
    for (int i = 0; i < 21; ++i) text += scenario_text({"BUILDING", "eTipus 3"});
    // The text up to the first BUILDING is the planet line alone; with one building added, the
    // first block of 20 is taken at once.
    ASSERT_TRUE(load(text.substr(0, text.find("BUILDING")) + scenario_text({"BUILDING"})));
    EXPECT_EQ(HanyEpuletBlokk[1], 20);
    new_game();
    ASSERT_TRUE(load(text));
    EXPECT_EQ(HanyEpuletBlokk[1], 40);
    // Places reserved and places in use are counted apart: 40 against 21.
    EXPECT_EQ(HanyEpuletLefoglalva[1], 21);
}

TEST_F(ScenarioSections, TheWriterLeavesOutZerosAndDefaults) {
    ASSERT_TRUE(load(scenario_text({"planet", "pMuholdak 3 4", "pBarat 7", "BUILDING", "eTipus 3", "eMennyiEnergy -1",
                                    "VISZONY 2 3", "vViszony 8000", "vTradeAgreement 1", "SPY 1", "sNev Agent"})));
    const std::string text = save();
    // A planet's name and place are written even when empty or zero, unlike the fields that are
    // left out.
    EXPECT_NE(text.find("PLANET\r\n pNev \r\n px 0.00\r\n py 0.00\r\n"), std::string::npos);
    EXPECT_NE(text.find(" pMuholdak 3 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n"), std::string::npos);
    EXPECT_NE(text.find(" pBarat 1\r\n"), std::string::npos);
    EXPECT_NE(text.find(" BUILDING\r\n   eTipus 3\r\n"), std::string::npos);
    // The -1 loaded above is stored in 16 bits and comes out unsigned; read back, 65535 gives the
    // same bits.
    EXPECT_NE(text.find("   eMennyiEnergy 65535\r\n"), std::string::npos);
    EXPECT_NE(text.find("VISZONY 2 3\r\n vViszony 8000\r\n vTradeAgreement 1\r\n"), std::string::npos);
    // Relations are kept for each direction. Only 2 towards 3 was set, so the opposite one is
    // still at its default and gets no section.
    EXPECT_EQ(text.find("VISZONY 3 2"), std::string::npos);
    EXPECT_NE(text.find("SPY 1\r\n sNev Agent\r\n sTudas 0 0 0 0\r\n sIsmerik 0 0 0 0 0 0 0 0\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("TALALMANY ;   1 "), std::string::npos);
    EXPECT_NE(text.find(" rKemkedeshezIsmeri   8    0 0 0 0 0 0 0 0\r\n"), std::string::npos);
    EXPECT_NE(text.find("BirodalomIsmeri  18   "), std::string::npos);
    EXPECT_EQ(text.find("\r\nColony"), std::string::npos);
    // A search backwards from position 0 can match only at the very start, so this proves the
    // title opens the file.
    EXPECT_EQ(text.rfind("TITLE Round trip\r\n\r\nEN ", 0), 0u);
}

TEST_F(ScenarioSections, LiveBuildingsComeBackPackedAndABattleIsReported) {
    ASSERT_TRUE(load(scenario_text({"planet", "pnev Ruin", "BUILDING", "eTipus 3", "BUILDING", "eTipus 5", "BUILDING",
                                    "eTipus 7", "eEpIdo 40"})));
    // Type 0 marks the place as empty and leaves a gap between two live buildings, which the
    // writer has to skip.
    Epuletek[1][2].eTipus = 0;
    Bolygok[1].pHarcbanAll = 1;
    testsupport::AssertionCapture checks;
    const std::string text = save("packed.scn");
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].condition, "!Bolygok[i].pHarcbanAll");
    EXPECT_EQ(checks.reports()[0].function, "SaveScenario");
    EXPECT_NE(text.find(" pNev Ruin\r\n"), std::string::npos) << "the planet is written all the same";

    new_game();
    ASSERT_TRUE(LoadScenario("scenario/packed.scn", 0));
    EXPECT_EQ(HanyEpuletLefoglalva[1], 2);
    EXPECT_EQ(Epuletek[1][1].eTipus, 3);
    EXPECT_EQ(Epuletek[1][2].eTipus, 7);
    // The third building moved up to place 2 with its other fields, so a building's place number
    // does not survive a save.
    EXPECT_EQ(Epuletek[1][2].eEpIdo, 40);
    EXPECT_EQ(Bolygok[1].pHarcbanAll, 0);

    SaveScenario("no/such/folder/x.scn", "Nowhere"); // nothing to write to: nothing happens
}

TEST_F(ScenarioSections, WhatTheWriterWritesReadsBackTheSame) {
    ASSERT_TRUE(load(testsupport::round_trip_scenario())) << LoadErrorString;
    EXPECT_EQ(OsszHanyFlotta, 3);
    EXPECT_EQ(Flottak[3].fTulaj, 255) << "the wormhole fleet is free";
    const std::string first = save("first.scn");

    // Clears the first load away, so that whatever the second save writes can only have come from
    // first.scn.
    new_game();
    ASSERT_TRUE(LoadScenario("scenario/first.scn", 0)) << LoadErrorString;
    const std::string second = save("second.scn");
    // Equal texts show that nothing changes on the second pass, but a field the writer forgot
    // would be missing from both. The values checked below, read after the reload, cover that.
    EXPECT_EQ(first, second);

    EXPECT_EQ(Money[1], 5000.25);
    EXPECT_FLOAT_EQ(StarmapZoom, 2.5f);
    EXPECT_STREQ(Kemek[1][1].sNev, "Whisper");
    EXPECT_STREQ(Tervek[2][42].tNev, "Walker");
    EXPECT_EQ(HanyBolygo, 3);
    EXPECT_EQ(st_bBinding(501), 1);
    EXPECT_FLOAT_EQ(Bolygok[1].px, 100.5f);
    EXPECT_EQ(Bolygok[1].pFelderites[2], -2);
    EXPECT_EQ(HanyEpulet[2], 2);
    EXPECT_STREQ(Flottak[1].fNev, "Vanguard");
    EXPECT_EQ(Flottak[1].fHanyHajo, 2);
    EXPECT_EQ(Flottak[2].fTulaj, 255);
    EXPECT_EQ(Viszony[1][2].vViszony, 7000);
    EXPECT_EQ(Viszony[2][1].vSzovetsegiAllapot, 1);
    EXPECT_EQ(sHanyValtozo, 3);
    EXPECT_EQ(st_vGet(102), -7);
}

} // namespace
