// The set-ups of a local game; see the header.
#include "sources_base/menus/game_setups.h"
#include "sources_base/network/lobby.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/scenario/scenario_file.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story_check.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"

#include "kxlib/stdh/clock.h"

#include <cstdio>
#include <cstring>

int32_t NewgameRandomID = 0;
char ScenarioLoadReport[300];

namespace {

QTV_AT_START(Legacy_RegisterReset([] {
    NewgameRandomID = 0;
    ScenarioLoadReport[0] = 0;
}));

// The developer's story, when set, after a set-up whose new game does not start it itself.
void developer_story_setups() {
    if (DebugData[DEBUG_START_STORY] != 0) StartStory(DebugData[DEBUG_START_STORY], false);
}

void started_setups() {
    SetupIdoAlapok();
    ProgramNowStarting = true;
}

} // namespace

void SetupHelyiJatek(int player, int race17) {
    ProgramMode = 0;
    ProgramMachines = 1;
    ProgramPlayers = 8;
    ProgramPlayers2 = 18;
    for (int e = 1; e <= 18; ++e) {
        PlayerKi[e] = 2;
        int race = e;
        if (e == 15 || e == 18) race = 1;
        else if (e == 16) race = 3;
        else if (e == 17) race = race17;
        PlayerFaj[e] = uint8_t(race);
        std::snprintf(PlayerNev[e], sizeof PlayerNev[e], "%s", static_cast<const char*>(Faj_Nev[race]));
    }
    if (player >= 1 && player <= 18) {
        EN = player;
        PlayerKi[EN] = 1;
    }
    // The own turn data carries the empire chosen here.
    SingleStartGame();
    SetIdoSpeed(1, false);
    ReadDebugData();
}

int SetupFejlesztoiMag() {
    return DebugData[DEBUG_RND] != 0 ? DebugData[DEBUG_RND] : int(kxclock::ticks());
}

void SetupIdoAlapok() { OldIdo = OldIdo2 = int32_t(kxclock::ticks() / 50 * 50); }

void SetCampaignGameOptions() {
    SetupHelyiJatek(1, 1);
    // The campaign's new game starts the developer's story (or the first one) itself.
    InitNewGame(SetupFejlesztoiMag(), NEWGAME_CAMPAIGN, 0, 0);
    started_setups();
}

void Main_FajKivalasztva() {
    SetCampaignGameOptions();
    AktKep = STARTSCREEN;
    Atlepes = true;
}

void SetScirmishGameOptions(int race, int computers, int marker, int technology, int planets, int money,
                            int difficulty, int population) {
    SetupHelyiJatek(race, 1);
    NewgameRandomID = marker;
    HanyGepiJatekos = computers;
    ScrirmishTechicalLevel = technology;
    ScrirmishPlanetNumber = planets;
    ScrirmishStartingMoney = money;
    Nehezseg = difficulty == 3 ? 4 : difficulty;
    ScrirmishPopulation = population;
    InitNewGame(int(kxclock::ticks()), NEWGAME_SKIRMISH, 0, Nehezseg);
    developer_story_setups();
    started_setups();
}

bool Betolt_Scenario(const char* file) {
    SetupHelyiJatek(1, 2);
    InitNewGame(int(kxclock::ticks()), NEWGAME_SCENARIO, 0, 0);
    ScenarioLoadReport[0] = 0;
    if (!LoadScenario(file ? file : "", 0)) {
        std::snprintf(ScenarioLoadReport, sizeof ScenarioLoadReport, "Scenario load failed:%s",
                      static_cast<const char*>(LoadErrorString));
        UniLog(0, 0, "%s", ScenarioLoadReport);
        return false;
    }
    for (int e = 1; e <= 8; ++e)
        if (BirodalomIsmeri[EN][e]) FelfedezBirodalom(e, false);
    NewGameWarfareViews();
    SetIdoSpeed(1, false);
    started_setups();
    NewGameLockedInventions();
    developer_story_setups();
    return true;
}

bool TutorialSetCampaignGameOptions(int chapter) {
    SetupHelyiJatek(1, 1);
    // A scenario's new game: no galaxy, starting fleets or campaign story of its own, so the chapter plays on
    // exactly the world its file lists.
    InitNewGame(int(kxclock::ticks()), NEWGAME_SCENARIO, 0, 0);
    if (!TutorialLoadScenario(chapter)) return false;
    developer_story_setups();
    started_setups();
    return true;
}

bool ElinditTutorial(int chapter) {
    MainKorokTavolsagCel = 6;
    if (!TutorialSetCampaignGameOptions(chapter)) return false;
    TutorialStart("main", chapter);
    return true;
}

void StartDemoMode() {
    // The demo's new game builds no galaxy: its script loads slot 23, which the data set's world fills on a
    // machine where the slot has no file yet.
    if (SelfPlaying) InstallSaveSlot(DEMO_WORLD_SLOT, DEMO_WORLD_ASSET);
    SetupHelyiJatek(1, 1);
    InitNewGame(SetupFejlesztoiMag(), NEWGAME_DEMO, 0, 0);
    developer_story_setups();
    SetupIdoAlapok();
    OptionsCsakLoadLehet = false;
    TutorialStart("demo", 0);
}
