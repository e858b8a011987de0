// The galaxy map's camera; see the header.
#include "sources_base/galaxy/starmap_camera.h"

#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_radar.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cmath>

// The zoom of the last preset view. The side view stores it only when it found a planet to frame,
// and the registered reset sets it back to 0.
float StarmapMaxKiZoom = 0;

namespace {

constexpr int SMCAM_CLICK = 0, SMCAM_ZOOM_SOUND = 5;
constexpr float SMCAM_TOP_PITCH = -1.560795f, SMCAM_SIDE_PITCH = -0.95f;
// Kept just under 600 because the scroll scale in Starmap_Move0 is proportional to 600 minus the
// zoom and would be 0 at 600.
constexpr float SMCAM_CLOSE_UP_ZOOM = 599;

// The edge-scrolling speeds.
int smcam_xspeed = 0, smcam_yspeed = 0;

// Planet numbers start at 1 while StarSize is indexed from 0, so a valid p maps to slot p - 1.
bool smcam_planet(int p) { return p >= 1 && p <= std::min(HanyBolygo, STAR3D_SLOTS); }

// Only arms the movement; where it goes is whatever the Target values hold, so the caller fills
// those in too.
void smcam_glide(int frames) {
    TargetMozogj = true;
    TargetFrame = frames;
}

// A glide of the given steps onto the camera centre (x, y) with the zoom; rotation and pitch kept.
void smcam_glide_to(float x, float y, float zoom, int frames) {
    // These are camera coordinates, whose y runs opposite to a planet's py; callers holding map
    // coordinates pass -y.
    TargetXStart = x;
    TargetYStart = y;
    TargetZoom = zoom;
    TargetRotate = StarmapRotate;
    TargetPitch = StarmapPitch;
    smcam_glide(frames);
}

// Frames the planets the local empire knows or owns; false (targets untouched) when there are none.
bool smcam_frame_known(float divisor) {
    bool any = false;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int p = 1; p <= std::min(HanyBolygo, STAR3D_SLOTS); ++p) {
        const BolygoTipus& b = Bolygok[p];
        // The range test on EN comes first because it guards the index into pFelderites.
        const bool known = EN >= 0 && EN <= 18 && b.pFelderites[EN] > 0;
        if (!known && b.pTulaj != EN) continue;
        // The first planet found seeds the box; starting from the zeros would always pull the
        // map's origin into the frame.
        if (!any) {
            x0 = x1 = b.px;
            y0 = y1 = b.py;
            any = true;
        }
        x0 = std::min(x0, b.px);
        x1 = std::max(x1, b.px);
        y0 = std::min(y0, b.py);
        y1 = std::max(y1, b.py);
    }
    if (!any) return false;
    TargetXStart = (x1 + x0) / 2;
    TargetYStart = -(y1 + y0) / 2;
    const float hx = std::fabs(x1 - x0) / 2, hy = std::fabs(y1 - y0) / 2;
    // Each axis proposes a zoom and the smaller, farther-out one wins so both fit. Half extents of
    // 160 and 60 give 300 and 450, so 300, which a divisor of 1.5 turns into 200. A lone planet
    // gives 600 on both axes, hence 400.
    const float g = std::fabs(600 * hx / 320 - 600), h = std::fabs(600 * hy / 240 - 600);
    TargetZoom = std::min(g, h) / divisor;
    return true;
}

void smcam_button(int which) {
    KezeloGombFrame = 0;
    GombFazis = 1;
    MelyikGombot = which;
}

// A held camera button: its flags on while held, off on the release.
void smcam_held(bool& flag, bool& other, bool on) {
    flag = on;
    other = false;
}

void smcam_mini_map() {
    if (Mouse_Lenyom) PlaySoundGlobal(SMCAM_CLICK);
    if (Mouse_Felenged) return;
    const auto aim = [](int m, float origin, float size) {
        // Maps the pointer to a camera coordinate with the sign reversed: x 297 is a quarter of
        // the way across, giving -0.25 * -600 = 150. Values beyond the edge are clamped to 299.9,
        // inside the 300 limit that Starmap_Move0 enforces.
        const float t = ((float(m) - origin) / size - 0.5f) * -600;
        return t > 300 ? 299.9f : t < -300 ? -299.9f : t;
    };
    smcam_glide_to(aim(Mouse_x, 274, 92), aim(Mouse_y, 388, 65), StarmapZoom, 4);
    Mouse_Megfogva = true;
}

QTV_AT_START(Legacy_RegisterReset([] {
    StarmapMaxKiZoom = 0;
    smcam_xspeed = smcam_yspeed = 0;
}));

} // namespace

void StarmapKozepreAllit(float x, float y) { smcam_glide_to(x, -y, StarmapZoom, 8); }

void StarmapBeZoomol(float x, float y, float zoom) {
    // The view is saved only on entry; a second call while already zoomed in moves on to the new
    // spot but keeps the original view to return to.
    if (!StarmapZoomMode) {
        LastXStart = StarmapXStart;
        LastYStart = StarmapYStart;
        LastRotate = StarmapRotate;
        LastZoom = StarmapZoom;
        LastPitch = StarmapPitch;
        StarmapInfoOffLastZoom = StarmapZoom;
        IdoPauseMertAtlepesAlattVan = true;
        PlaySoundGlobal(SMCAM_ZOOM_SOUND);
    }
    StarmapZoomMode = true;
    smcam_glide_to(x, -y, zoom, 8);
}

void StarmapSetTopView() {
    TargetRotate = 0;
    TargetPitch = SMCAM_TOP_PITCH;
    if (smcam_frame_known(1.7f)) smcam_glide(8);
    StarmapMaxKiZoom = TargetZoom;
}

void StarmapSetSideView() {
    // Set first so that, with no planet to frame, the glide keeps the present zoom instead of an
    // old target.
    TargetZoom = StarmapZoom;
    TargetRotate = 0;
    TargetPitch = SMCAM_SIDE_PITCH;
    if (smcam_frame_known(1.5f)) StarmapMaxKiZoom = TargetZoom;
}

void StarmapJumpToTarget() {
    StarmapXStart = TargetXStart;
    StarmapYStart = TargetYStart;
    StarmapZoom = TargetZoom;
    StarmapPitch = TargetPitch;
    StarmapRotate = TargetRotate;
}

bool Starmap_Move0(float a, float b) {
    const float r = StarmapRotate;
    const float dx = a * std::cos(r) - b * std::sin(r), dy = b * std::cos(r) + a * std::sin(r);
    const float scale = (600 - StarmapZoom) / 600 * 0.85f;
    const float x = StarmapXStart - dx * scale, y = StarmapYStart - dy * scale;
    // A step that is not a number would otherwise pass the bounds test and lose the camera.
    if (!std::isfinite(x) || !std::isfinite(y) || x < -300 || x > 300 || y < -300 || y > 300) return false;
    StarmapXStart = x;
    StarmapYStart = y;
    return true;
}

// The axes are tried separately, so a camera stopped at one border can still slide along it.
void Starmap_Move(float a, float b) {
    // Each refused step comes one unit nearer to 0; a fraction crosses 0 once and then gives up, so a camera that
    // fits neither way (or a step that is not a number) cannot hold the call.
    const auto along = [](float v, bool x_axis) {
        if (!std::isfinite(v)) return;
        // A blocked step of 3 is tried as 3, 2 and 1, then ends at 0.
        const int tries = int(std::ceil(std::fabs(v))) + 1;
        for (int n = 0; v != 0 && n <= tries; ++n) {
            if (x_axis ? Starmap_Move0(v, 0) : Starmap_Move0(0, v)) return;
            v -= v > 0 ? 1.0f : -1.0f;
        }
    };
    along(a, true);
    along(b, false);
}

void Starmap_Autoscroll() {
    if (ControlConfig.gesture_enabled || TutorialActive || AktKep != 2 || StarmapPlanetInfoMod || StarmapZoomMode ||
        Atlepes || Belep)
        return;
    int ex = 0, ey = 0;
    // With a button down the wanted speed stays 0, so a running scroll slows to a stop instead of
    // halting abruptly.
    if (!Mouse_Gomb) {
        const int w = QTV_WIDTH, h = QTV_HEIGHT;
        if (Mouse_Phys_x < 8) ex = -30;
        if (Mouse_Phys_x > w - 8) ex = 30;
        if (Mouse_Phys_y < 8) ey = -30;
        if (Mouse_Phys_y > h - 8) ey = 30;
    }
    // Gives diagonals about the same pace as straight scrolling: 30 and 30 become 21 and 21.
    if (ex != 0 || ey != 0) {
        const float f = 30 / std::sqrt(float(ex * ex + ey * ey));
        ex = int(float(ex) * f);
        ey = int(float(ey) * f);
    }
    const auto ramp = [](int& speed, int target) {
        if (speed < target) speed += 5;
        if (target < speed) speed -= 5;
    };
    ramp(smcam_xspeed, ex);
    ramp(smcam_yspeed, ey);
    // The speeds change in fives, so this division is exact; a full speed of 30 moves 6 units per
    // call.
    if (smcam_xspeed != 0 || smcam_yspeed != 0) Starmap_Move(float(smcam_xspeed / 5), float(smcam_yspeed / 5));
}

void StarmapCameraInput() {
    const bool held = !Mouse_Felenged;
    switch (AktIkon2) {
    case 1:
        PlaySoundGlobal(SMCAM_CLICK);
        smcam_button(4);
        StarmapSetTopView();
        break;
    case 2:
        if (Mouse_Lenyom) {
            PlaySoundGlobal(SMCAM_CLICK);
            smcam_button(5);
        }
        smcam_held(KeyboardRotateJobb, KeyboardRotateBal, held);
        break;
    case 3:
        if (Mouse_Lenyom) smcam_button(2);
        smcam_held(KeyboardRotateBal, KeyboardRotateJobb, held);
        break;
    case 4:
        PlaySoundGlobal(SMCAM_CLICK);
        smcam_button(1);
        // The glide is armed here because StarmapSetSideView only sets targets; it therefore runs
        // even when no planet could be framed.
        smcam_glide(8);
        StarmapSetSideView();
        break;
    case 5:
        if (Mouse_Lenyom) smcam_button(0);
        // The left button zooms one way and any other button the opposite way; the release turns
        // both flags off.
        KeyboardZoomBe = held && Mouse_Bal;
        KeyboardZoomKi = held && !Mouse_Bal && Mouse_Gomb;
        break;
    case 6:
        if (Mouse_Lenyom) smcam_button(3);
        KeyboardPitchFel = held && Mouse_Bal;
        KeyboardPitchLe = held && !Mouse_Bal && Mouse_Gomb;
        break;
    case 7: smcam_mini_map(); return;
    default: return;
    }
    // Cases 1 and 4 act at once and need no hold; the others keep the mouse captured while
    // pressed.
    if (AktIkon2 != 1 && AktIkon2 != 4 && held) Mouse_Megfogva = true;
}

// Runs the whole zoom-in within this call, drawing its own frames, and returns once the close-up
// is reached.
void StarmapPlanetInfoBe() {
    const int p = AktPlanet;
    if (!smcam_planet(p)) return;
    StarmapProductMode = false;
    TransferOff();
    StarmapPlanetInfoMod = StarmapPlanetInfoZoomMod = true;
    BackupStarSize = StarSize[p - 1];
    BackupStarmapZoom = StarmapZoom;
    BackupStarmapXStart = StarmapXStart;
    BackupStarmapYStart = StarmapYStart;
    const float zs = StarmapZoom, xs = StarmapXStart, ys = StarmapYStart;
    StarmapResetKeyboardAndMouse();
    const auto radar = [] {
        // Fades the radar range over the last stretch: 1 up to zoom 580, 0.45 at 590 and 0 at 599.
        StarmapRadarRangeAtlatszosagSzorzoBolygoBezoomolasMiatt =
            StarmapZoom > 580 ? (SMCAM_CLOSE_UP_ZOOM - StarmapZoom) / 20 : 1.0f;
    };
    while (StarmapZoom < SMCAM_CLOSE_UP_ZOOM) {
        radar();
        FRISSITES();
        float ox, oz;
        // Asked again on every frame, so the camera aims at the planet's current orbit position.
        StarmapPlanetOrbitOffset(p, ox, oz);
        // Halves the distance to 600 each frame: from 200 it goes 400, 500, 550 and so on,
        // reaching the cap of 599 on the ninth frame.
        StarmapZoom = std::min(StarmapZoom + (600 - StarmapZoom) / 2, SMCAM_CLOSE_UP_ZOOM);
        // A zoom that is not a number would never reach the close-up.
        if (!std::isfinite(StarmapZoom)) StarmapZoom = SMCAM_CLOSE_UP_ZOOM;
        const float r = StarmapRotate;
        // The fixed offset from the planet is turned with the map, so it keeps its screen
        // direction at any rotation.
        const float vx = (0.35f * std::cos(r) - 0.12f * std::sin(r)) / 1.3f;
        const float vz = (0.12f * std::cos(r) + 0.35f * std::sin(r)) / 1.3f;
        const float tx = Bolygok[p].px + ox - vx, ty = -Bolygok[p].py - oz - vz;
        // Progress follows the zoom, not the frame count, and is exactly 1 at the cap, so the
        // camera lands on its target as the star's size reaches 0.
        const float t = (StarmapZoom - zs) / (SMCAM_CLOSE_UP_ZOOM - zs);
        StarmapXStart = xs + (tx - xs) * t;
        StarmapYStart = ys + (ty - ys) * t;
        StarSize[p - 1] = BackupStarSize * (1 - t);
        UpdateFrame();
    }
    // The loop sets the fade before it changes the zoom, so the final zoom needs one more call.
    radar();
    KellSelect = false;
    StarmapPlanetInfoZoomMod = false;
    // When opened from zoom mode, the view to return to is the one from before that mode, not the
    // zoomed one.
    if (StarmapZoomMode) {
        BackupStarmapZoom = LastZoom;
        BackupStarmapXStart = LastXStart;
        BackupStarmapYStart = LastYStart;
        StarmapZoomMode = false;
    }
}

void StarmapPlanetInfoKi() {
    IdoPauseMertAtlepesAlattVan = true;
    TutorialCheckEvent(22);
    PlaySoundGlobal(SMCAM_ZOOM_SOUND);
    StarmapPlanetInfoZoomOut();
}

void StarmapPlanetInfoOff() {
    // Without an open panel the backups are stale and must not overwrite the star's size or the
    // Last values.
    if (!StarmapPlanetInfoMod) return;
    if (smcam_planet(AktPlanet)) StarSize[AktPlanet - 1] = BackupStarSize;
    LastZoom = BackupStarmapZoom;
    LastXStart = BackupStarmapXStart;
    LastYStart = BackupStarmapYStart;
    StarmapPlanetInfoMod = false;
    KellSelect = true;
}
