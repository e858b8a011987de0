// Ships and tank stacks; see the header.
#include "sources_base/world/routines_units.h"

#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The design whose ships carry the wormhole device.
constexpr int WORMHOLE_TERV = 28;
// At most this many stacks are ever in use.
constexpr int MAX_TANK = 1000;

// The empire whose design table a stack of this owner uses; 255 when the owner is no fleet or planet in use.
int tulajBirodalom(int owner) {
    if (owner > 0) {
        const FlottaTipus* flotta = FlottaRekord(owner);
        return flotta ? flotta->fTulaj : SZABAD_FLOTTA;
    }
    return -owner <= 200 ? Bolygok[-owner].pTulaj : SZABAD_FLOTTA;
}

bool atadoPar(int f) { return f > 0 && (f == StarmapTransferFlotta1 || f == StarmapTransferFlotta2); }

void nezetJelzok(int fleet) {
    if (fleet <= 0) return;
    if (atadoPar(fleet)) StarmapTransferValtozott2 = true;
    if (fleet == AktFleet) StarmapAktFlottaValtozott = true;
}

// The stack of owner and design with the lowest entry, 0 when none.
int elsoStack(int owner, int design) {
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == owner && Tankok[k].kTerv == design) return k;
    return 0;
}

// The entry an addition of owner and design goes to: the last stack of the pair, else the last free entry, else a
// new entry while fewer than 1000 are used; 0 when the table is full. A new entry is not yet counted.
int celStack(int owner, int design, bool& uj) {
    uj = false;
    for (int k = OsszHanyTank; k >= 1; --k)
        if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == owner && Tankok[k].kTerv == design) return k;
    for (int k = OsszHanyTank; k >= 1; --k)
        if (Tankok[k].kTerv == SZABAD_TERV) return k;
    if (OsszHanyTank >= MAX_TANK) return 0;
    uj = true;
    return OsszHanyTank + 1;
}

// The table side of an addition; false, with nothing changed, when the table is full.
bool tankHozzaad(int owner, int design, int n) {
    bool uj = false;
    int k = celStack(owner, design, uj);
    if (!k) return false;
    if (uj) OsszHanyTank = k;
    TankTipus& stack = Tankok[k];
    if (stack.kTerv == SZABAD_TERV || uj) {
        stack.kTulaj = int16_t(owner);
        stack.kTerv = int16_t(design);
        stack.kDarab = n;
    } else {
        stack.kDarab += n;
    }
    TankFlottahozHozzaszamol(owner, design, n);
    nezetJelzok(owner);
    return true;
}

} // namespace

void HajoFlottahozHozzaszamol(int fleet, int design, int s) {
    FlottaTipus* flotta = FlottaRekord(fleet);
    if (!flotta || flotta->fTulaj == SZABAD_FLOTTA) return;
    const TervTipus* terv = design > 0 ? TervRekord(flotta->fTulaj, design) : nullptr;
    if (!terv) return;
    flotta->fMaxTank += s * terv->tMaxTank;
    flotta->fHanyHajo += s;
    flotta->fOsszEro += s * terv->tEro;
    flotta->fOsszHP += s * terv->tHP;
    if (terv->tKolonizalo) {
        flotta->fHanyKolonizalo = int16_t(flotta->fHanyKolonizalo + s);
        OsszHanyKolonizalo[flotta->fTulaj] += s;
    }
    if (terv->tTerraformalo) {
        flotta->fHanyTerraformalo = int16_t(flotta->fHanyTerraformalo + s);
        OsszHanyTerraformalo[flotta->fTulaj] += s;
    }
    if (design == WORMHOLE_TERV) {
        if (s > 0) flotta->fFlags |= fSpecWormholeDeploy;
        else if (s < 0) flotta->fFlags &= uint16_t(~fSpecWormholeDeploy);
    }
}

void TankFlottahozHozzaszamol(int owner, int design, int n) {
    int e = tulajBirodalom(owner);
    if (!BirodalomIndex(e)) return;
    const TervTipus* terv = design > 0 ? TervRekord(e, design) : nullptr;
    if (!terv) return;
    double egyseg = std::sqrt(double(terv->tEro) * double(terv->tHP));
    if (terv->tTipus == 2) {
        int32_t* darab;
        int32_t* ero;
        if (owner > 0) {
            darab = &Flottak[owner].fHanyTank;
            ero = &Flottak[owner].fOsszTankEro;
        } else {
            darab = &Bolygok[-owner].pHanyTank;
            ero = &Bolygok[-owner].pTankEro;
        }
        *darab += n;
        *ero = int32_t(double(*ero) + double(n) * egyseg);
    } else if (owner > 0) {
        FlottaTipus& flotta = Flottak[owner];
        flotta.fHanyHajo += n;
        flotta.fHanyVadasz += n;
        flotta.fOsszEro += n * terv->tEro;
        flotta.fOsszVadaszEro += n * terv->tEro;
        flotta.fOsszHP += n * terv->tHP;
        flotta.fOsszVadaszHP += n * terv->tHP;
    }
}

void HajoNew(int fleet, int design) { AddShips(fleet, design, 1); }

void AddShips(int fleet, int design, int count) {
    if (fleet <= 0) return;
    // Each ship takes the highest free entry left, as one call after another would: those lie below the one taken
    // before, so the table is walked down once (a story fleet of thousands of ships scanned it per ship).
    int next = OsszHanyHajo;
    for (int n = 0; n < count; ++n) {
        while (next >= 1 && Hajok[next].hTerv != SZABAD_TERV) --next;
        int h = next;
        if (h >= 1) {
            --next;
        } else {
            if (OsszHanyHajo >= MAXHANYHAJO) {
                // Grown at once to the size growing by 100 at a time would reach.
                const int64_t wanted = int64_t(OsszHanyHajo) + (count - n);
                const int64_t steps = std::max<int64_t>(1, (wanted - MAXHANYHAJO + 99) / 100);
                const int64_t room = std::min<int64_t>(int64_t(MAXHANYHAJO) + 100 * steps, INT32_MAX - 2);
                OldReallocate(&Hajok, int(sizeof(HajoTipus)), &MAXHANYHAJO, int(room));
                // Refused at once, it may still grow a step.
                if (OsszHanyHajo >= MAXHANYHAJO)
                    OldReallocate(&Hajok, int(sizeof(HajoTipus)), &MAXHANYHAJO, MAXHANYHAJO + 100);
            }
            if (OsszHanyHajo >= MAXHANYHAJO) return; // the table could not grow
            h = ++OsszHanyHajo;
        }
        Hajok[h].hFlotta = int16_t(fleet);
        Hajok[h].hTerv = int16_t(design);
        Hajok[h].hCsata = 0;
        HajoFlottahozHozzaszamol(fleet, design, +1);
        nezetJelzok(fleet);
    }
}

void HajoDelete(int ship) {
    if (ship < 1 || ship > OsszHanyHajo || Hajok[ship].hTerv == SZABAD_TERV) return;
    int fleet = Hajok[ship].hFlotta;
    int design = Hajok[ship].hTerv;
    Hajok[ship].hTerv = SZABAD_TERV;
    HajoFlottahozHozzaszamol(fleet, design, -1);

    FlottaTipus* flotta = FlottaRekord(fleet);
    if (!flotta || flotta->fTulaj == SZABAD_FLOTTA) return;
    int e = flotta->fTulaj;
    int tobblet = flotta->fHanyTank - flotta->fMaxTank;
    for (int k = 1; k <= OsszHanyTank && tobblet > 0; ++k) {
        const TankTipus& stack = Tankok[k];
        if (stack.kTerv == SZABAD_TERV || stack.kTulaj != fleet) continue;
        const TervTipus* terv = TervRekord(e, stack.kTerv);
        if (terv && terv->tVadasz) continue;
        int m = stack.kDarab < tobblet ? stack.kDarab : tobblet;
        TankDelete(fleet, stack.kTerv, m);
        tobblet -= m;
    }
    nezetJelzok(fleet);

    if (flotta->fHanyHajo != 0 || flotta->fSpec()) return;
    if (e == EN && !(AktKep == SCREEN_GALAXY_MAP && StarmapTransferMode && atadoPar(fleet))) {
        int32_t index = fleet;
        Multi_Send(MULTI_URES_FLOTTA_TORLES, EN, 4, &index, 0);
    }
    if (!BirodalomIndex(e) || PlayerKi[e] != 1) FlottaDelete(fleet);
}

void HajoAtpakol(int ship, int target) {
    if (ship < 1 || ship > OsszHanyHajo || Hajok[ship].hTerv == SZABAD_TERV) return;
    int regi = Hajok[ship].hFlotta;
    int design = Hajok[ship].hTerv;
    Hajok[ship].hFlotta = int16_t(target);
    HajoFlottahozHozzaszamol(regi, design, -1);
    HajoFlottahozHozzaszamol(target, design, +1);
    if (atadoPar(regi) || atadoPar(target)) StarmapTransferValtozott = true;
    if (atadoPar(regi) != atadoPar(target)) StarmapTransferValtozott2 = true;
    if (regi == AktFleet || target == AktFleet) StarmapAktFlottaValtozott = true;
}

bool TankIsOk(int owner, int design, int) {
    if (owner > 0) return true;
    int e = tulajBirodalom(owner);
    if (!BirodalomIndex(e)) return false;
    const TervTipus* terv = design > 0 ? TervRekord(e, design) : nullptr;
    return terv && terv->tTipus > 1;
}

WF* battlefield_of(int planet) { return planet >= 1 && planet <= 200 ? &Warfare[planet - 1] : nullptr; }

void TankNewGrWar(int owner, int design, int n) { tankHozzaad(owner, design, n); }

void TankDeleteGrWar(int owner, int design, int n) {
    int k = elsoStack(owner, design);
    if (!k) return;
    TankTipus& stack = Tankok[k];
    if (n > stack.kDarab) n = stack.kDarab;
    stack.kDarab -= n;
    if (stack.kDarab == 0) stack.kTerv = SZABAD_TERV;
    TankFlottahozHozzaszamol(owner, design, -n);
    nezetJelzok(owner);
}

bool TankNew(int owner, int design, int n) {
    if (!TankIsOk(owner, design, n)) return false;
    // With the stack table full the units would stand on the battlefield without a stack, and peers would
    // disagree about them: place nothing.
    if (!tankHozzaad(owner, design, n)) return false;
    if (owner <= 0) {
        int bolygo = -owner;
        for (int i = 0; i < n; ++i) AddOwnTankToPlanet(design, bolygo);
        if (WF* mezo = battlefield_of(bolygo)) mezo->RearrangeTankGroups(Bolygok[bolygo].pTulaj);
    }
    return true;
}

void TankDelete(int owner, int design, int n) {
    TankDeleteGrWar(owner, design, n);
    if (owner <= 0 && -owner <= 200) {
        int bolygo = -owner;
        for (int i = 0; i < n; ++i) RemoveTankFromPlanet(design, bolygo, Bolygok[bolygo].pTulaj);
    }
}

void TankAtpakol(int from, int to, int design, int n) {
    // Units taken off one place must arrive at the other: when the target may not hold them or the stack table has
    // no room for them, nothing moves.
    if (!TankIsOk(to, design, n)) return;
    bool uj = false;
    int forras = elsoStack(from, design);
    bool forrasKiurul = forras && n >= Tankok[forras].kDarab;
    if (!celStack(to, design, uj) && !forrasKiurul) return;

    bool regiValtozott2 = StarmapTransferValtozott2;
    TankDelete(from, design, n);
    if (WF* mezo = from <= 0 ? battlefield_of(-from) : nullptr) mezo->RearrangeTankGroups(Bolygok[-from].pTulaj);
    TankNew(to, design, n);
    StarmapTransferValtozott2 = regiValtozott2 || atadoPar(from) != atadoPar(to);
    StarmapTransferValtozott = true;
}
