// The battle screen's per-frame control step of one slot: the click latches of the battle area, the radar that
// steers the camera pivot, the view buttons, the info view switch, the fighters' defend/attack slider and the weapon
// panel (weapon categories switched by network command, direct fire chosen, the retreat window, the formation
// choice before the battle).
#include "sources_base/space_battle/spwc.h"

#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spacewar_result.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>

namespace {

// Hot-zone values (zone + 30) of the battle screen.
constexpr int VEZERLO_RADAR = 31, VEZERLO_INFO = 66, VEZERLO_FELULNEZET = 70, VEZERLO_FORGAT1 = 71,
              VEZERLO_FORGAT2 = 72, VEZERLO_FERDENEZET = 73, VEZERLO_ZOOM = 74, VEZERLO_DONT = 75,
              VEZERLO_CSATATER = 76;

void vezerlo_gombnyomas(int gomb) {
    KezeloGombFrame = 0;
    GombFazis = 1;
    MelyikGombot = gomb;
}

} // namespace

void SpwC::main() {
    if (!aktiv) return;
    // The result of the finished battle holds the pointer: a press of either button goes on, and nothing under it
    // is picked or ordered. A game that plays itself goes on at once.
    if (SpaceWarResultShown(*this)) {
        if (SelfPlaying || Mouse_Lenyom_Bal || Mouse_Lenyom_Jobb) SpaceWarResultGoOn(*this);
        leftPressed = rightPressed = false;
        return;
    }
    if (Mouse_Felenged_Bal) {
        leftReleased = true;
        leftDown = false;
    }
    if (Mouse_Felenged_Jobb) {
        rightReleased = true;
        rightDown = false;
    }
    mouseX = Mouse_x;
    mouseY = Mouse_y;
    // The zone acts on its press, while held and once more on the release.
    const bool elenged = Mouse_Felenged;
    const bool lenyom = Mouse_Lenyom_Bal || Mouse_Lenyom_Jobb;

    if (AktIkon == VEZERLO_RADAR) {
        const float u = float(mouseX - 321), v = float(mouseY - 421);
        const float c = std::cos(radarSzog), s = std::sin(radarSzog);
        const float h = c * u + s * v, l = c * v - s * u;
        forgaspontCel[1] = -h / (94.0f / (bounds[1] - bounds[0]));
        forgaspontCel[2] = l / (67.0f / (bounds[3] - bounds[2]));
        if (lenyom) Mouse_Megfogva = true;
    }
    if (AktIkon == VEZERLO_CSATATER) {
        if (Mouse_Lenyom_Bal) {
            leftPressed = leftDown = true;
            Mouse_Megfogva = true;
        }
        if (Mouse_Lenyom_Jobb) {
            rightPressed = rightDown = true;
            Mouse_Megfogva = true;
        }
    }

    if (!ControlConfig.gesture_enabled && !elenged) {
        const auto nezet = [this](float pitch) {
            vezerlo_gombnyomas(pitch < -1 ? 4 : 1);
            SpwKattint();
            if (viewMoving) return;
            nezetFade = 40;
            targetYaw = 0.0f;
            targetPitch = pitch;
            targetDistance = 200.0f * sceneScale;
            targetPivot = {0, 0, 0, 0};
            followSelection = false;
            NezetVisszaAllitSet();
            viewReturning = false;
            viewAtRest = false;
        };
        // The held buttons click and restart their press animation on the press only.
        const auto tartott = [lenyom](int gomb) {
            if (!lenyom) return;
            vezerlo_gombnyomas(gomb);
            SpwKattint();
        };
        switch (AktIkon) {
        case VEZERLO_FELULNEZET:
            nezet(-1.5607964f);
            break;
        case VEZERLO_FERDENEZET:
            nezet(-0.8f);
            break;
        case VEZERLO_FORGAT1:
        case VEZERLO_FORGAT2: {
            tartott(AktIkon == VEZERLO_FORGAT1 ? 5 : 2);
            // The control bar's button 5 turns the galaxy map anticlockwise on the screen, and its pictogram says
            // so: here it turned the battle clockwise, against its arrow, so each turns the way the map's does.
            const float irany = AktIkon == VEZERLO_FORGAT1 ? 1.0f : -1.0f;
            if (Mouse_Bal)
                kameraSzog[0] += irany * 0.1f;
            else if (Mouse_Jobb)
                kameraSzog[0] -= irany * 0.1f;
            Mouse_Megfogva = true;
            break;
        }
        case VEZERLO_ZOOM:
            tartott(0);
            zoomSpeed = Mouse_Bal ? 1.0f : -1.0f;
            Mouse_Megfogva = true;
            break;
        case VEZERLO_DONT: {
            tartott(3);
            double pitch = kameraSzog[1];
            pitch += Mouse_Bal ? 0.0314159 : -0.0314159;
            kameraSzog[1] = float(pitch);
            if (kameraSzog[1] < -1.5607963267948965) kameraSzog[1] = -1.5607964f;
            if (kameraSzog[1] > -0.2f) kameraSzog[1] = -0.2f;
            Mouse_Megfogva = true;
            break;
        }
        default:
            break;
        }
    }
    if (!ControlConfig.gesture_enabled && elenged && AktIkon == VEZERLO_ZOOM) zoomSpeed = 0.0f;

    if (AktIkon == VEZERLO_INFO && !elenged) infomodeonoff();

    if (elenged) return;
    if (AktIkon == vadaszPanel.zoneBase + 30) {
        Mouse_Megfogva = true;
        gfxvadaszdefendattack = std::clamp((mouseX - 50) * 100 / 113, 0, 100);
    }
    const int elso = hajoInfoPanel.zoneBase + 30;
    if (AktIkon < elso || AktIkon > elso + 10) return;
    const int b = AktIkon - elso;
    if (Mouse_Bal && felallasValasztas) {
        if (b == 9) {
            masodikLepes = true;
            SetIdoSpeed(1, false);
            SetIdoPause(false, false);
        } else {
            valasztottFelallas = b;
        }
    } else if (Mouse_Bal) {
        if (b == 9) {
            SPWRetreatWindow = true;
            return;
        }
        if (b > 9) return;
        const int32_t allapot = weaponCategoryState[b];
        if (allapot < 0) return;
        const int32_t maszk = fegyvernevek[b].maszk;
        int32_t es = -1, vagy = maszk;
        if (allapot == 7) es = ~maszk, vagy = 0;
        if (es == -1 && vagy == 0) return;
        for (int k = 0; k < shipSlots(); ++k) {
            const urhajotipus& h = urhajok[k];
            if (!h.hasznalt || !h.kijelolt || h.tulaj != jatekos) continue;
            int32_t ship = k, slot = AktSpaceWar;
            Multi_Send(1103, EN, 4, &ship, 4, &es, 4, &vagy, 4, &slot, 0);
        }
    } else if (Mouse_Jobb && !felallasValasztas && b < 9) {
        if (b == directFireCategory) {
            directFireCategory = -1;
            MousePointerType = 0;
        } else {
            directFireCategory = b;
            MousePointerType = 4;
        }
    }
}
