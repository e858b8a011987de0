// The research screen: area selection with the keys and the ring, the act-once keys, entry with and without the
// opening animation, the zones and their gates, the models of an area and their state lights, the approach of a
// chosen model, the list and information lines as drawn, the information file, and days and cost.
#include "sources_base/research/research_screen.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_host.h"
#include "tests/support/log_capture.h"
#include "tests/support/mesh_fixtures.h"
#include "tests/support/missing_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class ResearchScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        EN = 1;
        PlayerFaj[1] = 1;
        NEWGAME_Research();
    }
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }

    static void name(int n, const char* text) { std::snprintf(Talalmanyok[n].rNev, sizeof Talalmanyok[n].rNev, "%s", text); }
    static void state(int n, int s) { Talalmanyok[n].rProjectAllapot[1] = uint8_t(s); }
    // Enters the screen from the previous one as the main loop does.
    static void enter(int from) {
        OldKep = from;
        AktKep = SCREEN_RESEARCH;
        Research_Belep();
        Research_MouseInit();
        Research_MouseInit2();
        OldKep = SCREEN_RESEARCH;
    }
    static void key(int code, bool pressed) { ResearchKeyboardHandler(code, 0, pressed); }
    static void act(int zone) {
        AktIkon2 = zone;
        Research_Main();
        AktIkon2 = -30;
    }
    static bool on(int zone) { return Mouse_Szoveg_OnOff_Lekerdez(zone); }
    static std::vector<testsupport::drawn_text_t> texts_of(const std::function<void()>& fn) {
        return testsupport::drawn_texts(testsupport::run_as_legacy_thread(fn));
    }
    static const testsupport::drawn_text_t* find(const std::vector<testsupport::drawn_text_t>& texts,
                                                 const std::string& prefix) {
        for (const auto& t : texts)
            if (t.text.compare(0, prefix.size(), prefix) == 0) return &t;
        return nullptr;
    }
    // The screen open and settled on an area, without a scene.
    static void open_on(int area) {
        AktKep = SCREEN_RESEARCH;
        resKINYITVA = true;
        resBECSUKAS = false;
        ResearchTerulet = area;
        ResearchMezo = Terulet_Akt[area];
        ResearchTalalmany = (area - 1) * 16 + ResearchMezo;
    }
};

TEST_F(ResearchScreen, PageKeysWalkTheAreasInTheirCycle) {
    // Page Up goes one position back, Page Down one on, by the codes the key map gives the keys; the cycle is 10,
    // 11, 3, 1, 5, 4, 2, 12, 6, 9, 7, 8.
    constexpr int UP = KEY_PAGE_UP, DOWN = KEY_PAGE_DOWN;
    const struct {
        int from, code, to;
    } cases[] = {
        {10, UP, 8}, {8, DOWN, 10}, {10, DOWN, 11}, {3, UP, 11}, {12, DOWN, 6}, {6, UP, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.code);
        ResearchValasztTerulet(c.from);
        ASSERT_EQ(ResearchTerulet, c.from);
        key(c.code, true);
        key(c.code, false);
        EXPECT_EQ(ResearchTerulet, c.to);
        EXPECT_EQ(ResearchAktTeruletSorszam, Terulet_Melyik[c.to]);
    }
    // Not while a start or stop command is on its way.
    ButtonPressed = true;
    ResearchValasztTerulet(10);
    key(DOWN, true);
    EXPECT_EQ(ResearchTerulet, 10);
}

TEST_F(ResearchScreen, TheRingTurnsLeftForSectorsOneAndTwoAndRightForThreeAndFour) {
    // Sectors 0..4 hold areas 3, 2, 4, 5, 1 at the start.
    const struct {
        int area, sector;
        bool left;
        int target;
    } cases[] = {{2, 1, true, 40}, {4, 2, true, 30}, {5, 3, false, 20}, {1, 4, false, 10}, {3, 0, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        Legacy_ResetAll();
        EN = 1;
        NEWGAME_Research();
        const int32_t button = forgastabla3[c.sector];
        ResearchValasztTerulet(c.area);
        EXPECT_EQ(Balraforgat, c.left);
        EXPECT_EQ(kezeloframeto, c.target);
        EXPECT_EQ(forgastabla2[0], c.area) << "the area is in front";
        EXPECT_EQ(ResMelyikGombot, button);
        EXPECT_EQ(ResLastGombX, 322);
        EXPECT_TRUE(ResGombNew);
    }
    // Twice round: each zone keeps the colour key of the sector its area moved to.
    Legacy_ResetAll();
    EN = 1;
    NEWGAME_Research();
    AktKep = SCREEN_RESEARCH;
    ResearchValasztTerulet(2); // area 2 to the front: area 3 (zone 9) goes to sector 4, key 12
    EXPECT_EQ(MouseSzoveg[9 + 30].szin, 12);
    EXPECT_EQ(MouseSzoveg[16 + 30].szin, 9); // area 2 in sector 0
    EXPECT_EQ(std::vector<int32_t>(forgastabla2, forgastabla2 + 5), (std::vector<int32_t>{2, 4, 5, 1, 3}));
}

TEST_F(ResearchScreen, ABuildingAreaKeepsTheRingAndSetsItsButtonAndLineTarget) {
    const struct {
        int area, button, x, y;
    } cases[] = {{6, 301, 492, 370}, {7, 303, 493, 456}, {8, 302, 536, 414}, {9, 304, 448, 409},
                 {10, 1, 150, 370},  {11, 3, 150, 458},  {12, 106, 320, 411}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        ResearchValasztTerulet(c.area);
        EXPECT_EQ(ResMelyikGombot, c.button);
        EXPECT_EQ(ResLastGombX, c.x);
        EXPECT_EQ(ResLastGombY, c.y);
        EXPECT_EQ(std::vector<int32_t>(forgastabla2, forgastabla2 + 5), (std::vector<int32_t>{3, 2, 4, 5, 1}));
        EXPECT_EQ(kezeloframeto, 0);
    }
}

TEST_F(ResearchScreen, HoldingEnterStartsOnceAndTheNextEnterWaitsForARelease) {
    state(33, 3);
    open_on(3);
    Multi_SendLog.clear();
    key(KEY_RETURN, true);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_RESEARCH_START);
    ButtonPressed = false; // the command came back
    key(KEY_RETURN, true); // key repeat
    EXPECT_EQ(Multi_SendLog.size(), 1u);
    key('x', false); // some key released
    key(KEY_RETURN, true);
    EXPECT_EQ(Multi_SendLog.size(), 2u);
    // The urgent key likewise, by its character and its virtual-key code.
    Multi_SendLog.clear();
    ButtonPressed = false;
    key('x', false);
    key('d', true);
    key('d', true);
    key(0x44, true);
    EXPECT_EQ(Multi_SendLog.size(), 1u);
    key('d', false);
    key(0x44, true);
    EXPECT_EQ(Multi_SendLog.size(), 2u);
}

TEST_F(ResearchScreen, SlotKeysSkipWhatIsNotVisibleAndAnEmptyAreaHasNoSlot) {
    for (int n : {33, 35, 41}) state(n, 2);
    open_on(3);
    const struct {
        int from, code, to;
    } cases[] = {{1, KEY_DOWN, 3}, {3, KEY_DOWN, 9}, {9, KEY_DOWN, 9}, {9, KEY_UP, 3}, {1, KEY_UP, 1},
                 {1, KEY_RIGHT, 9}, {3, KEY_RIGHT, 3}, {9, KEY_LEFT, 1}, {3, KEY_LEFT, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.code);
        Terulet_Akt[3] = c.from;
        key(c.code, true);
        key(c.code, false);
        EXPECT_EQ(Terulet_Akt[3], c.to);
        if (c.to != c.from) {
            EXPECT_EQ(ResearchTalalmany, 32 + c.to);
        }
    }
    // Area 2 shows nothing: its slot becomes -1 and the down key does nothing there.
    IgazitTeruletAkt(2);
    EXPECT_EQ(Terulet_Akt[2], -1);
    open_on(2);
    key(KEY_DOWN, true);
    EXPECT_EQ(Terulet_Akt[2], -1);
    // The adjustment moves forward to the first visible slot.
    Terulet_Akt[3] = 2;
    IgazitTeruletAkt(3);
    EXPECT_EQ(Terulet_Akt[3], 3);
}

TEST_F(ResearchScreen, ReturningFromHelpMessagesOrOptionsOpensWithoutTheAnimation) {
    KELLKINYITASDEFAULT = true;
    const struct {
        int from;
        bool animated;
    } cases[] = {{1, false}, {10, false}, {13, false}, {2, true}, {3, true}, {9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        enter(c.from);
        EXPECT_EQ(resKELLKINYITAS, c.animated);
        EXPECT_EQ(resKINYITVA, !c.animated);
        EXPECT_EQ(resframe, c.animated ? 0.0f : 60.0f);
        EXPECT_EQ(IdoPauseMertAtlepesAlattVan, c.animated) << "game time waits for the opening";
        EXPECT_EQ(ResearchElottiKep, c.from);
        AktKep = SCREEN_OPTIONS; // leaving toward options: at once
        Research_Kilep();
        EXPECT_FALSE(resKINYITVA);
        EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
    }
}

TEST_F(ResearchScreen, TheOpeningRunsOnSubTicksAndOpensAtFrameSixty) {
    KELLKINYITASDEFAULT = true;
    enter(2);
    ASSERT_FALSE(resKINYITVA);
    for (int i = 0; i < 10; ++i) FRISSIT_Research2();
    EXPECT_EQ(resframe, 0) << "nothing grows before the screen was drawn once";
    resELINDULT = true;
    int ticks = 0;
    while (resframe < 60 && ticks < 1000) FRISSIT_Research2(), ++ticks;
    EXPECT_NEAR(ticks, 150, 1) << "0.4 a sub-tick: 1.5 seconds";
    texts_of([] { Research3DUpdate(); });
    EXPECT_TRUE(resKINYITVA);
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
}

TEST_F(ResearchScreen, TheZonesAreDefinedOnEntryAndGatedEveryFrame) {
    enter(1);
    EXPECT_EQ(MouseSzovegSzam, 25);
    EXPECT_EQ(MouseHanyasIkonKep, 88);
    const MouseSzovegTipus& start = MouseSzoveg[1 + 30];
    EXPECT_EQ(std::vector<int>({start.szin, start.x, start.y, start.szelesseg, start.magassag}),
              std::vector<int>({17, 10, 276, 80, 21}));
    EXPECT_EQ(MouseSzoveg[25 + 30].x, 4);
    EXPECT_FALSE(Mouse_Egyszer(17 + 30));
    EXPECT_TRUE(Mouse_Egyszer(18 + 30));

    const struct {
        const char* what;
        int state;
        int lab, researching;
        bool start, running_box;
    } cases[] = {
        {"researchable, labs suffice", 3, 5, 0, true, false},
        {"researchable, labs short", 3, 0, 0, false, false},
        {"only visible", 2, 5, 0, false, false},
        {"researching", 3, 0, 40, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state(33, c.state);
        Talalmanyok[33].rKutatasSzint[1] = 3;
        LaborSzint[1][1] = c.lab;
        ResearchAktFejlesztett[1] = c.researching;
        ResearchTalalmany = 33;
        Research_MouseInit2();
        EXPECT_EQ(on(1), c.start);
        EXPECT_EQ(on(25), c.running_box);
        EXPECT_EQ(on(3), c.researching != 0);
    }
    // The laboratory zones follow their indicators.
    GombocTransparencyk[1] = 0;
    Research_MouseInit2();
    EXPECT_FALSE(on(19));
    EXPECT_TRUE(on(20));
    EXPECT_TRUE(on(23));
}

TEST_F(ResearchScreen, ZonesChooseAreasAndJumpToTheRunningResearch) {
    const struct {
        int zone, area;
    } cases[] = {{5, 5},  {6, 6},  {7, 9},   {8, 8},   {9, 3},   {10, 7},
                 {11, 4}, {12, 1}, {13, 12}, {14, 10}, {15, 11}, {16, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        act(c.zone);
        EXPECT_EQ(ResearchTerulet, c.area);
    }
    ResearchAktFejlesztett[1] = 20;
    act(25);
    EXPECT_EQ(ResearchTerulet, 2);
    EXPECT_EQ(ResearchTalalmany, 20);
    EXPECT_EQ(Terulet_Akt[2], 4);
}

TEST_F(ResearchScreen, JumpingFromAnotherScreenTurnsTheRingAtTheNextEntry) {
    AktKep = SCREEN_GALAXY_MAP;
    ResearchAtvaltTalalmanyra(70); // area 5, slot 6
    EXPECT_EQ(ResearchTerulet, 5);
    EXPECT_EQ(ResearchTalalmany, 70);
    EXPECT_EQ(Terulet_Akt[5], 6);
    EXPECT_FALSE(ResGombNew);
    EXPECT_EQ(ResearchOldForgato, 5);
    state(70, 2);
    enter(2);
    EXPECT_EQ(forgastabla2[0], 5) << "area 5 is in front";
    EXPECT_EQ(ResearchTalalmany, 70);
    ResearchAtvaltTalalmanyra(0); // no invention: nothing
    EXPECT_EQ(ResearchTalalmany, 70);
}

TEST_F(ResearchScreen, ModelNamesFollowTheAreaTheRaceAndTheBuildingTable) {
    Talalmanyok[81].rEpuletTipus = 3;
    Talalmanyok[113].rEpuletTipus = 3;
    const struct {
        int race, invention;
        std::string name, folder;
    } cases[] = {
        {3, 5, "romb31.xvb", "vector/spacewar/"},   {7, 11, "flag71.xvb", "vector/spacewar/"},
        {1, 1, "vad1.xvb", "vector/talalmanyok/"},  {1, 32, "", "vector/talalmanyok/"},
        {1, 161, "gepagyuv0.xvb", "vector/colony/"}, {1, 170, "mine.xvb", "vector/talalmanyok/"},
        {1, 81, Building[2].meshName, "vector/colony/"},
        {1, 113, Building[2].previewMeshName, "vector/colony/"},
        {1, 82, "", "vector/colony/"}, // no building type: no model
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invention);
        PlayerFaj[1] = uint8_t(c.race);
        const ResModelNev m = ResearchModelNeve(c.invention);
        EXPECT_EQ(std::string(m.name), c.name);
        EXPECT_EQ(std::string(m.vector_dir), c.folder);
    }
}

class ResearchScreenScene : public ResearchScreen {
protected:
    void SetUp() override {
        ResearchScreen::SetUp();
        CreateMainXVB();
        PlayerFaj[1] = 3;
        std::snprintf(VectorDir, sizeof VectorDir, "vector/spacewar/");
        testsupport::cache_model("romb31.xvb", testsupport::as_node(testsupport::cube_mesh()));
        testsupport::cache_model("freg31.xvb", testsupport::as_node(testsupport::cube_mesh()));
        std::snprintf(VectorDir, sizeof VectorDir, "vector/");
    }
    void TearDown() override {
        EltavolitTalalmanyok();
        FreeMainXVB();
        obj.ClearAll();
        ResearchScreen::TearDown();
    }
    static uint32_t light_colour(int s) {
        BoxType* slot = scene_slot(&KepernyonTalalmanyok[s].mesh);
        return slot && slot->lightcount > 0 ? slot->lights[0].color : 0;
    }
    static int lights(int s) {
        BoxType* slot = scene_slot(&KepernyonTalalmanyok[s].mesh);
        return slot ? slot->lightcount : -1;
    }
};

TEST_F(ResearchScreenScene, AnAreaLoadsTheRacesModelsAndLightsThemByState) {
    LoadTalalmanyVectorok(1);
    for (int s = 1; s <= 16; ++s) EXPECT_EQ(KepernyonTalalmanyok[s].loaded != 0, s >= 5 && s <= 8) << s;
    state(5, 3);
    state(6, 5);
    state(7, 4);
    state(8, 1);
    UnHideMeglevoTalalmanyok();
    EXPECT_EQ(light_colour(5), 0x404000u) << "researchable";
    EXPECT_EQ(lights(6), 0) << "developed: no state light";
    EXPECT_EQ(light_colour(7), 0x004040u) << "being researched";
    EXPECT_FALSE(KepernyonTalalmanyok[8].shown) << "locked";
    EXPECT_EQ(scene_slot(&KepernyonTalalmanyok[8].mesh)->hidden, 1);
    // A state change recolours the same light.
    state(5, 2);
    UnHideMeglevoTalalmanyok();
    EXPECT_EQ(lights(5), 1);
    EXPECT_EQ(light_colour(5), 0x202000u);
    // Slots 5 and 6 share one model container; removing frees it once.
    EltavolitTalalmanyok();
    for (int s = 1; s <= 16; ++s) EXPECT_FALSE(KepernyonTalalmanyok[s].loaded);
}

TEST_F(ResearchScreenScene, AnAreaWithoutModelsShowsAnEmptyViewButItsList) {
    name(33, "Radar");
    state(33, 3);
    LoadTalalmanyVectorok(3);
    for (int s = 1; s <= 16; ++s) EXPECT_FALSE(KepernyonTalalmanyok[s].loaded);
    open_on(3);
    std::fill(std::begin(maxhossz), std::end(maxhossz), 20.0f);
    const auto texts = texts_of([] { ResearchGfx2D_2(); });
    EXPECT_TRUE(find(texts, "Radar"));
}

TEST_F(ResearchScreenScene, AChosenModelApproachesAndTheOtherReturns) {
    state(5, 3);
    state(6, 3);
    ResearchTerulet = 1;
    LoadTalalmanyVectorok(1);
    UnHideMeglevoTalalmanyok();
    TalalmanyKivalasztva(5);
    EXPECT_EQ(KozelitesDirection[5], 1);
    EXPECT_EQ(toy[5], -50);
    for (int i = 0; i < 12; ++i) KellMozgatni();
    EXPECT_EQ(Kozelites[5], 700);
    TalalmanyKivalasztva(6);
    EXPECT_EQ(KozelitesDirection[5], -1);
    EXPECT_EQ(KozelitesDirection[6], 1);
    TalalmanyKivalasztva(6); // again: it stays in front
    EXPECT_EQ(KozelitesDirection[6], 1);
    EXPECT_EQ(KozelitesDirection[5], -1);
    for (int i = 0; i < 12; ++i) KellMozgatni();
    EXPECT_EQ(Kozelites[5], 0);
    EXPECT_EQ(KozelitesDirection[5], 0);
    EXPECT_EQ(Kozelites[6], 700);
    EXPECT_EQ(Terulet_Akt[1], 6);
    EXPECT_EQ(ResearchTalalmany, 6);
}

TEST_F(ResearchScreenScene, TheUrgentButtonStaysPressedWhileUrgent) {
    // A background model whose button panel (sub-mesh 15) holds the urgent button (child 1).
    std::vector<std::pair<std::string, XVBStruct*>> subs;
    for (int i = 0; i < 17; ++i) {
        std::vector<std::pair<std::string, XVBStruct*>> kids;
        for (int k = 0; k < 7; ++k) kids.push_back({"b", testsupport::as_node(testsupport::cube_mesh())});
        subs.push_back({"s", testsupport::named_container(kids)});
    }
    XVBStruct* background = testsupport::named_container(subs);
    AddToScene(background, mainxvb, 0.95f, &ResMainMesh);
    AktKep = SCREEN_RESEARCH;
    KutatasSurgos[1] = 1;
    ResearchDoubleGomb(); // the urgent toggle pressed: the button shows pressed
    EXPECT_TRUE(Double_Lenyomva);
    meshid panel, urgent;
    ASSERT_TRUE(GetSubMeshid(&ResMainMesh, &panel, 15));
    ASSERT_TRUE(GetSubMeshid(&panel, &urgent, 1));
    const int32_t pressed = scene_slot(&urgent)->frame;
    DoubleGombFelenged();
    EXPECT_NE(scene_slot(&urgent)->frame, pressed);
    SetDoubleTexture();
    EXPECT_EQ(scene_slot(&urgent)->frame, pressed);
    // Not while another screen shows.
    AktKep = SCREEN_GALAXY_MAP;
    DoubleGombFelenged();
    EXPECT_EQ(scene_slot(&urgent)->frame, pressed);
    RemoveFromScene(&ResMainMesh);
    FreeXVBx(background, true);
}

TEST_F(ResearchScreen, TheListShowsNoPercentageAtZeroOrAHundred) {
    // The percentage shown, -1 for none.
    const struct {
        int progress, shown;
    } cases[] = {{0, -1}, {500, 50}, {1000, -1}, {4, -1}, {996, -1}, {6, 1}, {994, 99}};
    name(33, "Alpha");
    state(33, 4);
    Talalmanyok[33].rKutatasIdo = 1000;
    PlayerFaj[1] = 2; // race factor 1
    open_on(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        Talalmanyok[33].rKutatasAktIdo[1] = c.progress;
        std::fill(std::begin(maxhossz), std::end(maxhossz), 20.0f);
        const auto texts = texts_of([] { ResearchGfx2D_2(); });
        const testsupport::drawn_text_t* t = find(texts, "Alpha");
        ASSERT_TRUE(t);
        char want[32];
        std::snprintf(want, sizeof want, "%-16s %2d%%", "Alpha", c.shown);
        EXPECT_EQ(t->text, c.shown < 0 ? "Alpha" : want); // trailing spaces draw nothing
        EXPECT_EQ(t->x, 10);
        EXPECT_EQ(t->y, 86);
    }
}

TEST_F(ResearchScreen, InformationLinesTypeAtOnePointFourCharactersAFrameUntilTheAreaIsClicked) {
    std::snprintf(ResTalalmanyInfok[33][0], 180, "%s", "An early warning radar of the first kind.");
    state(33, 3);
    open_on(3);
    texts_of([] { ResearchGfx2D_2(); }); // the first frame loads the lines
    EXPECT_EQ(std::string(InfoSorok[0].szoveg), "An early warning radar of the first kind.");
    EXPECT_FLOAT_EQ(InfoSorok[0].hossz, 1.4f);
    EXPECT_FLOAT_EQ(InfoSorok[1].hossz, -20 + 1.4f) << "the later lines start later";
    for (int i = 0; i < 4; ++i) texts_of([] { ResearchGfx2D_2(); });
    EXPECT_NEAR(InfoSorok[0].hossz, 7.0f, 1e-4);
    InfoSorok[0].hossz = 7;
    auto texts = texts_of([] { ResearchGfx2D_2(); });
    const testsupport::drawn_text_t* t = find(texts, "An ea");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, "An earl");
    act(18);
    texts = texts_of([] { ResearchGfx2D_2(); });
    t = find(texts, "An ea");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, "An early warning radar of the first kind.");
}

TEST_F(ResearchScreen, TheInformationFileStopsAfterInvention189) {
    testsupport::LegacyDataDir data;
    std::string file;
    for (int n = 1; n <= 191; ++n)
        file += "#" + std::to_string(n) + "\r\nfirst " + std::to_string(n) + "\r\nsecond\r\nthird\r\n";
    data.write("dataraw/text/res_info.txt", file);
    LoadTalalmanyInfok();
    EXPECT_EQ(std::string(ResTalalmanyInfok[1][0]), "first 1");
    EXPECT_EQ(std::string(ResTalalmanyInfok[1][2]), "third");
    EXPECT_EQ(std::string(ResTalalmanyInfok[189][0]), "first 189");
    EXPECT_EQ(ResTalalmanyInfok[190][0][0], 0);

    // A long line is cut at 179 characters; a last line without its line end is taken.
    data.write("dataraw/text/res_info.txt", "#1\r\n" + std::string(250, 'x') + "\r\nb\r\nc\r\n#2\r\nd\r\ne\r\nlast");
    LoadTalalmanyInfok();
    EXPECT_EQ(std::string(ResTalalmanyInfok[1][0]), std::string(179, 'x'));
    EXPECT_EQ(std::string(ResTalalmanyInfok[1][1]), "b");
    EXPECT_EQ(std::string(ResTalalmanyInfok[2][2]), "last");

    // An empty file or none: no lines, and one log line that the runs on the generated set count as a data
    // file missing from the set.
    const struct {
        const char* what;
        bool present;
        const char* line_start;
    } cases[] = {
        {"an empty file", true, "data file dataraw/text/res_info.txt is damaged: empty;"},
        {"no file", false, "data file dataraw/text/res_info.txt not found; looked in "},
    };
    for (const auto& c : cases) {
        if (c.present)
            data.write("dataraw/text/res_info.txt", "");
        else
            std::filesystem::remove(data.dir.path() + "/dataraw/text/res_info.txt");
        testsupport::LogCapture log;
        LoadTalalmanyInfok();
        EXPECT_EQ(ResTalalmanyInfok[1][0][0], 0) << c.what;
        const std::vector<std::string> missing = testsupport::missing_data_lines(log.lines());
        ASSERT_EQ(missing.size(), 1u) << c.what;
        EXPECT_EQ(missing[0].rfind(c.line_start, 0), 0u) << missing[0];
        EXPECT_TRUE(missing[0].ends_with("; the inventions have no information lines")) << missing[0];
    }
}

TEST_F(ResearchScreen, DaysAndCostFollowTheLabsUrgencyAndBonus) {
    TalalmanyTipus& t = Talalmanyok[40];
    t.rKutatasIdo = 10000;
    t.rKutatasMoney = 500;
    t.rKutatasSzint[1] = 2;
    PlayerFaj[1] = 2;
    const struct {
        int lab, progress;
        bool urgent;
        int bonus;
        int days, cost;
    } cases[] = {
        {2, 0, false, 0, 200, 500},  // 1 point a tick
        {12, 0, false, 0, 66, 500},  // (5 + 10) / 5 = 3 points
        {2, 5000, true, 0, 50, 500}, // 2 points, the cost doubled
        {2, 0, false, 100, 100, 500},
        {2, 9999, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lab << " " << c.progress << " " << c.urgent << " " << c.bonus);
        LaborSzint[1][1] = c.lab;
        t.rKutatasAktIdo[1] = c.progress;
        KutatasSurgos[1] = c.urgent;
        StoryAdat.ResearchBonus = c.bonus;
        EXPECT_EQ(ResearchHatraNapok(40), c.days);
        EXPECT_EQ(ResearchHatraKoltseg(40), c.cost);
    }
    EXPECT_EQ(ResearchHatraNapok(0), 0);
    EXPECT_EQ(ResearchHatraKoltseg(193), 0);
}

} // namespace
