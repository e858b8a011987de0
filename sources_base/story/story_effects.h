// Story world effects: relations, morale, the design market, planet ownership and buildings, the story spy missions
// with their chances, earthquakes and the line-up of a space battle. Changes a story must take back when it ends are
// registered in the undo list. Legacy thread only, inside a story check.
#pragma once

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

void st_Foldrenges(int planet);
void st_AddFleetToSpWar(int fleet);
void st_FelfedezBirodalom(int empire);
