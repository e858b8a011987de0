// The colony screen's 2D layers; see the header.
#include "sources_base/colony/colony_effects.h"
#include "sources_base/colony/colony_layers.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_frame.h"
#include "sources_base/colony/colony_orders.h"
#include "sources_base/colony/colony_place.h"
#include "sources_base/colony/colony_radar.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_weather.h"
#include "sources_base/colony/colony_zones.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/galaxy/starmap_info.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// Sizes on screen; a negative size is a source of twice the resolution. The buttons' frames lie side by side.
BrushTipus ColonyBrushok[COLONY_BRUSHOK] = {
    {},
    {0, 416, 179, 443, -31, -31, 31, 0, 2, COLONY_PANEL_PICTURE, 0, 0, 0, 0},   // 1 repair
    {93, 416, 212, 443, -31, -31, 31, 0, 2, COLONY_PANEL_PICTURE, 0, 0, 0, 0},  // 2 demolish
    {}, {}, {}, {}, {}, {}, {}, {}, {},
    {0, 184, 0, 18, -223, -153, 0, 0, 0, COLONY_PANEL_PICTURE, 0, 0, 0, 0},     // 12 building panel
    {224, 184, 491, 348, -149, -132, 0, 0, 0, COLONY_PANEL_PICTURE, 0, 0, 0, 0}, // 13 radar frame
    {}, {}, {}, {}, {},
    {186, 416, 443, 443, -31, -31, 31, 0, 2, COLONY_PANEL_PICTURE, 0, 0, 0, 0}, // 19 self-destruct
    {279, 416, 344, 443, -31, -31, 31, 0, 2, COLONY_PANEL_PICTURE, 0, 0, 0, 0}, // 20 fighter strike
    {372, 416, 377, 443, -31, -31, 31, 0, 2, COLONY_PANEL_PICTURE, 0, 0, 0, 0}, // 21 capital-ship strike
    {}, {},
    {0, 448, 245, 443, -31, -31, 31, 0, 2, COLONY_PANEL_PICTURE, 0, 0, 0, 0},   // 24 detonate, kind 0
    {93, 448, 278, 443, -31, -31, 31, 0, 2, COLONY_PANEL_PICTURE, 0, 0, 0, 0},  // 25 detonate, kind 1
    {186, 448, 212, 443, -31, -31, 31, 0, 3, COLONY_PANEL_PICTURE, 0, 0, 0, 0}, // 26 mine laying
    {279, 448, 410, 443, -31, -31, 31, 0, 3, COLONY_PANEL_PICTURE, 0, 0, 0, 0}, // 27 retreat
    {0, 0, 522, 362, 100, 100, 0, 0, 0, 1, 0, 0, 0, 0},                          // 28 radar picture
    {372, 448, 245, 443, -31, -31, 31, 0, 3, COLONY_PANEL_PICTURE, 0, 0, 0, 0}, // 29 building on/off
    {465, 448, 311, 443, -31, -31, 31, 0, 3, COLONY_PANEL_PICTURE, 0, 0, 0, 0}, // 30 stop
    {0, 0, 522, 362, 100, 100, 100, 100, 2, 2, 0, 0, 0, 0},                      // 31 radar noise
};

namespace {

constexpr int COLLAY_RENAME_ENTRY = 31;
constexpr uint32_t COLLAY_LIST_DELAY_MS = 300;
constexpr int COLLAY_BUILD_X = 59, COLLAY_BUILD_Y = 148;
// The captions of a landing start right of the picture box (brush 12, x 0 to 222), which shows while units wait:
// written from x 200 and 220 their first words were hidden behind it.
constexpr int COLLAY_CAPTION_X = 226;

bool collay_planet_ok() { return AktPlanet >= 1 && AktPlanet <= 200; }
bool collay_own() { return Bolygok[AktPlanet].pTulaj == EN; }
bool collay_battle() { return Bolygok[AktPlanet].pHarcbanAll & 1; }
bool collay_multi_battle_here() {
    return __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ &&
           __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ == AktPlanet;
}
bool collay_present(const WF& field) { return EN >= 0 && EN <= 18 && field.present[EN]; }
WF& collay_field() { return Warfare[AktPlanet - 1]; }
CString collay_text(int item) { return GetString(3, 2, item); }
bool collay_list_open() { return kxclock::ticks() - SelectBuildingMikorVoltLenyomas > COLLAY_LIST_DELAY_MS; }

// A rounded translucent frame behind an open list, in the second fader pass.
void collay_list_frame(int w, int h) {
    FaderHanyadikMenet = 2;
    FadeKerettelKerekit(colSelectX - 6, colSelectY - 2, w, h, 0, 10, 0, 60, 0, 5, 0, 30, false, 0, 0, 0, 0);
    FaderHanyadikMenet = 1;
}

// A charge bar of 31 pixels over a strike button.
void collay_charge(int x, int charge, int full) {
    FillToScreen(x, 427, 31, 5, 6, false);
    FillToScreen(x, 427, std::clamp(31 * charge / full, 0, 31), 5, 7, false);
}

void collay_battle_buttons(WF& field) {
    const bool b = ColonyBattleControlsShown();
    const bool side = EN >= 1 && EN <= 18;
    if (b && collay_battle() && !collay_own()) {
        const bool retreat = side && field.retreat[EN - 1];
        BrushToScreenMelyik(27, retreat ? 2 : 1);
        if (retreat) KiirStr(collay_text(3), COLLAY_CAPTION_X, 40, 70, 2, 4, 2);
        if (!field.CheckPlacing(EN)) KiirStr(collay_text(4), COLLAY_CAPTION_X, 50, 70, 2, 4, 2);
    }
    if (b && field.CheckWeaponSelected(EN, 64)) BrushToScreen(24);
    if (b && field.CheckWeaponSelected(EN, 128)) BrushToScreen(25);
    if (field.IsOwnTankSelected() && field.AnyMovementInSelection()) BrushToScreen(30);
    if (b && field.CheckWeaponSelected(EN, 16)) BrushToScreenMelyik(26, std::clamp(field.CheckSelectedMine(EN), 1, 3));
    if (b && CheckSelfDestructBuilding(AktPlanet) && collay_own()) BrushToScreen(19);
    if (field.CheckFighterAttack(EN)) {
        BrushToScreenMelyik(20, SpecWeaponMode == 1 ? 2 : 1);
        collay_charge(344, side ? field.strikecharge[EN - 1][0] : 0, 200);
    }
    if (b && field.CheckBigShipAttack(EN)) {
        BrushToScreenMelyik(21, SpecWeaponMode == 2 ? 2 : 1);
        collay_charge(377, side ? field.strikecharge[EN - 1][1] : 0, 300);
    }
}

// The attacker's and the owner's names in the caption of a fight over the planet; empty when there is none.
std::string collay_attack_caption(const WF& field) {
    const BolygoTipus& p = Bolygok[AktPlanet];
    const int f = field.attackerfleet;
    const int attacker = f >= 1 && f <= OsszHanyFlotta ? Flottak[f].fTulaj : 0;
    const int owner = p.pTulaj;
    const auto empire = [](int e) { return e >= 1 && e <= 18 ? (const char*)Birodalom_Nev[e] : ""; };
    const auto player = [](int e) {
        return e >= 0 && e <= 18 ? std::string(PlayerNev[e], strnlen(PlayerNev[e], sizeof PlayerNev[e])) : "";
    };
    const std::string planet(p.pNev, strnlen(p.pNev, sizeof p.pNev));
    if (MultiPlayerMode) {
        const std::string a = player(attacker), o = player(owner);
        return InfoFormaz("%s (%s) vs. %s (%s)", {empire(attacker), a.c_str(), empire(owner), o.c_str()});
    }
    if (owner == EN && attacker >= 1 && attacker <= 15)
        return InfoFormaz(collay_text(5), {empire(attacker), planet.c_str()});
    if (owner != EN && owner >= 1 && owner <= 15) {
        if (Lang == 4) return InfoFormaz(collay_text(6), {empire(owner), planet.c_str()});
        return InfoFormaz(collay_text(6), {planet.c_str(), empire(owner)});
    }
    return "";
}

// The selected building's repair, demolish and on/off buttons (a fortress's building while its turrets alone are
// selected).
void collay_building_buttons(const WF& field) {
    bool borrowed = false;
    if (field.OnlyOneFortressSelected() && !Belep && !Atlepes && collay_own()) {
        if (const WF_Tank* t = field.Unit(field.GetSelected(0))) {
            AktEpulet = t->building;
            borrowed = true;
        }
    }
    if (AktEpulet > 0 && Epuletek[AktPlanet] && AktEpulet <= HanyEpuletLefoglalva[AktPlanet]) {
        const EpuletTipus& e = Epuletek[AktPlanet][AktEpulet];
        const bool free = !collay_battle() && collay_own() && !(e.buildingState & eMaffia);
        if (free && e.eDamage > 0) BrushToScreen(1);
        if (free) {
            BrushToScreen(2);
            BrushToScreenMelyik(29, (e.buildingState & eKikapcsolva) ? 2 : 1);
        }
    }
    if (borrowed) AktEpulet = 0;
}

void collay_balance(int x, char symbol, int have, int need) {
    char text[32];
    std::snprintf(text, sizeof text, "%c:%+d", symbol, have - need);
    KiirStrAlap(text, x, 406, 10, 3, 5, have < need ? 6 : 1);
}

// The type being placed (or selected) on the building panel: name, price, energy and workers, and the build
// button's animation.
void collay_building_panel() {
    const int type = AktEpuletTipus;
    if (type >= 1 && type <= 55) {
        const EpuletLeiroTipus& t = EpuletekLeiro[type];
        const int n = t.Talalmany;
        const std::string name(Talalmanyok[n].rNev, strnlen(Talalmanyok[n].rNev, sizeof Talalmanyok[n].rNev));
        KiirStrAlap(name.c_str(), 54, 141, 16, 2, 5, 37);
        char text[32];
        std::snprintf(text, sizeof text, "$:%d", GetGyartasAr(EN, n));
        KiirStrAlap(text, 160, 61, 7, 2, 4, 37);
        std::snprintf(text, sizeof text, "%c:%d", 2, t.Energia);
        KiirStrAlap(text, 160, 92, 7, 2, 4, 37);
        std::snprintf(text, sizeof text, "%c:%d", 1, t.Ember);
        KiirStrAlap(text, 160, 123, 7, 2, 4, 37);
    }
    int sx = 0, sy = 0;
    if (PulzalasFrame >= 0) {
        sx = COLONY_PULSE_X;
        sy = COLONY_PULSE_Y + COLONY_BUILD_H * PulzalasFrame;
    } else {
        sx = COLONY_BUILD_FRAMES_X + COLONY_BUILD_W * (BuildFrame / 8);
        sy = COLONY_BUILD_H * (BuildFrame % 8);
    }
    Copy3(COLONY_PANEL_PICTURE, sx, sy, COLLAY_BUILD_X, COLLAY_BUILD_Y, -COLONY_BUILD_W, -COLONY_BUILD_H, false);
}

void collay_waiting_unit(const WF& field) {
    for (int s = 0; s < field.TankNum(); ++s) {
        const WF_Tank* t = field.Unit(s);
        if (!t || !(t->tankflags & TF_WAITING)) continue;
        const int side = t->GetSide();
        if (side >= 1 && side <= 18 && Tervek[side] && t->terv >= 1 && t->terv <= OsszHanyTerv[side]) {
            const TervTipus& d = Tervek[side][t->terv];
            KiirStrAlap(std::string(d.tNev, strnlen(d.tNev, sizeof d.tNev)).c_str(), 44, 141, 20, 2, 5, 2);
        }
        return;
    }
}

void collay_rename() {
    if (!IOMode || IOAzonosito != COLLAY_RENAME_ENTRY || !IOString) return;
    const int font = IOCharSize >= 1 && IOCharSize <= 4 ? IOCharSize : 1;
    const int w = CharXMeret[font], h = CharYMeret[font];
    if (IOGombnyomasraTorles) FillToScreen(IOX - 1, IOY - 1, int(std::strlen(IOString)) * w + 2, h + 2, 39, false);
    KiirStr(IOString, IOX, IOY, IOMaxLen, font, 4, IOColor);
    if (AktIdo200) FillToScreen(IOX + std::min(IOKurzor, IOMaxLen - 1) * w, IOY + h, w, 2, 1, false);
}

bool collay_listed(int n) {
    if (EN < 0 || EN > 18 || Talalmanyok[n].rProjectAllapot[EN] != 5) return false;
    return !(PlayerFaj[EN] == 5 && (n == 105 || n == 129 || n == 130 || n == 131));
}

void collay_building_list() {
    int counts[56] = {};
    if (Epuletek[AktPlanet])
        for (int b = 1; b <= HanyEpuletLefoglalva[AktPlanet]; ++b)
            if (const int t = Epuletek[AktPlanet][b].eTipus; t >= 1 && t <= 55) ++counts[t];
    for (int k = 1; k <= 4; ++k)
        KiirStrAlap(Epulet_Terulet_Nev[k], colSelectX + 120 * (k - 1) + 54, colSelectY + 3, 18, 2, 7, 6);
    const bool hub = SearchBuilding(AktPlanet, 1, true) != 0;
    int row = 0;
    for (int n = 81; n <= 144; ++n) {
        if ((n - 81) % 16 == 0) row = 0;
        if (!collay_listed(n)) continue;
        const int column = (n - 81) / 16;
        const int type = Talalmanyok[n].rEpuletTipus;
        int colour = 3;
        if (!hub && n != 81) colour = 1;
        if (type >= 0 && type < 56 && TutorialEpuletekLetiltva[type]) colour = 12;
        if (n == colSelected) colour = 6;
        const int x = colSelectX + 120 * column, y = colSelectY + 13 * row;
        if (type >= 1 && type <= 55 && counts[type] > 0) KiirInt(counts[type], x, y + 18, 2, 1, 7, 12);
        const std::string name(Talalmanyok[n].rNev, strnlen(Talalmanyok[n].rNev, sizeof Talalmanyok[n].rNev));
        KiirStrAlap(name.c_str(), x + 8, y + 17, 18, 2, 4, colour);
        ++row;
    }
}

// A list of names first..last at rows of 13 pixels from y0 + 13 first, the selected one in colour 6.
void collay_name_list(const CString* names, int first, int last, int y0) {
    for (int i = first; i <= last; ++i)
        KiirStrAlap(names[i], colSelectX, colSelectY + 13 * i + y0, 20, 2, 4, i == colSelected ? 6 : 3);
}

} // namespace

std::string ColonyAttackCaptionShown() {
    if (!KellTamadasSzovegKiiras || !collay_planet_ok()) return {};
    const std::string caption = collay_attack_caption(collay_field());
    return caption.empty() ? caption : std::string(static_cast<const char*>(a2az(caption.c_str())));
}

bool ColonyBattleControlsShown() {
    if (!MultiPlayerMode) return true;
    return collay_planet_ok() && collay_multi_battle_here() && (collay_own() || collay_present(collay_field()));
}

void ColonyGfx2D_0() {
    if (!collay_planet_ok()) return;
    collay_field().Draw3d();
    Villamok.Update();
    CalculateLensFlarePosAndDraw();
}

void ColonyGfx2D_1() {
    if (!collay_planet_ok()) return;
    WF& field = collay_field();
    ShowBuildings();
    if (!collay_own() && !field.CheckPlacing(-1)) LandingZones[AktPlanet - 1].Draw();
    if (ColonyBuildMode) ShowGrid();
    if (!collay_multi_battle_here() && Bolygok[AktPlanet].pMuholdakMennyi(EN) == 0 && !collay_own() &&
        !collay_present(field))
        DrawBuildingBases();
    DrawBuildingSelection();
    field.WriteStuff();
    if (field.selfdestruct != -1) ShowSelfDestruct(field.selfdestruct);
    if (ColonySelectEpuletMode && collay_list_open()) collay_list_frame(colSelectSz * 120 + 3, colSelectMa * 13 + 18);
    if (ColonySelectTax) collay_list_frame(130, 108);
    if (ColonySelectAutoBuild) collay_list_frame(130, EN >= 0 && EN <= 18 && PlayerFaj[EN] == 5 ? 95 : 121);
    if (ColonySelectPriority) collay_list_frame(130, 43);
    BrushToScreen(13);
    ColonyRadarBackground();
    DrawRadar(field.CheckRadarTurret(EN) || collay_own());
    collay_battle_buttons(field);
}

void ColonyGfx2D_2() {
    Colony_SetClipRect();
    xcenter = float(HatarX1 + HatarX2 + 1) / 2;
    ycenter = float(HatarY1 + HatarY2 + 1) / 2;
    ShowRain();
    ShowHomokVihar();
    if (!collay_planet_ok()) return;
    const WF& field = collay_field();
    if (const std::string caption = ColonyAttackCaptionShown(); !caption.empty()) {
        const int kept = KiirStrSzinSzorzo;
        KiirStrSzinSzorzo = kept * std::min(100, 2 * TamadasSzovegCounter) / 100;
        KiirStr(caption.c_str(), COLLAY_CAPTION_X, 30, 70, 2, 4, 2);
        KiirStrSzinSzorzo = kept;
    }
    const BolygoTipus& p = Bolygok[AktPlanet];
    if (collay_own() && !collay_battle()) {
        collay_balance(4, 1, p.pLakossag, p.pEmberIgeny);
        collay_balance(87, 2, p.pAramTermeles, p.pAramIgeny);
    }
    collay_building_buttons(field);
    StarmapProblemaRendez();
    StarmapMode = 1;
    if (ColonyPlanetInfoMod) StarmapHosszuInfoKiir(320, 34);
    StarmapRovidInfoKiir(50, 424, 0);
    // The building preview that the pass draws next is clipped to the panel's window.
    HatarX1 = 27;
    HatarY1 = 40;
    HatarX2 = 169;
    HatarY2 = 136;
    HatarXm = 143;
    HatarYm = 97;
    xcenter = 98;
    ycenter = 88;
}

void ColonyGfx2D_3() {
    if (!collay_planet_ok()) return;
    WF& field = collay_field();
    if (GroundWarStats) field.battlestat.DrawStatistics();
    const bool peace = collay_own() && !collay_battle();
    const bool waiting = !field.CheckPlacing(EN);
    if (peace || waiting) BrushToScreen(12);
    if (peace) collay_building_panel();
    if (waiting) collay_waiting_unit(field);
    if (ColonyDemolishWindow && !Mouse_Bal) HandleDemolishWindow();
    if (ColonyDemolishWindow) ShowDemolishWindow();
    if (ColonyRepairWindow && !Mouse_Bal) HandleRepairWindow();
    if (ColonyRepairWindow) ShowRepairWindow();
}

void ColonyGfx2D_4() {
    if (!collay_planet_ok()) return;
    const WF& field = collay_field();
    if (field.selfdestruct != -1) WriteSelfDestruct(field.selfdestruct);
    collay_rename();
    if (ColonySelectEpuletMode && collay_list_open()) collay_building_list();
    const bool race5 = EN >= 0 && EN <= 18 && PlayerFaj[EN] == 5;
    if (ColonySelectTax) collay_name_list(AdoMertek_Nev, 0, 7, 3);
    if (ColonySelectAutoBuild) collay_name_list(AutoBuild_Nev, 0, race5 ? 6 : 8, 3);
    if (ColonySelectPriority) collay_name_list(BolygoPrioritas_Nev, 1, 3, -10);
    if (ColonyDemolishWindow) WriteDemolishWindow();
    if (ColonyRepairWindow) WriteRepairWindow();
    if (StoryAdat.StoryBattlePlanet == AktPlanet) KiirStr(collay_text(7), 220, 70, 130, 2, 0, 2);
}
