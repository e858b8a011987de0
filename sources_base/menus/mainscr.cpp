// The main menu screen and its animation tick; see the header.
#include "sources_base/menus/mainscr.h"
#include "sources_base/network/discovery.h"
#include "sources_base/network/lobby.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/menus/irc_screen.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/menus/scenario_panel.h"
#include "sources_base/menus/start_drawing.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/routines_music.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_new/cutscene.h"
#include "sources_new/qtv_bridge.h"

#include "kxlib/Game/game.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Mode_Main stands for the top menu. The flags after it mark what replaces it or how it is being
// left, and several can hold at once: the race choice, for one, leaves the submenu's flag as it
// was.
bool Mode_Main = false;
bool Mode_SinglePlayerSelected = false;
bool Mode_MultiPlayerSelected = false;
bool Mode_Fajvalasztas = false;
bool Mode_Fajvalasztas_Becsukas = false;
bool Mode_Tutorial_Valasztas = false;
bool Mode_Scenario_Valasztas = false;
bool Mode_Scenario_Valasztas_Becsukas = false;
bool Mode_Kilepes = false;
// Makes the next leave skip the fly-out; MainScr_Kilep clears it, so it has to be set again for
// each leave.
bool Main_NemKellZoom = false;
bool Mode_Tutorial_Start = false;
bool Mode_Scenario_Vagy_Scirmish_Start = false;
int32_t TutorialStartMelyik = 0;

// The rings' present distance and the one tick_rings moves it to. 1 is the resting place; reaching
// 5 swaps the ring count and brings the rings back to 1; 6 sends them away for good.
float MainKorokTavolsag = 10;
float MainKorokTavolsagCel = 1;
int32_t MaxMainKorok = 6;
// Runs from 100 down to 0 while MainScr_Kilep waits; the 3D motion and the final fade both derive
// from it.
float MainScrKilepesValtozo = 0;
bool VoltGTLogo = false;

bool EnterNameMode = false;
bool EnterHighScoreNameMode = false;
bool EnterIPAddressMode = false;
bool EnterIRCAddressMode = false;
char MainScrIrcAddress[64];
char HighScoreNev[100] = "";
// Set nonzero to ask for the notice. FRISSIT_MainScr turns it into YouAreDisconnectedVolt, which
// stays true until the notice is closed. The reason is the item number in text group (18, 4).
int32_t YouAreDisconnected = 0;
int32_t YouAreDisconnectedReason = 0;
bool YouAreDisconnectedVolt = false;
int32_t MainInactivityTimer = 0;
faderstruktura mainf;

namespace {

// The menu's texts: section 15 (tooltips in group 1), the notice's reason in (18, 4), its title in (19, 6).
constexpr int TEXTS_MAINSCR = 15;
// The highest zone number in use, counting the zones set up by ScenarioPanelMouseInit.
constexpr int MAIN_ZONES = 39;

// Brushes 3 (the scenario picture, slot 62) and 4 to 11 (the race heads, slots 65 to 72).
BrushTipus MainScrBrushok[12] = {
    {}, {}, {},
    {0, 0, 0, 0, 380, 238, 0, 0, 1, 62, 0, 0, 0, 0},
    {0, 0, 42, 340, 64, 64, 0, 0, 1, 65, 0, 0, 0, 0},
    {0, 0, 42, 340, 64, 64, 0, 0, 1, 66, 0, 0, 0, 0},
    {0, 0, 42, 340, 64, 64, 0, 0, 1, 67, 0, 0, 0, 0},
    {0, 0, 42, 340, 64, 64, 0, 0, 1, 68, 0, 0, 0, 0},
    {0, 0, 42, 340, 64, 64, 0, 0, 1, 69, 0, 0, 0, 0},
    {0, 0, 42, 340, 64, 64, 0, 0, 1, 70, 0, 0, 0, 0},
    {0, 0, 42, 340, 64, 64, 0, 0, 1, 71, 0, 0, 0, 0},
    {0, 0, 42, 340, 64, 64, 0, 0, 1, 72, 0, 0, 0, 0},
};

// The menu's panels (fader set mainf) take consecutive slots in drawing order within a frame.
int panel_slot = 0;

// Repeats the initial values given above, so a changed default has to be changed here too. The
// fader set mainf is not touched, since MainScr_Belep initialises it on entry.
void reset_mainscr() {
    Mode_Main = Mode_SinglePlayerSelected = Mode_MultiPlayerSelected = false;
    Mode_Fajvalasztas = Mode_Fajvalasztas_Becsukas = Mode_Tutorial_Valasztas = false;
    Mode_Scenario_Valasztas = Mode_Scenario_Valasztas_Becsukas = Mode_Kilepes = false;
    Main_NemKellZoom = Mode_Tutorial_Start = Mode_Scenario_Vagy_Scirmish_Start = false;
    TutorialStartMelyik = 0;
    MainKorokTavolsag = 10;
    MainKorokTavolsagCel = 1;
    MaxMainKorok = 6;
    MainScrKilepesValtozo = 0;
    VoltGTLogo = false;
    EnterNameMode = EnterHighScoreNameMode = EnterIPAddressMode = EnterIRCAddressMode = false;
    HighScoreNev[0] = 0;
    MainScrIrcAddress[0] = 0;
    YouAreDisconnected = YouAreDisconnectedReason = 0;
    YouAreDisconnectedVolt = false;
    MainInactivityTimer = 0;
    panel_slot = 0;
}

QTV_AT_START(Legacy_RegisterReset(reset_mainscr));

std::string text_mainscr(int group, int item) {
    return std::string(GetString(TEXTS_MAINSCR, group, item));
}

// The tooltip text is a temporary string that lives only until the call returns.
void set_zone_mainscr(int zone, int x, int y, int w, int h, int tooltip, bool once) {
    Mouse_Szoveg_Set(zone, 0, x, y, w, h, text_mainscr(1, tooltip).c_str(), once, 1);
}

// The eleven flags after Mode_Main, cleared together on entry.
void clear_modes_after_main() {
    Mode_SinglePlayerSelected = Mode_MultiPlayerSelected = Mode_Fajvalasztas = Mode_Fajvalasztas_Becsukas = false;
    Mode_Tutorial_Valasztas = Mode_Scenario_Valasztas = Mode_Scenario_Valasztas_Becsukas = Mode_Kilepes = false;
    Main_NemKellZoom = Mode_Tutorial_Start = Mode_Scenario_Vagy_Scirmish_Start = false;
}

// Starts the rings towards 5 with both submenu flags cleared, so that tick_rings then picks the
// top menu's six rings and brings them in.
void back_to_top_menu() {
    MainKorokTavolsagCel = 5;
    Mode_Main = true;
    Mode_SinglePlayerSelected = Mode_MultiPlayerSelected = Mode_Tutorial_Valasztas = false;
}

// Rounds the clock down to a multiple of 50, for example 1234 to 1200. The unsigned division keeps
// a clock past the signed range from being rounded as a negative number.
int32_t tick_base() { return int32_t(uint32_t(AktIdo) / 50 * 50); }

// The online game list of the port layer, shown over the menu (main thread).
void command_ShowOnlineGameList(qtv_command_t&) { game::activateScreen(string_hash_t("matchmaking"), 250); }

void show_online_game_list() {
    qtv_pushcommand(qtv_command_t(command_ShowOnlineGameList));
    qtv_flushcommands();
}

// Runs at most once between resets. The flag is set before the file is opened, so a missing video
// is not tried again at each entry, and the pause covers the playing and is lifted in either case.
void play_title_video() {
    if (DEBUGLEHET || VoltGTLogo) return;
    VoltGTLogo = true;
    IdoPauseMertAtlepesAlattVan = true;
    if (OpenBink("title.bik", true, 0, 0, false)) {
        PlayBink(true, false, false);
        CloseBink();
    }
    IdoPauseMertAtlepesAlattVan = false;
}


// The caret of an entry, on the 200 ms blink phase.
void caret(int y) {
    // The text is centred in a field of IOMaxLen cells, so the caret shifts by half of the unused
    // cells. With IOX 284, nine cells of width 10, four characters and the cursor at 4 it stands
    // at 284 + 25 + 40 = 349. A cursor at the very end is drawn on the last cell, not beyond the
    // field.
    if (!AktIdo200 || !IOString) return;
    const int font = std::clamp(int(IOCharSize), 0, 4);
    const int w = CharXMeret[font], h = CharYMeret[font];
    const int length = int(std::strlen(IOString));
    const int x = IOKurzor < IOMaxLen ? IOX + (IOMaxLen - length) * w / 2 + w * IOKurzor : IOX + (IOMaxLen - 1) * w;
    FillToScreen(x, y, w, h, 1, false);
}

// The same rectangle as the notice's button panel (270, 220, 100 by 30), edges included; the two
// must be moved together.
bool over_notice_button() { return Mouse_x >= 270 && Mouse_x <= 370 && Mouse_y >= 220 && Mouse_y <= 250; }

bool name_entry_open() { return IOMode && IOAzonosito == MAINSCR_IO_NAME && EnterNameMode; }

} // namespace

void MainScr_Caret(int y) { caret(y); }

// Steps down from font 4 to font 2 until the title fits between margins of 10 pixels, and cuts
// what is still too long. With a panel of 420 the room is 400: 30 characters of width 16 need 480
// and are refused, while at width 12 they need 360 and fit.
void MainScr_EntryTitle(const char* title, int x, int y, int panel_width) {
    const int room = panel_width - 2 * 10, n = int(std::strlen(title));
    int font = 4;
    while (font > 2 && n * CharXMeret[font] > room) --font;
    KiirStr(title, x, y, std::min(n, room / CharXMeret[font]), font, 7, 1);
}

// Trims in place. The tail goes first, so n is already the new length when the front is moved; a
// string of spaces only ends up empty and needs no move. "  ab " loses its last space, then three
// bytes, the terminator among them, move down by two.
void MainScr_Trim(char* s) {
    size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ' ') s[--n] = 0;
    size_t lead = 0;
    while (s[lead] == ' ') ++lead;
    if (lead > 0) std::memmove(s, s + lead, n - lead + 1);
}

// Each call takes the next fader slot, even when nothing is drawn, so a panel's brightness follows
// its place in the frame's drawing order. Slots above 29 are skipped. Raising c from 0 to 1 lifts
// the last component of the two colours from 100 and 30 to 255.
void MainScr_Panel(float x, float y, float w, float h, float c) {
    const int n = panel_slot++;
    if (n > 29) return;
    const float k = mainf.fenyesseg[n];
    KirakFader(n, &mainf, x, y, w, h, 0, 54 * k, 90 * k, 100 + 155 * c, 0, 90 * k, 130 * k, 30 + 225 * c, false, 0.005f,
               0.005f);
}

// --- Entry and leave ---------------------------------------------------------------------------------------------

void MainScr_Belep() {
    play_title_video();
    InitFaderDesignStruktura(&mainf);
    InitScenarioValasztas();
    LoadFajInfoText();
    // Self play takes over before any of the menu's state is set up, which is why the leave and
    // the 3D drawing return at once for it too.
    if (SelfPlaying) {
        StartDemoMode();
        return;
    }

    Mode_Main = true;
    clear_modes_after_main();
    starmaphovaleptovabb = starmaphovaleptovabb2 = 0;
    ScreensScrollHistoryMode = 0;
    MainScrRemoveNullBoxes();
    // The meteors' and ships' sounds load at their first play (MainPlaySound), not before the first frame.
    IrcMainAtlatszosaga = MainMainAtlatszosaga = 1;
    AktBrushok = MainScrBrushok;
    OptionsCsakLoadLehet = false;
    EnterNameMode = EnterHighScoreNameMode = EnterIPAddressMode = EnterIRCAddressMode = false;
    YouAreDisconnectedVolt = false;
    MainInactivityTimer = 0;
    SetIdoSpeed(1, true);

    // The chat, the lobby and options opened from this menu draw over the menu's 3D scene and
    // leave it loaded, so coming back from them must not build it again. MainScr_Kilep makes the
    // matching choice when leaving.
    const bool scene_alive = OldKep == SCREEN_CHAT || OldKep == SCREEN_MULTIPLAYER_SETUP ||
                             (OldKep == SCREEN_OPTIONS && OptionsElottiKep == SCREEN_MAIN_MENU);
    if (scene_alive) {
        // The rings fly in again from 10 to 1, which at 0.05 a tick takes 180 ticks or 1.8
        // seconds.
        MainKorokTavolsag = 10;
        MainKorokTavolsagCel = 1;
        // Both of these return to the multiplayer submenu instead of the top menu.
        if (OldKep == SCREEN_CHAT || OldKep == SCREEN_MULTIPLAYER_SETUP) {
            Mode_Main = false;
            Mode_MultiPlayerSelected = true;
        }
    } else {
        // A fresh scene starts fully faded out, and tick_leave_and_fade raises GlobalTransparency
        // from there.
        Main3DInit();
        MainScrMozgato = 0;
        GlobalTransparency = 0;
        MainUrhajoTimer = MainAszteroidaTimer = 0;
        PlayMusicMenu(false, true);
        MainElindult = false;
    }

    MainScrInitNullBoxes();
    ScenarioKepNyitottsag = 0;
    ScenarioKepNyitottsagCel = 100;
    if (scenario_nevbevitelkell) ScenarioOpenHighScoreEntry();
    // A press left over from the previous screen would otherwise count as a click on whatever lies
    // under the pointer here.
    Mouse_Lenyom = false;
    // After the start-up or a game: what it and its screens and videos freed goes back to the system while the menu
    // fades in.
    if (!scene_alive) ReleaseFreeMemory();
}

// Gives an index from 0 to 2 into the loading pictures. A campaign's chosen race is such an index
// already; a scenario stores its race as 1, 3 or 5, which become 0, 1 and 2. Other races and other
// starts give 0.
int MainScr_LoadingPictureIndex() {
    int race = 0;
    if (FajValasztasStartGame) return std::clamp(int(FajValasztasSelectedRace), 0, 2);
    if (Mode_Scenario_Vagy_Scirmish_Start && ScenarioListMut > 0 && SelectedScenario >= 0 &&
        SelectedScenario < ScenarioListMut && ScenarioList[SelectedScenario]) {
        const ScenarioDescription& d = *ScenarioList[SelectedScenario];
        // In a skirmish the player picks the race, so the description's own race does not count.
        race = d.skirmish > 0 ? SelectedScirmishRace : d.race;
    } else {
        return 0;
    }
    switch (race) {
    case 1: return 0;
    case 3: return 1;
    case 5: return 2;
    default: return 0;
    }
}

// Runs with AktKep already set to the next screen. Unless the scene stays in use, it plays the
// fly-out in a frame loop of its own, then frees the scene and starts the chosen campaign,
// tutorial or scenario.
void MainScr_Kilep() {
    if (SelfPlaying) return;
    const int next = AktKep;
    const bool keeps_scene = next == SCREEN_MULTIPLAYER_SETUP || next == SCREEN_CHAT || next == SCREEN_OPTIONS;
    if (!Main_NemKellZoom && !keeps_scene) {
        meshid sub;
        // The loading mesh gets its picture before the fly-out starts, while the race and scenario
        // choices still stand.
        if (GetSubMeshid(&LoadingMesh1, &sub, 0)) ChangeTexture(&sub, LoadingTexturak[MainScr_LoadingPictureIndex()]);
        Mode_Kilepes = true;
        MainScrKilepesValtozo = 100;
        // The leave value and the fade move only while the main menu is the current screen, so it
        // is put back for the length of the loop; otherwise the value would stay at 100 and the
        // wait would not end.
        AktKep = SCREEN_MAIN_MENU;
        // The tick lowers the value by 0.5 each 10 ms; a quit request or the end of the loop ends the wait early.
        while (MainScrKilepesValtozo > 0 && qtv_running && !KilepesKell) {
            Mouse_Tipus = -2;
            ForceUpdateFrame = true;
            // Set on each pass, because the tick can send the rings back to 1 when a closing
            // scenario panel or race choice finishes during the wait.
            MainKorokTavolsagCel = 6;
            UpdateFrame();
            FRISSITES();
        }
        AktKep = next;
        Mode_Kilepes = false;
    }
    Main_NemKellZoom = false;
    // The scene's lights and sounds are released only when the next screen does not go on showing
    // it.
    if (!keeps_scene) {
        mainOldalsoFenyekKi();
        MainDeInitSounds();
        RemoveFajVLight();
    }
    MainScrRemoveNullBoxes();

    if (FajValasztasStartGame) {
        CampaignGameStart();
    } else if (Mode_Tutorial_Start) {
        // Cleared before the start, so that a tutorial that fails to load is not started again at
        // the next leave.
        Mode_Tutorial_Start = false;
        if (!ElinditTutorial(TutorialStartMelyik)) {
            // Back to the menu with a notice instead of a half-loaded game.
            MainMenuNotice(nullptr, nullptr);
            AktKep = SCREEN_MAIN_MENU;
        }
    } else if (Mode_Scenario_Vagy_Scirmish_Start && ScenarioListMut > 0) {
        ScenarioStartSelected();
    }
    // Comes last, since the loading picture and the start condition above still read the list.
    UnLoadScenarioList();
}

// --- Zones -------------------------------------------------------------------------------------------------------

void MainScr_MouseInit() {
    // Declares the places and tooltips of the zones; MainScr_MouseInit2 decides which of them are
    // live at the moment.
    MouseSzovegSzam = MAIN_ZONES;
    MouseHanyasIkonKep = 0;
    MouseIkonKep = nullptr;
    set_zone_mainscr(9, 123, 240, 120, 12, 1, false);
    set_zone_mainscr(10, 263, 240, 120, 12, 1, false);
    set_zone_mainscr(11, 403, 240, 120, 12, 1, false);
    set_zone_mainscr(12, 146, 168, 347, 91, 2, false);
    set_zone_mainscr(13, 0, 0, 640, 480, 3, true);
    ScenarioPanelMouseInit();
}

void MainScr_MouseInit2() {
    const bool entry_open = EnterNameMode || EnterHighScoreNameMode || YouAreDisconnectedVolt;
    // The zones of the three listed games are live only while a name entry or the notice is open,
    // and only for as many games as have a name.
    for (int n = 0; n < 3; ++n) Mouse_Szoveg_OnOff(9 + n, entry_open && MainScr_GetIPByOrder(n)[0] != 0);

    // The panel opens in steps of 1 up to 100, so its zones wake only once it stands fully open.
    const bool panel_open = Mode_Scenario_Valasztas && ScenarioValasztasNyitottsag > 99;
    Mouse_Szoveg_OnOff(21, panel_open);
    Mouse_Szoveg_OnOff(22, panel_open);
    Mouse_Szoveg_OnOff(23, panel_open);

    Mouse_Szoveg_Off_Range(1, 8);
    Mouse_Szoveg_Off(12);
    Mouse_Szoveg_Off(13);
    Mouse_Szoveg_Off_Range(14, 20);

    const bool list = Mode_Scenario_Valasztas && ScenarioListMut > 0;
    // An exact comparison is enough here because the tick stores exactly 100 when the picture has
    // finished opening.
    const bool picture_open = ScenarioKepNyitottsag == 100;
    // Looks at the scenario whose picture is shown, not at the new selection: the two differ while
    // the old picture is still closing.
    const bool skirmish_shown = list && SelectedScenarioOld >= 0 && SelectedScenarioOld < ScenarioListMut &&
                                ScenarioList[SelectedScenarioOld] && ScenarioList[SelectedScenarioOld]->skirmish > 0;
    const bool arrows = skirmish_shown && picture_open;
    // Zones 24 to 38 serve skirmishes only, except 28, which any listed scenario uses once its
    // picture is open. Zone 39 is live exactly when these are not.
    for (int n = 24; n <= 38; ++n)
        if (n != 28) Mouse_Szoveg_OnOff(n, arrows);
    Mouse_Szoveg_OnOff(39, !arrows);
    Mouse_Szoveg_OnOff(28, list && picture_open);

    // Must stay last: it overrides what was switched on above, so that nothing in the panel reacts
    // behind the high score entry.
    if (EnterHighScoreNameMode) Mouse_Szoveg_Off_Range(21, 39);
}

// Acts on the chosen icon. Choices that leave the menu send the rings to 6 and set AktKep together
// with Atlepes; choices inside it change only the mode flags and the rings' target.
void MainScr_Main() {
    switch (AktIkon) {
    case 43:
        MainKorokTavolsagCel = 6;
        Mode_Fajvalasztas = true;
        InitFajvalasztas();
        VanFajVLight1 = false;
        break;
    case 31:
        MainKorokTavolsagCel = 6;
        SetCampaignGameOptions();
        AktKep = STARTSCREEN;
        Atlepes = true;
        break;
    // The submenu flags are left alone, and tick_rings reads them when the rings reach 5: three
    // rings if one of them is still set, six if not.
    case 42:
        Mode_Tutorial_Valasztas = true;
        Mode_Main = false;
        MainKorokTavolsagCel = 5;
        break;
    case 32: ScenarioGombraRanyomtak(""); break;
    case 35:
        // When hosting cannot be initialised, the online game list is shown and the menu stays the
        // current screen.
        if (qtvserver_init(true)) {
            EN = 1;
            MainKorokTavolsagCel = 6;
            ProgramMode = 1;
            LogonStartScreen(true, true);
            MultiConnectServer();
            AktKep = SCREEN_MULTIPLAYER_SETUP;
            Atlepes = true;
        } else {
            show_online_game_list();
        }
        break;
    case 34:
        qtvserver_init(true);
        show_online_game_list();
        break;
    // The options screen is opened for loading only, as OptionsCsakLoadLehet tells it. The same
    // flag lets scene_shown keep the scene moving behind it.
    case 37:
        SingleStartGame();
        MainKorokTavolsagCel = 6;
        SetIdoSpeed(1, false);
        OldIdo = OldIdo2 = tick_base();
        ProgramNowStarting = true;
        OptionsCsakLoadLehet = true;
        AktKep = SCREEN_OPTIONS;
        Atlepes = true;
        Mouse_FelengedesMajdMegvar = true;
        break;
    case 38:
        MouseIkonKep = nullptr;
        MouseHanyasIkonKep = 0;
        // Ends the program's main loop, and with it any fly-out wait in MainScr_Kilep.
        qtv_running = false;
        break;
    default: break;
    }
    if (AktIkon == 43) MultiCloseInfoSocket(true);

    // The first click on a head marks it and shows its text, and a click on the marked head takes
    // the race. As tick_race_choice marks head 0 when the heads have opened, that one can be taken
    // with a single click.
    if (Mouse_Lenyom && AktIkon >= 44 && AktIkon <= 46) {
        const int r = AktIkon - 44;
        if (r == LastKijelolt) {
            FajValasztasSelectedRace = r;
            FajValasztasFajKivalasztva = true;
            FajVSzetnyilasCel = 0;
            MaxMainKorok = 3;
            MainKorokTavolsagCel = 1.3f;
        } else {
            LastKijelolt = r;
            InitKiirInfoSzoveg();
            InfoBelerakSzoveg(r);
        }
    }
    // The start flag has to be set before the heads spread to 100, because tick_race_choice
    // forgets the selected race on arrival there when no start is pending.
    if (Mouse_Lenyom && AktIkon >= 47 && AktIkon <= 49) {
        FajValasztasStartGame = true;
        FajValasztasFajKivalasztva = false;
        FajValasztasNehezsegiSzint = AktIkon - 47;
        MainKorokTavolsagCel = 5;
        FajVSzetnyilasCel = 100;
    }
    if (AktIkon2 >= 21 && AktIkon2 <= 39) ScenarioPanelMain();
}

// --- Notice, entries, keys ---------------------------------------------------------------------------------------

void FRISSIT_MainScr() {
    if (AktKep == SCREEN_MAIN_MENU && YouAreDisconnected != 0) {
        YouAreDisconnectedVolt = true;
        YouAreDisconnected = 0;
    }
}

// The entry works directly on MultiplayerNev, with room for nine characters. The fields form one
// description of the entry, so all of them are set while the pause flag is up.
void MainScr_OpenNameEntry() {
    IdoPauseMertAtlepesAlattVan = true;
    Mode_Main = false;
    Mode_MultiPlayerSelected = true;
    MainKorokTavolsagCel = 5;
    EnterNameMode = true;
    IOMode = true;
    IOAzonosito = MAINSCR_IO_NAME;
    IOString = MultiplayerNev;
    IOMaxLen = 9;
    IOX = 284;
    IOY = 230;
    IOCharSize = 3;
    IOColor = 2;
    IOKurzor = int32_t(std::strlen(MultiplayerNev));
    // The remembered name is offered whole: Enter keeps it, a cursor key edits it, and the first character typed
    // replaces it instead of being added behind it.
    IOGombnyomasraTorles = true;
    IdoPauseMertAtlepesAlattVan = false;
}

// Handles Enter for whichever entry is open, told apart by its identifier, and closes the notice
// in each case.
void MainScr_IPEntered() {
    YouAreDisconnectedVolt = false;
    if (IOAzonosito == MAINSCR_IO_NAME) {
        // A name of spaces only is trimmed to nothing; the entry then stays open with the cursor
        // at 0, and nothing is saved.
        MainScr_Trim(MultiplayerNev);
        IOKurzor = int32_t(std::strlen(MultiplayerNev));
        if (MultiplayerNev[0] != 0) {
            IOMode = false;
            EnterNameMode = false;
            SaveGlobalRegistrySettings();
        }
    } else if (IOAzonosito == MAINSCR_IO_HIGHSCORE) {
        ScenarioHighScoreEntered();
    } else if (IOAzonosito == MAINSCR_IO_IRC) {
        // The entry is closed before the chat is entered, so that whatever the chat sets up for
        // its own fields is not switched off afterwards.
        IOMode = false;
        EnterIRCAddressMode = false;
        Irc_EnterFromMainMenu(MainScrIrcAddress);
    }
}

// Since the entry is closed first, the call below no longer finds it open and goes back to the top
// menu only if the rings rest at 1.
void MainScr_CancelIPEnter() {
    if (IOAzonosito != MAINSCR_IO_NAME) return;
    IOMode = false;
    EnterNameMode = false;
    if (Mode_MultiPlayerSelected) MainScr_ESCPressedWhenMultiplayerselect();
}

// Steps back by one layer for each press: first the scenario panel, then the notice, then the race
// choice, and last the submenu.
void MainScr_ESCPressedWhenMultiplayerselect() {
    if (Mode_Scenario_Valasztas && !Mode_Scenario_Valasztas_Becsukas) {
        CancelScenarioValasztas();
        return;
    }
    if (YouAreDisconnectedVolt) {
        YouAreDisconnectedVolt = false;
        return;
    }
    if (Mode_Fajvalasztas) {
        // Ignored while the heads or the choice are still moving or a start is pending; stepping
        // back midway would leave two animations setting the same targets.
        if (Mode_Fajvalasztas_Becsukas || FajValasztasFajKivalsztvaBecsukas || !FajVKINYITVA ||
            FajValasztasStartGame || FajVSzetnyilas != FajVSzetnyilasCel)
            return;
        // With a race taken, the heads spread again for another choice. Without one they fold to
        // 0, where tick_race_choice ends the mode.
        if (FajValasztasFajKivalasztva) {
            FajValasztasFajKivalasztva = false;
            FajValasztasFajKivalsztvaBecsukas = true;
            MainKorokTavolsagCel = 6;
            FajVSzetnyilasCel = 100;
        } else {
            FajVSzetnyilasCel = 0;
            MainKorokTavolsagCel = 5;
            Mode_Fajvalasztas_Becsukas = true;
        }
        return;
    }
    // A moving ring set does not answer, unless the name entry is open.
    if (MainKorokTavolsag == 1 || name_entry_open()) back_to_top_menu();
    MainInactivityTimer = 0;
}

// A debug shortcut: Enter starts a campaign game without the fly-out, by lending MainScr_Main the
// icon 31 for one call and then restoring the real one.
void MainscrKeyboardHandler(int vk, int, bool pressed) {
    if (!DEBUGLEHET || !pressed || vk != 13 || YouAreDisconnectedVolt) return;
    HanyGepiJatekos = 7;
    Main_NemKellZoom = true;
    const int32_t saved = AktIkon;
    AktIkon = 31;
    MainScr_Main();
    AktIkon = saved;
}

// --- Network entry points ----------------------------------------------------------------------------------------

int Mainscr_ConnectToServer(const char* address, const char* listedGame) {
    MultiCloseInfoSocket(false);
    SeatKeys_EnteringFromJoin(listedGame ? listedGame : "");
    Reconnecting = 0;
    if (MultiConnectClient(address ? address : "", true).error == 0) {
        IOMode = false;
        // The menu's rings leave as they do for hosting: the lobby is drawn over the menu's scene, and the rings of
        // the submenu the game list was opened from would stand in its panels.
        MainKorokTavolsagCel = 6;
        LogonStartScreen(false, true);
        AktKep = SCREEN_MULTIPLAYER_SETUP;
        Atlepes = true;
        return 0;
    }
    IOMode = false;
    MultiCloseClient(true);
    MultiCloseInfoSocket(true);
    return 1;
}

// Returns the nth game that has a name, counted from 0 with empty entries skipped: for "A", "" and
// "B", n = 1 gives "B". The result is never null, so callers may test its first character; it
// points into the received list.
const char* MainScr_GetIPByOrder(int n) {
    if (!MultiInfoSender || n < 0) return "";
    int found = 0;
    const int count = std::clamp(int(MultiInfoSender->count), 0, 100);
    for (int i = 0; i < count; ++i) {
        const char* name = MultiInfoSender->names[i];
        if (!name || !name[0]) continue;
        if (found++ == n) return name;
    }
    return "";
}

// Walks the list by the same rule as MainScr_GetIPByOrder, so one n means one game in both. 0
// means not started as well as not found.
int MainScr_GetTypeByOrder(int n) {
    if (!MultiInfoSender || n < 0) return 0;
    int found = 0;
    const int count = std::clamp(int(MultiInfoSender->count), 0, 100);
    for (int i = 0; i < count; ++i) {
        const char* name = MultiInfoSender->names[i];
        if (!name || !name[0]) continue;
        if (found++ == n) return MultiInfoSender->started[i] ? 1 : 0;
    }
    return 0;
}

// --- Drawing -----------------------------------------------------------------------------------------------------

void GFX_MainScr() {
    if (SelfPlaying) return;
    Mainscreen_Update3D();
}

// Draws the panels that the texts of the next pass stand on. The slot count restarts here, so it
// must run before any other panel of the frame.
void MainScrGfx2D_1() {
    panel_slot = 0;
    FaderHanyadikMenet = 2;
    if (YouAreDisconnectedVolt) {
        MainScr_Panel(111, 163, 420, 98, 0);
        MainScr_Panel(270, 220, 100, 30, 0);
    }
    if (EnterNameMode) MainScr_Panel(111, 163, 420, 98, 0);
    if (EnterHighScoreNameMode) MainScr_Panel(60, 134, 330, 130, 0);
    ScenarioPanelGfx2D_1();
}

void MainScrGfx2D_2() {
    ScenarioPanelGfx2D_2();
    if (EnterNameMode && IOString) {
        // Over its panel, 111 to 531.
        MainScr_EntryTitle(GetString(TEXTS_MAINSCR, 3, 2), 320, 188, 420);
        // Marked while the first key will replace it, as the save title is.
        if (IOGombnyomasraTorles) {
            const int font = std::clamp(int(IOCharSize), 0, 4);
            const int w = CharXMeret[font], h = CharYMeret[font];
            const int length = int(std::strlen(IOString));
            // Starts where the centred text starts, by the same sum as in caret, with one pixel
            // added at each side.
            FillToScreen(IOX + (IOMaxLen - length) * w / 2 - 1, IOY - 10, length * w + 2, h + 2, 39, false);
        }
        KiirStr(IOString, IOX, IOY - 9, IOMaxLen, IOCharSize, 5, IOColor);
        caret(IOY - 9);
    }
    if (EnterHighScoreNameMode && IOString) ScenarioHighScoreEntryTexts();
}

void MainScrGfx2D_3() {
    if (!YouAreDisconnectedVolt) return;
    KiirStr(GetString(19, 6, 1), 320, 180, 40, 3, 7, 2);
    // The reason as wide as the panel holds it (52 characters of this font).
    KiirStr(GetString(18, 4, YouAreDisconnectedReason), 320, 200, 52, 3, 7, 2);
    const bool over = over_notice_button();
    KiirStr("OK", 320, 229, 40, 3, 7, over ? 2 : 1);
    // The button is no mouse zone: the press is tested here, so the notice can be closed only on a
    // frame that draws it.
    if (over && Mouse_Gomb && Mouse_Lenyom) YouAreDisconnectedVolt = false;
}

// --- The 10 ms animation tick ------------------------------------------------------------------------------------

namespace {

// Tells whether the menu's 3D scene is on view, be it under another screen. The chat and the menu
// itself count only once they have drawn, so their animations do not run off during loading.
bool scene_shown() {
    switch (AktKep) {
    case SCREEN_MULTIPLAYER_SETUP: return true;
    case SCREEN_CHAT: return IrcElindult;
    case SCREEN_MAIN_MENU: return MainElindult;
    case SCREEN_OPTIONS: return OptionsCsakLoadLehet;
    default: return false;
    }
}

// Moves v towards target by step and stops on it.
void approach(float& v, float target, float step) {
    // Clamping to the target ends the movement on the exact value, which lets the rest of the code
    // compare these floats with ==.
    if (v < target) v = std::min(v + step, target);
    else if (v > target) v = std::max(v - step, target);
}

// The panel needs 100 ticks, one second, to open or close. Only when it is fully closed does the
// mode end and the single player submenu return.
void tick_scenario_panel() {
    if (!Mode_Scenario_Valasztas) return;
    if (!Mode_Scenario_Valasztas_Becsukas) {
        if (ScenarioValasztasNyitottsag < 100) ScenarioValasztasNyitottsag = std::min(ScenarioValasztasNyitottsag + 1, 100.0f);
        return;
    }
    if (ScenarioValasztasNyitottsag > 0) {
        ScenarioValasztasNyitottsag -= 1;
        if (ScenarioValasztasNyitottsag <= 0) {
            ScenarioValasztasNyitottsag = 0;
            Mode_Scenario_Valasztas_Becsukas = false;
            Mode_SinglePlayerSelected = true;
            Mode_Scenario_Valasztas = false;
            MainKorokTavolsagCel = 1;
        }
    }
}

void tick_race_choice() {
    if (!Mode_Fajvalasztas) return;
    // The offset goes to -50 while a marked race's text is shown, and back to 0 when no race is
    // marked or one has been taken.
    MozgatKorYadderCel = 0;
    if (LastKijelolt != -1) {
        FrissitFajInfoSzoveg();
        if (!FajValasztasFajKivalasztva) MozgatKorYadderCel = -50;
    }
    approach(MozgatKorYadder, MozgatKorYadderCel, 0.3f);
    if (FajVKINYITVA) {
        // The heads hold still while the pointer rests on one (its zone, 14 to 16), so that the click takes the race
        // pointed at: turning on, they carried it away and brought the next head under the pointer.
        if (!(AktIkon2 >= 14 && AktIkon2 <= 16)) MainKorMozgatoValtozo += 0.001f;
        // Folding moves by 0.6 a tick and spreading by 1, so a full fold takes 167 ticks and a
        // full spread 100.
        if (FajVSzetnyilas > FajVSzetnyilasCel) {
            FajVSzetnyilas -= 0.6f;
            if (FajVSzetnyilas <= FajVSzetnyilasCel) {
                FajVSzetnyilas = FajVSzetnyilasCel;
                // The rings are called back only here, because tick_rings stands still while the
                // race choice is closing.
                if (Mode_Fajvalasztas_Becsukas) {
                    Mode_Fajvalasztas = false;
                    Mode_Fajvalasztas_Becsukas = false;
                    VisszaAllitFajvalasztasKezdoPoziciok();
                    MaxMainKorok = 3;
                    MainKorokTavolsagCel = 1;
                }
            }
        }
        if (FajVSzetnyilas < FajVSzetnyilasCel) {
            FajVSzetnyilas += 1;
            if (FajVSzetnyilas >= FajVSzetnyilasCel) {
                FajVSzetnyilas = FajVSzetnyilasCel;
                if (FajValasztasFajKivalsztvaBecsukas) {
                    FajValasztasFajKivalsztvaBecsukas = false;
                    MaxMainKorok = 3;
                }
                // Back at the open heads no race is taken any more, unless the spread belongs to a
                // game start.
                if (!FajValasztasStartGame) FajValasztasSelectedRace = -1;
            }
        }
    }
    // The opening runs to frame 90 at 0.3 a tick, 300 ticks from frame 0. Only after that do the
    // heads react, with head 0 marked and its text loaded.
    if (FajVFrame < 90) {
        FajVFrame += 0.3f;
        if (FajVFrame >= 90) {
            FajVFrame = 90;
            FajVKINYITVA = true;
            LastKijelolt = 0;
            InitKiirInfoSzoveg();
            InfoBelerakSzoveg(0);
        }
    }
}

// Fading the menu out under the chat or lobby takes 200 ticks from 1, while leaving either of them
// takes 50 ticks from 0.
void tick_fades() {
    if (AktKep == SCREEN_CHAT) {
        if (IrcMainAtlatszosaga > 0) IrcMainAtlatszosaga = std::max(IrcMainAtlatszosaga - 0.005f, 0.0f);
        if (IrcKilepes && IrcKilepesValtozo < 1) IrcKilepesValtozo = std::min(IrcKilepesValtozo + 0.02f, 1.0f);
    }
    if (AktKep == SCREEN_MULTIPLAYER_SETUP) {
        if (StartElindult && MainMainAtlatszosaga > 0)
            MainMainAtlatszosaga = std::max(MainMainAtlatszosaga - 0.005f, 0.0f);
        if (MainKilepes && MainKilepesValtozo < 1) MainKilepesValtozo = std::min(MainKilepesValtozo + 0.02f, 1.0f);
    }
}

// f scales the flight along z only. The sideways steps push meteors out of the strip within 500 of
// x and y zero, so that they pass beside the middle.
void tick_meteors(float f) {
    for (int h = 0; h < 3; ++h) {
        PONTTYPE& p = MeteorPosok[h];
        if (p.z < MainKameraPos.z + 1000) p.z += MeteorSebessegek[h] * f;
        if (p.x >= 0 && p.x < 500) p.x += 10;
        else if (p.x > -500 && p.x < 0) p.x -= 10;
        if (p.y >= 0 && p.y < 500) p.y += 10;
        else if (p.y > -500 && p.y < 0) p.y -= 10;
        if (p.z > -3000 && p.z < 3000 && p.y > -150 && p.y < 1500) {
            if (p.x > 0 && p.x < 500) p.x += 1;
            else if (p.x > -500 && p.x < 0) p.x -= 1;
        }
        // A meteor that has passed the camera by 1000 waits there. The shared timer is reset by
        // each restart, so the three come back at least 51 ticks apart.
        if (p.z > MainKameraPos.z + 1000 && MainAszteroidaTimer > 50) {
            p.z = METMAX - float(presentation_random(2000));
            p.x = float(presentation_random(3500) - 2500);
            p.y = float(presentation_random(4500) - 2500);
            MainAszteroidaTimer = 0;
            MeteorVoltHangjamar[h] = false;
        }
    }
}

void tick_ships(float f) {
    for (int i = 0; i < 8; ++i) {
        PONTTYPE& p = UrhajoPosok[i];
        float& roll = UrhajoElforgatasok[i];
        if (p.z > -3000 && p.z < 3000 && p.y > -150 && p.y < 1500) {
            // A ship near the middle drifts aside and rolls with it. As the roll also loses one
            // percent a tick, a long drift settles at about 0.5, and afterwards it dies away until
            // it snaps to 0 below 0.001.
            if (p.x > 0 && p.x < 500) {
                p.x += 1;
                roll -= 0.005f;
            } else if (p.x > -500 && p.x < 0) {
                p.x -= 1;
                roll += 0.005f;
            }
        }
        if (roll != 0) {
            roll *= 0.99f;
            if (std::abs(roll) < 0.001f) roll = 0;
            roll = std::clamp(roll, -2.0f, 2.0f);
        }
        // Within 50 of its target depth a ship stops and waits for a new route. The timer is
        // shared by all eight, so routes are handed out at least 201 ticks apart.
        if (std::abs(p.z - UrhajoCelPontok[i].z) < 50) {
            if (MainUrhajoTimer > 200) {
                GenerateUrhajoPosok(i);
                MainUrhajoTimer = 0;
            }
        } else {
            p.x += UrhajoSebessegek[i].x * f;
            p.y += UrhajoSebessegek[i].y * f;
            p.z += UrhajoSebessegek[i].z * f;
        }
        if (UrhajoAtlatszosagok[i] != 0) UrhajoAtlatszosagok[i] = std::max(UrhajoAtlatszosagok[i] - 0.02f, 0.0f);
    }
}

// Once the target is reached nothing happens until someone sets a new one, so the rings can stay
// at 1 or 6. A trip from 1 to 5 takes 80 ticks.
void tick_rings() {
    if (MainKorokTavolsag == MainKorokTavolsagCel || Mode_Fajvalasztas_Becsukas) return;
    approach(MainKorokTavolsag, MainKorokTavolsagCel, 0.05f);
    // At 5 the ring set is exchanged: three for a submenu, six otherwise. The mode flags must
    // therefore be set before the rings arrive.
    if (MainKorokTavolsag == MainKorokTavolsagCel && MainKorokTavolsagCel == 5) {
        MaxMainKorok = Mode_SinglePlayerSelected || Mode_MultiPlayerSelected ? 3 : 6;
        MainKorokTavolsagCel = 1;
    }
}

void tick_leave_and_fade() {
    if (Mode_Kilepes) {
        if (MainScrKilepesValtozo > 0) MainScrKilepesValtozo = std::max(MainScrKilepesValtozo - 0.5f, 0.0f);
        // The picture stays at full strength for most of the fly-out and fades over the last 25
        // units, 50 ticks: at 12.5 it is half transparent.
        if (MainScrKilepesValtozo < 25) GlobalTransparency = MainScrKilepesValtozo / 25;
    } else if (GlobalTransparency < 1) {
        GlobalTransparency = std::min(GlobalTransparency + GlobalTransparencyNovelo, 1.0f);
    }
}

// Opens the picture in 50 ticks. To change it, the target is set to 0: the old picture closes, the
// new one is loaded while nothing shows, and the target returns to 100.
void tick_scenario_picture() {
    if (ScenarioKepNyitottsag < ScenarioKepNyitottsagCel) {
        if (!Mode_Kilepes && !Mode_Scenario_Valasztas_Becsukas) {
            ScenarioKepNyitottsag += 2;
            if (ScenarioKepNyitottsag >= ScenarioKepNyitottsagCel) ScenarioKepNyitottsag = 100;
        }
    } else if (ScenarioKepNyitottsag > ScenarioKepNyitottsagCel) {
        ScenarioKepNyitottsag -= 2;
        if (ScenarioKepNyitottsag <= ScenarioKepNyitottsagCel) {
            ScenarioKepNyitottsag = 0;
            ScenarioKepNyitottsagCel = 100;
            // From here on the shown scenario equals the selected one, which the zones for
            // skirmishes rely on.
            SelectedScenarioOld = SelectedScenario;
            LoadScenarioKep();
        }
    }
}

} // namespace

// The scene's part runs on each screen that shows it, while the leave, the picture and the pointer
// rule belong to the main menu alone.
void FRISSIT_MainScr2() {
    if (scene_shown()) {
        FaderDesignFrissito(&mainf);
        tick_scenario_panel();
        tick_race_choice();
        tick_fades();
        MainScrMozgato += 0.1f;
        ++MainUrhajoTimer;
        ++MainAszteroidaTimer;
        MainKameraPos = GetKameraPos();
        // Meteors and ships stand still during a screen change, except in the fly-out, where they
        // speed up. At a leave value of 50, k is 0.5 and they move at 6 and 3.5 times their normal
        // speed; at the end it is 11 and 6 times.
        if ((!Atlepes && !Belep) || Mode_Kilepes) {
            const float k = 1 - MainScrKilepesValtozo / 100;
            tick_meteors(Mode_Kilepes ? 1 + k * 10 : 1);
            tick_ships(Mode_Kilepes ? 1 + k * 5 : 1);
        }
        tick_rings();
    }
    if (AktKep == SCREEN_MAIN_MENU) {
        tick_leave_and_fade();
        tick_scenario_picture();
        // The inactivity rule is kept as prepared: the counter restarts on any pointer activity, and as nothing
        // advances it the rings never drift out on their own.
        if (!Mode_Fajvalasztas) {
            if (Mouse_x != MainMouseOldX || Mouse_y != MainMouseOldY || Mouse_Gomb) {
                MainInactivityTimer = 0;
                // Targets of 5 and 6 are left alone, so moving the mouse cannot stop a ring swap
                // or a departure. The race choice is excluded as a whole, which protects its
                // target of 1.3.
                if (MainKorokTavolsagCel < 5) MainKorokTavolsagCel = 1;
            }
            if (MainInactivityTimer > 3000 && MainKorokTavolsagCel != 6) MainKorokTavolsagCel = 4;
        }
        MainMouseOldX = Mouse_x;
        MainMouseOldY = Mouse_y;
    }
}
