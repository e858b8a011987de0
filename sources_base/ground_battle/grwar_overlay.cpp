// The ground battle's marks and panels on the colony view: the squares under selected units and buildings, the
// marks on the targets of attacking units, the tank counts and madness warnings, the selected building's frame, the
// self-destruct countdown, the battle statistics panel, and the hit-point stripe the space battle shares. See
// grwar.h.
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/ground_battle/grwar_listbox.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Draws the battle's marks on the ground and its panels on the screen. WF::WriteStuff first clears
// the "already marked" flags on units and building records, then lets the placed units draw;
// DrawTarget raises those flags, so a target shared by several attackers is marked once. Ground
// marks end in grwar_overlay_quad, which picks no texture itself, so the texture has to be active
// before the call. The panels use fixed screen positions, and the statistics panel refills the
// shared StatListBox each time it is drawn with counters to show.
bool GroundWarStats = false;

namespace {

// A reset puts the flag back to false, so its value does not carry over.
QTV_AT_START(Legacy_RegisterReset([] { GroundWarStats = false; }));

// A textured ground quad with the corners (x - rx, y + ry), (x + rx, y + ry), (x + rx, y - ry), (x - rx, y - ry)
// at the vertical level, in the packed colour.
void grwar_overlay_quad(float level, float x, float y, float rx, float ry, uint32_t colour) {
    // Columns 0 and 1 are ground positions, 2 and 3 texture coordinates. With x 100, y 50, rx 10
    // and ry 5 the first corner is (90, 55) at texture (0, 0) and the third (110, 45) at (1, 1),
    // so the texture's second axis runs against ground y.
    const float corner[4][4] = {
        {x - rx, y + ry, 0, 0}, {x + rx, y + ry, 1, 0}, {x + rx, y - ry, 1, 1}, {x - rx, y - ry, 0, 1}};
    _D3DTLVERTEX v[4]{};
    for (int k = 0; k < 4; ++k) {
        // The vertex's x field carries the level, and ground x and y go into its y and z fields.
        v[k].x = level;
        v[k].y = corner[k][0];
        v[k].z = corner[k][1];
        v[k].rhw = 0.5f;
        v[k].diffuse = colour;
        v[k].tu1 = corner[k][2];
        v[k].tv1 = corner[k][3];
    }
    // Two triangles share the diagonal from corner 0 to corner 2 and keep the same winding.
    _D3DTLVERTEX tri[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
    polygons3d(tri, 6, 0);
}

// Alpha goes in the top byte over full white: 128 gives 0x80FFFFFF. The mask keeps the low eight
// bits and does not saturate, so 256 would come out as fully transparent.
uint32_t grwar_overlay_white(int alpha) { return uint32_t(alpha & 255) << 24 | 0x00FFFFFFu; }

// The building of the shown planet in the slot, null when the slot holds none.
const EpuletTipus* grwar_overlay_building(int planet, int b) {
    // Planets and building slots both count from 1. The planet is checked before it indexes
    // anything, and its table must exist before a slot is looked up.
    if (planet < 1 || planet > 200 || !Epuletek[planet] || b < 1 || b > HanyEpuletLefoglalva[planet]) return nullptr;
    const EpuletTipus* e = &Epuletek[planet][b];
    // Type 0 marks an empty slot. Rejecting it here also keeps the eTipus - 1 index in
    // grwar_overlay_building_mark from going below zero.
    return e->eTipus ? e : nullptr;
}

// The footprint centre of a building (its cell taken whole) and the level of marks on it.
void grwar_overlay_building_mark(const EpuletTipus& e, const BuildingTipus& type, float* x, float* y,
                                 float* level) {
    const float gx = float(int(e.ex)), gy = float(int(e.ey));
    // An odd size shifts the centre by half a cell, forward in x and backward in y. A 3 by 2
    // building at cell (10, 20) is centred on grid position (10.5, 20).
    Grid2Real(gx + (type.sizeX % 2 ? 0.5f : 0.0f), gy - (type.sizeY % 2 ? 0.5f : 0.0f), x, y);
    *level = e.ez + allvanypoziciok[e.eTipus - 1] - 20;
}

} // namespace

// --- Units -------------------------------------------------------------------------------------------------------

void WF::WriteStuff() {
    // The flags of all units are cleared before the first one draws. Clearing each flag just
    // before its own unit draws would wipe marks that units in earlier slots had already set, and
    // the target would be marked twice.
    for (int s = 0; s < hanytank; ++s)
        if (WF_Tank* t = Unit(s)) t->overlaymark = 0;
    // Epulet3d holds the records of the shown planet only, so another planet's field must not
    // touch it.
    if (planet == AktPlanet && Epulet3d)
        for (int i = 0; i < LastHanyEpuletLefoglalva; ++i) Epulet3d[i].targetMark = 0;
    for (int s = 0; s < hanytank; ++s)
        if (WF_Tank* t = Unit(s); t && !(t->tankflags & TF_UNPLACED)) t->WriteStuff();
}

void WF_Tank::WriteStuff() {
    if (!(tankflags & TF_INSCENE) || (tankflags & TF_HIDDEN) || !(tankflags & TF_SELECTED)) return;
    DrawSelection();
    DrawTarget();
    PONTTYPE centre{};
    float radius = 0;
    GetObjCenter((tankflags & TF_TURRET) && turretshown ? &turretmodel : &chassismodel, &centre, &radius);
    // The texts need a centre with negative z; written this way round, the test also turns away a
    // NaN. The ring and the target mark are already drawn by now.
    if (!(centre.z < 0)) return;
    PONTTYPE screen{};
    TransformPoint(&centre, &screen);
    const int sx = int(screen.x), sy = int(screen.y);
    // A unit with a single living tank carries no number.
    if (AliveTankNum() > 1) KiirInt(AliveTankNum(), sx - 8, sy - 8, 4, 2, 13, 2);
    if (tankflags & TF_MADNESS) KiirStr(GetString(3, 5, 4), sx, sy + 10, 5, 2, 13, 6);
}

void WF_Tank::DrawSelection() {
    if (planet < 1 || planet > 200) return;
    const WF& field = Warfare[planet - 1];
    // Every side other than EN gets the enemy texture.
    setactivetexture(side == EN ? field.friendTexture : field.enemyTexture);
    const float level = (tankflags & TF_TURRET) ? worldz : worldz - 5;
    grwar_overlay_quad(level, worldx, worldy, selringsize, selringsize, grwar_overlay_white(selringfade));
}

void WF_Tank::DrawTarget() {
    // A target of zero or more is a unit slot and a negative one is a building slot negated.
    // WF_NONE has to be ruled out first, or it would be read as one of the two.
    if (target == WF_NONE || !(tankflags & TF_TARGET) || planet < 1 || planet > 200) return;
    const WF& field = Warfare[planet - 1];
    float x, y, level, rx, ry;
    if (target >= 0) {
        WF_Tank* t = field.Unit(target);
        if (!t || t->overlaymark) return;
        t->overlaymark = 1;
        setactivetexture(field.arrowTexture);
        x = t->worldx;
        y = t->worldy;
        level = (tankflags & TF_TURRET) ? t->worldz : t->worldz - 5;
        rx = ry = markersize;
    } else {
        // Target -7 means building slot 7, whose scene record is Epulet3d[6].
        const int b = -target;
        const EpuletTipus* e = grwar_overlay_building(planet, b);
        const BuildingTipus* type = e ? BuildingOfType(e->eTipus) : nullptr;
        if (!type) return;
        // A building without a scene record has nowhere to keep the flag, so its mark is drawn for
        // each attacker.
        if (planet == AktPlanet && Epulet3d && b <= LastHanyEpuletLefoglalva) {
            if (Epulet3d[b - 1].targetMark) return;
            Epulet3d[b - 1].targetMark = 1;
        }
        setactivetexture(field.buildingMarkTexture);
        grwar_overlay_building_mark(*e, *type, &x, &y, &level);
        // Half extents, which match the scaled footprint term exactly when markersize is 45. For a
        // size of 3, scale 1 and markersize 50 this gives 120 + 10 = 130.
        rx = float(type->sizeX) * 40 * type->previewScale + (markersize - 45) * 2;
        ry = float(type->sizeY) * 40 * type->previewScale + (markersize - 45) * 2;
    }
    grwar_overlay_quad(level, x, y, rx, ry, grwar_overlay_white(markerfade));
}

// --- Buildings ---------------------------------------------------------------------------------------------------

void DrawBuildingBase(int gx, int gy, int w, int h) {
    float x, y;
    Grid2Real(float(gx) + (w % 2 ? 0.5f : 0.0f), float(gy) - (h % 2 ? 0.5f : 0.0f), &x, &y);
    // Heights are read at a quarter of the cell position, and the whole division drops the
    // remainder: cells 8 to 11 all read at 2. The planet index of GetHeight starts at 0.
    const float level = GetHeight(float(gx / 4), float(gy / 4), AktPlanet - 1) - 15;
    // Half-transparent blue. The half extent is cut to a whole number, so a width of 3 gives 123 /
    // 2 = 61.
    grwar_overlay_quad(level, x, y, float(w * 41 / 2), float(h * 41 / 2), 0x800000FFu);
}

void DrawBuildingSelection() {
    // With no building selected or an empty slot the lookup gives null and nothing is drawn.
    const EpuletTipus* e = grwar_overlay_building(AktPlanet, AktEpulet);
    const BuildingTipus* type = e ? BuildingOfType(e->eTipus) : nullptr;
    if (!type) return;
    float x, y, level;
    grwar_overlay_building_mark(*e, *type, &x, &y, &level);
    setactivetexture(epuletkijelolestextura);
    grwar_overlay_quad(level, x, y, float(type->sizeX) * 40 * type->previewScale + 2 * selectionsize,
                       float(type->sizeY) * 40 * type->previewScale + 2 * selectionsize,
                       grwar_overlay_white(selectionatlatszosag));
}

// --- Panels ------------------------------------------------------------------------------------------------------

void DrawHpStripe(int hp, int maximum, int x, int y, int width, int alpha) {
    DDFillToScreen3dt(x, y, width, 5, 0, uint8_t(alpha), false);
    // No maximum, no share to show: the black stripe alone.
    if (maximum == 0) return;
    // The share is clamped at zero but not at one, so callers must keep hp at or below the maximum
    // for the bar to stay inside its stripe.
    float q = float(hp) / float(maximum);
    if (q < 0) q = 0;
    // The limits belong to the lower band: exactly half gives colour 3, exactly a quarter colour
    // 6.
    const int colour = q > 0.5f ? 7 : q > 0.25f ? 3 : 6;
    // One pixel of the backing stays visible all round. A width of 42 at 75 of 100 points fills 30
    // of the inner 40 pixels.
    DDFillToScreen3dt(x + 1, y + 1, int(float(width - 2) * q), 3, colour, uint8_t(alpha), false);
}

void ShowSelfDestruct(int) {
    // FaderHanyadikMenet is a global that must be 2 for these frames; it is left at 1 on return,
    // whatever it was before.
    FaderHanyadikMenet = 2;
    FadeKerettelKerekit(380, 70, 180, 100, 0, 20, 30, 60, 0, 15, 25, 30, false, 0, 0, 0, 0);
    if (AktPlanet >= 1 && AktPlanet <= 200 && Bolygok[AktPlanet].pTulaj == EN)
        FadeKerettelKerekit(440, 135, 60, 25, 0, 10, 0, 60, 0, 5, 0, 30, false, 0, 0, 0, 0);
    FaderHanyadikMenet = 1;
}

void WriteSelfDestruct(int timer) {
    KiirStr(GetString(3, 5, 1), 415, 78, 18, 2, 5, 2);
    KiirStr(GetString(3, 5, 2), 400, 90, 18, 3, 5, 2);
    // Whole division: a timer of 199 shows 9, and anything below 20 shows 0.
    KiirInt(timer / 20, 450, 112, 3, 4, 5, 6);
    // The same condition as in ShowSelfDestruct, which draws the small frame around this text.
    // Change both together.
    if (AktPlanet >= 1 && AktPlanet <= 200 && Bolygok[AktPlanet].pTulaj == EN)
        KiirStr(GetString(3, 5, 3), 452, 143, 6, 2, 5, 2);
}

// --- The statistics panel ----------------------------------------------------------------------------------------

namespace {

// A loss line's empire name: the race names reach empire 14; the others take their empire's name.
const char* grwar_overlay_empire_name(int player) {
    return player <= 14 ? static_cast<const char*>(Faj_Nev[player]) : static_cast<const char*>(Birodalom_Nev[player]);
}

// The name of a destroyed unit's counter: a building turret counts its weapon's invention (kind 2), a unit its design.
std::string grwar_overlay_unit_name(const WF_StatElement& e) {
    if (e.kind == 2) return e.what >= 0 && e.what <= 192 ? Talalmanyok[e.what].rNev : "";
    // An unknown player or design gives an empty name; the counter still gets its row in the list.
    if (e.player < 1 || e.player > 18 || !Tervek[e.player] || e.what < 1 || e.what > OsszHanyTerv[e.player])
        return "";
    return Tervek[e.player][e.what].tNev;
}

// The name of a building type's invention.
std::string grwar_overlay_building_name(int type) {
    if (type < 1 || type > 55) return "";
    return Talalmanyok[EpuletekLeiro[type].Talalmany].rNev;
}

} // namespace

void WF_Statistics::DrawStatistics() {
    DDFillToScreen3dt(220, 130, 240, 230, 0, 90, false);
    DDFillToScreen3dt(222, 132, 236, 15, 0, 120, false);
    KiirStr("Ground Battle Statistics", 220, 133, 30, 3, 5, 2);
    int buildings = 0, losses[19] = {}, most = 0, players = 0;
    for (const WF_StatElement* e = first; e; e = e->next) {
        // A negative number is a building type negated, anything else a unit. Units of players
        // outside 1 to 18 are missing from the bars but still appear in the detailed list.
        if (e->what < 0)
            buildings += e->count;
        else if (e->player >= 1 && e->player <= 18)
            losses[e->player] += e->count;
    }
    for (int p = 1; p <= 18; ++p)
        if (losses[p] > 0) {
            ++players;
            most = std::max(most, losses[p]);
        }
    if (!first) {
        KiirStr(" - nothing happened during the battle - ", 220, 200, 40, 2, 5, 1);
        return;
    }
    DDFillToScreen3dt(222, 153, 236, 10 * players + 14, 0, 120, false);
    KiirStr("  Units lost:", 220, 155, 40, 2, 4, 2);
    int k = 0;
    char line[96];
    for (int p = 1; p <= 18; ++p) {
        // This is the test that counted the players above, so k ends equal to players and the rows
        // fit the box already drawn.
        if (losses[p] <= 0) continue;
        ++k;
        std::snprintf(line, sizeof line, "%-12s %-5d", grwar_overlay_empire_name(p), losses[p]);
        KiirStr(line, 225, 10 * k + 158, 40, 1, 4, 15 + p);
        // The worst loss fills all 123 pixels: with most at 40, a loss of 10 gives 1230 / 40 = 30.
        // Reaching this line means some loss is positive, so most is at least 1.
        const int L = losses[p] * 123 / most;
        // Three translucent strips of height 6, 4 and 2, each starting one pixel lower, overlap so
        // that the middle rows are covered three times and look strongest.
        for (int r = 0; r < 3; ++r) {
            DDFillToScreen3dt(327, 10 * k + 158 + r, L, 6 - 2 * r, 6, 54, false);
            DDFillToScreen3dt(327 + L, 10 * k + 158 + r, 123 - L, 6 - 2 * r, 7, 54, false);
        }
    }
    const int n = k + 1;
    // The box takes what the bars leave, its bottom fixed at 358. With two players n is 3, so it
    // starts at 190 and is 168 high.
    DDFillToScreen3dt(222, 10 * n + 160, 236, 198 - 10 * n, 0, 120, false);
    StatListBox.Setup(224, 10 * n + 162, 232, 194 - 10 * n);
    // The rows are built anew on every draw, so the old ones have to go first.
    StatListBox.Zap();
    std::snprintf(line, sizeof line, "  Buildings destroyed: %d", buildings);
    StatListBox.Add(line, 2);
    StatListBox.Add("", 2);
    for (const WF_StatElement* e = first; e; e = e->next)
        if (e->what < 0) {
            std::snprintf(line, sizeof line, "%-17s %d", grwar_overlay_building_name(-e->what).c_str(), e->count);
            StatListBox.Add(line, 1);
        }
    StatListBox.Add("", 2);
    StatListBox.Add("", 2);
    StatListBox.Add("  Units destroyed (Detailed):", 2);
    StatListBox.Add("", 2);
    for (const WF_StatElement* e = first; e; e = e->next)
        if (e->what >= 0) {
            std::snprintf(line, sizeof line, "%-25s %d", grwar_overlay_unit_name(*e).c_str(), e->count);
            // The colour matches the empire's line among the bars above.
            StatListBox.Add(line, e->player >= 1 && e->player <= 18 ? 15 + e->player : 2);
        }
    StatListBox.Refresh();
    StatListBox.Draw();
}
