// Stand-in for the story engine until it lands: what the world records, the scheduler and the shut-down ask of it.
#pragma once

#include "sources_base/world/cstr.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// While not 0 every fleet counts as always visible (saved with the game).
extern int32_t Story_Minden_Flotta_Latszik;
// The colour of a story design's name by its story design id; the stand-in knows no story colours and answers 0.
int st_GetTervSzin(int azonosito);

// The story engine's game tick; recorded.
void FRISSIT_Story();
// The story engine's replay step (records 101 to 109); the stand-in takes none, so they go with the turn.
void MULTIGET_Story();

// A story bucket: a count and two arrays.
class StoryVodorClass {
public:
    // Empties the bucket (count 0, both arrays freed); recorded.
    void Clear();
    // The story ids the bucket holds, in list order; the stand-in holds none.
    std::vector<int32_t> Azonositok() const;
};
extern StoryVodorClass StoryVodor[256];
extern StoryVodorClass HistoryVodor, OlvasasVodor, VegzesVodor, StartVodor, TalalmanyVodor;

// The block of story switches, 32-bit slots, saved whole with a game. Only the slots the legacy core reads or
// writes are named; the places of VanVirus and of the two colony-screen switches are this stand-in's choice.
struct StoryAdatTipus {
    int32_t Slot0[8];                   // slots 0 to 7
    int32_t HalvedPlanet;               // slot 8: the planet whose food loss to marks 200 to 204 is halved
    int32_t LabShareEmpire;             // slot 9: its laboratories also count for the local player (single player)
    int32_t TrackedFleet;               // slot 10: the story fleet whose radar (and itself) the local player sees
    int32_t ProblemLossSum;             // slot 11: food lost on planets with marks 200 to 204
    int32_t Slot12[2];                  // slots 12 and 13
    int32_t RadarBonus;                 // slot 14 (byte 56): the local player's radar level + 1
    int32_t GroundBattlePlanet;         // slot 15: the planet whose ground battle the story set up (stand-in's choice)
    int32_t NoConquestNoticePlanet;     // slot 16: the planet whose conquest posts no ticker line for the attacker
    int32_t DestroyerBuyBack;           // slot 17: a story buys the local player's hull-5 designs back
    int32_t Slot18;                     // slot 18
    int32_t MindenBolygoNeve;           // slot 19: every planet shows its name on the galaxy map
    int32_t Slot20[7];                  // slots 20 to 26
    int32_t ResearchBonus;              // slot 27: percent added to the local player's research speed (single player)
    int32_t groundDamageBonus;          // slot 28: percent added to the local player's ground damage (single player)
    int32_t groundDamageBonus2;         // slot 29: a second such percent
    int32_t Slot30[4];                  // slots 30 to 33
    int32_t SpareNextAttack;            // slot 34: the next attack has no diplomatic consequence (single player)
    int32_t Slot35[2];                  // slots 35 and 36
    int32_t retreatBanComputer;         // slot 37: computer empires skip the space battle retreat test (single player)
    int32_t retreatBanPlayer;           // slot 38: the local player's empire cannot retreat from space battles
    int32_t BaseLabLevel[3];            // slots 39 to 41: the local player's laboratory bonus of kinds 1 to 3
    int32_t Slot42[2];                  // slots 42 and 43
    int32_t DiplomacyFreeze;            // slot 44: computer empires propose no treaties and declare no wars
    int32_t Slot45;                     // slot 45
    int32_t GuardEmpire1;               // slot 46: computer fleets spare empire 1's planets (see the fleet step)
    int32_t GuardEmpire5;               // slot 47: the same for empire 5
    int32_t Slot48;                     // slot 48
    int32_t TervAjanlatVisszaszamlalo;  // slot 49 (byte 196): time units until the exchange's next story design
    int32_t NincsAutomatikusVegsoStory; // slot 50 (byte 200): no automatic final story
    int32_t VegsoStoryBirodalom;        // slot 51 (byte 204): the empire of the final story
    int32_t VanVirus;                   // slot 52: an epidemic runs
    int32_t StoryTruce[8];              // slots 53 to 60: empire e (at e - 1) spares the local player while not 0
    int32_t Slot61;                     // slot 61
    int32_t ColonyScrollRejtve;         // slot 62: the ticker waits on the colony screen
    int32_t ColonyHint;                 // slot 63: the colony screen shows the story hint
    int32_t NovaBomb;                   // slot 64: the nova bomb may be placed from the galaxy map
    int32_t Slot65[63];                 // up to slot 127
};
static_assert(sizeof(StoryAdatTipus) == 512, "StoryAdat is saved whole");
static_assert(offsetof(StoryAdatTipus, retreatBanPlayer) == 38 * 4);
static_assert(offsetof(StoryAdatTipus, TrackedFleet) == 10 * 4);
static_assert(offsetof(StoryAdatTipus, MindenBolygoNeve) == 19 * 4);
static_assert(offsetof(StoryAdatTipus, NoConquestNoticePlanet) == 16 * 4);
static_assert(offsetof(StoryAdatTipus, SpareNextAttack) == 34 * 4);
static_assert(offsetof(StoryAdatTipus, ResearchBonus) == 27 * 4);
static_assert(offsetof(StoryAdatTipus, DestroyerBuyBack) == 17 * 4);
static_assert(offsetof(StoryAdatTipus, DiplomacyFreeze) == 44 * 4);
static_assert(offsetof(StoryAdatTipus, GuardEmpire1) == 46 * 4);
static_assert(offsetof(StoryAdatTipus, GuardEmpire5) == 47 * 4);
static_assert(offsetof(StoryAdatTipus, StoryTruce) == 53 * 4);
static_assert(offsetof(StoryAdatTipus, ColonyHint) == 63 * 4);
extern StoryAdatTipus StoryAdat;

// The story lets the local player place the nova bomb on the planet; the stand-in answers
// st_bRakhatoNovabomb_Answer.
bool st_bRakhatoNovabomb(int planet);
extern bool st_bRakhatoNovabomb_Answer;

// The story's text for the sale row of a ship that cannot be sold (allowed: the row could be chosen otherwise);
// the stand-in answers "story:" with the design.
CString GetHosElkuldesStr(int empire, int design, bool allowed);

// Reports a special event with seven values and runs the story check; recorded with the event and a, and kept
// whole in Story_SpecialLog.
void Story_Special(int event, int a, int b, int c, int d, int e, int f, int g);
// A computer empire answered the special offer of the descriptor with this id; recorded with the id and the empire.
void Story_Diplomacy_Special(int id, int empire);
struct StorySpecialRecord {
    int v[8]; // event, a to g
};
extern std::vector<StorySpecialRecord> Story_SpecialLog;
// The value of a story variable: the stand-in answers st_vGet_Answer[id] for ids 0 to 1999, else 0.
int st_vGet(int id);
extern int st_vGet_Answer[2000];
// Starts story id; recorded with id and now.
void StartStory(int id, bool now);
// Plays a full-screen video with the game clock paused; recorded, the names kept in st_ShowAnimLog.
void st_ShowAnim(const char* name);
extern std::vector<std::string> st_ShowAnimLog;

// --- What the new-game set-up calls --------------------------------------------------------------------------------
// The story engine's new-game reset (its data tables read again); recorded.
void NEWGAME_Story();
// Generates the story of a new game; recorded.
void Story_Generate();
// Loads the story or scenario map of the game type; recorded with the type.
void InitStory(int type);

// --- What the console uses ------------------------------------------------------------------------------------

// The start parameter of the next story started by the console.
extern int32_t Story_SkipFirst;
// Ends a running story, recording it as finished when asked; recorded with the id and the flag.
void WIN(int id, bool record);
// Destroys a planet for a story; recorded with the planet.
void st_BolygoDestroy(int planet);
// Starts a story counter for the given days; recorded with the id and the days.
void st_szStart(int id, int days);
// The story counters 1 to sHanySzamlalo (at most 300): id and remaining game time (50 a day), -1 stopped.
struct sSzamlaloTipus {
    int32_t id;
    int32_t ido;
};
extern sSzamlaloTipus sSzamlalok[301];
extern int32_t sHanySzamlalo;
// The strength level of the story fleets (the galaxy map's debug overlay shows it); the stand-in answers 0.
int GetRndStoryLevel();
// Gives a story design a colour; recorded with the design and r << 16 | g << 8 | b.
void st_SetTervSzin(int design, int r, int g, int b);
// The design dump hook (it does nothing); recorded with the empire and the design.
void Debug_SaveTerv(int empire, int design);

// --- What the message system calls ---------------------------------------------------------------------------------
// Each raises its story event (first read, block entered, answer chosen, message expired) and runs the story check;
// recorded with their arguments. A test answers Story_LetiltasCheck through the hook with LetiltReszlet calls.
void Story_MessageMegnezes(int kind);
void Story_LetiltasCheck(int kind, int block);
void Story_MessageSelected(int kind, int part);
void Story_MessageElevules(int kind);

// --- What the galaxy creation uses ---------------------------------------------------------------------------

// Binds story planet id to the planet; recorded with the planet and the id (nothing for planet 0).
void st_bAddNewAzonosito(int planet, int id);
// Sets a story variable; the stand-in stores it where st_vGet answers it (ids 0 to 1999); recorded with id and value.
void st_vSet(int id, int value);

// --- What the strategic tick uses --------------------------------------------------------------------------------

// Story switches of the battle starts: no space battle may start; a space (ground) battle may not be resolved
// unseen.
extern int32_t Story_SpWarTiltas, Story_SpWarSimulateTiltas, Story_GrWarSimulateTiltas;
// A planet whose ground battle step is skipped for one tick (the driver clears it every tick).
extern int32_t Story_UtalokBarkacsolniDeNeLegyenGrwarFrissitesEzenABolygon;
class WF_Tank;
// The story's behaviour of a unit gone mad: it chooses what the unit attacks; recorded with the unit's slot.
void StoryMadTankFrissit(WF_Tank* unit);
// A marked fleet (planet) came into the local player's radar; recorded with the fleet (planet).
void Story_ArrivedToRadarRangeFleet(int fleet);
void Story_ArrivedToRadarRangeBolygo(int planet);
// A fleet arrived; recorded with the fleet.
void Story_FleetArrivedSave(int fleet);
// The story checks after a fleet's move; recorded.
void Story_FleetArrivedCheck();
void Story_SpaceBattleFinishedCheck();
void Story_GroundBattleFinishedCheck();
// A space battle starts; recorded.
void Story_SpaceBattleStarted();
// Ground battle start and end; recorded with fleet and planet (the end keeps attackerWon in
// Story_GroundBattleFinishedLog).
void Story_GroundBattleSimulateCheck(int fleet, int planet);
void Story_GroundBattleStarted(int fleet, int planet);
void Story_GroundBattleFinishedSave(int fleet, int planet, bool attackerWon);
extern std::vector<bool> Story_GroundBattleFinishedLog;
// Space battle settings of the stories: an empire that never fights the player's empire (1), and an empire that
// never fights empire 9 (0 none).
extern int32_t StoryUrharcViszony[19];
extern int32_t StoryUrharcBaratBirodalom;
struct spwsflotta;
// A space battle ended: the records are kept whole in Story_SpaceBattleFinishedLog; recorded with count and check.
void Story_SpaceBattleFinished(spwsflotta* records, int count, int check);
extern std::vector<std::vector<spwsflotta>> Story_SpaceBattleFinishedLog;
// The story step of a ground attack on the planet marked -8620; recorded with the fleet.
void Grwar8020hoz(int fleet);

// --- What the design exchange asks of the story ------------------------------------------------------------------
// A random story trade design id with its hull number into *hull; 0 when there is none. The stand-in answers
// st_GetRandomTradeTerv_Answer (id, hull) without drawing; recorded.
int st_GetRandomTradeTerv(int* hull);
extern int st_GetRandomTradeTerv_Answer[2];
// The slot of empire e's design made from story design id (created when missing); the stand-in answers
// st_GetTerv_Answer; recorded with empire and id.
int st_GetTerv(int e, int id, int mode);
extern int st_GetTerv_Answer;
// The cheap-market price rule on an offer slot; recorded with the slot.
void st_CheckTradeTervAr(int slot);

// --- What espionage asks of the story --------------------------------------------------------------------------------
// The 14 values of the last spy event (kind, spy, outcome, success, status, mission, target empire, targets, results),
// filed by Spy_Beszolas.
extern int32_t StoryKemParameterek[14];
// The story's spy event on StoryKemParameterek; recorded with the kind and the spy.
void Story_KemEsemeny();
// Whether a spy on a story mission is caught (he then dies), and whether a story mission succeeded. The stand-in
// answers StoryEredmenyKemElkapasa_Answer and StoryEredmenyKemSikeres_Answer; recorded with empire and slot.
bool StoryEredmenyKemElkapasa(int empire, int slot, int mission, int target, int cel, int cel2);
bool StoryEredmenyKemSikeres(int empire, int slot, int mission, int target, int cel, int cel2);
extern bool StoryEredmenyKemElkapasa_Answer, StoryEredmenyKemSikeres_Answer;
