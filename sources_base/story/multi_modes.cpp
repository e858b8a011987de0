// The multiplayer game modes: hold the planet (1001), planet time (1002), three bases (1003), capture the flag
// (1005) and no goal (1006). Every peer runs them in lock-step from the same replayed events; what depends on the
// local player (log lines, which information line shows, the alarm of 1003 with its offer and the fleets it shows)
// never feeds back into shared state: it is kept apart, and the story's undo list registers the same lines on every
// peer.
#include "sources_base/story/multi_modes.h"

#include "kxlib/String/stringhelper.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/routines_units.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The local player's alarm of three bases: when his offer falls due (Ido; -1 not set), whether an answer closed it
// for good, and the fleets the alarm shows him. Not saved: a loaded game makes the offer again fifty days on (unless
// he bought), and the alarm marks its fleets again at its next day.
struct AlarmView {
    int32_t offer_due = -1;
    bool closed = false;
    std::vector<uint8_t> shown;
};
AlarmView alarm_view;
QTV_AT_START(Legacy_RegisterReset([] { alarm_view = {}; }));

const char* player_name(int e) {
    return e >= 0 && e <= 18 ? PlayerNev[e] : "";
}

// The planet a story planet id is bound to; the mode ends when the binding points nowhere.
int mode_planet(int id) {
    const int p = st_bSearch(id, 1);
    if (!LetezoBolygo(p)) throw CStoryWinException(0);
    return p;
}

// The story planet id's planet; when unbound, a random unowned planet not hidden from the local player (the mode
// ends when there is none) bound to it.
int bind_target(int id) {
    int p = st_bSearch(id, 1);
    if (!p) {
        p = st_bSearch(0, 0);
        st_bAddNewAzonosito(p, id);
    }
    return mode_planet(id);
}

// The lines a mode may show, registered under its story on every peer alike at its set-up (the story's undo list is
// shared), so that its end takes them away wherever they show; which of them shows is each peer's own.
void register_lines(int story, std::initializer_list<int> lines) {
    for (int line : lines) st_Ozonviz(4, line, story);
}

void show(int line, const char* a, const char* b, const char* c, int colour) {
    RemoveGameInfo(line);
    AddGameInfo(line, a, b, c, colour);
}

// The winner's own machine cheers; every other names the winner. Then the mode ends.
void announce(int winner, const char* own, int colour) {
    if (winner == EN)
        AddSzoveg(own, colour);
    else
        AddSzoveg(CString(player_name(winner)) + " is the winner!", colour);
    WIN(0, true);
}

// The holder's line of a hold mode: the target line while nobody holds it, the local player's or another's.
int holder_line(int base, int holder) {
    return holder == 0 ? base + 1 : holder == EN ? base + 2 : base + 3;
}

bool ownership_event(int target, int counter) {
    return st_GrWarPart(0, target) || st_Special(10, 0, 0, 0) || st_Counter(counter);
}

// --- 1001: hold the planet ---------------------------------------------------------------------------------------
void mode1001() {
    StoryBlock(ST_MODE_HOLD, [](bool setUp) {
        if (setUp) {
            const int p = bind_target(10011);
            register_lines(ST_MODE_HOLD, {10011, 10012, 10013});
            show(10011, Bolygok[p].pNev, nullptr, nullptr, 1);
            st_bShow(10011, -1);
            st_vSet(10011, 0);
        }
        const bool ranOut = st_Counter(10011);
        if (!ownership_event(10011, 10011)) return;
        const int p = mode_planet(10011);
        const int owner = Bolygok[p].pTulaj;
        if (owner != st_vGet(10011)) {
            RemoveGameInfo(holder_line(10010, st_vGet(10011)));
            st_vSet(10011, owner);
            const int days = st_vGet(10010) != 0 ? st_vGet(10010) : 150;
            st_vSet(10012, days);
            st_szStart(10011, 1);
            show(holder_line(10010, owner), Bolygok[p].pNev, std::to_string(days).c_str(), nullptr, 1);
        }
        if (!ranOut) return;
        const int holder = st_vGet(10011);
        const int days = st_vGet(10012) - 1;
        st_vSet(10012, days);
        if (days <= 0) {
            announce(holder, "AMAZING! YOU ARE THE WINNER!", 7);
            return;
        }
        show(holder_line(10010, holder), Bolygok[p].pNev, std::to_string(days).c_str(), nullptr, 1);
        st_szStart(10011, 1);
    });
}

// --- 1002: planet time -------------------------------------------------------------------------------------------
void mode1002() {
    StoryBlock(ST_MODE_TIME, [](bool setUp) {
        if (setUp) {
            const int p = bind_target(10021);
            register_lines(ST_MODE_TIME, {10021, 10022, 10023});
            show(10021, Bolygok[p].pNev, nullptr, nullptr, 1);
            st_bShow(10021, -1);
            st_vSet(10021, 0);
            const int budget = st_vGet(10020) != 0 ? st_vGet(10020) : 600;
            for (int player = 1; player <= 8; ++player) st_vSet(10041 + player, budget);
        }
        const bool ranOut = st_Counter(10021);
        if (!ownership_event(10021, 10021)) return;
        const int p = mode_planet(10021);
        const int owner = Bolygok[p].pTulaj;
        if (owner != st_vGet(10021)) {
            RemoveGameInfo(holder_line(10020, st_vGet(10021)));
            st_vSet(10021, owner);
            st_szStart(10021, 1);
            show(holder_line(10020, owner), Bolygok[p].pNev, std::to_string(st_vGet(10041 + owner)).c_str(), nullptr,
                 1);
        }
        if (!ranOut) return;
        const int holder = st_vGet(10021);
        const int left = st_vGet(10041 + holder) - 1;
        st_vSet(10041 + holder, left);
        if (left <= 0) {
            announce(holder, "AMAZING! YOU ARE THE WINNER!", 2);
            return;
        }
        show(holder_line(10020, holder), Bolygok[p].pNev, std::to_string(left).c_str(), nullptr, 1);
        st_szStart(10021, 1);
    });
}

// --- 1003: three bases -------------------------------------------------------------------------------------------
// The three unowned planets lying furthest apart of 51 draws; planet 1 three times when no draw found three.
void choose_bases() {
    int best[3] = {1, 1, 1}, spread = 0;
    for (int k = 0; k < 51; ++k) {
        const int a = st_bSearch(0, 2), b = st_bSearch(0, 2), c = st_bSearch(0, 2);
        if (a == b || b == c || a == c) continue;
        const int s = st_bTav(a, b) + st_bTav(b, c) + st_bTav(a, c);
        if (s <= spread) continue;
        spread = s;
        best[0] = a, best[1] = b, best[2] = c;
    }
    for (int k = 0; k < 3; ++k) st_bAddNewAzonosito(best[k], 10031 + k);
}

// The value that notes a player's purchase of the alarm (10031 to 10038, story values of their own): shared, so that
// every peer knows whose bases the alarm watches.
int bought(int e) { return e >= 1 && e <= 8 ? st_vGet(10030 + e) : 0; }

// The alarm of the local player's own bases: other players' fleets near them shown to him alone (never marked in the
// shared fleet table, which the computer players' rules read), and the bases' lines on his machine.
void alarm1003() {
    const auto enemy = [](int f) {
        const int owner = Flottak[f].fTulaj;
        return owner >= 1 && owner <= 8 && owner != EN;
    };
    alarm_view.shown.assign(size_t(std::max(OsszHanyFlotta, 0)) + 1, 0);
    for (int k = 0; k < 3; ++k) {
        const int base = st_bSearch(10031 + k, 1);
        int nearest = 1000, who = 0;
        if (LetezoBolygo(base) && Bolygok[base].pTulaj == EN) {
            for (int f = 1; f <= OsszHanyFlotta; ++f) {
                if (!enemy(f)) continue;
                const int d = int(dist(Bolygok[base].px, Bolygok[base].py, Flottak[f].fx, Flottak[f].fy));
                if (d < nearest) nearest = d, who = Flottak[f].fTulaj;
                if (d < 80) alarm_view.shown[size_t(f)] = 1;
            }
        }
        const int line = 10032 + k;
        RemoveGameInfo(line);
        const char* word = nearest < 50 ? "RED" : nearest < 80 ? "YELLOW" : nearest < 110 ? "GREEN" : nullptr;
        if (!word) continue;
        const int colour = nearest < 50 ? 6 : nearest < 80 ? 3 : 7;
        AddGameInfo(line, player_name(who), word, Bolygok[base].pNev, colour);
    }
}

// The local player's offer of the alarm, fifty days on (a hundred after it lapsed).
void offer_in(int days) {
    alarm_view.offer_due = Ido + days * NAP_IDO;
    alarm_view.closed = false;
}

void mode1003() {
    StoryBlock(ST_MODE_BASES, [](bool setUp) {
        if (setUp) {
            if (!st_bSearch(10031, 1)) choose_bases();
            for (int k = 0; k < 3; ++k) st_bShow(10031 + k, -1);
            register_lines(ST_MODE_BASES, {10031, 10032, 10033, 10034});
            show(10031, nullptr, nullptr, nullptr, 1);
            st_szStart(10031, 10);
            offer_in(50);
        }
        // The offer is the local player's: its timing never enters the shared story counters. A game loaded or
        // joined makes it again fifty days on.
        if (alarm_view.offer_due < 0 && !alarm_view.closed && !bought(EN)) offer_in(50);
        if (alarm_view.offer_due >= 0 && Ido >= alarm_view.offer_due) {
            // Made: only answer 4 and the lapse bring it back.
            alarm_view.offer_due = -1;
            alarm_view.closed = true;
            if (!bought(EN)) {
                NewMessage(9031, 300);
                SetParamStr(1, player_name(EN));
            }
        }
        // Every peer sees each player's answer: only the answering player's machine buys and offers again.
        if (st_Message(9031, 2) && st_OwnMessage()) {
            int32_t id = 10031;
            Multi_Send(MULTI_STORY_SPECIAL, EN, 4, &id, 0);
        }
        if (st_Message(9031, 4) && st_OwnMessage()) offer_in(50);
        if (st_Elevul(9031) && st_OwnMessage()) offer_in(100);
        if (st_Special(15, 0, 10031, 0)) {
            // Replayed alike on every peer: only a player's own purchase is charged to him, and the alarm's day
            // runs on every peer.
            const int buyer = SpecialData1;
            if (buyer >= 1 && buyer <= 8) {
                st_AddMoney(-20000, buyer);
                st_vSet(10030 + buyer, 1);
                st_szStart(10033, 1);
            }
        }
        if (st_Counter(10033)) {
            st_szStart(10033, 1);
            if (bought(EN)) alarm1003();
        }
        if (st_GrWarPart(0, 0) || st_Special(10, 0, 0, 0) || st_Counter(10031)) {
            st_szStart(10031, 10);
            const int a = st_bSearch(10031, 1), b = st_bSearch(10032, 1), c = st_bSearch(10033, 1);
            const int owner = LetezoBolygo(a) ? Bolygok[a].pTulaj : 0;
            if (owner != 0 && LetezoBolygo(b) && LetezoBolygo(c) && Bolygok[b].pTulaj == owner &&
                Bolygok[c].pTulaj == owner)
                announce(owner, "YOU ARE THE WINNER!", 2);
        }
    });
}

// --- 1005: capture the flag --------------------------------------------------------------------------------------
// Values of empire e (1 or 2): its flag-carrier design, whether it carries the other's flag, its score, its captures.
int design_of(int e) { return st_vGet(10050 + e); }
int carries(int e) { return st_vGet(10052 + e); }

void score_line() {
    const std::string line =
        stringhelper::format("%s: %4d/%d %c   %s: %4d/%d %c", player_name(1), st_vGet(10055), st_vGet(10057),
                             st_vGet(10053) == 1 ? 'F' : ' ', player_name(2), st_vGet(10056), st_vGet(10058),
                             st_vGet(10054) == 1 ? 'F' : ' ');
    show(10051, line.c_str(), nullptr, nullptr, 3);
}

void say(int empire, const CString& text) {
    if (empire == EN) AddSzoveg(text, 2);
}

// Base k of empire k: the unowned planet nearest the centre of the empire's planets; a second base that would fall
// on the first is drawn at random instead.
void choose_base(int k) {
    if (st_bSearch(10050 + k, 1)) return;
    float x = 0, y = 0;
    st_GetBirodalomSulypont(x, y, k);
    int p = st_bGetNearest(int(x), int(y), 0);
    if (k == 2 && p == st_bSearch(10051, 1)) p = st_bSearch(0, 0);
    if (!LetezoBolygo(p)) throw CStoryWinException(0);
    st_bAddNewAzonosito(p, 10050 + k);
    std::snprintf(Bolygok[p].pNev, sizeof Bolygok[p].pNev, "Base %d", k);
}

void flag_carrier_design(int e) {
    if (design_of(e) != 0) return;
    // The empire's own race, not the local player's: the design must be the same on every peer, where the
    // desynchronisation check sums it.
    const int d = TervNew(e, 0);
    TervTipus& t = Tervek[e][d];
    std::snprintf(t.tNev, sizeof t.tNev, "Flag Carrier");
    t.tAlap = 13;
    t.tLathato = 0;
    t.tNemLehetModositani = 1;
    t.tEltuntetniHaNincs = 1;
    t.tUpgradeMire = 0;
    TervUjraSzamol(e, d, false, true);
    st_vSet(10050 + e, d);
}

// The last ship of the design in the fleet, 0 when none.
int carrier_in(int fleet, int design) {
    int found = 0;
    for (int s = 1; s <= OsszHanyHajo; ++s)
        if (Hajok[s].hFlotta == fleet && Hajok[s].hTerv == design) found = s;
    return found;
}

bool owns_carrier(int e) {
    for (int s = 1; s <= OsszHanyHajo; ++s) {
        const int f = Hajok[s].hFlotta;
        if (Hajok[s].hTerv == design_of(e) && FlottaHasznalt(f) && Flottak[f].fTulaj == e) return true;
    }
    return false;
}

// A fleet arrived at a planet: a flag taken at the other's base, or a capture scored at the own base. True when the
// score line changed.
bool arrival1005() {
    if (!st_ArrivedB(0, 0)) return false;
    const int f = ErkezettFlottaNumber, p = FleetArrivedCel;
    if (!FlottaHasznalt(f)) return false;
    const int owner = Flottak[f].fTulaj;
    const int base = p == st_bSearch(10051, 1) ? 1 : p == st_bSearch(10052, 1) ? 2 : 0;
    int taker = 0;
    if (carries(2) == 0 && base == 1 && owner == 2)
        taker = 2;
    else if (carries(1) == 0 && base == 2 && owner == 1)
        taker = 1;
    if (taker) {
        const int other = 3 - taker;
        st_vSet(10052 + taker, 1);
        HajoNew(f, design_of(taker));
        say(taker, CString("You have the flag of ") + player_name(other) + "!");
        say(other, CString(player_name(taker)) + " has your flag!");
        return true;
    }
    if (base == 0 || (owner != 1 && owner != 2)) return false;
    const int carrier = carrier_in(f, design_of(owner));
    if (!carrier) return false;
    const int other = 3 - owner;
    if (carries(other) != 0 || base != owner) return false;
    st_vSet(10052 + owner, 0);
    HajoDelete(carrier);
    st_vSet(10054 + owner, st_vGet(10054 + owner) + st_vGet(10059) + st_vGet(10060) * st_vGet(10056 + owner));
    st_vSet(10056 + owner, st_vGet(10056 + owner) + 1);
    say(owner, "TOUCHDOWN!!!");
    say(other, CString(player_name(owner)) + " has captured your flag!");
    return true;
}

// A finished battle: each flag empire scores what its opponent lost; a carrier lost returns the flag.
bool battle1005() {
    if (!st_SpWarPart(0)) return false;
    int side[3] = {0, 0, 0};
    for (int e = 1; e <= 2; ++e) {
        side[e] = st_SpWarPartTulaj(e);
        if (side[e] != 1 && side[e] != 2) side[e] = 0;
        if (side[e]) st_vSet(10054 + e, st_vGet(10054 + e) + CTF_value[3 - side[e]]);
    }
    for (int e = 1; e <= 2; ++e) {
        if (carries(e) == 0 || owns_carrier(e)) continue;
        st_vSet(10052 + e, 0);
        say(e, "You have lost the flag!");
        say(3 - e, "Your flag has been returned!");
    }
    return side[1] || side[2];
}

void mode1005() {
    StoryBlock(ST_MODE_FLAG, [](bool setUp) {
        bool renew = false;
        if (setUp) {
            choose_base(1);
            choose_base(2);
            flag_carrier_design(1);
            flag_carrier_design(2);
            st_bShow(10051, -1);
            st_bShow(10052, -1);
            register_lines(ST_MODE_FLAG, {10051});
            st_vSet(10055, 0);
            st_vSet(10056, 0);
            if (st_vGet(10059) == 0) st_vSet(10059, 250);
            if (st_vGet(10060) == 0) st_vSet(10060, 50);
            renew = true;
        }
        if (st_Special(10, 0, 0, 0)) {
            const int p = SpecialData2;
            if (LetezoBolygo(p) && (p == st_bSearch(10051, 1) || p == st_bSearch(10052, 1))) {
                say(SpecialData1, CString("You cannot colonize ") + Bolygok[p].pNev + "!");
                st_SetBolygoTulaj(p, 0, -1);
            }
        }
        renew = arrival1005() || renew;
        renew = battle1005() || renew;
        if (renew) score_line();
    });
}

void mode1006() {
    StoryBlock(ST_MODE_NONE, [](bool) {});
}

} // namespace

void MultiModes_NewGame() { alarm_view = {}; }

bool MultiModes_AlarmShows(int fleet) {
    return fleet >= 1 && size_t(fleet) < alarm_view.shown.size() && alarm_view.shown[size_t(fleet)] != 0;
}

void st_Multi_include() {
    mode1001();
    mode1002();
    mode1003();
    mode1005();
    mode1006();
}
