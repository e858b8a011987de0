// The tutorial's contract with the game: the run's state that game code reads, the numbered events it reports,
// the polling of a paused run and the restriction flags the screens read. Legacy thread only.
#pragma once

#include <cstdint>

extern bool TutorialActive;             // the script is being stepped
extern bool TutorialPaused;             // the script waits for a game event
extern bool TutorialWaitForBattle;      // stepping waits until a battle begins
extern int32_t TutorialEvent;           // awaited event 1 to 43, 0 none

// --- Events -----------------------------------------------------------------------------------------------------------
// Game code reports event id; it resumes a run paused for that id, else nothing.
void TutorialCheckEvent(int id);
void TutorialPause();
void TutorialUnPause();
// The baselines of a wait: the player's planets and tanks.
void TutorialInitEvents();
// The polling of a paused run (events 2, 25, 30).
void TutorialCheckEvents();
int CountMyTanksInFleet(int fleet);
int CountMyTanks();
// The event id of a name (case ignored), 0 when the table has none.
int TutorialEventId(const char* name);
extern int32_t TutorialBirtokoltBolygokSzama, TutorialTankokSzamaFlottaimban;
extern int32_t TutorialVisszaSzamlalo;   // event timer in sub-ticks, 0 off

// --- Restrictions the screens read ---------------------------------------------------------------------------------
// KepernyokLetiltva (per screen) lives with the scheduler (shell/qtvmain.h).
extern bool TutorialStarmapMindenLetiltvaKiveveAKurzorMozgatoBillentyuket;
extern bool TutorialSplitDisabled, TutorialProductionDisabled, TutorialExitGombDisabled;
extern bool TutorialDisableHajokEladasa;
extern bool Tutorial_Split_Ok;
extern bool TutorialColonyMindenLetiltvaKiveveAPageupot;
extern bool TutorialDisableEpuletLerombolas;
extern bool TutorialEpuletekLetiltva[60];
extern bool TutorialUjKemekLetiltva;     // no new spy recruit
extern int32_t TutorialSpyMelyikLehet;   // the one spy mission allowed, -1 all
extern char Tutorial_MainBolygoNeve[100];
extern bool TutorialKellOverrunVisszaAllitas;
