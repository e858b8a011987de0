// Ruins, lights, scorch decals, chimney smoke, tracers and geysers of the colony view. See colony_surface_fx.h.
#include "sources_base/colony/colony_surface_fx.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_lines.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>

// Runs the short-lived effects of the colony view as small state machines: Refresh advances an
// effect by one tick and returns true once it is finished, while Update or Draw only shows the
// current state. Destroying a building starts with a Rom, which takes over the building's model
// and spawns a decal in Villamok and two lights in RomTarolo; these then run out on their own.
// Tracers and geyser sparks share the list Vonalak, so geysers must refresh before that list does.
// Positions are stored vertical first, and smaller vertical values are higher.
ElementList RomTarolo;
ElementList FustDoboz;
class Lines Vonalak;
int32_t LinesRefreshCount = 0;
Geysers Gejzirek;

namespace {

// Grows before every decal triangle so that overlapping decals do not fight over the same depth.
int32_t colony_fx_decal_bias = 0;

// Lines and geysers are deleted by their own lists here, so no pointer to one may be kept across a
// reset.
void colony_surface_fx_reset() {
    RomTarolo.RemoveAll();
    FustDoboz.RemoveAll();
    Vonalak.RemoveAllLine();
    Gejzirek.RemoveAllGeyser();
    LinesRefreshCount = 0;
    colony_fx_decal_bias = 0;
}

QTV_AT_START(Legacy_RegisterReset(colony_surface_fx_reset));

// A handle that names nothing (an empty slot, a model already gone with its scene) is left alone.
void colony_fx_remove(meshid* h) {
    if (scene_slot(h)) RemoveFromScene(h);
}

// Planets are numbered from 1 but Warfare is indexed from 0, so planet 1 is entry 0 and planet 200
// is entry 199. Any other number gives null, which callers must test.
WF* colony_fx_field(int planet) {
    return planet >= 1 && planet <= 200 ? &Warfare[planet - 1] : nullptr;
}

// Building types whose model has no collapse animation.
bool colony_fx_no_collapse_frames(int type) {
    static constexpr int kinds[] = {2, 10, 11, 12, 28, 29, 30, 31, 41, 50, 53, 55};
    return std::find(std::begin(kinds), std::end(kinds), type) != std::end(kinds);
}

} // namespace

// --- Ruins ---------------------------------------------------------------------------------------------------------

Rom::Rom(int planet, int slot) : romplanet(planet) {
    const EpuletTipus* b = planet >= 1 && planet <= 200 ? GrWarBuilding(planet, slot) : nullptr;
    const BuildingTipus* kind = b ? BuildingOfType(b->eTipus) : nullptr;
    if (!kind) {
        // Nothing stands there: a ruin with nothing to show, finished at its first refresh.
        collapsing = fadein = 0;
        // The rubble transparency still has its initial 1.0, so the first Refresh goes straight to
        // the fade-out branch, reaches 1.03 and returns true.
        fadeout = 1;
        return;
    }
    romtype = b->eTipus;
    const int w = kind->sizeX, h = kind->sizeY;
    // An odd footprint has its middle inside a cell, an even one on a cell border. A 3 x 4
    // building at (20, 30) is therefore centred on (20.5, 30). The height lookup takes coordinates
    // a quarter of that size, and its planet index starts at 0.
    const float cx = w % 2 ? 0.5f : 0.0f, cy = h % 2 ? -0.5f : 0.0f;
    const float gx = b->ex + cx, gy = b->ey + cy;
    Grid2Real(gx, gy, &romx, &romy);
    romz = GetHeight(gx / 4, gy / 4, planet - 1);
    romcellx = int(gx);
    romcelly = int(gy);

    AddToScene(LoadBox("torm_e.xvb", false), atlatszodolgok, 0.08f / 1024, &rubblemodel);
    RotateObj(&rubblemodel, PI_F / 2, 0, 0);
    ScaleObj2(&rubblemodel, float(h), float(w), float(w) / 1.5f);
    MoveObj(&rubblemodel, romz - 5 * float(w), romx, romy);

    WF& field = Warfare[planet - 1];
    Villamok.Add(new Koszfolt(romx, romy, romz, field.buildingScorchTexture, 40 * float(w), 40 * float(h)));

    // The handle is copied, so from here on this object removes the building's model from the
    // scene, which Refresh does when the collapse ends.
    if (meshid* model = ShownBuildingModel(planet, slot)) buildingmodel = *model;
    PropertiesOff(&buildingmodel, 8192);

    // A building destroyed while under construction gets its effects at a matching height. With a
    // build time of 100 and eEpIdo at 2500, 50 remain, progress is 0.5 and half of the type's
    // offset is added to ez. A finished building has progress 1 and uses ez itself; a build time
    // of zero counts as finished, which avoids the division.
    const float buildtime = float(EpuletekLeiro[romtype].EpitesiIdo);
    const float progress = buildtime > 0 ? (buildtime - float(b->eEpIdo) / 50) / buildtime : 1.0f;
    const float effectz = b->ez + allvanypoziciok[romtype - 1] * (1 - progress);

    if (field.Shown()) {
        field.scene->smoke.AddParticle(effectz, romx, romy, 0, 0, 0, 255, 255, 255, 0,
                                       float(100 + presentation_random(100)), 4);
        for (int i = 0; i < 24; ++i) {
            // The vertical speed runs from -4.0 to -1.1, so every piece starts upwards; the two
            // sideways speeds run from -3.0 to 2.9 and scatter the pieces in all directions.
            const int a = presentation_random(30);
            const int bb = presentation_random(60);
            const int c = presentation_random(60);
            field.AddRepesz(effectz, romx, romy, float(a) / 10 - 4, float(bb) / 10 - 3, float(c) / 10 - 3);
        }
    }
    RomTarolo.Add(new Feny(effectz, romx, romy, 0));
    RomTarolo.Add(new Feny(effectz, romx, romy, 1));
}

// Two phases follow each other. While the building collapses, for about 66 ticks, the rubble fades
// in during the first 33 or so; then the rubble fades out over about as many ticks again, and true
// is returned. Transparency 1 is invisible and 0.01 is practically solid.
bool Rom::Refresh() {
    if (fadein) {
        rubbletransparency -= 0.03f;
        if (rubbletransparency < 0.01f) {
            rubbletransparency = 0.01f;
            fadein = 0;
        }
    }
    if (collapsing) {
        collapsefactor += 0.015f;
        // The frame starts at -2 and gains 0.1875 a tick, so it turns non-negative on the 11th
        // tick and reaches its cap of 10 on the 64th, just before the collapse ends.
        romframe = std::min(romframe + 0.1875f, 10.0f);
        if (WF* field = colony_fx_field(romplanet))
            for (int i = 0; i < 2; ++i) {
                const float vx = float(presentation_random(100) - 50) / 10;
                const float vy = float(presentation_random(100) - 50) / 10;
                field->scene->smoke.AddParticle(romz, romx, romy, 0, vx, vy, 200, 200, 175, 128, 20, 8);
            }
        if (collapsefactor > 1) {
            collapsefactor = 1;
            collapsing = 0;
            colony_fx_remove(&buildingmodel);
            ujrakellszamolniashadowmapet = true;
        }
    }
    // Reached in the same tick in which the collapse ends, since collapsing has just been cleared
    // above. Setting fadeout makes this branch run once; the next tick takes the other one.
    if (!collapsing && !fadeout) {
        fadeout = 1;
        fadein = 0;
        rubbletransparency = 0.01f;
    } else if (fadeout) {
        rubbletransparency += 0.03f;
        if (rubbletransparency >= 1) {
            // The rubble is taken out only while the planet's field is shown, but the ruin ends
            // either way.
            if (WF* field = colony_fx_field(romplanet); field && field->Shown()) colony_fx_remove(&rubblemodel);
            return true;
        }
    }
    return false;
}

void Rom::Update() {
    SetObjTransparency(&rubblemodel, rubbletransparency);
    if (!collapsing) return;
    // Squaring keeps the building solid for longer: at half of the collapse its transparency is
    // only 0.25.
    SetObjTransparency(&buildingmodel, collapsefactor * collapsefactor);
    PropertiesOn(&buildingmodel, 0x4000000);
    // Frames below zero are the delay before the animation starts, so they are not passed on.
    // Types without collapse frames, and other settings of the building option, only fade.
    if (OptionsBuildingRes == 2 && romframe >= 0 && !colony_fx_no_collapse_frames(romtype))
        SetFrame(&buildingmodel, romframe);
}

// --- Lights --------------------------------------------------------------------------------------------------------

Feny::Feny(float z, float x, float y, int k) : pos{z, x, y, 0}, kind(k) {
    CreateLightOmni(kind == 0 ? 0x80ffffffu : 0xc8009bffu, &pos, float(strength), &mainmeshid4, &light);
    SetLightSpecular(&light, kind == 0);
}

// The strength goes 50000, 45000, 40500 and so on, and falls to 2000 or below on the 31st refresh.
// The light must be removed before true is returned, because the handle is held by this object.
bool Feny::Refresh() {
    strength = int32_t(double(strength) * 0.9);
    if (strength <= 2000) {
        RemoveLight(&light);
        return true;
    }
    SetLightStrength(&light, float(strength));
    return false;
}

// --- Scorch decals -------------------------------------------------------------------------------------------------

Koszfolt::Koszfolt(float px, float py, float pz, textureDescriptor_* t, float w, float d)
    : x(px), y(py), z(pz), width(w), depth(d), texture(t) {}

// With one step in ten ticks on average, a decal lasts about 2550 ticks. Reporting the end at 255
// also keeps fade within the single byte that Update packs it into.
bool Koszfolt::Refresh() {
    // A presentation draw: decals exist only where a player watches, and a synchronised stream drawn on one
    // machine alone would set the peers' later rules apart.
    if (presentation_random(100) < 10) ++fade;
    return fade >= 255;
}

void Koszfolt::Update() {
    const uint32_t shade = uint32_t(255 - fade);
    // The top byte rises as the three colour bytes fall: fade 0 gives 0x00ffffff, fade 64 gives
    // 0x40bfbfbf and fade 255 gives 0xff000000.
    const uint32_t colour = uint32_t(fade) << 24 | shade << 16 | shade << 8 | shade;
    const float level = z - 2, x0 = x - width / 2, x1 = x + width / 2, y0 = y - depth / 2, y1 = y + depth / 2;
    auto corner = [&](float cx, float cy, float u, float v) {
        _D3DTLVERTEX p{};
        p.x = level;
        p.y = cx;
        p.z = cy;
        p.diffuse = colour;
        p.tu1 = u;
        p.tv1 = v;
        return p;
    };
    _D3DTLVERTEX tri[2][3] = {{corner(x0, y0, 0, 0), corner(x1, y0, 1, 0), corner(x0, y1, 0, 1)},
                              {corner(x1, y0, 1, 0), corner(x1, y1, 1, 1), corner(x0, y1, 0, 1)}};
    setactivetexture(texture);
    for (auto& t : tri) {
        // The bias lifts the decal by hundredths of a unit, kept small so that it never leaves the ground.
        colony_fx_decal_bias = (colony_fx_decal_bias + presentation_random(3) + 1) % 64;
        // The bias is shared by all decals and carries on from frame to frame. It wraps below 64,
        // so 62 plus a step of 3 becomes 1, and the lift is at most 0.63 units.
        for (_D3DTLVERTEX& p : t) p.x -= float(colony_fx_decal_bias) * 0.01f;
        polygons3d(t, 3, 2);
    }
}

// --- Chimney smoke -------------------------------------------------------------------------------------------------

KemenyFust::KemenyFust(float z, float x, float y, int s) : pos{z, x, y, 0}, slot(s) {}

// The smoke ends when its building's model has left the scene. A building that is merely inactive
// returns false instead, so the same element smokes again once the building works.
bool KemenyFust::Refresh() {
    meshid* model = ShownBuildingModel(VisiblePlanet, slot);
    const BoxType* inscene = model ? scene_slot(model) : nullptr;
    if (!inscene || !inscene->mesh) return true;
    const EpuletTipus* b = GrWarBuilding(VisiblePlanet, slot);
    if (!b || !(b->buildingState & eAktiv)) return false;
    const float dx = float(presentation_random(5)) - 2.5f;
    const float dy = float(presentation_random(5)) - 2.5f;
    // The result lies between about -0.71 and -2.0, so the puff always rises.
    const float rise = -(float(presentation_random(10)) / 10 + 0.5f) * 5 / 3.5f;
    const float life = float(presentation_random(10) / 2 + 5) / 2;
    Warfare[VisiblePlanet - 1].scene->smoke.AddParticle(pos.x, pos.y + dx, pos.z + dy, rise, 0, 0, 100, 100,
                                                        90, 128, life, 10);
    return false;
}

// --- Line effects --------------------------------------------------------------------------------------------------

LineParticle::LineParticle(float z0, float x0, float y0, float z1, float x1, float y1, int r, int g, int b, int v,
                           int k)
    : start{z0, x0, y0}, end{z1, x1, y1}, red(r), green(g), blue(b), value(v), kind(k), timer(k == 2 ? v : 0) {}

// With a timer of 3, three refreshes count down to 0, the line shows, and the fourth refresh
// returns true. Lines of other kinds never expire here and stay until the whole list is cleared.
bool LineParticle::Refresh() {
    if (kind != 2) return false;
    if (timer <= 0) return true;
    --timer;
    return false;
}

void LineParticle::Draw() const {
    if (kind != 2 || timer > 0) return;
    // RotatePoint overwrites its argument, so copies are rotated and the stored ends keep their
    // world position. The w field is set only afterwards, because it then carries the vertex
    // colour for line3d2.
    PONTTYPE a{start[0], start[1], start[2], 0}, e{end[0], end[1], end[2], 0};
    RotatePoint(&a, &a);
    RotatePoint(&e, &e);
    PONTTYPE third{a.x + (e.x - a.x) / 3, a.y + (e.y - a.y) / 3, a.z + (e.z - a.z) / 3, 0x961e64fau};
    a.w = 0xffffffffu;
    e.w = 0x000a3296u;
    line3d2(a, third);
    line3d2(third, e);
}

// Here t is half the line's length and d the unit vector along it, so neither end of the piece can
// pass a or e. On a line of 100, draws of 30 and 80 give u = 15 and v = 40, a piece 55 long. If
// both points coincide, t is 0 and the division is skipped.
void Lines::AddMachineGunLine(const PONTTYPE* a, const PONTTYPE* e, int delay) {
    const PONTTYPE m{(a->x + e->x) / 2, (a->y + e->y) / 2, (a->z + e->z) / 2, 0};
    PONTTYPE me;
    subvectors(&m, e, &me);
    const float t = vektorhossz(&me);
    PONTTYPE d;
    subvectors(a, &m, &d);
    if (t > 0) d = PONTTYPE{d.x / t, d.y / t, d.z / t, 0};
    const float u = float(presentation_random(100)) / 100 * t;
    const float v = float(presentation_random(100)) / 100 * t;
    Add(new LineParticle(m.x - u * d.x, m.y - u * d.y, m.z - u * d.z, m.x + v * d.x, m.y + v * d.y, m.z + v * d.z, 250,
                         150, 50, delay, 2));
}

// The list takes ownership: the line must come from new, and Refresh or RemoveAllLine deletes it.
void Lines::Add(LineParticle* line) {
    for (LineParticle*& place : lines)
        if (!place) {
            place = line;
            return;
        }
    lines.push_back(line);
}

void Lines::Refresh() {
    for (LineParticle*& line : lines)
        if (line && line->Refresh()) {
            delete line;
            // Clearing the entry instead of erasing it keeps the loop valid and leaves a place for
            // Add to reuse, so the vector does not shrink here.
            line = nullptr;
        }
    ++LinesRefreshCount;
}

void Lines::Draw() const {
    for (const LineParticle* line : lines)
        if (line) line->Draw();
}

void Lines::RemoveAllLine() {
    for (LineParticle* line : lines) delete line;
    // Swapping with an empty vector also gives back the storage, which clear() would keep.
    std::vector<LineParticle*>().swap(lines);
}

int Lines::Count() const {
    return int(std::count_if(lines.begin(), lines.end(), [](const LineParticle* l) { return l != nullptr; }));
}

// --- Geysers -------------------------------------------------------------------------------------------------------

Geyser::Geyser(float z, float x, float y, int p) : pos{z, x, y, 0}, planet(p) {}

void Geyser::Refresh() {
    ++counter;
    // The counter is raised first, so with 50 and 50 the geyser plays on counts 1 to 49, rests on
    // 50 to 99 and starts again at 100. The sum of active and pause must not be zero.
    if (counter % (active + pause) >= active) return;
    WF* field = colony_fx_field(planet);
    for (int i = 0; i < 2 && field; ++i) {
        const float vx = float(presentation_random(20) - 10) / 10;
        const float vy = float(presentation_random(20) - 10) / 10;
        field->scene->smoke.AddParticle(pos.x, pos.y, pos.z, -float(presentation_random(20) + 20) / 10, vx,
                                        vy, 220, 220, 230, 128, 40, 5);
    }
    // Sparks of one tick: the colony refreshes the line list right after the geysers.
    for (int i = 0; i < 2; ++i) {
        const float spread = float(presentation_random(40) - 20);
        // A timer of 1 drops to 0 in the line refresh of the same tick, so the spark is drawn
        // until the next one. It reaches 60 to 99 units upwards, and the opposite signs of spread
        // make it lean along one diagonal.
        Vonalak.Add(new LineParticle(pos.x, pos.y, pos.z, pos.x - 60 - float(presentation_random(40)), pos.y + spread,
                                     pos.z - spread, 200, 220, 255, 1, 2));
    }
}

// As with the lines, the list owns the geyser and deletes it in RemoveAllGeyser; Refresh never
// removes one, since geysers do not expire.
void Geysers::Add(Geyser* g) {
    for (Geyser*& place : geysers)
        if (!place) {
            place = g;
            return;
        }
    geysers.push_back(g);
}

void Geysers::Refresh() {
    for (Geyser* g : geysers)
        if (g) g->Refresh();
}

void Geysers::RemoveAllGeyser() {
    for (Geyser* g : geysers) delete g;
    std::vector<Geyser*>().swap(geysers);
}
