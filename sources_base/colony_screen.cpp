// The colony screen's spine; see the header.
#include "sources_base/colony_screen.h"

#include "sources_base/at_start.h"
#include "sources_base/colony_camera.h"
#include "sources_base/colony_elements.h"
#include "sources_base/colony_scene.h"
#include "sources_base/file.h"
#include "sources_base/grwar.h"
#include "sources_base/inter.h"
#include "sources_base/legacy_check.h"
#include "sources_base/legacy_codes.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/mouse.h"
#include "sources_base/placeholders/colony.h"
#include "sources_base/placeholders/tutorial.h"
#include "sources_base/qtv_common_new.h"
#include "sources_base/qtvmain.h"
#include "sources_base/kxlibutils.h"
#include "sources_base/routines.h"
#include "sources_base/screens.h"
#include "sources_base/utkeresg.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Carries the shared state of the colony screen through a visit. Colony_Belep resets the modes and
// copies the planet's stored camera into ColonyXStart and its companions, the update functions
// then animate the markers and choose the information mode, and Colony_Kilep writes the camera
// back and releases the scene. Entry works on AktPlanet, exit on VisiblePlanet. Planet numbers
// start at 1 with 0 for none, while the per-planet tables start at 0, so a number is range-checked
// before 1 is subtracted.
int32_t VisiblePlanet = 0;
int32_t AktEpulet = 0;
int32_t AktEpuletTipus = 0;
bool ColonyBuildMode = false;
bool ColonyAddBuilding = false, ColonyRemoveBuilding = false;
bool ColonyPlanetInfoMod = false;
int32_t ColonyInfoMod = 0;
bool ColonySelectEpuletMode = false, ColonySelectTax = false, ColonySelectAutoBuild = false,
     ColonySelectPriority = false;
bool ColonyDemolishWindow = false, ColonyRepairWindow = false;
int32_t SpecWeaponMode = 0;
int32_t NemSzabadEpiteni = 0;
bool CanModifyAktEpulet = false;
int32_t ColonyBuildingPlace = 0;
bool KeretesKijeloles = false, LastFramePressed = false;
float ColonyCounter = 0;
// BuildFrame runs from 0 to 39. PulzalasFrame then swings between 0 and 9, with -1 for no pulse,
// and MerreIzzik is its step, 1 or -1.
int32_t BuildFrame = 0, PulzalasFrame = -1, MerreIzzik = 1;
float selectionsize = 300;
// selectionzoomirany is -1 while the marker shrinks and 0 once it follows the sine wave.
// OldAktEpulet lets Frissit2_Colony notice a changed selection.
int32_t selectionzoomirany = -1, selectionatlatszosag = 0, OldAktEpulet = 0;
bool KellTamadasSzovegKiiras = false;
float ColonyXStart = 0, ColonyYStart = 0, ColonyZoom = 0, ColonyPitch = 0, ColonyRotate = 0;
int32_t BolygoUtolsoKozeliFlotta[201];
int32_t KiMelyikBolygonVan[19];
CString MaffiaNev[64];
int32_t Colony_elozo_foldrenges = 0, Colony_foldrenges = 0, Colony_foldrenges_ido = 0;
ElementList Villamok;

namespace {

// Repeats the starting values of the definitions above, so a changed default or a new global has
// to be entered in both places. The names stay empty afterwards until NEWGAME_Colony reads them
// again.
void colony_screen_reset() {
    VisiblePlanet = AktEpulet = AktEpuletTipus = 0;
    ColonyBuildMode = ColonyAddBuilding = ColonyRemoveBuilding = ColonyPlanetInfoMod = false;
    ColonyInfoMod = 0;
    ColonySelectEpuletMode = ColonySelectTax = ColonySelectAutoBuild = ColonySelectPriority = false;
    ColonyDemolishWindow = ColonyRepairWindow = false;
    SpecWeaponMode = NemSzabadEpiteni = ColonyBuildingPlace = 0;
    CanModifyAktEpulet = KeretesKijeloles = LastFramePressed = false;
    ColonyCounter = 0;
    BuildFrame = 0;
    PulzalasFrame = -1;
    MerreIzzik = 1;
    selectionsize = 300;
    selectionzoomirany = -1;
    selectionatlatszosag = OldAktEpulet = 0;
    KellTamadasSzovegKiiras = false;
    ColonyXStart = ColonyYStart = ColonyZoom = ColonyPitch = ColonyRotate = 0;
    for (int32_t& f : BolygoUtolsoKozeliFlotta) f = 0;
    for (int32_t& p : KiMelyikBolygonVan) p = 0;
    for (CString& n : MaffiaNev) n = CString();
    Colony_elozo_foldrenges = Colony_foldrenges = Colony_foldrenges_ido = 0;
    Villamok.RemoveAll();
}

QTV_AT_START(Legacy_RegisterReset(colony_screen_reset));

bool colony_screen_planet_ok(int planet) { return planet >= 1 && planet <= 200; }

void colony_screen_clear_particles(WF& field) {
    field.ZapAll();
    field.smoke.ZapAll();
    field.buildingfx.ZapAll();
}

} // namespace

void NEWGAME_Colony() {
    NewTextFile file;
    NewTextReset(&file, "maffia.txt");
    // One read for each of the 64 array entries, whatever the file's length. The buffer is zeroed
    // every time, so a read that stores nothing cannot repeat the previous name.
    for (CString& name : MaffiaNev) {
        // A longer line is cut at 511 bytes; the reader skips its rest.
        char line[512] = {};
        NewTextReadLn(&file, line);
        // The name ends before the first double quote: Abc" 5 becomes Abc. A line without a quote
        // is kept whole.
        if (char* quote = std::strchr(line, '"')) *quote = 0;
        name = CString(line);
    }
    NewTextClose(&file);
    Colony_elozo_foldrenges = Colony_foldrenges = Colony_foldrenges_ido = 0;
}

// Each axis moves 2% of its distance towards the centre, and only when it is at or past the
// border. It is a single step, not a clamp: x 0 becomes 6 and x 639 becomes 632, but x -200 only
// reaches -189.
void Colony_PullPointerIn(int* x, int* y) {
    if (*x < 1 || *x > 635) *x = int(320 + (*x - 320) * 0.98);
    if (*y < 1 || *y > 473) *y = int(240 + (*y - 240) * 0.98);
}

// The height is fixed at 480 units and the width follows the window's shape, shared equally
// between both sides. For 1920 x 1080 the width is 853, c is 106, and the limits are -106 and 745,
// both inclusive, which makes HatarXm 852.
void Colony_SetClipRect() {
    // No window yet (height 0): the plain 640 x 480 screen.
    const int c = QTV_WINDOW_HEIGHT > 0 ? (QTV_WINDOW_WIDTH * 480 / QTV_WINDOW_HEIGHT - 640) / 2 : 0;
    HatarX1 = -c;
    HatarX2 = c + 639;
    HatarY1 = 0;
    HatarY2 = 479;
    HatarXm = HatarX2 - HatarX1 + 1;
    HatarYm = 480;
}

void Colony_Belep() {
    NemSzabadEpiteni = 0;
    KellTamadasSzovegKiiras = false;
    Villamok.RemoveAll();
    if (!colony_screen_planet_ok(AktPlanet)) {
        LEGACY_CHECK(colony_screen_planet_ok(AktPlanet), "../sources_base/colony");
        return;
    }
    WF& field = Warfare[AktPlanet - 1];
    colony_screen_clear_particles(field);
    LandingZones[AktPlanet - 1].FreeKorvonal();
    ujrakellcsinalniazutakat = true;
    field.battlestat.ResetAll();
    buildinginitok = false;
    ColonyDemolishWindow = ColonyRepairWindow = false;
    if (!TutorialMouseSave && !TutorialActive) {
        int x = Mouse_Akt_x, y = Mouse_Akt_y;
        Colony_PullPointerIn(&x, &y);
        Mouse_Akt_x = Mouse_x = x;
        Mouse_Akt_y = Mouse_y = y;
        Mouse_Move(x, y, true);
    }
    // Stays set until FRISSITES_IGAZIT has run. A return added between here and the end must clear
    // it too.
    IdoPauseMertAtlepesAlattVan = true;
    AktEpulet = 0;
    Colony_SetClipRect();
    ColonyBuildMode = false;
    ColonySelectEpuletMode = ColonySelectTax = ColonySelectAutoBuild = ColonySelectPriority = false;
    Init3dColony();
    ColonyBuildingPlace = 0;
    ColonyPlanetInfoMod = false;
    KeretesKijeloles = LastFramePressed = false;
    SpecWeaponMode = 0;
    ColonyInfoMod = 0;
    // Read after Init3dColony, so the planet's stored values have the last word.
    ColonyXStart = field.viewcamera[0];
    ColonyYStart = field.viewcamera[1];
    ColonyZoom = field.viewcamera[2];
    ColonyPitch = field.viewcamera[3];
    ColonyRotate = field.viewcamera[4];
    // Each offset is judged alone: 5200 goes back to 0, exactly 5000 is kept. Zoom, pitch and
    // rotation are taken as stored.
    if (std::fabs(ColonyXStart) > 5000) ColonyXStart = 0;
    if (std::fabs(ColonyYStart) > 5000) ColonyYStart = 0;
    FRISSITES_IGAZIT();
    IdoPauseMertAtlepesAlattVan = false;
}

void Colony_Kilep() {
    // AktPlanet is switched to the planet being left, so called code that reads it sees that one.
    // The last line restores it, so the function must not return early.
    const int32_t kept = AktPlanet;
    AktPlanet = VisiblePlanet;
    TamadasSzovegCounter = 0;
    buildinginitok = false;
    if (AktKep == SCREEN_MESSAGES || AktKep == SCREEN_HELP || AktKep == SCREEN_OPTIONS) {
        KilepesElott = true;
        SaveScreen(2);
        KilepesElott = false;
    }
    Villamok.RemoveAll();
    // With no planet shown the per-planet steps would index the tables at -1: report and skip them.
    LEGACY_CHECK(VisiblePlanet != 0, "../sources_base/colony");
    // The check above reports only 0; this test also keeps negative numbers and those over 200
    // away from the tables.
    if (colony_screen_planet_ok(VisiblePlanet)) {
        WF& field = Warfare[VisiblePlanet - 1];
        colony_screen_clear_particles(field);
        LandingZones[VisiblePlanet - 1].FreeKorvonal();
        // The slot order must match the reading in Colony_Belep.
        field.viewcamera[1] = ColonyYStart;
        field.viewcamera[0] = ColonyXStart;
        field.viewcamera[2] = ColonyZoom;
        field.viewcamera[3] = ColonyPitch;
        field.viewcamera[4] = ColonyRotate;
    }
    delete[] Epulet3d;
    // Null makes a second exit harmless, as delete[] ignores a null pointer.
    Epulet3d = nullptr;
    LastHanyEpuletLefoglalva = 0;
    std::snprintf(VectorDir, sizeof VectorDir, "vector/");
    std::snprintf(TextureDir, sizeof TextureDir, "textures/");
    ujrakellcsinalniazutakat = false;
    AktPlanet = kept;
}

void FRISSIT_Colony2() {
    const bool shown = AktKep == SCREEN_COLONY;
    // Selected units win over a selected building. The range test has to stand before the table
    // access.
    if (shown && colony_screen_planet_ok(AktPlanet) && Warfare[AktPlanet - 1].GetSelected(0) != WF_NONE)
        ColonyInfoMod = 1;
    else if (shown && AktEpulet != 0)
        ColonyInfoMod = 2;
    else
        ColonyInfoMod = 0;
}

void Frissit2_Colony() {
    if (AktKep == SCREEN_COLONY) {
        // A counter of 2 shows the text for two updates and hides it on the third.
        if (TamadasSzovegCounter != 0) {
            --TamadasSzovegCounter;
            KellTamadasSzovegKiiras = true;
        } else {
            KellTamadasSzovegKiiras = false;
        }
    }
    ColonyCounter += 1;
    const int c = int(ColonyCounter);
    if (c % 2 == 0) {
        if (ColonyBuildMode) {
            // The pulse starts only when the build animation tries to pass 39. At either end the
            // frame is held for one extra step before the direction turns.
            if (++BuildFrame > 39) {
                BuildFrame = 39;
                if (c % 6 == 0) {
                    PulzalasFrame += MerreIzzik;
                    if (PulzalasFrame > 9) {
                        PulzalasFrame = 9;
                        MerreIzzik = -1;
                    } else if (PulzalasFrame < 0) {
                        PulzalasFrame = 0;
                        MerreIzzik = 1;
                    }
                }
            }
        } else if (PulzalasFrame >= 0) {
            // Only even counts get here, so this happens every tenth update. The pulse must fall
            // to -1 before BuildFrame starts to run back.
            if (c % 5 == 0) --PulzalasFrame;
        } else {
            if (BuildFrame > 0) --BuildFrame;
            PulzalasFrame = -1;
            MerreIzzik = 1;
        }
    }
    Colony_CameraKeyStep();
    Colony_CameraInterpolatedStep(); // only on this screen, outside screen changes
    if (AktEpulet != OldAktEpulet) {
        selectionsize = 300;
        selectionzoomirany = -1;
        selectionatlatszosag = 0;
        OldAktEpulet = AktEpulet;
    }
    // Swings between 0 and 6; the shrinking marker hands over to it on meeting it.
    const float t = 3 * std::sin(ColonyCounter / 30) + 3;
    if (selectionzoomirany == -1) {
        selectionsize *= 0.95f;
        // Opacity stays 0 while the marker is large: size 285 gives -9, cut to 0, and size 3 gives
        // 85.
        int opacity = int((255 - (selectionsize - 3)) / 3);
        selectionatlatszosag = opacity < 0 ? 0 : opacity > 255 ? 255 : opacity;
        if (t >= selectionsize) selectionzoomirany = 0;
    }
    // Not an else, so the handover takes effect in the same update. The opacity swings from 64 to
    // 192 against the size, faintest when the marker is largest.
    if (selectionzoomirany == 0) {
        selectionsize = t;
        selectionatlatszosag = int(128 - 64 * std::sin(ColonyCounter / 30));
    }
}

void FRISSIT_Colony() {
    for (int p = 0; p < HanyBolygo && p < 200; ++p) AtjarasMapok[p].Refresh();
    for (int i = 0; i < IdoSpeedSzorzoBattle; ++i) Villamok.Refresh();
}
