// The galaxy scene's further objects; see the header.
#include "sources_base/galaxy/star3d_effects.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/particles.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_field.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_wormhole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Runs the moving extras of the galaxy scene: wormhole particles, station models round a planet,
// the turning info models, the enlarged fleet model and the production buttons' private materials.
// State sits in globals that the registered resets clear. The update functions hide their models
// first and then show what the current mode, planet or fleet calls for, so an early return leaves
// them hidden. Loaders point the shared folder names at their own data and set them back to the
// starmap folders. Borrowed button materials must be given back before their handles are
// forgotten.
ParticleOwner StarmapParticles;
ParticleOwner StarmapWormHoleParticles;

meshid prsmesh[8][4];
XVMStruct materialmesh[8][4];
XVMStruct* eredetimaterialmesh[8][4];
meshid SBolygoId, SFlottaId;
XVBStruct *SBolygoPointer, *SFlottaPointer;
matrix33 SBolygoMatrix, SFlottaMatrix;
int32_t SInfoOldFleet = -1;
int32_t Frissit2Counter = 0;
meshid FlottaInfoSzinesAlapId;
bool FlottaInfoSzinesAlapIdBetoltve = false;
float InfoAlapRotation = 0;

namespace {

// The button group of each production panel row and column.
constexpr int GOMB_CSOPORT[8][4] = {{9, 8, 11, 10},  {17, 16, 19, 18}, {25, 24, 27, 26}, {33, 32, 35, 34},
                                    {13, 12, 15, 14}, {21, 20, 23, 22}, {29, 28, 31, 30}, {37, 36, 39, 38}};

void reset_effects() {
    // Must run before the loop, which clears the handles and material pointers that the restore
    // works from.
    StarmapRestoreProductionMaterials();
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) {
            prsmesh[i][j] = meshid();
            materialmesh[i][j] = XVMStruct{};
            eredetimaterialmesh[i][j] = nullptr;
        }
    SBolygoId = SFlottaId = meshid();
    SBolygoPointer = SFlottaPointer = nullptr;
    std::memset(SBolygoMatrix, 0, sizeof SBolygoMatrix);
    std::memset(SFlottaMatrix, 0, sizeof SFlottaMatrix);
    // No fleet has the number -1, so the next update loads a model for whichever ordinary owned
    // fleet is current.
    SInfoOldFleet = -1;
    Frissit2Counter = 0;
    FlottaInfoSzinesAlapId = meshid();
    FlottaInfoSzinesAlapIdBetoltve = false;
    InfoAlapRotation = 0;
}

constexpr const char* ModulStar3dEffects = "star3d_effects.cpp";
constexpr int URALLOMAS_ZONA = 101;

// The folder names are globals shared with other loads, so a function that changes them for one
// model has to set them back afterwards.
void set_folders_star3d_effects(const char* vector, const char* textures) {
    std::snprintf(VectorDir, sizeof VectorDir, "%s", vector);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", textures);
}

// Whether the wormhole end that made a particle is known.
bool vege_ismert(const void* parent) {
    const auto* w = static_cast<const WormHole*>(parent);
    // Wormhole numbers run from 1 to MAX_WORMHOLE inclusive. A missing parent or a number outside
    // that range counts as unknown instead of being used as an index.
    if (!w || w->szam < 1 || w->szam > MAX_WORMHOLE) return false;
    return (w->veg == 1 ? Wormhole[w->szam].felfedezve1 : Wormhole[w->szam].felfedezve2) != 0;
}

// Loads a model, poses it at the given x and leaves it hidden. The matrix stored in m is the
// starting pose from which turn_star3d_effects goes on.
void info_model(const char* name, float size, float x, meshid* h, XVBStruct** pointer, matrix33* m) {
    *pointer = LoadBox(name, false);
    AddToScene(*pointer, mainxvb, size, h);
    SetRelative(h, false);
    RotateObj(h, PI_F / 2, 0, 0);
    MoveObj(h, x, 365, -1100);
    PropertiesOn(h, 0x2000000);
    HideObj(h);
    // Read last, so that it holds the finished pose, with rotation and position.
    GetObjMatrix(h, m);
}

// Shows the pose stored in m and then stores the next one, 0.05 further round. The first call
// therefore shows the loading pose unturned.
void turn_star3d_effects(meshid* h, matrix33* m) {
    UnhideObj(h);
    SetObjMatrix(h, m);
    // The turned matrix goes into a buffer of its own because m is still the input of the same
    // call.
    matrix33 turned;
    matrixforgat(m, &turned, 0.05f, 0);
    std::memcpy(*m, turned, sizeof turned);
}

QTV_AT_START(Legacy_RegisterReset(reset_effects));
QTV_AT_START(Legacy_RegisterReset([] {
    StarmapParticles.ZapAll();
    StarmapWormHoleParticles.ZapAll();
}));

} // namespace

void GetProductionPanelSubMeshIDs(meshid panel) {
    // A rebuild first gives back what the last build took, or those materials would be lost.
    StarmapRestoreProductionMaterials();
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) {
            char name[16];
            // The number is padded to two digits: row 0, column 0 has group 9 and looks for
            // "Group09".
            std::snprintf(name, sizeof name, "Group%02d", GOMB_CSOPORT[i][j]);
            meshid csoport, gomb;
            // Cleared before the search, so a button that is not found keeps an empty entry, which
            // the restore passes over.
            prsmesh[i][j] = meshid();
            eredetimaterialmesh[i][j] = nullptr;
            if (!findboxr(name, &panel, &csoport) || !GetSubMeshid(&csoport, &gomb, 0)) continue;
            XVMStruct* eredeti = nullptr;
            GetMaterialp(&gomb, &eredeti);
            if (!eredeti) continue;
            materialmesh[i][j] = *eredeti;
            // The copy lives in a static array, so it is marked as not owned by the mesh that
            // shows it.
            materialmesh[i][j].owned = 0;
            // Recorded only once a material was really found: a non-null pointer here is the
            // restore's sign that the button carries a copy.
            eredetimaterialmesh[i][j] = eredeti;
            SetMaterial(&gomb, &materialmesh[i][j]);
            prsmesh[i][j] = gomb;
        }
}

void StarmapRestoreProductionMaterials() {
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) {
            XVMStruct*& eredeti = eredetimaterialmesh[i][j];
            if (!eredeti) continue;
            // The button's mesh frees its own material in either case; one still in the scene shows it again.
            if (scene_slot(&prsmesh[i][j])) SetMaterial(&prsmesh[i][j], eredeti);
            // Clearing the entry makes a second restore do nothing, so the rebuild, the reset and
            // the panel's unloading may each call it.
            eredeti = nullptr;
            prsmesh[i][j] = meshid();
        }
}

void DrawStarmapParticles() {
    StarmapParticles.Draw();
    StarmapWormHoleParticles.Draw();
}

void FrissitStarmapParticles() {
    if (spacewarelfade >= 1) return;
    // The counter is raised before the screen is tested, so it also runs on other screens. It
    // stands still only while the fade check above returns.
    if (++Frissit2Counter % 5 != 0 || AktKep != 2) return;
    WormHoles.Refresh();
    // A vortex particle's life is its fade value; its brightness follows it.
    auto kihal = [](const struct Particle& q) { return q.fade < 30 || q.pos.x >= 2.5f; };
    for (int i = 0; i < StarmapParticles.count; ++i) {
        // A reference to the slot, so that deleting a particle also empties its place. The count
        // is left alone, which is why the loops have to skip null slots.
        struct Particle*& q = StarmapParticles.particles[i];
        if (!q || q->kind != -1) continue;
        q->fade -= 5;
        q->startFade = q->fade;
        if (kihal(*q)) {
            delete q;
            q = nullptr;
            continue;
        }
        // The particle moves with its old velocity; the pull computed below takes effect from the
        // next step.
        q->pos.x += q->vel.x;
        q->pos.y += q->vel.y;
        q->pos.z += q->vel.z;
        if (const auto* w = static_cast<const WormHole*>(q->parent)) {
            const float dx = w->a + 2.5f - q->pos.x, dy = w->x - q->pos.y, dz = w->y - q->pos.z;
            const float D = std::sqrt(dx * dx + dy * dy + dz * dz);
            // On the point itself the pull has no direction.
            if (D > 0) {
                // Dividing by the cube cancels the length of (dx, dy, dz), so the pull falls with
                // the square of the distance. At D = 2, k is 0.115 and the velocity gains 0.23.
                const float k = 0.92f / (D * D * D);
                q->vel.x += dx * k;
                q->vel.y += dy * k;
                q->vel.z += dz * k;
            }
        }
        q->size -= 0.02f * starmapszorzo;
        // Tested again because the move may have carried the particle past 2.5 since the first
        // test.
        if (kihal(*q)) {
            delete q;
            q = nullptr;
        }
    }
    for (int i = 0; i < StarmapWormHoleParticles.count; ++i) {
        struct Particle* q = StarmapWormHoleParticles.particles[i];
        if (!q || q->kind != -2) continue;
        // Known ends flicker between sizes 1.0 and 1.9; unknown ones get size 0 unless DEBUGX is
        // set. The draw comes from the scene's own generator and leaves the rules' generator
        // untouched.
        q->size = vege_ismert(q->parent) || DEBUGX ? 1 + float(StarmapRandom(10)) / 10 : 0;
    }
}

void StarmapForgatEsMozgatUrallomasok() {
    // All ten slots and their hot zones, 101 to 110, are switched off first, so a base that is
    // gone or a planet left behind leaves nothing on screen.
    for (int l = 0; l < 10; ++l) {
        Mouse_Szoveg_Off(URALLOMAS_ZONA + l);
        for (meshid& h : StarmapUrallomasIDk[l]) HideObj(&h);
    }
    if (StarmapMode != 1 || !StarmapPlanetInfoMod || AktPlanet < 1 || AktPlanet > std::min<int>(HanyBolygo, 200))
        return;
    const BolygoTipus& b = Bolygok[AktPlanet];
    if (b.pTulaj != EN || EN < 0 || EN > 18) return;
    // Held to the ten model rows. With n = 0 the loop does not run, so the division by n below
    // never meets a zero.
    const int n = std::clamp<int>(b.pSpBaseHany, 0, 10);
    // At zoom 600 z is 1 and t is 0: radius 150, fully opaque. At 580 or less z is 2 and t is 1:
    // radius 300, fully transparent. The ring thus closes in while it appears.
    const float z = StarmapZoom > 580 ? (600 - StarmapZoom) / 20 + 1 : 2;
    const float t = std::clamp(z - 1, 0.0f, 1.0f);
    for (int k = 0; k < n; ++k) {
        const int terv = b.pSpBase[k];
        const bool van = Tervek[EN] && terv >= 1 && terv <= OsszHanyTerv[EN];
        // A base invention below the first station's shows the smallest model.
        const int m = van ? std::clamp(Tervek[EN][terv].tAlapTalalmany - 77, 0, 2) : 0;
        meshid* h = &StarmapUrallomasIDk[k][m];
        SetObjTransparency(h, t);
        UnhideObj(h);
        if (StarmapZoom > 580) {
            PONTTYPE p, s;
            // MoveObj runs further down, so this is the position set by the previous call and the
            // hot zone trails the model by one step.
            GetObjPos(h, &p);
            p.x *= 1024;
            p.y *= 1024;
            p.z *= 1024;
            if (p.z < 0) {
                TransformPoint(&p, &s);
                // One byte longer than the name field, which need not end in a zero; the precision
                // below stops the copy at the field's end.
                char nev[sizeof Tervek[0][0].tNev + 1] = {};
                if (van) std::snprintf(nev, sizeof nev, "%.*s", int(sizeof nev - 1), Tervek[EN][terv].tNev);
                Mouse_Szoveg_Set(URALLOMAS_ZONA + k, 0, int(s.x) - 40, int(s.y) - 40, 80, 80, nev, false, 1);
                Mouse_Szoveg_On(URALLOMAS_ZONA + k);
            }
        }
        // The bases share the full turn evenly: with n = 4, each stands a quarter turn after the
        // one before. The t term twists the ring by up to a tenth of a turn during the fade.
        const float a = 2 * PI_F * (float(k) / float(n) + smkeringeto / 4 + t / 10);
        MoveObj(h, -180 + 150 * z * std::sin(a), -75 + 150 * z * std::cos(a), -700);
        RotateObjr(h, 0, 0.01f, 0);
    }
}

void StarmapLoadInfoBolygo() {
    set_folders_star3d_effects("vector/info/", "textures/info/");
    info_model("bolygo_1.xvb", 0.029f, -545, &SBolygoId, &SBolygoPointer, &SBolygoMatrix);
    PropertiesOff(&SBolygoId, 2);
    set_folders_star3d_effects("vector/starmap/", "textures/starmap/");
}

void StarmapLoadInfoFlottak(int race) {
    LEGACY_CHECK(race > 0, ModulStar3dEffects);
    if (race <= 0) return;
    // Races above 8 borrow model 6, so race 3 loads "flag30.xvb" and race 12 loads "flag60.xvb".
    if (race > 8) race = 6;
    set_folders_star3d_effects("vector/spacewar/", "textures/spacewar/");
    char name[24];
    std::snprintf(name, sizeof name, "flag%d0.xvb", race);
    info_model(name, 0.03f, -535, &SFlottaId, &SFlottaPointer, &SFlottaMatrix);
    set_folders_star3d_effects("vector/starmap/", "textures/starmap/");
}

// The model goes back to the cache with its slot: every change of the current fleet loads one, and kept they piled
// up until the screen was built again.
void StarmapInfoRemoveUrhajok() {
    // The object leaves the scene before its model is freed, since the scene would otherwise still
    // refer to freed data.
    if (scene_slot(&SFlottaId)) RemoveFromScene(&SFlottaId);
    if (SFlottaPointer) FreeXVB(SFlottaPointer, true);
    SFlottaPointer = nullptr;
}

void StarmapFrissitBolygoUrhajok() {
    HideObj(&SBolygoId);
    HideObj(&SFlottaId);
    if (spacewarelfade >= 1 || KilepesElott) return;
    SetObjTransparency(&SBolygoId, spacewarelfade);
    SetObjTransparency(&SFlottaId, spacewarelfade);
    // Writes the shared selection: a fleet number past the end of the list falls back to the first
    // fleet.
    if (AktFleet > OsszHanyFlotta) AktFleet = 1;
    const bool flotta = AktFleet >= 1 && AktFleet <= OsszHanyFlotta && Flottak[AktFleet].fTulaj != SZABAD_FLOTTA;
    if (flotta && AktFleet != SInfoOldFleet && !Flottak[AktFleet].fSpec()) {
        // Noted before loading, so a fleet whose owner yields no race model is not tried again on
        // each call.
        SInfoOldFleet = AktFleet;
        StarmapInfoRemoveUrhajok();
        const int tulaj = Flottak[AktFleet].fTulaj;
        StarmapLoadInfoFlottak(tulaj <= 18 ? PlayerFaj[tulaj] : 0);
    }
    if (StarmapMode == 1) {
        turn_star3d_effects(&SBolygoId, &SBolygoMatrix);
        if (AktPlanet >= 1 && AktPlanet <= std::min<int>(HanyBolygo, 200)) {
            const int t = Bolygok[AktPlanet].pFelszin;
            meshid first;
            // Surface types 1 to 9 pick textures 0 to 8; with any other value the planet keeps the
            // texture it has.
            if (t >= 1 && t <= 9 && GetSubMeshid(&SBolygoId, &first, 0)) ChangeTexture(&first, BolygoTexturak[t - 1]);
        }
    } else if (StarmapMode == 2 && flotta && !Flottak[AktFleet].fSpec()) {
        turn_star3d_effects(&SFlottaId, &SFlottaMatrix);
    }
}

void InfoForgatAlap() {
    if (!FlottaInfoSzinesAlapIdBetoltve) return;
    meshid* h = &FlottaInfoSzinesAlapId;
    // The turn comes before the tilt. Rotations do not commute, so swapping the two would give
    // another pose.
    RotateObj(h, 0, 0, InfoAlapRotation);
    PONTTYPE tengely{1, 0, 0, 0};
    RotateObj2(h, &tengely, 1.3f);
    // The fleet panel does not slide: the model stays beside it.
    MoveObj(h, 150, -150, -600);
}

void InfoRemoveAlap() {
    if (!FlottaInfoSzinesAlapIdBetoltve) return;
    // Only the scene object goes. The model container belongs to the fleet list's InfoObjPointers
    // and is freed there.
    if (scene_slot(&FlottaInfoSzinesAlapId)) RemoveFromScene(&FlottaInfoSzinesAlapId);
    FlottaInfoSzinesAlapIdBetoltve = false;
}

void ShowFlottaTankCap(int x, int y, int fleet) {
    if (fleet < 1 || fleet > OsszHanyFlotta) return;
    const FlottaTipus& f = Flottak[fleet];
    char text[128];
    // A fleet without tank capacity gets a fixed text in place of the "carried/maximum" pair.
    if (f.fMaxTank != 0)
        std::snprintf(text, sizeof text, "%s %d/%d", static_cast<const char*>(GetString(2, 5, 2)), f.fHanyTank,
                      f.fMaxTank);
    else
        std::snprintf(text, sizeof text, "%s%s", static_cast<const char*>(GetString(2, 5, 2)),
                      static_cast<const char*>(GetString(2, 5, 3)));
    KiirStr(text, x + 54, y, 40, 2, 7, 1);
}

void ShowBolygoTankCap(int x, int y, int planet) {
    if (planet < 1 || planet > 200) return;
    char text[128];
    std::snprintf(text, sizeof text, "%s %d", static_cast<const char*>(GetString(2, 5, 4)), Bolygok[planet].pHanyTank);
    KiirStr(text, x + 54, y, 40, 2, 7, 1);
}
