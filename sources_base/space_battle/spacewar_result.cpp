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

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Items of text group 11/1; the rows' captions in the order of SPACEWAR_RESULT_ROWS.
constexpr int TEXT_WON = 30, TEXT_LOST = 31, TEXT_OVER = 32, TEXT_WINNER = 33, TEXT_COLUMNS = 34, TEXT_GO_ON = 42;
constexpr int TEXT_ROWS[10] = {37, 38, 45, 46, 39, 40, 47, 48, 49, 41};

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
        if (o.shipsIn == 0 && o.basesIn == 0 && o.fightersIn == 0 && o.gunsIn == 0 && o.strengthLost == 0) continue;
        spacewar_result_side_t& c = r.sides[column(e)];
        c.ships_in += o.shipsIn;
        c.ships_lost += o.shipsLost;
        c.bases_in += o.basesIn;
        c.bases_lost += o.basesLost;
        c.fighters_in += o.fightersIn;
        c.fighters_lost += o.fightersLost;
        c.guns_in += o.gunsIn;
        c.guns_lost += o.gunsLost;
        c.strength_in += o.strengthIn;
        c.strength_lost += o.strengthLost;
        r.others = r.others || column(e) == 2;
    }
    // The ships and the strength always; the bases, fighters and guns where any side brought some.
    for (int pair = 0; pair < 5; ++pair) {
        bool any = pair == 0 || pair == 4;
        for (const spacewar_result_side_t& c : r.sides) any = any || c.*SPACEWAR_RESULT_ROWS[2 * pair] != 0;
        r.shown[2 * pair] = r.shown[2 * pair + 1] = any;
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

spacewar_result_layout_t SpaceWarResultLayout(const spacewar_result_t& r) {
    spacewar_result_layout_t l;
    int rows = 0;
    for (bool shown : r.shown) rows += shown;
    // Five rows fit the panel as it first stood; each further row makes it taller, half of it upwards, so that it
    // stays clear of the control bar.
    const int more = std::max(0, rows - 5) * spacewar_result_layout_t::ROW_STEP;
    l.y -= more / 2;
    l.h += more;
    l.title_y = l.y + 12;
    l.winner_y = l.y + 32;
    l.columns_y = l.y + 56;
    l.first_row_y = l.columns_y + 16;
    l.go_on_y = l.y + l.h - 16;
    l.columns = r.others ? 3 : 2;
    l.first_column_x = l.x + l.w - 14 - l.columns * spacewar_result_layout_t::COLUMN_STEP;
    return l;
}

void SpaceWarResultPanel(const SpwC& s) {
    const spacewar_result_layout_t l = SpaceWarResultLayout(SpaceWarResult(s));
    const int32_t menet = FaderHanyadikMenet;
    FaderHanyadikMenet = 2;
    FadeKerettelKerekit(l.x, l.y, l.w, l.h, 0, 15, 25, 200, 0, 40, 60, 120, false, 0, 0, 0, 0);
    FaderHanyadikMenet = menet;
}

void SpaceWarResultTexts(const SpwC& s) {
    if (!SpaceWarResultShown(s)) {
        if (logged == &s) logged = nullptr;
        return;
    }
    const spacewar_result_t r = SpaceWarResult(s);
    const spacewar_result_layout_t l = SpaceWarResultLayout(r);
    const std::string title = text(r.title);
    const std::string winner = r.winner ? text(TEXT_WINNER) + " " + empire_name(r.winner) : std::string();
    if (logged != &s) {
        logged = &s;
        const spacewar_result_side_t &own = r.sides[0], &enemy = r.sides[1];
        SDL_Log("space battle result: %s; winner %d; ships %d in, %d lost; enemy ships %d in, %d lost; bases %d in, "
                "%d lost; guns %d in, %d lost; strength %d in, %d lost; enemy strength %d in, %d lost",
                title.c_str(), r.winner, own.ships_in, own.ships_lost, enemy.ships_in, enemy.ships_lost, own.bases_in,
                own.bases_lost, own.guns_in, own.guns_lost, own.strength_in, own.strength_lost, enemy.strength_in,
                enemy.strength_lost);
    }
    const int32_t szorzo = KiirStrSzinSzorzo;
    KiirStrSzinSzorzo = 100;
    const int middle = l.x + l.w / 2;
    KiirStr(title.c_str(), middle, l.title_y, 24, 4, 3, TITLE_COLOUR);
    if (!winner.empty()) KiirStr(winner.c_str(), middle, l.winner_y, 36, 3, 3, CAPTION_COLOUR);

    // A table: the captions at the left, a right-aligned column of five characters per side.
    const int left = l.x + 14;
    for (int c = 0; c < l.columns; ++c)
        KiirStr(text(TEXT_COLUMNS + c).c_str(), l.first_column_x + c * l.COLUMN_STEP, l.columns_y, 6, 3, 2,
                COLUMN_COLOUR[c]);
    int y = l.first_row_y;
    for (int row = 0; row < 10; ++row) {
        if (!r.shown[row]) continue;
        KiirStr(text(TEXT_ROWS[row]).c_str(), left, y, 18, 3, 0, CAPTION_COLOUR);
        for (int c = 0; c < l.columns; ++c)
            KiirStr(figure(r.sides[c].*SPACEWAR_RESULT_ROWS[row]).c_str(), l.first_column_x + c * l.COLUMN_STEP, y, 6,
                    3, 2, COLUMN_COLOUR[c]);
        y += l.ROW_STEP;
    }
    KiirStr(text(TEXT_GO_ON).c_str(), middle, l.go_on_y, 60, 2, 3, GO_ON_COLOUR);
    KiirStrSzinSzorzo = szorzo;
}
