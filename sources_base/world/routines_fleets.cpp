// Fleets and their way-point routes; see the header.
#include "sources_base/world/routines_fleets.h"

#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Manages the fleet table and the way-point pool, and answers nearest-fleet, nearest-planet and
// building queries. A fleet stores the index of its first way point, and entries are chained by
// index. FlottaMozgat replaces the order and drops the route, except when order 13 or 14 extends a
// flight to a place; FlottaTovabbMozgat then takes the points one by one. Creating, deleting,
// merging and sending out colonisers must keep the per-empire counts in step. Freed fleet records
// are reused, so orders aimed at a fleet are cancelled or redirected before it is freed.
WaypointTipus* Waypointek = nullptr;
// The highest entry handed out so far, not the number in use: freed entries stay below it, marked
// by next = -1. Entry 0 is not handed out, so index 0 can mean "no way point".
int32_t OsszHanyWaypoint = 0;
int32_t AllocWaypoint = 0;

int32_t OsszHanySajatFlotta[19];
// DeleteKolonizalo and DeleteTerraformalo lower these two counts when a ship is sent out, and
// FlottaMozgat raises them again when that fleet gets another order.
int32_t OsszHanyKolonizalo[19];
int32_t OsszHanyTerraformalo[19];

namespace {

// The text entry that renames the selected fleet.
constexpr int IO_FLOTTA_ATNEVEZES = 22;
// The pool grows by this many entries.
constexpr int WAYPOINT_NOVEKMENY = 510;
// A link is 16 bits wide: no entry beyond this can be addressed.
constexpr int WAYPOINT_MAX = 32767;

// Both special values of next, 0 for the end of a route and -1 for a free entry, fail this test,
// so a walk stops on either.
bool waypointIndex(int w) { return Waypointek && w >= 1 && w <= OsszHanyWaypoint; }

// The last entry of a route, 0 for an empty one. A damaged chain (a loop) cannot hold the walk longer than the
// pool has entries.
int utolsoWaypoint(int first) {
    int w = first;
    if (!waypointIndex(w)) return 0;
    for (int lepes = 0; lepes < OsszHanyWaypoint && waypointIndex(Waypointek[w].next); ++lepes)
        w = Waypointek[w].next;
    return w;
}

// Appends a pool entry as the route's last way point.
void hozzafuz_routines_fleets(FlottaTipus& flotta, int w) {
    // The caller sets the entry's next to 0 first and makes sure the entry is not already on this
    // route; otherwise the chain would run on into other entries or back into itself.
    int utolso = utolsoWaypoint(flotta.fWaypoint);
    if (utolso) Waypointek[utolso].next = int16_t(w);
    else flotta.fWaypoint = int16_t(w);
}

// At most 20 characters; the rest of the field is zeros.
void nevBeallit(FlottaTipus& flotta, const char* nev) {
    // Clearing first guarantees the closing zero, since at most one byte less than the field is
    // copied. For the same reason nev must not point into this fleet's own fNev: it would be wiped
    // before the copy.
    std::memset(flotta.fNev, 0, sizeof flotta.fNev);
    if (nev) std::memcpy(flotta.fNev, nev, strnlen(nev, sizeof flotta.fNev - 1));
}

bool hasonlitNev(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// A fleet's coloniser bit 5 stays only with a computer owner and units beside its colonisers and terraformers.
void atiranyitottTorles(FlottaTipus& flotta) {
    bool ember = BirodalomIndex(flotta.fTulaj) && PlayerKi[flotta.fTulaj] == 1;
    // An empty fleet has 0 + 0 == 0 and loses the bit too.
    if (ember || flotta.fHanyKolonizalo + flotta.fHanyTerraformalo == flotta.fHanyHajo)
        flotta.fFlags &= uint16_t(~fSpecAtiranyitott);
}

// Sets the view's flags and nothing more; FlottaDelete follows it with StarmapKiZoomol.
void flottaNezetBezar() {
    StarmapFleetMode = false;
    StarmapFleetUnload = true;
    StarmapFleetObjLoaded = false;
    StarmapFleetCalculated = false;
}

void transzferNezetBezar() {
    StarmapTransferMode = false;
    StarmapTransferUnload = true;
    StarmapTransferObjLoaded = false;
    StarmapTransferCalculated = false;
}

// The first ship of fleet f (in table order) whose design has the role.
int elsoHajo(int f, uint8_t TervTipus::*szerep) {
    int e = Flottak[f].fTulaj;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        if (Hajok[h].hTerv == SZABAD_TERV || Hajok[h].hFlotta != f) continue;
        const TervTipus* terv = TervRekord(e, Hajok[h].hTerv);
        // The role is passed as a member pointer, so one search serves tKolonizalo and
        // tTerraformalo. The record is looked up with the fleet owner's number because design
        // numbers count within an empire's table.
        if (Hajok[h].hTerv > 0 && terv && terv->*szerep) return h;
    }
    return 0;
}

// Both distances are sums of axis differences cut to whole numbers, not straight lines. From
// (10.5, 4) to (8, 1), tav2xy gives 2 * 2.5 + 3 = 8 and tavxy gives 2.5 + 3 = 5.5, cut to 5.
// Results of the two must not be compared with each other.
int tav2xy(float fx, float fy, int x, int y) { return int(2.0f * std::fabs(fx - float(x)) + std::fabs(fy - float(y))); }
int tavxy(float fx, float fy, int x, int y) { return int(std::fabs(fx - float(x)) + std::fabs(fy - float(y))); }

// darab selects the count that must be above 0, and uton the flag of fleets already sent out,
// which are passed over. On equal distance the lowest fleet number wins, because only a smaller
// distance replaces the best.
int legkozelebbiSzallito(int x, int y, int e, int16_t FlottaTipus::*darab, uint16_t uton) {
    int legjobb = 0;
    int hatar = 99999999;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& flotta = Flottak[f];
        if (flotta.fTulaj == SZABAD_FLOTTA || flotta.fTulaj != e) continue;
        if (flotta.*darab <= 0 || (flotta.fFlags & uton)) continue;
        int d = tav2xy(flotta.fx, flotta.fy, x, y);
        if (d < hatar) {
            hatar = d;
            legjobb = f;
        }
    }
    return legjobb;
}

} // namespace

// Checks the range only: the record of a freed fleet is returned as well. The pointer must not be
// kept across FlottaNew, which may reallocate the table.
FlottaTipus* FlottaRekord(int f) { return f >= 1 && f <= OsszHanyFlotta && Flottak ? &Flottak[f] : nullptr; }

void WaypointTipus::Clear() {
    // An entry already free ends the walk, and so does a link outside the pool.
    WaypointTipus* w = this;
    // The link is read before it is overwritten with -1, as the rest of the chain can be reached
    // only through it. The step limit and the -1 test both end the walk on a looped chain.
    for (int lepes = 0; w && w->next != -1 && lepes <= OsszHanyWaypoint; ++lepes) {
        int kovetkezo = w->next;
        w->next = -1;
        w = waypointIndex(kovetkezo) ? &Waypointek[kovetkezo] : nullptr;
    }
}

bool FlottaNevLatszik(int f) {
    const FlottaTipus* flotta = FlottaRekord(f);
    return flotta && !hasonlitNev(flotta->fNev, AlapFlottaNev);
}

// Returns the new fleet's number, or 0 for an invalid owner or a table that cannot grow. The fleet
// starts without ships, orders or route and is visible to its owner alone; ships are moved in
// afterwards by the caller.
int FlottaNew(const char* name, int owner, int identifier, float x, float y, float speed) {
    if (!BirodalomIndex(owner)) {
        SDL_Log("FlottaNew: no fleet for owner %d", owner);
        return 0;
    }
    if (!name) name = "";
    // The count already includes the new fleet, so an empire with two fleets tries "name 3". If
    // the pass meets one of its fleets called that, the candidate becomes "name 4" and the pass
    // goes on. The numbered form is used only when name equals AlapFlottaNev.
    int n = ++OsszHanySajatFlotta[owner];
    char jelolt[64];
    std::snprintf(jelolt, sizeof jelolt, "%s %d", name, n);
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (Flottak[f].fTulaj == owner && hasonlitNev(Flottak[f].fNev, jelolt))
            std::snprintf(jelolt, sizeof jelolt, "%s %d", name, ++n);
    }

    int uj = 0;
    // Searches from the top down, so the highest free number is reused first and the table grows
    // only when no record is free.
    for (int f = OsszHanyFlotta; f >= 1 && !uj; --f)
        if (Flottak[f].fTulaj == SZABAD_FLOTTA) uj = f;
    if (!uj) {
        // The table grows in steps of 100. The limit is tested again afterwards because it rises
        // only if the reallocation succeeded.
        if (OsszHanyFlotta >= MAXHANYFLOTTA) OldReallocate(&Flottak, int(sizeof(FlottaTipus)), &MAXHANYFLOTTA, MAXHANYFLOTTA + 100);
        if (OsszHanyFlotta >= MAXHANYFLOTTA) {
            // The table could not grow: no record to hand out.
            --OsszHanySajatFlotta[owner];
            return 0;
        }
        uj = ++OsszHanyFlotta;
    }

    // This reference may be taken only now, since the reallocation above can move the table.
    FlottaTipus& flotta = Flottak[uj];
    nevBeallit(flotta, hasonlitNev(name, AlapFlottaNev) ? jelolt : name);
    flotta.fTulaj = uint8_t(owner);
    flotta.fAzonosito = int16_t(identifier);
    flotta.fAllapot &= uint8_t(~(fHidden | fEltunes));
    flotta.fHovaVonulVissza = 0;
    for (int e = 1; e <= 18; ++e) flotta.fLathato[e] = 0;
    flotta.fLathato[owner] = 1;
    // Speeds are given in hundredths: 450 sets both fields to 4.5. A value of 1 or less leaves
    // fAbszolutSebesseg at 0, and exactly 0 stands for the default 6, giving fSebesseg 0.06.
    if (speed > 1.0f) {
        flotta.fSebesseg = flotta.fAbszolutSebesseg = speed / 100.0f;
    } else {
        if (speed == 0.0f) speed = 6.0f;
        flotta.fAbszolutSebesseg = 0.0f;
        flotta.fSebesseg = speed / 100.0f;
    }
    flotta.fx = x;
    flotta.fy = y;
    flotta.fMozgasTipus = flotta.fCelTipus = 0;
    flotta.fCelX = flotta.fCelY = 0.0f;
    flotta.fHanyKolonizalo = flotta.fHanyTerraformalo = 0;
    flotta.fWaypoint = 0;
    // The flags are cleared before the name's visibility bit is set from the name stored above.
    flotta.fFlags = 0;
    if (FlottaNevLatszik(uj)) flotta.fFlags |= fNeveLatszik;
    flotta.fHanyHajo = flotta.fHanyVadasz = flotta.fHanyTank = 0;
    flotta.fOsszEro = flotta.fOsszVadaszEro = flotta.fOsszTankEro = 0;
    flotta.fOsszHP = flotta.fOsszVadaszHP = flotta.fTovabbiOssz = flotta.fMaxTank = 0;
    flotta.fRadar = 0.0f;
    return uj;
}

// Does nothing for an unused fleet or one flagged fWormhole. The order of steps matters: followers
// are stopped, ships and tanks are removed, and only then is the record freed, because both loops
// find their units by the fleet number.
void FlottaDelete(int f) {
    if (!FlottaHasznalt(f) || (Flottak[f].fFlags & fWormhole)) return;
    // Fleets heading for this one are halted first. The number can be handed out again by
    // FlottaNew, and a follower left with it would then chase an unrelated fleet.
    for (int i = 1; i <= OsszHanyFlotta; ++i) {
        const FlottaTipus& masik = Flottak[i];
        if (masik.fTulaj != SZABAD_FLOTTA && masik.fMozgasTipus > 0 && masik.fCelTipus == 2 && int(masik.fCelX) == f)
            FlottaMozgat(i, 0, 0, 0.0f, 0.0f);
    }
    for (int h = 1; h <= OsszHanyHajo; ++h)
        if (Hajok[h].hTerv != SZABAD_TERV && Hajok[h].hFlotta == f) HajoDelete(h);
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == f) TankDelete(f, Tankok[k].kTerv, Tankok[k].kDarab);
    // The last ship of a computer player's fleet has deleted the fleet already.
    if (Flottak[f].fTulaj != SZABAD_FLOTTA) {
        // The owner test above keeps the count from being lowered twice when deleting the ships
        // has already freed the record.
        if (BirodalomIndex(Flottak[f].fTulaj)) --OsszHanySajatFlotta[Flottak[f].fTulaj];
        Flottak[f].fTulaj = SZABAD_FLOTTA;
    }
    // The rename entry and the views on this fleet are closed here, as they would otherwise stay
    // open on a freed record.
    if (f == AktFleet) {
        if (IOMode && IOAzonosito == IO_FLOTTA_ATNEVEZES) IOMode = false;
        if (StarmapFleetMode) {
            flottaNezetBezar();
            StarmapKiZoomol();
        }
    }
    if (AktKep == SCREEN_GALAXY_MAP && StarmapTransferMode && (f == StarmapTransferFlotta1 || f == StarmapTransferFlotta2)) {
        transzferNezetBezar();
        StarmapKiZoomol();
    }
}

// Gives a fleet a new order and target. For kind 1 and 2, x holds the number of the planet or
// fleet aimed at; for kind 0, x and y are a place. Order 0 with zeros halts the fleet.
void FlottaMozgat(int f, int order, int kind, float x, float y) {
    FlottaTipus* flotta = FlottaRekord(f);
    if (!flotta) return;
    // Orders 13 and 14 append a point to a flight to a place, and 14 also makes the route a
    // patrol. In any other state they become a plain order 1, which replaces the current order and
    // sets no patrol flag.
    if (order == 13 || order == 14) {
        if (flotta->fMozgasTipus == 1 && flotta->fCelTipus == 0) {
            FlottaAddWaypoint(f, x, y);
            if (order == 14) flotta->fFlags |= fJaror;
            return;
        }
        order = 1;
    }
    // A fleet sent to colonise or terraform was taken off its empire's count when it left. A new
    // order ends that mission, so the ship is counted again and the flag cleared; clearing it
    // keeps a second order from counting the ship twice.
    int e = flotta->fTulaj;
    if (flotta->fFlags & fSpecKolonizalo) {
        if (BirodalomIndex(e)) ++OsszHanyKolonizalo[e];
        flotta->fFlags &= uint16_t(~fSpecKolonizalo);
    }
    if (flotta->fFlags & fSpecTerraformalo) {
        if (BirodalomIndex(e)) ++OsszHanyTerraformalo[e];
        flotta->fFlags &= uint16_t(~fSpecTerraformalo);
    }
    atiranyitottTorles(*flotta);
    flotta->fMozgasTipus = int16_t(order);
    flotta->fCelTipus = int16_t(kind);
    flotta->fCelX = x;
    flotta->fCelY = y;
    // The old route belongs to the replaced order; left in place, its points would be flown to
    // after the new target.
    FlottaRemoveAllWaypoint(f);
}

// A fleet with a nonzero identifier keeps its present order.
void FlottaMozgatHaNincsAzonosito(int f, int order, int kind, float x, float y) {
    const FlottaTipus* flotta = FlottaRekord(f);
    if (flotta && flotta->fAzonosito == 0) FlottaMozgat(f, order, kind, x, y);
}

// Goes on to the next way point, or halts the fleet when the route is empty or its order is not a
// flight to a place.
void FlottaTovabbMozgat(int f) {
    FlottaTipus* flotta = FlottaRekord(f);
    if (!flotta) return;
    if (waypointIndex(flotta->fWaypoint) && flotta->fMozgasTipus == 1 && flotta->fCelTipus == 0) {
        // The target is copied before the entry is removed, because on a patrol the removal
        // overwrites that same entry with the fleet's present position.
        flotta->fCelX = Waypointek[flotta->fWaypoint].x;
        flotta->fCelY = Waypointek[flotta->fWaypoint].y;
        FlottaRemoveNextWaypoint(f);
    } else {
        FlottaMozgat(f, 0, 0, 0.0f, 0.0f);
    }
}

void FlottaAddWaypoint(int f, float x, float y) {
    FlottaTipus* flotta = FlottaRekord(f);
    if (!flotta) return;
    // A standing fleet takes the point as its target at once, so the pool holds only the points
    // after the current target. FlottaMozgat is called with order 1, which does not lead back
    // here.
    if (flotta->fMozgasTipus == 0) {
        FlottaMozgat(f, 1, 0, x, y);
        return;
    }
    int w = GetFreeWaypoint();
    // With the pool full the point is dropped and the route stays as it was.
    if (!w) return;
    Waypointek[w].x = x;
    Waypointek[w].y = y;
    // The entry comes from GetFreeWaypoint still marked free; this 0 both claims it and makes it
    // the end of the route.
    Waypointek[w].next = 0;
    hozzafuz_routines_fleets(*flotta, w);
}

// Takes the first point off the route. Without fJaror its entry returns to the pool; on a patrol
// the entry is reused for the fleet's present position and moved to the end. A fleet at A with
// route B, C that flies on to B is left with C, A, so the points keep circulating.
void FlottaRemoveNextWaypoint(int f) {
    FlottaTipus* flotta = FlottaRekord(f);
    if (!flotta || !waypointIndex(flotta->fWaypoint)) return;
    int w = flotta->fWaypoint;
    int kovetkezo = Waypointek[w].next;
    // The head moves on before the entry is appended again. With a single point the route is
    // briefly empty and the entry becomes its head; otherwise it would be found as the last entry
    // and linked to itself.
    flotta->fWaypoint = int16_t(waypointIndex(kovetkezo) ? kovetkezo : 0);
    if (!(flotta->fFlags & fJaror)) {
        Waypointek[w].next = -1;
        return;
    }
    Waypointek[w].x = flotta->fx;
    Waypointek[w].y = flotta->fy;
    Waypointek[w].next = 0;
    hozzafuz_routines_fleets(*flotta, w);
}

void FlottaRemoveAllWaypoint(int f) {
    FlottaTipus* flotta = FlottaRekord(f);
    if (!flotta || flotta->fWaypoint == 0) return;
    int elso = flotta->fWaypoint;
    // The fleet's link is cut before the chain is freed, so it does not point at entries that can
    // be handed out again.
    flotta->fWaypoint = 0;
    flotta->fFlags &= uint16_t(~fJaror);
    if (waypointIndex(elso)) Waypointek[elso].Clear();
}

// Returns an entry whose next is still -1, or 0 when the pool is full. The caller must set next
// before asking again, or the same entry is handed out twice. The call can also move the pool, so
// pointers into Waypointek do not survive it.
int GetFreeWaypoint() {
    if (!Waypointek) OsszHanyWaypoint = AllocWaypoint = 0;
    for (int w = 1; w <= OsszHanyWaypoint; ++w)
        if (Waypointek[w].next == -1) return w;
    if (OsszHanyWaypoint >= WAYPOINT_MAX) {
        SDL_Log("GetFreeWaypoint: the way-point pool is full (%d entries)", OsszHanyWaypoint);
        return 0;
    }
    // The pool grows before it is quite full: the first call gives 0 >= 0 - 3 and allocates 510
    // entries, and the next growth comes once 507 are handed out with none free.
    if (OsszHanyWaypoint >= AllocWaypoint - 3) {
        size_t darab = size_t(AllocWaypoint) + WAYPOINT_NOVEKMENY;
        auto* uj = new WaypointTipus[darab];
        // Zeros, padding included: saved games and the world hash see the reserved bytes.
        std::memset(static_cast<void*>(uj), 0, darab * sizeof(WaypointTipus));
        // Entries keep their index in the new array, so the links in fleets and between entries
        // stay valid without being rewritten.
        if (Waypointek && OsszHanyWaypoint > 0)
            std::memcpy(static_cast<void*>(uj + 1), Waypointek + 1, size_t(OsszHanyWaypoint) * sizeof(WaypointTipus));
        delete[] Waypointek;
        Waypointek = uj;
        AllocWaypoint += WAYPOINT_NOVEKMENY;
    }
    int w = ++OsszHanyWaypoint;
    Waypointek[w].next = -1;
    return w;
}

// Merges fleet b into a: a keeps its number, orders and route, receives the ships and tanks, and
// b's record is freed. Nothing happens when the two are the same or out of range.
void FlottaOsszevon(int a, int b) {
    if (a < 1 || a > OsszHanyFlotta || b < 1 || b > OsszHanyFlotta || a == b) return;
    FlottaTipus& fa = Flottak[a];
    FlottaTipus& fb = Flottak[b];
    if (IOMode && IOAzonosito == IO_FLOTTA_ATNEVEZES && (AktFleet == a || AktFleet == b)) IOMode = false;

    // a takes from b the larger radar range, the name if its own is still AlapFlottaNev, and the
    // identifier if it has none. The visibility bit is set after the name, on which it depends.
    if (fb.fRadar > fa.fRadar) fa.fRadar = fb.fRadar;
    if (hasonlitNev(fa.fNev, AlapFlottaNev)) std::memcpy(fa.fNev, fb.fNev, sizeof fa.fNev);
    if (fa.fAzonosito == 0) fa.fAzonosito = fb.fAzonosito;
    if (FlottaNevLatszik(a)) fa.fFlags |= fNeveLatszik;
    else fa.fFlags &= uint16_t(~fNeveLatszik);

    // Followers of b follow a. a itself is left alone: following itself would be no order at all.
    for (int i = 1; i <= OsszHanyFlotta; ++i) {
        FlottaTipus& masik = Flottak[i];
        if (i == a || i == b || masik.fTulaj == SZABAD_FLOTTA) continue;
        if (masik.fMozgasTipus > 0 && masik.fCelTipus == 2 && int(masik.fCelX) == b) {
            // FlottaMozgat may clear this bit through atiranyitottTorles. Redirecting a follower
            // is not a new decision about it, so the bit is saved and put back as it was.
            uint16_t bit5 = masik.fFlags & fSpecAtiranyitott;
            FlottaMozgat(i, masik.fMozgasTipus, 2, float(a), 0.0f);
            masik.fFlags = uint16_t((masik.fFlags & ~fSpecAtiranyitott) | bit5);
        }
    }

    for (int h = 1; h <= OsszHanyHajo; ++h)
        if (Hajok[h].hTerv != SZABAD_TERV && Hajok[h].hFlotta == b) HajoAtpakol(h, a);
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == b) TankAtpakol(b, a, Tankok[k].kTerv, Tankok[k].kDarab);

    if (BirodalomIndex(fb.fTulaj)) --OsszHanySajatFlotta[fb.fTulaj];
    fb.fTulaj = SZABAD_FLOTTA;

    // Tested before the numbers are replaced below: afterwards both sides would hold a, and the
    // pair could no longer be recognised.
    if ((StarmapTransferFlotta1 == a && StarmapTransferFlotta2 == b) ||
        (StarmapTransferFlotta1 == b && StarmapTransferFlotta2 == a))
        transzferNezetBezar();
    // Runs after the ships have moved, since it compares the merged fleet's coloniser and
    // terraformer counts with its ship count.
    atiranyitottTorles(fa);
    if (AktFleet == b) AktFleet = a;
    if (StarmapTransferFlotta1 == b) StarmapTransferFlotta1 = a;
    if (StarmapTransferFlotta2 == b) StarmapTransferFlotta2 = a;
}

// Rebuilds the unit totals of fleets and planets from the ship and tank tables. All sums are set
// to zero first, as the units are then added one by one and old values would be counted twice.
void FlottakUjraSzamol() {
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        FlottaTipus& flotta = Flottak[f];
        if (flotta.fTulaj == SZABAD_FLOTTA) continue;
        flotta.fHanyHajo = flotta.fHanyVadasz = flotta.fHanyTank = 0;
        flotta.fOsszEro = flotta.fOsszVadaszEro = flotta.fOsszTankEro = 0;
        flotta.fOsszHP = flotta.fOsszVadaszHP = flotta.fTovabbiOssz = flotta.fMaxTank = 0;
        flotta.fHanyKolonizalo = flotta.fHanyTerraformalo = 0;
    }
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p)
        Bolygok[p].pHanyTank = Bolygok[p].pTankEro = Bolygok[p].pTankEgyeb = 0;
    for (int e = 1; e <= 18; ++e) OsszHanyKolonizalo[e] = OsszHanyTerraformalo[e] = 0;

    // Units pointing beyond the fleet table are freed before the summing, which would otherwise
    // index records past its end. Tanks on a planet carry a negative kTulaj and are not touched by
    // this test.
    for (int h = 1; h <= OsszHanyHajo; ++h)
        if (Hajok[h].hFlotta > OsszHanyFlotta) Hajok[h].hTerv = SZABAD_TERV;
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTulaj > OsszHanyFlotta) Tankok[k].kTerv = SZABAD_TERV;

    for (int h = 1; h <= OsszHanyHajo; ++h)
        if (Hajok[h].hTerv != SZABAD_TERV) HajoFlottahozHozzaszamol(Hajok[h].hFlotta, Hajok[h].hTerv, +1);
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTerv != SZABAD_TERV) TankFlottahozHozzaszamol(Tankok[k].kTulaj, Tankok[k].kTerv, Tankok[k].kDarab);
}

// Sends one coloniser of fleet f to the planet and returns the number of the fleet that flies, or
// 0 if there is none. A fleet with fewer than two ships goes itself under the new name; a larger
// one splits the ship off into a new fleet.
int DeleteKolonizalo(int f, int planet) {
    if (!FlottaHasznalt(f)) return 0;
    int h = elsoHajo(f, &TervTipus::tKolonizalo);
    if (!h) return 0;
    int e = Flottak[f].fTulaj;
    int megy = f;
    if (Flottak[f].fHanyHajo < 2) {
        nevBeallit(Flottak[f], "Colonization");
    } else {
        // FlottaNew may move the table, so the code goes on with fleet numbers and indexes Flottak
        // afresh after the call.
        megy = FlottaNew("Colonization", e, 0, Flottak[f].fx, Flottak[f].fy, 0.0f);
        if (!megy) return 0;
        HajoAtpakol(h, megy);
    }
    FlottaMozgat(megy, 1, 1, float(planet), 0.0f);
    // The flag is set after the order: FlottaMozgat clears it and would count the ship as
    // available again.
    Flottak[megy].fFlags |= fSpecKolonizalo;
    if (BirodalomIndex(e)) --OsszHanyKolonizalo[e];
    if (megy != f && Flottak[f].fHanyHajo == 0) FlottaDelete(f);
    return megy;
}

// The ship is split off into a new fleet whatever the size of f. As with colonisers, the order
// comes before the flag, which FlottaMozgat would clear.
void DeleteTerraformalo(int f, int planet) {
    if (!FlottaHasznalt(f)) return;
    int h = elsoHajo(f, &TervTipus::tTerraformalo);
    if (!h) return;
    int e = Flottak[f].fTulaj;
    int megy = FlottaNew("Terraformer", e, 0, Flottak[f].fx, Flottak[f].fy, 0.0f);
    if (!megy) return;
    HajoAtpakol(h, megy);
    FlottaMozgat(megy, 1, 1, float(planet), 0.0f);
    Flottak[megy].fFlags |= fSpecTerraformalo;
    if (BirodalomIndex(e)) --OsszHanyTerraformalo[e];
}

// A terraformer on its way to the planet counts as well as a coloniser.
bool IndultEKolonizalo(int empire, int planet) {
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& flotta = Flottak[f];
        if (flotta.fTulaj == SZABAD_FLOTTA || flotta.fTulaj != empire) continue;
        if (flotta.fMozgasTipus == 1 && flotta.fCelTipus == 1 && int(flotta.fCelX) == planet &&
            (flotta.fFlags & (fSpecKolonizalo | fSpecTerraformalo)))
            return true;
    }
    return false;
}

int FindNearestKolonizalo(int x, int y, int empire) {
    return legkozelebbiSzallito(x, y, empire, &FlottaTipus::fHanyKolonizalo, fSpecKolonizalo);
}

int FindNearestTerraformalo(int x, int y, int empire) {
    return legkozelebbiSzallito(x, y, empire, &FlottaTipus::fHanyTerraformalo, fSpecTerraformalo);
}

// Searches fleets and planets together; owner 0 accepts any owner. kind receives 2 for a fleet, 1
// for a planet and 0 for nothing found, and is needed to tell what the returned number refers to.
// The limit itself is excluded, and on equal distance a fleet beats a planet because fleets are
// tried first.
int FindNearestUnit(int x, int y, int owner, int limit, int exclFleet, int exclPlanet, int* kind) {
    int legjobb = 0;
    int tipus = 0;
    int hatar = limit;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& flotta = Flottak[f];
        if (flotta.fTulaj == SZABAD_FLOTTA || f == exclFleet || (owner != 0 && flotta.fTulaj != owner)) continue;
        int d = tav2xy(flotta.fx, flotta.fy, x, y);
        if (d < hatar) {
            hatar = d;
            legjobb = f;
            tipus = 2;
        }
    }
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p) {
        const BolygoTipus& bolygo = Bolygok[p];
        if (p == exclPlanet || (owner != 0 && bolygo.pTulaj != owner)) continue;
        int d = tav2xy(bolygo.px, bolygo.py, x, y);
        if (d < hatar) {
            hatar = d;
            legjobb = p;
            tipus = 1;
        }
    }
    if (kind) *kind = tipus;
    return legjobb;
}

// Uses tavxy, while FindNearestUnit doubles the x difference, so the two can choose different
// planets for the same place.
int FindNearestPlanet(int x, int y, int owner, int limit, int excluded, int* kind) {
    int legjobb = 0;
    int hatar = limit;
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p) {
        const BolygoTipus& bolygo = Bolygok[p];
        if (p == excluded || (owner != 0 && bolygo.pTulaj != owner)) continue;
        int d = tavxy(bolygo.px, bolygo.py, x, y);
        if (d < hatar) {
            hatar = d;
            legjobb = p;
        }
    }
    if (kind) *kind = legjobb ? 1 : 0;
    return legjobb;
}

int FindNearestFleet(int x, int y, int owner, int limit, int excluded, int* kind) {
    int legjobb = 0;
    int hatar = limit;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& flotta = Flottak[f];
        if (flotta.fTulaj == SZABAD_FLOTTA || f == excluded || (owner != 0 && flotta.fTulaj != owner)) continue;
        int d = tavxy(flotta.fx, flotta.fy, x, y);
        if (d < hatar) {
            hatar = d;
            legjobb = f;
        }
    }
    if (kind) *kind = legjobb ? 2 : 0;
    return legjobb;
}

// Distances stay fractional here, unlike in the FindNearest functions, and must be below limit. An
// unowned fleet gets 0.
int SearchFlottahozKozeliBolygo(int f, float limit, bool ownOnly, bool skipMarked) {
    const FlottaTipus* flotta = FlottaRekord(f);
    if (!flotta || flotta->fTulaj == 0) return 0;
    int legjobb = 0;
    float hatar = limit;
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p) {
        const BolygoTipus& bolygo = Bolygok[p];
        if (ownOnly && bolygo.pTulaj != flotta->fTulaj) continue;
        float d = std::fabs(bolygo.px - flotta->fx) + std::fabs(bolygo.py - flotta->fy);
        if (d < hatar) {
            hatar = d;
            legjobb = p;
        }
    }
    // The mark is tested on the nearest planet alone: if that one is marked the answer is 0, even
    // with an unmarked planet in reach.
    if (legjobb && skipMarked && (Bolygok[legjobb].pHarcbanAll & 1)) return 0;
    return legjobb;
}

int SearchBolygohozKozeliFlotta(int p, float limit, bool sameOwner, bool freeToGo, bool tankRoom, bool notInBattle,
                                int preferred) {
    if (p < 0 || p > 200) return 0;
    const BolygoTipus& bolygo = Bolygok[p];
    auto megfelel = [&](int f) {
        const FlottaTipus& flotta = Flottak[f];
        if (flotta.fTulaj == SZABAD_FLOTTA || flotta.fTulaj == 0) return false;
        if (sameOwner && flotta.fTulaj != bolygo.pTulaj) return false;
        // With freeToGo a fleet must be standing or already be flying to this very planet.
        if (freeToGo && flotta.fMozgasTipus != 0 &&
            !(flotta.fMozgasTipus == 1 && flotta.fCelTipus == 1 && int(flotta.fCelX) == p))
            return false;
        if (tankRoom && flotta.fHanyTank >= flotta.fMaxTank) return false;
        if (flotta.fFlags & (fSpecKolonizalo | fSpecTerraformalo)) return false;
        if (notInBattle && (flotta.fFlags & fCsataban)) return false;
        return true;
    };
    auto tav = [&](int f) { return std::fabs(Flottak[f].fx - bolygo.px) + std::fabs(Flottak[f].fy - bolygo.py); };

    // A preferred fleet that meets all conditions within the limit wins even if another is nearer.
    if (preferred >= 1 && preferred <= OsszHanyFlotta && megfelel(preferred) && tav(preferred) < limit) return preferred;
    int legjobb = 0;
    float hatar = limit;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (!megfelel(f)) continue;
        // Once a fleet is found, only a standing fleet may take its place.
        if (legjobb && Flottak[f].fMozgasTipus != 0) continue;
        // The standing fleet must also be nearer. A moving fleet at distance 5 found first is kept
        // against a standing one at 7 but gives way to one at 3, so table order can decide the
        // result.
        float d = tav(f);
        if (d < hatar) {
            hatar = d;
            legjobb = f;
        }
    }
    return legjobb;
}

// Returns how many finished buildings of the type the planet has, not where they are; eEpIdo must
// be 0, and activeOnly also asks for the eAktiv bit. A planet without a building table gives 0.
int SearchBuilding(int planet, int type, bool activeOnly) {
    if (planet < 0 || planet > 200 || !Epuletek[planet]) return 0;
    int last = HanyEpuletLefoglalva[planet];
    if (last > HanyEpuletBlokk[planet] + 1) last = HanyEpuletBlokk[planet] + 1;
    int n = 0;
    for (int s = 1; s <= last; ++s) {
        const EpuletTipus& epulet = Epuletek[planet][s];
        if (epulet.eTipus == type && epulet.eEpIdo == 0 && (!activeOnly || (epulet.buildingState & eAktiv))) ++n;
    }
    return n;
}

namespace {
// The pool and the per-empire counts return to their program-start state.
QTV_AT_START([] {
    Legacy_RegisterReset([] {
        // The pointer and both sizes are reset together, so that the next GetFreeWaypoint starts a
        // new pool from entry 1.
        delete[] Waypointek;
        Waypointek = nullptr;
        OsszHanyWaypoint = AllocWaypoint = 0;
        std::memset(OsszHanySajatFlotta, 0, sizeof OsszHanySajatFlotta);
        std::memset(OsszHanyKolonizalo, 0, sizeof OsszHanyKolonizalo);
        std::memset(OsszHanyTerraformalo, 0, sizeof OsszHanyTerraformalo);
    });
}());
} // namespace

// Forces the stored coordinates of planets, fleets and way points to finite values within
// MAP_PLACE_LIMIT on either side of 0.
void KeepPositionsOnTheMap() {
    const auto keep = [](float& v) {
        // Tested apart because clamping does not remove a NaN: its comparisons are all false and
        // the value would pass through unchanged.
        if (!std::isfinite(v))
            v = 0.0f;
        else
            v = std::clamp(v, -MAP_PLACE_LIMIT, MAP_PLACE_LIMIT);
    };
    for (int p = 0; p <= std::min(HanyBolygo, 200); ++p) {
        keep(Bolygok[p].px);
        keep(Bolygok[p].py);
    }
    for (int f = 0; Flottak && f <= std::min(OsszHanyFlotta, MAXHANYFLOTTA); ++f) {
        FlottaTipus& fl = Flottak[f];
        // fCelX can also hold a planet or fleet number and goes through the same clamp, so
        // MAP_PLACE_LIMIT has to stay above the largest such number.
        for (float* v : {&fl.fx, &fl.fy, &fl.fCelX, &fl.fCelY}) keep(*v);
    }
    for (int w = 0; Waypointek && w <= std::min(OsszHanyWaypoint, AllocWaypoint); ++w) {
        keep(Waypointek[w].x);
        keep(Waypointek[w].y);
    }
}
