// The colony screen's keyboard; see the header.
#include "sources_base/colony/colony_keys.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_camera.h"
#include "sources_base/colony/colony_effects.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_frame.h"
#include "sources_base/colony/colony_multi.h"
#include "sources_base/colony/colony_place.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_zones.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/speech.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_buildings.h"

// Turns key events of the colony screen into camera, selection, building, planet and developer
// actions. ColonyKeyboardHandler checks the planet first, then runs its tests one after another
// without else, so one key can trigger several of them. Camera keys only set flags or the glide
// targets that TransformRotation works off. A planet change is only requested, through
// AktPlanetKell and AktKepKell. Developer commands change the battlefield directly and are
// therefore kept out of network games.
int32_t NextCameraMode = 0;
const float PresetCameraZoom[3] = {-240.0f, -666.0f, -1100.0f};
const float PresetCameraRotate[3] = {5.749420166015625f, 5.749420166015625f, 5.749420166015625f};
const float PresetCameraPitch[3] = {-1.113946f, -0.356804f, -0.05f};
float ColonyTargetRotate = 0;
int32_t testx = 0, testy = 0;

namespace {

QTV_AT_START(Legacy_RegisterReset([] {
    NextCameraMode = 0;
    ColonyTargetRotate = 0;
    testx = testy = 0;
}));

bool colony_keys_planet_ok() { return AktPlanet >= 1 && AktPlanet <= 200; }

// The developer keys change the ground units and the battle of this machine alone: never in a network game.
bool colony_keys_developer_on() { return DEBUGX && !MultiPlayerMode; }

// The local player owns the planet and no ground battle runs on it.
bool colony_keys_own_and_calm() {
    // The planet check has to come first, since it guards the index into Bolygok.
    return colony_keys_planet_ok() && Bolygok[AktPlanet].pTulaj == EN && !(Bolygok[AktPlanet].pHarcbanAll & 1);
}

// Shift lifts the need to own the planet but not the need to have explored it; only DEBUGX lifts
// that. p must be a valid planet number.
bool colony_keys_acceptable(int p) {
    const BolygoTipus& b = Bolygok[p];
    if (!KeyShift && b.pTulaj != EN) return false;
    return DEBUGX || (EN >= 0 && EN <= 18 && b.pFelderites[EN] > 0);
}

bool colony_keys_switch_allowed() {
    if (!colony_keys_planet_ok()) return false;
    if (!DEBUGX && GetWarfareStatus(AktPlanet) == 1) return false;
    // A player without planets would find none of their own to switch to, so Shift is required
    // then.
    return (EN >= 0 && EN <= 18 && BirodalomHanyBolygo[EN] > 0) || KeyShift;
}

void colony_keys_next_camera() {
    TankView = false;
    NextCameraMode = NextCameraMode >= 3 ? 0 : NextCameraMode + 1;
    // Mode 3 is the tank view and has no preset, so it must return before the three-entry arrays
    // are read. From the reset state 0, the first press leads to preset 1.
    if (NextCameraMode == 3) {
        TankView = true;
        return;
    }
    ColonyTargetZoom = PresetCameraZoom[NextCameraMode];
    ColonyTargetRotate = PresetCameraRotate[NextCameraMode];
    ColonyTargetPitch = PresetCameraPitch[NextCameraMode];
    // The step count starts again; otherwise a new glide would get only what the last one left of
    // its 15 steps.
    TransfRotFrame = 0;
    TransfRot = true;
}

void colony_keys_select_all() {
    WF& field = Warfare[AktPlanet - 1];
    // Each existing unit is set either way, so units that do not qualify, such as turrets or those
    // of other empires, are deselected.
    for (int s = 0; s < field.hanytank; ++s)
        if (WF_Tank* t = field.Unit(s))
            t->SetSelection(field.TankUsed(s) && t->side == EN && !(t->tankflags & TF_TURRET));
    // Selected units and a selected building exclude each other here.
    AktEpulet = 0;
    const int g = field.GetSelected(0);
    const WF_Tank* t = g == WF_NONE ? nullptr : field.Unit(g);
    // The first selected unit picks one of three lines: unit 7 plays 7 % 3 + 1 = 2. Mines give no
    // answer.
    if (t && t->side == EN && !(t->tankflags & TF_MINE)) ColonySpeaker.Play(g % 3 + 1, 1);
}

// --- Developer keys ------------------------------------------------------------------------------------------------

// The selected building's type (1 to 55), 0 when none is selected.
int colony_keys_selected_type() {
    if (AktEpulet < 1 || AktEpulet > BuildingSlots(AktPlanet)) return 0;
    const int type = Epuletek[AktPlanet][AktEpulet].eTipus;
    return type >= 1 && type <= 55 ? type : 0;
}

void colony_keys_first_tank_hp(WF_Tank& t) {
    if (!t.hp.empty()) t.hp[0] = 1;
}

// The first design (1 up) of the empire whose design kind is 2, 0 when none.
int colony_keys_ground_design(int empire) {
    if (!Tervek[empire]) return 0;
    for (int d = 1; d <= OsszHanyTerv[empire]; ++d)
        if (Tervek[empire][d].tTipus == 2) return d;
    return 0;
}

void colony_keys_raise_range(WF_Tank& t, int weapon) { t.SetFireRange(float(WF_NonSimulateWeapons[weapon].range)); }

// One developer key on the selected units; false when the key is none of theirs.
bool colony_keys_unit_key(WF& field, int code, int ch, int s, WF_Tank& t) {
    // The result depends on the key alone, never on the unit; the caller relies on this to end its
    // loop at the first false.
    switch (ch) {
    case 'f':
        t.SetSide(EN);
        colony_keys_first_tank_hp(t);
        return true;
    case 'A': t.regen = 40; return true;
    case 'e': {
        const int next = t.side + 1;
        // Still answers true, because the key was recognised and the other selected units must get
        // their turn.
        if (next < 1 || next > 18) return true; // no empire beyond the last
        t.SetSide(next);
        t.origside = next;
        colony_keys_first_tank_hp(t);
        // The old target may belong to the side the unit has just joined.
        t.NoTarget();
        field.winnerset = 0;
        // Design numbers count within an empire, so the old number would mean another design in
        // the new owner's table. It stays only when no ground design is found.
        if (const int d = colony_keys_ground_design(next)) t.terv = d;
        return true;
    }
    case '9': t.transporter.ArriveTransporter(); return true;
    case '0': t.transporter.DepartTransporter(); return true;
    case 'z':
        t.weaponkinds |= 1;
        colony_keys_raise_range(t, 0);
        return true;
    case 'x':
        t.weaponkinds |= 2;
        colony_keys_raise_range(t, 8);
        return true;
    case 'g':
    case 'b':
    case 'q':
        t.weaponkinds |= ch == 'g' ? 4u : ch == 'b' ? 0x10u : 0x1000u;
        t.SetFireRange(40);
        return true;
    case 'v':
    case 'n':
        t.weaponkinds |= ch == 'v' ? 8u : 0x20u;
        t.SetFireRange(40);
        t.minelayers += 1;
        return true;
    case 'd': t.weaponkinds |= 0x80; return true;
    case 's': t.weaponkinds |= 0x40; return true;
    case 'j': t.tankflags |= 0x40000; return true;
    case 'k': t.tankflags |= 0x80000; return true;
    case 'h': t.tankflags |= 0x200000; return true;
    case '4':
    case '5':
    case '6':
        // '4', '5' and '6' set bits 0x100, 0x200 and 0x400 and take the ranges of entries 4, 5 and
        // 6; KEY_7 below continues the row with 0x800 and entry 7.
        t.weaponkinds |= 0x100u << (ch - '4');
        colony_keys_raise_range(t, ch - '4' + 4);
        return true;
    default: break;
    }
    if (code == KEY_BACKSPACE) {
        // The unit t refers to may be gone after this, so it must not be used again.
        field.RemoveTankGroup(s);
        field.RemoveTarget(s);
        return true;
    }
    if (code == KEY_7) {
        t.weaponkinds |= 0x800;
        colony_keys_raise_range(t, 7);
        return true;
    }
    return false;
}

void colony_keys_developer(int code, int ch) {
    WF& field = Warfare[AktPlanet - 1];
    if (code == 45) SaveBlinkMarkers();
    if (const int type = colony_keys_selected_type()) {
        // Types count from 1, the marker lists and building records from 0.
        EpuletVillogok& markers = EpuletekVillogok[type - 1];
        if (ch == '~') markers.Add();
        if (ch == '$') markers.SelectPrev();
        if (ch == '%') markers.SelectNext();
        if (ch == '~' || ch == '$' || ch == '%') RefreshAllEpuletParticle();
        if (ch == ',' || ch == '.') {
            const float step = ch == ',' ? -5.0f : 5.0f;
            Building[type - 1].scaffoldOffset += step;
            // Both offsets take the same step, so the difference between them stays as it was.
            allvanypoziciok[type - 1] += step;
        }
    }
    if (code == 106) GroundWarStats = !GroundWarStats;
    if (field.GetSelNum() > 0)
        for (int s = 0; s < field.hanytank; ++s) {
            // Fetched anew by index each time, since the key may have removed a unit in an earlier
            // turn.
            WF_Tank* t = field.Unit(s);
            if (!t || !field.TankUsed(s) || !(t->tankflags & TF_SELECTED)) continue;
            // A key that means nothing to one unit means nothing to the rest.
            if (!colony_keys_unit_key(field, code, ch, s, *t)) break;
        }
    if (ch == 'u') testy -= 3;
    if (ch == '.') testy += 3;
    if (ch == 'l') testx -= 1;
    if (ch == ';') testx += 1;
}

} // namespace

// The flags follow key events alone, so a key released while the handler gets no events would seem
// held for good without this.
void ColonyInitKeyboard() {
    ColonyTurnLeft = ColonyTurnRight = ColonyTurnUp = ColonyTurnDown = false;
    ColonyZoomIn = ColonyZoomOut = false;
}

void Colony_SwitchPlanet(int direction) {
    if (!colony_keys_switch_allowed()) return;
    TutorialCheckEvent(27);
    const int n = HanyBolygo < 1 ? 1 : HanyBolygo > 200 ? 200 : HanyBolygo;
    // Planets count from 1 and wrap at both ends. With n = 5, going back from 1 gives (1 + 5 - 2)
    // % 5 + 1 = 5, and going on from 5 gives 10 % 5 + 1 = 1; adding n keeps the remainder from
    // going negative.
    auto step = [&](int p) { return direction < 0 ? (p + n - 2) % n + 1 : (p + n) % n + 1; };
    // The building selection is dropped even when the search below finds no planet.
    AktEpulet = 0;
    // At most one round of the galaxy: with no acceptable planet the search ends back at the current one.
    int candidate = step(AktPlanet);
    for (int tried = 1; tried < n && !colony_keys_acceptable(candidate); ++tried) candidate = step(candidate);
    if (candidate == AktPlanet || !colony_keys_acceptable(candidate)) {
        // Clears both requests, so the screen stays on the present planet.
        AktKepKell = AktPlanetKell = 0;
        return;
    }
    AktPlanetKell = candidate;
    AktKepKell = SCREEN_COLONY;
}

void ColonyKeyboardHandler(int code, int ch, bool pressed) {
    if (!colony_keys_planet_ok()) return;
    WF& field = Warfare[AktPlanet - 1];
    // The six keys stand for stored selections 0 to 5, which relies on their codes being
    // consecutive. Ctrl stores, otherwise the selection is recalled.
    if (code >= KEY_4 && code <= KEY_9 && pressed) {
        if (KeyCtrl) field.SaveSelection(code - KEY_4);
        else field.LoadSelection(code - KEY_4);
    }
    // The held keys take pressed as their value, so the release has to come through here too, or
    // the movement would go on.
    if (code == KEY_NUMPAD_PLUS) ColonyZoomIn = pressed;
    if (code == KEY_NUMPAD_MINUS) ColonyZoomOut = pressed;
    if (code == KEY_LEFT) ColonyTurnLeft = pressed;
    if (code == KEY_RIGHT) ColonyTurnRight = pressed;
    // The arrows are crossed: Up drives ColonyTurnDown, and Down drives ColonyTurnUp.
    if (code == KEY_UP) ColonyTurnDown = pressed;
    if (code == KEY_DOWN) ColonyTurnUp = pressed;
    if (ch == 'i' || ch == 'I') Colony_TogglePlanetInfo();
    if (ch == 's' || ch == 'S') field.StopSelected();
    if ((ch == 'e' || ch == 'E') && colony_keys_own_and_calm()) Colony_SwitchSelectedBuilding();
    // GetAktEpulet makes this work with a selected turret too, by way of its building.
    if (code == KEY_DELETE && pressed && KeyShift && colony_keys_own_and_calm())
        Colony_DemolishBuilding(GetAktEpulet());
    if (colony_keys_developer_on() && pressed && (ch == 'r' || ch == 'R') && Colony_RetreatAllowed()) {
        int32_t planet = AktPlanet;
        // The message carries four bytes from this address, hence the int32_t copy of the planet
        // number.
        Multi_Send(MULTI_COLONY_VISSZAVONUL, EN, 4, &planet, 0);
    }
    if (code == KEY_PAGE_DOWN && pressed) Colony_SwitchPlanet(-1);
    if (code == KEY_PAGE_UP && pressed) Colony_SwitchPlanet(1);
    // The tutorial lock stops only what follows; the keys handled above keep working.
    if (TutorialColonyMindenLetiltvaKiveveAPageupot) return;
    if (ch == 'a') colony_keys_select_all();
    if (ch == 'c') colony_keys_next_camera();
    if (code == KEY_END && pressed) {
        KellEpuletnevKiiras = !KellEpuletnevKiiras;
        SetOptions();
        // The switch is stored at once, so it outlasts the session.
        SaveGlobalRegistrySettings();
    }
    if (colony_keys_developer_on() && pressed) colony_keys_developer(code, ch);
    // pressed is not asked here, so with Shift and Ctrl held the event of any further key, even
    // its release, sets the value.
    if (colony_keys_developer_on() && KeyShift && KeyCtrl) field.selfdestruct = 199;
}
