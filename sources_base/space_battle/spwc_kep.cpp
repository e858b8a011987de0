// What the player sees of the shown battle besides the scene: the order of one drawn frame, the radar, the ten
// weapon buttons, the turning model of the selected unit, the panels' start geometry, the captions over the
// battle and the retreat window.
#include "sources_base/space_battle/spwc.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spacewar_result.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/texts_builtin.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Nearer than the nearest camera-space overlay: a sliding button starts 200 / 1024 units from the eye.
constexpr float SPW_OVERLAY_NEAR = 0.05f;

// Widens the clip bounds to the whole picture, side margins included: a margin of 100 gives
// columns -100 to 739 and a width of 840. RadarFrissit narrows the same globals for its panel and
// calls this to undo it.
void ablak_hatarok() {
    const int c = qtv_side_margin();
    HatarX1 = -c;
    HatarX2 = c + 639;
    HatarY1 = 0;
    HatarY2 = 479;
    HatarXm = HatarX2 - HatarX1 + 1;
    HatarYm = 480;
}

} // namespace

// Reduces the selection to one number for the info model. Ships give faj * 12 + tipus and the
// highest wins, so faj 2 with tipus 5 gives 29. Planet guns are looked at when no ship is selected
// and give 50000 plus their building slot; an empty selection gives 5000.
void SpwC::selectkisinfourhajo() {
    int legnagyobb = -1;
    for (int i = 0; i < shipSlots(); ++i) {
        const urhajotipus& h = urhajok[i];
        if (h.hasznalt && h.kijelolt) legnagyobb = std::max(legnagyobb, h.faj * 12 + h.tipus);
    }
    if (legnagyobb < 0)
        for (int i = 0; bolygoFegyverek && i < bolygoFegyverDarab; ++i) {
            const bolygofegyvertipus& g = bolygoFegyverek[i];
            if (g.kijelolt && g.building != 0) legnagyobb = std::max(legnagyobb, g.building + 50000);
        }
    kisinfotipus = legnagyobb < 0 ? 5000 : legnagyobb;
}

// Reloads the info model when kisinfotipus differs from the number handled last, then turns
// whatever model stands in the scene a little further on each call.
void kisinfogfxfrissit() {
    SpwC& s = *AktSpaceWarp;
    if (spacewareditormode) kisinfotipus = 223;
    if (kisinfotipus != elozokisinfotipus) {
        // The scene entry goes before the model is freed, so the scene does not keep an entry for
        // freed geometry.
        if (scene_slot(&kisinfomeshid)) RemoveFromScene(&kisinfomeshid);
        kisinfomeshid = meshid();
        if (kisinfoobject) FreeXVB(kisinfoobject, false);
        kisinfoobject = nullptr;
        const int k = kisinfotipus;
        // Number -1 loads nothing and leaves the place empty.
        if (k != -1) {
            XVBStruct* model = nullptr;
            const auto mappak = [](const char* v, const char* t) {
                std::snprintf(VectorDir, sizeof VectorDir, "%s", v);
                std::snprintf(TextureDir, sizeof TextureDir, "%s", t);
            };
            if (k == 5000) {
                mappak("vector/spacewar/", "textures/spacewar/");
                model = LoadMaxLevelBox("vad11.xvb", true);
            } else if (k < 50000) {
                // Undoes the packing of selectkisinfourhajo: 29 gives family 2, class 5. Classes 8
                // to 11 come from another pair of folders than 0 to 7, and a family of 20 or more
                // loads nothing.
                const int family = k / 12, cls = k % 12;
                if (family >= 0 && family < 20) {
                    if (cls >= 8) mappak("vector/talalmanyok/", "textures/talalmanyok/");
                    else mappak("vector/spacewar/", "textures/spacewar/");
                    model = LoadMaxLevelBox(tipusnevek[family][cls].nev, true);
                }
            } else {
                const int slot = k - 50000;
                // The gun's number holds just a building slot, so the planet and the slot are
                // checked again here before the building's type is read.
                if (s.bolygo >= 1 && s.bolygo <= 200 && Epuletek[s.bolygo] && slot >= 1 && slot <= BuildingSlots(s.bolygo)) {
                    const int tipus = Epuletek[s.bolygo][slot].eTipus;
                    if (tipus >= 1 && tipus <= 55) {
                        int talalmany = EpuletekLeiro[tipus].Talalmany;
                        // Numbers 113 and 115 trade places before the name is looked up; the
                        // others index TTeruletek unchanged.
                        if (talalmany == 113) talalmany = 115;
                        else if (talalmany == 115) talalmany = 113;
                        const char* nev = talalmany >= 0 && talalmany < 192 ? TTeruletek[talalmany] : nullptr;
                        mappak("vector/talalmanyok/", "textures/talalmanyok/");
                        if (nev) model = LoadMaxLevelBox(nev, true);
                    }
                }
            }
            // The folders are globals that the branches above may have changed, so they go back to
            // the battle's own, whether or not a model was loaded.
            mappak("vector/spacewar/", "textures/spacewar/");
            // The model is kept when there is a scene to put it in; otherwise the branch below
            // frees it at once, since nothing would own it.
            if (model && spwmainxvb2) {
                kisinfoobject = model;
                AddToScene(model, spwmainxvb2, 0.03f, &kisinfomeshid);
                PropertiesOn(&kisinfomeshid, 0x2000000);
                SetRelative(&kisinfomeshid, false);
                RotateObj(&kisinfomeshid, PI_F / 2, 0, 0);
                MoveObj(&kisinfomeshid, -545, 365, -1100);
                UnhideObj(&kisinfomeshid);
                matrix33 m;
                GetObjMatrix(&kisinfomeshid, &m);
                // The starting attitude is copied out so that the turning below can build on it
                // from frame to frame.
                std::memcpy(kisinfomatrix, &m, sizeof kisinfomatrix);
            } else if (model) {
                FreeXVB(model, false);
            }
        }
        // Remembered even when nothing could be loaded, so a failed load is not repeated until the
        // number changes.
        elozokisinfotipus = k;
    }
    if (scene_slot(&kisinfomeshid)) {
        matrix33 m, forgatott;
        // Shows the stored attitude first and then stores it turned by 0.05 for the next call. The
        // turning speed therefore follows the number of frames, not the clock.
        std::memcpy(&m, kisinfomatrix, sizeof m);
        SetObjMatrix(&kisinfomeshid, &m);
        matrixforgat(&m, &forgatott, 0.05f, 0);
        std::memcpy(kisinfomatrix, &forgatott, sizeof kisinfomatrix);
        SetObjTransparency(&kisinfomeshid, 1 - spacewarelfade);
    }
}

// Sets place, look and mouse zone of the ten buttons for one frame. It must run before the tooltip
// placing and the captions in screenfrissites, which read buttonX and buttonY.
void SpwC::fegyverpanelfrissit() {
    for (int i = 0; i < 10; ++i) {
        fegyverpaneltipus& b = fegyverPanelek[i];
        const float e = gorbe(1 - float(b.appear) / 50);
        // k carries the slide: at 0 the button stands at X 150, Z -200, at 50 it stands at X 300,
        // Z -600.
        const float k = (1 - e) * 50;
        b.buttonX = 150 + k * 150 / 50;
        // Rows lie 42 apart, from -200 for button 0 to 136 for button 8. Button 9 is set off by 15
        // more and stands at 193.
        b.buttonY = 42.0f * float(i) - 200 + (i == 9 ? 15 : 0);
        b.buttonZ = -200 - k * 400 / 50;
        for (meshid* h : {&b.iconMesh, &b.clockMesh, &b.barMesh}) MoveObj(h, b.buttonX + 320 - xKozep, b.buttonY, b.buttonZ);
        // The ready value picks the clock's frame: 100 gives 10 * 1.65, frame 16.5. While a
        // formation is being chosen, the branch at the end overrides this.
        SetFrame(&b.clockMesh, float(groupReady[i] / 10) * 1.65f);
        UnhideObj(&b.clockMesh);
        SetObjTransparency(&b.clockMesh, 0);
        const int zona = hajoInfoPanel.zoneBase + i;
        const int words_width = ButtonWordsWidth(SpwButtonWords(*this, i));
        // The words and the ring beside them: the ring shows 28 pixels across in the middle of the 40 x 40 square
        // of its place, which took clicks 6 pixels round it.
        const auto hely = [&] {
            // For a button at X 300, Y -200 the ring's square starts at 600, 30. The zone then
            // runs from 600 less the words' width to 634 across and from 36 to 64 down, so a click
            // on the words counts as one on the ring.
            Mouse_Csak_Pos_Set(zona, int(b.buttonX - 20 + 320) - words_width, int(b.buttonY - 20 + 250) + 6,
                               34 + words_width, 28);
            Mouse_Szoveg_On(zona);
        };
        if (!felallasValasztas) {
            // State 6 means the whole group holds fire, 3 that part of it does, and the bar is
            // fainter for 3. State 7 hides the bar.
            const int allapot = weaponCategoryState[i];
            bool savAllapotMutat = false;
            if (allapot == 3) {
                UnhideObj(&b.barMesh);
                SetObjTransparency(&b.barMesh, 0.75f);
                savAllapotMutat = true;
            } else if (allapot == 6) {
                UnhideObj(&b.barMesh);
                SetObjTransparency(&b.barMesh, 0.5f);
                savAllapotMutat = true;
            } else if (allapot == 7) {
                HideObj(&b.barMesh);
            }
            panelkiirsetszin(allapot);
            // A button that has not begun to slide in is hidden and its zone's text is switched
            // off.
            if (b.appear == 0) {
                HideObj(&b.iconMesh);
                HideObj(&b.clockMesh);
                Mouse_Szoveg_Off(zona);
            } else {
                UnhideObj(&b.iconMesh);
                hely();
            }
            // The group being aimed by hand blinks: icon and bar show for 26 counts out of 50. A
            // bar already shown for state 3 or 6 needs hiding in the dark phase, while one hidden
            // for state 7 needs showing in the bright phase.
            if (MousePointerType == 4 && i == directFireCategory) {
                if (spwvillogas % 50 < 26) {
                    UnhideObj(&b.iconMesh);
                    if (!savAllapotMutat) UnhideObj(&b.barMesh);
                } else {
                    HideObj(&b.iconMesh);
                    if (savAllapotMutat) HideObj(&b.barMesh);
                }
            }
            // Button 9 stands for no weapon group, so it has neither clock nor bar. This comes
            // after the steps above because they may have shown both.
            if (i == 9) {
                HideObj(&b.clockMesh);
                HideObj(&b.barMesh);
            }
        } else {
            // While a formation is chosen the same ten buttons stand for formations, and the clock
            // mesh becomes the marker: frame 0 for the chosen one, frame 32 for the others.
            hely();
            HideObj(&b.barMesh);
            SetFrame(&b.clockMesh, i == valasztottFelallas ? 0.0f : 32.0f);
        }
    }
}

// Maps a ship to the radar panel and tells whether it is to be drawn. Cloaked ships show only if
// they belong to EN. On the early returns x and y are not written, so a caller must not read them
// after false.
bool SpwRadarPont(const SpwC& s, const urhajotipus& h, float e, float* x, float* y) {
    if (!h.hasznalt || (h.tulaj != EN && h.cloaked)) return false;
    const float R = s.bounds[1] - s.bounds[0], R2 = s.bounds[3] - s.bounds[2];
    if (R == 0 || R2 == 0) return false;
    const float sn = std::sin(s.radarSzog), cs = std::cos(s.radarSzog);
    // The spread falls from 10 at e = 0 to 1 at e = 1, so points outside the panel at first move
    // in to their places as the radar opens.
    const float f = (1 - e) * 9 + 1;
    // The field is turned by radarSzog and y is mirrored. At angle 0 and e = 1, a ship at y = -R /
    // 4 lands 23.5 pixels right of the centre, at 344.5.
    const float a = -cs * h.pos.y + sn * h.pos.z, b = cs * h.pos.z + sn * h.pos.y;
    *x = a * 94 * f / R + 321;
    *y = b * 67 * f / R2 + 421;
    return *x > 274 && *x < 368 && *y > 388 && *y < 455;
}

// Draws the outline of the visible field, the backdrop and the ships' points, in that order. A
// battle box without extent would divide by zero, so it draws nothing.
void RadarFrissit() {
    SpwC& s = *AktSpaceWarp;
    if (!s.latszik) return;
    const float e = gorbe(float(spwradarcounter) / 100.0f);
    const float sn = std::sin(s.radarSzog), cs = std::cos(s.radarSzog);
    const float R = s.bounds[1] - s.bounds[0], R2 = s.bounds[3] - s.bounds[2];
    if (R == 0 || R2 == 0) return;
    PONTTYPE sarok[4];
    // During the exit flight the outline stays as it was last computed, instead of following the
    // departing camera.
    if (s.exitFlight) {
        std::memcpy(sarok, lastcs, sizeof sarok);
    } else {
        const float kepernyo[4][2] = {{0, 0}, {640, 0}, {0, 480}, {640, 480}};
        for (int k = 0; k < 4; ++k) {
            const PONTTYPE p = {kepernyo[k][0], kepernyo[k][1], 0, 0};
            PONTTYPE P;
            // Casts a corner of the 640 x 480 picture onto the battle plane; the four hits are the
            // corners of what the player sees.
            SikMetszespont(&p, s.gridPlane * s.sceneScale + s.kozeppont.x, &P);
            // The same mirroring and turn as in SpwRadarPont; the two must change together or the
            // outline would turn against the points.
            const float a = -P.y, b = P.z;
            sarok[k] = {(cs * a + sn * b) * 94 / R + 321, (cs * b - sn * a) * 94 / R + 421, 0, 0};
        }
        std::memcpy(lastcs, sarok, sizeof sarok);
    }
    // This factor multiplies whole screen coordinates, the centre included. At e = 0 the centre
    // 321, 421 goes to 2247, 2947, so the outline comes in from the lower right and settles at e =
    // 1.
    const float f1 = (1 - e) * 6 + 1;
    for (PONTTYPE& p : sarok) p.x *= f1, p.y *= f1;
    // LineClip cuts at these bounds, so the outline ends at the panel's edge. They are shared by
    // other drawing and must be widened again straight after the lines.
    HatarX1 = 274, HatarX2 = 367, HatarY1 = 388, HatarY2 = 454, HatarXm = 94, HatarYm = 67;
    // The corners are stored row by row; taken as 0, 1, 3, 2 they go round the shape, while 0, 1,
    // 2, 3 would draw its diagonals.
    const int rend[4] = {0, 1, 3, 2};
    for (int k = 0; k < 4; ++k) {
        const PONTTYPE& a = sarok[rend[k]];
        const PONTTYPE& b = sarok[rend[(k + 1) % 4]];
        LineClip(int(a.x), int(a.y), int(b.x), int(b.y), 2.0f, 255);
    }
    ablak_hatarok();
    _D3DTLVERTEX hatter[2] = {};
    hatter[0].x = 274, hatter[0].y = 388, hatter[1].x = 368, hatter[1].y = 455;
    hatter[0].diffuse = hatter[1].diffuse = 0x40000020u;
    line3(hatter, nullptr, 1, false, false);
    // Room for 120 points, one for each ship slot, so shipSlots() must not exceed that.
    static _D3DTLVERTEX pontok[120];
    int n = 0;
    for (int i = 0; i < s.shipSlots(); ++i) {
        const urhajotipus& h = s.urhajok[i];
        float x, y;
        if (!SpwRadarPont(s, h, e, &x, &y)) continue;
        _D3DTLVERTEX& v = pontok[n++];
        v = {};
        v.x = x, v.y = y;
        v.diffuse = h.tulaj == s.jatekos ? 0x8000ff00u : 0x800000ffu;
    }
    if (n) pixel(pontok, n, false, true);
}

// Draws one frame: timing and panels first, then the scene through a borrowed camera, then mouse
// handling and the texts over the picture. Nothing happens while the battle is not shown.
void SpwC::screenfrissites() {
    if (!latszik) return;
    kisinfogfxfrissit();
    switch (MousePointerType) {
    case 0: Mouse_Tipus = 1; break;
    case 2: Mouse_Tipus = 5; break;
    case 3: Mouse_Tipus = 7; break;
    case 4: Mouse_Tipus = 6; break;
    default: break;
    }
    NezetVisszaAllitas();
    starmapszarok();
    pulzaljspacewarcsillag();
    nowMs = kxclock::ticks();
    // Milliseconds since the previous frame; 30 of them give a scaled delta of 0.01.
    frameDelta = int32_t(nowMs - frameLast);
    frameDeltaScaled = float(frameDelta) / 3000.0f;
    frameLast = nowMs;
    // The choice is taken in the first frame that finds the left button up. Handling closes the
    // window, so in that frame it is neither drawn nor written.
    if (!Mouse_Bal && SPWRetreatWindow) HandleRetreatWindow();
    if (SPWRetreatWindow) ShowRetreatWindow();
    if (SpaceWarResultShown(*this)) SpaceWarResultPanel(*this);
    fegyverpanelfrissit();
    kijelolesanim(frameDelta);
    animracs();
    leftDragTime += frameDelta;
    rightDragTime += frameDelta;
    // The animation clock stands still in a pause, while the drag timers above run on because the
    // mouse still works.
    if (!IdoPause) animtick += frameDelta;
    xcenter = xKozep;
    SpwButtonTooltipPlace(*this);
    KeretBeallit();
    SetBoxLine(&lineBox, reinterpret_cast<VONALTYPE*>(gridLines), gridLines ? hajoVonalDarab : 0);
    magassagkirak();
    GFX_DateMoneyScrollFade();
    // kamerabeallit runs with entryPending lowered; it is raised again so that the opening block
    // after the scene is still reached.
    if (entryPending) {
        entryPending = false;
        kamerabeallit();
        entryPending = true;
    }
    // The camera globals are shared with the galaxy view. They are saved here, point at the battle
    // for the draw and are put back right after Update3D.
    const PONTTYPE galaxisKamera = kamerapont, galaxisForgas = forgaspont;
    kamerapont = spwkamerapont;
    forgaspont = spwforgaspont;
    // A moving view takes its camera from angles and distance around a pivot. Otherwise a followed
    // fighter may lend its position, looking at a point 10 units ahead along its heading. With
    // neither, the battle's own camera stands.
    if (viewMoving) {
        forgaspont = kameraForgaspont;
        const PONTTYPE k = SpwKameraEltolas(kameraSzog[1], kameraSzog[0], kameraTav);
        kamerapont = {kameraForgaspont.x + k.x, kameraForgaspont.y + k.y, kameraForgaspont.z + k.z, 0};
    } else if (spwcameramode != 0 && aktvadasz >= 0 && vadaszlinked && vadaszok && aktvadasz < vadaszDarab) {
        const vadasztipus& v = vadaszok[aktvadasz];
        kamerapont = {v.pos.x * sceneScale, v.pos.y * sceneScale, v.pos.z * sceneScale, 0};
        forgaspont = {(v.pos.x + 10 * v.fighterHeading[0]) * sceneScale, (v.pos.y + 10 * v.fighterHeading[1]) * sceneScale,
                      (v.pos.z + 10 * v.fighterHeading[2]) * sceneScale, 0};
    }
    // The view vector sets the near plane: a distance of 0.12 gives 0.02, while beyond 0.3 the
    // fixed limit holds, so 0.6 gives 0.05 and not 0.1.
    const float dx = kamerapont.x - forgaspont.x, dy = kamerapont.y - forgaspont.y, dz = kamerapont.z - forgaspont.z;
    // The button column, the control bar and the small info model stand in camera space a fraction of a unit from
    // the eye (placed by engine units, not scaled into the scene's); a near plane a sixth of the view distance away
    // cut them off whole, so it is kept in front of them, as the galaxy map's and the menus' are.
    zbm = std::min(std::sqrt(dx * dx + dy * dy + dz * dz) / 6, SPW_OVERLAY_NEAR);
    // The fighters move on the tick; their particles follow in the frame that shows them.
    SpaceVadaszKirajzol(&kamerapont);
    spwOverlayRects = spwOverlayCalls = 0;
    Update3D(nullptr, nullptr, 1);
    kamerapont = galaxisKamera;
    forgaspont = galaxisForgas;
    setsounds();
    if (!SpaceWarResultShown(*this)) SpaceWarMouse();
    // Runs once, after the first frame of the battle has been drawn: it sets the targets of the
    // opening flight, locks the screens and the time setting, and starts the clock of the title.
    if (entryPending) {
        nezetFade = 80;
        // The view the battle opens on looks down a little more steeply than the flat -0.8: the ships of the far
        // side of a deep formation were foreshortened into specks, and flat models show more of themselves from
        // above.
        targetPitch = -1.0f;
        targetDistance = bezoomolasztav() * sceneScale;
        targetPivot = {};
        followSelection = false;
        NezetVisszaAllitSet();
        viewReturning = false;
        viewAtRest = false;
        entryPending = false;
        entryFlight = true;
        // Rounds the yaw to a quarter turn so the radar stays square to its panel: 2.0 is 1.27
        // quarters, which becomes 1, or 1.57.
        radarSzog = float(int(targetYaw / (PI_F / 2) + 0.5f)) * (PI_F / 2);
        visszaallitasidoszorzo = spwoldkep == SCREEN_OPTIONS ? 5.0f : 1.0f;
        for (bool& b : KepernyokLetiltva) b = true;
        nemlehetidotallitani = 1;
        spwckezdotimer = kxclock::ticks();
    }
    // The text brightness is a global percentage. It is saved here, lowered for the captions and
    // put back after the button words.
    const int32_t szorzo = KiirStrSzinSzorzo;
    KiirStrSzinSzorzo = int32_t(100 * spacewarelfade);
    int y = 30;
    char szoveg[256];
    // Writes one caption and moves down 10 pixels, so a caption that does not apply leaves no gap.
    const auto felirat = [&](int item) {
        SpaceWarSzovegFormaz(GetString(11, 1, item), 0, szoveg, sizeof szoveg);
        KiirStr(szoveg, 200, y, 70, 2, 6, 2);
        y += 10;
    };
    if (jatekosVisszavonult) felirat(2);
    if (masikVisszavonult) felirat(3);
    if (felallasValasztas) {
        // Whole-number arithmetic from left to right: brightness 100 with appear 25 gives 100 * 25
        // * 100 / 50 / 100 = 50.
        KiirStrSzinSzorzo = KiirStrSzinSzorzo * fegyverPanelek[0].appear * 100 / 50 / 100;
        felirat(4);
    }
    // A battle the player only watches opens paused like any other: the caption says why nothing answers his
    // clicks on the field and how it runs.
    if (const int semmi = SpwNothingToCommand(*this)) {
        // The result of SpwNothingToCommand is itself the text item, 50 or 51; item 52 follows
        // either of them.
        felirat(semmi);
        felirat(52);
    }
    // Each button's words beside it: the rings alone said nothing, their tooltips came up at the pointer half
    // under them, and a weapon group switched off showed a red cross without a word.
    for (int i = 0; i < 10; ++i) {
        const fegyverpaneltipus& b = fegyverPanelek[i];
        const std::string words = SpwButtonWords(*this, i);
        // Skipping up to 40 matches the brightness below, which starts from zero there: appear 45
        // gives half and 50 the full value.
        if (words.empty() || b.appear <= 40) continue;
        // The words come in over the last fifth of the buttons' slide, when the rings stand near their zones.
        KiirStrSzinSzorzo = int32_t(100 * spacewarelfade) * std::max(0, b.appear - 40) / 10;
        // The words end a gap left of the ring and grow leftwards. The same cell and gap make up
        // ButtonWordsWidth, so text and click zone cover the same stretch.
        const int jobb = int(b.buttonX - 20 + 320) - BUTTON_WORDS_GAP;
        const int n = int(words.size());
        KiirStr(words.c_str(), jobb - n * BUTTON_WORDS_CELL, int(b.buttonY - 20 + 250) + 15, n, BUTTON_WORDS_FONT,
                0, SpwButtonWordsColour(*this, i));
    }
    KiirStrSzinSzorzo = szorzo;
    // The title names the first two participants and shows for 9 seconds after the opening.
    if (MultiPlayerMode && resztvevoDarab > 1) {
        const uint32_t eltelt = kxclock::ticks() - spwckezdotimer;
        if (eltelt < 9000) {
            const int a = std::clamp(int(resztvevok[0]), 0, 18), b = std::clamp(int(resztvevok[1]), 0, 18);
            std::snprintf(szoveg, sizeof szoveg, "%s (%s) vs. %s (%s)", static_cast<const char*>(Birodalom_Nev[a]), PlayerNev[a],
                          static_cast<const char*>(Birodalom_Nev[b]), PlayerNev[b]);
            const CString atirt = a2az(szoveg);
            // Full brightness until half a second remains, then a fade: 250 ms left gives 250 / 5
            // = 50 percent.
            KiirStrSzinSzorzo = int32_t(100 * spacewarelfade) * std::min(100, int(9000 - eltelt) / 5) / 100;
            KiirStr(static_cast<const char*>(atirt), 200, 30, 70, 2, 4, 2);
            KiirStrSzinSzorzo = szorzo;
        }
    }
    if (SPWRetreatWindow) WriteRetreatWindow();
    SpaceWarResultTexts(*this);
}

// Returns 0 unless the player takes part in a running battle and has no ship in it. Then it gives
// 50 if he owns the planet and it has an armed gun, otherwise 51.
int SpwNothingToCommand(const SpwC& s) {
    const int me = s.jatekos;
    if (!s.aktiv || s.battleOver || s.exitFlight || me < 1 || me > 18 || !s.urhajok) return 0;
    bool fights = false;
    for (int i = 0; i < s.resztvevoDarab; ++i) fights = fights || s.resztvevok[i] == me;
    if (!fights) return 0;
    for (int i = 0; i < s.shipSlots(); ++i)
        if (s.urhajok[i].hasznalt && s.urhajok[i].tulaj == me) return 0;
    bool guns = false;
    for (int g = 0; s.bolygoFegyverek && g < std::clamp(s.bolygoFegyverDarab, 0, 50); ++g)
        guns = guns || (s.bolygoFegyverek[g].building != 0 && s.bolygoFegyverek[g].mount.fegyver != -1);
    return guns && s.bolygoTulaj == me ? 50 : 51;
}

// Empty words take no gap either, so the zone shrinks to the ring alone.
int ButtonWordsWidth(const std::string& words) {
    return words.empty() ? 0 : int(words.size()) * BUTTON_WORDS_CELL + BUTTON_WORDS_GAP;
}

std::string SpwButtonWords(const SpwC& s, int i) {
    if (i < 0 || i > 9) return "";
    // The names are fixed-size arrays; strnlen stops at their end even if a name fills its array
    // without a terminator.
    if (s.felallasValasztas) return std::string(felallasnevek[i], strnlen(felallasnevek[i], sizeof felallasnevek[i]));
    std::string words(fegyvernevek[i].nev, strnlen(fegyvernevek[i].nev, sizeof fegyvernevek[i].nev));
    // Items 43 and 44 of the battle's texts: all of the group's weapons hold their fire, or some of them.
    const int state = i < 9 ? s.weaponCategoryState[i] : 7;
    // State 6 adds item 43 after a colon and state 3 adds item 44. If the text table gives an
    // empty string, the colon is left out too.
    const int hold_item = state == 6 ? 43 : state == 3 ? 44 : 0;
    const std::string hold_word = hold_item ? std::string(static_cast<const char*>(GetString(11, 1, hold_item))) : "";
    if (!hold_word.empty() && !words.empty()) words += ": " + hold_word;
    // Kept within what the text writer draws of one line.
    if (words.size() >= size_t(KIIRSTR_MAX_FIELD)) words.resize(size_t(KIIRSTR_MAX_FIELD) - 1);
    return words;
}

// Button 9 keeps its own name as the tooltip, while the others share one hint, cut to leave room
// for the terminator in the mouse text slot.
std::string SpwButtonTooltip(int i) {
    if (i < 0 || i > 9) return "";
    const std::string nev(fegyvernevek[i].nev, strnlen(fegyvernevek[i].nev, sizeof fegyvernevek[i].nev));
    if (i == 9) return nev;
    // Item 12 of the battle's tooltips; the group's name where the text table has none.
    const std::string hint = static_cast<const char*>(GetString(11, 2, 12));
    return hint.empty() ? nev : hint.substr(0, sizeof MouseSzoveg[0].szoveg - 1);
}

void SpwButtonTooltipPlace(const SpwC& s) {
    // Zone numbers and text slots differ by 30, so slot zoneBase + 30 + i belongs to button i.
    const int i = AktIkonKiir - 30 - s.hajoInfoPanel.zoneBase;
    if (i < 0 || i > 9 || AktIkonKiir >= MOUSESZOVEG_SLOTS) return;
    const fegyverpaneltipus& b = s.fegyverPanelek[i];
    // The box reaches 6 x length + 25 right of the place (the text from 21), 13 high from a pixel above it.
    const int n = int(strnlen(MouseSzoveg[AktIkonKiir].szoveg, sizeof MouseSzoveg[0].szoveg));
    // A text of 20 characters reaches 145 pixels, so the box starts that far left of the gap
    // beside the ring. Long texts stop at -15, short of running further off the left side.
    Mouse_Kiiras_x = std::max(-15, int(b.buttonX - 20 + 320) - BUTTON_WORDS_GAP - (6 * n + 25));
    Mouse_Kiiras_y = int(b.buttonY - 20 + 250) + 15 + 13;
}

int SpwButtonWordsColour(const SpwC& s, int i) {
    // The test for button 9 comes first, so it keeps colour 2 whatever valasztottFelallas holds.
    if (s.felallasValasztas) return i == 9 ? 2 : i == s.valasztottFelallas ? FORMATION_CHOSEN_COLOUR : 1;
    const int state = i >= 0 && i < 9 ? s.weaponCategoryState[i] : 7;
    return state == 6 ? WEAPON_HOLD_COLOUR : state == 3 ? WEAPON_SOME_HOLD_COLOUR : WEAPON_FIRE_COLOUR;
}

// --- Retreat window --------------------------------------------------------------------------------------------------

int RetreatWindowChoice(int x, int y, int width) {
    // The width counts characters of 6 pixels: 22 accepts x from 401 to 531. The rows take y 394
    // to 406 and 408 to 420, and 407 between them chooses nothing.
    if (!(x > 400 && x < width * 6 + 400)) return 0;
    if (y >= 394 && y < 407) return 1;
    if (y > 407 && y < 421) return 2;
    return 0;
}

// Highlights the same area that RetreatWindowChoice accepts: it gets the title length without the
// two added characters, and 412 makes up their 12 pixels. Change both together, or the lit row
// would differ from the one taken.
int RetreatWindowChoiceDrawn(int x, int y, int titleLength) {
    if (!(x > 400 && x < titleLength * 6 + 412)) return 0;
    if (y > 393 && y < 407) return 1;
    if (y > 407 && y <= 420) return 2;
    return 0;
}

// The fader's pass number is global, so it is set to 2 for this frame and put back to 1 for later
// users.
void ShowRetreatWindow() {
    FaderHanyadikMenet = 2;
    FadeKerettelKerekit(400, 380, RetreatWindowXSize * 6, 44, 0, 20, 30, 60, 0, 15, 25, 30, false, 0, 0, 0, 0);
    FaderHanyadikMenet = 1;
}

// Measures the title and stores the width that ShowRetreatWindow and HandleRetreatWindow use in
// the next frame, since both run earlier in the frame than this.
void WriteRetreatWindow() {
    char cim[256];
    std::snprintf(cim, sizeof cim, "%s", static_cast<const char*>(GetString(11, 1, 1)));
    const int hossz = int(std::strlen(cim));
    RetreatWindowXSize = hossz + 2;
    const int valasztas = RetreatWindowChoiceDrawn(Mouse_x, Mouse_y, hossz);
    KiirStr(cim, 400, 383, RetreatWindowXSize, 2, 5, 2);
    // Half the window's width, 3 pixels for each of its characters, gives the middle on which both
    // answers are centred.
    const int kozep = 400 + RetreatWindowXSize * 3;
    KiirStr(GetString(3, 4, 2), kozep, 395, RetreatWindowXSize, 3, 7, valasztas == 1 ? 2 : 1);
    KiirStr(GetString(3, 4, 3), kozep, 409, RetreatWindowXSize, 3, 7, valasztas == 2 ? 2 : 1);
}

// Sends the retreat order for the first answer unless the tutorial is paused. The window closes in
// either case, also after a release outside the rows.
void HandleRetreatWindow() {
    if (RetreatWindowChoice(Mouse_x, Mouse_y, RetreatWindowXSize) == 1 && !TutorialPaused)
        {
        int32_t slot = AktSpaceWar;
        Multi_Send(114, EN, 4, &slot, 0);
    }
    SPWRetreatWindow = false;
}
