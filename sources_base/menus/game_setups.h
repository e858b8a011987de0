// The set-ups of a local game against computer empires: a campaign, a skirmish, a scenario file, a tutorial chapter
// and the demo. Each prepares the empires, reads the developer file, creates the world and sets the clocks so that
// no ticks are caught up. Legacy thread.
#pragma once

#include <cstdint>

// The skirmish entry's marker, kept with the skirmish settings of newgame.h.
extern int32_t NewgameRandomID;
// The report of the last failed scenario load, "" when none.
extern char ScenarioLoadReport[300];

// The campaign of the configured campaign type as empire 1.
void SetCampaignGameOptions();
// A skirmish: the player's empire is the race; difficulty 3 is played as 4.
void SetScirmishGameOptions(int race, int computers, int marker, int technology, int planets, int money,
                            int difficulty, int population);
// A scenario file as empire 1. A file that fails to load is reported (log and notice) and the set-up answers false:
// the caller returns to the menu instead of starting a half-loaded game.
bool Betolt_Scenario(const char* file);
// A tutorial chapter's scenario as empire 1; ElinditTutorial also starts the chapter's script. False (the report
// logged and kept in ScenarioLoadReport) when the scenario does not load.
bool TutorialSetCampaignGameOptions(int chapter);
bool ElinditTutorial(int chapter);
// The self-playing demo. Its script loads slot DEMO_WORLD_SLOT; while self-playing, the data set's saved game
// DEMO_WORLD_ASSET is first copied there when the slot has no file.
void StartDemoMode();
constexpr int DEMO_WORLD_SLOT = 23;
constexpr char DEMO_WORLD_ASSET[] = "tutorial/demo/world.sav";
// A campaign started directly (no control of the menu calls it); requests the start screen.
void Main_FajKivalasztva();

// Shared steps: a local game of 8 major empires among 18, every empire computer-controlled under its race's name,
// the given empire (0: none yet) human; race17 is empire 17's race; then the developer file.
void SetupHelyiJatek(int player, int race17);
// The developer seed when set, else the tick counter.
int SetupFejlesztoiMag();
// Both scheduler clocks at the tick counter rounded down to 50 ms.
void SetupIdoAlapok();
