// Stand-in for the campaign race choice, the race information text, the campaign start and the developer file until
// their issue lands: the state the main menu and its tick read and move, and the calls, recorded in the call log.
#pragma once

#include <cstdint>

extern int32_t LastKijelolt;              // highlighted race 0 to 2, -1 none
extern int32_t FajValasztasSelectedRace;  // picked race 0 to 2, -1 none
extern bool FajValasztasFajKivalasztva;   // a race is picked: the difficulty rings show
extern bool FajValasztasStartGame;        // the campaign start is requested
extern int32_t FajValasztasNehezsegiSzint; // difficulty choice 0 to 2
extern bool FajValasztasFajKivalsztvaBecsukas; // folding back after a pick
extern float FajVSzetnyilas, FajVSzetnyilasCel; // unfolding 0 .. 100 and its target
extern float FajVFrame;                   // opening frame 0 to 90
extern bool FajVKINYITVA;                 // fully opened
extern bool VanFajVLight1;
extern float MozgatKorYadder, MozgatKorYadderCel; // vertical ring offset and its target
extern float MainKorMozgatoValtozo;       // the race groups' turning angle

// Scene objects of the choice; recorded.
void LoadFajValasztasVektor();
// Resets the choice for a new opening (the state above as a new opening has it); recorded.
void InitFajvalasztas();
void ForgatFajvalasztasDolgai();
void KiirFajInfoSzoveg();
void CheckCampaignGameStart();
void CampaignGameStart();
void RemoveFajVLight();
void VisszaAllitFajvalasztasKezdoPoziciok();
// Reads the developer file into DebugData; recorded.
void ReadDebugData();
// The race texts: loaded on every menu entry, the box cleared, a race's text queued, the teleprinter step; recorded.
void LoadFajInfoText();
void InitKiirInfoSzoveg();
void InfoBelerakSzoveg(int race);
void FrissitFajInfoSzoveg();
