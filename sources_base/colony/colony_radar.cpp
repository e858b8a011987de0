// The colony screen's radar; see the header.
#include "sources_base/colony/colony_radar.h"

#include "sources_base/colony/colony_frame.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

// Draws the colony radar and converts between screen, ground and radar positions.
// ColonyRadarJammed decides what shows: under jamming the background is noise, and DrawRadar
// leaves out buildings and units but still draws the outline of the visible ground. That outline
// goes from a screen corner through get_cradarpos to the ground and through ColonyRadarPixel to
// radar pixels. Drawing borrows the global colour factor and clip rectangle, which must be put
// back afterwards.
int32_t radarzajcounter = 0;

namespace {

constexpr int COLRADAR_PICTURE_BRUSH = 28, COLRADAR_NOISE_BRUSH = 31;

QTV_AT_START(Legacy_RegisterReset([] { radarzajcounter = 0; }));

bool colradar_planet_ok() { return AktPlanet >= 1 && AktPlanet <= 200; }

// Units show in a network ground battle on this planet, with an advanced satellite (kind 2) at it, on an own planet
// or with own units on its battlefield.
bool colradar_units_shown(const WF& field) {
    if (__X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ && __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ == AktPlanet)
        return true;
    const BolygoTipus& p = Bolygok[AktPlanet];
    if (p.pMuholdakMennyi(EN) == 2 || p.pTulaj == EN) return true;
    // The range check comes first because EN is the index into present.
    return EN >= 0 && EN <= 18 && field.present[EN];
}

} // namespace

bool ColonyRadarJammed() {
    if (!colradar_planet_ok()) return false;
    const WF& field = Warfare[AktPlanet - 1];
    // A radar turret of the player cancels the jamming.
    return field.CheckRadarJammer(EN) && !field.CheckRadarTurret(EN);
}

void ColonyRadarBackground() {
    if (ColonyRadarJammed()) {
        ++radarzajcounter;
        // The counter moves only while jammed and cycles the noise pictures: counts 1, 2, 3, 4
        // show pictures 2, 3, 4, 1.
        BrushToScreenMelyik(COLRADAR_NOISE_BRUSH, radarzajcounter % 4 + 1);
    } else {
        BrushToScreen(COLRADAR_PICTURE_BRUSH);
    }
}

void get_cradarpos(double dx, double dy, float* x, float* z) {
    // dx and dy are offsets from the screen centre (320, 240), so -320, -220 means the point (0,
    // 20).
    const PONTTYPE screen{float(320 + dx), float(240 + dy), 0, 0};
    PONTTYPE ground;
    SikMetszespont(&screen, 0, &ground);
    *x = ground.y;
    *z = ground.z;
}

// The x axis is mirrored: x = -TEREPXSIZE / 2 lands at COLONY_RADAR_X1 + 98 and +TEREPXSIZE / 2 at
// COLONY_RADAR_X1, while z runs from top to bottom unmirrored. Positions off the terrain give
// pixels outside the radar.
void ColonyRadarPixel(float x, float z, float* px, float* py) {
    *px = COLONY_RADAR_X1 + 2 * (49 - (x + TEREPXSIZE / 2) / TEREPXSIZE * 49);
    *py = COLONY_RADAR_Y1 + 2 * (z + TEREPYSIZE / 2) / TEREPYSIZE * 49;
}

void DrawRadar(bool) {
    if (!colradar_planet_ok()) return;
    const WF& field = Warfare[AktPlanet - 1];
    const bool jammed = ColonyRadarJammed();
    const int shown = GetAktEpulet();
    if (!jammed && Epuletek[AktPlanet])
        for (int b = 1; b <= HanyEpuletLefoglalva[AktPlanet]; ++b) {
            const EpuletTipus& e = Epuletek[AktPlanet][b];
            // Finished fortresses are left out as buildings; one still under construction is
            // drawn.
            if (e.eTipus == 0 || (e.eEpIdo == 0 && e.eTipus >= 32 && e.eTipus <= 35)) continue;
            // The shown building pulses with AktIdo100Szazalek; the factor goes back to 100 at
            // once, or later drawing would be tinted too.
            if (b == shown) KiirStrSzinSzorzo = AktIdo100Szazalek;
            // Two grid cells make one pixel: cell 51 falls on offset 25.
            FillToScreen(COLONY_RADAR_X1 + int(e.ex / 2), COLONY_RADAR_Y1 + int(e.ey / 2), 2, 2,
                         (e.buildingState & eAktiv) ? 2 : 1, false);
            KiirStrSzinSzorzo = 100;
        }
    if (colradar_units_shown(field) && !jammed)
        for (int s = 0; s < field.TankNum(); ++s) {
            if (!field.TankUsed(s)) continue;
            const WF_Tank& t = *field.Tanks[size_t(s)];
            const int f = t.GetSelection() ? AktIdo100Szazalek : 100;
            int gx = 0, gy = 0;
            t.GetGPos(&gx, &gy);
            // Scales percent to a colour byte: 100 gives 255, 50 gives 127.
            const uint8_t c = uint8_t(f * 255 / 100);
            if (t.GetSide() == EN) PutPixel(gx / 2 + COLONY_RADAR_X1, gy / 2 + COLONY_RADAR_Y1, 0, c, 0);
            else PutPixel(gx / 2 + COLONY_RADAR_X1, gy / 2 + COLONY_RADAR_Y1, c, 0, 0);
        }
    // The outline of the ground seen from the screen's corners below the top bar.
    const double corners[4][2] = {{-320, -220}, {320, -220}, {-320, 240}, {320, 240}};
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        float x = 0, z = 0;
        get_cradarpos(corners[i][0], corners[i][1], &x, &z);
        ColonyRadarPixel(x, z, &px[i], &py[i]);
    }
    // LineClip cuts at these globals, needed because the view's corners can lie outside the radar.
    // Both edges are inclusive, hence the + 1 in the sizes.
    HatarX1 = COLONY_RADAR_X1;
    HatarX2 = COLONY_RADAR_X2;
    HatarY1 = COLONY_RADAR_Y1;
    HatarY2 = COLONY_RADAR_Y2;
    HatarXm = HatarX2 - HatarX1 + 1;
    HatarYm = HatarY2 - HatarY1 + 1;
    // Corners 0 and 3 are diagonal opposites, so joining each to 1 and 2 draws the four sides
    // without a diagonal.
    LineClip(px[0], py[0], px[1], py[1], 1, 255);
    LineClip(px[0], py[0], px[2], py[2], 1, 255);
    LineClip(px[3], py[3], px[2], py[2], 1, 255);
    LineClip(px[3], py[3], px[1], py[1], 1, 255);
    Colony_SetClipRect();
}
