// The galaxy map's first three 2D layers; see starmap_layers.h.
#include "sources_base/galaxy/starmap_layers.h"

#include "sources_base/colony/colony_terrain.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_radar.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_info.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_sell.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_data.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_texts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

// Draws the first three of the galaxy map's 2D layers and works out each frame how far the side
// panels have slid in. Layer 1 clears StarmapInfoOffHoltart and sets it from the close-up's zoom,
// layer 2 overwrites it from the production slide or the transfer zoom, and layer 3 reads the
// final value for the caption, so the three must run in that order. Layer 2 draws the menu frames
// and layer 3 the sell frames; their rows follow in layer 4. The fader pass, text brightness and
// clip window are globals that a step changes and then puts back.
float StarmapInfoOffHoltart = 0;
bool StarmapVoltRopikonAlap = false;
float StarmapOffTransferKellKiZoom = 0;
float StarmapOffPlanetInfoKellKiZoom = 0;

// Indexed by the action number: action 5 gives cell 1. Actions 10, 11, 12 and 15 fall to cell 0.
const int32_t Starmap_RopIkonKonvert[19] = {0, 13, 9, 10, 8, 1, 2, 6, 7, 5, 0, 0, 0, 3, 4, 0, 11, 12, 14};
// The places run left, bottom, right, top around a centre near (56, 62). Entry 0 is padding, so
// that places count from 1.
const int32_t Starmap_RopIkonX2[5] = {0, 5, 56, 107, 56};
const int32_t Starmap_RopIkonY2[5] = {0, 62, 100, 62, 24};

namespace {

// Layer 2's memory between frames: a transfer panel or fleet list was open, and the info-off panel's extra width
// with its target.
bool smlayers_oldkellinfoonoff = false;
int32_t smlayers_addo = 0, smlayers_addoc = 0;

// Brings the file's state back to the values of its initialisers, which run only once per process.
// A new variable that outlives a frame needs its line here too.
void smlayers_reset() {
    StarmapInfoOffHoltart = 0;
    StarmapVoltRopikonAlap = false;
    StarmapOffTransferKellKiZoom = 0;
    StarmapOffPlanetInfoKellKiZoom = 0;
    smlayers_oldkellinfoonoff = false;
    smlayers_addo = smlayers_addoc = 0;
}

QTV_AT_START(Legacy_RegisterReset(&smlayers_reset));

constexpr float SMLAYERS_PI = std::numbers::pi_v<float>;

// The last order's line: its place, and the characters of font 2 that fit between it and the control bar's left
// edge at x 170.
constexpr int SMLAYERS_COMMAND_X = 6, SMLAYERS_COMMAND_Y = 412, SMLAYERS_COMMAND_FIELD = (170 - 2 - 6) / 6;

// The slide of a side panel: 200 pixels out at 0, in place at 1.
float smlayers_kicsuszas(float holtart) {
    // The sine makes the panel start fast and settle gently: 0 gives 200, 0.5 gives about 59, 1
    // gives 0.
    return 200 * (1 - std::sin(holtart * SMLAYERS_PI / 2));
}

// The panels' pop-up frame in the second darkening pass (drawn between layers 3 and 4).
void smlayers_popup_keret(int x, int y, int w, int h) {
    // The pass number is a global that other fader calls read, so it has to be back at 1 before
    // the next ordinary panel is drawn.
    FaderHanyadikMenet = 2;
    FadeKerettelKerekit(x, y, w, h, 0, 10, 0, 60, 0, 5, 0, 30, false, 0, 0, 0, 0);
    FaderHanyadikMenet = 1;
}

// Leaves FaderHanyadikMenet alone, so these large backdrops stay in the ordinary pass, unlike the
// pop-up frames.
void smlayers_nagy_keret(int x, int y, int w, int h) {
    FadeKerettelKerekit(x, y, w, h, 0, 20, 20, 200, 0, 15, 15, 150, false, 0, 0, 0, 0);
}

std::string smlayers_ids(const StoryVodorClass& v) {
    std::string s;
    // Every id gets its own trailing separator, so the caller can join the lists of several
    // entries without adding one between them.
    for (int32_t id : v.Azonositok())
        s += std::to_string(id) + ", ";
    return s;
}

void smlayers_debug() {
    if (StarmapMode == 1 && LetezoBolygo(AktPlanet) && Bolygok[AktPlanet].pVirusIdo != 0)
        KiirStr(("Virusido:" + std::to_string(Bolygok[AktPlanet].pVirusIdo)).c_str(), 10, 380, 15, 2, 4, 2);
    KiirStr((std::to_string(GetRndStoryLevel()) + " " + std::to_string(Nehezseg)).c_str(), 10, 390, 5, 2, 4, 2);
    const int32_t storyline = DebugData[DEBUG_STORYLINE], storymap = DebugData[DEBUG_STORYMAP];
    if (storyline || storymap) {
        std::string s;
        if (storyline) s += "s" + std::to_string(storyline);
        if (storymap) s += " m" + std::to_string(storymap);
        KiirStr(s.c_str(), 50, 390, 15, 2, 4, 6);
    }
    std::string futo;
    for (const StoryVodorClass& v : StoryVodor)
        futo += smlayers_ids(v);
    KiirStr(futo.c_str(), 10, 400, 56, 2, 4, 3);
    KiirStr(smlayers_ids(HistoryVodor).c_str(), 10, 410, 56, 2, 4, 7);
    int n = 0;
    // The timers count from 1, and at most the first 300 are looked at.
    for (int i = 1; i <= std::min<int>(sHanySzamlalo, 300); ++i) {
        // A timer at -1 is left out. The separate row counter n moves only for printed timers, so
        // skipped ones leave no gap in the column.
        if (sSzamlalok[i].ido == -1) continue;
        const std::string s = std::to_string(sSzamlalok[i].id) + " : " + std::to_string(sSzamlalok[i].ido / 50);
        KiirStr(s.c_str(), 540, 140 + 10 * n, 13, 2, 4, 3);
        ++n;
    }
}

// The transfer panel or the fleet contents list is open.
bool smlayers_oldalpanel() {
    return StarmapTransferMode || StarmapFleetMode;
}

// Settles the info-off panel's slide for this frame. It starts from what layer 1 or the production
// slide left, replaces that by the zoom's progress while a side panel opens or has just closed,
// and last forces the panel fully in for the modes that need it. The later assignments win, so
// their order matters.
void smlayers_infooff_ertek() {
    const bool nyitva = smlayers_oldalpanel();
    // Open in the last frame and closed in this one: the moment the panel closes starts the slide
    // out. It works only because the old state is overwritten further down.
    if (smlayers_oldkellinfoonoff && !nyitva) StarmapOffTransferKellKiZoom = 1;
    const bool becsuszik = StarmapPModeIn && StarmapPDir != 0;
    const bool kicsuszik = StarmapPModeIn && StarmapPDir == 0;
    // The slide out ends once the camera's target stands still, unless production is sliding in or
    // the planet close-up is still zooming.
    if (!TargetMozogj && !becsuszik && !(StarmapPlanetInfoMod && StarmapPlanetInfoZoomMod))
        StarmapOffTransferKellKiZoom = 0;
    smlayers_oldkellinfoonoff = nyitva;
    // The slide follows the camera, not a clock: z is the part of the zoom already covered. From
    // 400 to a target of 600, a zoom of 450 gives 0.25. The clamp holds a camera that overshoots
    // within 0 to 1.
    const float tav = TargetZoom - StarmapInfoOffLastZoom;
    // No zoom between the two: the slide is complete.
    const float z = tav != 0 ? std::clamp((StarmapZoom - StarmapInfoOffLastZoom) / tav, 0.0f, 1.0f) : 1.0f;
    // Closing runs the same share backwards: at z 0.25 the panel is still 0.75 in. An open panel
    // takes z itself and overrides this.
    if (StarmapOffTransferKellKiZoom != 0) StarmapInfoOffHoltart = 1 - z;
    if (nyitva)
        StarmapInfoOffHoltart = z;
    // One panel follows another here, such as production giving way to the close-up, so the
    // info-off panel stays fully in instead of leaving and coming back.
    if (StarmapProductMode || (kicsuszik && (StarmapPlanetInfoMod || StarmapTransferMode)) ||
        (StarmapOffPlanetInfoKellKiZoom != 0 && StarmapTransferMode) || (becsuszik && StarmapPlanetInfoMod) ||
        (StarmapOffTransferKellKiZoom != 0 && (StarmapPlanetInfoMod || becsuszik)))
        StarmapInfoOffHoltart = 1;
}

void smlayers_rename_mezo() {
    // Only the input fields numbered 20 to 29 belong to this map; another field that is being
    // edited is left alone.
    if (!IOMode || IOAzonosito / 10 != 2 || !IOString) return;
    // The clamp keeps the index inside the entries 1 to 4 of the character size tables.
    const int font = std::clamp<int>(IOCharSize, 1, 4);
    const int cw = CharXMeret[font], ch = CharYMeret[font];
    // The box goes behind the text, one pixel wider on each side, so it has to be filled before
    // the text is written.
    if (IOGombnyomasraTorles)
        FillToScreen(IOX - 1, IOY - 1, int(std::strlen(IOString)) * cw + 2, ch + 2, 39, false);
    KiirStr(IOString, IOX, IOY, IOMaxLen, IOCharSize, 4, IOColor);
    if (AktIdo200) {
        // The cursor's underline stops at the last character cell: with IOMaxLen 10, a cursor at
        // 10 is drawn under cell 9 and not outside the field.
        const int k = IOKurzor >= IOMaxLen - 1 ? IOMaxLen - 1 : IOKurzor;
        FillToScreen(IOX + k * cw, IOY + ch, cw, 2, 1, false);
    }
}

// The first row of the map's text lines at the top left: below the countdown banner while it stands there, where
// both could not be read.
int smlayers_log_top() { return ScreensNoPlanetBanner() ? SCREENS_BANNER_BOTTOM + 6 : 40; }

void smlayers_naplo() {
    // The log stands still while SocketBlock is set; it is drawn all the same.
    if (!SocketBlock) {
        // Each step of more than 100 clock units moves the log up one pixel. Past 9 pixels an
        // empty line is added, which keeps old messages moving out when no new ones arrive.
        if (UtolsoSzovegIdo + 100 < AktIdo) {
            if (++SzovegEltolas > 9) AddSzoveg("", 3);
            UtolsoSzovegIdo = AktIdo;
        } else if (AktIdo < UtolsoSzovegIdo) {
            // The clock has gone back. Without taking over the new time, the log would stand still
            // until the clock passed the old stamp again.
            UtolsoSzovegIdo = AktIdo;
        }
    }
    const int n = std::max<int>(GameInfoMut, 0);
    const int first = smlayers_log_top();
    for (int i = 0; i < n; ++i)
        KiirStr(GameInfo[i].szoveg, 20, first + 10 * i, 80, 2, 4, GameInfo[i].szam);
    // The clip window begins exactly where the log's first line stands at offset 0, so that line
    // slides out under the edge and not over the game's lines above it.
    HatarX1 = 0;
    HatarX2 = 639;
    HatarY1 = first + 10 * n + 10;
    HatarY2 = 479;
    HatarXm = 640;
    HatarYm = 480 - HatarY1;
    for (int i = 0; i < 8; ++i) {
        // Only the top line fades as it leaves: offset 3 gives 60 percent, offset 9 gives 0.
        KiirStrSzinSzorzo = i == 0 ? std::max(0, (9 - SzovegEltolas) * 10) : 100;
        KiirStr(Szovegek[i], 20, first + 10 * (i + n) + 10 - SzovegEltolas, 100, 2, 12, SzovegSzin[i]);
    }
    KiirStrSzinSzorzo = 100;
    // The clip window goes back to the whole window, which may be wider than the 640 logical
    // columns. At 1920 x 1080 the width is 853, so d is 106 and the window runs from -106 to 745.
    // A height of 0 gives d 0 instead of a division by zero.
    const int d = QTV_WINDOW_HEIGHT > 0 ? (QTV_WINDOW_WIDTH * 480 / QTV_WINDOW_HEIGHT - 640) / 2 : 0;
    HatarX1 = -d;
    HatarX2 = d + 639;
    HatarY1 = 0;
    HatarY2 = 479;
    HatarXm = HatarX2 - HatarX1 + 1;
    HatarYm = 480;
}

// The frame of a sell pop-up: one row, or two when the design has a newer one to refit to.
void smlayers_elad_keret(const TervTipus* t, int hossz) {
    // The same test decides the number of rows written in layer 4, and the two must agree. One row
    // makes the frame 17 high, two make it 30; a null design counts as one row.
    const int sorok = t && t->tUpgradeMire >= 1 ? 2 : 1;
    smlayers_popup_keret(smSelectX - 6, smSelectY - 2, hossz * 6 + 10, 13 * sorok + 4);
}

} // namespace

bool StarmapPanelsWanted() {
    return !KilepesElott || KilepesElott2;
}

void StarmapSlotPanel(int n, float x, float y, float w, float h) {
    // The slot's brightness scales the colours but not the fixed 100 and 70. A number outside the
    // fader set reads no brightness and gets 0.
    const float c = n >= 0 && n < FADER_PANELS ? starf.fenyesseg[n] : 0;
    KirakFader(n, &starf, x, y, w, h, 0, 54 * c, 90 * c, 100, 0, 90 * c, 130 * c, 70, false, 0.005f, 0.005f);
}

void StarmapTextLineBoxes(std::vector<int>& boxes) {
    // Repeats the positions that smlayers_naplo writes at, so a change to the row height, left
    // edge or scroll offset there must be made here as well. Empty lines add no box.
    const int n = std::max<int>(GameInfoMut, 0), first = smlayers_log_top();
    // The lines as layer 3 writes them in font 2 (6 x 7) from x 20: the game's lines, then the message log.
    const auto line = [&](const char* text, int y) {
        const int w = 6 * int(text ? std::strlen(text) : 0);
        if (w > 0) boxes.insert(boxes.end(), {20, y, 20 + w, y + 7});
    };
    for (int i = 0; i < n; ++i) line(GameInfo[i].szoveg, first + 10 * i);
    for (int i = 0; i < 8; ++i) line(Szovegek[i], first + 10 * (i + n) + 10 - SzovegEltolas);
}

// --- Layer 1 -------------------------------------------------------------------------------------------------------

void StarmapGfx2D_1() {
    // Cleared first because the value is rebuilt every frame; a value left from the last frame
    // would keep the info-off panel on the screen.
    StarmapInfoOffHoltart = 0;
    Show_Stars2d3d();
    Show_Atiranyitas3d();
    Show_Flottak2d();
    Show_Flottak3d();
    const bool kell = StarmapPanelsWanted();
    // This layer takes at most slots 0 and 1, and layer 2 starts at 6, so no fader slot is used by
    // both.
    int slot = 0;
    if (StarmapPlanetInfoMod && kell) {
        const int L = int(std::max(BackupStarmapZoom, 540.0f));
        // The close-up's backdrop appears only beyond zoom 540, or beyond the zoom the close-up
        // began at if that was closer.
        if (StarmapZoom > float(L)) {
            StarmapSlotPanel(slot++, 319, 33, 302, 326);
            // Owner 0 means nobody, so the test against 0 keeps unowned planets out even when EN
            // is 0.
            if (LetezoBolygo(AktPlanet) && Bolygok[AktPlanet].pTulaj != 0 && Bolygok[AktPlanet].pTulaj == EN) {
                // The control boxes grow more transparent towards zoom 600: with L 540 and zoom
                // 570, t is 0.5 and the two values are 205 and 165.
                const float t = (StarmapZoom - float(L)) / float(600 - L);
                const int a1 = std::clamp(int(255 - 100 * t), 0, 255), a2 = std::clamp(int(255 - 180 * t), 0, 255);
                int alphas[2] = {a1, a2};
                // The callback captures nothing and so can pass as a plain function pointer; the
                // two values reach it through the context pointer.
                GFX_PlanetInfoControlBoxes(
                    [](int x, int y, int w, void* c) {
                        const int* a = static_cast<const int*>(c);
                        FadeKerettelKerekit(x, y, w, 18, 0, 0, 0, a[0], 0, 0, 0, a[1], false, 0, 0, 0, 0);
                    },
                    alphas);
            }
        }
        // A close-up that began at the closest zoom is complete at once.
        StarmapInfoOffHoltart =
            BackupStarmapZoom < 600
                ? std::clamp((StarmapZoom - BackupStarmapZoom) / (600 - BackupStarmapZoom), 0.0f, 1.0f)
                : 1.0f;
    }
    if (kell)
        StarmapSlotPanel(slot++, STARMAP_SHORT_PANEL_X, STARMAP_SHORT_PANEL_Y, STARMAP_SHORT_PANEL_W,
                         STARMAP_SHORT_PANEL_H);
    if (kell && (!SelfPlaying || DemoMode_Mode == 3)) FadeScreen(271, 385, 98, 71, 0, 0, 0, 64, false, 0, 0, 0, 0);
    if (kell && DEBUGX) smlayers_debug();
    // The ring needs the button still held once the counter has reached 30, so a short click does
    // not show it.
    StarmapVoltRopikonAlap = StarmapRopIkonMod && RopIkonFrame >= 30 && Mouse_Akt_Gomb && kell;
    if (StarmapLastCommandTime >= 1) {
        // Full brightness down to 100, then dimming with the remaining value: 40 gives 40 percent.
        // The multiplier is shared by later texts, hence the return to 100 after the loop.
        KiirStrSzinSzorzo = std::min<int>(StarmapLastCommandTime, 100);
        // Left of the control bar, which is drawn over the map after this layer: a longer order goes on in rows
        // above, its last row in the line's place (the bar hid the end of "Attacking ... fleet").
        const std::vector<std::string> sorok = StarmapTextRows(
            static_cast<const char*>(StarmapLastCommandString), size_t(SMLAYERS_COMMAND_FIELD));
        // The rows grow upwards from the fixed last one: three rows stand at y 394, 403 and 412.
        // SMLAYERS_COMMAND_FIELD comes to 27 characters.
        for (size_t k = 0; k < sorok.size(); ++k)
            KiirStr(sorok[k].c_str(), SMLAYERS_COMMAND_X, SMLAYERS_COMMAND_Y - 9 * int(sorok.size() - 1 - k), 100,
                    2, 4, StarmapLastCommandMod == 2 ? 6 : 7);
        KiirStrSzinSzorzo = 100;
    }
}

// --- Layer 2 -------------------------------------------------------------------------------------------------------

void StarmapGfx2D_2() {
    const bool kell = StarmapPanelsWanted();
    int slot = 6;
    static constexpr int sor_y[4] = {125, 206, 261, 316};
    static constexpr int sor_h[4] = {60, 50, 50, 50};
    if (StarmapPModeIn && kell) {
        // Frames 0 to 12 bring the production panel in, and 18 to 30 run the same positions
        // backwards: frame 24 gives f 6.
        const int f = StarmapPFrame > 12 ? 30 - StarmapPFrame : StarmapPFrame;
        float o[4];
        for (int k = 0; k < 4; ++k) {
            // Each row starts two frames after the one above and takes six. At f 6 the first row
            // is in place and the fourth still 130 pixels out; at f 12 the fourth arrives too.
            const int e = f - 2 * k;
            o[k] = e < 0 ? 130 : e > 6 ? 0 : 130 * std::cos(float(e) / 6 * SMLAYERS_PI / 2);
        }
        for (int k = 0; k < 4; ++k)
            StarmapSlotPanel(slot++, 11 - o[k], float(sor_y[k]), 120, float(sor_h[k]));
        for (int k = 0; k < 4; ++k)
            StarmapSlotPanel(slot++, 511 + o[k], float(sor_y[k]), 120, float(sor_h[k]));
        // The two small panels grow from their middle, about (70, 103) and (570, 103). At f 12, g
        // is 1 and they have the resting place 32, 86, 76 x 35 used below.
        const float g = float(f + 1) / 13;
        StarmapSlotPanel(slot++, 70 - 38 * g, 103 - 17 * g, 76 * g, 35 * g);
        StarmapSlotPanel(slot++, 570 - 38 * g, 103 - 17 * g, 76 * g, 35 * g);
        StarmapInfoOffHoltart = float(f) / 12;
        const float u = smlayers_kicsuszas(StarmapInfoOffHoltart);
        smlayers_nagy_keret(int(5 - u), 80, 190, 292);
        smlayers_nagy_keret(int(445 + u), 80, 191, 292);
    }
    // The resting places equal the last frame of the slide, so nothing jumps when the mode changes
    // over.
    if (StarmapProductMode && kell) {
        smlayers_nagy_keret(5, 80, 190, 292);
        smlayers_nagy_keret(445, 80, 191, 292);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 4; ++k)
                StarmapSlotPanel(slot++, c ? 511 : 11, float(sor_y[k]), 120, float(sor_h[k]));
        StarmapSlotPanel(slot++, 32, 86, 76, 35);
        StarmapSlotPanel(slot++, 532, 86, 76, 35);
    }
    // The frames begin 6 left of and 2 above the point where layer 4 writes its rows. Heights are
    // 13 per row plus 4, so the tax menu's eight rows give 108.
    const int px = smSelectX - 6, py = smSelectY - 2;
    if (StarmapSelectTax) smlayers_popup_keret(px, py, 130, 108);
    if (StarmapSelectAutoBuild) {
        // Layer 4 makes the same choice: 7 rows for PlayerFaj 5, otherwise 9. The frame fits only
        // while both tests agree.
        const int n = EN >= 0 && EN <= 18 && PlayerFaj[EN] == 5 ? 6 : 8;
        smlayers_popup_keret(px, py, 130, 13 * (n + 1) + 4);
    }
    if (StarmapSelectPriority) smlayers_popup_keret(px, py, 130, 43);
    if (StarmapSelectRemoveSpaceBase)
        smlayers_popup_keret(px, py, 6 * int(StarmapRemoveSpaceBaseText().size()) + 10, 17);
    if (StarmapSelectPlanet) {
        int n = 0, m = 0;
        StarmapPlanetListWidths(&n, &m);
        smlayers_popup_keret(px, py, (n + m + 1) * 6 * smSelectSz + 3, smSelectMa * 13 + 4);
    }
    // Has to come after the production slide above, whose value it may overrule, and before the
    // panel below is placed.
    smlayers_infooff_ertek();
    if (kell && StarmapInfoOffHoltart > 0) {
        // The width moves one pixel per frame towards 187 for production, 166 beside an open
        // transfer or fleet panel, and 176 otherwise.
        smlayers_addoc = StarmapProductMode ? 11 : smlayers_oldalpanel() ? -10 : 0;
        if (smlayers_addo < smlayers_addoc) ++smlayers_addo;
        if (smlayers_addo > smlayers_addoc) --smlayers_addo;
        StarmapSlotPanel(slot++, 445 + smlayers_kicsuszas(StarmapInfoOffHoltart), 380, float(176 + smlayers_addo), 30);
    }
    if (kell && StarmapTanksInfo) StarmapSlotPanel(slot++, 445, 380, 176, 30);
    xcenter = 320;
}

// --- Layer 3 -------------------------------------------------------------------------------------------------------

void StarmapGfx2D_3() {
    if (!StarmapPanelsWanted()) return;
    StarmapProblemaRendez();
    const bool bolygo = LetezoBolygo(AktPlanet);
    if (DEBUGX && bolygo && Terepek && Bolygok[AktPlanet].pMap < hanyterep)
        KiirStr(Terepek[Bolygok[AktPlanet].pMap].terrainMesh, 350, 60, 15, 2, 9, 6);
    if (AktKep == SCREEN_SPACE_BATTLE) SpaceWarnagyinfo(320, 34);
    if (StarmapPlanetInfoMod) StarmapHosszuInfoKiir(320, 34);
    // An object with both flags set shows the meteor picture, since that test comes first.
    if (StarmapMode != 1 && AktFleet > 0 && FlottaHasznalt(AktFleet)) {
        if (Flottak[AktFleet].fFlags & fMeteor)
            BrushToScreenXY(11, 6, 430);
        else if (Flottak[AktFleet].fFlags & fWormhole)
            BrushToScreenXY(3, 6, 429);
    }
    StarmapRovidInfoKiir(50, 424, 0);
    // The buttons sink with the battle's fade: 0 leaves them at 430, and 0.5 puts them at 630,
    // below the 480 rows.
    const int gy = int(430 + 400 * spacewarelfade);
    if (StarmapTanksGomb) BrushClipToScreenMelyikXY(9, 13, 171, gy);
    if (StarmapProductGomb) BrushClipToScreenMelyikXY(9, 9, 419, gy);
    if (StarmapAtiranyitasMode != 0 && AktIdo200) BrushClipToScreenMelyikXY(9, 10, 471, 430);
    smlayers_rename_mezo();
    if (StarmapTransferMode) StarmapTransferTexts();
    // The change flags last until here, so later steps of the frame find them false. A frame
    // without wanted panels returns earlier and leaves them set.
    StarmapTransferValtozott = StarmapTransferValtozott2 = false;
    StarmapAktFlottaValtozott = false;
    smlayers_naplo();
    if (StarmapProductMode) StarmapProductionTexts();
    if (StarmapRopIkonMod && RopIkonFrame >= 30 && StarmapVoltRopikonAlap) {
        for (int p = 1; p <= 4; ++p) {
            const int a = StarmapRopIkonok[p];
            // An action outside 1 to 18 leaves its place empty; the upper bound also protects the
            // 19-entry table.
            if (a > 0 && a <= 18)
                BrushClipToScreenMelyikXY(9, Starmap_RopIkonKonvert[a], LastMouseX + Starmap_RopIkonX2[p],
                                          LastMouseY + Starmap_RopIkonY2[p]);
        }
    }
    // The caption uses the same slide as its panel in layer 2 and stays 30 pixels right of the
    // panel's edge.
    if (StarmapInfoOffHoltart > 0)
        KiirStr(GetString(2, 4, 4), int(475 + smlayers_kicsuszas(StarmapInfoOffHoltart)), 390, 13, 3, 13, 37);
    if (StarmapTanksInfo) KiirStr(GetString(2, 4, 4), 475, 390, 13, 3, 13, 37);
    if (StarmapFleetMode && StarmapSelectDeleteMode && FlottaHasznalt(AktFleet) && ActInfoItem2 >= 0 &&
        ActInfoItem2 < int(FlottaInf.size()))
        smlayers_elad_keret(TervRekord(Flottak[AktFleet].fTulaj, FlottaInf[ActInfoItem2].terv), SellShipHossz());
    if (StarmapTanksInfo && StarmapSelectTankDeleteMode && bolygo) {
        // GetNthTank counts from 1, hence the + 1, and takes a planet as a negative number. The
        // result is checked against 1 to 1000 before it indexes Tankok.
        const int k = GetNthTank(StarmapTanksInfoSelected + 1, -AktPlanet);
        if (k >= 1 && k <= 1000) smlayers_elad_keret(TervRekord(Bolygok[AktPlanet].pTulaj, Tankok[k].kTerv), SellTankHossz());
    }
    GFX_StarmapRadar();
    FlottaInfoText2d();
    StarmapTanksInfoSzovegKiirasok();
}
