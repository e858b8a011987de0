#include "sources_base/save/loadsave.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/computer/mi.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/messages/messages.h"
#include "sources_base/network/discovery.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_end.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/routines_wormhole.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/asset_folder.h"
#include "tests/support/heap_trims.h"
#include "tests/support/legacy_world.h"
#include "tests/support/log_capture.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/save_stream.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_data_folder.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t savetest_u32(const Bytes& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The unpacked record stream of a slot file of format 2.
Bytes savetest_unpacked(const Bytes& file) {
    if (file.size() < 80) return {};
    const uint32_t packed = savetest_u32(file, 72), raw = savetest_u32(file, 76);
    Bytes out(raw);
    uLongf n = raw;
    if (uncompress(out.data(), &n, file.data() + 80, packed) != Z_OK) return {};
    out.resize(n);
    return out;
}

// The small world: 3 empires, 6 planets with buildings (one freed), fleets with ships and tanks, a wormhole,
// story lists and tables, two game-information lines and a ground field with units.
void savetest_build_world() {
    testsupport::build_world_fixture(3);
    NEWGAME_Research();
    testsupport::build_legacy_world(6, 3);
    for (int p = 1; p <= 6; ++p) {
        EpuletNew(p, 1, true, 10.0f, 10.0f, 100);
        EpuletNew(p, 2, true, 20.0f, 20.0f, 100);
    }
    EpuletDelete(2, 1);
    const int f = testsupport::fleet_with_ships(1, 120.0f, 130.0f, {1, 1});
    testsupport::fleet_with_ships(2, 300.0f, 100.0f, {1});
    TankNew(f, testsupport::fixture::TANK, 2);
    AddWormhole(50, 60, 500, 400);
    StoryVodor[44].Add(300, 1);
    StoryVodor[3].Add(3, 7);
    HistoryVodor.Add(12, 2);
    sHanyValtozo = 2;
    sValtozok[1] = {4003, 9};
    sValtozok[2] = {4002, 5};
    ClearGameInfo();
    GameInfoMut = 2;
    GameInfo[0] = {3, CString("The first line"), 2};
    GameInfo[1] = {5, CString(""), 1};
    WF& field = Warfare[0];
    field.planet = 1;
    for (int side : {1, 2}) {
        const int s = field.NewUnitSlot();
        WF_Tank& t = *field.Tanks[size_t(s)];
        t.side = t.origside = side;
        t.IncGroupSize();
        t.SetHP(10000, 0);
        t.SetPosG(60 + 10 * side, 60);
        t.weaponkinds = side == 1 ? 0x1u : 0x102u;
    }
    field.AddTurret(166, 5000, 1, 0, 100, 100, 0);
    // As the roster makes units: their first turning speed is the one a load gives them.
    for (WF_Tank* t : field.Tanks)
        if (t) t->SetRotSpeed(0.65f, 1);
    const PONTTYPE p{-10, 100, 200, 0};
    field.AddRocket(&p, 80, 2, 2.0f, 1500, 0, true);
    field.AddLaser(&p, 300, 0, 1000, 2);
    field.AddParalyzer(&p, 300, 0, 201);
    GetENRadarKifejlesztve(); // as the game keeps them: the radar ranges of the empires' inventions
    // The month the charts and the exchange last saw, and the delivery time drawn in it.
    InfoOldHonap = OldEtaHonap = 3;
    AktEtaDays = 17;
    // Two offers waiting for an answer, one to the local player and one between two others.
    PendingOfferSet[2][1] = PendingOfferSet[3][2] = 1;
    PendingOffer[2][1] = {1, 700, 2, 1, 4, 0, 2500, 0, 0, 0, 0, 0, 11};
    PendingOffer[3][2] = {0, 720, 3, 2, 7, 1, 0, 0, 0, 0, 0, 0, 12};
}

// The world a saved game carries. Left out: the C generator, whose state no saved game holds (a load seeds it from
// the saved streams), what the new-game reset before a load fills from the program's data and
// the fixture fills its own way (the inventions' template parts and the strengths made from them, the radar
// tables' unused entries and empires, spy slots past each empire's count) and the battlefields, whose verdict a
// load leaves to be worked out again.
uint64_t savetest_world() {
    // (The network speed travels in the join state only: a saved game restarts it.)
    return testsupport::WorldHashExcept({"CGenerator", "Talalmanyok", "TalalmanyEroHP", "Kemek", "Warfare", "RadarHatotav2",
                                         "RadarHatotav2Negyzet", "RadarHatotavSzorzo", "RadarHatotavSzorzoNegyzet",
                                         "Multiplayer_speed"});
}

class SaveGames : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    Bytes slot(int n) const { return folder.read("save" + std::to_string(n) + ".sav"); }
    testsupport::UserDataFolder folder;
    testsupport::AssertionCapture internal_checks;
};

TEST_F(SaveGames, TheSlotFileHasTheHeaderAndThePackedStream) {
    savetest_build_world();
    Ev = 2330, Honap = 4, Nap = 9, OldNap = 9, EN = 2, CampaignType = 1;
    LoadSave(3, "Test", 2);
    const Bytes file = slot(3);
    ASSERT_GE(file.size(), 80u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 9), std::string("VERS0002\0", 9));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 9), 31), std::string("Test") + std::string(27, '\0'));
    const uint32_t header[] = {108, 2330, 4, 9, uint32_t(Ido), 9, 2, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(savetest_u32(file, 40 + 4 * size_t(i)), header[i]) << "header field " << i;
    EXPECT_EQ(savetest_u32(file, 72), file.size() - 80);
    const Bytes raw = savetest_unpacked(file);
    EXPECT_EQ(raw.size(), savetest_u32(file, 76));
    const Bytes start = {4, 0, 0, 0, 0x6C, 0, 0, 0};
    ASSERT_GE(raw.size(), 8u);
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 8), start);
    EXPECT_FALSE(folder.exists("safesave.sav")) << "the temporary file is renamed over the slot";
}

TEST_F(SaveGames, SaveLoadSaveGivesTheSameStreamAndTheSameWorld) {
    savetest_build_world();
    // The trade ports the last economy pass counted, which the next one decides on.
    HanyTradePortVan[2] = 1;
    LoadSave(5, "Round", 2);
    const uint64_t saved = savetest_world();
    const auto saved_tables = testsupport::WorldHashByName();
    const Bytes first = savetest_unpacked(slot(5));
    const int32_t months[3] = {InfoOldHonap, OldEtaHonap, AktEtaDays};
    Ev = 1999;
    // What the game played before the load left: the charts' and the exchange's months, the delivery time.
    InfoOldHonap = OldEtaHonap = 11;
    AktEtaDays = 99;
    HanyTradePortVan[2] = 4;
    LoadSave(5, "", 1);
    EXPECT_EQ(Ev, 2327);
    EXPECT_EQ(InfoOldHonap, months[0]);
    EXPECT_EQ(OldEtaHonap, months[1]);
    EXPECT_EQ(AktEtaDays, months[2]);
    EXPECT_EQ(StoryVodor[44].count, 1);
    EXPECT_EQ(GameInfoMut, 2);
    EXPECT_EQ(OsszHanyWormhole, 1);
    EXPECT_EQ(WormHoles.Count(), 4);
    LoadSave(6, "Round", 2);
    const Bytes second = savetest_unpacked(slot(6));
    ASSERT_EQ(second.size(), first.size());
    size_t at = 0;
    while (at < first.size() && first[at] == second[at]) ++at;
    EXPECT_EQ(at, first.size()) << "the streams part at byte " << at;
    EXPECT_EQ(savetest_world(), saved) << "the loaded world is the saved one; tables that differ: "
                                       << testsupport::WorldHashDifference(saved_tables, testsupport::WorldHashByName());
}

// A load grows again the tables its reset shrank: a heap given back there would be faulted in again page by page.
// The main menu gives it back after a game instead.
TEST_F(SaveGames, ALoadDoesNotGiveTheHeapBack) {
    savetest_build_world();
    LoadSave(5, "Heap", 2);
    for (const bool in_play : {true, false}) {
        SCOPED_TRACE(in_play ? "a load in play" : "a load from the menu");
        SaveGameFromPlay = in_play;
        const int before = testsupport::heap_trims();
        ASSERT_TRUE(LoadSave(5, "", 1));
        EXPECT_EQ(testsupport::heap_trims(), before);
    }
}

TEST_F(SaveGames, TitlesAreCutAndOldHeadersReadWithDefaults) {
    LoadSave(1, "A title of thirty-five characters!!", 2);
    const Bytes file = slot(1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 9)), "A title of thirty-five charact");
    EXPECT_EQ(file[39], 0);

    const struct {
        const char* magic;
        uint32_t version;
        int32_t empire, campaign;
    } cases[] = {{"VERS0002", 106, 4, 2}, {"VERS0002", 100, 1, 0}, {"ABCD0002", 101, 7, 3}};
    for (const auto& c : cases) {
        folder.write("save2.sav", testsupport::save_header(c.magic, "Old", c.version, 2301, 11, 30, 4, 2));
        char title[31];
        int32_t y = 0, m = 0, d = 0, e = -1, k = -1;
        ASSERT_TRUE(LoadTitle(2, title, &y, &m, &d, &e, &k));
        EXPECT_STREQ(title, "Old");
        EXPECT_EQ(y, 2301);
        EXPECT_EQ(m, 11);
        EXPECT_EQ(d, 30);
        EXPECT_EQ(e, c.version >= 101 ? 4 : 1) << c.version;
        EXPECT_EQ(k, c.version >= 101 ? 2 : 0) << c.version;
    }
    char title[31] = "x";
    int32_t y = 5, m = 5, d = 5, e = 5, k = 5;
    EXPECT_FALSE(LoadTitle(9, title, &y, &m, &d, &e, &k));
    EXPECT_STREQ(title, "");
    EXPECT_EQ(y, 5);
}

TEST_F(SaveGames, AnyMagicLettersWithDigitsTwoLoadLikeVers) {
    savetest_build_world();
    LoadSave(4, "Magic", 2);
    Bytes file = slot(4);
    std::memcpy(file.data(), "ABCD", 4);
    folder.write("save4.sav", file);
    Ev = 1;
    LoadSave(4, "", 1);
    EXPECT_EQ(Ev, 2327);
    EXPECT_EQ(HanyBolygo, 6);
}

TEST_F(SaveGames, LoadingFixesOutOfRangeViewValues) {
    savetest_build_world();
    StarmapXStart = 200000.0f;
    StarmapYStart = 5.0f;
    StarmapZoom = 900.0f;
    AktFleet = 99;
    LoadSave(7, "View", 2);
    LoadSave(7, "", 1);
    EXPECT_EQ(StarmapXStart, 0.0f);
    EXPECT_EQ(StarmapYStart, 0.0f);
    EXPECT_EQ(StarmapZoom, 580.0f);
    EXPECT_EQ(AktFleet, 1) << "the first fleet of the player";
    EXPECT_TRUE(StoryVodor[44].isElem(300)) << "story 300 lands in list 44";
}

// Streams an older game wrote, made by the record list with that version: the gates of the version decide what is
// read, and what a gate leaves out keeps the reset's value or the documented default.
TEST_F(SaveGames, OlderStreamsReadOnlyWhatTheirVersionHolds) {
    const struct {
        int version;
        bool battleTime, battleStatus, readList, upgrade, battles, production;
        int kitol0, kitol1;
        int32_t endcountdown;
    } cases[] = {
        {107, true, true, true, true, true, true, 13, 5, 40},
        {106, true, true, true, true, true, true, 13, 5, 40},
        {99, false, false, false, false, true, true, 13, 5, -1},
        {97, false, false, false, false, false, true, 13, 0, -1},
        {90, false, false, false, false, false, false, 0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Legacy_ResetAll();
        savetest_build_world();
        IdoMultiPlayerBattle = 55;
        MultiplayerBattleStatusz = 2;
        OlvasasVodor.Add(1201, 0);
        StartVodor.Add(7, 1);
        MiMennyiIdeigNemLehetTervUpgrade[1] = 9;
        BattlesWon[0] = 4;
        UzenetekRandomKitol[0] = 13;
        UzenetekRandomKitol[1] = 5;
        MiGyarthatoCuccok[1][1].Cel = 3;
        Warfare[0].endcountdown = 40;
        HanyTradePortVan[1] = 2;
        testsupport::save_stream_write();
        LoadSaveVariables(SAVE_SAVE, c.version);
        const Bytes stream = testsupport::save_stream_bytes();
        ASSERT_EQ(savetest_u32(stream, 4), uint32_t(c.version));

        Legacy_ResetAll();
        BattlesWon[0] = 8;
        // What the game played before the load counted.
        HanyTradePortVan[1] = 5;
        testsupport::save_stream_read(stream);
        ASSERT_TRUE(LoadSaveVariables(SAVE_LOAD));
        EXPECT_EQ(testsupport::save_stream_position(), stream.size()) << "the whole stream is read";
        testsupport::save_stream_close();
        EXPECT_EQ(IdoMultiPlayerBattle, c.battleTime ? 55 : 0);
        EXPECT_EQ(MultiplayerBattleStatusz, c.battleStatus ? 2 : 0);
        EXPECT_EQ(OlvasasVodor.count, c.readList ? 1 : 0);
        EXPECT_EQ(StartVodor.count, c.version >= 93 ? 1 : 0) << "the start queue is read from version 93 on";
        EXPECT_EQ(MiMennyiIdeigNemLehetTervUpgrade[1], c.upgrade ? 9 : 0);
        EXPECT_EQ(BattlesWon[0], c.battles ? 4 : 0);
        EXPECT_EQ(MiGyarthatoCuccok[1][1].Cel, c.production ? 3 : 0);
        EXPECT_EQ(UzenetekRandomKitol[0], c.kitol0);
        EXPECT_EQ(UzenetekRandomKitol[1], c.kitol1);
        EXPECT_EQ(Warfare[0].endcountdown, c.endcountdown) << "before version 100 a field has no end countdown";
        EXPECT_EQ(HanyTradePortVan[1], 0) << "no trade-port count before version 108";
        EXPECT_EQ(HanyBolygo, 6);
    }
}

// Saved games that older versions of the game wrote (tests/sources_base/save/older, made by make_older_saves.sh from
// those versions' trees, the same small world in each): each loads whole, with what its stream holds; what it does
// not hold keeps the value a load leaves without it. The game saves the loaded world again and reads it back alike.
TEST_F(SaveGames, FilesOlderVersionsWroteLoadWithWhatTheirStreamHolds) {
    const struct {
        const char* file;
        int version;
        bool months; // the charts' and the exchange's months and the delivery time
    } cases[] = {
        {"v106.sav", 106, false},
        {"v107-offers.sav", 107, false}, // stream 107 as written before the months joined it
        {"v107.sav", 107, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Legacy_ResetAll();
        const std::string bytes = testsupport::read_file(std::string(QTV_OLDER_SAVES "/") + c.file);
        ASSERT_GT(bytes.size(), 80u) << "no file";
        folder.write("save1.sav", Bytes(bytes.begin(), bytes.end()));
        ASSERT_EQ(savetest_u32(savetest_unpacked(slot(1)), 4), uint32_t(c.version));
        char title[31];
        int32_t y = 0, m = 0, d = 0, e = 0, k = 0;
        ASSERT_TRUE(LoadTitle(1, title, &y, &m, &d, &e, &k));
        EXPECT_STREQ(title, "Older");
        EXPECT_EQ(y, 2331);
        // What the game played before the load counted.
        InfoOldHonap = OldEtaHonap = 11;
        AktEtaDays = 99;
        HanyTradePortVan[1] = 5;
        ASSERT_TRUE(LoadSave(1, "", SAVE_LOAD));
        EXPECT_FALSE(SaveStreamDamaged);
        EXPECT_TRUE(internal_checks.reports().empty());
        EXPECT_EQ(Ev, 2331);
        EXPECT_EQ(Honap, 5);
        EXPECT_EQ(Nap, 17);
        EXPECT_EQ(HanyBolygo, 6);
        EXPECT_EQ(Money[1], 12345.0);
        EXPECT_EQ(OsszHanyWormhole, 1);
        EXPECT_EQ(WormHoles.Count(), 4);
        EXPECT_TRUE(StoryVodor[44].isElem(300));
        EXPECT_TRUE(HistoryVodor.isElem(12));
        EXPECT_EQ(st_vGet(4003), 9);
        EXPECT_EQ(st_vGet(4002), 5);
        int fleet = 0;
        for (int f = 1; f <= OsszHanyFlotta && !fleet; ++f)
            if (FlottaHasznalt(f) && Flottak[f].fTulaj == 1) fleet = f;
        ASSERT_GT(fleet, 0);
        EXPECT_EQ(Flottak[fleet].fx, 120.0f);
        EXPECT_EQ(Flottak[fleet].fy, 130.0f);
        EXPECT_EQ(Flottak[fleet].fHanyHajo, 2);
        EXPECT_EQ(Flottak[fleet].fHanyTank, 2);
        // Without them the charts and the exchange see the loaded game's month as new, as a new game's do.
        EXPECT_EQ(InfoOldHonap, c.months ? 3 : -1);
        EXPECT_EQ(OldEtaHonap, c.months ? 3 : -1);
        if (c.months) {
            EXPECT_EQ(AktEtaDays, 17);
        }
        EXPECT_EQ(HanyTradePortVan[1], 0) << "no trade-port count before version 108";
        const uint64_t loaded = savetest_world();
        const auto loaded_tables = testsupport::WorldHashByName();
        LoadSave(2, "Again", SAVE_SAVE);
        ASSERT_TRUE(LoadSave(2, "", SAVE_LOAD));
        EXPECT_EQ(savetest_world(), loaded) << "tables that differ: "
                                            << testsupport::WorldHashDifference(loaded_tables,
                                                                                testsupport::WorldHashByName());
    }
}

// A place beyond the map's reach in a saved game (a fleet at x = 2147483647) is kept at the map's edge when loaded;
// one that is no number is 0.
TEST_F(SaveGames, LoadedPlacesStayWithinTheMapsReach) {
    savetest_build_world();
    Flottak[1].fx = 2147483647.0f;
    Flottak[1].fCelY = -1.0e30f;
    Bolygok[2].py = std::numeric_limits<float>::quiet_NaN();
    testsupport::save_stream_write();
    LoadSaveVariables(SAVE_SAVE);
    const Bytes stream = testsupport::save_stream_bytes();
    Legacy_ResetAll();
    testsupport::save_stream_read(stream);
    ASSERT_TRUE(LoadSaveVariables(SAVE_LOAD));
    testsupport::save_stream_close();
    EXPECT_EQ(Flottak[1].fx, 100000.0f);
    EXPECT_EQ(Flottak[1].fCelY, -100000.0f);
    EXPECT_EQ(Bolygok[2].py, 0.0f);
    EXPECT_EQ(Flottak[1].fy, 130.0f) << "a place on the map stays";
}

// The story part of a saved game is the engine's own block (Story_SaveBytes), record by record: a save read back
// gives the same story bytes, and loading clears the event flags as the engine's restore does.
TEST_F(SaveGames, TheStoryRecordsAreTheEnginesSavedStoryState) {
    savetest_build_world();
    StartStory(267, true);
    StartVodor.Add(7, 0);
    OlvasasVodor.Add(1201, 0);
    st_Ozonviz(13, 2, 11);
    st_szStart(4001, 3);
    st_lSetToTrue(1012);
    st_bAddNewAzonosito(2, 8080);
    StoryAdat.Protection[7] = 3;
    const std::vector<uint8_t> story = Story_SaveBytes();
    testsupport::save_stream_write();
    ASSERT_TRUE(LoadSaveVariables(SAVE_SAVE));
    const Bytes stream = testsupport::save_stream_bytes();
    // The stream's record payloads, joined, hold the engine's block as it is.
    Bytes payloads;
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint32_t n = savetest_u32(stream, at);
        payloads.insert(payloads.end(), stream.begin() + long(at + 4), stream.begin() + long(at + 4 + n));
        at += 4 + n;
    }
    EXPECT_NE(std::search(payloads.begin(), payloads.end(), story.begin(), story.end()), payloads.end());

    Legacy_ResetAll();
    StoryEsemeny[16] = 1;
    testsupport::save_stream_read(stream);
    ASSERT_TRUE(LoadSaveVariables(SAVE_LOAD));
    testsupport::save_stream_close();
    EXPECT_EQ(Story_SaveBytes(), story);
    EXPECT_EQ(StoryEsemeny[16], 0) << "the event flags are cleared";
}

// After the last record, in both directions, the developer display's storyline and story map numbers come from story
// values 4003 and 4002.
TEST_F(SaveGames, TheDeveloperDisplayShowsTheLoadedStorylineAndMap) {
    savetest_build_world(); // 4003 = 9, 4002 = 5
    testsupport::save_stream_write();
    LoadSaveVariables(SAVE_SAVE);
    EXPECT_EQ(DebugData[DEBUG_STORYLINE], 9);
    EXPECT_EQ(DebugData[DEBUG_STORYMAP], 5);
    const Bytes stream = testsupport::save_stream_bytes();
    Legacy_ResetAll();
    DebugData[DEBUG_STORYLINE] = DebugData[DEBUG_STORYMAP] = 77;
    testsupport::save_stream_read(stream);
    ASSERT_TRUE(LoadSaveVariables(SAVE_LOAD));
    testsupport::save_stream_close();
    EXPECT_EQ(DebugData[DEBUG_STORYLINE], 9);
    EXPECT_EQ(DebugData[DEBUG_STORYMAP], 5);
}

TEST_F(SaveGames, AnEmptyTableLeavesNoRecordAfterItsCount) {
    savetest_build_world();
    const auto stream_size = [](int32_t offers) {
        TradeHanyTradeCuccVan = offers;
        testsupport::save_stream_write();
        LoadSaveVariables(SAVE_SAVE);
        return testsupport::save_stream_bytes().size();
    };
    const size_t one = stream_size(1), none = stream_size(0);
    EXPECT_EQ(one - none, size_t(4 + 132)) << "the exchange's record goes, its count stays";
    // An empty exchange read back stays in step: the whole stream is read.
    testsupport::save_stream_read(testsupport::save_stream_bytes());
    Legacy_ResetAll();
    testsupport::save_stream_read([&] {
        TradeHanyTradeCuccVan = 0;
        savetest_build_world();
        testsupport::save_stream_write();
        LoadSaveVariables(SAVE_SAVE);
        const Bytes b = testsupport::save_stream_bytes();
        Legacy_ResetAll();
        return b;
    }());
    EXPECT_TRUE(LoadSaveVariables(SAVE_LOAD));
    EXPECT_EQ(decomp_mut, decompress_length);
    testsupport::save_stream_close();
}

TEST_F(SaveGames, AMissingSlotIsRefusedAndTheGameStays) {
    savetest_build_world();
    SaveGameFromPlay = true;
    const uint64_t game = testsupport::WorldHash();
    testsupport::AssertionCapture checks;
    testsupport::LogCapture log;
    EXPECT_FALSE(LoadSave(12, "", 1));
    EXPECT_EQ(testsupport::WorldHash(), game) << "the game as it was";
    EXPECT_STREQ(HibaUzenetSzoveg, "Slot 12 holds no saved game");
    EXPECT_EQ(UzenetekDb, 0) << "no ticker line";
    ASSERT_FALSE(checks.reports().empty());
    EXPECT_EQ(checks.reports().back().condition, "!error");
    EXPECT_EQ(log.count("slot 12 is not loaded: no saved game"), 1);
}

// A save that fails, each way a disk or a folder fails it: the player reads "Failed to save game!" and the cause on
// the error line and the ticker, no internal check is reported, the log has one line with the cause and the file, the slot keeps its previous save byte for byte and
// no temporary file is left. A save once the fault is gone goes through.
TEST_F(SaveGames, AFailedSaveIsToldWithItsCauseAndLoggedAndTheSlotKeepsThePreviousSave) {
    savetest_build_world();
    ASSERT_TRUE(LoadSave(8, "Good", 2));
    const Bytes good = slot(8);
    ASSERT_FALSE(good.empty());
    const std::string dir = folder.path();
    const std::string temp = dir + "/safesave.sav";
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    void (*size_signal)(int) = SIG_DFL;
    SDL_RWops* (*const opener)(const char*) = SaveGame_OpenTemporary;
    struct case_t {
        const char* fault;
        std::function<void()> make, undo;
        // A folder's mode stops no process of root's.
        bool without_root;
        const char* words;  // what the ticker reads
        std::string logged; // in the log line, after the slot
    };
    const case_t cases[] = {
        {"a full disk", [] { SaveGame_OpenTemporary = testsupport::full_disk_file; },
         [&] { SaveGame_OpenTemporary = opener; }, false,
         "Failed to save game! The disk is full.", "could not write " + temp + ": No space left on device"},
        {"a file-size limit that cuts the file",
         [&] {
             size_signal = std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = unlimited;
             small.rlim_cur = 1000;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] {
             setrlimit(RLIMIT_FSIZE, &unlimited);
             std::signal(SIGXFSZ, size_signal);
         },
         false, "Failed to save game! The file is too large.", "could not write " + temp + ": File too large"},
        {"a folder that is read-only", [&] { chmod(dir.c_str(), 0555); }, [&] { chmod(dir.c_str(), 0700); }, true,
         "Failed to save game! No permission to write.", "could not create " + temp + ": Permission denied"},
        {"a save folder that is gone, a file in its place",
         [&] {
             rename(dir.c_str(), (dir + ".away").c_str());
             std::ofstream(dir) << "not a folder";
         },
         [&] {
             std::remove(dir.c_str());
             rename((dir + ".away").c_str(), dir.c_str());
         },
         false, "Failed to save game! The save folder is missing.", "could not create " + temp + ": Not a directory"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.fault);
        for (int p = 1; p <= 6; ++p) Bolygok[p].pLakossag += 7; // a different game
        UzenetekDb = 0;
        UzenetSzoveg[0] = 0;
        c.make();
        const auto save = [&] {
            testsupport::LogCapture log;
            testsupport::AssertionCapture checks;
            HibaUzenetSzoveg[0] = 0;
            EXPECT_FALSE(LoadSave(8, "Bad", 2));
            // On the error line, which an unread message does not hide, and in the ticker's queue and history.
            EXPECT_EQ(std::string(HibaUzenetSzoveg), c.words);
            ASSERT_EQ(UzenetekDb, 1);
            EXPECT_STREQ(ScrollUzenetek[1].szoveg, c.words);
            EXPECT_EQ(ScrollUzenetek[1].fontos, 1);
            // A cause the program tells the player is no internal fault.
            EXPECT_TRUE(checks.reports().empty()) << checks.reports().front().condition;
            ASSERT_EQ(log.count("was not saved"), 1) << ::testing::PrintToString(log.lines());
            EXPECT_EQ(log.count("LoadSave: slot 8 (" + dir + "/save8.sav) was not saved: " + c.logged +
                                "; the previous save is kept"),
                      1)
                << ::testing::PrintToString(log.lines());
        };
        if (c.without_root)
            testsupport::as_ordinary_user(save);
        else
            save();
        c.undo();
        EXPECT_FALSE(folder.exists("safesave.sav"));
        EXPECT_EQ(slot(8), good) << "the previous save, byte for byte";
    }
    EXPECT_TRUE(LoadSave(8, "Again", 2));
    EXPECT_NE(slot(8), good);
}

// A save whose temporary file cannot replace the slot's file (a folder stands in its place) is told, logged and
// leaves no temporary file.
TEST_F(SaveGames, ASaveThatCannotReplaceTheSlotIsToldAndLogged) {
    savetest_build_world();
    ASSERT_EQ(mkdir((folder.path() + "/save8.sav").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder.path() + "/save8.sav/kept").c_str(), 0700), 0);
    testsupport::LogCapture log;
    EXPECT_FALSE(LoadSave(8, "Bad", 2));
    ASSERT_EQ(UzenetekDb, 1);
    EXPECT_STREQ(ScrollUzenetek[1].szoveg, "Failed to save game! The file could not be written.");
    EXPECT_EQ(log.count("LoadSave: slot 8 (" + folder.path() + "/save8.sav) was not saved: could not replace it with " +
                        folder.path() + "/safesave.sav: Is a directory; the previous save is kept"),
              1)
        << ::testing::PrintToString(log.lines());
    EXPECT_FALSE(folder.exists("safesave.sav"));
    EXPECT_TRUE(folder.exists("save8.sav/kept"));
}

// A slot file with good's header and another record stream, packed.
Bytes savetest_repacked(const Bytes& good, const Bytes& stream) {
    Bytes packed(compressBound(stream.size()));
    uLongf n = packed.size();
    compress(packed.data(), &n, stream.data(), stream.size());
    Bytes file(good.begin(), good.begin() + 72);
    const uint32_t head[2] = {uint32_t(n), uint32_t(stream.size())};
    file.insert(file.end(), reinterpret_cast<const uint8_t*>(head), reinterpret_cast<const uint8_t*>(head) + 8);
    file.insert(file.end(), packed.begin(), packed.begin() + long(n));
    return file;
}

// The record stream of a slot file with a count changed: the story planet count, the record after the distinctive
// value of the fleet-visibility switch, becomes `count`.
Bytes savetest_with_story_planet_count(const Bytes& stream, int32_t count) {
    const uint8_t marker[8] = {4, 0, 0, 0, 0x34, 0x12, 0x5a, 0x5a};
    Bytes out = stream;
    const auto at = std::search(out.begin(), out.end(), std::begin(marker), std::end(marker));
    if (at == out.end() || out.end() - at < 16) return {};
    std::memcpy(&*(at + 12), &count, 4);
    return out;
}

// A damaged slot is refused before anything of the game changes, or, when only its records show the damage, the game
// is put back as it was: the same world, the error line on screen, the slot marked damaged.
TEST_F(SaveGames, DamagedSlotsAreRefusedAndLeaveTheGameAsItWas) {
    savetest_build_world();
    Story_Minden_Flotta_Latszik = 0x5a5a1234;
    LoadSave(9, "Good", 2);
    const Bytes good = slot(9);
    const Bytes raw = savetest_unpacked(good);
    const auto repack = [&good](const Bytes& stream) { return savetest_repacked(good, stream); };
    const auto with_u32 = [&good](size_t at, uint32_t v) {
        Bytes f = good;
        std::memcpy(f.data() + at, &v, 4);
        return f;
    };
    Bytes bad_length = raw;
    bad_length[0] = 5; // the version record claims 5 bytes
    const Bytes bad_count = savetest_with_story_planet_count(raw, 301);
    ASSERT_FALSE(bad_count.empty());
    const struct {
        const char* what;
        Bytes file;
        bool records; // the damage shows only while the records are read
    } cases[] = {
        {"cut file", Bytes(good.begin(), good.end() - 20), false},
        {"header only", Bytes(good.begin(), good.begin() + 72), false},
        {"header cut short", Bytes(good.begin(), good.begin() + 30), false},
        {"packed length too large", with_u32(72, 0x7fffffff), false},
        {"raw length wrong", with_u32(76, savetest_u32(good, 76) + 1), false},
        {"stream cut short", repack(Bytes(raw.begin(), raw.end() - 9)), false},
        {"record length mismatch", repack(bad_length), true},
        {"a count out of range", repack(bad_count), true},
        {"bytes flipped in the packed body", [&] {
             Bytes f = good;
             for (size_t i = 100; i < 110 && i < f.size(); ++i) f[i] ^= 0x5a;
             return f;
         }(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("save10.sav", c.file);
        // The game being played: another world than the damaged slot's.
        Legacy_ResetAll();
        savetest_build_world();
        Ev = 2400;
        Money[1] = 12345;
        SaveGameFromPlay = true;
        // A game put back from its copy is the game a save and load of it gives, whose battlefields work their
        // verdicts out again; a damage found before the records are read leaves every table as it was.
        const auto game = [&c] { return c.records ? testsupport::WorldHashExcept({"Warfare"}) : testsupport::WorldHash(); };
        const uint64_t before = game();
        testsupport::LogCapture log;
        testsupport::AssertionCapture checks;
        EXPECT_FALSE(SaveSlotIsWhole(10) && !c.records) << "the list marks it";
        EXPECT_FALSE(LoadSave(10, "", 1));
        EXPECT_EQ(game(), before) << "the game as it was";
        EXPECT_EQ(Ev, 2400);
        EXPECT_EQ(Money[1], 12345);
        EXPECT_EQ(HanyBolygo, 6);
        EXPECT_TRUE(SaveGameFromPlay);
        EXPECT_STREQ(HibaUzenetSzoveg, "Slot 10: the saved game is damaged");
        EXPECT_EQ(log.count("slot 10 is not loaded: a damaged saved game is refused"), 1);
        // A refusal is no internal fault: only the record checks the stream itself reports go to the check handler.
        for (const auto& r : checks.reports()) EXPECT_NE(r.condition, "!error") << r.function;
        if (!c.records) {
            EXPECT_TRUE(checks.reports().empty());
        }
        EXPECT_FALSE(SaveSlotIsWhole(10)) << "after the refusal the list marks it";
        // The game goes on: it saves and loads as before.
        ASSERT_TRUE(LoadSave(11, "Again", 2));
        ASSERT_TRUE(LoadSave(11, "", 1));
        EXPECT_EQ(Ev, 2400);
    }
    EXPECT_TRUE(SaveSlotIsWhole(9));
    // Saving into the slot makes it whole again.
    ASSERT_TRUE(LoadSave(10, "Repaired", 2));
    EXPECT_TRUE(SaveSlotIsWhole(10));
}

// A refused load where no game was (the main menu at start-up) leaves the reset no game filled, which the autosave
// never writes over a slot.
TEST_F(SaveGames, ARefusedLoadWithoutAGameLeavesNothingForTheAutosave) {
    savetest_build_world();
    Story_Minden_Flotta_Latszik = 0x5a5a1234;
    LoadSave(9, "Good", 2);
    const Bytes good = slot(9);
    folder.write("save10.sav", savetest_repacked(good, savetest_with_story_planet_count(savetest_unpacked(good), 999)));
    LoadSave(24, "Autosave 2327 1 1", 2);
    const Bytes autosave = slot(24);
    Legacy_ResetAll();
    EXPECT_FALSE(SaveGameFromPlay);
    EXPECT_FALSE(LoadSave(10, "", 1));
    EXPECT_FALSE(SaveGameFromPlay);
    OptionsKellAutoSave = true;
    Honap = 7, Nap = 1, OldNap = 30;
    EXPECT_TRUE(IdoNapValtozott());
    EXPECT_EQ(slot(24), autosave) << "the good autosave stays";
    // A slot that loads makes the world a game again.
    EXPECT_TRUE(LoadSave(9, "", 1));
    EXPECT_TRUE(SaveGameFromPlay);
}

TEST_F(SaveGames, AutosaveAndTheStartArgumentUseTheirSlots) {
    savetest_build_world();
    LoadSave(12, "Twelve", 2);
    EXPECT_TRUE(folder.exists("save12.sav"));
}

TEST_F(SaveGames, TheJoinStateCarriesTheJoiningEmpireAndTheTurn) {
    savetest_build_world();
    EN = 1;
    Multi_ido = 77;
    Multiplayer_speed = 3;
    const uint8_t* block = GetSavedGame(3);
    ASSERT_NE(block, nullptr);
    const uint32_t packed = savetest_u32(Bytes(block, block + 8), 0), raw = savetest_u32(Bytes(block, block + 8), 4);
    Bytes stream(raw);
    uLongf n = raw;
    ASSERT_EQ(uncompress(stream.data(), &n, block + 8, packed), Z_OK);
    EXPECT_EQ(n, raw) << "the head's raw length is the stream's";
    const Bytes copy(block, block + 8 + packed);

    LoadSave(11, "Save", 2);
    // Each record has its 4-byte length ahead of it.
    EXPECT_EQ(stream.size(), savetest_unpacked(slot(11)).size() + 5 * 8 + 4 + sizeof(SynchStruct))
        << "the turn, the speed, three counters of the running game and the last synchronisation snapshot are the "
           "difference (the rulers' tables are in the diplomacy records)";

    Legacy_ResetAll();
    VegzesVodor.Add(77, 1); // lists the stream does not carry: what the game before left in them goes
    TalalmanyVodor.Add(12, 3);
    EXPECT_EQ(LoadSavedGame(copy.data(), int64_t(copy.size())), 1);
    EXPECT_EQ(VegzesVodor.count, 0);
    EXPECT_EQ(TalalmanyVodor.count, 0);
    EXPECT_EQ(EN, 3);
    EXPECT_EQ(ENGRAFIKA, 3);
    EXPECT_EQ(Multi_ido, 77);
    EXPECT_EQ(Multiplayer_speed, 3);
    EXPECT_EQ(HanyBolygo, 6);
    // The offers waiting for an answer come with it, those to other players too.
    EXPECT_EQ(PendingOfferSet[2][1], 1);
    EXPECT_EQ(PendingOffer[2][1].Data2, 2500);
    EXPECT_EQ(PendingOfferSet[3][2], 1);
    EXPECT_EQ(PendingOffer[3][2].Tipus, 7);
    int waiting = 0;
    for (const auto& row : PendingOfferSet)
        for (uint8_t set : row) waiting += set;
    EXPECT_EQ(waiting, 2);
}

TEST_F(SaveGames, ADamagedJoinStateReadsNoRecord) {
    savetest_build_world();
    const uint8_t* block = GetSavedGame(2);
    ASSERT_NE(block, nullptr);
    const uint32_t packed = savetest_u32(Bytes(block, block + 8), 0);
    const Bytes good(block, block + 8 + packed);
    const auto with_head = [&good](int32_t p, int32_t r) {
        Bytes b = good;
        std::memcpy(b.data(), &p, 4);
        std::memcpy(b.data() + 4, &r, 4);
        return b;
    };
    const struct {
        const char* what;
        Bytes block;
    } cases[] = {
        {"negative packed length", with_head(-1, int32_t(savetest_u32(good, 4)))},
        {"negative raw length", with_head(int32_t(packed), -5)},
        {"packed length above the block", with_head(int32_t(packed) + 100, int32_t(savetest_u32(good, 4)))},
        {"raw length too short", with_head(int32_t(packed), 100)},
        {"cut block", Bytes(good.begin(), good.end() - 10)},
        {"head only", Bytes(good.begin(), good.begin() + 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Legacy_ResetAll();
        const uint64_t reset = testsupport::WorldHash();
        EXPECT_EQ(LoadSavedGame(c.block.data(), int64_t(c.block.size())), 1);
        EXPECT_EQ(testsupport::WorldHash(), reset) << "no record read";
    }
}

TEST_F(SaveGames, LoadsAndJoinsSeedTheCGeneratorFromTheSavedGame) {
    savetest_build_world();
    LoadSave(13, "Gen", 2);
    CGenerator.seed(12345);
    LoadSave(13, "", 1);
    const int first = c_rand();
    CGenerator.seed(999);
    LoadSave(13, "", 1);
    EXPECT_EQ(c_rand(), first) << "whatever the generator held, a load of the slot draws alike";

    // The joining client draws as the peers already in the game do once they seed at the join's turn.
    const uint8_t* block = GetSavedGame(2);
    ASSERT_NE(block, nullptr);
    uint32_t packed = 0;
    std::memcpy(&packed, block, 4);
    const Bytes copy(block, block + 8 + packed);
    SaveGame_SeedCGenerator();
    const int host = c_rand();
    CGenerator.seed(777);
    LoadSavedGame(copy.data(), int64_t(copy.size()));
    EXPECT_EQ(c_rand(), host);
}

} // namespace

// A saved game of the data set goes into a slot only when the slot has no file: a player's save stays, and a copy
// that cannot be made says so in one log line.
TEST_F(SaveGames, ADataSetGameFillsOnlyAnEmptySlot) {
    testsupport::asset_folder_t assets;
    assets.write("dataraw/tutorial/demo/world.sav", "the set's world");
    testsupport::LogCapture log;
    EXPECT_TRUE(InstallSaveSlot(23, "tutorial/demo/world.sav"));
    const Bytes copied = slot(23);
    EXPECT_EQ(std::string(copied.begin(), copied.end()), "the set's world");
    EXPECT_FALSE(folder.exists("installsave.sav"));

    folder.write("save23.sav", {'m', 'i', 'n', 'e'});
    EXPECT_TRUE(InstallSaveSlot(23, "tutorial/demo/world.sav"));
    EXPECT_EQ(slot(23), (Bytes{'m', 'i', 'n', 'e'})) << "the player's save is kept";
    EXPECT_TRUE(log.lines().empty());

    EXPECT_FALSE(InstallSaveSlot(22, "tutorial/demo/none.sav"));
    EXPECT_FALSE(folder.exists("save22.sav"));
    EXPECT_EQ(log.count("data file dataraw/tutorial/demo/none.sav not found; looked in "), 1);
    EXPECT_EQ(log.count("; slot 22 stays empty"), 1);
    // The copy cannot be written: a folder stands where it is written first.
    ASSERT_EQ(::mkdir((folder.path() + "/installsave.sav").c_str(), 0700), 0);
    EXPECT_FALSE(InstallSaveSlot(21, "tutorial/demo/world.sav"));
    EXPECT_FALSE(folder.exists("save21.sav"));
    EXPECT_EQ(log.count("could not be copied to"), 1);
}
