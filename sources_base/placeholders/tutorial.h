// Stand-in for the tutorial: its sub-tick update, the pointer recording and playback state until its issue lands:
// the calls the legacy runtime makes, recorded in the call log.
#pragma once

#include <cstdint>

void TutorialFrissit();
void TutorialStopMouseSave();
// Reports tutorial event n; recorded with n.
void TutorialCheckEvent(int n);

// One recorded step of the tutorial's pointer and keys.
// Every member starts at zero, so the table below is zero from the start without code that clears it (its 1.8 MB
// stay untouched until a recording uses them).
struct MouseKeyboardAllapot {
    int32_t x = 0, y = 0;
    bool gomb = false, bal = false, jobb = false;
    uint8_t modifiers = 0;      // 1 Alt, 2 Shift, 4 Ctrl
    bool keys_recorded = false; // the keyboard recorder filled this step's keys
    int32_t keys[4] = {};       // the step's key entries (0 empty) and their kinds as in the key ring
    uint8_t key_kinds[4] = {};
};
// The recorded steps: 50,000 for a recording.
extern MouseKeyboardAllapot MouseKeyboardAllapotTomb[50000];

extern bool TutorialActive;             // a tutorial plays
extern bool TutorialWaitForBattle;      // the tutorial waits for a battle to start
extern bool TutorialPaused;             // it is paused
extern bool TutorialMouseSave;          // a recording runs
extern bool SelfPlaying;                // the self-playing demo runs
extern int32_t TutorialOldCounter;
extern int32_t TutorialActMouseAllapot;     // current step, -1 none
extern int32_t TutorialActMouseAllapotMax;  // steps loaded for playback

// Stops the tutorial (true: by the developer key); recorded with the flag.
void TutorialStop(bool);
// The tutorial's text window shows.
extern bool TutorialTextShown;

#include <string>
#include <vector>

// Starts the tutorial script of the name; recorded with the mode, the name kept in Tutorial_NameLog.
void TutorialStart(const char* name, int mode);
// Loads the chapter's tutorial scenario over the new game; recorded with the chapter.
void TutorialLoadScenario(int chapter);
// Starts a pointer and key recording into the named file; recorded, the name kept in Tutorial_NameLog.
void TutorialStartMouseSave(const char* name);
extern std::vector<std::string> Tutorial_NameLog;
// The tutorial's counter display is on.
extern bool TutorialKellCounterKirakas;
// The video played while a recording starts, and whether one is asked for.
extern char TutorialKellMp2[100];
extern bool TutorialKellMp2InditasRecordinghoz;
// The awaited tutorial event, 0 none.
extern int32_t TutorialEvent;
// The name of the player's main planet while event 28 is awaited.
extern char Tutorial_MainBolygoNeve[100];
// Lets the tutorial refresh its text window after a 3D frame; recorded.
void TutorialSzovegFrissit();


// Queues the tutorial window's frame panel; recorded.
void TutorialKeretFrissit();

// --- The self-playing demo ---------------------------------------------------------------------------------------
// The demo overlay of the screen being left; its mode (2 while it shows) stays as set in the stand-in. Recorded.
void DemoMode_Init();
extern int32_t DemoMode_Mode;

// While set, no spy applicant arrives (a tutorial script sets it).
extern bool TutorialUjKemekLetiltva;
// The one spy mission the tutorial allows on the espionage screen, 0 any.
extern int32_t TutorialSpyMelyikLehet;

// --- What the galaxy map reads -----------------------------------------------------------------------------------
// The tutorial locks the galaxy map but for the cursor keys; it bars splitting fleets, the production panel and the
// panel's exit button; a split finished in the transfer panel reports its event.
extern bool TutorialStarmapMindenLetiltvaKiveveAKurzorMozgatoBillentyuket;
extern bool TutorialSplitDisabled, TutorialProductionDisabled, TutorialExitGombDisabled;
// The tutorial bars selling ships from the fleet contents list.
extern bool TutorialDisableHajokEladasa;
extern bool Tutorial_Split_Ok;

// --- What the colony screen reads --------------------------------------------------------------------------------
// Only the planet switch keys work on the colony screen; demolition is barred; per building type 0 to 55, the type
// is barred from the building list.
extern bool TutorialColonyMindenLetiltvaKiveveAPageupot;
extern bool TutorialDisableEpuletLerombolas;
extern bool TutorialEpuletekLetiltva[56];
