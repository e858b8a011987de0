// The shown battle's result; see the header.
#include "sources_base/space_battle/spacewar_result.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL_log.h>

#include <cstdio>
#include <string>

namespace {

// Items of text group 11/1.
constexpr int TEXT_WON = 30, TEXT_LOST = 31, TEXT_OVER = 32, TEXT_WINNER = 33, TEXT_COLUMNS = 34, TEXT_ROWS = 37,
              TEXT_GO_ON = 42;

// The panel in the middle of the battle area, clear of the top bar, the control bar and the button column.
constexpr int PANEL_X = 170, PANEL_Y = 140, PANEL_W = 300, PANEL_H = 178;

// The colours of the battle's overview: the player's side, its enemies, the others; captions.
constexpr int COLUMN_COLOUR[3] = {41, 42, 33};
constexpr int CAPTION_COLOUR = 33, TITLE_COLOUR = 2, GO_ON_COLOUR = 1;

// The slot whose result was last logged; a result is logged once, when it is first written.
const SpwC* logged = nullptr;

QTV_AT_START(Legacy_RegisterReset([] { logged = nullptr; }));

std::string text(int item) { return std::string(static_cast<const char*>(GetString(11, 1, item))); }

std::string empire_name(int e) {
    return e >= 1 && e <= 18 ? std::string(static_cast<const char*>(Birodalom_Nev[e])) : std::string();
}

// A figure in a field of five: thousands with a K beyond that.
std::string figure(int v) {
    char s[16];
    if (v > 99999) std::snprintf(s, sizeof s, "%dK", v / 1000);
    else std::snprintf(s, sizeof s, "%d", v);
    return s;
}

} // namespace

spacewar_result_t SpaceWarResult(const SpwC& s) {
    spacewar_result_t r;
    const int me = s.jatekos;
    const auto column = [&](int e) { return e == me ? 0 : me >= 1 && me <= 18 && s.haboru[me][e] == 1 ? 1 : 2; };
    for (int e = 1; e <= 18; ++e) {
        const oldaltipus& o = s.oldalak[e];
        if (o.shipsIn == 0 && o.fightersIn == 0 && o.veszteseg == 0) continue;
        spacewar_result_side_t& c = r.sides[column(e)];
        c.ships_in += o.shipsIn;
        c.ships_lost += o.shipsLost;
        c.fighters_in += o.fightersIn;
        c.fighters_lost += o.fightersLost;
        c.strength_lost += o.veszteseg;
        r.others = r.others || column(e) == 2;
    }
    r.winner = s.gyoztes >= 1 && s.gyoztes <= 18 ? s.gyoztes : 0;
    r.title = r.winner == 0 ? TEXT_OVER : r.winner == me ? TEXT_WON : column(r.winner) == 1 ? TEXT_LOST : TEXT_OVER;
    return r;
}

bool SpaceWarResultShown(const SpwC& s) {
    return s.aktiv && s.latszik && s.battleOver && s.vegeKepernyo && !s.exitFlight;
}

void SpaceWarResultGoOn(SpwC& s) {
    if (!SpaceWarResultShown(s) || Atlepes || AktKepKell != 0) return;
    AktKepKell = SCREEN_GALAXY_MAP;
    // The ground battle on the battle's planet, when one followed and is still undecided, is next: the view flies
    // out over the galaxy map to the colony screen.
    if (s.groundBattleNext && GetWarfareStatus(s.bolygo) == 1) {
        AktKepKell = SCREEN_COLONY;
        AktPlanetKell = s.bolygo;
    }
    SetIdoLelassit(0);
}

void SpaceWarResultPanel() {
    const int32_t menet = FaderHanyadikMenet;
    FaderHanyadikMenet = 2;
    FadeKerettelKerekit(PANEL_X, PANEL_Y, PANEL_W, PANEL_H, 0, 15, 25, 200, 0, 40, 60, 120, false, 0, 0, 0, 0);
    FaderHanyadikMenet = menet;
}

void SpaceWarResultTexts(const SpwC& s) {
    if (!SpaceWarResultShown(s)) {
        if (logged == &s) logged = nullptr;
        return;
    }
    const spacewar_result_t r = SpaceWarResult(s);
    const std::string title = text(r.title);
    const std::string winner = r.winner ? text(TEXT_WINNER) + " " + empire_name(r.winner) : std::string();
    const int columns = r.others ? 3 : 2;
    if (logged != &s) {
        logged = &s;
        const spacewar_result_side_t &own = r.sides[0], &enemy = r.sides[1];
        SDL_Log("space battle result: %s; winner %d; ships %d in, %d lost; enemy ships %d in, %d lost", title.c_str(),
                r.winner, own.ships_in, own.ships_lost, enemy.ships_in, enemy.ships_lost);
    }
    const int32_t szorzo = KiirStrSzinSzorzo;
    KiirStrSzinSzorzo = 100;
    const int middle = PANEL_X + PANEL_W / 2;
    KiirStr(title.c_str(), middle, PANEL_Y + 12, 24, 4, 3, TITLE_COLOUR);
    if (!winner.empty()) KiirStr(winner.c_str(), middle, PANEL_Y + 32, 36, 3, 3, CAPTION_COLOUR);

    // A table: the captions at the left, a right-aligned column of five characters per side.
    const int left = PANEL_X + 14, first = PANEL_X + PANEL_W - 14 - columns * 48;
    int y = PANEL_Y + 56;
    for (int c = 0; c < columns; ++c)
        KiirStr(text(TEXT_COLUMNS + c).c_str(), first + c * 48, y, 6, 3, 2, COLUMN_COLOUR[c]);
    y += 16;
    for (int row = 0; row < 5; ++row, y += 13) {
        KiirStr(text(TEXT_ROWS + row).c_str(), left, y, 18, 3, 0, CAPTION_COLOUR);
        for (int c = 0; c < columns; ++c)
            KiirStr(figure(r.sides[c].*SPACEWAR_RESULT_ROWS[row]).c_str(), first + c * 48, y, 6, 3, 2,
                    COLUMN_COLOUR[c]);
    }
    KiirStr(text(TEXT_GO_ON).c_str(), middle, PANEL_Y + PANEL_H - 16, 60, 2, 3, GO_ON_COLOUR);
    KiirStrSzinSzorzo = szorzo;
}
