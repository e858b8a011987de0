// The espionage screen: entry and the sub-tick, the spy list of the ring, picking a figure, the page turn, the
// zones and their enabling rules, the arrow keys, the pick lists with their layout and what they take, the
// orders as commands, the caught spy's fate, the report answers, the values and texts drawn, and that showing the
// screen moves no rules stream.
#include "sources_base/espionage/spy_screen.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/legacy_host.h"
#include "tests/support/legacy_world.h"
#include "tests/support/mesh_fixtures.h"
#include "tests/support/mouse_buttons.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::hold;
using testsupport::press;
using testsupport::release;

// The tests work on global state, so the fixture rebuilds a small world for each of them: empire 1
// is the local player, with money, room for spies and the espionage screen current. The helpers
// fill spies, reports and texts, run one pass of a zone, and read back sent commands or drawn
// texts.
class SpyScreen : public ::testing::Test {
  protected:
    // The frames drawn here must not run game ticks of their own.
    testsupport::FakeClock clock_;

    // The resets come first and the world is built on top of them; the values a test relies on are
    // written last, so nothing that runs before can overwrite them.
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        testsupport::build_world_fixture(4);
        // Empire e gets race e, so no empire has race 5 until a test assigns it.
        for (int e = 1; e <= 4; ++e)
            PlayerFaj[e] = uint8_t(e);
        Money[1] = 100000.0;
        // The tests that change Money[1] call MoneyInit(true, 0) straight after the write; keep
        // the pair together when adding another.
        MoneyInit(true, 0);
        // A wide limit, so that a closed hire zone is not caused by lack of room unless a test
        // lowers this value.
        HanyKemLehet[1] = 12;
        AktKep = SCREEN_ESPIONAGE;
        // Tests count the sent commands from zero and index the log by position, so leftovers
        // would shift their records.
        Multi_SendLog.clear();
    }
    // The same two resets run after the test, so that spies, reports and screen state do not leak
    // into the next one.
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }

    // Spy in place j of the local empire with a status, growing the count.
    static KemTipus& kem(int j, int statusz, int faj = 1, int rang = 5) {
        KemTipus& s = Kemek[1][j];
        // The whole record is cleared, so a second call for the same slot starts it afresh. The
        // loops over cases use this to undo what the case before changed.
        std::memset(static_cast<void*>(&s), 0, sizeof s);
        std::snprintf(s.sNev, sizeof s.sNev, "Agent %d", j);
        s.sStatusz = int16_t(statusz);
        s.sFaj = uint8_t(faj);
        s.sRang = uint8_t(rang);
        // Skills are counted from 1 to 4; index 0 stays zero.
        for (int t = 1; t <= 4; ++t)
            s.sTudas[t] = 5;
        // The count is the highest slot in use, not the number of living spies: kem(1, 1) followed
        // by kem(5, 3) gives 5. A slot with status 0 below it is an empty place.
        OsszHanyKem[1] = std::max<int>(OsszHanyKem[1], j);
        return s;
    }
    static KemBeszolasTipus& beszolas(int kind, int spy, int empire = 2, int cel = 0) {
        // Reports are counted from 1, so the count grows before the record is filled: the first
        // report lands in index 1 and later ones queue behind it. The returned reference lets a
        // test set further fields.
        ++KemHanyBeszolas;
        KemBeszolasTipus& b = KemBeszolasok[KemHanyBeszolas];
        b = KemBeszolasTipus{};
        b.MiTortent = uint8_t(kind);
        b.Kem = spy;
        b.CelBirodalom = empire;
        b.Cel = cel;
        return b;
    }
    static void string(int g, int i, const char* text) {
        // Block, group and item all count from 1 and are flattened into one index. Item 10 of
        // group 6 is at ((7 - 1) * STRING_GROUPS + 5) * STRING_ITEMS + 9.
        Stringek[((7 - 1) * STRING_GROUPS + (g - 1)) * STRING_ITEMS + (i - 1)] = text;
    }
    static void act(int zone) {
        // One pass of the screen's main routine with the pointer's zone forced. A list therefore
        // takes several calls, with the mouse state changed between them. Resetting the zone
        // afterwards keeps it from acting again in later code.
        AktIkon2 = zone;
        Spy_Main();
        AktIkon2 = -30;
    }
    static bool on(int zone) { return Mouse_Szoveg_OnOff_Lekerdez(zone); }
    static std::vector<int32_t> ints(const MultiSendRecord& r) {
        // The payload is read as 32-bit integers; the division drops a tail shorter than four
        // bytes, so the byte length itself is not checked here.
        std::vector<int32_t> v(r.data.size() / 4);
        std::memcpy(v.data(), r.data.data(), v.size() * 4);
        return v;
    }
    static std::vector<testsupport::drawn_text_t> texts_of(const std::function<void()>& fn) {
        return testsupport::drawn_texts(testsupport::run_as_legacy_thread(fn));
    }
    static bool shows(const std::vector<testsupport::drawn_text_t>& texts, const std::string& text) {
        // A match inside a longer text is enough, so texts that a test tells apart must not
        // contain one another.
        for (const auto& t : texts)
            if (t.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Entered without the opening animation: the scene is built and the dossier open.
    static void enter() {
        // The switch is read on entry, so it has to be cleared before Spy_Belep. The text fade is
        // then set to full by hand, as no sub-ticks have run to raise it.
        KELLKINYITASDEFAULT = false;
        testsupport::run_as_legacy_thread([] { Spy_Belep(); });
        spyKiirSzinSzorzo = 100;
        Spy_MouseInit();
    }
    // One scene update on the legacy thread; the sub-ticks the frame's clock runs meanwhile advance nothing of
    // the screen (they see another screen current).
    static void draw(const std::function<void()>& before) {
        // The caller's change is made while the espionage screen is still current; the screen is
        // swapped out just for the update itself.
        before();
        AktKep = SCREEN_GALAXY_MAP;
        testsupport::run_as_legacy_thread([] { Spying3DUpdate(); });
        // Put back at once, because the sub-ticks a test calls next must see the espionage screen
        // to move the page.
        AktKep = SCREEN_ESPIONAGE;
    }
    static void open_screen() {
        // The flags of a fully opened dossier are set directly, without Spy_Belep, so no scene is
        // built. That is enough for tests of zones and flat texts; those that need the scene use
        // enter() or build their own.
        spyKINYITVA = true;
        spyBECSUKAS = false;
        spyframe = 50;
        spyKiirSzinSzorzo = 100;
        Spy_MouseInit();
    }
};

// --- Entry, list and sub-tick
// -------------------------------------------------------------------------------------

TEST_F(SpyScreen, EntryWithoutAnimationsIsOpenAtOnceWithTheCurrentSpysFace) {
    // The spy is of race 2, and the face expected below belongs to him. The texts have to be in
    // place before entry, since the labels are taken from them there.
    kem(1, 1, 2);
    string(6, 1, "Basic training");
    string(6, 10, "Rank:");
    KELLKINYITASDEFAULT = false;
    testsupport::run_as_legacy_thread([] { Spy_Belep(); });
    EXPECT_TRUE(spyKINYITVA);
    EXPECT_EQ(spyframe, 50.0f);
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan) << "the clock runs";
    EXPECT_EQ(SpyOldKem, 1) << "the face was chosen at the build";
    EXPECT_STREQ(SpyAnimNeve, "anim/fejek/ufo.ani");
    EXPECT_TRUE(SpyNewMissionMode);
    EXPECT_TRUE(ElsoCiklus);
    EXPECT_STREQ(TrainingKuldetesSzoveg[1], "Basic training") << "the labels come from the texts at entry";
    EXPECT_STREQ(SpyCelTipusNevek[5], "Rank:");

    // A second entry on the same world, now with the opening animation: the dossier starts closed
    // at frame 0 and the clock is held.
    KELLKINYITASDEFAULT = true;
    testsupport::run_as_legacy_thread([] { Spy_Belep(); });
    EXPECT_FALSE(spyKINYITVA);
    EXPECT_EQ(spyframe, 0.0f);
    EXPECT_TRUE(IdoPauseMertAtlepesAlattVan) << "the clock waits for the dossier";
    // The opening waits for the first scene update, then takes 150 sub-ticks.
    FRISSIT_Spy2();
    EXPECT_EQ(spyframe, 0.0f);
    // Stands in for the first scene update. Until this flag is set a sub-tick leaves the frame at
    // 0, as the check above shows.
    spyELINDULT = true;
    // 50 frames over 150 sub-ticks is a third of a frame per step, which a float cannot hold
    // exactly, hence the tolerance.
    for (int i = 0; i < 150; ++i)
        FRISSIT_Spy2();
    EXPECT_NEAR(spyframe, 50.0f, 0.01f);
}

// Three of the destinations lie over the screen and need its last picture kept; the galaxy map
// stands for an ordinary leave. In both cases the dossier flag, the held clock and the pending
// exit must be cleared.
TEST_F(SpyScreen, LeavingForMessagesHelpOrOptionsKeepsTheFrameInsteadOfClosing) {
    kem(1, 1);
    KELLKINYITASDEFAULT = true;
    for (int cel : {SCREEN_MESSAGES, SCREEN_HELP, SCREEN_OPTIONS, SCREEN_GALAXY_MAP}) {
        SCOPED_TRACE(cel);
        // The picture slot is emptied in each round, otherwise a picture kept for the previous
        // destination would pass for this one.
        Kepek[53] = KEPLEIROTIPUS{};
        AktKep = SCREEN_ESPIONAGE;
        testsupport::run_as_legacy_thread([] { Spy_Belep(); });
        // The destination is already the current screen when Spy_Kilep runs, and Spy_Kilep must
        // leave it unchanged.
        AktKep = cel;
        testsupport::run_as_legacy_thread([] { Spy_Kilep(); });
        const bool overlay = cel != SCREEN_GALAXY_MAP;
        EXPECT_EQ(Kepek[53].loaded, overlay) << "the frame kept as picture 2 for the overlay screens";
        EXPECT_EQ(AktKep, cel);
        EXPECT_FALSE(spyKINYITVA);
        EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
        EXPECT_FALSE(KilepesElott);
    }
}

TEST_F(SpyScreen, TheRingListsLivingSpiesInSlotOrderAndEmptyPlacesAsNone) {
    // Slot 2 has status 0 and slot 4 is not filled at all, so the living slots 1, 3 and 5 must
    // close up to ring places 0, 1 and 2.
    kem(1, 1);
    kem(2, 0);
    kem(3, 4);
    kem(5, 3);
    EXPECT_EQ(KigyujtKemek(), 3);
    EXPECT_EQ(KepernyonKemek[0].KemSorszam, 1);
    EXPECT_EQ(KepernyonKemek[1].KemSorszam, 3);
    EXPECT_EQ(KepernyonKemek[2].KemSorszam, 5);
    for (int i = 3; i < 12; ++i)
        EXPECT_EQ(KepernyonKemek[i].KemSorszam, -1);
    // The lookup goes from a slot to its ring place, counted from 0: slot 5 is the third living
    // spy, so place 2. A slot that is not in the ring gives -1.
    EXPECT_EQ(KikeresKem(5), 2);
    EXPECT_EQ(KikeresKem(2), -1);
    // Slot 0 means no current spy, and the animation name then falls back to the one for an empty
    // dossier.
    AktKem = 0;
    MakeAnimName();
    EXPECT_STREQ(SpyAnimNeve, "anim/fejek/ures.ani");
}

TEST_F(SpyScreen, TheSubTickMovesTheCurrentSpyToALivingSlotAndKeepsThePanelInLine) {
    kem(1, 1);
    kem(2, 2);
    kem(3, 1);
    AktKem = 2;
    SpyNewMissionMode = true;
    FRISSIT_Spy2();
    EXPECT_FALSE(SpyNewMissionMode) << "a wounded spy gets no panel";
    // The current spy's slot is emptied to make the sub-tick search: from 2 it goes up to 3. When
    // 3 is emptied too there is nothing above, so it falls back to 1, and with no one left to 0.
    Kemek[1][2].sStatusz = 0;
    FRISSIT_Spy2();
    EXPECT_EQ(AktKem, 3) << "the next living slot above";
    EXPECT_TRUE(SpyNewMissionMode) << "a ready spy gets the panel";
    Kemek[1][3].sStatusz = 0;
    AktKep = SCREEN_GALAXY_MAP; // also while another screen runs
    FRISSIT_Spy2();
    EXPECT_EQ(AktKem, 1) << "else the next below";
    for (int j = 1; j <= 3; ++j)
        Kemek[1][j].sStatusz = 0;
    FRISSIT_Spy2();
    EXPECT_EQ(AktKem, 0);
    EXPECT_FALSE(SpyNewMissionMode);
}

TEST_F(SpyScreen, AChosenTargetThatIsNoLongerValidIsClearedByTheSubTick) {
    kem(1, 1);
    AktKem = 1;
    SpyInitNewMission();
    // The target planet 2 belongs to empire 2 here, so the first sub-tick has to keep the choice.
    // The two invalid states then follow one at a time: the planet changes owner, which clears the
    // planet, and the empire dies, which clears the empire.
    SpyNewMissionKuldetes = 9; // a planet mission
    SpyNewMissionCelFaj = 2;
    SpyNewMissionCel = 2;
    FRISSIT_Spy2();
    EXPECT_EQ(SpyNewMissionCel, 2);
    Bolygok[2].pTulaj = 3;
    FRISSIT_Spy2();
    EXPECT_EQ(SpyNewMissionCel, 0);
    BirodalomEl[2] = 0;
    FRISSIT_Spy2();
    EXPECT_EQ(SpyNewMissionCelFaj, 0);
}

TEST_F(SpyScreen, ASecondChangeInTheFirstFiftyMillisecondsDoesNotRestartThePageTurn) {
    kem(1, 1);
    kem(2, 1);
    kem(3, 1);
    enter();
    AktKem = 1;
    SpyOldKem = 1;
    // 30 is the value of a finished turn, so the next change of spy may start a new one from 0.
    spyAtfordulas = 30;
    draw([] { AktKem = 2; });
    EXPECT_EQ(spyAtfordulas, 0.0f);
    EXPECT_EQ(SpyOldKem, 2);
    // Each sub-tick adds 0.2, so four of them give 0.8, still below the 1 from which a turn may be
    // restarted.
    for (int i = 0; i < 4; ++i)
        FRISSIT_Spy2(); // 40 ms
    draw([] { AktKem = 3; });
    EXPECT_NEAR(spyAtfordulas, 0.8f, 1e-4) << "not restarted";
    EXPECT_EQ(SpyOldKem, 2);
    // The fifth step brings the turn to about 1. The update after it changes nothing itself, yet
    // it finds that the current spy 3 differs from the shown spy 2 and starts the turn that was
    // held back.
    FRISSIT_Spy2();
    draw([] {});
    EXPECT_EQ(spyAtfordulas, 0.0f) << "taken up once the turn passed 1";
    EXPECT_EQ(SpyOldKem, 3);
    // A whole turn is 150 sub-ticks and flips the page's side.
    for (int i = 0; i < 150; ++i)
        FRISSIT_Spy2();
    EXPECT_EQ(spyAtfordulas, 30.0f);
    EXPECT_NE(spyAtvaneFordulva, 0.0f);
}

// --- Picking
// -------------------------------------------------------------------------------------------------------

TEST_F(SpyScreen, TheNearestPlaceWinsAndNothingAtMinus880OrDeeperIsPicked) {
    float cz[12] = {};
    bool hit[12] = {};
    // The depths start beyond the picking limit; the larger, less negative value is the nearer
    // place. Without a hit the answer is -1, because 0 is a valid place.
    for (float& z : cz)
        z = -1000;
    EXPECT_EQ(SpyLegkozelebbiHely(cz, hit), -1);
    hit[2] = hit[5] = true;
    cz[2] = -700;
    cz[5] = -600;
    EXPECT_EQ(SpyLegkozelebbiHely(cz, hit), 5);
    // The limit itself is excluded: -880 is refused, although it is nearer than the -900 of the
    // other hit, while -879 is taken.
    cz[5] = -880;
    cz[2] = -900;
    EXPECT_EQ(SpyLegkozelebbiHely(cz, hit), -1);
    cz[5] = -879;
    EXPECT_EQ(SpyLegkozelebbiHely(cz, hit), 5);
}

TEST_F(SpyScreen, AClickOnASpyThatIsNotReadyMakesItCurrentWithoutThePanel) {
    const struct {
        int statusz;
        bool panel;
    } cases[] = {{1, true}, {2, false}, {3, false}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statusz);
        // Both spies are rebuilt in each round, and the ring list is made again after that, since
        // the choice goes by ring place: place 1 is the spy in slot 2.
        kem(1, 1);
        kem(2, c.statusz);
        KigyujtKemek();
        AktKem = 1;
        SpyDeleteNewMission();
        press(0, 0);
        SpyValasztHelyet(1);
        EXPECT_EQ(AktKem, 2);
        EXPECT_EQ(AktKemKep, 1);
        EXPECT_EQ(SpyNewMissionMode, c.panel);
    }
    // While a report is shown a click does nothing.
    AktKem = 1;
    // Any report kind other than 0 counts as a report on show and blocks the choice, so the
    // current spy stays 1.
    SpyBeszolasMi = 4;
    SpyValasztHelyet(1);
    EXPECT_EQ(AktKem, 1);
}

TEST_F(SpyScreen, TheFirstSceneUpdateLaysNothingOutAndCannotPick) {
    using testsupport::as_node;
    using testsupport::cube_mesh;
    using testsupport::named_container;
    kem(1, 2);
    kem(2, 2);
    std::vector<std::pair<std::string, XVBStruct*>> places;
    for (int i = 0; i < 12; ++i)
        places.push_back({"hely", named_container({{"talp", as_node(cube_mesh())},
                                                   {"alak", named_container({{"figura", as_node(cube_mesh())}})}})});
    XVBStruct* const palace = named_container(places);
    CreateMainXVB();
    AddToScene(palace, mainxvb, 0.75f, &SpyPalast);
    SetRelative(&SpyPalast, false);
    KigyujtKemek();
    open_screen();
    AktKem = 1;
    kamerapont = PONTTYPE{0, 0, 600, 0};
    forgaspont = elforgatas = PONTTYPE{0, 0, 0, 0};
    xcenter = 320;
    ycenter = 240;
    // Press everywhere a figure could stand: the first update after the build picks nothing.
    ElsoCiklus = true;
    bool picked = false;
    // A grid of 16 by 12 presses, 40 pixels apart, covers the view. The loops end at the first
    // press that changes the current spy.
    for (int x = 20; x < 640 && !picked; x += 40)
        for (int y = 20; y < 480 && !picked; y += 40) {
            press(x, y);
            BeallitKemekAtlatszosaga();
            picked = AktKem != 1;
        }
    EXPECT_FALSE(picked);
    for (const KepernyonKemekTipus& k : KepernyonKemek)
        EXPECT_FALSE(k.Latszik) << "nothing laid out";
    ElsoCiklus = false;
    // The button is now held rather than newly pressed, so this update lays the places out without
    // a click of its own.
    hold(0, 0);
    BeallitKemekAtlatszosaga();
    int front = 0;
    for (const KepernyonKemekTipus& k : KepernyonKemek)
        front += k.Latszik;
    // Half of the twelve places face the viewer. Transparency runs from 0 at the front centre,
    // place 5, to 1 at the place opposite, 5 + 6 = 11.
    EXPECT_EQ(front, 6) << "a later update lays the front half out";
    EXPECT_TRUE(KepernyonKemek[5].Latszik) << "place 5 stands at the front centre of an unturned ring";
    EXPECT_EQ(KepernyonKemek[5].Atlatszosag, 0.0f);
    EXPECT_NEAR(KepernyonKemek[11].Atlatszosag, 1.0f, 1e-3);
    // The scene goes first, then the handle that pointed into it is cleared, and the meshes built
    // by this test are freed last.
    FreeMainXVB();
    SpyPalast = meshid();
    FreeXVBx(palace, true);
}

// --- Zones
// -------------------------------------------------------------------------------------------------------

TEST_F(SpyScreen, ZonesFollowTheRulesOfEachState) {
    // One spy for each status: slot 1 ready with a skill point, slot 2 on a mission, slot 3
    // wounded, slot 4 missing with two points that he must not be able to spend.
    kem(1, 1).sSzetoszthato = 1;
    kem(2, 3);
    kem(3, 2);
    kem(4, 4).sSzetoszthato = 2;
    // Sets everything the zone rules read and then has the zones worked out again. A chosen
    // mission needs its price as well, because the send zone compares it with the money; without a
    // mission the price is -1.
    const auto state = [](int spy, bool panel, int mission, int target, int report) {
        AktKem = spy;
        SpyNewMissionMode = panel;
        SpyNewMissionKuldetes = mission;
        SpyNewMissionCelFaj = target;
        SpyBeszolasMi = report;
        SpyNewMissionAr = mission ? SpyMissionPrice(1, mission, 1) : -1;
        Spy_MouseInit2();
    };
    // The enabled and disabled lists name the zones that matter to a case; a zone in neither list
    // is not checked.
    struct zone_case_t {
        const char* name;
        std::function<void()> set;
        std::vector<int> enabled, disabled;
    };
    const zone_case_t cases[] = {
        {"ready spy, panel, no mission", [&] { state(1, true, 0, 0, 0); }, {3, 16, 25, 26, 27, 28, 34},
         {4, 14, 15, 17, 18, 19, 20, 24, 30, 33}},
        {"wounded spy, panel, no mission", [&] { state(3, true, 0, 0, 0); }, {3, 16}, {25, 14, 15}},
        {"empire information chosen, no target", [&] { state(1, true, 2, 0, 0); }, {15, 16, 17},
         {3, 4, 14, 18, 19}},
        {"empire information with a target", [&] { state(1, true, 2, 2, 0); }, {14, 15, 17}, {18, 19}},
        {"training needs no empire", [&] { state(1, true, 1, 0, 0); }, {14, 18}, {17, 19}},
        {"sabotage a building with a target", [&] { state(1, true, 6, 2, 0); }, {17, 18, 19}, {}},
        {"spy on a mission, panel down", [&] { state(2, false, 0, 0, 0); }, {4}, {3, 14, 15, 16, 17}},
        {"missing spy with points", [&] { state(4, false, 0, 0, 0); }, {}, {4, 25, 26, 27, 28}},
        {"mission report", [&] { state(1, true, 0, 0, 4); }, {24, 25}, {3, 14, 16, 20, 30, 33}},
        {"caught spy", [&] { state(1, true, 0, 0, 3); }, {20, 21, 22, 23}, {24, 30, 16}},
        {"applicant", [&] { state(1, true, 0, 0, 2); }, {30, 31, 32}, {24, 20}},
    };
    // The zones are created once here; the cases just switch them on and off through
    // Spy_MouseInit2.
    Spy_MouseInit();
    spyKINYITVA = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        for (int z : c.enabled)
            EXPECT_TRUE(on(z)) << z;
        for (int z : c.disabled)
            EXPECT_FALSE(on(z)) << z;
    }
    // Money below the price keeps the send zone off.
    Money[1] = 100;
    MoneyInit(true, 0);
    state(1, true, 2, 2, 0);
    EXPECT_FALSE(on(14));
}

TEST_F(SpyScreen, TheApplicantsHireZoneNeedsMoneyAndRoomUnlessTheDeveloperSwitchIs3) {
    kem(1, 1);
    kem(2, 1).sRang = 4; // the applicant: 3000 a rank before the race factor
    Spy_MouseInit();
    beszolas(2, 2, 1);
    AktKem = 2;
    SpyBeszolasMi = 2;
    // Two spies against the fixture's limit of 12 leave room. Lowering the limit to 2 makes it
    // full, which closes hiring but leaves the two other answers open.
    HanyKemVan[1] = 2;
    Spy_MouseInit2();
    EXPECT_TRUE(on(30));
    HanyKemLehet[1] = 2;
    Spy_MouseInit2();
    EXPECT_FALSE(on(30)) << "no room";
    EXPECT_TRUE(on(31));
    EXPECT_TRUE(on(32));
    // The roster is still full at this point, so it is the switch alone that opens the zone again.
    DebugData[DEBUG_KEM] = 3;
    Spy_MouseInit2();
    EXPECT_TRUE(on(30));
}

TEST_F(SpyScreen, TheRepeatZoneNeedsEveryConditionOfTheReport) {
    kem(1, 1);
    Spy_MouseInit();
    const auto report = [] {
        // Emptying the queue first puts the new report in index 1. The pointer returned goes to
        // the global array, so a case can still spoil one field before the zones are worked out.
        KemHanyBeszolas = 0;
        KemBeszolasTipus& b = beszolas(1, 1, 2, 2);
        b.MitSzolBe = 4;
        b.Kuldetes = 9; // incite a revolt on planet 2
        AktKem = 1;
        SpyBeszolasMi = 1;
        return &b;
    };
    const struct {
        const char* name;
        std::function<void(KemBeszolasTipus*)> change;
        bool repeat;
    } cases[] = {
        {"all hold", [](KemBeszolasTipus*) {}, true},
        {"the spy did not come back", [](KemBeszolasTipus* b) { b->MitSzolBe = 3; }, false},
        {"another spy is current", [](KemBeszolasTipus*) { AktKem = 2; }, false},
        {"the spy is wounded", [](KemBeszolasTipus*) { Kemek[1][1].sStatusz = 2; }, false},
        {"the target empire died", [](KemBeszolasTipus*) { BirodalomEl[2] = 0; }, false},
        {"the planet changed hands", [](KemBeszolasTipus*) { Bolygok[2].pTulaj = 3; }, false},
        {"the invention was stolen",
         [](KemBeszolasTipus* b) {
             // A stolen invention cannot be stolen twice, so success with mission 8 rules out a
             // repeat although the spy came back.
             b->Kuldetes = 8;
             b->Sikeres = 1;
         },
         false},
        {"the target empire is gone", [](KemBeszolasTipus* b) { b->BeszolasParam5 = 997; }, false},
        {"no target found", [](KemBeszolasTipus* b) { b->BeszolasParam5 = 999; }, false},
        {"the mission is barred", [](KemBeszolasTipus*) { KemKuldetesek[9].Engedelyezve = 0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The spy, the empire, the planet's owner and the mission's permission are restored, so
        // each case breaks a single condition.
        kem(1, 1);
        BirodalomEl[2] = 1;
        Bolygok[2].pTulaj = 2;
        KemKuldetesek[9].Engedelyezve = 1;
        KemBeszolasTipus* b = report();
        c.change(b);
        Spy_MouseInit2();
        EXPECT_EQ(on(33), c.repeat);
        // The zone and the function that decides it are both checked, so they cannot drift apart.
        EXPECT_EQ(SpyIsmetelhetoBeszolas(), c.repeat);
    }
}

// --- Keys and report check
// -----------------------------------------------------------------------------------------

TEST_F(SpyScreen, ArrowKeysStepOverEmptySlotsAndStopAtTheEnds) {
    kem(1, 1);
    kem(2, 0);
    kem(3, 2);
    kem(4, 0);
    AktKem = 1;
    // 37 and 39 are the key codes of the left and right arrows. Left goes up the slots: from 1
    // past the empty 2 to 3.
    SpyKeyboardHandler(37, 0, true);
    EXPECT_EQ(AktKem, 3) << "left: the next higher living slot";
    // Slot 4 above is empty, so there is nothing to move to and the current spy stays.
    SpyKeyboardHandler(37, 0, true);
    EXPECT_EQ(AktKem, 3);
    SpyKeyboardHandler(39, 0, false);
    EXPECT_EQ(AktKem, 3) << "a release does nothing";
    SpyKeyboardHandler(39, 0, true);
    EXPECT_EQ(AktKem, 1);
    SpyKeyboardHandler(39, 0, true);
    EXPECT_EQ(AktKem, 1);
    SpyBeszolasMi = 4;
    SpyKeyboardHandler(37, 0, true);
    EXPECT_EQ(AktKem, 1) << "not while a report is shown";
}

TEST_F(SpyScreen, TheReportCheckShowsTheOldestReportAndClosingReturnsToTheSpy) {
    kem(1, 1);
    kem(2, 1);
    kem(3, 1);
    // Two reports are queued, and the older one, about spy 2, has to come up first although spy 1
    // is current.
    beszolas(12, 2);
    beszolas(4, 3);
    AktKem = 1;
    // A chosen mission holds reports back, so that one does not interrupt an order being put
    // together.
    SpyNewMissionKuldetes = 2;
    SpyEsemenyEllenoriz();
    EXPECT_EQ(SpyBeszolasMi, 0) << "a mission choice is in progress";
    SpyNewMissionKuldetes = 0;
    SpyEsemenyEllenoriz();
    EXPECT_EQ(SpyBeszolasMi, 12);
    EXPECT_EQ(AktKem, 2);
    EXPECT_EQ(SpyBeszolasKemBackup, 1);
    Spy_MouseInit();
    press(600, 430);
    // Closing removes the first report and brings up the next in the same pass.
    act(24);
    EXPECT_EQ(KemHanyBeszolas, 1);
    EXPECT_EQ(SpyBeszolasMi, 4) << "the next report";
    EXPECT_EQ(AktKem, 3);
    EXPECT_TRUE(Mouse_FelengedesMajdMegvar);
    act(24);
    EXPECT_EQ(KemHanyBeszolas, 0);
    EXPECT_EQ(SpyBeszolasMi, 0);
    // The answer is 2 and not 1, because spy 2 was the current one when the second report came up.
    EXPECT_EQ(AktKem, 2) << "back to the spy current before the reports";
}

// --- Pick lists
// ----------------------------------------------------------------------------------------------------

TEST_F(SpyScreen, TheMissionListOpensAtThePointerInsideTheScreenAndTakesTheReleasedRow) {
    kem(1, 1, 1, 1); // rank 1: missions 1, 2, 3, 4 and 13
    AktKem = 1;
    SpyInitNewMission();
    press(630, 470);
    act(16);
    EXPECT_TRUE(SpyNewKuldetesMode);
    EXPECT_TRUE(Mouse_Megfogva);
    // The list is 22 columns of 6 pixels wide, and an 8 pixel margin is kept on the right: 630 -
    // 132 - 8 = 490. Five rows of 13 take 65 pixels, so it starts at 478 - 65 = 413 instead of
    // near the pointer's 470.
    EXPECT_EQ(spySelectX, 630 - 6 * 22 - 8);
    EXPECT_EQ(spySelectY, 478 - 13 * 5) << "moved up to fit";
    press(10, 5);
    // The list is closed by hand, so the next call opens a new one at the pointer. With room on
    // all sides it starts 4 pixels left of and 3 above the press: (10, 5) gives (6, 2).
    SpyNewKuldetesMode = false;
    act(16);
    EXPECT_EQ(spySelectX, 6);
    EXPECT_EQ(spySelectY, 2);
    // Choosing takes three passes: a press opens the list, a hold lights the row under the
    // pointer, and a release takes the lit row.
    hold(spySelectX + 10, spySelectY + 13 + 2); // row 1: mission 2
    act(16);
    EXPECT_EQ(spySelected, 2);
    release(spySelectX + 10, spySelectY + 13 + 2);
    act(16);
    EXPECT_FALSE(SpyNewKuldetesMode);
    EXPECT_EQ(SpyNewMissionKuldetes, 2);
    EXPECT_EQ(SpyNewMissionAr, -1) << "no target empire yet";
    SpyNewMissionCelFaj = 2;
    // Setting the target by hand bypasses the list, so the recalculation has to be asked for
    // through this flag. The pass uses zone 0, which gives no order.
    SpyKellEselySzamolas = true;
    act(0);
    EXPECT_EQ(SpyNewMissionIdo, 50) << "recomputed at the end of the call";
    EXPECT_EQ(SpyNewMissionAr, SpyMissionPrice(1, 2, 0));
    // Off the list nothing is taken.
    SpyNewMissionKuldetes = 0;
    press(300, 200);
    act(16);
    // The list opened at about (296, 197) and is 132 wide, so x = 600 is far outside. The entry
    // lit becomes -1 and the release closes without a choice.
    hold(600, 10);
    act(16);
    EXPECT_EQ(spySelected, -1);
    release(600, 10);
    act(16);
    EXPECT_EQ(SpyNewMissionKuldetes, 0);
}

TEST_F(SpyScreen, AMissionBeyondTheMoneyOrNotTheTutorialsIsDropped) {
    kem(1, 1, 1, 10);
    AktKem = 1;
    SpyInitNewMission();
    // The whole gesture for one row, counted from 0: open, light, release. Row 0 is mission 1 and
    // row 1 is mission 2.
    const auto choose = [](int row) {
        press(300, 200);
        act(16);
        hold(spySelectX + 5, spySelectY + 13 * row + 1);
        act(16);
        release(spySelectX + 5, spySelectY + 13 * row + 1);
        act(16);
    };
    // The tutorial allows mission 13 alone, so mission 2 is dropped; 0 lifts the restriction again
    // before the money is tested.
    TutorialSpyMelyikLehet = 13;
    choose(1); // mission 2
    EXPECT_EQ(SpyNewMissionKuldetes, 0);
    TutorialSpyMelyikLehet = 0;
    Money[1] = 100;
    MoneyInit(true, 0);
    choose(1);
    EXPECT_EQ(SpyNewMissionKuldetes, 0);
    Money[1] = 100000;
    MoneyInit(true, 0);
    choose(0); // training: level 1 at once
    EXPECT_EQ(SpyNewMissionKuldetes, 1);
    EXPECT_EQ(SpyNewMissionCel, 1);
}

TEST_F(SpyScreen, TheTargetEmpireListSkipsUnknownDeadAndOwnEmpiresAndNeverTakesRace5) {
    kem(1, 1);
    AktKem = 1;
    SpyInitNewMission();
    SpyNewMissionKuldetes = 9;
    // A planet is set beforehand so that the end of the test can see it cleared once an empire is
    // taken.
    SpyNewMissionCel = 2;
    // Empires 2, 3 and 4 are known, but 4 is dead and 1 is the player's own, which leaves two
    // rows: empire 2 and empire 3 of race 5.
    BirodalomIsmeri[1][2] = BirodalomIsmeri[1][3] = BirodalomIsmeri[1][4] = 1;
    PlayerFaj[3] = 5;
    BirodalomEl[4] = 0;
    press(300, 200);
    act(17);
    const int y0 = spySelectY;
    hold(spySelectX + 5, y0 + 1);
    act(17);
    EXPECT_EQ(spySelected, 2);
    hold(spySelectX + 5, y0 + 14);
    act(17);
    EXPECT_EQ(spySelected, 3);
    // 27 is 2 * 13 + 1, the first row below the two entries.
    hold(spySelectX + 5, y0 + 27);
    act(17);
    EXPECT_EQ(spySelected, -1) << "two rows";
    // The pointer goes back to empire 3 before the release, so the refusal comes from its race and
    // not from an unlit row.
    hold(spySelectX + 5, y0 + 14);
    act(17);
    release(spySelectX + 5, y0 + 14);
    act(17);
    EXPECT_EQ(SpyNewMissionCelFaj, 0) << "race 5 is listed but never taken";
    press(300, 200);
    act(17);
    hold(spySelectX + 5, spySelectY + 1);
    act(17);
    release(spySelectX + 5, spySelectY + 1);
    act(17);
    EXPECT_EQ(SpyNewMissionCelFaj, 2);
    EXPECT_EQ(SpyNewMissionCel, 0) << "a planet mission's planet is cleared";
}

TEST_F(SpyScreen, TargetListsSpreadOverColumnsOf32) {
    // Both numbers are rounded up: the columns are entries / 32, the rows entries / columns. 33
    // entries need 2 columns of 17 rows, and 65 need 3 columns of 22.
    const struct {
        int kind, entries, columns, rows;
    } cases[] = {{4, 1, 1, 1},  {4, 32, 1, 32}, {4, 33, 2, 17}, {4, 64, 2, 32},
                 {4, 65, 3, 22}, {2, 65, 3, 22}, {5, 5, 1, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        int32_t s = 0, m = 0;
        SpyCelListaMeret(c.kind, c.entries, s, m);
        EXPECT_EQ(s, c.columns);
        EXPECT_EQ(m, c.rows);
    }
    // Inventions known to be the target's and not developed here: entry 0 first, then ascending.
    SpyNewMissionCelFaj = 2;
    for (int i = 1; i <= 192; ++i) {
        Talalmanyok[i].rKemkedeshezIsmeri[1][2] = i <= 40;
        Talalmanyok[i].rProjectAllapot[1] = 0;
    }
    // Of the 40 inventions known to be the target's this one drops out: 39 remain, and with entry
    // 0 in front the list has 40 entries. From index 7 on an entry is its index plus one.
    Talalmanyok[7].rProjectAllapot[1] = 5;
    int32_t lista[260];
    const int n = SpyCelLista(4, lista, 260);
    EXPECT_EQ(n, 40);
    EXPECT_EQ(lista[0], 0);
    EXPECT_EQ(lista[7], 8) << "invention 7 is developed here";
    // Picking from the second column.
    kem(1, 1);
    AktKem = 1;
    SpyInitNewMission();
    SpyNewMissionKuldetes = 8; // steal an invention
    SpyNewMissionCelFaj = 2;
    press(300, 200);
    act(18);
    EXPECT_EQ(spySelectSz, 2);
    EXPECT_EQ(spySelectMa, 20);
    // Columns are 6 * 19 = 114 pixels wide and filled downwards: column 1, row 2 is entry 1 * 20 +
    // 2 = 22, which holds invention 23.
    const int x = spySelectX + 6 * 19 + 3, y = spySelectY + 13 * 2 + 1; // column 1, row 2: entry 22
    hold(x, y);
    act(18);
    // The lit value is the entry plus one, here 24, while the target stored after the release is
    // the plain 23.
    EXPECT_EQ(spySelected, lista[22] + 1);
    release(x, y);
    act(18);
    EXPECT_EQ(SpyNewMissionCel, lista[22]);
}

TEST_F(SpyScreen, TheTrainingLevelListRefusesALevelBeyondTheMoney) {
    kem(1, 1);
    AktKem = 1;
    SpyInitNewMission();
    SpyNewMissionKuldetes = 1;
    SpyNewMissionCel = 1;
    // Enough for level 2 but below the 5000 that level 3 costs.
    Money[1] = 3000;
    MoneyInit(true, 0);
    const auto pick = [](int level) {
        press(300, 200);
        act(18);
        hold(spySelectX + 3, spySelectY + 13 * (level - 1) + 1);
        act(18);
        // A level that is too dear still lights up; it is refused at the release, and the earlier
        // choice of level 2 stays.
        EXPECT_EQ(spySelected, level);
        release(spySelectX + 3, spySelectY + 13 * (level - 1) + 1);
        act(18);
    };
    pick(2);
    EXPECT_EQ(SpyNewMissionCel, 2);
    pick(3); // 5000 > 3000
    EXPECT_EQ(SpyNewMissionCel, 2);
}

// --- Orders
// -------------------------------------------------------------------------------------------------------

TEST_F(SpyScreen, EachZoneSendsExactlyItsCommandFields) {
    kem(1, 1).sSzetoszthato = 1;
    kem(2, 3);
    Spy_MouseInit();
    // Send: the panel's choice.
    AktKem = 1;
    SpyInitNewMission();
    SpyNewMissionKuldetes = 2;
    SpyNewMissionCelFaj = 3;
    SpyNewMissionIdo = 50;
    press(590, 430);
    act(14);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, 73);
    // The fields in order: spy 1, mission 2, target empire 3, two zeros as no further target was
    // chosen, and the time 50.
    EXPECT_EQ(ints(Multi_SendLog[0]), (std::vector<int32_t>{1, 2, 3, 0, 0, 50}));
    EXPECT_TRUE(SpyEppKuldetesElkuldeseAlattVan);
    EXPECT_FALSE(SpyNewMissionMode);
    // The spy is still ready in the record, so this sub-tick would open the panel again if the
    // flag did not mark the order as under way.
    FRISSIT_Spy2();
    EXPECT_FALSE(SpyNewMissionMode) << "not reopened while the order is in flight";
    // Recall and a skill point.
    AktKem = 2;
    act(4);
    // Zones 25 to 28 belong to skills 1 to 4, so zone 27 sends skill 3 for spy 2.
    act(27);
    ASSERT_EQ(Multi_SendLog.size(), 3u);
    EXPECT_EQ(Multi_SendLog[1].type, 72);
    EXPECT_EQ(ints(Multi_SendLog[1]), (std::vector<int32_t>{2}));
    EXPECT_EQ(Multi_SendLog[2].type, 76);
    EXPECT_EQ(ints(Multi_SendLog[2]), (std::vector<int32_t>{2, 3}));
    // Dismissal after confirmation: answer 1 only.
    AktKem = 1;
    press(300, 300);
    act(3);
    ASSERT_EQ(SpyAreYouSureToKillMode, 1);
    // The release on row 2 closes the question without a command; row 1, tried next, sends the
    // dismissal.
    hold(spySelectX + 2, spySelectY + 13 * 2 + 1);
    act(3);
    release(spySelectX + 2, spySelectY + 13 * 2 + 1);
    act(3);
    EXPECT_EQ(Multi_SendLog.size(), 3u) << "no";
    press(300, 300);
    act(3);
    hold(spySelectX + 2, spySelectY + 13 + 1);
    act(3);
    release(spySelectX + 2, spySelectY + 13 + 1);
    act(3);
    ASSERT_EQ(Multi_SendLog.size(), 4u);
    EXPECT_EQ(Multi_SendLog[3].type, 71);
    EXPECT_EQ(ints(Multi_SendLog[3]), (std::vector<int32_t>{1}));
    TutorialPaused = true;
    press(300, 300);
    act(3);
    EXPECT_EQ(SpyAreYouSureToKillMode, 0) << "not while the tutorial is paused";
    TutorialPaused = false;
    // Applicant's answer and the repeated mission.
    Multi_SendLog.clear();
    kem(3, 1).sRang = 1;
    beszolas(2, 3, 1);
    SpyEsemenyEllenoriz();
    // The middle one of the applicant's three zones sends answer 2 and his slot, 3.
    act(31);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, 75);
    EXPECT_EQ(ints(Multi_SendLog[0]), (std::vector<int32_t>{2, 3}));
    // The repeated order is built from the report, not from the panel: its spy, mission and
    // empire, with the time of mission 2 worked out anew as 50. The empty queue at the end shows
    // that the applicant's report was closed as well.
    KemBeszolasTipus& r = beszolas(1, 1, 2, 0);
    r.MitSzolBe = 4;
    r.Kuldetes = 2;
    SpyEsemenyEllenoriz();
    act(33);
    ASSERT_EQ(Multi_SendLog.size(), 2u);
    EXPECT_EQ(Multi_SendLog[1].type, 73);
    EXPECT_EQ(ints(Multi_SendLog[1]), (std::vector<int32_t>{1, 2, 2, 0, 0, 50}));
    EXPECT_EQ(KemHanyBeszolas, 0);
}

TEST_F(SpyScreen, ACaughtDoubleAgentAlwaysEscapesAndFates1And4NeverDraw) {
    kem(1, 1);
    for (int i = 0; i < 20; ++i) {
        // The prisoner is rebuilt in each of the 20 rounds, so that an earlier fate cannot affect
        // the next. Being a double agent for empire 3 is what forces the escape.
        KemTipus& foglyot = Kemek[2][1];
        foglyot = KemTipus{};
        foglyot.sStatusz = 4;
        foglyot.sKinekKettosKem = 3;
        OsszHanyKem[2] = 1;
        for (int choice : {2, 3}) {
            int kind = 0;
            const int fate = SpyDontes(choice, 2, 1, kind);
            EXPECT_TRUE(fate == 5 || fate == 6) << fate;
            // The fate picks the report kind that tells of it: 5 gives 10 and 6 gives 11.
            EXPECT_EQ(kind, fate == 5 ? 10 : 11);
        }
    }
    // Seed 0 is compared around choices 1 and 4, whose outcome is fixed and must not use up a
    // draw.
    const uint32_t before = RandSeed[0];
    int kind = 0;
    EXPECT_EQ(SpyDontes(1, 2, 1, kind), 1);
    EXPECT_EQ(kind, 13);
    EXPECT_EQ(SpyDontes(4, 2, 1, kind), 4);
    EXPECT_EQ(kind, 14);
    EXPECT_EQ(RandSeed[0], before);
    // The zone rewrites the shown report and sends the fate.
    Spy_MouseInit();
    beszolas(3, 1, 2, 1);
    AktKem = 1;
    SpyEsemenyEllenoriz();
    // Zones 20 to 23 are the four fates. The second is asked for, but the prisoner is still the
    // double agent from the loop, so the command carries 5 or 6, then his empire 2 and slot 1.
    act(21); // fate 2
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, 74);
    const std::vector<int32_t> f = ints(Multi_SendLog[0]);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_TRUE(f[0] == 5 || f[0] == 6);
    EXPECT_EQ(f[1], 2);
    EXPECT_EQ(f[2], 1);
    // The report is changed in place and stays in the queue, so the screen goes on to show the
    // outcome under its new kind.
    EXPECT_EQ(KemBeszolasok[1].MiTortent, f[0] == 5 ? 10 : 11);
    EXPECT_EQ(SpyBeszolasMi, KemBeszolasok[1].MiTortent);
}

TEST_F(SpyScreen, ShowingAndWorkingTheScreenMovesNoRulesStream) {
    kem(1, 1);
    Kemek[2][1].sStatusz = 3;
    Kemek[2][1].sKuldetes = 13; // an agent of the target hunts spies: the estimate draws
    OsszHanyKem[2] = 1;
    BirodalomIsmeri[1][2] = 1;
    RandSeed[0] = 12345;
    RandSeed[4] = 777;
    // The hash covers the random state and the spy records together, so one comparison catches a
    // stray draw as well as a changed spy.
    const auto streams = [] { return testsupport::WorldHash({"RandSeed", "RndHanyadik", "RndOsszEsely", "Kemek"}); };
    const uint64_t hash = streams();
    AktKem = 1;
    SpyInitNewMission();
    SpyNewMissionKuldetes = 2;
    SpyNewMissionCelFaj = 2;
    SpySzamolEselyek();
    EXPECT_GE(SpyNewMissionEsely1, 0);
    EXPECT_LE(SpyNewMissionEsely1, 100);
    const int32_t first = SpyNewMissionEsely1;
    // The estimate uses random numbers, so equal results show that a repeated call starts from the
    // same state and the shown chance does not flicker.
    SpySzamolEselyek();
    EXPECT_EQ(SpyNewMissionEsely1, first) << "the same estimate each time";
    enter();
    // The choice is made again after entry, so the sub-ticks and the drawing below work on a
    // filled panel.
    AktKem = 1;
    SpyInitNewMission();
    SpyNewMissionKuldetes = 2;
    SpyNewMissionCelFaj = 2;
    SpySzamolEselyek();
    for (int i = 0; i < 20; ++i)
        FRISSIT_Spy2();
    IdoPause = true; // the frame's clock would run game ticks, whose rules draw
    texts_of([] {
        GFX_Spy();
        SpyGfx2D_1();
        SpyGfx2D_2();
        SpyGfx2D_3();
    });
    EXPECT_EQ(streams(), hash);
}

// --- Values and texts drawn
// ----------------------------------------------------------------------------------------

TEST_F(SpyScreen, DaysLeftChancesAndTheKidnapLine) {
    // A day is 50 units and a started day counts as whole: 51 units give 2 days, while 0 stays 0.
    for (auto [units, days] : std::vector<std::pair<int, int>>{{1, 1}, {50, 1}, {51, 2}, {0, 0}})
        EXPECT_EQ(SpyHatraNap(units), days) << units;
    // The two chances are multiplied as percentages: 50 * 60 / 100 = 30. Anything below one
    // percent is shown as dashes: 9 * 11 = 99 gives 0, while 10 * 10 gives 1.
    EXPECT_EQ(SpyEselySzoveg(50, 60), "30%");
    EXPECT_EQ(SpyEselySzoveg(-1, -1), "---");
    EXPECT_EQ(SpyEselySzoveg(9, 11), "---");
    EXPECT_EQ(SpyEselySzoveg(10, 10), "1%");
    std::string a(20, 'a'), s1, s2;
    // 20 + 7 = 27 characters still fit on one line; one more moves the second part to a line of
    // its own.
    SpyEmberrablasSorok(a, std::string(7, 'b'), s1, s2);
    EXPECT_EQ(s1.size(), 27u);
    EXPECT_TRUE(s2.empty());
    SpyEmberrablasSorok(a, std::string(8, 'b'), s1, s2);
    EXPECT_EQ(s1, a);
    EXPECT_EQ(s2, std::string(8, 'b'));
}

TEST_F(SpyScreen, TheHungarianRuleNamesTheRaceInReports18And19) {
    Birodalom_Nev[1] = "Empire One";
    Faj_Nev[1] = "Ember";
    Faj_Nev[2] = "Kyr";
    const struct {
        int lang, kind, empire;
        const char* name;
    } cases[] = {{4, 18, 1, "Emberi"}, {4, 19, 2, "Kyr"}, {4, 17, 1, "Empire One"}, {1, 18, 1, "Empire One"}};
    for (const auto& c : cases) {
        // With language 4, kinds 18 and 19 take the race's name, and race 1 gets an added i while
        // Kyr stays as it is. Kind 17, or another language, keeps the empire's name.
        Lang = c.lang;
        EXPECT_EQ(SpyMasikBirodalom(c.kind, c.empire), c.name) << c.kind;
    }
    Lang = 1;
}

TEST_F(SpyScreen, TheSendCaptionFlipsWhenThePriceIsOneAboveTheMoney) {
    // Neither caption contains the other, which matters because shows() accepts a match inside a
    // longer text.
    string(5, 25, "SEND");
    string(5, 26, "NOMONEY");
    kem(1, 1);
    open_screen();
    AktKem = 1;
    SpyInitNewMission();
    SpyNewMissionKuldetes = 1;
    Money[1] = 1000;
    MoneyInit(true, 0);
    // A price equal to the money is still affordable; the caption changes from 1001 on.
    SpyNewMissionAr = 1000;
    EXPECT_TRUE(shows(texts_of([] { SpyGfx2D_2(); }), "SEND"));
    SpyNewMissionAr = 1001;
    const auto texts = texts_of([] { SpyGfx2D_2(); });
    EXPECT_TRUE(shows(texts, "NOMONEY"));
    EXPECT_FALSE(shows(texts, "SEND"));
}

TEST_F(SpyScreen, ReportPagesFillTheirFormatsSafely) {
    string(3, 27, "Caught one of %s!");
    // The value for this line is a single integer, while the format asks for a string and a %n as
    // well. The drawing must fill the %d with 7 and not look for arguments that were not passed.
    string(2, 12, "Planets: %d %s %n");
    Birodalom_Nev[2] = "Rivals";
    kem(1, 1);
    open_screen();
    beszolas(3, 1, 2, 1);
    AktKem = 1;
    SpyEsemenyEllenoriz();
    EXPECT_TRUE(shows(texts_of([] { SpyGfx2D_2(); }), "Caught one of Rivals!"));
    // A format whose conversions do not match its value draws without reading past it.
    KemHanyBeszolas = 0;
    KemBeszolasTipus& b = beszolas(1, 1, 2);
    b.Kuldetes = 2;
    b.Sikeres = 1;
    b.MitSzolBe = 4;
    b.BeszolasParam1 = 7;
    // The shown kind is set by hand for the new report, as the report check is not run again here.
    SpyBeszolasMi = 1;
    EXPECT_TRUE(shows(texts_of([] { SpyGfx2D_2(); }), "Planets: 7"));
}

} // namespace
