// Story events: the hooks through which the game reports what happens, the event predicates the blocks ask, the
// story game tick, the story network records and the small script helpers.
#pragma once

#include <cstdint>

struct spwsflotta;
class WF_Tank;

// --- Game hooks --------------------------------------------------------------------------------------------------
void Story_FleetArrivedSave(int fleet);
void Story_FleetArrivedCheck();
void Story_SpaceBattleStarted();
void Story_SpaceBattleFinished(spwsflotta* fleets, int count, int checkNow);
void Story_SpaceBattleFinishedCheck();
void Story_GroundBattleSimulateCheck(int fleet, int planet);
void Story_GroundBattleStarted(int fleet, int planet);
void Story_GroundBattleFinishedSave(int fleet, int planet, bool attackerWon);
void Story_GroundBattleFinishedCheck();
void Story_MessageSelected(int kind, int answer);
void Story_MessageElevules(int kind);
void Story_LetiltasCheck(int kind, int part);
void Story_MessageMegnezes(int kind);
void Story_ArrivedToRadarRangeFleet(int fleet);
void Story_ArrivedToRadarRangeBolygo(int planet);
void Story_Special(int type, int d1 = 0, int d2 = 0, int d3 = 0, int d4 = 0, int d5 = 0, int d6 = 0, int d7 = 0);
// A special event of the local player's own action on a screen (a device deployed, a target picked, a ship sold):
// a network game runs no story check for it.
void Story_PlayerSpecial(int type, int d1, int d2 = 0);
void Story_Diplomacy_Special(int which, int empire);
void Story_KemEsemeny();
bool StoryEredmenyKemElkapasa(int owner, int spy, int mission, int targetRace, int target, int target2);
bool StoryEredmenyKemSikeres(int owner, int spy, int mission, int targetRace, int target, int target2);
// The story game tick: counters, the earthquake's end, the day event. The counters count down the time units the
// tick's date step added (`lepes`; without it, the speed factor as the story tick begins); one started after the
// date step counts the speed factor as it stands when its turn comes.
void FRISSIT_Story(int32_t lepes);
void FRISSIT_Story();
// The replay of the story records 101 to 109.
void MULTIGET_Story();
// The volcanic eruption of a planet.
void Story_VulkanKitores(int planet);
// A maddened player's unit picks its targets.
void StoryMadTankFrissit(WF_Tank* unit);

// The story mission id of each of the 12 story spy missions (missions 14 to 25).
extern int32_t StoryKuldetes[12];
// The multiplayer game modes: the only stories a peer's start record may start.
constexpr int ST_MULTI_ELSO = 1001, ST_MULTI_UTOLSO = 1006;
// The story records. An answer to a message (its kind and answer) and a message's lapse (its kind) are records in a
// network game, so that the stories see another player's message events alike on every peer.
constexpr int MULTI_STORY_START = 101, MULTI_STORY_SPECIAL = 102, MULTI_STORY_ANSWER = 103, MULTI_STORY_EXPIRED = 104;
// The empire whose player answered, read or let lapse the message of the event being checked (this peer's EN for
// its own); a story that answers for the player alone tests it with st_OwnMessage.
extern int32_t Story_MessageEmpire;

// --- Event predicates ----------------------------------------------------------------------------------------------
bool st_ArrivedB(int fleet, int planet);
bool st_ArrivedF(int fleet, int target);
bool st_ArrivedS(int fleet);
bool st_SpWarStart(int fleet);
bool st_SpWarStartID(int index);
bool st_SpWarStartTulaj(int empire);
bool st_GrWarStart(int fleet, int planet);
int st_SpWarPart(int fleet);
int st_SpWarPartID(int index);
int st_SpWarPartTulaj(int empire);
bool st_SpWarWin(int fleet);
bool st_SpWarLose(int fleet);
bool st_GrWarPart(int fleet, int planet);
bool st_Counter(int counter);
bool st_Message(int kind, int answer);
bool st_Elevul(int kind);
bool st_Letilt(int kind, int part);
bool st_oldLetilt(int kind, int part);
bool st_Olvas(int kind);
// The message event being checked is this peer's own player's.
bool st_OwnMessage();
bool st_RangeF(int fleet);
bool st_RangeB(int planet);
bool st_StoryFinish(int story);
bool st_Signal(int story, int type);
bool st_Diplomacia(int which, int empire);
bool st_Special(int type, int d1, int d2, int d3);
bool st_KemElkap(int mission);
bool st_KemSiker(int mission);
bool st_KemEsemeny();
bool st_KemMeghalt(int spy);
bool st_KemTalalmany();
bool st_KemTalalmanyLista();
bool st_Daily();

// --- Script helpers --------------------------------------------------------------------------------------------------
void st_SendSignal(int story, int type);
int st_Diff(int a, int b, int c, int d);
void st_AddMoney(int amount, int empire);
bool st_TalalmanyAdhato(int invention, int empire);
bool st_TalalmanyNincsMeg(int invention, int empire);
int st_BolygoErtek(int planet);
int GetENRadar();
int st_bTav(int planet1, int planet2);
int st_tav(int x1, int y1, int x2, int y2);
float dist(float x1, float y1, float x2, float y2);
float distsq(float x1, float y1, float x2, float y2);
void make_point_in_dist(float* x, float* y, float x1, float y1, float x2, float y2, float d);
void st_lExport();
