// The tutorial and the self-playing demo: the script interpreter with its run state, the game events a script
// waits for, the restrictions the screens read, the typing text window with its narration, the recording and
// playback of pointer and keys, and the demo's screen-change overlay. Legacy thread only.
#pragma once

#include "sources_base/menus/tutorial_events.h"

#include <cstdint>

// --- Run state -----------------------------------------------------------------------------------------------------
extern bool TutorialRestarting;         // RESTART: the stepping rewinds to offset 0
extern bool SpeechMiattKilepve;         // a deferred PLAYWAV ends stepping for this sub-tick
extern bool TutorialWaitForMouseMoveToEnd, TutorialWaitForAtlepes, TutorialWaitForScreen, TutorialWaitForTextToEnd;
extern int32_t TutorialMelyikreWait;    // the screen WAITFORSCREEN waits for
extern int32_t TutorialPufferPtr;       // offset of the next scan
extern int32_t TutorialPufferLength;    // script length; the buffer holds 100 spare zero bytes past it
extern char* TutorialPuffer;
extern int32_t TutorialDefaultChapter, TutorialStartCounter, TutorialTargetCounter, TutorialTargetTime;
extern char TutorialLastCommands[5][50]; // echo history, entry 0 newest
extern char Getintnumber[30];            // digits of the number GetInt read last
extern bool TutorialKellCounterKirakas;  // debug view: counter and echo history drawn
extern char tutorialactpath[20];         // the script's folder below "tutorial/", with its '/'
extern char DemoMode_TexturaNev[50];     // the demo overlay's picture

// Starts the script "tutorial/main/script/<name>.tut" at the chapter (any running one is stopped first).
void TutorialStart(const char* name, int chapter);
// Ends the run and lifts every restriction; restoreMusic lifts the music reduction too. Nothing while idle.
void TutorialStop(bool restoreMusic);
// Loads the chapter's scenario "tutorial/scn/tutorial<n>.scn" over the new game and re-bases the clock; false
// (logged, the report kept in ScenarioLoadReport) when the loader fails.
bool TutorialLoadScenario(int n);
// Scans from the offset, runs at most one command; answers where the next scan begins, relative to start.
int TutorialGetNextCommand(int start);
// The n-th (from 0) number in text, its digits left in Getintnumber.
int GetInt(const char* text, int n);
bool IsNumber(char ch);
// The per-sub-tick update; the scheduler calls it right before it advances TutorialCounter.
void TutorialFrissit();

// --- Text window and narration -------------------------------------------------------------------------------------
extern uint8_t TKTomb[8][40][2];         // per cell a character and a colour code (64 + c: c blinking)
extern int8_t TKTombSorPtr;              // cursor column on row 7
extern char TKQueue[3000];
extern int32_t TKQueueLen;
extern int32_t TKTCol;
extern bool TKTVil;
extern float TKActX, TKActY, TKXAdder, TKYAdder;
extern int32_t TKTargetX, TKTargetY;
extern float Tutorial_Szoveg_Counter, Tutorial_Szoveg_Counter_Max, Tutorial_Szoveg_Counter_Novelo;
extern int32_t TutorialLastSzovegHossz, Tutorial_LastMp2_Length;
extern int32_t TutorialSzinVillogtato;
extern bool TutorialSzinVillogtatoDir;
extern bool TutorialTextShown;
extern bool TutorialDisableTextWindow;
extern int32_t aktct2;

// Puts the window's initial state (TutorialStart does it).
void TutorialTextReset();
// Appends characters to the typing queue; further ones past 3000 are dropped.
void TutorialQueueAppend(const char* text, int n);
// One sub-tick of blink, glide and typing.
void TutorialTextBlink();
void TutorialTextGlide();
void TutorialTextType();
void TKTombSoremeles();
void SlideQueue();
// Plays narration "mfx/tutorial/<file>", keeping its size for the typing rate.
void TutorialStartMp2_2(const char* file);
void TutorialKeretFrissit();
void TutorialSzovegFrissit();

// --- Recording and playback ----------------------------------------------------------------------------------------
// One recorded sub-tick of pointer and keys. Every member starts at zero.
struct MouseKeyboardAllapot {
    int32_t x = 0, y = 0;
    bool gomb = false, bal = false, jobb = false;
    uint8_t modifiers = 0;      // 1 Alt, 2 Shift, 4 Ctrl
    bool keys_recorded = false; // the key fields hold keys of this sub-tick
    int32_t keys[4] = {};       // up to four keys, 0 an empty slot
    uint8_t key_kinds[4] = {};
};
constexpr int TUTORIAL_MOUSE_RECORDS = 50000;
extern MouseKeyboardAllapot MouseKeyboardAllapotTomb[TUTORIAL_MOUSE_RECORDS];
// A ".mou" record: 13 bytes, 33 with keys.
constexpr int MOU_RECORD_BYTES = 13, MOU_KEYS_BYTES = 20;

extern bool TutorialMouseSave;
extern char TutorialMouseSaveFilename[100];
extern int32_t TutorialOldCounter;
extern int32_t TutorialActMouseAllapot;     // current record, -1 none loaded
extern int32_t TutorialActMouseAllapotMax;  // records of the loaded recording
extern char TutorialKellMp2[256];
extern bool TutorialKellMp2InditasRecordinghoz;

void TutorialStartMouseSave(const char* name);
void TutorialStopMouseSave();
// Loads "tutorial/<tutorialactpath><file>" for replay; a damaged file loads nothing (index stays -1).
void TutorialPlayMouse(const char* file);
// Reads a ".mou" image into the record table; the record count, -1 when the bytes are not a whole recording.
int TutorialParseMouse(const uint8_t* data, int length);
// The ".mou" bytes of records 0 to n - 1.
int TutorialWriteMouse(uint8_t* out, int capacity, int n);

// --- Demo ----------------------------------------------------------------------------------------------------------
extern bool SelfPlaying;
extern int32_t DemoMode_Mode;            // 0 none yet, 1 opening, 2 closing, 3 finished
extern float DemoMode_Frame, DemoMode_FrameKilepes;
extern int32_t DemoMode_KilepesHanyszorVoltNulla;
extern bool DemoMode_MainMeshIdKilepesBetolve;
void DemoMode_Init();
void DemoMode_Frissit();
void DemoMode_Poll();
