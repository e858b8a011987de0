// The result of the shown space battle once it is over: who won and what each side brought into it and lost, on a
// panel over the battle until the player clicks or presses a key; then the view flies back to the galaxy map.
#pragma once

class SpwC;

// One column of the result: the local player's side, its enemies or the others.
struct spacewar_result_side_t {
    int ships_in = 0, ships_lost = 0, fighters_in = 0, fighters_lost = 0, strength_lost = 0;
};

// The rows of the result's table, top down, by the field of a column each shows.
inline constexpr int spacewar_result_side_t::*SPACEWAR_RESULT_ROWS[5] = {
    &spacewar_result_side_t::ships_in, &spacewar_result_side_t::ships_lost, &spacewar_result_side_t::fighters_in,
    &spacewar_result_side_t::fighters_lost, &spacewar_result_side_t::strength_lost};

struct spacewar_result_t {
    int title = 0;  // item of text group 11/1: won, lost, or over without a side of the player's winning
    int winner = 0; // the winning empire, 0 when nobody is left
    spacewar_result_side_t sides[3]; // the player's, its enemies', the others'
    bool others = false;             // a third party took part
};

// The slot's battle as its local player reads it.
spacewar_result_t SpaceWarResult(const SpwC& s);
// The result is on the screen: the shown battle is over and its view has not yet begun to fly out.
bool SpaceWarResultShown(const SpwC& s);
// The player goes on from the result: the galaxy map is asked for (the view flies out, then the battle ends).
void SpaceWarResultGoOn(SpwC& s);
// The panel, queued before the frame's 3D pass, and its texts, written after it.
void SpaceWarResultPanel();
void SpaceWarResultTexts(const SpwC& s);
