// The galaxy map's frame step; see the header.
#include "sources_base/galaxy/star3d_show.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cmath>

// Advances the galaxy map by one frame: ShowStarmap steps the panels, sets the camera and lights,
// animates particles and planets, and then renders with Update3D. Several animations keep their
// place in the counters here and move a fixed step per call. A camera flight runs while
// TargetMozogj is set, and Mozgasd ends it when TargetFrame runs out. The registered reset returns
// the counters to their starting values.
int32_t TargetFrame = 0;
bool TargetMozogj = false;
float futofeny2 = 0;
int32_t lehetlepniakijelolesforgasban = 0;
float elozoselectiont = 1;
int32_t atiranyframe = 0, melyikkiscsill = 0;
float PlanetRotate = 0;
float BackupStarmapZoom = 0;
bool StarmapFleetModeVolt = false;
int32_t MelyikGombot = 0, GombFazis = 0, KezeloGombFrame = 0;
bool TutorialStarmapElindult = false;

namespace {

QTV_AT_START(Legacy_RegisterReset([] {
    TargetFrame = 0;
    TargetMozogj = false;
    futofeny2 = 0;
    lehetlepniakijelolesforgasban = 0;
    elozoselectiont = 1;
    atiranyframe = melyikkiscsill = 0;
    PlanetRotate = 0;
    BackupStarmapZoom = 0;
    StarmapFleetModeVolt = false;
    MelyikGombot = GombFazis = KezeloGombFrame = 0;
    TutorialStarmapElindult = false;
}));

int slots() { return std::clamp<int>(HanyBolygo, 0, STAR3D_SLOTS); }

void ring_step(int A) {
    if (lehetlepniakijelolesforgasban < 3) return;
    lehetlepniakijelolesforgasban = 0;
    futofeny2 += 1;
    // Two opposite points of the ring of 40 are lit: 3 pairs with 23, and 25 with 5.
    const int p1 = int(std::fmod(futofeny2, 40.0f));
    const int p2 = p1 + 20 >= 40 ? p1 - 20 : p1 + 20;
    // At zoom 600 or closer the camera sits on the plane: the scale is taken one unit away.
    const float s = std::sqrt(0.3f * fov / std::max(600 - StarmapZoom, 1.0f));
    const uint32_t dim = uint32_t(255 - A) << 24;
    const uint32_t colour = StarmapMode == 1 ? dim + 0xff0000 + 0x8000 + 0x20 : dim + 0xff00 + 0xff;
    for (int i = 0; i < 40; ++i) {
        PARTICLETYPE& q = Selection[i];
        // Sizes are stored divided by the zoom scale. Multiplying by the previous scale brings
        // back the plain size, which fades from 2.0 in steps of 0.2, before the new scale is
        // applied; without this a zoom would distort the fade.
        q.size *= elozoselectiont;
        if (i == p1 || i == p2)
            q.size = 2.0f;
        else if (q.size > 0.5f)
            q.size -= 0.2f;
        q.color = colour;
        q.size /= s;
    }
    elozoselectiont = s;
}

void camera_star3d_show() {
    forgaspont = PONTTYPE{0, StarmapXStart, -StarmapYStart, 0};
    kamerapont = PONTTYPE{0, 0, 600 - StarmapZoom, 0};
    xcenter = 320;
    ycenter = 250;
    elforgatas = PONTTYPE{StarmapRotate, StarmapPitch, PI_F / 2, 0};
}

void spin() {
    for (int i = 0; i < slots(); ++i) {
        // The spin factor is the first of the slot's values (spin, tilt, orbit radius, orbit period).
        const float f = PlanetRotate * PlanetProperties[i][0];
        RotateObj(&PlanetId[i], 0, 0, 6 * f);
        RotateObj(&CloudId[i], -2 * f, 5, 0);
        RotateObj(&CloudId2[i], 3 * f, 0, 0);
    }
}

void control_buttons() {
    if (GombFazis == 1) KezeloGombFrame = std::min(KezeloGombFrame + 5, 10);
    if (GombFazis == 2) KezeloGombFrame = std::max(KezeloGombFrame - 5, 0);
    meshid gomb;
    if (GetSubMeshid(&KezeloId, &gomb, MelyikGombot)) SetFrame(&gomb, float(KezeloGombFrame));
}

void movement_highlight() {
    atiranyframe = (atiranyframe + 1) % 10;
    const int n = std::clamp<int>(FStars[6].count, 0, 1000);
    for (int i = 0; i < n; ++i) {
        PARTICLETYPE& q = FlottaMozgPart[i];
        // Every tenth particle is set to full size, and the lit ones move on by one each frame.
        // Those behind shrink from 2.5 by 0.3 a frame to about 1.0, which leaves a tail.
        if (i % 10 == atiranyframe)
            q.size = 2.5f;
        else if (q.size > 1.2f)
            q.size -= 0.3f;
    }
}

void ring_around_fleet() {
    if (StarmapMode != 2 || AktFleet < 1 || AktFleet > OsszHanyFlotta || Flottak[AktFleet].fTulaj == SZABAD_FLOTTA) return;
    const PONTTYPE p = StarmapScenePoint(starmapeltolas[0], Flottak[AktFleet].fx, Flottak[AktFleet].fy);
    for (PARTICLETYPE& q : Selection) {
        // The shift is added, so the ring must have been placed afresh around its centre since the
        // last call, or it would wander off.
        q.pos[1] += p.y;
        q.pos[2] += p.z;
    }
}

} // namespace

// Besides giving the opacity this updates StarmapFleetModeVolt, which remembers that fleet mode
// was on. Later cases override earlier ones, with fleet mode last.
int StarmapSelectionOpacity() {
    int A = 255;
    if (StarmapPlanetInfoMod && StarmapZoom > BackupStarmapZoom && BackupStarmapZoom < 600) {
        // With a backup zoom of 400 and a zoom of 500, t is 0.5 and A is 191. The test for less
        // than 600 keeps the divisor positive.
        const float t = (StarmapZoom - BackupStarmapZoom) / (600 - BackupStarmapZoom);
        A = int(255 - 255 * t * t);
    }
    // As TargetFrame falls from 7 to 0 the opacity climbs from 64 to 225.
    if (StarmapFleetModeVolt && TargetMozogj) A = (7 - TargetFrame) * 23 + 64;
    if (StarmapFleetModeVolt && !TargetMozogj) StarmapFleetModeVolt = false;
    if (StarmapFleetMode) {
        A = 64;
        StarmapFleetModeVolt = true;
    }
    return std::clamp(A, 0, 255);
}

void ShowStarmap() {
    TransferPanelList();
    ArrangeFleetInfo();
    StarmapTanksInfoFaderKirakas();
    TransferPanelModels();
    ProductionPanelSlide();
    if (Mouse_Felenged) GombFazis = 2;
    // The opacity is worked out even on frames where ring_step returns at once, so the fleet mode
    // flag stays current.
    ring_step(StarmapSelectionOpacity());
    camera_star3d_show();
    spin();
    fxn = StmapLightX;
    fyn = StmapLightY;
    fzn = StmapLightZ;
    zbm = 0.4f;
    control_buttons();
    movement_highlight();
    for (int g = 0; g <= 6; ++g) FStars[g].blend = 100;
    for (PARTICLESTYPE& g : DiffStars) g.blend = 100;
    if (KilepesElott && !KilepesElott2) HideObj(&KezeloId);
    TransferPanelFrames();
    smMozgatMainFenyek();
    ring_around_fleet();
    // camera_star3d_show has already read the position, so this step reaches it in the next frame.
    if (TargetMozogj) Mozgasd();
    ProductGFX();
    PulzaljKisCsillag();
    PulzaljNagyCsillag();
    HideClouds();
    ProductionButtons();
    StarmapFrissitBolygoUrhajok();
    InfoForgatAlap();
    StarmapForgatEsMozgatUrallomasok();
    Update3D(nullptr, nullptr, 0);
    ProductionButtons2();
    TutorialStarmapElindult = true;
}

// Each call halves the distance left to the target. A flight makes TargetFrame + 1 steps: from 7
// that is eight, leaving 1/256 of the way, with no final jump onto the target.
void Mozgasd() {
    StarmapZoom += (TargetZoom - StarmapZoom) / 2;
    StarmapXStart += (TargetXStart - StarmapXStart) / 2;
    StarmapYStart += (TargetYStart - StarmapYStart) / 2;
    StarmapRotate += (TargetRotate - StarmapRotate) / 2;
    StarmapPitch += (TargetPitch - StarmapPitch) / 2;
    if (--TargetFrame < 0) {
        TargetMozogj = false;
        FRISSITES_IGAZIT();
        IdoPauseMertAtlepesAlattVan = false;
    }
}

void PulzaljKisCsillag() {
    static int speed[2500], base[2500], wave[256];
    static bool built = false;
    if (!built) {
        for (int i = 0; i < 2500; ++i) {
            speed[i] = int((1 + std::sin(82.0f * float(i)) / 3) / 4 * 180 / 3.1415f);
            // base lies in 90 to 150 and wave in -90 to 90, so their sum stays in 0 to 240 and
            // fits the colour's top byte without a clamp.
            base[i] = int(120 + 30 * std::sin(415.0f * float(i)));
        }
        for (int j = 0; j < 256; ++j) wave[j] = int(90 * std::sin(float(j) / 128 * 3.141592f));
        built = true;
    }
    const int a = int(futofeny / 10);
    // Each call updates a quarter of the stars, 625 of 2500, so a star is refreshed every fourth
    // call.
    for (int c = std::clamp(melyikkiscsill, 0, 3); c < 2500; c += 4) {
        // Unsigned: a long session's phase would overflow the product.
        const int e = wave[(uint32_t(a + c) * uint32_t(speed[c])) & 255] + base[c];
        PARTICLETYPE& q = FarStar[c];
        if (starmaperosseg > 0.99f) {
            q.color = uint32_t(e) * 0x1000000u + 0x646464u;
        } else {
            const int k = std::clamp(int(255 - float(255 - e) * starmaperosseg), 0, 255);
            q.color = q.savedcolor = uint32_t(k) * 0x1000000u + 0x646464u;
        }
    }
    melyikkiscsill = (melyikkiscsill + 1) % 4;
}

void PulzaljNagyCsillag() {
    for (int i = 0; i < slots(); ++i) {
        PARTICLETYPE* glow = StarmapGlow(i);
        if (!glow) continue;
        // Only known planets change size; the slot number in the sine keeps neighbours out of
        // step.
        if (StarmapBolygoIsmert(Bolygok[i + 1]))
            glow->size = (StarSize[i] + std::sin(float(i) + futofeny / 4 / 13) / 2.5f) * starmapszorzo;
        glow->color = glow->savedcolor = 0xffffff;
    }
}

void HideClouds() {
    // All are hidden first, so a change of the selected planet needs no record of the one shown
    // before.
    for (int i = 0; i < slots(); ++i) {
        HideObj(&CloudId[i]);
        HideObj(&CloudId2[i]);
    }
    if (StarmapPlanetInfoMod && AktPlanet >= 1 && AktPlanet <= slots()) {
        UnhideObj(&CloudId[AktPlanet - 1]);
        UnhideObj(&CloudId2[AktPlanet - 1]);
    }
}
