// The galaxy map's input step; see the header.
#include "sources_base/galaxy/starmap_input.h"
#include "sources_base/story/multi_modes.h"

#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_prodinput.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/galaxy/starmap_zones.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/speech.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_new/input_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns one input call of the galaxy map into camera moves, selections, panel changes and orders,
// according to the zone number in AktIkon2. Starmap_Main runs fixed steps: it settles a running
// rename, hands the panel zones to their own handlers, finds the hovered radial icon, lets
// smin_map react to the buttons, then runs the action left in AktRopIkon. The icon search has to
// come before smin_map, which reads its result when the button is released, and smin_action has to
// come after both. StarmapMode (1 planet, 2 fleet) with AktPlanet and AktFleet is the selection
// shared by the steps, and the closing check moves it off a fleet that is gone or unseen. Fleet
// orders, redirects, satellites and colonisers leave through Multi_Send; the random course and the
// device launch act directly and only in single player.
const int Starmap_RopIkonX[5] = {0, 29, 81, 132, 81};
const int Starmap_RopIkonY[5] = {0, 86, 125, 86, 49};

namespace {

constexpr int SMIN_CLICK = 0, SMIN_ZOOM_SOUND = 5;
// A story fleet handed to the player takes orders like the player's own.
constexpr int SMIN_STORY_FLEET = 8072;
// The design of the wormhole device a fleet can deploy.
constexpr int SMIN_WORMHOLE_DEVICE = 28;

bool smin_fleet(int f) { return Flottak && f >= 1 && f <= OsszHanyFlotta; }
// Owner 255 marks a free slot, so a number within range is not enough to read a fleet's other
// fields as a living fleet's.
bool smin_fleet_used(int f) { return smin_fleet(f) && Flottak[f].fTulaj != 255; }
// Planets count from 1, and the cap of 200 holds even if HanyBolygo is larger.
bool smin_planet(int p) { return p >= 1 && p <= std::min(HanyBolygo, 200); }
bool smin_gestures() { return ControlConfig.gesture_enabled; }
bool smin_own_fleet(int f) { return smin_fleet_used(f) && Flottak[f].fTulaj == EN; }

// The size of the name field being renamed (a name may be longer than the entry allows new text to be).
size_t smin_name_field = 0;

// The rename in progress is cancelled: the old name comes back whole.
void smin_cancel_rename() {
    // Entry numbers 20 to 29 are the name entries (21 planet, 22 fleet); an entry opened by
    // another screen is left alone.
    if (!IOMode || IOAzonosito / 10 != 2) return;
    if (IOString) {
        // Without a recorded field size the entry's own limit serves: IOMaxLen 15 gives a field of
        // 16, so at most 15 characters are copied back and the closing zero still fits.
        const size_t field = smin_name_field > 0 ? smin_name_field : size_t(std::clamp(IOMaxLen, 0, 199)) + 1;
        const size_t n = std::min(std::strlen(IOStringBackup), field - 1);
        std::memcpy(IOString, IOStringBackup, n);
        IOString[n] = 0;
    }
    IOMode = false;
}

// The entry edits the name in place, since IOString points straight into the planet or fleet
// record. That record must therefore stay where it is until the entry ends, and the backup taken
// here is the only way back to the old name.
void smin_rename(char* name, size_t field, int id, int max_len, int colour) {
    smin_name_field = field;
    IOMode = true;
    IOAzonosito = id;
    IOString = name;
    // A name longer than the backup buffer is cut to fit, keeping room for the closing zero.
    const size_t n = std::min(std::strlen(name), sizeof IOStringBackup - 1);
    std::memcpy(IOStringBackup, name, n);
    IOStringBackup[n] = 0;
    IOMaxLen = max_len;
    IOColor = colour;
    IOX = 50;
    IOY = 427;
    IOCharSize = 2;
    IOKurzor = int32_t(std::strlen(name));
    IOGombnyomasraTorles = true;
    // The press that opened the entry must be let go before the mouse counts again.
    Mouse_FelengedesMajdMegvar = true;
}

void smin_rename_planet() {
    if (smin_planet(AktPlanet)) smin_rename(Bolygok[AktPlanet].pNev, sizeof Bolygok[AktPlanet].pNev, 21, 15, 34);
}

void smin_rename_fleet() {
    if (!smin_fleet_used(AktFleet)) return;
    Flottak[AktFleet].fFlags |= fNeveLatszik;
    smin_rename(Flottak[AktFleet].fNev, sizeof Flottak[AktFleet].fNev, 22, 19, 3);
}

// The fleet takes orders from this machine.
bool smin_takes_orders(int f) {
    if (!smin_fleet_used(f)) return false;
    const FlottaTipus& fl = Flottak[f];
    // In scenario editing any used fleet qualifies, so the owner of the ordered fleet may differ
    // from EN; the hostility tests below take that owner separately for this reason.
    return fl.fTulaj == EN || DebugData[DEBUG_SCENEDIT] != 0 || fl.fAzonosito == SMIN_STORY_FLEET;
}

void smin_send_order(int type, int target_type, float x, float y) {
    int f = AktFleet;
    // Each value goes as a size and an address, and the 0 ends the list. The fleet number is
    // copied to a local so that it has an address of the expected 4 bytes.
    Multi_Send(MULTI_FLEET_ORDER, EN, 4, &f, 4, &type, 4, &target_type, 4, &x, 4, &y, 0);
}

// The selected fleet's present target as a selection code: minus a planet, a fleet, 0 none.
int smin_current_target(const FlottaTipus& fl) {
    // A fleet that is not moving has no target, whatever its target fields still hold. For the
    // others fCelX carries the planet's or fleet's number when fCelTipus is 1 or 2, so planet 12
    // comes back as -12 and fleet 12 as 12.
    if (fl.fMozgasTipus <= 0) return 0;
    if (fl.fCelTipus == 1) return -int(fl.fCelX);
    if (fl.fCelTipus == 2) return int(fl.fCelX);
    return 0;
}

// The point under the pointer on the galaxy plane, held within 600 of the centre.
void smin_order_point(float x, float y, float& px, float& py) {
    get_pos(x, y, &px, &py);
    const float d = std::sqrt(px * px + py * py);
    // Both coordinates shrink by the same factor, which keeps the direction: (900, 1200) is 1500
    // away, the factor is 0.4 and the order goes to (360, 480).
    if (d > 600) {
        px *= 600 / d;
        py *= 600 / d;
    }
}

// Waypoint (13), or the route closed on the fleet itself (14) within half the pick radius of it.
int smin_waypoint_type(float x, float y) {
    const FlottaTipus& fl = Flottak[AktFleet];
    // Up to zoom 300 the floor of 225 applies and the limit is 56.25; at zoom 400 it is 20 * 20 *
    // 0.25 = 100.
    const float r = std::max((StarmapZoom / 20) * (StarmapZoom / 20), 225.0f) * 0.25f;
    return Tavolsag(x, y, fl.fx, fl.fy) < r ? 14 : 13;
}

// Steps 2 to 5 of an order: the target under the pointer and the movement type.
int smin_pick_target(float x, float y, int& kind) {
    const FlottaTipus& fl = Flottak[AktFleet];
    // Ctrl forces an attack before the search, because the search is told whether an attack target
    // is wanted.
    if (KeyCtrl) StarmapVillogasMode = 2;
    kind = 0;
    const int target = SelectNearestUnit(x, y, 0.5f, smin_current_target(fl), &kind, true, StarmapVillogasMode == 2);
    // Alt is tested last and so wins over Ctrl: the target is dropped and the mode falls back to
    // 0, which smin_fleet_order turns into a plain move to the point under the pointer.
    if (KeyAlt) {
        StarmapVillogasMode = 0;
        kind = 0;
    }
    return target;
}

bool smin_hostile_planet(int p, int owner) {
    if (!smin_planet(p)) return false;
    const BolygoTipus& b = Bolygok[p];
    // Uninhabited planets (owner 0), the player's own, those with the lowest pBarat bit set and
    // those of the ordered fleet's own empire do not turn a plain click into an attack.
    return b.pTulaj != 0 && b.pTulaj != EN && !(b.pBarat & 1) && b.pTulaj != owner;
}

bool smin_hostile_fleet(int g, int owner) {
    if (!smin_fleet_used(g)) return false;
    const FlottaTipus& m = Flottak[g];
    return m.fTulaj != EN && !(m.fFlags & fBarat) && m.fTulaj != owner;
}

// A click on the map with a fleet that takes orders.
void smin_fleet_order() {
    const float x = float(Mouse_x), y = float(Mouse_y);
    int kind = 0;
    const int target = smin_pick_target(x, y, kind);
    const FlottaTipus& fl = Flottak[AktFleet];
    // No mode was chosen beforehand, so the target decides: a hostile planet or fleet makes it an
    // attack (2), anything else a move (1).
    if (StarmapVillogasMode == 0) {
        StarmapVillogasMode = 1;
        if ((kind == 1 && smin_hostile_planet(target, fl.fTulaj)) || (kind == 2 && smin_hostile_fleet(target, fl.fTulaj))) {
            StarmapVillogasMode = 2;
            TutorialCheckEvent(17);
            TutorialCheckEvent(31);
        }
    }
    int type = StarmapVillogasMode;
    // A fleet in battle takes no order, but the mode is still cleared at the end and the click is
    // used up.
    if (!(fl.fFlags & fCsataban)) {
        const bool planet = kind == 1 && smin_planet(target), fleet = kind == 2 && smin_fleet_used(target);
        // A route being drawn (13, 14) moves like a plain move.
        const bool move = type == 1 || type == 13 || type == 14;
        // Moves are accepted to any place except the fleet itself. An attack needs a foreign
        // inhabited planet or a foreign fleet, so Ctrl on bare space or on an empty planet sends
        // nothing.
        const bool accepted = (move && !(fleet && target == AktFleet)) ||
                              (type == 2 && planet && Bolygok[target].pTulaj != EN && Bolygok[target].pTulaj != 0) ||
                              (fleet && Flottak[target].fTulaj != EN);
        if (accepted) {
            // Shift turns even a click on a planet or fleet into a waypoint at that spot. When
            // this is false, the target is a checked planet or a checked fleet, and the branches
            // below index the tables relying on that.
            const bool point = kind <= 0 || KeyShift || (!planet && !fleet);
            if (point) {
                if (KeyShift) type = smin_waypoint_type(x, y);
                float px, py;
                smin_order_point(x, y, px, py);
                smin_send_order(type, 0, px, py);
            } else {
                // The kind doubles as the record's target type, and the target's number travels in
                // the x coordinate, the way smin_current_target reads it back.
                smin_send_order(type, kind, float(target), 0);
            }
            const bool own = fl.fTulaj == EN;
            if (type == 2) {
                StarmapLastCommandString = GetString(2, 4, 11);
                // The voice follows from the fleet number, so a fleet keeps its voice: fleet 7
                // gives 7 % 3 + 1 = 2. The second argument is 2 for an attack, 0 for a move and 1
                // for a selection.
                if (own) StarmapSpeaker.Play(AktFleet % 3 + 1, 2);
            } else {
                StarmapLastCommandString = GetString(2, 4, 10);
                if (own) {
                    if (KeyShift)
                        PlaySoundGlobal(SMIN_CLICK);
                    else
                        StarmapSpeaker.Play(AktFleet % 3 + 1, 0);
                }
            }
            if (point)
                StarmapLastCommandString += GetString(2, 4, 12);
            else if (planet)
                StarmapLastCommandString += Bolygok[target].pNev;
            else
                StarmapLastCommandString += Birodalom_Nev[std::min<int>(Flottak[target].fTulaj, 18)] +
                                            GetString(2, 4, Flottak[target].fFlags & fWormhole ? 13 : 14);
            StarmapLastCommandTime = 100;
            StarmapLastCommandMod = type;
        }
    }
    // The mode is cleared after a refused order too, so the next left press selects again instead
    // of repeating the attempt.
    StarmapVillogasMode = 0;
    Mouse_FelengedesMajdMegvar = true;
}

// Route drawing with the gesture switch: a waypoint every call while the button is held, without feedback.
void smin_route_drawing() {
    const float x = float(Mouse_x), y = float(Mouse_y);
    int kind = 0;
    smin_pick_target(x, y, kind);
    const int type = smin_waypoint_type(x, y);
    float px, py;
    smin_order_point(x, y, px, py);
    smin_send_order(type, 0, px, py);
    // Leaving 13 or 14 in the mode keeps smin_map from taking the button as a new selection once
    // Shift is let go; smin_fleet_order then treats it as a move.
    StarmapVillogasMode = type;
}

// The production redirect's target click.
void smin_redirect() {
    PlaySoundGlobal(SMIN_CLICK);
    int found = 0;
    const int p = SelectNearestPlanet(float(Mouse_x), float(Mouse_y), 1, &found);
    if (found && smin_planet(p)) {
        // Clicking the producing planet itself sends target 0, which ends the redirect instead of
        // pointing the planet at itself.
        int from = AktPlanet, to = p == AktPlanet ? 0 : p;
        Multi_Send(MULTI_REDIRECT, EN, 4, &from, 4, &to, 0);
    }
    // The mode ends even when no planet was hit, so a miss leaves the old redirect as it was.
    StarmapAtiranyitasMode = 0;
    Mouse_FelengedesMajdMegvar = true;
}

// A press on the map picks the unit under the pointer and opens the radial menu around the press point.
void smin_select() {
    // One selection per press: the flag is cleared at the end and a release has to set it again,
    // otherwise a held button would pick anew on each call.
    if (!Mouse_VoltFelengedes) return;
    int kind = 0;
    const int unit = StarmapUnitUnderPointer(&kind);
    if (kind == 1 && smin_planet(unit)) {
        StarmapMode = 1;
        AktPlanet = unit;
        // A rename belongs to the unit selected before, so it is dropped as soon as the selection
        // moves on.
        smin_cancel_rename();
        StarmapProductPlanetChange();
    } else if (kind == 2 && smin_fleet_used(unit)) {
        StarmapMode = 2;
        AktFleet = unit;
        if (Flottak[unit].fTulaj == EN) StarmapSpeaker.Play(unit % 3 + 1, 1);
        smin_cancel_rename();
    }
    if ((kind == 1 && smin_planet(unit)) || (kind == 2 && smin_fleet_used(unit))) {
        StarmapRopIkonMod = true;
        RopIkonFrame = 0;
        RopIkonFazis = 1;
    }
    // This is the menu's origin. The press point lies at (82, 84) in it, more than 30 from each of
    // the four icon places, so letting go without moving chooses nothing.
    LastMouseX = Mouse_x - 82;
    LastMouseY = Mouse_y - 84;
    Mouse_VoltFelengedes = false;
}

void smin_map() {
    // Letting go closes the menu and passes on the icon under the pointer. AktRopIkon2 is 0 when
    // none was hit or the menu had not yet reached frame 50, and then no action follows.
    if (Mouse_Felenged && StarmapRopIkonMod) {
        StarmapRopIkonMod = false;
        RopIkonFazis = 2;
        RopIkonFrame = 0;
        AktRopIkon = AktRopIkon2;
        return;
    }
    const bool fleet = StarmapMode == 2 && smin_takes_orders(AktFleet);
    // This branch is taken even for a fleet that takes no orders: nothing is sent, but the drag
    // does not select other units either.
    if (Mouse_Gomb && smin_gestures() && Mouse_Bal && KeyShift && StarmapMode == 2 && smin_fleet_used(AktFleet)) {
        if (fleet) smin_route_drawing();
    } else if ((Mouse_Bal && StarmapVillogasMode == 0 && StarmapAtiranyitasMode == 0) ||
               (Mouse_Gomb && StarmapRopIkonMod)) {
        smin_select();
    } else if (Mouse_Gomb) {
        // What is left is a button during an order or redirect mode, or a button other than the
        // left. A fleet takes it as an order, an own planet as the redirect's target.
        if (fleet)
            smin_fleet_order();
        else if (StarmapMode == 1 && smin_planet(AktPlanet) && Bolygok[AktPlanet].pTulaj == EN)
            smin_redirect();
    } else {
        return;
    }
    Mouse_Megfogva = true;
}

void smin_colony_screen() {
    if (KepernyokLetiltva[SCREEN_COLONY] || !smin_planet(AktPlanet)) return;
    // While the tutorial waits for event 28, the planet named as its main one does not open the
    // screen, so the step is only completed with another planet.
    if (TutorialEvent == 28) {
        if (std::strcmp(Bolygok[AktPlanet].pNev, Tutorial_MainBolygoNeve) == 0) return;
        AktKepKell = SCREEN_COLONY;
        TutorialCheckEvent(28);
        return;
    }
    AktKepKell = SCREEN_COLONY;
}

void smin_satellite(int kind) {
    PlaySoundGlobal(SMIN_CLICK);
    int p = AktPlanet;
    Multi_Send(MULTI_SATELLITE, EN, 4, &p, 4, &kind, 0);
    TutorialCheckEvent(43);
    StarmapSatelliteElkuldve = true;
}

void smin_coloniser(int kind) {
    PlaySoundGlobal(SMIN_CLICK);
    int p = AktPlanet;
    Multi_Send(MULTI_COLONISE, EN, 4, &p, 4, &kind, 0);
    // The coloniser key reads this flag too and refuses while it is set, so menu and key do not
    // both send one.
    StarmapKolonizaloElkuldve = true;
}

// A trader fleet carrying the infection turns to a random inhabited planet, at once (single player only).
void smin_random_course() {
    if (MultiPlayerMode || !smin_fleet_used(AktFleet)) return;
    PlaySoundGlobal(SMIN_CLICK);
    RndInitValasztas();
    int chosen = 0;
    // Each inhabited planet gets a draw and a later success replaces an earlier one, so higher
    // numbers are favoured. If no draw succeeds, chosen stays 0 and the fleet keeps its course.
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p)
        if (Bolygok[p].pTulaj != 0 && RndValasztas(0, 1)) chosen = p;
    if (chosen > 0) FlottaMozgat(AktFleet, 1, 1, float(chosen), 0);
}

void smin_deploy() {
    if (MultiPlayerMode || !smin_fleet_used(AktFleet) || !Hajok) return;
    for (int h = 1; h <= OsszHanyHajo; ++h)
        if (Hajok[h].hFlotta == AktFleet && Hajok[h].hTerv == SMIN_WORMHOLE_DEVICE) {
            PlaySoundGlobal(SMIN_CLICK);
            Story_PlayerSpecial(17, AktFleet);
            HajoDelete(h);
            // One device is used per call, and the loop must not go on over the ship table after a
            // deletion.
            return;
        }
}

// Runs on every input call; the usual 0 falls through to the default. The number comes from the
// radial menu's icon or, as 1 and 2, from zones 10 and 11.
void smin_action(int action) {
    switch (action) {
    case 1: StarmapTransferAction(); break;
    case 2: StarmapProductionToggle(); break;
    case 3:
        PlaySoundGlobal(SMIN_CLICK);
        StarmapAtiranyitasMode = 1 - StarmapAtiranyitasMode;
        break;
    case 4: smin_colony_screen(); break;
    case 5: smin_satellite(1); break;
    case 6: smin_satellite(2); break;
    case 7: smin_coloniser(2); break;
    case 8: smin_coloniser(1); break;
    case 9: StarmapTanksInfoOpen(); break;
    case 13: StarmapSplitRequest(); break;
    case 14: StarmapFleetTransferOpen(); break;
    case 16: smin_random_course(); break;
    case 17: smin_deploy(); break;
    case 18: Story_PlayerSpecial(18, AktPlanet); break;
    default: break;
    }
}

// The info panel (zone 8) with a planet selected.
void smin_info_planet(bool both) {
    // The flag covers the whole change of view and is cleared on the last line, so an early return
    // in between would leave it set.
    IdoPauseMertAtlepesAlattVan = true;
    StarmapTanksInfo = false;
    PlaySoundGlobal(SMIN_ZOOM_SOUND);
    // A production panel that is open or still sliding in is closed first; a press of both
    // buttons, meant for renaming, leaves it.
    if (!both && (StarmapProductMode || (StarmapPModeIn && StarmapPDir))) StarmapProductionClose();
    if (!smin_gestures() && both)
        smin_rename_planet();
    else if (Mouse_Felenged_Bal)
        StarmapPlanetInfoBe();
    else
        smin_colony_screen();
    AktIkon = AktIkon2 = 0;
    FRISSITES_IGAZIT();
    IdoPauseMertAtlepesAlattVan = false;
}

// The info panel (zone 8) with a fleet selected.
void smin_info_fleet(bool both) {
    // Remembers which panel this click closed, so the code below neither reopens it nor zooms in
    // twice. A left click on the open list only closes it and zooms out; a left click on an open
    // transfer closes that and opens the list at the present zoom.
    enum { none, list, transfer } closed = none;
    bool closed_tank_transfer = false;
    PlaySoundGlobal(SMIN_CLICK);
    StarmapTanksInfo = false;
    smin_cancel_rename();
    if (!both) {
        if (StarmapFleetMode) {
            if (Mouse_Felenged_Bal) StarmapKiZoomol();
            InfoRemoveAlap();
            StarmapFleetMode = false;
            StarmapFleetUnload = true;
            StarmapFleetObjLoaded = StarmapFleetCalculated = false;
            Mouse_FelengedesMajdMegvar = true;
            closed = list;
        }
        if (StarmapTransferMode) {
            PlaySoundGlobal(SMIN_CLICK);
            // Read before TransferOff(), because the split decision below still needs to know
            // which kind of transfer was open.
            closed_tank_transfer = StarmapTransferTankMode;
            // The view zooms out only if nothing follows: a left click goes on to the list, and a
            // closed tank transfer may go on to the split.
            if (!Mouse_Felenged_Bal && !StarmapTransferTankMode) StarmapKiZoomol();
            Mouse_FelengedesMajdMegvar = true;
            TransferOff();
            closed = transfer;
        }
    }
    const FlottaTipus& fl = Flottak[AktFleet];
    const bool own = fl.fTulaj == EN;
    if (!smin_gestures() && both && own) {
        smin_rename_fleet();
    } else if (Mouse_Felenged_Bal) {
        GetENRadarKifejlesztve();
        if ((own || DEBUGX) && closed != list) {
            if (closed == none) StarmapBeZoomol(fl.fx, fl.fy, 590);
            StarmapFleetListOpen();
        }
    } else if (own && !TutorialSplitDisabled && (closed != transfer || closed_tank_transfer) &&
               !(fl.fFlags & fCsataban)) {
        if (closed == none) StarmapBeZoomol(fl.fx, fl.fy, 590);
        // No second request goes out while one is still marked as sent.
        if (StarmapTransferOnElkuldve == 0) StarmapSplitRequest();
    }
    AktIkon = AktIkon2 = 0;
}

void smin_info_panel() {
    const bool both = Mouse_Bal && Mouse_Jobb;
    // A long touch on the name starts the rename with gestures.
    if (smin_gestures() && Mouse_Bal && qtv_is_long_touch() && qtv_starmap_rename_check() && !IOMode) {
        if (StarmapMode == 1 && smin_planet(AktPlanet)) {
            PlaySoundGlobal(SMIN_CLICK);
            smin_rename_planet();
        } else if (StarmapMode == 2 && smin_own_fleet(AktFleet) && !Flottak[AktFleet].fSpec()) {
            PlaySoundGlobal(SMIN_CLICK);
            smin_rename_fleet();
        }
        return;
    }
    // A single button acts on release, both buttons together already while held.
    if (!Mouse_Felenged && !both) return;
    if (StarmapMode == 1 && smin_planet(AktPlanet))
        smin_info_planet(both);
    else if (StarmapMode == 2 && smin_fleet_used(AktFleet) && !Flottak[AktFleet].fSpec())
        smin_info_fleet(both);
}

// The selected fleet vanished or went out of sight: another one, or the planet selection.
void smin_selection_check() {
    if (StarmapMode != 2) return;
    const FlottaTipus* f = smin_fleet(AktFleet) ? &Flottak[AktFleet] : nullptr;
    // A selected wormhole is kept without the visibility test.
    if (f && (f->fFlags & fWormhole)) return;
    const bool free = !f || f->fTulaj == 255;
    // The range of EN is tested before it indexes fLathato; an empire number out of range counts
    // as seeing nothing.
    const bool unseen = f && (EN < 0 || EN > 18 || !f->fLathato[EN] || (f->fAllapot & fHidden)) && !DEBUGX &&
                        !f->fMindigLathato() && !MultiModes_AlarmShows(AktFleet);
    if (!free && !unseen) return;
    const auto first = [](auto ok) {
        for (int g = 1; g <= OsszHanyFlotta; ++g)
            if (Flottak[g].fTulaj != 255 && ok(Flottak[g])) return g;
        return 0;
    };
    // The lowest-numbered own fleet that is not hidden comes first, then any own fleet, then any
    // fleet in sight. With none at all the selection returns to the planet.
    int g = first([](const FlottaTipus& m) { return m.fTulaj == EN && !(m.fAllapot & fHidden); });
    if (!g) g = first([](const FlottaTipus& m) { return m.fTulaj == EN; });
    if (!g)
        g = first([](const FlottaTipus& m) {
            // The fleet's number is recovered from its position in the table, since the test
            // receives only the record.
            return (EN >= 0 && EN <= 18 && m.fLathato[EN]) || m.fMindigLathato() || MultiModes_AlarmShows(int(&m - Flottak));
        });
    if (g)
        AktFleet = g;
    else
        StarmapMode = 1;
    // The name being edited belongs to the fleet just left, so its old text is put back.
    smin_cancel_rename();
}

QTV_AT_START(Legacy_RegisterReset([] { smin_name_field = 0; }));

} // namespace

void Starmap_Main() {
    AktRopIkon = AktRopIkon2 = 0;

    // A press outside the info panel (zone 8) gives the old name back; a press inside ends the
    // entry and keeps what was typed.
    if (Mouse_Lenyom && IOMode && IOAzonosito / 10 == 2) {
        if (AktIkon2 != 8) smin_cancel_rename();
        IOMode = false;
    }

    if ((AktIkon2 >= 1 && AktIkon2 <= 6 && !smin_gestures()) || AktIkon2 == 7) StarmapCameraInput();
    // Zone 9 closes whatever is open: the tank panel here, the close-up next, the production panel
    // and the lists further down.
    if (AktIkon2 == 9 && StarmapTanksInfo) StarmapTanksInfo = false;
    if (StarmapPlanetInfoMod && ((AktIkon2 == 8 && Mouse_Felenged_Bal) || AktIkon2 == 11 || AktIkon2 == 9))
        StarmapPlanetInfoKi();
    if (AktIkon2 >= 12 && AktIkon2 <= 50) StarmapProductionInput();

    if (StarmapRopIkonMod && RopIkonFrame >= 50) {
        const int dx = Mouse_x - LastMouseX, dy = Mouse_y - LastMouseY;
        for (int p = 1; p <= 4; ++p) {
            // The icon places lie more than 60 apart, so their circles of radius 30 do not overlap
            // and the order of the loop does not matter. Place 3, for example, is hit after moving
            // about 50 to the right.
            const int ex = Starmap_RopIkonX[p] - dx, ey = Starmap_RopIkonY[p] - dy;
            if (ex * ex + ey * ey <= 30 * 30) AktRopIkon2 = StarmapRopIkonok[p];
        }
    }

    if (AktIkon2 == 53) smin_map();
    if (AktIkon2 == 10 || AktIkon2 == 11) {
        AktRopIkon = AktIkon2 - 9;
        PlaySoundGlobal(SMIN_CLICK);
        // The zone is used up here, so the later zone tests of this call do not see it.
        AktIkon2 = 0;
    }
    smin_action(AktRopIkon);

    if (AktIkon2 == 8) {
        smin_info_panel();
        if (Mouse_Gomb) Mouse_Megfogva = true;
    }
    if (AktIkon2 == 9 && (StarmapProductMode || (StarmapPModeIn && StarmapPDir)) && !TutorialExitGombDisabled)
        StarmapProductionClose();
    if ((AktIkon2 >= 67 && AktIkon2 <= 82) || AktIkon2 == 87 ||
        (AktIkon2 == 9 && (StarmapTransferMode || StarmapFleetMode)))
        StarmapListInput();
    if (AktIkon2 >= 90 && AktIkon2 <= 110) StarmapPlanetSettingsInput();

    // Runs after all actions, so a selection made in this call is checked before the call ends.
    smin_selection_check();

    // One turn is added to a negative angle, so -0.1 becomes about 6.183; fmod then takes off full
    // turns.
    if (StarmapRotate < 0) StarmapRotate = float(double(StarmapRotate) + 6.283185307179586);
    StarmapRotate = std::fmod(StarmapRotate, 6.2831854820251465f);
}
