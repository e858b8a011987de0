// The campaign's race choice inside the main menu scene: the carousel of three race groups, its states, the race
// information box typed like a teleprinter, the campaign start, and the developer file that every local game start
// reads. Legacy thread.
#pragma once

#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>

// --- The race choice ---------------------------------------------------------------------------------------------

extern meshid FajVMainMesh;          // the race-choice model
extern XVBStruct* FajVPointer;       // its loaded container
extern lightid FajVLight1;           // the model's parallel light
extern bool VanFajVLight1;           // the light exists
extern lightid FajFenyek[3];         // the ambient light on each race's figure
extern PONTTYPE FajvKezdoPosok[3][3]; // each race's figure and two rings at the model's own places, times 1024
extern const PONTTYPE FajVInitPosok[3]; // the races' home points on the carousel

extern float FajVFrame;              // opening frame 0 to 90
extern bool FajVKINYITVA;            // the model has opened
extern float FajVSzetnyilas, FajVSzetnyilasCel; // spread 0..100 of the carousel and its target
extern float MainKorMozgatoValtozo;  // the carousel's turning angle
extern float MozgatKorYadder, MozgatKorYadderCel; // vertical offset of every group and its target
extern int32_t LastKijelolt;         // the lit race 0 to 2, -1 none
extern int32_t FajValasztasSelectedRace; // the chosen race 0 to 2, -1 none
extern bool FajValasztasFajKivalasztva;  // a race is chosen: the difficulty rings show
extern bool FajValasztasFajKivalsztvaBecsukas; // a choice is being undone
extern bool FajValasztasStartGame;       // the game start is running
extern int32_t FajValasztasNehezsegiSzint; // difficulty choice: 0 easy, 1 hard, 2 normal

// Builds the race-choice objects into the menu scene (folders set by the caller).
void LoadFajValasztasVektor();
// Captures the groups' places once per run; puts every group part back to its captured place, opaque, unrotated.
void ElkerFajvalasztasKezdoPoziciok();
void VisszaAllitFajvalasztasKezdoPoziciok();
// Resets the choice for a new opening.
void InitFajvalasztas();
// Places one race group (figure 100 units in front of its rings); answers the centre of its second ring.
PONTTYPE MozgatKor(int race, float x, float y, float z, float transparency);
// Per-frame motion of the groups and the race zones 14 to 16 (main menu scene only).
void ForgatFajvalasztasDolgai();
// The lit race's figure light bright, the others dim.
void FejFenyekBeallitasa();
// Removes the model's light when it exists.
void RemoveFajVLight();

// --- The campaign start ------------------------------------------------------------------------------------------

// Per frame: once the start animation is complete, requests the start screen.
void CheckCampaignGameStart();
// Sets up the campaign of the chosen race and difficulty (only while the start runs and the spread is 100).
void CampaignGameStart();

// --- The developer file ------------------------------------------------------------------------------------------

// Reads "init\init" (that exact name in the working folder) into DebugData; a missing file changes nothing.
void ReadDebugData();

// --- The race information box ------------------------------------------------------------------------------------

constexpr int FAJINFO_MERET = 1000; // bytes of a text, terminator included
constexpr int FAJINFO_SOROK = 5;
constexpr int FAJINFO_OSZLOPOK = 50;

struct FajInfoCella {
    char c = ' ';     // blank: empty
    float fenyes = 0; // brightness 0 to 1
};

extern char FajInfo[3][FAJINFO_MERET];    // the three races' texts
extern char FajInfoQueue[FAJINFO_MERET];  // characters still to be typed
extern int32_t FajInfoQueueLen;
extern FajInfoCella FajInfoTomb[FAJINFO_SOROK][FAJINFO_OSZLOPOK]; // row 4 is the line being typed
extern int32_t FajInfoSorPtr;             // column of the next character in row 4
extern int32_t FajInfoaktct;              // the teleprinter's step counter

// Fills FajInfo from "text/fajinfo.txt"; a race whose marker or opening quote is missing gets an empty text.
void LoadFajInfoText();
// 1 and the position of the first occurrence of the pattern at or after start (the whole pattern within size);
// 0 with the position unchanged when there is none.
int SearchText(const char* data, const char* pattern, int start, int size, int* position);
// The queue becomes race r's text.
void InfoBelerakSzoveg(int race);
// Clears the box and the queue.
void InitKiirInfoSzoveg();
// Line feed: rows move up, row 4 empty, column 0.
void InfoKiirTombSoremeles();
// Drops the first queued character.
void FajInfoSlideQueue();
// One teleprinter step (every 10 ms while a race is lit).
void FrissitFajInfoSzoveg();
// Draws the box (per frame).
void KiirFajInfoSzoveg();
