// The colony view's weather and environment; see the header.
#include "sources_base/colony/colony_weather.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_sounds.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_lines.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"

#include <cmath>
#include <cstring>
#include <numbers>

// State that the set-up fills and the frame functions read. InitWeather derives the fog colour and
// the particle counts from the planet's battlefield, so it has to run before InitSnow and
// InitRain, which do nothing while their flag or count is zero. UpdateSnow and UpdateRain then
// move the particles in place; the emitter Snow shows the flakes and ShowRain draws the drops. The
// lakes and the sun do not depend on these flags: ColonySetUpLakes records the vertex lists that
// UpdateWater ripples, and SetEnvironment places the sun.
int32_t fogr = 0, fogg = 0, fogb = 0;
bool HOESES = false;
int32_t KELLVILLAM = 0;
int32_t HANYESOCSEPP = 0;
int32_t HANYHOPEHELY = 0;
int32_t HANYHOMOKVIHAR = 0;
bool SEMMI = true;
PARTICLESTYPE Snow;
PARTICLETYPE SnowP[COLONY_WEATHER_DROPS];
float SnowS[COLONY_WEATHER_DROPS][3];
meshid snowid;
RainDrop Rain[COLONY_WEATHER_DROPS];
PARTICLESTYPE Particles[2];
PARTICLETYPE HTest[1];
PARTICLETYPE SunAura[1];

namespace {

// Puts the globals back to their start values. It releases nothing; texture and mesh handles are
// simply forgotten.
void colony_weather_reset() {
    fogr = fogg = fogb = 0;
    HOESES = false;
    KELLVILLAM = HANYESOCSEPP = HANYHOPEHELY = HANYHOMOKVIHAR = 0;
    SEMMI = true;
    Snow = PARTICLESTYPE{};
    std::memset(SnowP, 0, sizeof SnowP);
    std::memset(SnowS, 0, sizeof SnowS);
    snowid = meshid();
    std::memset(Rain, 0, sizeof Rain);
    Particles[0] = Particles[1] = PARTICLESTYPE{};
    HTest[0] = SunAura[0] = PARTICLETYPE{};
}

QTV_AT_START(Legacy_RegisterReset(colony_weather_reset));

// Weather is presentation: its draws come from this machine's own generator.
float colony_weather_draw(int n) { return float(presentation_random(n)); }

// A ground coordinate anywhere across the weather box.
float colony_weather_across() { return colony_weather_draw(int(COLONY_WEATHER_SPAN)) - COLONY_WEATHER_HALF; }

// Heights are negative above the ground and grow towards 0, so the speed of +10 is a fall. A size
// draw of 30 gives (30 / 30 + 1) * 2 = 4; a drift draw of 0 gives -3.
void colony_weather_flake(int i, float vertical) {
    PARTICLETYPE& p = SnowP[i];
    p.pos[0] = vertical;
    p.pos[1] = colony_weather_across();
    p.pos[2] = colony_weather_across();
    p.color = 0x80ffffff;
    p.basesize = p.size = (colony_weather_draw(50) / 30 + 1) * 2;
    SnowS[i][0] = 10;
    SnowS[i][1] = colony_weather_draw(6) - 3;
    SnowS[i][2] = colony_weather_draw(6) - 3;
}

// Flakes are stored relative to the null box, so moving the box alone keeps the snow around the
// camera focus. ShowRain has to add the same offset to each drop itself.
void colony_weather_follow_camera() { MoveObj(&snowid, 0, ColonyXStart, -ColonyYStart); }

// Sets the fog value of the object's vertices that lie outside the ground rectangle scaled by
// reach; the vertices inside keep the value they had. In the dumped entries y and z are the ground
// axes.
void colony_weather_fog(meshid* object, float value, float reach) {
    ColonyDumpVertices(object);
    const auto* entries = static_cast<const scenevertex*>(scenevertexlist);
    for (int32_t i = 0; entries && i < hanyscenevertex; ++i) {
        const scenevertex& e = entries[i];
        const bool outside = e.y < reach * TEREPMINX || e.y > reach * TEREPMAXX || e.z < reach * TEREPMINY ||
                             e.z > reach * TEREPMAXY;
        if (outside) setvertexfog(e.mesh, e.index, value);
    }
}

void colony_weather_sun(PARTICLETYPE& p, const float pos[3], uint32_t colour, float size) {
    for (int k = 0; k < 3; ++k) p.pos[k] = pos[k];
    p.color = colour;
    p.basesize = p.size = size;
}

// One lake surface: its handle and vertex list.
void colony_weather_lake(meshid* sub, int k) {
    // References, so the assignments below land in the globals that UpdateWater reads.
    meshid& handle = k == 0 ? water1 : water2;
    VertType*& list = k == 0 ? ToFelszinVertex1 : ToFelszinVertex2;
    int32_t& count = k == 0 ? hanytofelszinvertex1 : hanytofelszinvertex2;
    handle = *sub;
    // Cleared before the query, so that a lookup that delivers nothing leaves an empty list and
    // not the one of an earlier scene.
    list = nullptr;
    count = 0;
    int n = 0;
    getvertexlistpointer(sub, &list, &n);
    count = list ? n : 0;
}

// Both matrices are written, so that the current one and the base one agree on the new scale.
void colony_weather_vertical_scale(BoxType* slot, float value) {
    if (!slot) return;
    slot->basematrix[2][2] = value;
    slot->matrix[2][2] = value;
}

} // namespace

// --- Set-up ------------------------------------------------------------------------------------------------------

void InitWeather() {
    // Cleared first: with an invalid planet, the option switched off or another weather code, the
    // colony is left with no precipitation and SEMMI true.
    KELLVILLAM = HANYESOCSEPP = HANYHOPEHELY = 0;
    HOESES = false;
    SEMMI = true;
    fogr = fogg = fogb = 0;
    if (AktPlanet < 1 || AktPlanet > 200) return;
    const WF& field = Warfare[AktPlanet - 1];
    melyikhatter = field.background;
    // A background index outside the table leaves the fog colour black.
    if (Hatterek && melyikhatter >= 0 && melyikhatter < hanyhatter) {
        fogr = Hatterek[melyikhatter].fogRed;
        fogg = Hatterek[melyikhatter].fogGreen;
        fogb = Hatterek[melyikhatter].fogBlue;
    }
    // Tested after the fog colour is set, so the option removes rain, snow and lightning but keeps
    // the background's fog.
    if (!OptionsKellIdojaras) return;
    if (field.weather == 2) {
        KELLVILLAM = 1;
        HANYESOCSEPP = COLONY_WEATHER_DROPS;
        SEMMI = false;
    } else if (field.weather == 1) {
        HANYHOPEHELY = COLONY_WEATHER_DROPS;
        HOESES = true;
        SEMMI = false;
    }
}

void InitSnow() {
    if (!HOESES) return;
    Snow.particles = SnowP;
    Snow.count = COLONY_WEATHER_DROPS;
    Snow.meshflag = 0;
    Snow.mesh = nullptr;
    Snow.texture = loadtexture("hopehely.bmp", 1);
    Snow.blend = 100;
    AddNullBox(mainxvb1, &snowid);
    SetParticle(&snowid, &Snow, 1);
    // Every flake is seeded, because UpdateSnow may raise the count to the full array at any time.
    // Heights are spread over the whole box here; a flake that has landed restarts at the top.
    for (int i = 0; i < COLONY_WEATHER_DROPS; ++i)
        colony_weather_flake(i, -colony_weather_draw(int(COLONY_WEATHER_HALF)));
    colony_weather_follow_camera();
}

// Start heights are scattered so that the drops do not land together. A restarted drop falls 50 a
// frame from -819.2 and passes 0 on the 17th step (850), having drifted 17 * 17 = 289 sideways.
void InitRain() {
    for (int i = 0; i < HANYESOCSEPP && i < COLONY_WEATHER_DROPS; ++i) {
        Rain[i].position[0] = -colony_weather_draw(int(COLONY_WEATHER_HALF));
        Rain[i].position[1] = colony_weather_across();
        Rain[i].position[2] = colony_weather_across();
        Rain[i].velocity[0] = 51;
        Rain[i].velocity[1] = 17;
        Rain[i].velocity[2] = 0;
    }
}

// The sand storm acts on HANYHOMOKVIHAR drops, which nothing sets.
void InitHomokVihar() {}

// Links the emitters to their one-particle arrays and loads the textures. Position, colour and
// size are written into those arrays by SetEnvironment.
void InitSun() {
    PARTICLETYPE* lists[2] = {HTest, SunAura};
    const char* textures[2] = {"sun.bmp", "sunaura.bmp"};
    for (int k = 0; k < 2; ++k) {
        Particles[k] = PARTICLESTYPE{};
        Particles[k].particles = lists[k];
        Particles[k].texture = loadtexture(textures[k], 1);
        Particles[k].meshflag = 0;
        Particles[k].count = 1;
        Particles[k].blend = 100;
    }
}

// The result lies in the shared scenevertexlist, so callers walk it straight after this call. The
// mark is taken off again to keep the object out of later dumps.
void ColonyDumpVertices(meshid* object) {
    PropertiesOn(object, 0x400);
    dumpvertexlist();
    PropertiesOff(object, 0x400);
}

void SetTotalFog(meshid object) {
    ColonyDumpVertices(&object);
    const auto* entries = static_cast<const scenevertex*>(scenevertexlist);
    for (int32_t i = 0; entries && i < hanyscenevertex; ++i) setvertexfog(entries[i].mesh, entries[i].index, 0);
}

// The order matters: the second pass overwrites the outermost vertices with 0. Swapped, the
// half-fog pass would reach them last and leave them at 0.5.
void SetBorderFog(meshid object) {
    colony_weather_fog(&object, 0.5f, 0.95f);
    colony_weather_fog(&object, 0, 0.99f);
}

float LoadScapeObj(float v) { return v; }
void FixLandscape(meshid) {}

// Each box found overwrites water1 and water2, so the last one of the level is what UpdateWater
// ripples.
void ColonySetUpLakes(XVBStruct* level, int surface, textureDescriptor_* water) {
    for (int i = findboxxvb2("tavak", level, 0); level && i >= 0; i = findboxxvb2("tavak", level, i + 1)) {
        meshid lake;
        lake.xvbp = level;
        lake.mb = i;
        const bool mirror = surface == 1 || surface == 5;
        float ratio = 1;
        if (!mirror) {
            BoxType* slot = scene_slot(&lake);
            // Has to be read before the scale is overwritten. It makes up for the flattened
            // parent: with an old scale of 1 the ratio is 2, and a surface at height 3 moves to 6,
            // which times 0.5 is 3 again.
            if (slot) ratio = slot->basematrix[2][2] / 0.5f;
            colony_weather_vertical_scale(slot, 0.5f);
        }
        for (int k = 0; k < 2; ++k) {
            meshid sub;
            if (!GetSubMeshid(&lake, &sub, k)) continue;
            if (mirror) {
                ChangeSelfTexture(&sub, water);
                PropertiesOn(&sub, 0xc000 | 0x8);
                SetObjTransparency(&sub, 0.28f);
                PropertiesOff(&sub, 0x2000);
                colony_weather_vertical_scale(scene_slot(&sub), 0.1f);
            } else {
                SetObjTransparency(&sub, 0.4f);
                BoxType* slot = scene_slot(&sub);
                colony_weather_vertical_scale(slot, 0.2f);
                if (slot) slot->pos[2] *= ratio;
            }
            colony_weather_lake(&sub, k);
        }
    }
}

// --- Per frame ---------------------------------------------------------------------------------------------------

void UpdateSnow() {
    if (!HOESES) return;
    // In single precision, as the counter is kept: at the turning points the sine is exactly -1 or +1.
    const float a = std::sin(float(ColonyCounter) / 600);
    // The fourth root keeps the count away from the middle for most of the cycle: a = 0.0625
    // already gives n = 250 and 750 flakes. As a runs from -1 to 1 the count runs from 0 to 1000,
    // the array's size, over about 3770 counter steps.
    int n = int(500 * std::sqrt(std::sqrt(std::fabs(a))));
    if (a < 0) n = -n;
    HANYHOPEHELY = 500 + n;
    Snow.count = HANYHOPEHELY;
    // Flakes beyond the current count stand still and go on from their old place when the count
    // grows again.
    for (int i = 0; i < HANYHOPEHELY && i < COLONY_WEATHER_DROPS; ++i) {
        PARTICLETYPE& p = SnowP[i];
        for (int k = 0; k < 3; ++k) p.pos[k] += SnowS[i][k];
        // Past the ground: back to the top with a new place, size and drift. The fall from there
        // takes 82 steps of 10.
        if (p.pos[0] > 0) colony_weather_flake(i, -COLONY_WEATHER_HALF);
    }
    colony_weather_follow_camera();
}

void UpdateRain() {
    for (int i = 0; i < HANYESOCSEPP && i < COLONY_WEATHER_DROPS; ++i) {
        RainDrop& d = Rain[i];
        for (int k = 0; k < 3; ++k) d.position[k] += d.velocity[k];
        // The restart height is fixed; only the ground position is drawn anew.
        if (d.position[0] > 0) {
            d.position[0] = -COLONY_WEATHER_HALF;
            d.position[1] = colony_weather_across();
            d.position[2] = colony_weather_across();
            d.velocity[0] = 50;
            d.velocity[1] = 17;
            d.velocity[2] = 0;
        }
    }
    if (!KELLVILLAM) return;
    // On average one frame in 400 flashes. The light stays on for that frame alone, since the
    // other branch blackens it in the next.
    if (presentation_random(400) == 0) {
        PlaySound(&Colony_Villamok[presentation_random(4)], false);
        SetLightColor(&villamid, StarmapSzin(96, 96, 128));
    } else {
        SetLightColor(&villamid, StarmapSzin(0, 0, 0));
    }
}

void UpdateHomokVihar() {}

void ShowRain() {
    const bool green = BolygoInfoIs(AktPlanet, 1910);
    const uint32_t from = green ? 0x1064fa64 : 0x10c09696, to = green ? 0x8064fa64 : 0x80c09696;
    for (int i = 0; i < HANYESOCSEPP && i < COLONY_WEATHER_DROPS; ++i) {
        const RainDrop& d = Rain[i];
        const PONTTYPE p{d.position[0], d.position[1] + ColonyXStart, d.position[2] - ColonyYStart, 0};
        // The streak reaches half a step ahead along the drop's path: 25 and 8.5 are half of 50
        // and 17.
        const PONTTYPE q{p.x + 25, p.y + 8.5f, p.z, 0};
        PONTTYPE a, b;
        RotatePoint(&p, &a);
        RotatePoint(&q, &b);
        // Drops whose first end is not at a negative depth are skipped; written with a negation,
        // the test also drops a NaN.
        if (!(a.z < 0)) continue;
        // The w field carries each end's colour to the line drawing.
        a.w = from;
        b.w = to;
        line3d2(a, b);
    }
}

void ShowHomokVihar() {}

void UpdateWater() {
    if (AktPlanet < 1 || AktPlanet > 200) return;
    const BolygoTipus& planet = Bolygok[AktPlanet];
    if (Terepek && planet.pMap < hanyterep) {
        const char* name = Terepek[planet.pMap].terrainMesh;
        // Terrains whose mesh name starts with v and has 6 as its fifth character get no ripples.
        // The length is tested before the fifth character is read.
        if (name[0] == 'v' && std::strlen(name) >= 5 && name[4] == '6') return;
    }
    // Restarting the stream at 0 gives the same draws every frame, so each vertex keeps its own
    // phase and only the counter moves the wave. Without it the surface would jump at random.
    const uint32_t saved = RandSeed[12];
    RandSeed[12] = 0;
    // A larger divisor slows the wave: one period takes about 377 counter steps at 60 and 754 at
    // 120.
    const double b = planet.pFelszin == 4 ? 30.0 * 4 : 30.0 * 2;
    // The opacity follows the camera's pitch: 0 gives 0.67, and -pi/4 gives 0.33.
    const float opacity = float((double(ColonyPitch) / (std::numbers::pi / 2) + 1) / 1.5);
    struct lake_t {
        meshid* handle;
        VertType* list;
        int32_t count;
        int mul;
        bool cosine;
    };
    const lake_t lakes[2] = {{&water1, ToFelszinVertex1, hanytofelszinvertex1, 1, false},
                             {&water2, ToFelszinVertex2, hanytofelszinvertex2, 2, true}};
    for (const lake_t& lake : lakes) {
        // A handle whose scene was freed names no slot: its vertex list is gone too.
        if (!scene_slot(lake.handle)) continue;
        for (int32_t v = 0; lake.list && v < lake.count; ++v) {
            const double r = rndlog(12, 0, 10000, __FILE__, __LINE__);
            const double x = lake.mul * r + double(ColonyCounter) / b;
            // The height is replaced, not added to, so errors do not build up; it stays within
            // 1/36 of zero.
            lake.list[v].z = float((lake.cosine ? std::cos(x) : std::sin(x)) / 36);
        }
        normalujraszamol(lake.handle);
        SetObjTransparency(lake.handle, opacity);
    }
    // The synchronised stream has to continue as if nothing was drawn here. No return may be put
    // between the save and this line.
    RandSeed[12] = saved;
}

void SetEnvironment() {
    createcameramatrix();
    constexpr double h = 12;
    // With h fixed at 12, a is sin(60 degrees) = 0.866, which gives a red of 191 and a green of
    // 220.
    const double a = h > 6 && h < 24 ? std::sin((h - 6) / 18 * std::numbers::pi) : 0;
    const uint32_t R = uint32_t(255 * a * a), G = uint32_t(255 * a);
    SetLightColor(&light1, StarmapSzin(30, 30, 30));
    SetLightColor(&light3, StarmapSzin(50, 50, 50));
    // Blue goes into the high byte here, whereas the sun's colour below has red there.
    setfogcolor(uint32_t(fogb) * 65536 + uint32_t(fogg) * 256 + uint32_t(fogr));
    SetLightColor(&light2, StarmapSzin(200, 200, 200));
    PONTTYPE towards{2, 2, -2, 0};
    SetLightPos(&light2, &towards);
    // At h = 12 the angle is 5/16 of pi, which puts the sun near (-3742, -3742, -2500); the
    // negative first coordinate is above the ground.
    const double v = std::sin((h - 7) / 16 * std::numbers::pi), c = std::cos((h - 7) / 16 * std::numbers::pi);
    const float sun[3] = {float(-4500 * v), float(-4500 * v), float(-4500 * c)};
    const uint32_t colour = R * 65536 + G * 256 + 255;
    colony_weather_sun(HTest[0], sun, colour, 1000);
    colony_weather_sun(SunAura[0], sun, colour, 2000);
}
