// The colony screen's hot zones and pointer actions; see the header.
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/colony/colony_zones.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_frame.h"
#include "sources_base/colony/colony_multi.h"
#include "sources_base/colony/colony_orders.h"
#include "sources_base/colony/colony_place.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/speech.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_new/input_bridge.h"

#include <cstring>
#include <string>

// State of whichever drop-down list is open, shared by the building list and the three setting
// lists: its corner, its number of columns, its longest column and the item under the pointer. In
// colSelected -1 means no item and 0 a quick click on the building box. VoltMouse_Bal holds the
// left button as Colony_Main last saw it.
int32_t colSelectX = 0, colSelectY = 0, colSelectSz = 0, colSelectMa = 0, colSelected = -1;
uint32_t SelectBuildingMikorVoltLenyomas = 0;
bool VoltMouse_Bal = false;
float BSelSize = 0;

namespace {

// A press on the surface that the view had not picked under (the pointer moved and pressed between two frames):
// the latched state of the press, acted on in the next frame, once the view has picked under its pointer.
struct ColonyPress {
    bool pending;
    int32_t x, y;
    bool left, right;
};
ColonyPress colony_zones_press{};

QTV_AT_START(Legacy_RegisterReset([] {
    colSelectX = colSelectY = colSelectSz = colSelectMa = 0;
    colSelected = -1;
    SelectBuildingMikorVoltLenyomas = 0;
    VoltMouse_Bal = false;
    BSelSize = 0;
    colony_zones_press = {};
}));

// Has to hold before the helpers below are used: Bolygok is indexed by AktPlanet itself, Warfare
// by AktPlanet - 1.
bool colony_zones_planet_ok() { return AktPlanet >= 1 && AktPlanet <= 200; }
WF& colony_zones_field() { return Warfare[AktPlanet - 1]; }
bool colony_zones_own_planet() { return Bolygok[AktPlanet].pTulaj == EN; }
bool colony_zones_battle() { return Bolygok[AktPlanet].pHarcbanAll & 1; }
bool colony_zones_has_hub() { return SearchBuilding(AktPlanet, 1, true) > 0; }
void colony_zones_click() { PlaySoundGlobal(0); }

// Building slots count from 1, so 0, a negative number or one past the planet's slots gives null,
// and callers can pass AktEpulet unchecked.
const EpuletTipus* colony_zones_building(int s) {
    return s >= 1 && s <= BuildingSlots(AktPlanet) ? &Epuletek[AktPlanet][s] : nullptr;
}

// --- The zone table ----------------------------------------------------------------------------------------------

struct ColonyZone {
    int x, y, w, h;
    // A negative value gives the fixed text "Build" in Colony_MouseInit.
    int tooltip; // item of section 3, group 1; 0 none
    bool once;
    int type;
};

// Zone n is entry n - 1, and the same number is used by Colony_MouseInit2 and by the switch in
// Colony_Main, so entries cannot be moved or inserted without changing both. Some zones share a
// rectangle, as 2 with 15 and 13 with 17; which of them are switched on is decided in
// Colony_MouseInit2.
constexpr ColonyZone colony_zone_table[32] = {
    {179, 443, 31, 31, 1, true, 1},   {212, 443, 31, 31, 2, true, 1},   {440, 20, 185, 151, 0, true, 0},
    {5, 424, 161, 51, 3, false, 1},   {522, 362, 100, 100, 4, false, 1}, {25, 39, 145, 99, 5, false, 1},
    {16, 20, 163, 124, 0, false, 0},  {440, 135, 60, 25, 6, true, 1},   {380, 70, 180, 100, 0, false, 0},
    {443, 443, 31, 31, 7, true, 1},   {344, 443, 31, 31, 8, true, 1},   {377, 443, 31, 31, 9, true, 1},
    {245, 443, 31, 31, 10, true, 1},  {278, 443, 31, 31, 11, true, 1},  {212, 443, 31, 31, 12, true, 1},
    {410, 443, 31, 31, 13, true, 1},  {245, 443, 31, 31, 14, true, 1},  {311, 443, 31, 31, 15, true, 1},
    {63, 148, 85, 17, -1, false, 0},  {0, 20, 640, 460, 0, false, 0},   {400, 289, 100, 16, 16, false, 1},
    {506, 289, 30, 16, 17, true, 1},  {542, 289, 20, 16, 18, true, 1},  {568, 289, 20, 16, 19, true, 1},
    {400, 311, 100, 16, 20, false, 1}, {506, 311, 30, 16, 21, true, 1}, {400, 333, 100, 16, 22, false, 1},
    {506, 333, 30, 16, 23, true, 1},  {542, 333, 20, 16, 24, true, 1},  {568, 333, 20, 16, 25, true, 1},
    {320, 34, 300, 324, 0, true, 0},  {0, 0, 640, 480, 26, true, 1},
};

// --- Pointer shape ----------------------------------------------------------------------------------------------

int colony_zones_pointer_shape(int current) {
    // With units selected the shape depends on what lies under the pointer and on Ctrl or Alt;
    // without a selection it only tells whether something is there.
    const WF& field = colony_zones_field();
    const int unit = MelyikTankFolottVanACursor;
    const int building = selectedepulet;
    if (VanSelectedTank) {
        if (unit == -1 && building == -1) return 2;
        if (unit != -1 && building == -1) {
            // A unit number that no longer resolves is treated like a foreign unit.
            const WF_Tank* t = field.Unit(unit);
            if (t && t->side == EN) return KeyCtrl ? 6 : 5;
            return KeyAlt ? 2 : 6;
        }
        if (building != -1 && unit == -1) {
            if (colony_zones_own_planet()) return KeyCtrl ? 6 : 5;
            return KeyAlt ? 2 : 6;
        }
        // A unit and a building both under the pointer: the shape stays as it was.
        return current;
    }
    int shape = current;
    if (building != -1) shape = 5;
    if (unit != -1) shape = 5;
    // Tested last, so placing a building wins over anything under the pointer.
    if (ColonyBuildMode) shape = 3;
    return shape;
}

// --- The drop-down lists -----------------------------------------------------------------------------------------

constexpr int LIST_COLUMN_WIDTH = 120, LIST_ROW_HEIGHT = 13;

// Only inventions in state 5 are listed, and race 5 does not get 105 and 129 to 131. An invention
// that is not listed takes no row.
bool colony_zones_listed(int invention) {
    if (Talalmanyok[invention].rProjectAllapot[EN] != 5) return false;
    if (PlayerFaj[EN] == 5 && (invention == 105 || (invention >= 129 && invention <= 131))) return false;
    return true;
}

// The range test guards the table of 56 flags; a type outside it counts as not forbidden.
bool colony_zones_type_forbidden(int invention) {
    const int type = Talalmanyok[invention].rEpuletTipus;
    return type >= 0 && type < 56 && TutorialEpuletekLetiltva[type];
}

// The building inventions of the list: rows per column, and the invention under the pointer (-1 none).
int colony_zones_building_list_pick(int* longest) {
    const bool hub = colony_zones_has_hub();
    int picked = -1;
    *longest = 0;
    // Four columns of 16 inventions each, starting at 81, 97, 113 and 129.
    for (int column = 0; column < 4; ++column) {
        int row = 0;
        for (int n = 81 + 16 * column; n < 97 + 16 * column; ++n) {
            if (!colony_zones_listed(n)) continue;
            // Rows close up over unlisted inventions: with 81 and 83 listed but not 82, 83 stands
            // in row 1. The first row begins 14 below the list's corner.
            const int x0 = colSelectX + LIST_COLUMN_WIDTH * column;
            const int y0 = colSelectY + LIST_ROW_HEIGHT * row + 14;
            // A forbidden building, or one that needs the hub while there is none, keeps its row
            // but cannot be picked. Invention 81 is available without a hub.
            if (Mouse_x >= x0 && Mouse_x <= x0 + 114 && Mouse_y >= y0 && Mouse_y < y0 + LIST_ROW_HEIGHT &&
                !colony_zones_type_forbidden(n) && (hub || n == 81))
                picked = n;
            ++row;
        }
        if (row > *longest) *longest = row;
    }
    return picked;
}

// One press runs the whole list: pressing notes the time and opens it, holding tracks the item
// under the pointer, and the release carries out the choice and closes it.
void colony_zones_building_list() {
    if (NemSzabadEpiteni != 0) return;
    // Without an open list or a new press there is nothing to do, for instance when the pointer is
    // dragged in from elsewhere.
    if (!ColonySelectEpuletMode && !Mouse_Lenyom) return;
    if (Mouse_Lenyom) {
        colony_zones_click();
        SelectBuildingMikorVoltLenyomas = kxclock::ticks();
    }
    if (!Mouse_Felenged) {
        if (!ColonySelectEpuletMode) {
            ColonySelectEpuletMode = true;
            colSelectX = Mouse_x + 12;
            colSelectY = Mouse_y - 17;
            colSelectSz = 4;
            // Keeps the four columns on the 640 wide screen. They take 4 * 120 - 3 = 477, so a
            // corner beyond 163 is moved back to 163.
            if (colSelectX + 4 * LIST_COLUMN_WIDTH - 3 > 640) colSelectX = 643 - 4 * LIST_COLUMN_WIDTH;
            colSelected = -1;
        }
        const int before = colSelected;
        colSelected = colony_zones_building_list_pick(&colSelectMa);
        // Moving onto another building while one is being placed ends that placement at once,
        // before the release.
        if (colSelected >= 1 && colSelected != before && ColonyBuildMode) Colony_CancelPlacement();
        // Keeps this zone the acting one while the button is down, even when the pointer moves
        // over the list and out of the box.
        Mouse_Megfogva = true;
        return;
    }
    // A release within 300 ticks is a click on the box, not a choice from the list, so whatever
    // item lay under the pointer is dropped.
    if (kxclock::ticks() - SelectBuildingMikorVoltLenyomas <= 300) colSelected = 0;
    // Both -1 and 0 become invention 0, which keeps the index of the check below in range.
    const int invention = colSelected > 0 ? colSelected : 0;
    if (!colony_zones_type_forbidden(invention) &&
        (colony_zones_has_hub() || colSelected == 81 || (AktEpuletTipus == 1 && colSelected == -1))) {
        if (colSelected >= 1) {
            AktEpuletTipus = Talalmanyok[colSelected].rEpuletTipus;
            // The building shown for the old type has to go before the one of the new type is
            // added; both are requested by flag.
            if (ColonyBuildMode) ColonyRemoveBuilding = true;
            ColonyBuildMode = true;
            ColonyAddBuilding = true;
        } else if (ColonyBuildMode) {
            // A click on the box places the building it shows, the one being placed: the placement goes on (it
            // ended, so that the player lost what he had chosen; a right click on the ground ends it).
        } else if (AktEpuletTipus >= 1 && AktEpuletTipus <= 55) {
            // Nothing was ever chosen: a click has no type to place.
            ColonyBuildMode = true;
            ColonyAddBuilding = true;
        }
    }
    // Reached on every release, also when the choice was refused.
    ColonySelectEpuletMode = false;
}

// The tax (8), autobuild (9) and priority (10) lists.
void colony_zones_setting_list(bool* open, int kind) {
    // Same press, hold and release pattern as the building list. The item is the value sent, so
    // the range per kind is also the range of values: 0 to 7 for tax, 0 to 8 for autobuild (0 to 6
    // for race 5) and 1 to 3 for priority.
    if (!*open && !Mouse_Lenyom) return;
    if (!Mouse_Felenged) {
        if (!*open) {
            *open = true;
            colSelectX = Mouse_x + 12;
            colSelectY = Mouse_y - 20;
        }
        int first = 0, last = 7;
        if (kind == 9) last = PlayerFaj[EN] == 5 ? 6 : 8;
        if (kind == 10) first = 1, last = 3;
        // Cleared in every held frame, so leaving the list drops the choice and a release outside
        // sends nothing.
        colSelected = -1;
        if (Mouse_x >= colSelectX && Mouse_x <= colSelectX + LIST_COLUMN_WIDTH)
            for (int e = first; e <= last; ++e) {
                // Rows count from the first value: priority 2 lies in row 1, 13 below the corner.
                const int top = colSelectY + LIST_ROW_HEIGHT * (e - first);
                if (Mouse_y >= top && Mouse_y < top + LIST_ROW_HEIGHT) colSelected = e;
            }
        Mouse_Megfogva = true;
        return;
    }
    // The item comes from the last held frame; the pointer is not looked up again on release.
    if (colSelected != -1) {
        colony_zones_click();
        Colony_SendPlanetSetting(kind, colSelected);
        if (kind == 8) TutorialCheckEvent(36);
        if (kind == 9) TutorialCheckEvent(37);
    }
    *open = false;
}

// --- The planet-name panel and the surface ------------------------------------------------------------------------

void colony_zones_name_panel() {
    // With gestures on, a long touch takes the place of pressing both mouse buttons.
    const bool long_press = ControlConfig.gesture_enabled ? Mouse_Bal && qtv_is_long_touch() : Mouse_Bal && Mouse_Jobb;
    if (long_press) {
        if (ColonyInfoMod == 0) {
            char* name = Bolygok[AktPlanet].pNev;
            IOMode = true;
            IOAzonosito = 31;
            // The input works directly on the planet's name buffer, so typed characters change the
            // name in place.
            IOString = name;
            IOMaxLen = 15;
            IOX = 50;
            IOY = 427;
            IOCharSize = 2;
            IOColor = 34;
            // The length is bounded by the field, since a name that fills it may have no
            // terminator.
            IOKurzor = int32_t(strnlen(name, sizeof Bolygok[AktPlanet].pNev - 1));
            IOGombnyomasraTorles = true;
        }
        // Uses up the press, so its release does not also count as a click that toggles the panel
        // or leaves the screen.
        Mouse_FelengedesMajdMegvar = true;
        return;
    }
    if (!Mouse_Felenged) return;
    if (Mouse_Felenged_Bal) {
        Colony_TogglePlanetInfo();
        return;
    }
    // Here the release was not a left one: it leads to the galaxy map, unless that screen is
    // locked or the planet's warfare status is 1 outside debug mode.
    if (KepernyokLetiltva[SCREEN_GALAXY_MAP]) return;
    if (!DEBUGX && GetWarfareStatus(AktPlanet) == 1) return;
    AktKepKell = SCREEN_GALAXY_MAP;
}

void colony_zones_surface_act() {
    WF& field = colony_zones_field();
    // An armed special weapon takes over the surface: holding does nothing, the release sends the
    // strike at the grid cell under the pointer, and one strike disarms it.
    if (SpecWeaponMode == 1 || SpecWeaponMode == 2) {
        if (!Mouse_Felenged) return;
        int32_t planet = AktPlanet, gx = AktBGridX, gy = AktBGridY, kind = SpecWeaponMode - 1;
        Multi_Send(MULTI_COLONY_LEGICSAPAS, EN, 4, &planet, 4, &gx, 4, &gy, 4, &kind, 0);
        SpecWeaponMode = 0;
        return;
    }
    if (!Mouse_Felenged) {
        // A left press alone starts the selection frame. The corner is taken once, as the flag
        // stays set until the release.
        if (!ColonyBuildMode && Mouse_Bal && !Mouse_Jobb && !KeretesKijeloles) {
            KeretesKijeloles = true;
            keretstartx = Mouse_x;
            keretstarty = Mouse_y;
        }
        const int b = GetNearestBuilding(float(Mouse_x), float(Mouse_y));
        if (ColonyBuildMode) {
            // A right press gives the placement up without looking at the position.
            if (Mouse_Jobb) {
                colony_zones_click();
                Colony_CancelPlacement();
            } else if (AktEpuletTipus == 1 || colony_zones_has_hub()) {
                // Reports which building cannot stand here. Without a valid type, entry 0 of the
                // description table supplies the name.
                if (!Epitheto || InvalidBuildingPosition) {
                    const int type = AktEpuletTipus >= 1 && AktEpuletTipus <= 55 ? AktEpuletTipus : 0;
                    const char* name = Talalmanyok[EpuletekLeiro[type].Talalmany].rNev;
                    // A name that fills its field has no terminator.
                    const std::string bounded(name, strnlen(name, sizeof Talalmanyok[0].rNev));
                    const std::string text = FillTemplate(GetString(3, 2, 2), bounded.c_str());
                    ScrollHibaUzenet(text.c_str());
                    // Otherwise the message would be repeated in every frame the button is held.
                    Mouse_FelengedesMajdMegvar = true;
                } else if (!ControlConfig.gesture_enabled) {
                    // With a mouse the press itself starts the building. With gestures a touch
                    // just positions it, and the button of zone 19 starts it.
                    colony_start_build(false, false, 0);
                }
            } else {
                ScrollHibaUzenet(GetString(3, 2, 1));
            }
        } else if (colony_zones_own_planet() || (EN >= 0 && EN <= 18 && field.present[EN])) {
            // Buildings can be selected by the owner and by a player with a presence on the
            // battlefield.
            if (b != AktEpulet) BSelSize = 500;
            if (!Mouse_Jobb) {
                if (b != AktEpulet) colony_zones_click();
                AktEpulet = b;
                // Selecting a building also makes its type the current one, so the next click on
                // the building box places another of that kind. Empty ground clears the selection
                // and leaves the type alone.
                if (const EpuletTipus* e = colony_zones_building(b)) {
                    AktEpuletTipus = e->eTipus;
                    Mouse_FelengedesMajdMegvar = true;
                    CanModifyAktEpulet = false;
                }
            }
        }
        Mouse_Megfogva = true;
        return;
    }
    KeretesKijeloles = false;
    // Goes on only when the left button was down in the previous call, so releasing the right
    // button alone brings no voice reply.
    if (!VoltMouse_Bal) return;
    const int g = field.GetSelected(0);
    const WF_Tank* t = g == WF_NONE ? nullptr : field.Unit(g);
    // The unit number picks one of three replies: unit 7 gives 7 % 3 + 1 = 2. Mines do not answer.
    if (t && t->side == EN && !(t->tankflags & TF_MINE)) ColonySpeaker.Play(g % 3 + 1, 1);
}

// The surface's action with the latched pointer and buttons of the kept press, the frame's latch put back after.
void colony_zones_act_on_press(const ColonyPress& press) {
    // Saved first and restored last, so the rest of the frame sees the real pointer.
    const MouseLatch frame = Mouse_SaveLatch();
    Mouse_x = press.x;
    Mouse_y = press.y;
    Mouse_Bal = Mouse_Lenyom_Bal = press.left;
    Mouse_Jobb = Mouse_Lenyom_Jobb = press.right;
    Mouse_Gomb = Mouse_Lenyom = Mouse_Valtozas = true;
    // Release flags are cleared so that Colony's surface action takes its held branch even if the
    // button is already up again in this frame.
    Mouse_Felenged = Mouse_Felenged_Bal = Mouse_Felenged_Jobb = false;
    colony_zones_surface_act();
    Mouse_RestoreLatch(frame);
}

// The surface acts on the cell, the building and the units the view picked under the pointer. A press made where
// the view had not picked yet is kept for the next frame (the zone stays the acting one), and acted on before what
// that frame's latch brings (the button still held, or its release): a quick hand's click set units down, gave
// orders and started buildings on the cell the pointer had left.
void colony_zones_surface() {
    // While the view is changing over, a kept press is dropped, as the picks would belong to
    // another scene.
    if (Belep || Atlepes) {
        colony_zones_press = {};
        return;
    }
    if (colony_zones_press.pending) {
        const ColonyPress press = colony_zones_press;
        // Cleared before acting, so the press is used once.
        colony_zones_press = {};
        colony_zones_act_on_press(press);
        // A press used up (a unit set down, a build started) waits for the release.
        if (Mouse_FelengedesMajdMegvar) return;
    } else if (Mouse_Lenyom && !Mouse_Felenged && (ColonyPickedX != Mouse_x || ColonyPickedY != Mouse_y) &&
               SpecWeaponMode != 1 && SpecWeaponMode != 2) {
        // Special weapons are exempt from being kept, because they act on the release and not on
        // the press.
        colony_zones_press = {true, Mouse_x, Mouse_y, Mouse_Bal, Mouse_Jobb};
        Mouse_Megfogva = true;
        return;
    }
    colony_zones_surface_act();
}

// The message's fields are given as size and address pairs closed by a 0, which is why the value
// is copied into a local of exactly 4 bytes.
void colony_zones_send_planet(int type) {
    int32_t planet = AktPlanet;
    Multi_Send(type, EN, 4, &planet, 0);
}

} // namespace

// --- Shared actions ----------------------------------------------------------------------------------------------

void Colony_CancelPlacement() {
    // Removal is requested only when something is being placed; a second call changes nothing.
    if (ColonyBuildMode) ColonyRemoveBuilding = true;
    ColonyBuildMode = false;
}

// The panel and a selected building exclude each other, so the selection and any placement end
// here.
void Colony_EnterPlanetInfo() {
    ColonyPlanetInfoMod = true;
    AktEpulet = 0;
    Colony_CancelPlacement();
}

void Colony_TogglePlanetInfo() {
    if (ColonyPlanetInfoMod) ColonyPlanetInfoMod = false;
    else Colony_EnterPlanetInfo();
}

void Colony_SwitchSelectedBuilding() {
    if (colony_zones_planet_ok()) {
        int32_t b = AktEpulet;
        // With no building selected, the first selected unit stands in for its building if it is a
        // turret.
        if (b == 0) {
            const WF& field = colony_zones_field();
            const int g = field.GetSelected(0);
            const WF_Tank* t = g == WF_NONE ? nullptr : field.Unit(g);
            if (t && (t->tankflags & TF_TURRET)) b = t->building;
        }
        if (b != 0) {
            int32_t planet = AktPlanet;
            Multi_Send(MULTI_COLONY_KAPCSOLO, EN, 4, &planet, 4, &b, 0);
        }
    }
    // The click sounds even when there was nothing to switch.
    colony_zones_click();
}

// Every unit on the field has to have bit 0 of its transporter state set and must not be waiting.
// Empty slots are skipped, so a field without units allows the retreat.
bool Colony_RetreatAllowed() {
    if (!colony_zones_planet_ok()) return false;
    const WF& field = colony_zones_field();
    for (int s = 0; s < field.hanytank; ++s)
        if (const WF_Tank* t = field.Unit(s); t && (!(t->transporter.state & 1) || (t->tankflags & TF_WAITING)))
            return false;
    return true;
}

void Colony_SendPlanetSetting(int kind, int value) {
    int32_t planet = AktPlanet, k = kind, v = value;
    Multi_Send(MULTI_PLANET_SETTING, EN, 4, &planet, 4, &k, 4, &v, 0);
}

// Unit groups are stored and recalled only on the colony screen while the planet's warfare status
// is 1; elsewhere the key does nothing.
void colony_group_callback(bool, bool store, int group) {
    if (AktKep != SCREEN_COLONY || !colony_zones_planet_ok() || GetWarfareStatus(AktPlanet) != 1) return;
    if (store) colony_zones_field().SaveSelection(group);
    else colony_zones_field().LoadSelection(group);
}

// --- Zones -------------------------------------------------------------------------------------------------------

void Colony_MouseInit() {
    // Has to equal the number of table entries, which the loop below walks from 1 to 32.
    MouseSzovegSzam = 32;
    MouseHanyasIkonKep = 0;
    for (int n = 1; n <= 32; ++n) {
        const ColonyZone& z = colony_zone_table[n - 1];
        const CString tooltip = z.tooltip > 0 ? GetString(3, 1, z.tooltip) : CString(z.tooltip < 0 ? "Build" : "");
        Mouse_Szoveg_Set(n, 0, z.x, z.y, z.w, z.h, tooltip, z.once, z.type);
    }
}

// Decides which zones are on and which pointer is shown. Later lines overrule earlier ones, so the
// order counts: the general mode first, then selection and battle, and at the end the restrictions
// of the tutorial and of multiplayer battles.
void Colony_MouseInit2() {
    if (TutorialColonyMindenLetiltvaKiveveAPageupot) {
        Mouse_Szoveg_Off_Range(1, MouseSzovegSzam);
        return;
    }
    if (!colony_zones_planet_ok()) return;
    WF& field = colony_zones_field();
    const bool own = colony_zones_own_planet();
    const bool battle = colony_zones_battle();
    Mouse_Szoveg_OnOff(8, field.selfdestruct != -1 && own);
    Mouse_Szoveg_OnOff(9, field.selfdestruct != -1);
    if (ColonyPlanetInfoMod || Belep || Atlepes) {
        // Also switches off zones 8 and 9 set just above. Zone 4 comes back below, as it works in
        // both modes.
        Mouse_Szoveg_Off_Range(1, 20);
        for (int n = 21; n <= 30; ++n) Mouse_Szoveg_OnOff(n, own);
        Mouse_Szoveg_On(31);
        Mouse_Szoveg_On(32);
    } else {
        bool took = false;
        // A single selected fortress lends its building to AktEpulet for the tests below, so that
        // its repair, demolish and switch buttons appear. AktEpulet goes back to 0 afterwards,
        // since no building was really selected.
        if (field.OnlyOneFortressSelected() && own) {
            const WF_Tank* t = field.Unit(field.GetSelected(0));
            AktEpulet = t ? t->building : AktEpulet;
            took = true;
        }
        const EpuletTipus* e = colony_zones_building(AktEpulet);
        if (AktEpulet >= 1 && !battle && own) {
            // Repair is offered for a damaged building only.
            Mouse_Szoveg_OnOff(1, e && e->eDamage > 0);
            Mouse_Szoveg_On(2);
            Mouse_Szoveg_On(17);
        } else {
            for (int n : {1, 2, 17}) Mouse_Szoveg_Off(n);
        }
        if (!own)
            for (int n : {1, 2, 17}) Mouse_Szoveg_Off(n);
        if (took) AktEpulet = 0;
        e = colony_zones_building(AktEpulet);
        if (AktEpulet >= 1 && e && (e->buildingState & eMaffia))
            for (int n : {1, 2, 17}) Mouse_Szoveg_Off(n);
        Mouse_Szoveg_Off(3);
        Mouse_Szoveg_On(5);
        Mouse_Szoveg_On(20);
        Mouse_Szoveg_Off_Range(21, 32);
    }
    Mouse_Szoveg_On(4);
    // Three cases: without own units selected zone 18 is off, with a moving unit selected it is
    // on, and with a selection at rest it keeps its state.
    if (!field.IsOwnTankSelected()) Mouse_Szoveg_Off(18);
    else if (field.AnyMovementInSelection()) Mouse_Szoveg_On(18);
    const bool choice = own && !battle && !ColonyPlanetInfoMod;
    Mouse_Szoveg_OnOff(6, choice);
    Mouse_Szoveg_OnOff(7, choice);
    Mouse_Szoveg_OnOff(10, CheckSelfDestructBuilding(AktPlanet) && own);
    Mouse_Szoveg_OnOff(11, field.CheckFighterAttack(EN));
    Mouse_Szoveg_OnOff(12, field.CheckBigShipAttack(EN));
    Mouse_Szoveg_Off(3);
    Mouse_Szoveg_OnOff(13, field.CheckWeaponSelected(EN, 64));
    Mouse_Szoveg_OnOff(14, field.CheckWeaponSelected(EN, 128));
    Mouse_Szoveg_OnOff(15, field.CheckWeaponSelected(EN, 16));
    // Retreat is for a battle on a planet that the player does not own.
    Mouse_Szoveg_OnOff(16, !own && battle);

    CString tooltip;
    if (ColonyInfoMod != 0) {
        tooltip = GetString(3, 3, 1);
    } else {
        tooltip = GetString(3, 3, ColonyPlanetInfoMod ? 2 : 1);
        if (!MultiPlayerMode) tooltip += GetString(3, 3, 3);
    }
    std::string cut(static_cast<const char*>(tooltip));
    // The hint is held to 70 bytes.
    if (cut.size() > 70) cut.resize(70);
    Mouse_Csak_Szoveg_Set(4, cut.c_str());

    // Comes after the building tests, which may have switched zone 2 on.
    if (TutorialDisableEpuletLerombolas) Mouse_Szoveg_Off(2);
    const bool over_surface = AktIkon2 == 20 && !Belep && !Atlepes;
    if (over_surface) Mouse_Tipus = colony_zones_pointer_shape(Mouse_Tipus);
    // Overrules the shape just chosen, so an armed strike can be recognised over units and
    // buildings too.
    if ((SpecWeaponMode == 1 || SpecWeaponMode == 2) && AktIkon2 == 20) Mouse_Tipus = 7;
    // While a multiplayer battle runs here, a player who neither owns the planet nor takes part
    // loses all battle buttons. This has to follow the lines that switch them on.
    if (__X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ != 0 &&
        __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ == AktPlanet && MultiPlayerMode && !own &&
        !(EN >= 0 && EN <= 18 && field.present[EN]))
        Mouse_Szoveg_Off_Range(11, 16);
}

// Carries out the action of the zone under the pointer. Zones that watch a held button run in
// every frame; which zones can get here is settled by Colony_MouseInit2.
void Colony_Main() {
    if (!colony_zones_planet_ok()) return;
    WF& field = colony_zones_field();
    const int zone = AktIkon2;
    switch (zone) {
    case 1:
        ColonyRepairWindow = true;
        Colony_CancelPlacement();
        break;
    case 2: {
        const EpuletTipus* e = colony_zones_building(GetAktEpulet());
        // Buildings under eMaffia cannot be demolished, nor can any while the tutorial is paused.
        if ((e && (e->buildingState & eMaffia)) || TutorialPaused) break;
        ColonyDemolishWindow = true;
        Colony_CancelPlacement();
        break;
    }
    case 4: colony_zones_name_panel(); break;
    case 5:
        // Maps the 100 x 100 map, centred on (572, 412), to the terrain, with both axes reversed.
        // Mouse_x = 547 is 25 left of the centre and gives 25 / 50 * 4096 = 2048.
        ColTargetX = float((572.0 - Mouse_x) / 50.0 * TEREPXSIZE / 2);
        ColTargetY = float((412.0 - Mouse_y) / 50.0 * TEREPYSIZE / 2);
        ColMozogj = true;
        ColTFrame = 10;
        // Dragging over the map keeps moving the target, but the sound comes with the press alone.
        if (Mouse_Lenyom) colony_zones_click();
        Mouse_Megfogva = true;
        break;
    case 6: colony_zones_building_list(); break;
    case 8:
        colony_zones_send_planet(MULTI_COLONY_ONMEGSEMMISITO_KI);
        colony_zones_click();
        break;
    case 10:
        colony_zones_send_planet(MULTI_COLONY_ONMEGSEMMISITO);
        colony_zones_click();
        break;
    case 11:
    case 12: {
        const int kind = zone - 11;
        const int full = kind == 0 ? 200 : 300;
        // The charge has to be exactly full, 200 for the first kind and 300 for the second. The
        // player number is checked first because it indexes the charges.
        if (EN < 1 || EN > 18 || field.strikecharge[EN - 1][kind] != full) break;
        // A second click on the same button disarms the weapon, while the other button changes
        // over to its own.
        SpecWeaponMode = SpecWeaponMode == kind + 1 ? 0 : kind + 1;
        colony_zones_click();
        break;
    }
    case 13:
    case 14:
        field.DetonateSelected(EN, zone - 13);
        colony_zones_click();
        break;
    case 15:
        field.SwitchSelectedMineLayers(EN, field.CheckSelectedMine(EN) == 1);
        colony_zones_click();
        break;
    case 16:
        // Checked again here although the zone is visible, since units may still be on the ground.
        if (TutorialPaused || !Colony_RetreatAllowed()) break;
        colony_zones_send_planet(MULTI_COLONY_VISSZAVONUL);
        colony_zones_click();
        break;
    case 17:
        if (!TutorialPaused) Colony_SwitchSelectedBuilding();
        break;
    case 18:
        field.StopSelected();
        colony_zones_click();
        break;
    case 19:
        if (colony_start_build_button__enable_callback(0)) colony_start_build(false, false, 0);
        break;
    case 20: colony_zones_surface(); break;
    case 21: colony_zones_setting_list(&ColonySelectTax, 8); break;
    case 25: colony_zones_setting_list(&ColonySelectAutoBuild, 9); break;
    case 27: colony_zones_setting_list(&ColonySelectPriority, 10); break;
    case 22:
    case 23:
    case 24:
    case 26:
    case 28:
    case 29:
    case 30: {
        // The zeros at the places of zones 25 and 27 are fillers, as the list cases above handle
        // those two. Zone 26, for example, reads entry 4 and sends kind 6.
        static constexpr int kinds[9] = {5, 1, 2, 0, 6, 0, 7, 3, 4}; // zones 22 to 30
        colony_zones_click();
        Colony_SendPlanetSetting(kinds[zone - 22], 0);
        if (zone == 23 || zone == 24) TutorialCheckEvent(36);
        break;
    }
    case 32: ColonyPlanetInfoMod = false; break;
    default: break; // 3, 7, 9 and 31 do nothing
    }
    // Has to stay behind the switch: the surface action compares with the button of the previous
    // call, and would otherwise see the current one.
    VoltMouse_Bal = Mouse_Bal;
}
