// The main menu's ring carousel; see the header.
#include "sources_base/menus/mainscr_rings.h"

#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/cutscene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

MainKorTipus MainKorok[MAIN_KOROK];
int32_t AktKijelolt = -1;
meshid MainSubMesh;
textureDescriptor_* SzovegTexturak[5][6];
textureDescriptor_* KSzovegTexturak[5][6];
const char* const SzovegTexturaNevek[5][6] = {
    {"0_credits.bmp", "0_exitus!.bmp", "0_loadgam.bmp", "0_multipl.bmp", "0_singlep.bmp", "0_tutoria.bmp"},
    {"0__camp.bmp", "0__scenar.bmp", "0__back.bmp", nullptr, nullptr, nullptr},
    {"0___local.bmp", "0___inet.bmp", "0__back.bmp", nullptr, nullptr, nullptr},
    {"fokozatok/easy.bmp", "fokozatok/hard.bmp", "fokozatok/normal.bmp", nullptr, nullptr, nullptr},
    {"tutorial/part1.bmp", "tutorial/part2.bmp", "tutorial/part3.bmp", "tutorial/part4.bmp", "tutorial/part5.bmp",
     "0__back.bmp"},
};
const int SzovegTexturaSzamok[5] = {6, 3, 3, 3, 6};

namespace {

constexpr int TEXTS_MAINSCR_RINGS = 15;

// The labels as the last drawn frame showed them. A press latched since then was made on that picture: the rings
// have turned on by the time the next frame places them (a slow frame turns them far), and a level change may have
// brought other rings to rest meanwhile.
struct shown_rings_t {
    int level = 0; // the level whose rings stood still and took clicks, 0 none
    int cx[MAIN_KOROK] = {}, cy[MAIN_KOROK] = {};
};
shown_rings_t shown_rings, placing_rings;

// The rings' own clock runs with the scene's except while the pointer rests on a label at rest: the label holds
// still under it, so that the click takes the label pointed at (turning on, the ring carried it away under the
// pointer and brought the next label there). rings_held: the scene time they stood still; rings_seen: the scene
// clock at the last frame.
float rings_held = 0, rings_seen = 0;

void reset_rings() {
    for (MainKorTipus& k : MainKorok) k = MainKorTipus{};
    shown_rings = placing_rings = shown_rings_t{};
    rings_held = rings_seen = 0;
    AktKijelolt = -1;
    MainSubMesh = meshid();
    for (int l = 0; l < 5; ++l)
        for (int i = 0; i < 6; ++i) SzovegTexturak[l][i] = KSzovegTexturak[l][i] = nullptr;
}

QTV_AT_START(Legacy_RegisterReset(reset_rings));

void place_mainscr_rings(XVBStruct* model, float size, const MainKorTipus& k, meshid* h) {
    AddToScene(model, mainxvb, size, h);
    SetRelative(h, false);
    MoveObj(h, k.x, k.y, k.z);
    SetObjTransparency(h, 0.3f);
    PropertiesOff(h, 8 | 4 | 2);
    PropertiesOn(h, 0x20);
    SetObjShade(h, false);
}

// A projected coordinate as a pixel. A label on the camera's plane projects to infinity or NaN: it lands far off
// screen, where no zone or press reaches it.
int rings_pixel(float v) {
    constexpr float far = 1e6f;
    if (!(v > -far)) return int(-far);
    return v < far ? int(v) : int(far);
}

// The label's screen centre, truncated.
void label_centre(int ring, int* cx, int* cy) {
    const PONTTYPE c = MainGetMeshCenter(&MainKorok[ring].szoveg);
    *cx = rings_pixel(c.x);
    *cy = rings_pixel(c.y);
}

void zone_mainscr_rings(int n, int ring, int tooltip) {
    int cx, cy;
    label_centre(ring, &cx, &cy);
    Mouse_Szoveg_Set(n, 0, cx - 40, cy - 40, 80, 80,
                     std::string(GetString(TEXTS_MAINSCR_RINGS, 1, tooltip)).c_str(), true, 1);
    Mouse_Szoveg_On(n);
    if (AktIkon2 == n) AktKijelolt = ring;
}

bool over_label(int cx, int cy) {
    return Mouse_x >= cx - 40 && Mouse_x < cx + 40 && Mouse_y >= cy - 40 && Mouse_y < cy + 40;
}

// The menu level whose rings are shown (0: none of the levels with clicks of their own).
int ring_level() {
    if (Mode_Main) return 1;
    if (Mode_SinglePlayerSelected) return 2;
    if (Mode_MultiPlayerSelected) return 3;
    if (Mode_Tutorial_Valasztas) return 5;
    return 0;
}

// A ring the update handles itself: true on a new left press over its label as it was shown when the button went
// down, on the level it belonged to.
bool direct(int ring) {
    int cx, cy;
    label_centre(ring, &cx, &cy);
    placing_rings.cx[ring] = cx;
    placing_rings.cy[ring] = cy;
    if (over_label(cx, cy)) {
        AktKijelolt = ring;
        Mouse_Tipus = 1;
    }
    if (!Mouse_Lenyom || !Mouse_Bal || shown_rings.level == 0 || shown_rings.level != ring_level()) return false;
    return over_label(shown_rings.cx[ring], shown_rings.cy[ring]);
}

void play_credits() {
    IdoPauseMertAtlepesAlattVan = true;
    if (OpenBink("misc/credits.bik", true, 0, 0, true)) {
        PlayBink(true, false, false);
        CloseBink();
    }
    IdoPauseMertAtlepesAlattVan = false;
}

void back_from_submenu() {
    Mode_Main = true;
    Mode_SinglePlayerSelected = Mode_MultiPlayerSelected = false;
    MainKorokTavolsagCel = 5;
}

void zones_at_rest() {
    if (Mode_Main) {
        if (direct(0)) play_credits();
        zone_mainscr_rings(12, 5, 2);
        zone_mainscr_rings(7, 2, 24);
        zone_mainscr_rings(8, 1, 25);
        if (direct(4)) {
            Mode_Main = false;
            Mode_SinglePlayerSelected = true;
            MainKorokTavolsagCel = 5;
        }
        if (direct(3)) MainScr_OpenNameEntry();
    } else if (Mode_SinglePlayerSelected) {
        if (!Mode_Fajvalasztas) zone_mainscr_rings(13, 0, 3);
        zone_mainscr_rings(2, 1, 26);
        zone_mainscr_rings(1, 1, 27);
        Mouse_Szoveg_Off(1);
        if (direct(2)) back_from_submenu();
    } else if (Mode_MultiPlayerSelected) {
        zone_mainscr_rings(5, 0, 28);
        zone_mainscr_rings(4, 1, 29);
        zone_mainscr_rings(6, 2, 30);
        if (direct(2)) back_from_submenu();
    } else if (Mode_Tutorial_Valasztas) {
        for (int ring = 0; ring < 5; ++ring) {
            if (!direct(ring)) continue;
            Mode_Tutorial_Valasztas = false;
            MainKorokTavolsagCel = 6;
            AktKep = STARTSCREEN;
            Atlepes = true;
            Mode_Tutorial_Start = true;
            TutorialStartMelyik = ring + 1;
        }
        if (direct(5)) {
            Mode_Main = true;
            Mode_Tutorial_Valasztas = false;
            MainKorokTavolsagCel = 5;
        }
    }
}

// The labels take clicks: the rings stand at rest (or at the race choice's distance) on the menu, no entry open.
bool rings_take_clicks() {
    if (AktKep != SCREEN_MAIN_MENU || EnterIPAddressMode || EnterNameMode || YouAreDisconnectedVolt ||
        EnterIRCAddressMode)
        return false;
    return MainKorokTavolsag == 1 || (MainKorokTavolsag <= 1.333f && Mode_SinglePlayerSelected && Mode_Fajvalasztas);
}

// The pointer is over one of the n labels as the last frame showed them, while they take clicks.
bool pointer_on_a_label(int n) {
    if (!rings_take_clicks()) return false;
    for (int ring = 0; ring < n; ++ring) {
        int cx, cy;
        label_centre(ring, &cx, &cy);
        if (over_label(cx, cy)) return true;
    }
    return false;
}

void hot_zones() {
    AktKijelolt = -1;
    placing_rings = shown_rings_t{};
    if (AktKep == SCREEN_MAIN_MENU && !EnterIPAddressMode && !EnterNameMode && !YouAreDisconnectedVolt &&
        !EnterIRCAddressMode) {
        Mouse_Szoveg_Off_Range(1, 13);
        if (MainKorokTavolsag == 1) {
            placing_rings.level = ring_level();
            zones_at_rest();
        } else if (MainKorokTavolsag <= 1.333f && Mode_SinglePlayerSelected && Mode_Fajvalasztas) {
            zone_mainscr_rings(17, 0, 31);
            zone_mainscr_rings(18, 1, 32);
            zone_mainscr_rings(19, 2, 33);
            Mouse_Szoveg_Off(20);
        }
    }
    // What this frame shows is what the presses latched before the next one were made on.
    shown_rings = placing_rings;
}

void label_textures() {
    if (MainKorokTavolsagCel == 5) return;
    int level;
    bool selected_always = false;
    if (Mode_Main) {
        level = 1;
    } else if (Mode_SinglePlayerSelected) {
        level = FajValasztasFajKivalasztva || FajValasztasFajKivalsztvaBecsukas ? 4 : 2;
    } else if (Mode_MultiPlayerSelected) {
        level = 3;
    } else if (Mode_Tutorial_Valasztas) {
        level = 5;
        selected_always = true;
    } else {
        return;
    }
    const int n = Mode_Main ? 6 : std::min<int>(MaxMainKorok, MAIN_KOROK);
    for (int ring = 0; ring < n && ring < SzovegTexturaSzamok[level - 1]; ++ring) {
        const bool selected = ring == AktKijelolt && (selected_always || !ControlConfig.gesture_enabled);
        textureDescriptor_* t = selected ? KSzovegTexturak[level - 1][ring] : SzovegTexturak[level - 1][ring];
        if (GetSubMeshid(&MainKorok[ring].szoveg, &MainSubMesh, 0)) ChangeTexture(&MainSubMesh, t);
    }
}

} // namespace

PONTTYPE MainKorPozicio(int i, int n, float d, float t) {
    const float phi = t / 50 + 2 * PI_F * float(i) / float(n);
    return {800 * std::sin(phi) * d, 800 * std::cos(phi) * d, -3000 - (d - 1) * 400, 0};
}

void HozzaadKorok() {
    for (int i = 0; i < MAIN_KOROK; ++i) {
        MainKorTipus& k = MainKorok[i];
        place_mainscr_rings(LoadBox("korke1.xvb", false), 0.7f, k, &k.kor);
        char name[16];
        std::snprintf(name, sizeof name, "szrke%d.xvb", i);
        place_mainscr_rings(LoadBox(name, false), 0.3f, k, &k.szoveg);
    }
}

void LoadKorSzovegTexturak() {
    for (const auto& [folder, table] : {std::pair{"textures/main/eng/unselected/", &SzovegTexturak},
                                        std::pair{"textures/main/eng/selected/", &KSzovegTexturak}}) {
        std::snprintf(TextureDir, sizeof TextureDir, "%s", folder);
        for (int l = 0; l < 5; ++l)
            for (int i = 0; i < SzovegTexturaSzamok[l]; ++i) (*table)[l][i] = loadtexture(SzovegTexturaNevek[l][i], 1);
    }
}

void MainKorokUpdate() {
    const int n = std::min<int>(MaxMainKorok, MAIN_KOROK);
    const float scene = MainScrMozgato;
    // A scene built anew starts its clock again, and the rings theirs.
    if (scene < rings_seen) rings_held = 0;
    else if (pointer_on_a_label(n)) rings_held += scene - rings_seen;
    rings_seen = scene;
    const float d = MainKorokTavolsag, t = scene - rings_held;
    for (int i = 0; i < MAIN_KOROK; ++i) {
        MainKorTipus& k = MainKorok[i];
        if (i >= n) {
            HideObj(&k.kor);
            HideObj(&k.szoveg);
            continue;
        }
        UnhideObj(&k.kor);
        UnhideObj(&k.szoveg);
        const PONTTYPE p = MainKorPozicio(i, n, d, t);
        k.x = p.x;
        k.y = p.y;
        k.z = p.z;
        MoveObj(&k.kor, p.x, p.y, p.z);
        MoveObj(&k.szoveg, p.x, p.y, p.z);
        RotateObj(&k.kor, (d - 1) / 5 * PI_F, 0, 2 * PI_F * float(i) / float(n) + t / float(2 * i + 18));
    }
    hot_zones();
    label_textures();
}
