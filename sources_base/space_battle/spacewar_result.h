// The result of the shown space battle once it is over: who won and what each side brought into it and lost, on a
// panel over the battle until the player clicks or presses a key; then the view flies back to the galaxy map.
#pragma once

class SpwC;

// One column of the result: the local player's side, its enemies or the others.
struct spacewar_result_side_t {
    int ships_in = 0, ships_lost = 0, bases_in = 0, bases_lost = 0, fighters_in = 0, fighters_lost = 0, guns_in = 0,
        guns_lost = 0, strength_in = 0, strength_lost = 0;
};

// The rows of the result's table, top down, by the field of a column each shows, in pairs of what was brought in
// and what was lost; a pair of the space bases, the fighters or the planet's guns shows only where some fought.
inline constexpr int spacewar_result_side_t::*SPACEWAR_RESULT_ROWS[10] = {
    &spacewar_result_side_t::ships_in,    &spacewar_result_side_t::ships_lost,
    &spacewar_result_side_t::bases_in,    &spacewar_result_side_t::bases_lost,
    &spacewar_result_side_t::fighters_in, &spacewar_result_side_t::fighters_lost,
    &spacewar_result_side_t::guns_in,     &spacewar_result_side_t::guns_lost,
    &spacewar_result_side_t::strength_in, &spacewar_result_side_t::strength_lost};

struct spacewar_result_t {
    int title = 0;  // item of text group 11/1: won, lost, or over without a side of the player's winning
    int winner = 0; // the winning empire, 0 when nobody is left
    spacewar_result_side_t sides[3]; // the player's, its enemies', the others'
    bool others = false;             // a third party took part
    bool shown[10] = {};             // the rows of SPACEWAR_RESULT_ROWS the table shows
};

// The slot's battle as its local player reads it.
spacewar_result_t SpaceWarResult(const SpwC& s);
// The result is on the screen: the shown battle is over and its view has not yet begun to fly out.
bool SpaceWarResultShown(const SpwC& s);
// The player goes on from the result: the galaxy map is asked for (the view flies out, then the battle ends).
void SpaceWarResultGoOn(SpwC& s);
// Where the panel and its lines stand on the logical screen: the panel in the middle of the battle area, clear of
// the top bar, the control bar and the button column, as tall as its rows need.
struct spacewar_result_layout_t {
    static constexpr int ROW_STEP = 13, COLUMN_STEP = 48;
    int x = 170, y = 140, w = 300, h = 178;
    int title_y = 0, winner_y = 0, columns_y = 0, first_row_y = 0, go_on_y = 0;
    int columns = 2, first_column_x = 0; // the columns' right edges step by COLUMN_STEP from first_column_x
};
spacewar_result_layout_t SpaceWarResultLayout(const spacewar_result_t& r);
// The panel, queued before the frame's 3D pass, and its texts, written after it.
void SpaceWarResultPanel(const SpwC& s);
void SpaceWarResultTexts(const SpwC& s);
