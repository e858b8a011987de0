// Story world effects: relations, morale, the design market, planet ownership and buildings, the story spy missions
// with their chances, earthquakes and the line-up of a space battle. Changes a story must take back when it ends are
// registered in the undo list. Legacy thread only, inside a story check.
#pragma once

#include "sources_base/world/cstr.h"

#include <cstdint>

// The player's spy that the last st_CounterIntelligence found; 0 none.
extern int32_t CounterIntelligence_kem;

// Relations: amount x 100 onto the story component of how b stands towards a, held within 16 bits.
void st_ViszonyValt(int a, int b, int amount);
void st_ViszonyMindenkivel(int amount);
void st_SetBirodalomVedelem(int empire, int owningStory);
void st_SetSzovetsegesViszony(int a, int b);
void st_SetNonagressionViszony(int a, int b);
void st_SetSemlegesViszony(int a, int b);
void st_SetHaborusViszony(int a, int b);
bool st_HaborubanAllE(int a, int b);

void st_GlobalMoralValt(int amount);
void st_BolygoMoralValt(int planet, int amount);
void st_TerrorCselValt(int n);

// The cheap market: a nested switch; the prices are 80 percent while it is on.
void st_SetTozsdeOlcso(bool on);
void st_CheckTradeTervAr(int offer);

// Research: a random invention the empire (-1: the player) may be given now, of one area (0: any); a random
// researchable one; the one being researched; a state given (5: developed through the research module).
int st_GetRandomTalalmany(int empire, int area);
int st_GetRandomIsmertTalalmany(int empire);
int st_GetRandomFejlesztesalattiTalalmany(int empire);
int st_SetTalalmanyAllapot(int invention, int state, int empire);
void st_SelectTalalmany(int n);

// Planets by index.
void st_Colonise(int planet, int empire, int race);
void st_SetBolygoTulaj(int planet, int empire, int race);
void st_BolygoDestroy(int planet);
void GenerateCivilBuildings(int planet);
void GenerateEnergyBuildings(int planet);
bool Story_SpBattleBejohet(int planet);

// Story spy missions by story mission id; 0 for an id not in the table.
int st_EnableKemKuldetes(int id);
int st_DisableKemKuldetes(int id);
int st_IsKemKuldetesEnabled(int id);
int st_GetKuldetesID(int id);
// The chance in percent of the current spy, or with roll whether a draw came under it.
int st_KemEsely(int kind, int difficulty, int min, int max, bool roll);
int st_KemEselyLin(int kind, int base, int factor, int min, int max, bool roll);
bool st_CounterIntelligence(int base);

// The first three places of the planet's ship production (planet by id, or by index -id); the story ends without it.
void st_bSetAgresszivGyartas(int planetId, int ignored);
// A diplomatic special and a game-information entry, taken back when their owning story ends (-1: by their id).
void st_AddDiplomacia(int special, int empire, int owningStory);
void st_AddGameInfo(int id, const char* text1, const char* text2, const char* text3, int n, int owningStory);
void st_RemoveGameInfo(int id);

void st_Foldrenges(int planet);
void st_AddFleetToSpWar(int fleet);
void st_FelfedezBirodalom(int empire);
// The sell-ship line of a design that cannot be sold: a story text by the player's story design family.
CString GetHosElkuldesStr(int empire, int design, bool mayDismiss);
