// The computer players' lasting state and the foundation of their daily decisions: the set-up at a new game and
// for an empire whose network player left, the figures every daily step shares (centre, main fleet, acquaintance
// clock), the count of an empire's wars, the computer designs kept current per hull, and the choice of the next
// research. Legacy thread; every peer runs the same steps on the same world.
#pragma once

#include "sources_base/world/saved_records.h"

#include <cstdint>

// Per empire 0 to 18 (entry 0 unused); saved with the world.
extern int32_t MiFoBolygo[19];                          // main planet, 0 none
extern int32_t MiFoFlotta[19];                          // main fleet, 0 none
extern int32_t MiBirodalomKozeppontX[19], MiBirodalomKozeppontY[19]; // mean planet position, truncated
extern int32_t MiUtolsoSzarKolonizalas[19];             // the planet a coloniser last had to flee from
extern int32_t MiMennyiIdeigNemPakolhatFelTankot[19];   // days the main fleet loads no tanks
extern int32_t MiMennyiIdeigTartATankPakoloFazis[19];   // days left of the tank-loading phase
extern int32_t MiMennyiIdeigNemLehetTervUpgrade[19];    // days during which designs are not refitted
extern uint8_t VanUresBolygo[19];                       // bit 0: empty planets are worth colonising
extern int16_t MiTervMutato[19][25];                    // the normal computer design per hull 1 to 24, 0 none
extern int16_t MiTervMutatoSpec[19][25];                // the special computer design per hull 1 to 24, 0 none
extern uint8_t MiFelderitesRacs[19][21][21];            // the scouting grid, cells 1 to 20
extern MiGyarthatoCuccTipus MiGyarthatoCuccok[19][11];  // production categories 1 to 10

// A new game: every empire's computer state, every relation record reset to peace, the first relations, the
// planetless empires dead, the production categories cleared.
void INIT_MI();
// The computer takes over empire e (alive, not human): its state reset, no design refit for 720 days.
void INIT_MI_KIESETT(int e);
// The figures of every living empire that the daily steps share: centre, main fleet with its name, and the
// acquaintance clock.
void FRISSIT_MI_SZAMOLAS();
// Empires 1 to ProgramPlayers2 at war with e.
int MI_HannyalHarcol(int e);
// Keeps a computer empire's normal and special design per hull current with its inventions, creating them when
// the hull becomes available, and refits its other designs (unless the refit block runs). force designs colony
// and terraformer hulls even when no empty planet is worth colonising.
void FRISSIT_MI_DESIGN(int e, bool force);
// A computer empire that researches nothing chooses the researchable invention of the lowest non-zero priority
// for its race (races above 8 use race 1's).
void FRISSIT_MI_FEJLESZTES(int e);

// The speed class of a fleet of speed a against one of speed b (shared by the danger test and the target choice):
// trunc(5 + 50 (a - b) + 0.5) within 0 (b much faster) to 10.
int mi_speed_class(float a, float b);

// --- Danger and flight (no random draws: every peer decides alike from the world and Ido) ------------------------

// The danger state of fleet f at (x, y) within reach r: 0 safe, 2 danger, 3 close danger. The last visible foreign
// fleet whose value (strength x hit points) beat the threshold left by the earlier ones is written to *threat with
// its distance; both are written only when one is recorded (callers clear them first). The flag has no effect.
int CheckVeszelyesHely(int fleet, float x, float y, float r, bool, float* distance, int* threat);
// Fleet f would be in danger at (x, y): only the destination is tested.
bool CheckVeszelyesVonal(int fleet, float x, float y, float r);
// The angle at the fleet between the points a and b in degrees; 0 when either point lies on the fleet.
float BezartSzog(int fleet, float ax, float ay, float bx, float by);
// How safe (x, y) is for empire own against empire enemy: near own planets, far from the enemy's. The fleet
// argument has no effect.
float MenekulesSuly(int fleet, int own, int enemy, float x, float y);
// The daily flight decision of a fleet with its target kind (0 none or a point, 1 a planet, 2 a fleet) and number:
// 0 nothing ordered (or stopped), 1 gathers with another fleet, 2 or 3 flees (3 in close danger).
int MenekulesHaKell(int fleet, int mode, int index);

// --- Daily steps of a computer empire ----------------------------------------------------------------------------

// Production: counts the computer designs per category, fills every idle production line of the empire's planets,
// sends their ships to the main planet and on day 20 sells the slowest warships when they are a small part of the
// fleet. Draws on stream 10.
void FRISSIT_MI_GYARTAS(int empire);
// Colonisation: looks for the best empty planet, keeps VanUresBolygo, sends a coloniser and, when nothing is left
// to colonise, deletes the colony-ship and terraformer designs with everything built of them. Draws on stream 10.
void FRISSIT_MI_KOLONIZALAS(int empire);
// The fleet step: war declaration, the main fleet's target, tank logistics, flight and gathering, and the fleets'
// orders. Draws on stream 10.
void FRISSIT_MI_FLOTTAK(int empire);
// The empire that the given empire would most like to attack, 0 when none.
int MI_KitAkarTamadni(int empire);
// Espionage: dismisses a spy beyond the allowed number, divides the spies into agents and counter-intelligence,
// spends their skill points, now and then sends the best agent on a mission against another empire and keeps the
// others training or on counter-intelligence duty, paid from the spying budget. Empires 1 to 8; draws on stream 10.
void FRISSIT_MI_KEMKEDES(int empire);

// --- The daily turn ----------------------------------------------------------------------------------------------

// Per race 1 to 14: the percentage of an empire's planets given the production programme, and the race's military
// build programme.
extern const int32_t FajMiBolygokHanyadReszeGyartas[15];
extern const int32_t FajMiBolygokMilyenKatonaiAutiBuild[15];

// --- Diplomacy ---------------------------------------------------------------------------------------------------

// Whether computer empire a wants a ceasefire, peace, a non-aggression pact, an alliance or a trade agreement with b;
// bonus adds to the relation side (1000 more in a network game). False for empires outside 1 to 18.
bool SzeretneTuzSzunetet(int a, int b, int bonus);
bool SzeretneBeketKotni(int a, int b, int bonus);
bool SzeretneNonAgressionPackot(int a, int b, int bonus);
bool SzeretneSzovetseget(int a, int b, int bonus);
bool SzeretneTradeAggreementet(int a, int b, int bonus);
// a holds back hostile remarks towards a much stronger b it is at war with (or has no relation to).
bool NemAkarBeszolni(int a, int b);
// The local player still has an unanswered offer of the empire (single player only).
bool Diplomacy_WaitingForReply(int empire);
// The value of an item of a message for the empire: money 0, star-map information 1, planet 2, invention 3, family
// member 4, declaring war 5 (the value names the empire), peace 6 (0). giving: the empire would give the item away;
// exchange: the item is part of an exchange; state: the receiver's treaty state towards the sender.
int32_t DiplomaciaErtek(int empire, int type, int value, bool giving, bool exchange, int state);
// The daily initiative pass: every computer player empire now and then approaches another with a message of its
// own choice, and may declare war. Draws on stream 9.
void MI_DIPLOMACY();

// --- Answers -----------------------------------------------------------------------------------------------------

// The relation facts that MegallapitViszonyValtozokat derives (kept until the next derivation): alliance, war or
// ceasefire, power class (0 the viewer clearly stronger, 2 clearly weaker, else 1), many caught spies, bad relation,
// distrust.
extern bool vv_Szovetsegesek, vv_Harcolnak, vv_SokatKemkedett, vv_RosszViszony, vv_Megbizhatatlan;
extern int32_t vv_Eroviszony;
// Derives the facts of a's view of b (empires outside 1 to 18: no fact holds, power class 1).
void MegallapitViszonyValtozokat(int a, int b);
// The reason code that selects the wording of a message a sends to b on its own initiative (c 2), or of b's answer
// to a's message (any other c). A refusal's code may use stream 9, which is put back: the code never changes the game.
int MiertValaszoltAztAmitValaszolt(int a, int b, int c, int kind, bool accepted);
// A computer receiver's yes or no to a message (it may move favours for a gift or a granted demand).
bool EldontIgenNemUzenet(const DiplomaciaiUzenetTipus& message);
// The decision on a counter-offer: the parity of the C library generator's next value.
bool EldontIgenNemValasz(const DiplomaciaiValaszTipus& answer);

// Empire e is played by the computer: alive, not human, and BirodalomMIzik bit 0 set.
bool MI_Gepi(int e);
// The daily turn: the shared figures, then for every computer empire 1 to ProgramPlayers2 the main planet, every
// planet's build programme, priority and tax, production, espionage (player slots, spying enabled), colonisation,
// fleets, research and the budget sliders by danger state; last the budget shares of every empire.
void FRISSIT_MI();
