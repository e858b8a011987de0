// The legacy main module's run time: the main loop with the screen state machine, the tick scheduler, and the
// start-up and shut-down of the legacy game. (The sectioned configuration files are in qtvmain_config.cpp.)
#include "sources_base/shell/qtvmain.h"
#include "sources_base/menus/start_screen.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_ping.h"
#include "sources_base/shell/view_state.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/colony/colony_autobuild.h"
#include "sources_base/colony/colony_camera.h"
#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_speech.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/colony/colony_zones.h"
#include "sources_base/computer/mi.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_anim.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_input.h"
#include "sources_base/galaxy/starmap_keys.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/galaxy/starmap_zones.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/help/help_screen.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/menus/drawover.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/irc_screen.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/menus/scenario_panel.h"
#include "sources_base/menus/start_drawing.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/network/keldra_socket.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/research/research.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/finger_converter.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/trade/trade.h"
#include "sources_base/trade/trade_screen.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/memmgr.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_new/input_bridge.h"
#include "sources_new/main.h"
#include "sources_new/qtv_bridge.h"

#include <SDL_events.h>
#include <SDL_log.h>
#include <SDL_stdinc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// --- Main loop state ---------------------------------------------------------------------------------------------

int32_t AktKep = 0;
int32_t AktKepKell = 0;
int32_t AktPlanetKell = 0;
int32_t AktPlanet = 0;
int32_t AktKepShadow = 0;
int32_t OldKep = 0;
bool Atlepes = false;
bool Belep = false;
bool KilepesKell = false;
int32_t STARTSCREEN = 2;

int32_t AktIkon = 0;
int32_t AktIkon2 = 0;
int32_t OldIkon = 0;
int32_t AktIkonKell = 0;
int32_t AktIkonKiir = 0;

// Only the colony screen (COLONY_X.BMP, slot 17) and the design screen (DESIGN_X.BMP, slot 19) load pictures.
const int32_t Screens[17][2] = {
    {0, 0}, {0, 0}, {0, 0}, {0, 17}, {0, 0}, {0, 19}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0},  {0, 0}, {0, 0},  {0, 0}, {0, 0},
};

// --- Scheduler state ---------------------------------------------------------------------------------------------

int32_t AktIdo = 0;
int32_t OldIdo = 0;
int32_t OldIdo2 = 0;
int32_t PollFrissit2Counter = 0;
int32_t MouseFazis = 0;
int32_t TutorialCounter = 0;
int32_t Counter = 0;
int32_t IdoMultiPlayerBattle = 0;
bool KepernyokLetiltva[20];
bool IdoPauseMertAtlepesAlattVan = false;

int Lang = 0;

namespace {

// The first frame of a main-loop pass is always pumped.
bool elso_frame = false;
// The scheduler's re-entry flag and the colony screen's frozen-tick counter.
int32_t FrissitesbenVagyunk = 0;
int32_t fagyott_tick = 0;
// The stored settings were read by the start-up, so writing them back loses nothing.
bool settings_read = false;

// The five functions of a screen family, by screen number.
struct ScreenFamily {
    void (*Belep)();
    void (*Kilep)();
    void (*Main)();
    void (*MouseInit)();
    void (*MouseInit2)();
};

constexpr ScreenFamily no_family = {nullptr, nullptr, nullptr, nullptr, nullptr};
constexpr ScreenFamily families[17] = {
    no_family,
    {Help_Belep, Help_Kilep, Help_Main, Help_MouseInit, Help_MouseInit2},
    {Starmap_Belep, Starmap_Kilep, Starmap_Main, Starmap_MouseInit, Starmap_MouseInit2},
    {Colony_Belep, Colony_Kilep, Colony_Main, Colony_MouseInit, Colony_MouseInit2},
    {Research_Belep, Research_Kilep, Research_Main, Research_MouseInit, Research_MouseInit2},
    {Design_Belep, Design_Kilep, Design_Main, Design_MouseInit, Design_MouseInit2},
    {Diplomacy_Belep, Diplomacy_Kilep, Diplomacy_Main, Diplomacy_MouseInit, Diplomacy_MouseInit2},
    {Spy_Belep, Spy_Kilep, Spy_Main, Spy_MouseInit, Spy_MouseInit2},
    {Trade_Belep, Trade_Kilep, Trade_Main, Trade_MouseInit, Trade_MouseInit2},
    {Info_Belep, Info_Kilep, Info_Main, Info_MouseInit, Info_MouseInit2},
    {Messages_Belep, Messages_Kilep, Messages_Main, Messages_MouseInit, Messages_MouseInit2},
    {SpaceWar_Belep, SpaceWar_Kilep, SpaceWar_Main, SpaceWar_MouseInit, SpaceWar_MouseInit2},
    no_family,
    {Options_Belep, Options_Kilep, Options_Main, Options_MouseInit, Options_MouseInit2},
    {Start_Belep, Start_Kilep, Start_Main, Start_MouseInit, Start_MouseInit2},
    {MainScr_Belep, MainScr_Kilep, MainScr_Main, MainScr_MouseInit, MainScr_MouseInit2},
    {Irc_Belep, Irc_Kilep, Irc_Main, Irc_MouseInit, Irc_MouseInit2},
};
// The order in which the loop tries the per-frame functions: the options screen last.
constexpr int per_frame_order[] = {
    SCREEN_HELP,        SCREEN_GALAXY_MAP,   SCREEN_COLONY,       SCREEN_RESEARCH,          SCREEN_DESIGN,
    SCREEN_DIPLOMACY,   SCREEN_ESPIONAGE,    SCREEN_TRADE,        SCREEN_INFORMATION,       SCREEN_MESSAGES,
    SCREEN_SPACE_BATTLE, SCREEN_MULTIPLAYER_SETUP, SCREEN_MAIN_MENU, SCREEN_CHAT,           SCREEN_OPTIONS,
};

// The screens' names in the log line of each screen entered, by screen number.
constexpr const char* screen_names[17] = {
    "none",     "help",      "galaxy map", "colony",      "research",         "design",
    "diplomacy", "espionage", "trade",      "information", "messages",         "space battle",
    "none",     "options",   "multiplayer setup", "main menu", "chat",
};

// Differences of the tick count, wrap-safe: the clocks are plain 32-bit values of a counter that wraps.
int32_t since_qtvmain(int32_t now, int32_t then) {
    return int32_t(uint32_t(now) - uint32_t(then));
}

int32_t ticks() { return int32_t(kxclock::ticks()); }

bool multi_battle() {
    return __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ != 0 ||
           __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ != 0;
}

// Ido / IdoSpeedSzorzo; a multiplier of 0 (a world that never had its speed set) counts as 1 rather than
// dividing by zero, alike on every peer.
int32_t speed_units() { return IdoSpeedSzorzo > 0 ? Ido / IdoSpeedSzorzo : Ido; }

void take_request_qtvmain() {
    // A game lost or won with its reason on the messages screen: leaving that screen, whatever for, plays the end's
    // videos, which ask for the main menu instead.
    if ((DefeatVideosWaiting || VictoryVideosWaiting) && AktKepKell != 0 && AktKepKell != SCREEN_MESSAGES &&
        !Atlepes && !Belep) {
        if (DefeatVideosWaiting) DefeatVideosAfterMessages();
        else VictoryVideosAfterMessages();
    }
    if (AktKepKell != 0 && !Atlepes && !Belep) {
        AktKep = AktKepKell;
        Atlepes = true;
        AktKepKell = 0;
        if (AktPlanetKell > 0) AktPlanet = AktPlanetKell;
        AktPlanetKell = 0;
    }
}

// One frame of a release wait (no hit test); false when a quit request ended the game.
bool pump_frame_without_hit_test() {
    HANDLEMESSAGES();
    if (KilepesKell) {
        FlushLogfiles();
        KXL_ExitGame();
        return false;
    }
    FRISSITES();
    HANDLE_DrawOver();
    if (IsActive) UpdateFrame();
    Mouse_Lekerdez();
    return true;
}

// One frame of the action wait; false when a quit request ended the game.
bool pump_frame() {
    HANDLEMESSAGES();
    if (KilepesKell) {
        FlushLogfiles();
        KXL_ExitGame();
        return false;
    }
    OldIkon = AktIkon;
    FRISSITES();
    HANDLE_DrawOver();
    if (IsActive) UpdateFrame();
    Mouse_Lekerdez();
    if (!Mouse_Megfogva) AktIkon = Mouse_Darabol();
    if (AktIkonKell > 0) {
        // A click requested by code acts as a press edge on its slot, wherever the pointer is.
        AktIkon = AktIkonKell;
        Mouse_Gomb = true;
        Mouse_Valtozas = true;
    }
    AktIkonKell = 0;
    AktIkon2 = AktIkon - 30;
    if (!Mouse_Gomb) Mouse_Megfogva = false;
    AktIkonKiir = AktIkon;
    elso_frame = false;
    take_request_qtvmain();
    return true;
}

bool action_due() {
    if (Atlepes) return true;
    if (Mouse_Gomb && AktIkon > 0) return !Mouse_Egyszer(AktIkon) || Mouse_Valtozas;
    return !Mouse_Gomb && AktIkon == OldIkon && !Mouse_Egyszer(AktIkon) && Mouse_Valtozas;
}

bool time_may_change() { return OnlyServerCanModifyTime == 0 || SuperVisor; }

bool single_player_time_icons() {
    return AktKep != SCREEN_MESSAGES && AktKep <= SCREEN_LAST_GAME && nemlehetidotallitani == 0;
}

void pause_icon() {
    if (MultiPlayerMode) {
        if (!time_may_change()) return;
        uint8_t pause = IdoPause ? 0 : 1;
        Multi_Send(1031, EN, 1, &pause, 0);
    } else if (single_player_time_icons()) {
        SetIdoPause(!IdoPause, false);
    }
}

void speed_icon(int32_t s) {
    if (MultiPlayerMode) {
        if (!time_may_change()) return;
        uint8_t unpause = 0;
        Multi_Send(1030, EN, 4, &s, 0);
        Multi_Send(1031, EN, 1, &unpause, 0);
    } else if (single_player_time_icons() && (IdoPause || IdoSpeed != s)) {
        PlaySoundGlobal(10);
        SetIdoSpeed(s, false);
        SetIdoPause(false, false);
    }
}

void reset_qtvmain() {
    AktKep = AktKepKell = AktPlanetKell = AktPlanet = AktKepShadow = OldKep = SCREEN_NONE;
    Atlepes = Belep = KilepesKell = false;
    STARTSCREEN = 2;
    AktIkon = AktIkon2 = OldIkon = AktIkonKell = AktIkonKiir = 0;
    AktIdo = OldIdo = OldIdo2 = 0;
    PollFrissit2Counter = MouseFazis = TutorialCounter = Counter = IdoMultiPlayerBattle = 0;
    for (bool& tiltva : KepernyokLetiltva) tiltva = false;
    IdoPauseMertAtlepesAlattVan = false;
    Lang = 0;
    elso_frame = false;
    FrissitesbenVagyunk = 0;
    fagyott_tick = 0;
    settings_read = false;
}

QTV_AT_START(Legacy_RegisterReset(&reset_qtvmain));

} // namespace

// --- Main loop ---------------------------------------------------------------------------------------------------

void ScreenBetolt(int screen) {
    if (screen < SCREEN_NONE || screen > SCREEN_CHAT) return;
    for (int32_t slot : Screens[screen])
        if (slot > 0) LoadKepToMemory(slot);
}

void ScreenFelszabadit(int screen) {
    if (screen < SCREEN_HELP || screen > SCREEN_CHAT) return;
    for (int32_t slot : Screens[screen])
        if (slot > 0) UnLoadKep(slot);
}

void QTV_gameUpdate() {
    while (qtv_running) {
        // 1. A release wait shows screen 17 for one pass only.
        if (AktKep == SCREEN_RELEASE_WAIT) AktKep = AktKepShadow;
        elso_frame = true;

        // 2. Action wait: pump frames until the input acts on a zone or a change is requested.
        if (!Atlepes && !Mouse_FelengedesMajdMegvar) {
            while (qtv_running && (elso_frame || !action_due()))
                if (!pump_frame()) return;
        }

        // 3. A pending change makes this an entry pass.
        if (Atlepes) {
            AktIkon = 0;
            AktIkon2 = -30;
            Belep = true;
        }

        // 4. An act-once zone acted: the next pass waits for the release.
        Mouse_FelengedesMegvar = Mouse_FelengedesMajdMegvar;
        Mouse_FelengedesMajdMegvar = AktIkon > 0 && !Atlepes && Mouse_Egyszer(AktIkon);

        // 5. Release wait.
        if (Mouse_FelengedesMegvar) {
            while ((elso_frame || (Mouse_Gomb && !Atlepes)) && !Belep && AktKepKell == 0 && qtv_running) {
                if (!pump_frame_without_hit_test()) return;
                AktIkonKell = 0;
                elso_frame = false;
            }
            AktIkon = 0;
            AktIkon2 = -30;
            OldIkon = -1;
            AktIkonKiir = Mouse_Darabol();
            take_request_qtvmain();
        }

        // 6. Still pending after the wait: an entry pass, with the common panel's menus closed.
        if (Atlepes) {
            AktIkon = 0;
            AktIkon2 = -30;
            Belep = true;
            AktIkonKiir = 0;
            ScreensSelectScreenMode = false;
            ScreensSelectFastResearchMode = false;
            ScreensScrollHistoryMode = false;
        }

        // 7. No change pending: the entry is over.
        if (!Atlepes) {
            if (Belep) OldIdo2 = AktIdo;
            Belep = false;
        }

        // 8, 9. The pause and speed icons of the common panel.
        if (AktIkon == 2) pause_icon();
        if (AktIkon >= 3 && AktIkon <= 5) speed_icon(AktIkon - 2);

        // 10. The mouse handling of the common panel's menus.
        MOUSE_SelectScreens();

        // 11. Entering: the old screen's zones and pictures go, text entry closes.
        if (Belep) {
            MouseSzovegSzam = 0;
            MouseHanyasIkonKep = 0;
            AktIkon = 0;
            if (OldKep != SCREEN_NONE) ScreenFelszabadit(OldKep);
            IOMode = false;
        }

        // 12. Leave the old screen; the colony screen is left even when it is entered again (another planet).
        if (Belep && (AktKep != OldKep || OldKep == SCREEN_COLONY) && OldKep >= SCREEN_HELP && OldKep <= SCREEN_CHAT) {
            if (void (*kilep)() = families[OldKep].Kilep) kilep();
        }

        // 13. A pass that waited for a release runs no screen function.
        if (AktKep == SCREEN_RELEASE_WAIT) AktKep = AktKepShadow;
        if (Mouse_FelengedesMegvar && !Belep) {
            AktKepShadow = AktKep;
            AktKep = SCREEN_RELEASE_WAIT;
        }

        // 14. Load the new screen.
        if (Belep) {
            ScreenBetolt(AktKep);
            FRISSITES_IGAZIT();
            AktIkon = 0;
            Atlepes = false;
            OldIdo2 = AktIdo;
        }

        // 15. The current screen's per-frame function; a function that changes screens keeps the later ones
        // from running in this pass.
        for (int screen : per_frame_order) {
            if (AktKep != screen || Atlepes) continue;
            const ScreenFamily& family = families[screen];
            if (Belep) {
                family.Belep();
                family.MouseInit();
                family.MouseInit2();
                // Presentation only: it tells a watcher (the tests of the real program) which screen shows.
                SDL_Log("screen shown: %d (%s)", screen, screen_names[screen]);
            }
            family.Main();
            break;
        }

        // 16. End of an entry pass.
        if (Belep) {
            OldKep = AktKep;
            Belep = false;
            OldIdo2 = AktIdo;
        }
    }
    KXL_ExitGame();
}

// --- Tick scheduler ----------------------------------------------------------------------------------------------

void FRISSITES() {
    if (FrissitesbenVagyunk) return;
    FrissitesbenVagyunk = 1;
    Fake_FRISSITES();
    FrissitesbenVagyunk = 0;
}

int32_t FRISSIT_Datum() {
    const int32_t lepes = IdoSpeedSzorzo;
    Ido += lepes;
    Ido2 += 1;
    Ev = Ido2Ev(Ido);
    Honap = Ido2Honap(Ido);
    Nap = Ido2Nap(Ido);
    return lepes;
}

namespace {

void screen_bans() {
    if (!KepernyokLetiltva[SCREEN_GALAXY_MAP]) KepernyokLetiltva[SCREEN_DIPLOMACY] = KigyujtPlayerek() == 0;
    if (EN >= 0 && EN <= 18 && PlayerFaj[EN] == 5)
        KepernyokLetiltva[SCREEN_DIPLOMACY] = KepernyokLetiltva[SCREEN_ESPIONAGE] = KepernyokLetiltva[SCREEN_TRADE] =
            true;
    if (!DiplomaciaEngedelyezve) KepernyokLetiltva[SCREEN_DIPLOMACY] = true;
    if (!SpyEngedelyezve) KepernyokLetiltva[SCREEN_ESPIONAGE] = true;
    if (!TradeEngedelyezve) KepernyokLetiltva[SCREEN_TRADE] = true;
}

// The text (18, 2, n) of why the screen stays shut; 0 when no ban of its own holds (the screen is free, or a battle
// or the tutorial holds it).
int screen_ban_text(int screen) {
    const bool race_bans_dealings = EN >= 0 && EN <= 18 && PlayerFaj[EN] == 5;
    switch (screen) {
    case SCREEN_DIPLOMACY:
        if (race_bans_dealings) return 20;
        if (!DiplomaciaEngedelyezve) return 23;
        return KigyujtPlayerek() == 0 ? 26 : 0;
    case SCREEN_ESPIONAGE: return race_bans_dealings ? 21 : !SpyEngedelyezve ? 24 : 0;
    case SCREEN_TRADE: return race_bans_dealings ? 22 : !TradeEngedelyezve ? 25 : 0;
    default: return 0;
    }
}

void sub_tick() {
    if (++PollFrissit2Counter % 10 == 0) Poll(true);
    OldIdo2 += 10;
    DoKeyboard();
    if (ControlConfig.gesture_enabled) DoGesture();
    Mouse_Tutorial_Kezel();
    if (AktKep <= SCREEN_OPTIONS) {
        FRISSIT_Research2();
        FRISSIT_Design2();
        FRISSIT_Help2();
        FRISSIT_Messages2();
        FRISSIT_Diplomacy2();
        FRISSIT_Spy2();
        FRISSIT_Trade2();
        FRISSIT_Info2();
        FRISSIT_Starmap2();
        FRISSIT_SpaceWar2();
        FRISSIT_Colony2();
        Frissit2_Colony();
        FRISSIT_Scroll2();
    }
    FRISSIT_Start2();
    TutorialFrissit();
    if (!TutorialPaused) ++TutorialCounter;
    FRISSIT_MainScr2();
    FRISSIT2_SoundSystem();
    Frissit2_Grafika();
    Frissit2_Options();
    StarmapKeyboardDoModifies();
    if (!Belep && !Atlepes) {
        Starmap_Autoscroll();
        SpaceWar_Autoscroll();
        Colony_Autoscroll();
    }
    ++MouseFazis;
}

void day_change() {
    if (Nap % 6 == 1) FRISSIT_Planet(true, 0);
    FRISSIT_Viszony();
    if (!DebugData[DEBUG_AI_OFF]) FRISSIT_MI();
    FRISSIT_Spy();
    MI_DIPLOMACY();
}

void running_tick() {
    if (multi_battle()) {
        MULTISEND_SpWarSynch();
        GroundWarSetBattleStatus();
    } else if (!MultiPlayerMode &&
               (AktKep == SCREEN_SPACE_BATTLE || (AktKep == SCREEN_COLONY && GetWarfareStatus(AktPlanet) == 1))) {
        // A single-player game showing a battle stops the date and the strategic modules.
        if (AktKep == SCREEN_COLONY) FRISSIT_Epuletek();
        GroundWarSetBattleStatus();
    } else {
        // The story counters count the time the date step adds, though a message may slow the game in the tick.
        const int32_t lepes = FRISSIT_Datum();
        if (IdoNapValtozott()) day_change();
        FRISSIT_Trade();
        FRISSIT_Info();
        FRISSIT_Research();
        FRISSIT_Story(lepes);
        FRISSIT_Messages();
        FRISSIT_Diplomacy();
        FRISSIT_Design();
        FRISSIT_Epuletek();
        FRISSIT_Starmap();
        MegnyeresEllenoriz();
    }
    ++IdoMultiPlayerBattle;
    if (!__X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ && (AktKep != SCREEN_SPACE_BATTLE || MultiPlayerMode)) {
        FRISSIT_Grwar();
        FRISSIT_Colony();
    }
    FRISSIT_SpaceWar();
    ProgramNowStarting = false;
}

// One game tick; false when the lock-step now waits for turn data and the pump must end.
bool game_tick() {
    OldIdo += 50;
    if (!IdoPauseMertAtlepesAlattVan && !Atlepes) ++Counter;
    if (GameStarted) {
        const bool frozen = IdoPause || (!MultiPlayerMode && (IdoPauseMertAtlepesAlattVan || Atlepes));
        if (frozen) {
            // Only a single-player game refreshes the shown colony while it stands still: in a network game the pass
            // would recount the economy on the one peer that shows a colony.
            if (AktKep == SCREEN_COLONY && !MultiPlayerMode) {
                fagyott_tick = (fagyott_tick + 1) % 60;
                if (fagyott_tick == 0) FRISSIT_Planet(false, 0);
            }
        } else {
            running_tick();
        }
    }
    if (GameStarted && SuperVisor && MultiPlayerMode && speed_units() % 111 == 0) {
        SendPing();
        if (DEBUGX) AddSzoveg("Ping sent", 7);
    }
    if (GameStarted) {
        const bool skip = MultiPlayerMode && Multiplayer_speed != 0 && speed_units() % Multiplayer_speed != 0 &&
                          !multi_battle();
        if (!skip) {
            MULTISEND_Starmap();
            SocketHandleProc();
            MultiSendPackets();
            if (SocketBlock) return false;
        }
    }
    return true;
}

} // namespace

std::string ScreenBanReason(int screen) {
    if (screen < 0 || screen >= 20 || !KepernyokLetiltva[screen]) return {};
    const int text = screen_ban_text(screen);
    if (text == 0) return {};
    const int faj = EN >= 0 && EN <= 18 ? PlayerFaj[EN] : 0;
    return InfoFormaz(GetString(18, 2, text), {faj >= 1 && faj <= 14 ? static_cast<const char*>(Faj_Nev_Tobbes[faj]) : ""});
}

void Fake_FRISSITES() {
    SocketHandleProc();
    if (SocketProcessAbortive) return;
    MultiHandleClosure();
    if (!Belep && !Atlepes) FRISSIT_Start();
    if (!Belep && !Atlepes) FRISSIT_Irc();
    if (!Belep && !Atlepes) FRISSIT_MainScr();
    FRISSIT_DrawOver();
    FRISSIT_Starmap3();

    AktIdo = ticks();
    if (since_qtvmain(AktIdo, OldIdo) > 500) OldIdo = AktIdo - 500;
    if (since_qtvmain(AktIdo, OldIdo2) > 500) OldIdo2 = AktIdo - 500;

    screen_bans();

    while (since_qtvmain(AktIdo, OldIdo2) > 10)
        sub_tick();

    if (SocketBlock) {
        SocketHandleProc();
        if (!SocketProcessAbortive) {
            MultiHandleClosure();
            MultiSendPackets();
        }
        return;
    }

    while (since_qtvmain(AktIdo, OldIdo) > 50)
        if (!game_tick()) return;
}

void FRISSITES_IGAZIT() {
    if (!GameStarted || MultiPlayerMode || !(IdoPauseMertAtlepesAlattVan || Atlepes)) return;
    AktIdo = ticks();
    if (since_qtvmain(AktIdo, OldIdo) > 500) OldIdo = AktIdo - 500;
    while (since_qtvmain(AktIdo, OldIdo) > 50)
        OldIdo += 50;
    while (since_qtvmain(AktIdo, OldIdo2) > 10)
        OldIdo2 += 10;
}

// --- Start-up and shut-down --------------------------------------------------------------------------------------

namespace {

const char* const language_codes[] = {"none", "ENG", "FRA", "GER", "HUN", "ITA", "SPA"};

int choose_language(const char* lang) {
    int chosen = 7;
    for (int i = 0; i < 7; ++i)
        if (SDL_strcasecmp(lang, language_codes[i]) == 0) chosen = i;
    if (chosen != 0) return chosen;
    // Probe the language files in order. The game asked for "data\CODE\text.dat" with backslashes through the C
    // library, which never opens on Linux; the asset layer's name rules find the file.
    for (int i = 1; i <= 6; ++i) {
        const std::string path = std::string("data/") + language_codes[i] + "/text.dat";
        if (SDL_RWops* file = SDL_openfile(path.c_str(), "rb")) {
            SDL_RWclose(file);
            return i;
        }
    }
    return 1;
}

// The last program argument of the form "load" + number (prefix without case); 0 when none.
int load_slot_argument() {
    int slot = 0;
    for (int i = 1; i < argc_; ++i) {
        const char* arg = argv_ ? argv_[i] : nullptr;
        if (arg && SDL_strncasecmp(arg, "load", 4) == 0) slot = std::atoi(arg + 4);
    }
    return slot;
}

void set_clocks_to_now() {
    const int32_t now = ticks();
    OldIdo = OldIdo2 = now - now % 50;
}

} // namespace

void ReadGameTexts() {
    StringReadAll();
    LoadStrTable(5, "s_story.txt", true);
    LoadStrTable(6, "s_anims.txt", false);
    LoadStrTable(10, "s_races.txt", false);
    LoadStrTable(29, "s_stname.txt", false);
    LoadStrTable(59, "s_design.txt", false);
}

int QTV_gameInit() {
    qtvmain_lastfingerid1 = qtvmain_lastfingerid2 = 0;
    qtvmain_lastfingervalid1 = qtvmain_lastfingervalid2 = false;
    CFG_Load();
    RandomInit(ticks());
    CheckMemoryStart();
    HoldFreeMemoryUntilReleased();
    qtv_show_system_pointer(UseSystemMouse);
    MouseKirajzolasLetiltva = true;
    KilepesKell = false;
    c_srand(uint32_t(ticks()));
    DebugData[DEBUG_LOG_OFF] = QTV_LOGGING ? 0 : 1;
    ClearLogfiles();
    GenerateSpecFXRandoms();

    ConfigFile.Read("init/config");
    STARTSCREEN = std::atoi(ConfigFile.GetParam("startscreen", std::to_string(STARTSCREEN).c_str()));
    DEBUGLEHET = std::atoi(ConfigFile.GetParam("debugmode", "0")) != 0;
    DebugData[DEBUG_SINGLELOG] = std::atoi(ConfigFile.GetParam("singlelog", "0"));
    DebugData[DEBUG_LOGLEVEL] = std::atoi(ConfigFile.GetParam("loglevel", "3"));

    MemoryManager_Init();
    Lang = choose_language(ConfigFile.GetParam("lang", "none"));

    ReadGameTexts();

    INIT_AutoBuild();
    socket_instance = nullptr;

    if (!DDInitProc()) return 0;

    qtv_initialise();
    Mouse_Tipus = -1;
    LockSurface();
    UnlockSurface();

    AktKep = SCREEN_MAIN_MENU;
    Atlepes = true;

    LoadKepToMemory(84);
    GetCharsetKepAddr(84);
    LoadKepToMemory(14);
    LoadKepToMemory(91);

    Vago = {0, 0, 637, 475};

    OldReallocate(&Hajok, int(sizeof(HajoTipus)), &MAXHANYHAJO, 100);
    OldReallocate(&Flottak, int(sizeof(FlottaTipus)), &MAXHANYFLOTTA, 100);

    Mouse_Init();
    MouseKirajzolasLetiltva = false;
    KeyCtrl = KeyAlt = KeyShift = false;
    IdoPauseMertAtlepesAlattVan = false;

    Init3DSystem();
    ReadDebugData();
    InitGlobalRegistrySettings();
    ReadGlobalRegistrySettings();
    settings_read = true;

    InitMainSound();
    InitColonySpeech();
    StarmapInitSpeech();
    InitSpaceWarSpeech();
    InitHatterekEsTerepek();

    set_clocks_to_now();

    // The main menu starts the self-playing demo when it is entered with this flag set.
    char demo_argument[] = "demomode";
    if (Commandline(demo_argument)) SelfPlaying = true;

    const int slot = load_slot_argument();
    // A slot that does not load leaves the main menu, with its notice, instead of a game that is no game.
    const auto refused = [slot] {
        char text[64];
        std::snprintf(text, sizeof text, "Slot %d holds no whole saved game.", slot);
        MainMenuNotice("Saved game not loaded:", text);
    };
    const char* problem = nullptr;
    if (slot > 0 && !SaveSlotIsWhole(slot, &problem)) {
        // The load below logs its own refusal; this one would otherwise be seen on the screen only.
        SDL_Log("Start-up: load%d: slot %d is not loaded: %s; the main menu shows", slot, slot, problem);
        refused();
    } else if (slot > 0) {
        SingleStartGame();
        SetIdoSpeed(1, true);
        set_clocks_to_now();
        ProgramNowStarting = true;
        if (LoadSave(slot, "", 1)) {
            ReadUzenetAnimLista();
            SetIdoSpeed(1, true);
            SocketBlock = false;
            OptionsCsakLoadLehet = false;
            AktKep = STARTSCREEN;
            Atlepes = true;
        } else {
            refused();
        }
    }

    AktKepKell = 0;
    AktPlanetKell = 0;
    return 1;
}

int QTV_gameTerminate() {
    // In touch mode the platform's quit never reaches the legacy handler, which saves the settings on it: save
    // them on the way out instead.
    if (ControlConfig.gesture_enabled && settings_read) SaveGlobalRegistrySettings();
    for (SpwC& slot : spw) slot.EndSpaceWar();
    SE.DeInit();

    free2(Hajok);
    free2(Flottak);
    free2(BolygoFlottaTomb);

    FreeHatterekEsTerepek();

    FreeMainXVB();

    for (int i = 0; i < InfoStringMut && i < 1000; ++i) {
        free2(InfoString[i].szoveg);
    }
    delete[] GameInfoList;
    GameInfoList = nullptr;
    for (int slot = 0; slot <= 105; ++slot) UnLoadKep(slot);
    delete[] GameInfo;
    GameInfo = nullptr;

    for (int p = 1; p <= 200; ++p) free2(Epuletek[p]);
    for (int e = 1; e <= 18; ++e) free2(Tervek[e]);
    free2(StarmapTransferDarab[0]);
    free2(StarmapTransferDarab[1]);
    free2(DesignRendezo);
    free2(UzenetAnimLista);

    for (MultiGameFullData*& data : datarecv_list) {
        delete data;
        data = nullptr;
    }

    free2(scenevertexlist);
    delete[] Waypointek;
    Waypointek = nullptr;

    for (StoryVodorClass& vodor : StoryVodor) vodor.Clear();
    HistoryVodor.Clear();
    OlvasasVodor.Clear();
    VegzesVodor.Clear();
    StartVodor.Clear();
    TalalmanyVodor.Clear();
    UnLoadScenarioList();
    free2(stackmemblock);
    return 0;
}

int FakeWinMain(unsigned, unsigned, char*, int) { return 0; }
