// Research of every empire: the invention states kept in step with the prerequisite tree, the one way an invention
// becomes developed, the per-tick progress paid out of the research budget, the research commands of the replayed
// turn with the local player's sending side, and the research screen's state that saved games keep. Legacy thread.
//
// Invention states (rProjectAllapot per empire): 0 not available, 1 locked, 2 visible, 3 researchable, 4 being
// researched, 5 developed.
#pragma once

#include <cstdint>

enum : int {
    MULTI_RESEARCH_STOP = 41,   // invention (4 bytes): stop the research, the points collected stay
    MULTI_RESEARCH_START = 42,  // invention (4 bytes): research it
    MULTI_RESEARCH_SURGOS = 43, // no field: urgent research on or off
    MULTI_RESEARCH_MIND = 49,   // no field: develop every invention some empire 1 to 8 may have
};

// The second race preference of each invention (races 0 to 8), read by the automatic tank designs. No source of
// its values exists, so it stays all 0 (only the first preference weighs).
extern uint8_t Talalmanyok2[193][9];

// Research point gain of computer empires by difficulty 0 to 4.
extern const float FejlesztesSebessegSzorzo[5];
// Per race 0 to 14: the factor of the points an invention needs, and of its price.
extern const float FajSpeckoKutatasIdoSzorzo[15];
extern const float FajSpeckoKutatasMoneySzorzo[15];
// The race's factor from one of those tables; a race beyond them counts 1.
float FajSzorzo(const float (&tabla)[15], int faj);
// The progress of a developed invention a of empire e (1 to 192, 0 to 18): its points by the race's factor,
// truncated, within the 32-bit range.
int32_t TeljesKutatas(int e, int a);

// Every laboratory level of empire e reaches what invention a (1 to 192) needs of kinds 1 to 3.
bool LaborokElegendok(int e, int a);

// Raises locked (1) and visible (2) states of every empire 1 to ProgramPlayers2 as far as the developed
// prerequisites allow; never lowers a state and leaves 0, 3, 4 and 5 alone.
void Research_TalalmanyUjraSzamol();
// Empire e develops invention a (whatever caused it): full progress, state 5, the automatic design of a new hull
// for a human player, the recomputation, the end of that research; invention 149 brings 170 with it. Nothing
// happens when a is already developed, or when e or a is outside the tables.
void TalalmanyKifejlesztve(int e, int a);
// One game tick of research for empires 1 to 18.
void FRISSIT_Research();

// Applies every research record (types 41 to 49) of the replayed turn in turn order. A record whose sender is no
// empire, whose field has another size or whose invention is outside 1 to 192 is dropped with one log line.
void MULTIGET_Research();
// The local player's start/stop action and urgent toggle; each sends its command unless one is on its way.
void ResearchStartStop();
void ResearchDoubleGomb();

// --- The research screen's state --------------------------------------------------------------------------------

// The chosen area (1 to 12), its slot (1 to 16) and the invention they make, (area - 1) * 16 + slot.
extern int32_t ResearchTerulet, ResearchMezo, ResearchTalalmany;
// Per area 1 to 12 the chosen slot (1 to 16, or -1 when the area shows nothing); a new game starts with Def.
extern int32_t Terulet_Akt[13];
extern const int32_t Terulet_Akt_Def[13];
// The area the selector turns to the front on entry.
extern int32_t ResearchOldForgato;
// Each area's position in the Page Up / Page Down cycle, and the chosen area's position.
extern const int32_t Terulet_Melyik[13];
extern int32_t ResearchAktTeruletSorszam;
// The names of areas 1 to 12, at most 29 characters.
extern char Terulet_Nev[13][30];
// The screen's four information lines: text, characters typed so far, and the start count (a negative one
// delays the typing).
struct InfoSorTipus {
    char szoveg[180];
    float hossz;
    int32_t kezdet;
};
extern InfoSorTipus InfoSorok[4];
// A start or stop command of the local player is on its way.
extern bool ButtonPressed;
// The 3D button to animate (204 the start/stop button), the second one and the last one, and whether their
// animations start anew.
extern int32_t ResMelyikGombot, ResMelyikGombot2, ResMelyikGombotOld;
extern bool ResGombNew, ResGombNew2;
// The urgent button shows pressed; the screen's opening animation has ended.
extern bool Double_Lenyomva, resKINYITVA;

// Reads (mode 1) or writes (mode 2) the screen state of a saved game: ResearchOldForgato (4 bytes), then
// Terulet_Akt (52 bytes). Reading changes nothing unless both records are there; values outside their ranges
// are read as the new-game ones. False when a record is missing.
bool Research_Save(int mode, int version);
// The screen state of a new game: every area at slot 1, area 3 and invention 33 chosen.
void NEWGAME_Research();
// The area names from text section 4, group 3, items 1 to 12.
void Research_LoadStrings();
