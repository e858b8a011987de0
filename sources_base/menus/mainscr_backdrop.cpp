// The main menu's galaxy and nebula backdrop; see the header.
#include "sources_base/menus/mainscr_backdrop.h"

#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Particle positions are generated once, in MainBackdropInit; after that only colours and mesh
// transforms change. Init hands the particle arrays in these global records to scene nodes by
// pointer, so the recolouring passes write into the arrays in place and rebuild nothing.
// MainBackdropUpdate then moves and recolours the galaxies, the model and the background sprites,
// while MainBackdropKodSzinek recolours the clouds; both rely on Init having run.
// GlobalTransparency fades the colours in both passes, and MainScrMozgato supplies the clock for
// the rotation angles.
GalaxisTipus Galaxisok[4];
HatterGalaxisTipus HatterGalaxisok[7];
int32_t hanyhattergalaxis = 0;
KodTipus Kodok[3];
meshid Maingombmesh;

namespace {

constexpr uint32_t KOD_SEED = 400;

void reset_backdrop() {
    for (GalaxisTipus& g : Galaxisok) g = GalaxisTipus{};
    for (HatterGalaxisTipus& g : HatterGalaxisok) g = HatterGalaxisTipus{};
    for (KodTipus& k : Kodok) k = KodTipus{};
    hanyhattergalaxis = 0;
    Maingombmesh = meshid();
}

QTV_AT_START(Legacy_RegisterReset(reset_backdrop));

// Packs from the top byte down: dimming, blue, green, red. Dimming 200 with red 10, green 20 and
// blue 30 gives 0xC81E140A. The masks wrap rather than clamp, so 256 would become 0 and callers
// must stay within 0 to 255.
uint32_t colour_word_mainscr_backdrop(int dimming, int red, int green, int blue) {
    return uint32_t(dimming & 0xFF) << 24 | uint32_t(blue & 0xFF) << 16 | uint32_t(green & 0xFF) << 8 |
           uint32_t(red & 0xFF);
}

// A node carrying a particle list: the list's own array, count, flags 0, texture and blend value 100.
template <class T> void particle_node(T& record, PARTICLETYPE* particles, int count, textureDescriptor_* texture) {
    AddNullBox(mainxvb, &record.mesh);
    record.lista = PARTICLESTYPE{};
    // The list points into the record's own array, so a copied record would still refer to the
    // particles of the original.
    record.lista.particles = particles;
    record.lista.count = count;
    record.lista.texture = texture;
    record.lista.blend = 100;
    SetParticle(&record.mesh, &record.lista, 1);
}

struct GalaxyRow {
    const char* texture;
    int count, dimming;
    float scale;
};
// Row k here and row k of galaxy_colours describe the same galaxy. The counts are used again when
// recolouring and must not exceed MAIN_GALAXIS_RESZECSKE.
constexpr GalaxyRow galaxy_rows[4] = {
    {"n2.bmp", 3500, 200, 1.4f}, {"felho2.bmp", 3500, 100, 2.0f}, {"n2.bmp", 3500, 200, 3.0f}, {"n2.bmp", 3300, 200, 0.8f}};

struct GalaxyColours {
    // d divides the clock to give the rotation angle, so a smaller value turns faster: 40 turns
    // four times as fast as 160. The colours are fractions of 255.
    float d, red, green, blue;
    int dimming;
};
constexpr GalaxyColours galaxy_colours[4] = {
    {80, 0.6f, 0.6f, 0.9f, 130}, {120, 0.2f, 0.4f, 0.6f, 170}, {160, 0.2f, 0.3f, 0.5f, 150}, {40, 0.7f, 0.7f, 0.7f, 100}};

struct BackgroundRow {
    const char* texture;
    float x, y, z, size;
};
constexpr BackgroundRow background_rows[3] = {{"texcsor.bmp", -400, -400, -100, 1350},
                                              {"galaxy_1.bmp", -500, 1500, -3000, 300},
                                              {"galaxy_1.bmp", -900, 1900, -3000, 200}};

// Construction and recolouring both loop to these counts, and both must fit the particle array of
// a KodTipus.
constexpr int KOD_PONTOK = 3500, KOD_SPRITEOK = 1750;

} // namespace

// --- Generators --------------------------------------------------------------------------------------------------

void GenerateGalaxy(PARTICLETYPE* particles, int count, int dimming, float cx, float cy, float cz, float scale) {
    for (int i = 0; i < count; ++i) {
        PARTICLETYPE& p = particles[i];
        const int arm = presentation_random(2);
        // Half of the particles, on average, spread along u and the rest along v, which makes two
        // crossed bars that the rotation below bends into four spiral arms.
        const float dx = arm == 0 ? 1.0f : 0.0f, dy = arm == 0 ? 0.0f : 1.0f;
        const int o = presentation_random(30) - 15;
        float u = dx * float(presentation_random(600) - 300);
        u += float(presentation_random(50) - 25);
        float v = dy * float(presentation_random(600) - 300);
        v += float(presentation_random(50) - 25);
        const float r = float(std::sqrt(double(u) * u + double(v) * v));
        const float e = r / 100;
        // The disc thins outwards: the offset o is multiplied by 1.3 at the centre and by about
        // 0.59 at r = 300.
        const float h = float(o * (1 - r / std::sqrt(180000.0) + 0.3));
        // The twist grows with the radius, plus a scatter of up to a fifth of it either way. At r
        // = 300, e is 3 and the angle lies between about 2.4 and 3.6 radians.
        const float a = e + (float(presentation_random(int(std::floor(100 * e)))) / 100 - e / 2) / 2.5f;
        const float ca = std::cos(a), sa = std::sin(a);
        const float pp = ca * u - sa * v, q = ca * v + sa * u;
        p.pos[0] = scale * h + cx;
        p.pos[1] = scale * pp + cy;
        p.pos[2] = scale * q + cz;
        p.size = p.basesize = float(presentation_random(8) + 12);
        // The results are dropped, but the draws still advance the generator; without them the
        // later particles would come out differently.
        for (int n = 0; n < 3; ++n) presentation_random(20);
        // Only the dimming byte is set; red, green and blue stay 0 until ChangeGalaxyColors fills
        // them in.
        p.color = p.savedcolor = uint32_t(dimming & 0xFF) << 24;
    }
}

void GenerateKod(PARTICLETYPE* particles, int count, float red, float green, float blue, int dimming, float ox,
                 float oy, float oz, float step) {
    MainKodRandom g(KOD_SEED);
    for (int i = 0; i < count; ++i) {
        PARTICLETYPE& p = particles[i];
        p.pos[0] = ox + step * float(g.random(100));
        p.pos[1] = oy + step * float(g.random(100));
        p.pos[2] = oz + step * float(g.random(100));
        p.size = p.basesize = 1;
        // Draws are taken in the order blue, green, red, after the three for the position.
        // Reordering them changes the look of the cloud.
        const int b = int(float(g.random(127) + 128) * blue);
        const int gr = int(float(g.random(127) + 128) * green);
        const int r = int(float(g.random(127) + 128) * red);
        p.color = p.savedcolor = colour_word_mainscr_backdrop(dimming, r, gr, b);
    }
}

void GenerateKod2(PARTICLETYPE* particles, int count, float ox, float oy, float oz, float step) {
    MainKodRandom g(KOD_SEED);
    for (int i = 0; i < count; ++i) {
        PARTICLETYPE& p = particles[i];
        p.pos[0] = ox + step * float(g.random(150));
        p.pos[1] = oy + step * float(g.random(150));
        p.pos[2] = oz + step * float(g.random(150));
        p.size = p.basesize = float(g.random(30) + 30);
        p.color = p.savedcolor = colour_word_mainscr_backdrop(50, 120, 120, 120);
    }
}

// Reseeding and taking exactly three draws per particle gives particle i the same shade on every
// call, so only GlobalTransparency changes the result. Positions and savedcolor are left alone.
void DeGenerateKod(PARTICLETYPE* particles, int count, float red, float green, float blue, int dimming) {
    MainKodRandom g(KOD_SEED);
    const float gt = GlobalTransparency;
    for (int i = 0; i < count; ++i) {
        const int b = int(float(g.random(127) + 128) * blue * gt);
        const int gr = int(float(g.random(127) + 128) * green * gt);
        const int r = int(float(g.random(127) + 128) * red * gt);
        particles[i].color = colour_word_mainscr_backdrop(int(float(dimming) * gt), r, gr, b);
    }
}

void ChangeGalaxyColors(PARTICLETYPE* particles, int count, float red, float green, float blue, int dimming) {
    const float gt = GlobalTransparency;
    red *= gt;
    green *= gt;
    blue *= gt;
    const int d = int(gt * float(dimming));
    for (int i = 0; i < count; ++i) {
        PARTICLETYPE& p = particles[i];
        // Brightness rises with the squared distance from the mesh origin, from 0.2 at the centre
        // to 1 at about 283 units. At distance 100 the factor is 0.3, so a red of 0.6 at full
        // GlobalTransparency gives int(45.9) = 45.
        const float k =
            std::min(0.2f + (p.pos[0] * p.pos[0] + p.pos[1] * p.pos[1] + p.pos[2] * p.pos[2]) / 100000, 1.0f);
        p.color =
            colour_word_mainscr_backdrop(d, int(255 * red * k), int(255 * green * k), int(255 * blue * k));
    }
}

void ChangeHatterGalaxyColors(PARTICLETYPE* particle, int dimming) {
    const float gt = GlobalTransparency;
    const int c = int(255 * gt);
    particle->color = colour_word_mainscr_backdrop(int(gt * float(dimming)), c, c, c);
}

// --- Construction and frames -------------------------------------------------------------------------------------

void MainBackdropInit() {
    Maingombmesh = meshid();
    AddToScene(LoadBox("galaxy.xvb", false), mainxvb, 0.6f, &Maingombmesh);
    SetObjTransparency(&Maingombmesh, 0.5f);
    PropertiesOff(&Maingombmesh, 8 | 4);
    PropertiesOn(&Maingombmesh, 0x20);
    SetObjShade(&Maingombmesh, false);

    for (int k = 0; k < 4; ++k) {
        const GalaxyRow& row = galaxy_rows[k];
        GalaxisTipus& g = Galaxisok[k];
        // The node comes first because it sets up the mesh and list; the particles are then filled
        // in through the same array.
        particle_node(g, g.reszecskek, row.count, loadtexture(row.texture, 0));
        GenerateGalaxy(g.reszecskek, row.count, row.dimming, 0, 0, 0, row.scale);
    }

    for (int j = 0; j < 3; ++j) {
        const BackgroundRow& row = background_rows[j];
        HatterGalaxisTipus& g = HatterGalaxisok[j];
        // Clears what an earlier construction left, including the colour, which stays 0 until the
        // first update.
        g.reszecske = PARTICLETYPE{};
        particle_node(g, &g.reszecske, 1, loadtexture(row.texture, 0));
        g.reszecske.pos[0] = row.x;
        g.reszecske.pos[1] = row.y;
        g.reszecske.pos[2] = row.z;
        g.reszecske.size = g.reszecske.basesize = row.size;
    }
    // Must match the number of rows built above, since the update visits this many sprites.
    hanyhattergalaxis = 3;

    particle_node(Kodok[0], Kodok[0].reszecskek, KOD_PONTOK, nullptr);
    GenerateKod(Kodok[0].reszecskek, KOD_PONTOK, 0.5f, 0.5f, 0.5f, 0, -1000, -800, -1800, 30);
    particle_node(Kodok[2], Kodok[2].reszecskek, KOD_SPRITEOK, loadtexture("n2.bmp", 0));
    GenerateKod2(Kodok[2].reszecskek, KOD_SPRITEOK, -1000, -800, -1800, 30);
}

// Replaces the construction colours of both clouds, including the fixed grey from GenerateKod2.
// With dimming 0 the top byte remains 0 at any GlobalTransparency, so the fade acts through red,
// green and blue alone.
void MainBackdropKodSzinek() {
    DeGenerateKod(Kodok[0].reszecskek, KOD_PONTOK, 0.5f, 0.5f, 0.5f, 0);
    DeGenerateKod(Kodok[2].reszecskek, KOD_SPRITEOK, 0.5f, 0.5f, 0.5f, 0);
}

void MainBackdropUpdate() {
    const float t = MainScrMozgato, gt = GlobalTransparency;
    // The count is a writable global, so it is held to the seven slots of HatterGalaxisok.
    const int used = std::clamp<int>(hanyhattergalaxis, 0, 7);
    for (int j = 0; j < used; ++j) {
        HatterGalaxisTipus& g = HatterGalaxisok[j];
        // The depth follows five sixths of the camera's z, so the sprites shift less than the
        // camera does. The row's own z stays in the particle position.
        MoveObj(&g.mesh, g.reszecske.pos[0], g.reszecske.pos[1], kamerapont.z / 1.2f - 3000);
        // GlobalTransparency is applied here and again inside the call, so the dimming byte falls
        // with its square: at 0.5 it goes from 140 to 70 to 35, while the colour channels only
        // halve to 127.
        ChangeHatterGalaxyColors(&g.reszecske, int(140 * gt));
    }
    RotateObj(&Maingombmesh, 0, 0, -t / 50);
    Forgat(1, 0, 0, &Maingombmesh, PI_F / 3);
    for (int k = 0; k < 4; ++k) {
        const GalaxyColours& c = galaxy_colours[k];
        GalaxisTipus& g = Galaxisok[k];
        // The angle is computed from the clock rather than accumulated, so frame rate does not
        // affect the speed. With d = 80 a full turn takes about 503 clock units.
        RotateObj(&g.mesh, 0, PI_F / 2, -t / c.d);
        Forgat(1, 0, 0, &g.mesh, 1);
        ChangeGalaxyColors(g.reszecskek, galaxy_rows[k].count, c.red, c.green, c.blue, c.dimming);
    }
}
