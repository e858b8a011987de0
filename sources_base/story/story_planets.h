// Story planets and buildings: revealing and hiding planets, their info marks and story flags, moving a planet near
// the player, and picking buildings as targets. A planet argument above 0 is a story planet id, below 0 the planet
// index -id. A planet not found sets StoryError and changes nothing; planet 0 (the template) is never changed.
#pragma once

bool st_bShow(int id, int owningStory);
void st_bHide(int id);
void st_bUnhide(int id);
void st_bAddInfo(int id, int info, int owningStory);
void st_bSetRadarMsg(int id, bool on);
void st_bSetBarat(int id, bool on);
void st_bSetExtra(int id, bool on);
// True when the planet exists and its second story-extra byte (no conquest by computer players) is set.
bool st_bIsExtra(int id);
// True when no story planet id is bound to the planet index.
bool st_bRakhatoNovabomb(int planet);
// Moves the planet just outside the player's radar near one of the player's planets (distance 0: 40).
bool st_SetBolygoCoord(int planet, int distance);
// A building of the empire, undamaged ones first (mode 0 any type, 1 power plants); the planet, 0 when none.
int st_eSearch(int empire, int* planet, int* slot, int mode);
int st_eSearch2(int empire, int planet, int invention, int* planetOut, int* slotOut);
int st_eSearch2spy(int stream, int empire, int planet, int invention, int* planetOut, int* slotOut);
// A slot of the planet (0: any planet) holding a finished building of the type (0: any); 0 when none.
int st_eSearch3(int planet, int type);
