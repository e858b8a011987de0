// The space battle's commands of a replayed turn: move, attack and fire orders, retreats, the fighter order, weapon
// switches, the developer's arming and destroying, and the end of a network battle (a battle start, which no peer
// sends, is dropped). Records come from peers: each is checked against the running slot it addresses (indices,
// field sizes, the sender's ownership) and dropped with one log line when it does not fit, identically on every
// peer.
#include "sources_base/space_battle/spacewar_battles.h"

#include "kxlib/stdh/log_file.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

#include <SDL_log.h>

#include <algorithm>

namespace {

constexpr const char* NevSpacewarMulti = "MULTIGET_SpaceWar";

// The running slot a record names; null (with a log line) when there is none.
SpwC* futo(int type, int slot) {
    if (slot >= 0 && slot < 10 && spw[slot].aktiv && spw[slot].urhajok) return &spw[slot];
    SDL_Log("%s: command %d names no running battle (slot %d); dropped", NevSpacewarMulti, type, slot);
    return nullptr;
}

// A living ship of the slot that the sender commands; null (with a log line) otherwise.
urhajotipus* sajatHajo(SpwC& s, int type, int ship, int sender) {
    if (ship >= 0 && ship < s.shipSlots() && s.urhajok[ship].hasznalt && s.urhajok[ship].tulaj == sender)
        return &s.urhajok[ship];
    KXLOG_REPEATED("%s: command %d from empire %d names ship %d, not its own; dropped", NevSpacewarMulti, type,
                   sender, ship);
    return nullptr;
}

bool hajo(const SpwC& s, int type, int ship) {
    if (ship >= 0 && ship < s.shipSlots()) return true;
    SDL_Log("%s: command %d names no ship %d; dropped", NevSpacewarMulti, type, ship);
    return false;
}

// Addresses a slot for one record and the remembered one again afterwards.
class Cimzes {
public:
    explicit Cimzes(int slot) : slot_(AktSpaceWar), p_(AktSpaceWarp) {
        AktSpaceWar = slot;
        AktSpaceWarp = &spw[slot];
    }
    ~Cimzes() {
        AktSpaceWar = slot_;
        AktSpaceWarp = p_;
    }
    Cimzes(const Cimzes&) = delete;
    Cimzes& operator=(const Cimzes&) = delete;

private:
    int32_t slot_;
    SpwC* p_;
};

void alkalmaz_spacewar_multi(int type) {
    int kuldo = 0;
    switch (type) {
    case 111: {
        // Every peer starts its battles itself, from the strategic tick; no peer sends a start. One from a peer
        // would pull any empire's fleets into a battle: taken and dropped.
        Multi_GetFields(type, &kuldo, nullptr, 0);
        KXLOG_REPEATED("%s: battle start from empire %d, which no peer sends; dropped", NevSpacewarMulti, kuldo);
        return;
    }
    case 112: {
        float x, y, z;
        int32_t ship, slot;
        if (!Multi_GetExact(NevSpacewarMulti, type, kuldo,
                            {{&x, 4}, {&y, 4}, {&z, 4}, {&ship, 4}, {&slot, 4}}))
            return;
        SpwC* s = futo(type, slot);
        if (!s || !sajatHajo(*s, type, ship, kuldo)) return;
        // A point beyond every cell would never be reached: the grid clamps it, a NaN has no cell at all.
        if (!(x == x && y == y && z == z)) return;
        Cimzes c(slot);
        s->moveship(std::clamp(x, -1e6f, 1e6f), std::clamp(y, -1e6f, 1e6f), std::clamp(z, -1e6f, 1e6f), ship);
        return;
    }
    case 113: {
        int32_t ship, target, slot;
        if (!Multi_GetExact(NevSpacewarMulti, type, kuldo, {{&ship, 4}, {&target, 4}, {&slot, 4}})) return;
        SpwC* s = futo(type, slot);
        if (!s || !sajatHajo(*s, type, ship, kuldo) || !hajo(*s, type, target)) return;
        Cimzes c(slot);
        s->attack(ship, target);
        return;
    }
    case 114: {
        int32_t slot;
        if (!Multi_GetExact(NevSpacewarMulti, type, kuldo, {{&slot, 4}})) return;
        SpwC* s = futo(type, slot);
        if (!s) return;
        Cimzes c(slot);
        s->retreat(kuldo);
        return;
    }
    case 115:
    case 116: {
        int32_t a, b, slot;
        if (!Multi_GetExact(NevSpacewarMulti, type, kuldo, {{&a, 4}, {&b, 4}, {&slot, 4}})) return;
        SpwC* s = futo(type, slot);
        if (!s) return;
        const int gun = type == 115 ? b : a, ship = type == 115 ? a : b;
        if (gun < 0 || gun >= std::clamp(s->bolygoFegyverDarab, 0, 50) || !s->bolygoFegyverek) {
            SDL_Log("%s: command %d names no planet gun %d; dropped", NevSpacewarMulti, type, gun);
            return;
        }
        if (type == 115 ? !sajatHajo(*s, type, ship, kuldo) : !hajo(*s, type, ship)) return;
        if (type == 116 && s->bolygoTulaj != kuldo) {
            SDL_Log("%s: command 116 from empire %d for a gun of empire %d; dropped", NevSpacewarMulti, kuldo,
                    s->bolygoTulaj);
            return;
        }
        Cimzes c(slot);
        if (type == 115)
            s->shipattackscolonygun(ship, gun);
        else
            s->colonygunattacksship(gun, ship);
        return;
    }
    case 117: {
        if (!Multi_GetExact(NevSpacewarMulti, type, kuldo, {})) return;
        for (int slot = 0; slot < 10; ++slot) {
            SpwC& s = spw[slot];
            if (!s.aktiv || !s.urhajok) continue;
            Cimzes c(slot);
            for (int i = 0; i < s.shipSlots(); ++i) {
                urhajotipus& h = s.urhajok[i];
                if (!h.hasznalt || h.tulaj != kuldo) continue;
                for (int w = 0; w < 20; ++w) s.fegyverhozzaad(&h, w, 1, h.hajok && h.darab > 0 ? h.hajok[0] : 0);
            }
        }
        return;
    }
    case 118: {
        int32_t slot, ship;
        if (!Multi_GetExact(NevSpacewarMulti, type, kuldo, {{&slot, 4}, {&ship, 4}})) return;
        SpwC* s = futo(type, slot);
        // The developer's destroy blows up the sender's own ships only.
        if (!s || !sajatHajo(*s, type, ship, kuldo)) return;
        Cimzes c(slot);
        urhajotipus& h = s->urhajok[ship];
        for (int n = h.darab; n > 0 && h.hasznalt; --n) s->felrobban(&h, 0, nullptr, true, true);
        return;
    }
    case 119: {
        int32_t value, empire, slot;
        if (!Multi_GetExact(NevSpacewarMulti, type, kuldo, {{&value, 4}, {&empire, 4}, {&slot, 4}})) return;
        SpwC* s = futo(type, slot);
        if (!s) return;
        if (empire != kuldo || value < 0 || value > 100) {
            SDL_Log("%s: fighter order %d for empire %d from empire %d; dropped", NevSpacewarMulti, value,
                    empire, kuldo);
            return;
        }
        s->oldalak[empire].vadaszMod = value;
        return;
    }
    default:
        // No handler: taken so that the loop goes on.
        Multi_GetFields(type, nullptr, nullptr, 0);
        return;
    }
}

void alkalmaz2(int type) {
    int kuldo = 0;
    switch (type) {
    case 1101:
        if (!Multi_GetExact(NevSpacewarMulti, type, kuldo, {})) return;
        if (kuldo >= 1 && kuldo <= 8) __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__[kuldo] = 1;
        return;
    case 1102: {
        int32_t ship, target, mount, slot;
        if (!Multi_GetExact(NevSpacewarMulti, type, kuldo,
                            {{&ship, 4}, {&target, 4}, {&mount, 4}, {&slot, 4}}))
            return;
        SpwC* s = futo(type, slot);
        if (!s) return;
        urhajotipus* h = sajatHajo(*s, type, ship, kuldo);
        if (!h || !hajo(*s, type, target)) return;
        if (mount < 0 || mount >= h->fegyverDarab || !h->fegyverek) {
            SDL_Log("%s: command 1102 names no weapon mount %d; dropped", NevSpacewarMulti, mount);
            return;
        }
        Cimzes c(slot);
        s->DirectFire(ship, target, mount);
        return;
    }
    case 1103: {
        int32_t ship, es, vagy, slot;
        if (!Multi_GetExact(NevSpacewarMulti, type, kuldo, {{&ship, 4}, {&es, 4}, {&vagy, 4}, {&slot, 4}}))
            return;
        SpwC* s = futo(type, slot);
        if (!s || !sajatHajo(*s, type, ship, kuldo)) return;
        Cimzes c(slot);
        s->FegyverKibeKapcsol(ship, es, vagy);
        return;
    }
    default:
        Multi_GetFields(type, nullptr, nullptr, 0);
        return;
    }
}

} // namespace

void MULTIGET_SpaceWar() {
    for (int t = Multi_GetNextTipus(110, 119); t >= 1; t = Multi_GetNextTipus(110, 119))
        alkalmaz_spacewar_multi(t);
    for (int t = Multi_GetNextTipus(1100, 1110); t >= 1; t = Multi_GetNextTipus(1100, 1110)) alkalmaz2(t);

    if (!__X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__) return;
    bool fut = false;
    for (int p = 1; p <= 8 && !fut; ++p)
        fut = PlayerKi[p] == 1 && __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__[p] == 0;
    __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = fut ? 1 : 0;
    // Every peer ends the network battle's own slot (the one found over), not the slot it happens to show.
    if (!fut)
        for (SpwC& s : spw)
            if (s.aktiv && s.battleOver) s.SpaceWarVege();
}
