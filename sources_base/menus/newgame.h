// The new-game set-up: puts every world table into the state a campaign, scenario, multiplayer game, skirmish or
// demo begins with (or clears it before a saved game is read), with the starting technologies and the planets of a
// skirmish. Legacy thread only.
#pragma once

#include <cstdint>

// The game is starting (cleared by the first running game tick).
extern bool ProgramNowStarting;
// Diplomacy, espionage and trade are allowed in this game.
extern bool DiplomaciaEngedelyezve;
extern bool SpyEngedelyezve;
extern bool TradeEngedelyezve;

// Skirmish settings, set by the main menu: computer players, population setting (1 to 3), technology level
// (0 to 3), planets and starting money.
extern int32_t HanyGepiJatekos;
extern int32_t ScrirmishPopulation;
extern int32_t ScrirmishTechicalLevel;
extern int32_t ScrirmishPlanetNumber;
extern int32_t ScrirmishStartingMoney;

// The technology level 0 to 3 of each invention in a skirmish; entry 0 belongs to no invention.
extern const uint8_t ScirmishTalalmanyFejlesztes[193];

// The radar ranges every empire starts with, by radar kind.
extern const float RadarHatotav2Init[8];

// Game types of InitNewGame.
enum : int {
    NEWGAME_CAMPAIGN = 0,
    NEWGAME_SCENARIO = 1,   // a single scenario or a tutorial chapter
    NEWGAME_MULTIPLAYER = 2,
    NEWGAME_SKIRMISH = 3,
    NEWGAME_DEMO = 4,
    NEWGAME_LOAD_RESET = 5, // the reset before a saved game is read
};

// Sets the world up for a new game of the type. A campaign of 0 (type 0 only) and a difficulty of 0 are taken
// from "campaign" and "Difficulty" of "init/config"; a campaign that stays 0 becomes a skirmish of 7 computer
// players. The set-up's own draws use random stream 1; equal seeds and settings give equal worlds.
void InitNewGame(int seed, int type, int campaign, int difficulty);
// The ground-battle fields' opening views (camera, angle, follow value, no end countdown) of every planet in play.
void NewGameWarfareViews();
// The inventions no empire starts with (89, 124, 159: not researched, not known to spies) and invention 147's second
// prerequisite.
void NewGameLockedInventions();
// The starting inventions: the campaign's head start by difficulty, each skirmish empire's technology level, and
// which players know of each other's developed inventions.
void InitAdvancedTalalmanyok(int type);
// Populates the home planets of a skirmish and gives each empire its further planets.
void InitScirmishBolygok();
