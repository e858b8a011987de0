// Stand-in for the story script operation library, the story data files and the campaign set-up of later issues:
// what the story engine and the game's modules call of them, recorded in the call log.
#pragma once

#include "sources_base/world/cstr.h"

#include <string>
#include <vector>

// --- Story data files: the new-game reset reads them in this order; recorded ---------------------------------------
void ReadFlottaData();
void ReadValues();
void ReadBuildingData();
void ReadDesignData();
// The story strength level (the galaxy map's debug overlay shows it); the stand-in answers 0.
int GetRndStoryLevel();
// A random story trade design id with its hull number into *hull; 0 when there is none. The stand-in answers
// st_GetRandomTradeTerv_Answer (id, hull) without drawing; recorded.
int st_GetRandomTradeTerv(int* hull);
extern int st_GetRandomTradeTerv_Answer[2];
// The slot of empire e's design made from story design id (created when missing); the stand-in answers
// st_GetTerv_Answer; recorded with empire and id.
int st_GetTerv(int e, int id, int mode);
extern int st_GetTerv_Answer;
// The colour of a story design's name by its story design id; the stand-in answers 0.
int st_GetTervSzin(int azonosito);
// Gives a story design a colour; recorded with the design and r << 16 | g << 8 | b.
void st_SetTervSzin(int design, int r, int g, int b);
// The design dump hook (it does nothing); recorded with the empire and the design.
void Debug_SaveTerv(int empire, int design);

// --- Campaign set-up -----------------------------------------------------------------------------------------------
// Chooses the storyline and map of a campaign (mode 0), or sets up the other game modes; recorded with the mode.
// The stand-in does only the engine's part: the story lists emptied and StoryAdat zeroed (Story_ClearLists).
void InitStory(int mode);

// --- Story fleets and objects ----------------------------------------------------------------------------------------
// The fleet index of a story fleet id (0 and below: chosen as the operation says); the stand-in answers the first
// fleet in use carrying the id, 0 when none; recorded.
int st_fSearch(int id, int mode);
// Gives waiting story fleets their one ship; the stand-in does nothing (no fleet waits).
void st_CheckAddShip();
// Adds the fleet to the space battle being set up; recorded with the fleet.
void st_AddFleetToSpWar(int fleet);

// --- Story world effects, planets and buildings ----------------------------------------------------------------------
// Disables a story spy mission again; recorded with the mission id.
void st_DisableKemKuldetes(int id);
// Sets or clears the story-extra bytes of a planet (p <= 0: planet -p); recorded with p and the flag.
void st_bSetExtra(int p, bool on);
// The story lets the player place the nova bomb on the planet; the stand-in answers st_bRakhatoNovabomb_Answer.
bool st_bRakhatoNovabomb(int planet);
extern bool st_bRakhatoNovabomb_Answer;
// The story's text for the sale row of a ship that cannot be sold; the stand-in answers "story:" with the design.
CString GetHosElkuldesStr(int empire, int design, bool allowed);
// Plays a full-screen video with the game clock paused; recorded, the names kept in st_ShowAnimLog.
void st_ShowAnim(const char* name);
extern std::vector<std::string> st_ShowAnimLog;
// Destroys a planet for a story; recorded with the planet.
void st_BolygoDestroy(int planet);
// The story step of a ground attack on the planet marked -8620; recorded with the fleet.
void Grwar8020hoz(int fleet);
// The cheap-market price rule on an offer slot; recorded with the slot.
void st_CheckTradeTervAr(int slot);
