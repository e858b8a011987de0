// Espionage: each player empire's spies (recruiting, copying, price), the local player's spy reports, the mission
// table's prices, durations and success chances, the daily espionage pass with the captor's decision, and the
// espionage commands 71 to 76 as every peer applies them. Legacy thread only.
//
// Every draw of these rules comes from stream 4, so that all peers agree; the screen's escape estimate draws on a
// stream its caller names. Reports, ticker lines and story hooks concern the local player's empire only; the rules
// act on every empire alike.
#pragma once

#include "sources_base/world/saved_records.h"

#include <cstdint>
#include <initializer_list>

// The espionage commands; 77 to 79 belong to the range but are not sent.
constexpr int MULTI_SPY_ELBOCSAT = 71;   // dismiss: slot
constexpr int MULTI_SPY_VISSZAHIV = 72;  // recall: slot
constexpr int MULTI_SPY_KULDETES = 73;   // send: slot, mission, target empire, first and second target, days
constexpr int MULTI_SPY_SORS = 74;       // captor's decision: fate, the spy's empire, the spy's slot
constexpr int MULTI_SPY_JELENTKEZO = 75; // answer to an applicant: 1 hire, 2 send away, 3 come back later; slot
constexpr int MULTI_SPY_TUDAS = 76;      // spend a skill point: slot, skill

// Places per empire (slots 1 to 12; slot 0 is the reserve) and reports kept.
constexpr int KEM_MAX = 12;
constexpr int KEM_BESZOLAS_MAX = 50;

// Living hired spies per empire 1 to 8 (status above 0, not an applicant), recounted by the pass and the commands.
extern int32_t HanyKemVan[9];
// The local player's reports 1 to KemHanyBeszolas, oldest first (entry 0 unused).
extern KemBeszolasTipus KemBeszolasok[KEM_BESZOLAS_MAX + 1];
extern int32_t KemHanyBeszolas;
// Per empire 1 to 8: the kidnapped family member (1 to 5, 0 none) and the empire holding him.
extern int32_t CsaladtagElrabolvaKi[9];
extern int32_t CsaladtagElrabolvaKialtal[9];

// Recruiting tables: a template spy per race 1 to 14, experience thresholds by rank 1 to 20, skill points per rank
// by race, and the hiring and mission price factors by the paying empire's race.
extern KemTipus KemTartalekok[15];
extern const int32_t KemRangXPHatar[21];
extern const int32_t KemSzintLepesSzetoszthato[15];
extern const float KemFelvetelPenzSzorzoFajonkent[15];
extern const float KemKuldetesPenzSzorzoFajonkent[15];
// Training (mission 1) by level 1 to 5: price, days, experience.
extern const int32_t TrainingKuldetesAr[6];
extern const int32_t TrainingKuldetesIdo[6];
extern const int32_t TrainingKuldetesXP[6];
// The 37 code names.
extern const char* const KemNevek[37];

// Recruits a spy for empire 1 to 8 in its first free place: race, code name, rank, experience and skills drawn.
// Answers the slot, -1 when the table is full (or the empire is no player).
int Spy_New(int e);
// Copies the spy in place fromSlot of empire from into a free place of empire to (the source is freed, the copy is
// ready); -1 when the table of to is full, and nothing changes.
int Spy_Copy(int to, int from, int fromSlot);
// What hiring the spy in place j costs empire e: 0 for a spy of race 14, else 3000 per rank times the race factor.
int32_t Spy_MennyiPenzbeKerul(int e, int j);
// Files a report for the local player: hands the values to the story engine first, drops the oldest report when
// 50 are kept, and puts the ticker line of kinds 1 to 6 (not for a capture).
void Spy_Beszolas(int MiTortent, int Kem, int MitSzolBe, bool Sikeres, int Statusz, int Kuldetes, int CelBirodalom,
                  int Cel, int Cel2, int BeszolasParam1, int BeszolasParam2, int BeszolasParam3, int BeszolasParam4,
                  int BeszolasParam5);

// Price of a mission for empire e (training: of the level), and its length in days.
int32_t SpyMissionPrice(int e, int mission, int level);
int32_t SpyMissionDays(int mission, int level);
// Success chance in percent of the spy in place j of empire e on the mission against the target empire, as the
// screen and the computer players see it.
int KemEselySzamolas2(int e, int j, int mission, int target);
// Percentage of simulated capture checks (trials, at least 1, drawn on the stream) that the spy survives.
int KemEselySzamolas1(int e, int j, int mission, int target, int trials, int stream);
// Whether the mission can currently work against the target with these targets.
bool KemEselyLehetseges(int e, int j, int mission, int target, int cel, int cel2);
// The best first target of a computer player's mission; 0 when there is none to offer.
int KemEselyGetBest(int e, int j, int mission, int target);

// The daily espionage pass over every spy of the living player empires.
void FRISSIT_Spy();
// Applies the captor's decision, a fate 1 to 6 (released, taken into service, turned, executed, escaped, died
// escaping), to the captured spy in place slot of empire owner.
void DontottAKemSorsarol(int captor, int fate, int owner, int slot);
// Recounts HanyKemVan for every living player empire not of race 5.
void KemekMegszamol();

// Applies every espionage command of the replayed turn in turn order, then recounts. A record whose sender, slot,
// mission, target, fate, answer, skill or days is out of range, or whose spy is no longer captured or was not
// captured by the sender (74), is dropped with one log line; a command that no longer fits the data is dropped silently.
void MULTIGET_Spy();
// Sends an espionage command of the local player with its fields (the layouts above).
void Spy_SendCommand(int type, std::initializer_list<int32_t> fields);
// The fate the captor's peer sends for a choice 1 to 4: taking into service (2) or turning (3) first tries the
// prisoner's escape on stream 0, which makes the fate 5 (escaped) or 6 (died).
int Spy_CaptorFate(int choice, int owner, int slot);
