// The main menu: the ring carousel's places, timing and zones, the clip rectangle, the backdrop's colours and its
// own generator, the meteors' fade, the menu's entry, leave, Escape, name entry, developer key, and the tick's
// zoom-out, panel and picture timings.
#include "sources_base/menus/mainscr.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/xvwrite.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/mainscr_backdrop.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/menus/scenario_panel.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/discovery.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/asset_folder.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_relay.h"
#include "tests/support/heap_trims.h"
#include "tests/support/legacy_keys.h"
#include "tests/support/legacy_sound_fixture.h"
#include "tests/support/xv_entries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class MainMenu : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        OldIdo = OldIdo2 = int32_t(clock.ticks()); // the scheduler has nothing to catch up
        models();
    }
    void TearDown() override { Legacy_ResetAll(); }

    testsupport::FakeRelay relay{false};

    // The scene's models as archives of one triangle each, so that every object has its slot.
    void models() {
        using namespace testsupport;
        xvo_desc mesh;
        mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.faces = {{0, 1, 2}};
        xvb_desc one;
        one.children = {{"a"}};
        auto add = [&](const std::string& dir, const std::string& base) {
            const std::vector<uint8_t> bytes =
                xv_archive({{base + ".xvb", xvb_entry(one)}, {base + "-a.xvo", xvo_entry(mesh)}});
            folder.write("dataraw/vector/" + dir + base + ".xv", std::string(bytes.begin(), bytes.end()));
        };
        for (const char* base : {"loadi1", "loadi2", "galaxy", "meteor", "korke1"}) add("main/", base);
        for (int i = 0; i < 10; ++i) add("main/", "szrke" + std::to_string(i));
        for (int n = 1; n <= 8; ++n) add("spacewar/", "flag" + std::to_string(n) + "0");
    }
    testsupport::asset_folder_t folder;
    // A standing clock: the picture loads pump the scheduler, which must run no ticks of its own here.
    testsupport::FakeClock clock;

    // Ticks of the menu's animation while its scene shows.
    static void ticks(int n) {
        AktKep = 15;
        MainElindult = true;
        for (int i = 0; i < n; ++i) FRISSIT_MainScr2();
    }
    static bool on(int zone) { return Mouse_Szoveg_OnOff_Lekerdez(zone); }
};

TEST_F(MainMenu, RingsStandOnTheirCircleAndFlyOutWithTheDistance) {
    constexpr float pi = 3.14159265358979f;
    struct Case {
        int i, n;
        float d, t;
    };
    for (const Case c : {Case{0, 6, 1, 0}, Case{1, 6, 1, 0}, Case{2, 3, 1, 0}, Case{4, 6, 2.5f, 77}, Case{1, 3, 5, 10}}) {
        SCOPED_TRACE(testing::Message() << c.i << "/" << c.n << " at " << c.d << ", t " << c.t);
        const float phi = c.t / 50 + 2 * pi * float(c.i) / float(c.n);
        const PONTTYPE p = MainKorPozicio(c.i, c.n, c.d, c.t);
        EXPECT_NEAR(p.x, 800 * std::sin(phi) * c.d, 0.01);
        EXPECT_NEAR(p.y, 800 * std::cos(phi) * c.d, 0.01);
        EXPECT_NEAR(p.z, -3000 - 400 * (c.d - 1), 0.01);
    }
    // Three rings stand 120 degrees apart, six 60.
    const PONTTYPE a = MainKorPozicio(0, 3, 1, 0), b = MainKorPozicio(1, 3, 1, 0);
    EXPECT_NEAR(std::atan2(b.x, b.y) - std::atan2(a.x, a.y), 2 * pi / 3, 1e-4);
    const PONTTYPE c = MainKorPozicio(1, 6, 1, 0);
    EXPECT_NEAR(std::atan2(c.x, c.y) - std::atan2(a.x, a.y), pi / 3, 1e-4);

    // In the scene: shown rings take their place, hidden ones keep their last.
    Main3DInit();
    MaxMainKorok = 6;
    MainKorokTavolsag = 1;
    MainScrMozgato = 0;
    MainKorokUpdate();
    const float kept = MainKorok[4].x;
    MaxMainKorok = 3;
    MainScrMozgato = 40;
    MainKorokUpdate();
    EXPECT_EQ(MainKorok[4].x, kept);
    EXPECT_TRUE(scene_slot(&MainKorok[4].kor)->hidden);
    EXPECT_FALSE(scene_slot(&MainKorok[2].kor)->hidden);
    EXPECT_NEAR(MainKorok[2].x, MainKorPozicio(2, 3, 1, 40).x, 0.01);
}

TEST_F(MainMenu, ALevelChangeTakesEightyTicksOutAndEightyBack) {
    MainKorokTavolsag = 1;
    MainKorokTavolsagCel = 5;
    Mode_Main = false;
    Mode_SinglePlayerSelected = true;
    ticks(79);
    EXPECT_LT(MainKorokTavolsag, 5);
    EXPECT_EQ(MaxMainKorok, 6);
    ticks(1);
    EXPECT_EQ(MainKorokTavolsag, 5); // the count switches on the tick that reaches 5
    EXPECT_EQ(MaxMainKorok, 3);
    EXPECT_EQ(MainKorokTavolsagCel, 1);
    ticks(79);
    EXPECT_GT(MainKorokTavolsag, 1);
    ticks(1);
    EXPECT_EQ(MainKorokTavolsag, 1);
    // The leave target 6 never turns back; the race choice's closing holds the rings.
    MainKorokTavolsagCel = 6;
    ticks(200);
    EXPECT_EQ(MainKorokTavolsag, 6);
    EXPECT_EQ(MainKorokTavolsagCel, 6);
    MainKorokTavolsagCel = 1;
    Mode_Fajvalasztas_Becsukas = true;
    ticks(10);
    EXPECT_EQ(MainKorokTavolsag, 6);
}

TEST_F(MainMenu, RingZonesExistOnlyWithTheRingsAtRest) {
    Main3DInit();
    AktKep = 15;
    struct Case {
        const char* what;
        float d;
        bool single, race_choice;
        int zone;
        bool defined;
    };
    const Case cases[] = {
        {"main level at rest: load game", 1, false, false, 7, true},
        {"main level moving", 1.2f, false, false, 7, false},
        {"difficulty rings at 1.3", 1.3f, true, true, 17, true},
        {"difficulty rings at 1.333", 1.333f, true, true, 19, true},
        {"difficulty rings beyond", 1.4f, true, true, 17, false},
        {"difficulty rings without the race choice", 1.3f, true, false, 17, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mouse_Szoveg_Off_Range(1, 20);
        Mode_Main = !c.single;
        Mode_SinglePlayerSelected = c.single;
        Mode_Fajvalasztas = c.race_choice;
        MainKorokTavolsag = c.d;
        MainKorokUpdate();
        EXPECT_EQ(on(c.zone), c.defined);
    }
    // A zone is an 80 x 80 square over its label's screen centre.
    Mode_Main = true;
    Mode_SinglePlayerSelected = Mode_Fajvalasztas = false;
    MainKorokTavolsag = 1;
    MainKorokUpdate();
    const PONTTYPE centre = MainGetMeshCenter(&MainKorok[2].szoveg);
    const MouseSzovegTipus& z = MouseSzoveg[7 + 30];
    EXPECT_EQ(z.x, int(centre.x) - 40);
    EXPECT_EQ(z.y, int(centre.y) - 40);
    EXPECT_EQ(z.szelesseg, 80);
    EXPECT_EQ(z.magassag, 80);
    // No zones while a text entry is open.
    Mouse_Szoveg_Off(7);
    EnterNameMode = true;
    MainKorokUpdate();
    EXPECT_FALSE(on(7));
}

// Labels that were never placed in a scene (the menu's update running before its scene is built) have no place to
// project: their zones lie far off the screen instead of at a centre taken from an undefined conversion.
TEST_F(MainMenu, RingZonesOfAnUnbuiltSceneLieOffTheScreen) {
    AktKep = 15;
    Mode_Main = true;
    MainKorokTavolsag = 1;
    MainKorokUpdate();
    ASSERT_TRUE(on(7));
    const MouseSzovegTipus& z = MouseSzoveg[7 + 30];
    EXPECT_LE(int64_t(z.x) + z.szelesseg, -100000);
    EXPECT_LE(int64_t(z.y) + z.magassag, -100000);
}

TEST_F(MainMenu, TheClipRectangleWidensWithTheWindow) {
    struct Case {
        int w, h, x1, x2;
    };
    for (const Case c : {Case{640, 480, 0, 639}, Case{1024, 768, 0, 639}, Case{1920, 1080, -106, 745}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        QTV_WINDOW_WIDTH = c.w;
        QTV_WINDOW_HEIGHT = c.h;
        Main3DInit();
        EXPECT_EQ(HatarX1, c.x1);
        EXPECT_EQ(HatarX2, c.x2);
        EXPECT_EQ(HatarXm, c.x2 - c.x1 + 1);
        EXPECT_EQ(HatarY1, 0);
        EXPECT_EQ(HatarY2, 479);
        EXPECT_EQ(zbm, 0.05f);
        EXPECT_TRUE(oldalsofenyek_status);
    }
}

TEST_F(MainMenu, MeteorsFadeInTheirFarZoneAndHideAtItsEnd) {
    struct Case {
        float z, gt, transparency;
    };
    for (const Case c : {Case{METKOZ, 1, 0}, Case{-10000, 1, 0}, Case{-49000, 1, 0.5f}, Case{METMAX + 1, 1, 0.9995f},
                         Case{-10000, 0, 1}, Case{-49000, 0.5f, 0.75f}}) {
        SCOPED_TRACE(testing::Message() << "z " << c.z << ", GT " << c.gt);
        EXPECT_NEAR(MainMeteorAtlatszosag(c.z, c.gt), c.transparency, 1e-4);
    }
    Main3DInit();
    GlobalTransparency = 1;
    MeteorPosok[0].z = METMAX;
    MeteorPosok[1].z = METKOZ;
    Mainscreen_Update3D();
    EXPECT_TRUE(scene_slot(&Meteorok[0])->hidden);
    EXPECT_FALSE(scene_slot(&Meteorok[1])->hidden);
    EXPECT_EQ(scene_slot(&Meteorok[1])->transparency, 0);
    // With the scene faded out every ship is invisible.
    GlobalTransparency = 0;
    Mainscreen_Update3D();
    for (meshid& ship : Urhajok) EXPECT_EQ(scene_slot(&ship)->transparency, 1);
}

TEST_F(MainMenu, TheFadeScalesEveryBackdropColourAndGalaxiesBrightenOutwards) {
    PARTICLETYPE p[3] = {};
    p[0].pos[0] = 100;  // radius 100: k = 0.3
    p[1].pos[1] = 400;  // beyond 283: full brightness
    p[2].pos[2] = 0.5f; // the centre: k = 0.2
    GlobalTransparency = 1;
    ChangeGalaxyColors(p, 3, 1, 0.5f, 0, 100);
    EXPECT_EQ(p[0].color, 100u << 24 | uint32_t(int(255 * 0.5f * 0.3f)) << 8 | uint32_t(int(255 * 0.3f)));
    EXPECT_EQ(p[1].color & 0xFF, 255u);
    EXPECT_EQ(p[2].color & 0xFF, uint32_t(int(255 * 0.2f)));
    ChangeHatterGalaxyColors(&p[0], 140);
    EXPECT_EQ(p[0].color, 140u << 24 | 0xFFFFFFu);

    GlobalTransparency = 0;
    ChangeGalaxyColors(p, 3, 1, 1, 1, 200);
    for (const PARTICLETYPE& q : p) EXPECT_EQ(q.color, 0u);
    ChangeHatterGalaxyColors(&p[0], 140);
    EXPECT_EQ(p[0].color, 0u);
    std::vector<PARTICLETYPE> cloud(50);
    DeGenerateKod(cloud.data(), 50, 0.5f, 0.5f, 0.5f, 200);
    for (const PARTICLETYPE& q : cloud) EXPECT_EQ(q.color, 0u);

    // A particle whose radius is under 1 draws a twist of random(0), which is 0: the galaxy still forms.
    std::vector<PARTICLETYPE> galaxy(500);
    GenerateGalaxy(galaxy.data(), 500, 200, 0, 0, 0, 1);
    for (const PARTICLETYPE& q : galaxy) {
        EXPECT_GE(q.size, 12);
        EXPECT_LE(q.size, 19);
        EXPECT_EQ(q.color, 200u << 24);
        EXPECT_LE(std::abs(q.pos[0]), 19.5f);
    }
}

TEST_F(MainMenu, TheCloudsHaveTheirOwnGeneratorAndLeaveTheSharedOneAlone) {
    // The same sequence as the C library's generator seeded with 400.
    std::srand(400);
    std::vector<int> c_library;
    for (int i = 0; i < 1000; ++i) c_library.push_back(std::rand());
    MainKodRandom own(400);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(own.next(), c_library[size_t(i)]) << i;

    // Building and recolouring the clouds do not move the shared generator.
    c_srand(7);
    const int expected = c_rand();
    c_srand(7);
    std::vector<PARTICLETYPE> cloud(100);
    GenerateKod(cloud.data(), 100, 0.5f, 0.5f, 0.5f, 0, -1000, -800, -1800, 30);
    GenerateKod2(cloud.data(), 100, -1000, -800, -1800, 30);
    GlobalTransparency = 1;
    DeGenerateKod(cloud.data(), 100, 0.5f, 0.5f, 0.5f, 0);
    EXPECT_EQ(c_rand(), expected);

    // Every pass places and colours a cloud alike.
    std::vector<PARTICLETYPE> again(100);
    DeGenerateKod(again.data(), 100, 0.5f, 0.5f, 0.5f, 0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(again[size_t(i)].color, cloud[size_t(i)].color);
}

TEST_F(MainMenu, TheSceneBuildsItsBackdropWithTheGalaxyCounts) {
    Main3DInit();
    EXPECT_EQ(Galaxisok[3].lista.count, 3300);
    EXPECT_EQ(Galaxisok[0].lista.count, 3500);
    EXPECT_EQ(Kodok[0].lista.count, 3500);
    EXPECT_EQ(Kodok[0].lista.texture, nullptr); // the point cloud is drawn as single points
    EXPECT_EQ(Kodok[2].lista.count, 1750);
    EXPECT_EQ(hanyhattergalaxis, 3);
    EXPECT_EQ(HatterGalaxisok[0].reszecske.size, 1350);
    // Galaxy 3 recolours exactly its 3300 particles.
    Galaxisok[3].reszecskek[3300].color = 0x12345678;
    GlobalTransparency = 1;
    Mainscreen_Update3D();
    EXPECT_EQ(Galaxisok[3].reszecskek[3300].color, 0x12345678u);
    EXPECT_NE(Galaxisok[3].reszecskek[3299].color, 0u);
    EXPECT_EQ(MaxMainKorok, 6);
    EXPECT_EQ(MainKorokTavolsag, 10);
    EXPECT_STREQ(TextureDir, "textures/");
    EXPECT_STREQ(VectorDir, "vector/");
}

// The start-up, or a game left (the options' quit, the wait overlay's exit, a game lost or won, a network game's
// end) through the galaxy map or the options: the heap they freed is given back there, once.
TEST_F(MainMenu, EntryClearsThePressEdgeAndRebuildsUnlessComingBackFromItsOwnScreens) {
    struct Case {
        const char* what;
        int old, options_before;
        bool rebuilt, multiplayer, gives_heap_back;
    };
    const Case cases[] = {
        {"start-up", 0, 0, true, false, true},
        {"from the galaxy map", 2, 0, true, false, true},
        {"from the options opened from the menu", 13, 15, false, false, false},
        {"from the options opened from a game", 13, 4, true, false, true},
        {"from the lobby", 14, 0, false, true, false},
        {"from the chat", 16, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Legacy_ResetAll();
        OldKep = c.old;
        OptionsElottiKep = c.options_before;
        AktKep = 15;
        Mouse_Lenyom = true;
        const int trims = testsupport::heap_trims();
        MainScr_Belep();
        EXPECT_EQ(testsupport::heap_trims() - trims, c.gives_heap_back ? 1 : 0);
        EXPECT_FALSE(Mouse_Lenyom);
        EXPECT_EQ(VanFajVLight1, c.rebuilt); // the race choice's light comes with a rebuilt scene
        EXPECT_EQ(MainKorokTavolsag, 10);
        EXPECT_EQ(MainKorokTavolsagCel, 1);
        EXPECT_EQ(Mode_MultiPlayerSelected, c.multiplayer);
        EXPECT_EQ(Mode_Main, !c.multiplayer);
        if (c.rebuilt) {
            EXPECT_EQ(GlobalTransparency, 0);
            EXPECT_FALSE(MainElindult);
        }
        EXPECT_TRUE(scene_slot(&MainScrGfxCallbackHordozo3) || !c.rebuilt);
    }
}

TEST_F(MainMenu, EscapeStepsBackOnlyWithTheRingsAtRest) {
    Mode_Main = false;
    Mode_MultiPlayerSelected = true;
    MainKorokTavolsag = 3;
    MainScr_ESCPressedWhenMultiplayerselect();
    EXPECT_FALSE(Mode_Main);
    EXPECT_TRUE(Mode_MultiPlayerSelected);
    MainKorokTavolsag = 1;
    MainScr_ESCPressedWhenMultiplayerselect();
    EXPECT_TRUE(Mode_Main);
    EXPECT_FALSE(Mode_MultiPlayerSelected);
    EXPECT_EQ(MainKorokTavolsagCel, 5);

    // The notice goes first; the scenario panel closes before anything else.
    YouAreDisconnectedVolt = true;
    MainScr_ESCPressedWhenMultiplayerselect();
    EXPECT_FALSE(YouAreDisconnectedVolt);
    Mode_Scenario_Valasztas = true;
    MainScr_ESCPressedWhenMultiplayerselect();
    EXPECT_TRUE(Mode_Scenario_Valasztas_Becsukas);

    // The race choice: only when fully open and resting; a picked race is unpicked, else the choice closes.
    Mode_Scenario_Valasztas = false;
    Mode_Fajvalasztas = true;
    FajVKINYITVA = false;
    MainKorokTavolsagCel = 1;
    MainScr_ESCPressedWhenMultiplayerselect();
    EXPECT_EQ(MainKorokTavolsagCel, 1);
    FajVKINYITVA = true;
    FajVSzetnyilas = FajVSzetnyilasCel = 100;
    FajValasztasFajKivalasztva = true;
    MainScr_ESCPressedWhenMultiplayerselect();
    EXPECT_TRUE(FajValasztasFajKivalsztvaBecsukas);
    EXPECT_EQ(MainKorokTavolsagCel, 6);
    FajValasztasFajKivalsztvaBecsukas = false;
    FajVSzetnyilas = FajVSzetnyilasCel = 100;
    MainScr_ESCPressedWhenMultiplayerselect();
    EXPECT_TRUE(Mode_Fajvalasztas_Becsukas);
    EXPECT_EQ(FajVSzetnyilasCel, 0);
    EXPECT_EQ(MainKorokTavolsagCel, 5);
}

TEST_F(MainMenu, ThePlayerNameIsTrimmedAndABlankOneRefused) {
    std::strcpy(MultiplayerNev, "Player");
    MainScr_OpenNameEntry();
    EXPECT_TRUE(IOMode);
    EXPECT_EQ(IOAzonosito, 152);
    EXPECT_EQ(IOKurzor, 6);
    EXPECT_EQ(IOMaxLen, 9);
    EXPECT_TRUE(Mode_MultiPlayerSelected);
    EXPECT_EQ(MainKorokTavolsagCel, 5);

    std::strcpy(MultiplayerNev, "    ");
    MainScr_IPEntered();
    EXPECT_TRUE(IOMode);
    EXPECT_TRUE(EnterNameMode);
    EXPECT_STREQ(MultiplayerNev, "");

    std::strcpy(MultiplayerNev, "  Ann Lee  ");
    MainScr_IPEntered();
    EXPECT_STREQ(MultiplayerNev, "Ann Lee");
    EXPECT_EQ(IOKurzor, 7);
    EXPECT_FALSE(IOMode);
    EXPECT_FALSE(EnterNameMode);

    // Escape in the entry closes it and steps back from the multiplayer submenu, even with the rings moving.
    MainScr_OpenNameEntry();
    MainKorokTavolsag = 3;
    MainScr_ESCPressedWhenMultiplayerselect();
    MainScr_CancelIPEnter();
    EXPECT_FALSE(IOMode);
    EXPECT_TRUE(Mode_Main);
}

// The remembered name is offered whole: typing replaces it rather than adding to it, while Enter alone keeps it and a
// cursor key lets it be edited.
// The name entry's title inside the entry's panel (111 to 531, 420 wide): ours in the large font, a longer wording
// in the smaller font it fits in, whole.
TEST_F(MainMenu, TheNameEntrysTitleFitsItsPanel) {
    // The font as the start-up leaves it.
    Kepek[84].loaded = true;
    MainScr_OpenNameEntry();
    struct Case {
        const char* title;
        int font;
    } const cases[] = {
        {"Type your name, then press Enter", 4},
        {"Tippen Sie Ihren Namen ein und druecken Sie Enter", 3},
        {"Escriba su nombre de jugador y pulse luego la tecla Intro", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Stringek[(15 - 1) * STRING_GROUPS * STRING_ITEMS + (3 - 1) * STRING_ITEMS + (2 - 1)] = c.title;
        const std::vector<testsupport::drawn_text_t> texts =
            testsupport::drawn_texts(testsupport::run_as_legacy_thread([] { MainScrGfx2D_2(); }));
        const testsupport::drawn_text_t* title = nullptr;
        for (const testsupport::drawn_text_t& t : texts)
            if (t.y < 200 && !title) title = &t;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text, c.title);
        EXPECT_EQ(title->font, c.font);
        const float right = title->x + float(testsupport::bitmap_fonts[title->font].step_x * int(title->text.size()));
        EXPECT_GE(title->x, 111.0f);
        EXPECT_LE(right, 531.0f);
    }
}

TEST_F(MainMenu, TypingANameReplacesTheRememberedOne) {
    AktKep = SCREEN_MAIN_MENU;
    std::strcpy(MultiplayerNev, "Bravo");
    MainScr_OpenNameEntry();
    testsupport::legacy_type("Bravo");
    EXPECT_STREQ(MultiplayerNev, "Bravo");
    testsupport::legacy_press(KEY_RETURN);
    EXPECT_FALSE(IOMode);

    MainScr_OpenNameEntry();
    testsupport::legacy_press(KEY_RETURN);
    EXPECT_STREQ(MultiplayerNev, "Bravo") << "Enter keeps it";

    MainScr_OpenNameEntry();
    testsupport::legacy_press(KEY_END);
    testsupport::legacy_type("2");
    EXPECT_STREQ(MultiplayerNev, "Bravo2") << "after a cursor key the typing edits it";
}

TEST_F(MainMenu, TheTickTimesTheZoomOutThePanelAndThePicture) {
    // The zoom-out: 200 ticks, the scene fading over the last 50.
    Mode_Kilepes = true;
    MainScrKilepesValtozo = 100;
    GlobalTransparency = 1;
    ticks(150);
    EXPECT_EQ(MainScrKilepesValtozo, 25);
    EXPECT_EQ(GlobalTransparency, 1);
    ticks(25);
    EXPECT_NEAR(GlobalTransparency, 12.5f / 25, 1e-5);
    ticks(25);
    EXPECT_EQ(MainScrKilepesValtozo, 0);
    EXPECT_EQ(GlobalTransparency, 0);
    Mode_Kilepes = false;

    // The scene fades in by 0.003 a tick.
    ticks(100);
    EXPECT_NEAR(GlobalTransparency, 0.3f, 1e-4);

    // The panel opens in 100 ticks and closes in 100, then the single-player submenu returns.
    Mode_Scenario_Valasztas = true;
    ticks(99);
    EXPECT_LT(ScenarioValasztasNyitottsag, 100);
    ticks(1);
    EXPECT_EQ(ScenarioValasztasNyitottsag, 100);
    Mode_Scenario_Valasztas_Becsukas = true;
    ticks(99);
    EXPECT_TRUE(Mode_Scenario_Valasztas);
    ticks(1);
    EXPECT_FALSE(Mode_Scenario_Valasztas);
    EXPECT_TRUE(Mode_SinglePlayerSelected);
    EXPECT_EQ(MainKorokTavolsagCel, 1);

    // The picture: 50 ticks closing, reloaded once, 50 ticks opening.
    ScenarioDescription entries[2];
    entries[1].picture = "../scenario/b.bmp";
    ScenarioDescription* list[2] = {&entries[0], &entries[1]};
    ScenarioList = list;
    ScenarioListMut = 2;
    SelectedScenario = 1;
    ScenarioKepNyitottsag = 100;
    ScenarioKepNyitottsagCel = 0;
    Mode_Scenario_Valasztas_Becsukas = false;
    ticks(49);
    EXPECT_EQ(SelectedScenarioOld, 0);
    ticks(1);
    EXPECT_EQ(SelectedScenarioOld, 1);
    EXPECT_STREQ(Kepek[62].file_name, "../scenario/b.bmp");
    ticks(49);
    EXPECT_LT(ScenarioKepNyitottsag, 100);
    ticks(1);
    EXPECT_EQ(ScenarioKepNyitottsag, 100);
    ScenarioList = nullptr;
}

TEST_F(MainMenu, MeteorsAndShipsStandStillDuringAScreenChangeButTheRingsMove) {
    Main3DInit();
    MeteorPosok[0] = PONTTYPE{1000, 1000, -20000, 0};
    MainKorokTavolsag = 1;
    MainKorokTavolsagCel = 5;
    Atlepes = true;
    ticks(10);
    EXPECT_EQ(MeteorPosok[0].z, -20000);
    EXPECT_GT(MainKorokTavolsag, 1);
    Atlepes = false;
    ticks(10);
    EXPECT_EQ(MeteorPosok[0].z, -20000 + 250);
}

TEST_F(MainMenu, LeavingForItsOwnScreensKeepsTheSceneAndOtherwiseClearsIt) {
    MainScr_Belep();
    ASSERT_TRUE(oldalsofenyek_status);
    LoadScenarioList();
    AktKep = 14;
    MainScr_Kilep();
    EXPECT_TRUE(oldalsofenyek_status);
    EXPECT_TRUE(VanFajVLight1);
    EXPECT_EQ(scene_slot(&MainScrGfxCallbackHordozo1), nullptr); // the layers always go
    EXPECT_FALSE(ScenarioListLoaded); // the list is freed

    Main_NemKellZoom = true;
    AktKep = 2;
    MainScr_Kilep();
    EXPECT_FALSE(oldalsofenyek_status);
    EXPECT_FALSE(VanFajVLight1);
    EXPECT_FALSE(Main_NemKellZoom);
    EXPECT_EQ(AktKep, 2);

    // What was chosen starts: the campaign first, then a tutorial chapter over its scenario file.
    folder.write("dataraw/tutorial/scn/tutorial3.scn", "planet\r\npnev Lesson three\r\n");
    Main_NemKellZoom = true;
    Mode_Tutorial_Start = true;
    TutorialStartMelyik = 3;
    MainScr_Kilep();
    EXPECT_STREQ(Bolygok[1].pNev, "Lesson three");
    EXPECT_TRUE(TutorialActive);
    EXPECT_EQ(TutorialDefaultChapter, 3);
    EXPECT_STREQ(tutorialactpath, "main/");
    EXPECT_FALSE(Mode_Tutorial_Start);
    TutorialStop(true);

    // A chapter whose scenario does not load goes back to the menu with a notice.
    folder.write("dataraw/tutorial/scn/tutorial3.scn", "planet\r\npTank\r\n");
    Main_NemKellZoom = true;
    Mode_Tutorial_Start = true;
    AktKep = 2;
    MainScr_Kilep();
    EXPECT_FALSE(TutorialActive);
    EXPECT_EQ(AktKep, SCREEN_MAIN_MENU);
    EXPECT_TRUE(ScenarioHibaUzenetVolt);
}

TEST_F(MainMenu, TheLoadingPictureFollowsTheRaceOfWhatStarts) {
    EXPECT_EQ(MainScr_LoadingPictureIndex(), 0);
    FajValasztasStartGame = true;
    FajValasztasSelectedRace = 2;
    EXPECT_EQ(MainScr_LoadingPictureIndex(), 2);
    FajValasztasStartGame = false;

    ScenarioDescription entries[2];
    entries[0].skirmish = 1;
    ScenarioDescription* list[2] = {&entries[0], &entries[1]};
    ScenarioList = list;
    ScenarioListMut = 2;
    Mode_Scenario_Vagy_Scirmish_Start = true;
    struct Case {
        int selected, race, picture;
    };
    for (const Case c : {Case{1, 1, 0}, Case{1, 3, 1}, Case{1, 5, 2}, Case{1, 2, 0}, Case{1, 4, 0}, Case{1, 6, 0},
                         Case{1, 7, 0}, Case{1, 8, 0}, Case{0, 3, 1}, Case{0, 5, 2}}) {
        SCOPED_TRACE(testing::Message() << "entry " << c.selected << ", race " << c.race);
        SelectedScenario = c.selected;
        entries[1].race = c.race;
        SelectedScirmishRace = c.race;
        EXPECT_EQ(MainScr_LoadingPictureIndex(), c.picture);
    }
    ScenarioList = nullptr;
}

TEST_F(MainMenu, TheDeveloperEnterStartsACampaignAtOnceOnlyWithTheSwitchOn) {
    STARTSCREEN = 2;
    AktKep = 15;
    AktIkon = 0;
    MainscrKeyboardHandler(13, 0, true);
    EXPECT_FALSE(GameStarted); // no game set up
    DEBUGLEHET = true;
    YouAreDisconnectedVolt = true;
    MainscrKeyboardHandler(13, 0, true);
    EXPECT_FALSE(GameStarted);
    YouAreDisconnectedVolt = false;
    MainscrKeyboardHandler(13, 0, true);
    EXPECT_TRUE(GameStarted && KapcsolatEl); // the local game's turns run
    EXPECT_EQ(Multi_ido, 10);
    EXPECT_TRUE(ProgramNowStarting);
    EXPECT_EQ(HanyGepiJatekos, 7);
    EXPECT_TRUE(Main_NemKellZoom);
    EXPECT_EQ(AktKep, 2);
    EXPECT_TRUE(Atlepes);
    EXPECT_EQ(AktIkon, 0);
}

TEST_F(MainMenu, ZoneActionsOfTheMenu) {
    // Load game: the options screen in load-only mode.
    AktIkon = 37;
    MainScr_Main();
    EXPECT_EQ(AktKep, 13);
    EXPECT_TRUE(OptionsCsakLoadLehet);
    EXPECT_TRUE(GameStarted && KapcsolatEl); // a loaded game runs through the local game's turns
    EXPECT_EQ(Multi_ido, 10);
    EXPECT_EQ(MainKorokTavolsagCel, 6);
    // Tutorial choice.
    AktIkon = 42;
    MainScr_Main();
    EXPECT_TRUE(Mode_Tutorial_Valasztas);
    EXPECT_EQ(MainKorokTavolsagCel, 5);
    // The race heads: a second click on the lit race picks it, another race is only lit.
    LastKijelolt = 0;
    std::strcpy(FajInfo[1], "Race two");
    Mouse_Lenyom = true;
    AktIkon = 45;
    MainScr_Main();
    EXPECT_EQ(LastKijelolt, 1);
    EXPECT_EQ(FajValasztasSelectedRace, -1);
    EXPECT_STREQ(FajInfoQueue, "Race two"); // its text restarts
    MainScr_Main();
    EXPECT_EQ(FajValasztasSelectedRace, 1);
    EXPECT_TRUE(FajValasztasFajKivalasztva);
    EXPECT_NEAR(MainKorokTavolsagCel, 1.3f, 1e-6);
    // Hosting online with the relay connected goes to the lobby.
    relay.set_up(true);
    AktIkon = 35;
    MainScr_Main();
    EXPECT_EQ(AktKep, 14);
    EXPECT_EQ(ProgramMode, 1);
    ASSERT_NE(multi_listening_socket, nullptr); // the host listens at the game port
    EXPECT_EQ(multi_listening_socket->state, 3);
    EXPECT_EQ(multi_listening_socket->localport, 5200);
    // Quit.
    qtv_running = true;
    AktIkon = 38;
    MainScr_Main();
    EXPECT_FALSE(qtv_running);
    Mouse_Lenyom = false;
}

TEST_F(MainMenu, JoiningAHostGoesToTheLobbyOrClosesEverything) {
    relay.set_up(true);
    relay.deliver("ack:ok");
    EXPECT_EQ(Mainscr_ConnectToServer("client_4"), 0);
    EXPECT_EQ(last_conn_ip, "client_4");
    EXPECT_EQ(relay.count_sent("cmd:connect,fp:105200,tc:4,tp:5200"), 1);
    EXPECT_EQ(AktKep, 14);
    relay.deliver("ack:refused");
    AktKep = 15;
    IOMode = true;
    EXPECT_EQ(Mainscr_ConnectToServer("client_5"), 1);
    EXPECT_FALSE(IOMode);
    EXPECT_EQ(AktKep, 15);
    EXPECT_EQ(MultiServer, nullptr); // the client link closed
    EXPECT_EQ(multi_listening_socket, nullptr);

    // The discovered hosts, counted over their non-empty names.
    EXPECT_STREQ(MainScr_GetIPByOrder(0), "");
    MultiInfoSenderClass info; // frees its names
    info.count = 3;
    info.names[0] = strdup("client_1");
    info.names[1] = strdup("");
    info.names[2] = strdup("client_3");
    info.started[2] = 1;
    MultiInfoSender = &info;
    EXPECT_STREQ(MainScr_GetIPByOrder(1), "client_3");
    EXPECT_EQ(MainScr_GetTypeByOrder(1), 1);
    EXPECT_STREQ(MainScr_GetIPByOrder(2), "");
    EXPECT_EQ(MainScr_GetTypeByOrder(0), 0);
    MultiInfoSender = nullptr;
}

TEST_F(MainMenu, TheNoticeShowsOnTheMenuOnly) {
    YouAreDisconnected = 3;
    AktKep = 2;
    FRISSIT_MainScr();
    EXPECT_FALSE(YouAreDisconnectedVolt);
    AktKep = 15;
    FRISSIT_MainScr();
    EXPECT_TRUE(YouAreDisconnectedVolt);
    EXPECT_EQ(YouAreDisconnected, 0);
}

TEST_F(MainMenu, SoundsAndCameraAndPanelNames) {
    SOUND = false;
    MainInitSounds();
    EXPECT_FALSE(mainsoundinited);
    MainPlaySound(true, 0, 0); // nothing to play, nothing happens
    SOUND = true;

    kamerapont = PONTTYPE{10, 20, 30, 0};
    forgaspont = PONTTYPE{1, 2, 3, 0};
    elforgatas = PONTTYPE{};
    const PONTTYPE c = GetKameraPos();
    EXPECT_NEAR(c.x, 11, 1e-5);
    EXPECT_NEAR(c.y, 22, 1e-5);
    EXPECT_NEAR(c.z, 33, 1e-5);

    Mainscr_LoadStrings();
    EXPECT_EQ(ScenarioNehezsegNevek[0][0], 0); // entry 0 is never written
}

// The meteors' and ships' sounds are not loaded by the menu's entry (before its first frame) but by the first
// play of one of them; a leave releases them and a later play loads them again.
class MainMenuSounds : public testsupport::LegacySoundFixture {};

TEST_F(MainMenuSounds, TheSoundsLoadAtTheFirstPlayNotAtTheEntry) {
    for (const char* name : {"asteroid1", "asteroid2", "asteroid3", "shipout1", "shipout2", "shipout3"})
        write_sound(std::string("dataraw/sounds/screens/start/") + name + ".ogg", 1000);
    SE.Init(nullptr, 44100);
    SOUND = true;
    MainScr_Belep();
    EXPECT_FALSE(mainsoundinited);
    // Plays that name no meteor, ship or variant load nothing.
    MainPlaySound(false, 8, 0);
    MainPlaySound(true, 0, 3);
    EXPECT_FALSE(mainsoundinited);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        MainPlaySound(true, 1, 2);
        ASSERT_TRUE(mainsoundinited);
        int status = 0;
        SE.GetStatus(&MeteorHangHandlek[1][2], &status);
        EXPECT_EQ(status, 2);
        for (int v = 0; v < 3; ++v) {
            EXPECT_NE(MeteorHangHandlek[2][v], 0);
            EXPECT_NE(UrhajoHangHandlek[7][v], 0);
        }
        MainPlaySound(false, 7, 0);
        SE.GetStatus(&UrhajoHangHandlek[7][0], &status);
        EXPECT_EQ(status, 2);
        MainDeInitSounds();
        EXPECT_FALSE(mainsoundinited);
    }
}

} // namespace
