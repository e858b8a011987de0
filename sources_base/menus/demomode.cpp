// The self-playing demo's screen-change overlay: an opening effect on entering a screen, a closing one on leaving
// it, with the picture the demo script chose; see tutorial.h.
#include "sources_base/menus/tutorial.h"

#include "sources_base/colony/colony_show.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <cstring>
#include <numbers>

bool SelfPlaying = false;
int32_t DemoMode_Mode = 0;
float DemoMode_Frame = 0, DemoMode_FrameKilepes = 0;
int32_t DemoMode_KilepesHanyszorVoltNulla = 0;
bool DemoMode_MainMeshIdKilepesBetolve = false;

namespace {

meshid DemoMode_MainMeshId, DemoMode_MainMeshIdKilepes;
lightid DemoMode_FenyId, DemoMode_FenyIdKilepes;

QTV_AT_START(Legacy_RegisterReset([] {
    SelfPlaying = false;
    DemoMode_Mode = 0;
    DemoMode_Frame = DemoMode_FrameKilepes = 0;
    DemoMode_KilepesHanyszorVoltNulla = 0;
    DemoMode_MainMeshIdKilepesBetolve = false;
    DemoMode_MainMeshId = DemoMode_MainMeshIdKilepes = meshid{};
    DemoMode_FenyId = DemoMode_FenyIdKilepes = lightid{};
}));

// Puts the overlay model into the main scene with the chosen picture and its light.
void add_overlay(const char* model, float size, float x, float y, float z, meshid* mesh, lightid* light) {
    *mesh = meshid{};
    XVBStruct* box = LoadBox(model, false);
    if (!box || !mainxvb) return;
    AddToScene(box, mainxvb, size, mesh);
    SetRelative(mesh, false);
    // The shading flag is the property value 2, the engine's depth test: the plate is drawn over the scene whatever
    // depth the scene has left. Both plates, on every screen: a closing plate left with the test on stays hidden
    // behind the screen's scene everywhere but on the colony.
    PropertiesOff(mesh, 2);
    PropertiesOn(mesh, 1 << 18);
    MoveObj(mesh, x, y, z);
    RotateObj(mesh, std::numbers::pi_v<float> / 2, 0, 0);
    meshid child;
    if (DemoMode_TexturaNev[0] && GetSubMeshid(mesh, &child, 0))
        ChangeTexture(&child, loadtexture(DemoMode_TexturaNev, 0));
    CreateLightAmbient(SZINTYPE(200u | 200u << 8 | 200u << 16 | 255u << 24), mesh, light);
    for (int i = 0; GetSubMeshid(mesh, &child, i); ++i) PropertiesOff(&child, 1 << 18);
}

// Frames the closing effect holds its last frame: the two end pictures longer.
int closing_hold() {
    return std::strcmp(DemoMode_TexturaNev, "18_qtv.bmp") == 0 || std::strcmp(DemoMode_TexturaNev, "19_coming_soon.bmp") == 0
        ? 10
        : 3;
}

} // namespace

void DemoMode_Init() {
    if (!SelfPlaying) return;
    Mouse_x = 320;
    Mouse_y = 240;
    char vector_dir[64], texture_dir[64];
    std::memcpy(vector_dir, VectorDir, sizeof vector_dir);
    std::memcpy(texture_dir, TextureDir, sizeof texture_dir);
    std::strcpy(VectorDir, "vector/demo/");
    std::strcpy(TextureDir, "textures/demo/");
    if (DemoMode_Mode == 1) {
        DemoMode_MainMeshIdKilepesBetolve = false;
        add_overlay("bumm.xvb", 0.728f, 0, -21, -1800, &DemoMode_MainMeshId, &DemoMode_FenyId);
        DemoMode_Frame = 0;
        PlaySoundGlobal(10);
    } else if (DemoMode_Mode == 2) {
        DemoMode_MainMeshIdKilepesBetolve = true;
        const int s = OldKep;
        const bool colony = s == SCREEN_COLONY;
        const bool small = colony || s == 6 || s == 7 || s == 9 || s == 10;
        const float x = colony ? 180 : 0, y = colony ? 120 : (small ? 0 : -10), z = colony || small ? -500 : -640;
        add_overlay(colony ? "mmub2.xvb" : "mmub.xvb", small ? 0.254f : 0.322f, x, y, z, &DemoMode_MainMeshIdKilepes,
                    &DemoMode_FenyIdKilepes);
        DemoMode_FrameKilepes = 38;
    }
    std::memcpy(VectorDir, vector_dir, sizeof vector_dir);
    std::memcpy(TextureDir, texture_dir, sizeof texture_dir);
}

void DemoMode_Frissit() {
    if (!SelfPlaying) return;
    if (DemoMode_Mode == 1) {
        DemoMode_KilepesHanyszorVoltNulla = 0;
        if (DemoMode_Frame < 20) DemoMode_Frame += 0.08f;
        if (DemoMode_Frame >= 20 - 0.001f) {
            DemoMode_Frame = 20;
            DemoMode_Mode = 3;
        }
    } else if (DemoMode_Mode == 2 && DemoMode_FrameKilepes > 0) {
        DemoMode_FrameKilepes -= 0.2f;
        if (DemoMode_FrameKilepes < 0.001f) DemoMode_FrameKilepes = 0;
    }
}

void DemoMode_Poll() {
    if (!SelfPlaying) return;
    if (AktKep == SCREEN_COLONY || AktKep == SCREEN_MESSAGES) {
        if (ColonyMasodikUpdate3d || DemoMode_Mode == 3) HideObj(&DemoMode_MainMeshId);
        else UnhideObj(&DemoMode_MainMeshId);
    }
    if (AktKep == SCREEN_COLONY && DemoMode_MainMeshIdKilepesBetolve) {
        if (ColonyMasodikUpdate3d) UnhideObj(&DemoMode_MainMeshIdKilepes);
        else HideObj(&DemoMode_MainMeshIdKilepes);
    }
    if (DemoMode_Mode == 1) {
        SetFrame(&DemoMode_MainMeshId, DemoMode_Frame);
    } else if (DemoMode_Mode == 2) {
        SetFrame(&DemoMode_MainMeshIdKilepes, 38 - DemoMode_FrameKilepes);
        if (DemoMode_FrameKilepes == 0 && ++DemoMode_KilepesHanyszorVoltNulla >= closing_hold()) {
            DemoMode_KilepesHanyszorVoltNulla = 0;
            DemoMode_Mode = 3;
        }
    }
}
