// The galaxy map's animation tick and screen switch; see the header.
#include "sources_base/galaxy/starmap_anim.h"

#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_field.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/speech.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>

// Advances the galaxy map's animation clocks, closes panels whose conditions no longer hold, and
// passes on a postponed change of screen. FRISSIT_Starmap2 moves the counters first and then tests
// the panel states, so that a panel it sends off here also holds back the end of the transition
// pause further down. FRISSIT_Starmap3 hands a waiting screen over in two stages. Both do nothing
// while another screen is current.
int32_t StarmapCounter = 0;

namespace {

constexpr int SMANIM_GALAXY = 2, SMANIM_BATTLE = 11;

bool smanim_planet(int p) { return p >= 1 && p <= std::min(HanyBolygo, 200); }

// The fleet panel counts once its data is calculated and its objects are loaded; the transfer
// panel needs its data and must not be on its way out.
bool smanim_info_panel_running() {
    if (StarmapFleetMode && StarmapFleetCalculated && StarmapFleetObjLoaded) return true;
    if (StarmapTransferMode && StarmapTransferCalculated && !(KilepesElott && !KilepesElott2)) return true;
    return StarmapTanksInfo;
}

// The production panel may stay open only on an own planet.
void smanim_production_check() {
    // An open panel and one still opening (StarmapPModeIn with StarmapPDir set) are both checked;
    // one already closing is left to finish.
    if (!StarmapProductMode && !(StarmapPModeIn && StarmapPDir)) return;
    const bool own = smanim_planet(AktPlanet) && Bolygok[AktPlanet].pTulaj == EN;
    if (StarmapMode == 1 && (own || DEBUGX)) return;
    // Sends the panel off through its closing run from frame 17 rather than cutting it off. The
    // pause flag set here is cleared by FRISSIT_Starmap2 once StarmapPModeIn has dropped.
    StarmapPModeIn = true;
    StarmapPDir = 0;
    StarmapPFrame = 17;
    StarmapProductMode = false;
    IdoPauseMertAtlepesAlattVan = true;
}

void smanim_touch_camera() {
    if (StarmapZoomMode || StarmapPlanetInfoZoomMod) return;
    if (!ControlConfig.gesture_enabled || !ControlConfig.gesture_interpolation) return;
    // Each tick advances the interpolators by a fixed 1/30. Zoom and rotation then take the
    // interpolated value itself, while the movement takes the speed, because Starmap_Move shifts
    // the map by steps.
    for (cValueInterpolator2* i : {&MoveX_Interpolator, &MoveY_Interpolator, &Zoom_Interpolator, &Rotate_Interpolator})
        i->Refresh(1.0f / 30);
    StarmapZoom = Zoom_Interpolator.GetValue();
    StarmapRotate = Rotate_Interpolator.GetValue();
    Starmap_Move(MoveX_Interpolator.GetSpeed(), MoveY_Interpolator.GetSpeed());
}

QTV_AT_START(Legacy_RegisterReset([] { StarmapCounter = 0; }));

} // namespace

void FRISSIT_Starmap2() {
    if (AktKep != SMANIM_GALAXY) return;
    ++lehetlepniakijelolesforgasban;
    if (!Belep && !Atlepes) {
        GalaxisGomolygas();
        FrissitStarmapParticles();
    }
    if (++StarmapCounter % 10 == 0) StarmapSpeaker.Refresh();
    if (smanim_info_panel_running()) {
        FaderDesignFrissito(&fifo);
        InfoAlapRotation += 0.01f;
    }
    FaderDesignFrissito(&starf);
    PlanetRotate += 0.006666667f;
    smkeringeto += 0.0002f;
    futofeny += 1;
    smanim_production_check();
    if (StarmapTransferMode && StarmapTransferObjLoaded && smanim_planet(AktPlanet) &&
        (Bolygok[AktPlanet].pHarcbanAll & 1)) {
        StarmapKiZoomol();
        TransferOff();
    }
    // The pause ends only when the glide, the production panel's run and the planet close-up are
    // all over. FRISSITES_IGAZIT is called while the flag is still set.
    if (IdoPauseMertAtlepesAlattVan && !IdoPauseMertBelepesVan && !TargetMozogj && !StarmapPModeIn &&
        !StarmapPlanetInfoZoomMod) {
        FRISSITES_IGAZIT();
        IdoPauseMertAtlepesAlattVan = false;
    }
    // The radial menu's frame moves by 1 a tick and stops at 50 or 0, so a full run takes 50
    // ticks, half a second at 10 ms each.
    if (RopIkonFazis == 1 && RopIkonFrame < 50) RopIkonFrame = std::min(RopIkonFrame + 1, 50.0f);
    if (RopIkonFazis == 2 && RopIkonFrame > 0) RopIkonFrame = std::max(RopIkonFrame - 1, 0.0f);
    if (StarmapLastCommandTime > 0) --StarmapLastCommandTime;
    smanim_touch_camera();
}

void FRISSIT_Starmap3() {
    if (AktKep != SMANIM_GALAXY) return;
    // A space battle goes first and drops both waiting screens.
    if (spacewarbanvanbarkacs) {
        AktKepKell = SMANIM_BATTLE;
        starmaphovaleptovabb2 = starmaphovaleptovabb = 0;
    } else if (starmaphovaleptovabb2 != 0) {
        AktKepKell = starmaphovaleptovabb2;
        starmaphovaleptovabb2 = 0;
    }
    // A request waits here until the glide and the panels are done, then moves to the second
    // variable. The block above reads that one, so the switch itself comes with the next call.
    if (starmaphovaleptovabb != 0 && !TargetMozogj && !StarmapFleetMode && !StarmapTransferMode &&
        !StarmapProductMode && !StarmapPModeIn) {
        starmaphovaleptovabb2 = starmaphovaleptovabb;
        starmaphovaleptovabb = 0;
    }
}
