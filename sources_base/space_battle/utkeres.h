// The space battle's ship path finder: a bounded best-first search over a 128 x 128 x 8 cost grid of the battle
// box with the other ships drawn in as blocked boxes, then a back-trace and a straight-line shortcut, answering the
// next cell a ship should fly to. The same grid tells whether a ship's place is free. All state is global, shared
// by every battle and rebuilt by each call: one search at a time, legacy thread only, no allocation.
#pragma once

#include <cstdint>

struct urhajotipus;

constexpr int UTKERES_X = 128, UTKERES_Y = 128, UTKERES_Z = 8;
// Grid values: free and unvisited, blocked; 0 is a goal cell, 1 the start, others the cost of the way + 1.
constexpr uint16_t UTKERES_SZABAD = 65000, UTKERES_FAL = 65001;

// One open-list entry: a cell and its priority (cost + estimate, 16 bits).
struct NyitottTipus {
    uint16_t x, y, z, suly;
};

extern uint16_t tomb[UTKERES_X][UTKERES_Y][UTKERES_Z];
extern NyitottTipus nyitott[1001]; // a min-heap in slots 1 to hanynyitott
extern int32_t hanynyitott;
extern int32_t CELX, CELY, CELZ;
extern int32_t MaxSuly, MaxHeu;
extern bool vege, vege2;
// The answer: the cell to fly to next, its score, and whether this is the last leg (at the goal, or no step
// brings the ship nearer) or the next-to-last (the cell is one step from the start).
extern int32_t UtkeresEredmenyX, UtkeresEredmenyY, UtkeresEredmenyZ, UtkeresEredmenyW;
extern bool UtkeresUtolso, UtkeresUtolsoElotti;
// The target cell itself could not be reached: the goal region was widened.
extern bool UtkeresNemErhetTokeletesenCelba;
// The back-traced way, slots 1 to VisszaKeresesUtHossz: from the cell the search found back to the first cell
// after the start.
extern uint16_t VisszaKeresesX[1001], VisszaKeresesY[1001], VisszaKeresesZ[1001];
extern int32_t VisszaKeresesUtHossz;

// The next cell of the way of ship (index in ships, shipCount slots) from (sx, sy, sz) to (tx, ty, tz); a target
// within radius cells counts as reached.
void Utkeres(int sx, int sy, int sz, int tx, int ty, int tz, int radius, int ship, urhajotipus* ships,
             int shipCount);
// 1 when the ship's place is free of the other ships' boxes; rewrites the grid.
int utkereselfer(int ship, urhajotipus* ships, int shipCount);
// The two halves of one search step: offer a neighbour of a cell taken from the open list, and take the best.
void CheckNyitott(uint16_t x, uint16_t y, uint16_t z, uint16_t parentCost, uint16_t stepCost);
void KifejtBestNyitott();
// Marks the box blocked, clipped to the grid.
void TeglaRajzol(int x0, int y0, int z0, int x1, int y1, int z1);
// 0 when a cell of the box (clipped to the grid) is blocked, else 1.
int TeglaRajzol2(int x0, int y0, int z0, int x1, int y1, int z1);
// True when no sampled cell of the straight line between the two cells is blocked (the first is not sampled).
bool CheckLine(int x0, int y0, int z0, int x1, int y1, int z1);

// The legacy reset of the search state.
void Utkeres_Reset();
