// The shown battlefield per frame: each unit's objects kept in step with it, the projectiles, fighters and
// explosion sprites placed, and what the 3D engine does not draw by itself: shadows, way-point crosses, particle
// lists, the frame's queued lines and the landing zone's outline. Drawing reads the battle and writes none of its
// rule fields: a peer that watches must keep the same world as one that does not. See grwar.h.
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"

#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_lines.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <numbers>
#include <vector>

// Entries below acthanyline wait to be drawn. The count stays between 0 and 40, since AddLine
// stops raising it once the array is full.
LineBufferRecord LineBuffer[40];
int32_t acthanyline = 0;

namespace {

// Run by the legacy reset, so that lines queued before it are not drawn after it.
QTV_AT_START(Legacy_RegisterReset([] {
    for (LineBufferRecord& l : LineBuffer) l = LineBufferRecord{};
    acthanyline = 0;
}));

bool grwar_draw_network_battle(int planet) {
    return __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ && __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ == planet;
}

// The stricter rule for the units themselves: two satellites, or the planet's own, or units on the field.
bool grwar_draw_units_seen(const WF& field) {
    // The network test comes first, so a running battle on this planet shows its units whatever EN
    // holds. The range tests that follow guard the indices: Bolygok takes the planet number
    // itself, while Warfare takes planet - 1.
    const int p = field.planet;
    if (grwar_draw_network_battle(p)) return true;
    if (p < 1 || p > 200 || EN < 1 || EN > 18) return false;
    return Bolygok[p].pMuholdakMennyi(EN) >= 2 || Bolygok[p].pTulaj == EN || field.present[EN];
}

void grwar_draw_show(meshid* h, bool on) {
    if (on)
        UnhideObj(h);
    else
        HideObj(h);
}

void grwar_draw_base_rotation(meshid* h) { RotateObj(h, 0, std::numbers::pi_v<float> / 2, 0); }

// The velocity is in the models' order: vertical first, then x and y. The angles are set to zero
// before the model is turned onto the axis, and roll is the turn about that axis.
void grwar_draw_point_along(meshid* h, const float vel[3], float roll) {
    RotateObj(h, 0, 0, 0);
    PONTTYPE axis{vel[0], vel[1], vel[2], 0};
    RotateObjToAxis(h, &axis, roll);
}

} // namespace

// --- A unit ------------------------------------------------------------------------------------------------------

void WF_Hordozo::Update(float ux, float uy, float uz) {
    // The vertical comes first and grows downward, so -20 puts the transporter 20 above the unit.
    // The offsets height, x and y are the same three that WF_Tank::Update adds to a carried
    // chassis, which keeps the two together.
    MoveObj(&model, uz + height - 20, ux + x, uy + y);
    grwar_draw_show(&model, !(state & HORDOZO_AWAY));
}

// Works out first whether the unit may be seen, then redoes rotation and position where a flag
// asks for it, and settles the visibility last. Meanwhile field.localvisible holds the stricter
// test and gets its old value back on the last line, so a return added in between would leave the
// wrong value for Draw3d.
void WF_Tank::Update() {
    if (planet < 1 || planet > 200) return;
    WF& field = Warfare[planet - 1];
    const float g = float(gvalue);
    const bool turret = tankflags & TF_TURRET, mine = tankflags & TF_MINE, mobile = !turret && !mine;
    // The slot shifts the phase, so hovering units do not rise and sink as one. The wave runs from
    // -2.5 to 2.5. With 3 taken off it stays between -5.5 and -0.5, which on the downward vertical
    // is above the ground point throughout.
    float bob = 2.5f * std::sin((g + float(slot) / 3) / 5);
    if (mobile && melyikalap != 2) bob -= 3;
    if (!(tankflags & TF_HOVER)) bob = 0;
    const uint8_t before = field.localvisible;
    field.localvisible = grwar_draw_units_seen(field);
    // Only a mine can fail this test: one of another side stays hidden until its visible is set,
    // as ShotWithSpecificWeapon does, or until radarturret is set for EN.
    const bool shown =
        !(mine && side != EN && !visible) || (EN >= 1 && EN <= 18 && field.radarturret[EN]);
    const bool absent = tankflags & TF_UNPLACED;
    // Switches the chassis model for a mine, the turret model for a fixed turret and both for a
    // mobile unit. Without turretshown the turret model is left alone.
    const auto show_unit = [&](bool on) {
        if (turretshown && !mine) grwar_draw_show(&turretmodel, on);
        if (!turret) grwar_draw_show(&chassismodel, on);
    };
    // Drawn where the battle put the unit: from copies, so that no rule field changes on the watching peer.
    const auto place = [&] {
        if (mobile) {
            matrix33 m, tilt;
            std::copy(&groundmatrix[0][0], &groundmatrix[0][0] + 9, &m[0][0]);
            std::copy(&bodymatrix[0][0], &bodymatrix[0][0] + 9, &tilt[0][0]);
            ModifyTankMatrix(&m, heading, &tilt, matrixreset);
            SetObjMatrix(&chassismodel, &m);
            // The pivot shift runs along the third column of m, so it turns and tilts with the
            // hull. A chassis outside the table gets no shift.
            const float p = melyikalap >= 0 && melyikalap <= 4 ? TankPivotAdder[melyikalap] : 0.0f;
            float at[3] = {groundpoint[0] + p * m[0][2], groundpoint[1] + p * m[1][2], groundpoint[2] + p * m[2][2]};
            // A carried unit follows the transporter's offsets and does not bob; the two are
            // alternatives and are not added up.
            if (transporter.state & HORDOZO_CARRYING) {
                at[0] += transporter.height;
                at[1] += transporter.x;
                at[2] += transporter.y;
            } else {
                at[0] += bob;
            }
            MoveObj(&chassismodel, at[0], at[1], at[2]);
            if (turretshown) {
                matrix33 tm;
                ModifyTankMatrixToTorony(&tm, turretangle, heading, &m);
                SetObjMatrix(&turretmodel, &tm);
                // The seat is an offset in the hull's own frame. Turned by m before it is added,
                // it keeps the turret on the hull on a slope or in a turn; added as it stands, the
                // turret would slide off.
                float tx = GrWarTurretSeat[0], ty = GrWarTurretSeat[1], tz = GrWarTurretSeat[2];
                Forgasd(&tx, &ty, &tz, &m);
                MoveObj(&turretmodel, at[0] + tx, at[1] + ty, at[2] + tz);
            }
        } else if (turret && turretshown) {
            MoveObj(&turretmodel, worldz, worldx, worldy);
        }
    };
    if (tankflags & TF_INSCENE) {
        if ((field.localvisible && shown) || DEBUGX) show_unit(true);
        // Hovering units come here each frame, because their bob changes without any flag being
        // set. The axis (1, 0, 0) is the vertical, so heading and turretangle turn the models
        // about the upright. The two flags are cleared once served; ShotOne sets TF_HEADING again
        // while a turret turns.
        if (tankflags & (TF_HEADING | TF_TURRETTURNED | TF_HOVER)) {
            const PONTTYPE across{1, 0, 0, 0};
            if (!turret) {
                grwar_draw_base_rotation(&chassismodel);
                PONTTYPE a = across;
                RotateObj2(&chassismodel, &a, heading);
            }
            if (!mine && turretshown) {
                grwar_draw_base_rotation(&turretmodel);
                PONTTYPE a = across;
                RotateObj2(&turretmodel, &a, turretangle);
            }
            place();
            tankflags &= ~(TF_HEADING | TF_TURRETTURNED);
        }
        if (!turret) {
            // Both factors swing between 0.25 and 0.75, the chassis a quarter wave ahead of the
            // turret. For other sides nothing is set, so the pulsing does not tell them that the
            // unit is a hologram.
            if ((tankflags & TF_HOLOGRAM) && side == EN) {
                SetObjTransparency(&turretmodel, (std::sin(g / 5) + 1) / 4 + 0.25f);
                SetObjTransparency(&chassismodel, (std::cos(g / 5) + 1) / 4 + 0.25f);
            }
            if (!mine) {
                // Swings between 0.9 and 0.4: a sine of -1 gives 1 - 0.1, a sine of 1 gives 1 -
                // 0.6.
                const float t = 1 - ((std::sin(g / 4) + 1) / 4 + 0.1f);
                grwar_draw_show(&paralysedmarker, tankflags & TF_PARALYSED);
                SetObjTransparency(&paralysedmarker, t);
                grwar_draw_show(&manipulatedmarker, tankflags & TF_MANIPULATED);
                RotateObj(&manipulatedmarker, g / 10, g / 10, g / 10);
                SetObjTransparency(&manipulatedmarker, t);
            }
        }
        // From here on the later calls win. This one may show the unit, and the ones at the end of
        // the block hide it again when it is unplaced or not to be seen, the last two being
        // skipped under DEBUGX. Their order is therefore part of the result.
        show_unit(!absent || shown);
        if (turret && (tankflags2 & TF2_OUT) && turretshown) HideObj(&turretmodel);
        if (tankflags & TF_MOVED) {
            if (mobile) {
                MoveObj(&chassismodel, 0, 0, 0);
                place();
                // The markers float 7 above the ground point. They are moved here and not in
                // place(), so a unit that merely turns leaves them where they are.
                MoveObj(&paralysedmarker, groundpoint[0] - 7, groundpoint[1], groundpoint[2]);
                MoveObj(&manipulatedmarker, groundpoint[0] - 7, groundpoint[1], groundpoint[2]);
            } else if (turretshown) {
                MoveObj(&turretmodel, worldz, worldx, worldy);
            }
            tankflags &= ~TF_MOVED;
        }
        // Comes after the TF_MOVED block and overrides its marker positions: over a hovering unit
        // they sit 13 above worldz and ride on the bob.
        if ((tankflags & TF_HOVER) && !mine) {
            MoveObj(&paralysedmarker, worldz - 7 + bob - 6, worldx, worldy);
            MoveObj(&manipulatedmarker, worldz - 7 + bob - 6, worldx, worldy);
        }
        if (mobile) transporter.Update(worldx, worldy, worldz);
        if (absent && !shown) show_unit(false);
        if ((!field.localvisible || !shown) && !DEBUGX) show_unit(false);
        if (absent && !DEBUGX) show_unit(false);
    }
    tankflags &= ~TF_HIDDEN;
    field.localvisible = before;
}

void WF_Tank::Draw3d() {
    if (planet < 1 || planet > 200) return;
    const WF& field = Warfare[planet - 1];
    if (!field.localvisible) return;
    // The localvisible tested above is the field's own value, since Update has put it back; the
    // shadow asks for the stricter rule as well.
    if (OptionsKellArnyek && grwar_draw_units_seen(field)) DrawShadow();
    if (!(tankflags & TF_SELECTED) || side != EN) return;
    const float g = float(gvalue);
    const float a = 3 * std::sin(g / 10) + 6;
    // Way-points before the cursor get no cross. Cells are stored as x, y pairs, and the size test
    // ends the loop if count promises more pairs than there are: with 5 numbers stored, i = 2
    // would need index 5 and stops.
    for (int i = waypoints.cursor; i < waypoints.count && size_t(2 * i + 1) < waypoints.cells.size(); ++i) {
        const int cx = waypoints.cells[size_t(2 * i)], cy = waypoints.cells[size_t(2 * i + 1)];
        float wx, wy;
        Grid2Real(float(cx), float(cy), &wx, &wy);
        const float h = GetRHeight(float(cx), float(cy), planet - 1) - 10;
        // Two crossing lines, 10 above the ground. The half length a pulses between 3 and 9.
        const PONTTYPE ends[4] = {{h, wx - a, wy, 0}, {h, wx + a, wy, 0}, {h, wx, wy - a, 0}, {h, wx, wy + a, 0}};
        PONTTYPE c[4];
        for (int k = 0; k < 4; ++k) RotatePoint(&ends[k], &c[k]);
        line3d(c[0], c[1], 0x80BE8882u);
        line3d(c[2], c[3], 0x80BE8882u);
    }
}

// Draws with whatever texture is active, so the caller must set the shadow texture first, as
// WF::Draw3d does. The two triangles share the diagonal between corners 0 and 2.
void WF_Tank::DrawShadow() {
    _D3DTLVERTEX v[4];
    if (!ShadowQuad(v)) return;
    _D3DTLVERTEX tri[6] = {v[2], v[1], v[0], v[2], v[3], v[0]};
    polygons3d(tri, 6, 2);
}

// Returns false and leaves v untouched for a mine, a fixed turret or a chassis outside the table.
// Otherwise v holds the four corners in order round the quad.
bool WF_Tank::ShadowQuad(_D3DTLVERTEX v[4]) const {
    if (tankflags & (TF_MINE | TF_TURRET)) return false;
    if (melyikalap < 0 || melyikalap > 4) return false;
    float s = TankShadowSize[melyikalap];
    float cx = worldx + TankShadowTransl[melyikalap], cy = worldy + TankShadowTransl[melyikalap];
    int c = 255;
    if (transporter.state & HORDOZO_CARRYING) {
        if (transporter.height > -200) {
            // The higher the unit hangs, the lower c and the wider the quad: a height of -100
            // gives c = 127 and adds (255 - 127) / 4 = 32 to the half side. The transporter's x
            // and y keep the shadow under the unit.
            c = int(transporter.height / 200 * 255 + 255);
            s += float(255 - c) / 4;
            cx += transporter.x;
            cy += transporter.y;
        } else {
            c = 0;
        }
    }
    // The factor 0x10101 copies c into red, green and blue: 127 becomes 0xFF7F7F7F.
    const uint32_t colour = 0xFF000000u + uint32_t(c) * 0x10101u;
    // The quad stays square to the axes and the texture turns instead. The coordinates lie on a
    // circle of radius 0.5 about the texture's middle, so they stay within 0 to 1 at any heading;
    // at heading 0 corner 0 gets about (0.854, 0.854).
    const float a = std::numbers::pi_v<float> / 4 - heading;
    const float corner[4][2] = {{cx + s, cy - s}, {cx + s, cy + s}, {cx - s, cy + s}, {cx - s, cy - s}};
    for (int k = 0; k < 4; ++k) {
        v[k] = _D3DTLVERTEX{};
        const float angle = a + float(k) * std::numbers::pi_v<float> / 2;
        v[k].x = worldz - 2;
        v[k].y = corner[k][0];
        v[k].z = corner[k][1];
        v[k].rhw = 0.5f;
        v[k].diffuse = colour;
        v[k].tu1 = 0.5f + 0.5f * std::cos(angle);
        v[k].tv1 = 0.5f + 0.5f * std::sin(angle);
    }
    return true;
}

// --- The battlefield ---------------------------------------------------------------------------------------------

void WF::Update() {
    RomTarolo.Update();
    FustDoboz.Update();
    // Particles of kind 4 are counted first, so the array has its final size before it is filled.
    // The filling loop must keep the very same test: if it let more through, n would run past the
    // end.
    int explosions = 0;
    for (ParticleOwner* list : {&scene->sparks, &scene->smoke})
        for (int i = 0; i < list->count; ++i)
            if (list->particles[i] && list->particles[i]->kind == 4) ++explosions;
    scene->cloudParticleArray.clear();
    scene->cloudParticles.particles = nullptr;
    scene->cloudParticles.count = 0;
    scene->explosionParticleArray.assign(size_t(explosions), PARTICLETYPE{});
    size_t n = 0;
    for (ParticleOwner* list : {&scene->sparks, &scene->smoke})
        for (int i = 0; i < list->count; ++i) {
            const struct Particle* p = list->particles[i];
            if (!p || p->kind != 4) continue;
            PARTICLETYPE& e = scene->explosionParticleArray[n++];
            e.pos[0] = p->pos.x;
            e.pos[1] = p->pos.y;
            e.pos[2] = p->pos.z;
            // Red goes into the lowest byte and fade into the highest: red 255, green 0, blue 0
            // and fade 255 give 0xFF0000FF.
            e.color = uint32_t(p->red & 255) | uint32_t(p->green & 255) << 8 | uint32_t(p->blue & 255) << 16 |
                      uint32_t(p->fade & 255) << 24;
            e.size = e.basesize = p->size;
            e.age = float(p->age);
        }
    std::vector<PARTICLETYPE>& drawn = scene->explosionParticleArray;
    // Taken once the array is filled. The pointer holds until the array is assigned anew in the
    // next Update, and is null when there is nothing to draw.
    scene->explosionParticles.particles = drawn.empty() ? nullptr : drawn.data();
    scene->explosionParticles.count = explosions;
    const float g = float(gvalue);
    // Shots get a model only where the battlefield is shown (see AddRocket), so one without a
    // place in the scene is passed over here.
    for (WF_Rocket* r : rockets)
        if (r && scene_slot(&r->model)) {
            MoveObj(&r->model, r->pos[0], r->pos[1], r->pos[2]);
            grwar_draw_point_along(&r->model, r->vel, 0);
        }
    const auto laser = [g](WF_Laser& l, int i) {
        if (!scene_slot(&l.model)) return;
        MoveObj(&l.model, l.pos[0], l.pos[1], l.pos[2]);
        // The index gives neighbours in the list different spins: i = 4 yields the factors 0, 1, 0
        // and i = 5 yields 1, 2, 1.
        if (l.kind == 7) {
            const float t = 2 * g / 10;
            RotateObj(&l.model, t * float(i % 3 - 1), t * float(i % 3), t * float(i % 2));
            SetObjTransparency(&l.model, l.fade);
        } else if (l.kind >= 4 && l.kind <= 6) {
            RotateObj(&l.model, g / 10, g / 10, g / 10);
        } else {
            grwar_draw_point_along(&l.model, l.vel, 0);
        }
    };
    for (size_t i = 0; i < lasers.size(); ++i)
        if (lasers[i]) laser(*lasers[i], int(i));
    for (size_t i = 0; i < repeszek.size(); ++i)
        if (repeszek[i]) laser(*repeszek[i], int(i));
    for (WF_Paralyzer* p : paralyzers)
        if (p && scene_slot(&p->model)) {
            MoveObj(&p->model, p->pos[0], p->pos[1], p->pos[2]);
            grwar_draw_point_along(&p->model, p->vel, 0);
        }
    // Once the fighters are gone their models are hidden only while this planet is the one in
    // view; for other planets the handles are not touched.
    for (WF_Fighter& f : fighters) {
        if (fightersout) {
            UnhideObj(&f.model);
            MoveObj(&f.model, f.height, f.x, f.y);
            grwar_draw_point_along(&f.model, f.dir, float(f.timer) / 15);
        } else if (!Atlepes && planet == AktPlanet) {
            HideObj(&f.model);
        }
    }
}

void WF::Draw3d() {
    for (int s = 0; s < hanytank; ++s) {
        WF_Tank* t = Unit(s);
        if (!t || (t->tankflags & (TF_UNPLACED | TF_TURRET | TF_MINE))) continue;
        if (t->melyikalap < 0) LEGACY_REPORT("Tanks[i]->melyikalap>=0", "grwar");
        // A chassis outside the table has no shadow texture, size or shift: nothing is drawn for its shadow.
        setactivetexture(t->melyikalap >= 0 && t->melyikalap <= 4 ? shadowTextures[t->melyikalap] : nullptr);
        t->Draw3d();
    }
    Vonalak.Draw();
    DrawLines();
}

void DrawParticles() {
    if (Atlepes || AktPlanet < 1 || AktPlanet > 200) return;
    WF& field = Warfare[AktPlanet - 1];
    field.scene->sparks.Draw();
    field.scene->smoke.Draw();
    field.scene->buildingfx.Draw();
}

// --- The frame's lines -------------------------------------------------------------------------------------------

void AddLine(const PONTTYPE* start, const PONTTYPE* end, uint32_t colour) {
    // With 40 lines waiting, a new one replaces an earlier one picked at random.
    // presentation_random serves here because the choice is mere looks and must not use up one of
    // the battle's own draws.
    const int i = acthanyline < 40 ? acthanyline++ : presentation_random(40);
    LineBuffer[i] = LineBufferRecord{*start, *end, colour};
}

// Emptying the queue makes each line last for one call, so a line meant to stay has to be queued
// again each frame.
void DrawLines() {
    for (int i = 0; i < acthanyline && i < 40; ++i) line3d(LineBuffer[i].start, LineBuffer[i].end, LineBuffer[i].color);
    acthanyline = 0;
}

// --- The landing zone's outline -------------------------------------------------------------------------------------

namespace {

// The outline's tile (1 to 14) of a blocked cell by the mask of its blocked neighbours; 0 no tile.
int place_tile(int mask) {
    // Built once, on the first call. A mask missing from the lists keeps 0: that holds for 255, a
    // cell inside a blocked area, and for 0, a lone blocked cell.
    static const std::array<uint8_t, 256> tiles = [] {
        const std::initializer_list<int> masks[14] = {
            {124, 126, 252, 254},
            {112, 114, 115, 120, 122, 240, 242, 248},
            {241, 243, 249, 251},
            {193, 195, 201, 205, 225},
            {199, 207, 231, 239},
            {7, 15, 39, 47, 55, 135, 143, 167},
            {31, 63, 159, 191},
            {28, 30, 60, 156, 220},
            {127},
            {253},
            {247},
            {223},
            {119},
            {221},
        };
        std::array<uint8_t, 256> t{};
        for (int tile = 0; tile < 14; ++tile)
            for (int m : masks[tile]) t[size_t(m)] = uint8_t(tile + 1);
        return t;
    }();
    return tiles[size_t(mask & 0xff)];
}

} // namespace

void LandingZone::GenerateKorvonal() {
    if (!zonebuilt) Generate();
    // Must come before the cells are gathered, since GenerateOneSquareVertex appends to what the
    // tile arrays already hold.
    FreeKorvonal();
    // Cells outside 15 to 184 take no unit either (the free-cell search refuses them): left out, the view a landing
    // opens with showed open ground beyond the map's usable edge as landing ground, and clicks there set nothing down.
    const auto blocked = [this](int x, int y) {
        const int i = 200 * y + x;
        return zonemap[i] != 0 || MapAlloc[i] != 0 || x < 15 || x > 184 || y < 15 || y > 184;
    };
    std::vector<int32_t> cells;
    // The margin of 4 keeps the neighbours within 3 to 192, inside the 200 by 200 maps, so blocked
    // needs no range test.
    for (int x = 4; x <= 191; ++x)
        for (int y = 4; y <= 191; ++y) {
            if (!blocked(x, y)) continue;
            // The bits run round the cell, starting at (x, y - 1). At x = 14, y = 100 beside open
            // ground at x = 15, the three neighbours at x + 1 are free, so the mask is 1 + 2 + 4 +
            // 8 + 16 = 31, which is tile 7, stored as 6.
            const int mask = blocked(x, y - 1) * 1 + blocked(x - 1, y - 1) * 2 + blocked(x - 1, y) * 4 +
                             blocked(x - 1, y + 1) * 8 + blocked(x, y + 1) * 16 + blocked(x + 1, y + 1) * 32 +
                             blocked(x + 1, y) * 64 + blocked(x + 1, y - 1) * 128;
            const int tile = place_tile(mask);
            if (!tile) continue;
            cells.insert(cells.end(), {x, y, tile - 1});
            GenerateOneSquareVertex(tile - 1, x, y);
        }
    squarecount = int32_t(cells.size() / 3);
    // The extra element keeps the array from being empty when no cell needs a tile.
    squares = new int32_t[cells.size() + 1];
    std::copy(cells.begin(), cells.end(), squares);
    outlinebuilt = 1;
}

void LandingZone::GenerateOneSquareVertex(int tile, int x, int y) {
    if (tile < 0 || tile >= 14) return;
    // The array's size is the count rounded up to a power of two, so that appending cell by cell stays linear.
    const size_t n = size_t(std::max(zonevertexcount[tile], 0)), grown = n + 6;
    // For example 6 vertices sit in an array of 8. Growing to 12 moves them to one of 16, growing
    // to 18 to one of 32, and growing to 24 then moves nothing.
    if (n == 0 || std::bit_ceil(grown) != std::bit_ceil(n)) {
        auto* bigger = new _D3DTLVERTEX[std::bit_ceil(grown)];
        if (n) std::copy(zonevertices[tile], zonevertices[tile] + n, bigger);
        delete[] zonevertices[tile];
        zonevertices[tile] = bigger;
    }
    float cx, cy;
    Grid2Real(float(x) + 0.5f, float(y) + 0.5f, &cx, &cy);
    constexpr float half = 20.89f;
    struct Corner {
        double hx, hy;
        float dx, dy, u, v;
    };
    // Heights are read at a quarter of the cell coordinates, each corner at its own point, so the
    // tile follows the slope. The corner at grid x + 1 lies at -half. The texture coordinates stop
    // just short of the edges.
    const Corner corners[4] = {
        {(x + 1) / 4.0, y / 4.0, -half, -half, 0.015f, 0.015f},           // A
        {x / 4.0, y / 4.0, half, -half, 0.985f, 0.015f},                   // B
        {x / 4.0, (y + 1) / 4.0, half, half, 0.985f, 0.985f},              // C
        {(x + 1) / 4.0, (y + 1) / 4.0, -half, half, 0.015f, 0.985f},       // D
    };
    const auto vertex = [&](const Corner& c) {
        _D3DTLVERTEX v{};
        // Raised by 3 so that the tile lies above the ground and not in it.
        v.x = GetHeight(float(c.hx), float(c.hy), planet - 1) - 3.0f;
        v.y = cx + c.dx;
        v.z = cy + c.dy;
        v.rhw = 0.5f;
        v.diffuse = 0x800000FFu;
        v.tu1 = c.u;
        v.tv1 = c.v;
        return v;
    };
    const int order[6] = {0, 1, 3, 2, 1, 3}; // (A, B, D) and (C, B, D)
    for (int i = 0; i < 6; ++i) zonevertices[tile][n + size_t(i)] = vertex(corners[order[i]]);
    zonevertexcount[tile] = int32_t(grown);
}

void LandingZone::LoadMesh() {
    // File numbers start at 1 and indices at 0, so zonetextures[i] fits the tile index that
    // GenerateKorvonal hands on.
    for (int i = 0; i < 14; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "landz%d.bmp", i + 1);
        zonetextures[i] = loadtexture(name, 1);
    }
}

void LandingZone::Draw() {
    // Built on the first draw, and again whenever outlinebuilt has been cleared.
    if (!outlinebuilt) GenerateKorvonal();
    for (int t = 0; t < 14; ++t) {
        setactivetexture(zonetextures[t]);
        for (int i = 0; i + 3 <= zonevertexcount[t]; i += 3) polygons3d(zonevertices[t] + i, 3, 2);
    }
}
