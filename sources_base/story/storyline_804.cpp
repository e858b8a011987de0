// Chapters 804 to 807 of the main storyline: empire 10's offensive from three planets, the empty chapter 805, the
// planet a crime syndicate infiltrates building by building, and the secret meeting at planet 8070.
#include "sources_base/story/storyline_801.h"

#include "kxlib/String/stringhelper.h"
#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/story_video.h"
#include "sources_base/story/storyline_common.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/inter_records.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"

#include <string>

// A named namespace: the unity build puts this file into one unit with the other chapters' helpers.
namespace line804 {

// A planet that does not exist yields -1, so a test such as owner(p) == 10 simply fails and
// Bolygok is not read for it.
int owner(int p) {
    return LetezoBolygo(p) ? Bolygok[p].pTulaj : -1;
}
// --- 804: empire 10's offensive ------------------------------------------------------------------------------------

constexpr int offensive_planets[3] = {8040, 8041, 8042};

// The counter's number picks the planet: 8044 - 4 = 8040, so counters 8044, 8045 and 8046 serve
// planets 8040, 8041 and 8042. When empire 10 no longer holds the planet, the return comes before
// the restart, which ends that planet's attacks.
void send_attack_fleet(int counter) {
    const int p = st_bBinding(counter - 4);
    if (owner(p) != 10) return;
    const int k = rndlog(5, 8042, 8044, __FILE__, __LINE__);
    const int f = st_fNewEx("", 10, k, 0.05f, 2, p);
    if (FlottaHasznalt(f)) {
        // All attack fleets share the number 8049, under which order_idle_fleets finds them. A
        // fleet that gets no target here can still get an order there.
        Flottak[f].fAzonosito = 8049;
        if (const int target = st_bSearch(-EN, 1)) FlottaMozgat(f, 2, 1, float(target), 0);
    }
    st_szStart(counter, 1000);
}

// Restarts its own counter first, so it comes back every 3 days. It gathers fleets near the
// planets empire 10 still holds under number 8049, then sends the idle ones with tanks at a planet
// of the player and those without at the player's nearest fleet.
void order_idle_fleets() {
    st_szStart(8049, 3);
    for (int id : offensive_planets)
        if (owner(st_bBinding(id)) == 10) st_fMarkNearPlanet(id, 8049);
    OsszevonasCheck(8049);
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (!FlottaHasznalt(f)) continue;
        const FlottaTipus& fl = Flottak[f];
        // A fleet already moving is passed over and keeps its order. The owner test keeps out
        // another empire's fleet that carries the number.
        if (fl.fAzonosito != 8049 || fl.fTulaj != 10 || fl.fMozgasTipus != 0) continue;
        if (fl.fHanyTank != 0) {
            if (const int p = st_bSearch(-EN, 1)) FlottaMozgat(f, 2, 1, float(p), 0);
        } else if (const int g = st_fGetNearest(int(fl.fx), int(fl.fy), EN)) {
            FlottaMozgat(f, 2, 2, float(g), 0);
        }
    }
}

// Each planet attacks on its own clock: 8040 first after 100 days, 8042 after 350 and 8041 after
// 500, then again every 1000 days while empire 10 holds it. The loss of all three is reported by
// signal; the chapter is not ended in this block.
void story804() {
    StoryBlock(804, [](bool setUp) {
        if (setUp) {
            st_fNewEx(_s(5, 8040), 10, 8040, 0.06f, -st_bBinding(8040), 5);
            st_fNewEx(_s(5, 8041), 10, 8041, 0.06f, -st_bBinding(8041), 5);
            st_fAddShip(8041, 3, 1);
            st_fAddShip(8041, 3, 1);
            st_fAttackPlanet(8040, -EN);
            st_fAttackPlanet(8041, -EN);
            for (int id : offensive_planets) {
                AutoAddtank(id);
                AutoAddBuilding(id);
            }
            st_szStart(8044, 100);
            st_szStart(8045, 500);
            st_szStart(8046, 350);
            st_szStart(8049, 3);
            st_AddGameInfo(8041, nullptr, nullptr, nullptr, 1, -1);
            const int p = st_bBinding(8040);
            if (Nehezseg == 1 && LetezoBolygo(p) && EN >= 0 && EN <= 18) Bolygok[p].pFelderites[EN] = 1;
        }
        for (int counter = 8044; counter <= 8046; ++counter)
            if (st_Counter(counter)) send_attack_fleet(counter);
        if (st_Counter(8049)) order_idle_fleets();
        // Variable 8049 is the latch: it turns 1 with the signal, so later ground battles do not
        // send it again.
        if (st_GrWarPart(0, 0) && st_vGet(8049) == 0) {
            bool held = false;
            for (int id : offensive_planets) held = held || owner(st_bBinding(id)) == 10;
            if (!held) {
                st_SendSignal(804, 2);
                st_RemoveGameInfo(8041);
                // Planet 8040 is only the fallback. If the battle was fought on one of the three,
                // that one gets the number 8044: after a last battle on the planet bound to 8042,
                // broken is that planet.
                int broken = st_bBinding(8040);
                for (int id : offensive_planets)
                    if (st_bBinding(id) == GrWarBolygo) broken = GrWarBolygo;
                st_bAddNewAzonosito(broken, 8044);
                st_vSet(8049, 1);
            }
        }
    });
}

// --- 805: an empty chapter ---------------------------------------------------------------------------------------

void story805() {
    StoryBlock(805, [](bool) { st_EndChapter(); });
}

// --- 806: the infiltrated planet ---------------------------------------------------------------------------------

bool finished(const EpuletTipus& b) {
    // The type test comes first because a slot of type 0 holds no building and must not count as a
    // finished one.
    return b.eTipus != 0 && b.eEpIdo == 0;
}
// The types search marks when the infiltration begins. Since spread leaves out type 7, a type 7
// building finished after that day stays unmarked and can count towards the win in day_check.
bool syndicate_type(int t) {
    return t == 7 || (t >= 32 && t <= 35);
}
// Clears only the eMaffia bit, so the other state bits, such as eAktiv, survive. Building slots
// are numbered from 1.
void clear_marks(int p) {
    for (int s = 1; s <= HanyEpuletLefoglalva[p]; ++s)
        Epuletek[p][s].buildingState = uint8_t(Epuletek[p][s].buildingState & ~eMaffia);
}

// The player's planet with more than 10 finished buildings, one of them of type 7, that the syndicate takes; one
// that already has buildings of types 32 to 35 wins over one without.
int choose_infiltrated_planet() {
    RndClass draw(0);
    int chosen = 0, chosenB = 0;
    const int excluded = st_bBinding(8540);
    for (int p = 1; p <= BolygokSzama(); ++p) {
        if (Bolygok[p].pTulaj != EN || EN < 0 || EN > 18 || Bolygok[p].pFelderites[EN] <= 0 || p == excluded) continue;
        int n = 0, a = 0, b = 0;
        for (int s = 1; s <= HanyEpuletLefoglalva[p]; ++s) {
            const EpuletTipus& e = Epuletek[p][s];
            if (!finished(e)) continue;
            ++n;
            a += e.eTipus == 7;
            b += e.eTipus >= 32 && e.eTipus <= 35;
        }
        // Once a planet with b > 0 is chosen, those with b == 0 are out, but the size of b does
        // not matter: b = 1 can still replace a chosen 3. The draw stands last so that only
        // planets passing the other tests take part in it.
        if (n > 10 && a > 0 && (b > 0 || chosenB == 0) && draw.Next(1)) {
            chosen = p;
            chosenB = b;
        }
    }
    return chosen;
}

// Binds the chosen planet to 8060, marks its buildings and starts the spread. Without a fitting
// planet it changes nothing and tries again in 90 days.
void search() {
    const int p = choose_infiltrated_planet();
    if (!p) {
        st_szStart(8069, 90);
        return;
    }
    st_bAddNewAzonosito(p, 8060);
    for (int s = 1; s <= HanyEpuletLefoglalva[p]; ++s) {
        EpuletTipus& e = Epuletek[p][s];
        if (finished(e) && syndicate_type(e.eTipus)) e.buildingState = uint8_t(e.buildingState | eMaffia);
    }
    // Variable 8067 is 0 on the first run and 1 on the second, which gets a different message and
    // no animation.
    const bool second = st_vGet(8067) != 0;
    NewMessage(second ? 8063 : 6820, 0);
    SetParamStr(1, Bolygok[p].pNev);
    if (!second) st_ShowAnim(_s(6, 8061));
    st_bShow(8060, -1);
    st_szStart(8060, rndlog(5, 20, 40, __FILE__, __LINE__));
    // Opens the daily test in story806; it is set after planet 8060 is bound, because day_check
    // reads that binding.
    st_vSet(8068, 1);
    st_AddGameInfo(8061, Bolygok[p].pNev, nullptr, nullptr, 1, -1);
    st_bSetExtra(8060, true);
    Bolygok[p].pMiFoglalasTiltva = 0;
}

// The reward: the first undeveloped of 117 to 120, else of 113 to 116, else 117.
int reward_invention() {
    // State 5 counts as developed. With 117 and 118 at 5 and 119 below it, the result is 119; 113
    // to 116 are looked at only when all four of the first group are at 5.
    for (int first : {117, 113})
        for (int n = first; n < first + 4; ++n)
            if (Talalmanyok[n].rProjectAllapot[EN] != 5) return n;
    return 117;
}

// After the planet is cleaned, lost or given up: the story runs once more, a year later, or ends.
void next_run() {
    // Reached when the planet is lost, from day_check or planet_lost. The winning branch of
    // day_check ends the chapter directly, so a win on the first run brings no second one.
    if (st_vGet(8067)) return st_EndChapter();
    st_vSet(8067, 1);
    st_szStart(8069, 360);
}

// Decides each day between three cases: the player holds the planet with too few clean buildings
// (nothing happens), with enough of them (reward and end), or no longer holds it (tidy up and go
// to the next run).
void day_check() {
    const int p = st_bBinding(8060);
    if (owner(p) == EN) {
        int clean = 0;
        for (int s = 1; s <= HanyEpuletLefoglalva[p]; ++s) {
            const EpuletTipus& e = Epuletek[p][s];
            // A building counts when it is finished, of type 7, active and unmarked. Two are
            // needed, as a count of 1 still returns below.
            clean += finished(e) && e.eTipus == 7 && (e.buildingState & eAktiv) && !(e.buildingState & eMaffia);
        }
        if (clean <= 1) return;
        clear_marks(p);
        NewMessage(8061, 0);
        const int n = reward_invention();
        st_SetTalalmanyAllapot(n, 5, -1);
        SetParamStr(1, Talalmanyok[n].rNev);
        st_BolygoMoralValt(p, 20);
        return st_EndChapter();
    }
    NewMessage(8068, 0);
    st_RemoveGameInfo(8061);
    if (LetezoBolygo(p)) BolygoInfoRemove(p, -8060, false);
    st_bSetExtra(8060, false);
    st_bRemoveAzonosito(8060);
    st_vSet(8068, 0);
    next_run();
}

// Percent of the planet's building slots, empty ones included, holding an infiltrated building; 0 without a slot.
int infiltrated_share(int p) {
    // Multiplying before dividing keeps the integer result useful: 13 marked of 20 slots give 1300
    // / 20 = 65, and 14 give the 70 at which spread stops.
    const int slots = HanyEpuletLefoglalva[p];
    if (slots <= 0) return 0;
    int marked = 0;
    for (int s = 1; s <= slots; ++s) marked += finished(Epuletek[p][s]) && (Epuletek[p][s].buildingState & eMaffia);
    return 100 * marked / slots;
}

// Marks up to two more buildings per call. The second pass sees the mark set by the first, so it
// picks a different building; when nothing is left to mark, pick stays 0 and the pass does
// nothing.
void spread() {
    const int p = st_bBinding(8060);
    // The day_check branch for a lost planet unbinds 8060 but leaves its counter running, so a
    // call can arrive without a planet. Returning here also lets the counter lapse.
    if (!LetezoBolygo(p)) return;
    for (int k = 0; k < 2; ++k) {
        RndClass draw(5);
        int pick = 0;
        for (int s = 1; s <= HanyEpuletLefoglalva[p]; ++s) {
            const EpuletTipus& e = Epuletek[p][s];
            if (finished(e) && !(e.buildingState & eMaffia) && e.eTipus != 7 && e.eTipus != 1 && draw.Next(1))
                pick = s;
        }
        if (pick) Epuletek[p][pick].buildingState = uint8_t(Epuletek[p][pick].buildingState | eMaffia);
    }
    // Below 70 percent the next spread comes after d to one and a half times d days, for example
    // 80 to 120. From 70 percent on, only the 18 days to planet_lost remain, during which
    // day_check can still bring the win.
    if (infiltrated_share(p) < 70) {
        const int d = st_Diff(120, 80, 40, 20);
        st_szStart(8060, rndlog(5, d, d * 3 / 2, __FILE__, __LINE__));
    } else {
        st_szStart(8061, 18);
    }
}

// The marks are cleared before the planet passes to empire 10, and the number 8060 is taken off
// last, so that a second run can bind it to another planet.
void planet_lost() {
    const int p = st_bBinding(8060);
    NewMessage(8062, 0);
    SetParamStr(1, st_PlanetName(p));
    if (LetezoBolygo(p)) {
        clear_marks(p);
        st_SetBolygoTulaj(p, 10, -1);
        st_bSetExtra(-p, false);
        BolygoInfoRemove(p, -8060, false);
    }
    st_RemoveGameInfo(8061);
    // Without this, day_check would find the planet in other hands the next day and call next_run
    // a second time.
    st_vSet(8068, 0);
    st_bRemoveAzonosito(8060);
    next_run();
}

void story806() {
    StoryBlock(806, [](bool setUp) {
        if (setUp) {
            st_vSet(8068, 0);
            st_vSet(8067, 0);
            st_szStart(8069, 10);
        }
        if (st_Counter(8069)) search();
        if (st_Daily() && st_vGet(8068)) day_check();
        if (st_Counter(8060)) spread();
        if (st_Counter(8061)) planet_lost();
    });
}

// --- 807: the meeting at planet 8070 -----------------------------------------------------------------------------

void choose_meeting_point() {
    // A planet already bound to 8070 is kept. Otherwise the planet of owner 0 nearest to one of
    // the player's planets takes the number.
    if (!st_bSearch(8070, 1)) {
        const int q = st_bSearch(-EN, 0);
        if (LetezoBolygo(q)) st_bAddNewAzonosito(st_bGetNearest(int(Bolygok[q].px), int(Bolygok[q].py), 0), 8070);
    }
    const int p = st_bBinding(8070);
    st_bShow(8070, -1);
    NewMessage(8070, 0);
    SetParamStr(1, st_PlanetName(p));
    st_szStart(8071, 360);
    // The meeting is 360 days away, a full year of the game, so the date shown is today's with the
    // year raised by one. Single digits are padded with a space: year 3, month 4, day 7 gives "4.
    // 4. 7".
    const std::string date = stringhelper::format("%d.%2d.%2d", Ev + 1, Honap, Nap);
    st_AddGameInfo(8071, st_PlanetName(p), date.c_str(), nullptr, 1, -1);
}

// The fleet came in the agreed strength: hull inventions 5 and 6 (A), 7 and 8 (B) and 11 (D), nothing else (E),
// and at most 20 fighters among its tanks.
bool agreed_strength(int f) {
    int a = 0, b = 0, d = 0, e = 0, fighters = 0;
    for (int s = 1; s <= OsszHanyHajo; ++s) {
        // A freed record (a ship the fleet lost, or one of a deleted fleet whose number came back) is no ship.
        if (Hajok[s].hTerv == SZABAD_TERV || Hajok[s].hFlotta != f) continue;
        const TervTipus* t = TervRekord(Flottak[f].fTulaj, Hajok[s].hTerv);
        // A ship whose design record is not found gets hull 0, falls into e and makes the fleet
        // fail.
        const int hull = t ? t->tAlapTalalmany : 0;
        if (hull == 5 || hull == 6)
            ++a;
        else if (hull == 7 || hull == 8)
            ++b;
        else if (hull == 11)
            ++d;
        else
            ++e;
    }
    for (int k = 1; k <= OsszHanyTank; ++k) {
        if (Tankok[k].kTerv == SZABAD_TERV || Tankok[k].kTulaj != f) continue;
        const TervTipus* t = TervRekord(Flottak[f].fTulaj, Tankok[k].kTerv);
        if (t && t->tVadasz) fighters += Tankok[k].kDarab;
    }
    if (e != 0 || b > 2 || fighters > 20) return false;
    // Hulls A and D exclude each other: six A with two B pass, six D with two B pass, one A with
    // one D fails. There is no lower limit, so a single ship of type B is enough.
    return (a <= 6 && d == 0) || (a == 0 && d <= 6);
}

// Tells three outcomes apart: no fleet of the player near the planet, fleets near but none in the
// agreed strength, and a fitting fleet, which is ambushed. Only the first two end the chapter
// here; the ambush is settled in story807 after the battle.
void meeting_day() {
    st_RemoveGameInfo(8071);
    const int p = st_bBinding(8070);
    bool near = false;
    int chosen = 0;
    // If the planet is gone the loop does not run, and the meeting counts as missed.
    for (int f = 1; f <= OsszHanyFlotta && LetezoBolygo(p); ++f) {
        if (!FlottaHasznalt(f) || Flottak[f].fTulaj != EN) continue;
        const FlottaTipus& fl = Flottak[f];
        if (st_tav(int(fl.fx), int(fl.fy), int(Bolygok[p].px), int(Bolygok[p].py)) >= 20) continue;
        near = true;
        // One fitting fleet is enough even if others nearby are too strong; of several fitting
        // ones the last is taken.
        if (agreed_strength(f)) chosen = f;
    }
    if (!near) {
        NewMessage(8071, 0);
        return st_EndChapter();
    }
    if (!chosen) {
        NewMessage(8072, 0);
        return st_EndChapter();
    }
    // The ambush appears at the fleet's own position and carries the number 8070, by which
    // story807 recognises the battle.
    const int ambush = st_fNewPos(_s(5, 8070), 10, 8070, int(Flottak[chosen].fx), int(Flottak[chosen].fy), 10);
    if (ambush) FlottaMozgat(ambush, 2, 2, float(chosen), 0);
}

// Empire 10's fleet that comes for the player after the answer to message 8074.
void revenge_fleet() {
    const int f = st_fNewEx(_s(5, 8072), 10, 8072, 0, 1, 0);
    st_fShow(8072);
    // last_fn_b is read after st_fNewEx and before another fleet is made; keep that order.
    if (f) FlottaMozgat(f, 1, 1, float(last_fn_b), 0);
}

// Returns the first fleet found with design 7801, 7811 or 7821, tried in that order, or 0. The
// search goes by design because the fleet gives up its story number as soon as it is made.
int escort_fleet() {
    for (int design : {7801, 7811, 7821})
        if (const int f = st_hSearch(EN, design)) return f;
    return 0;
}

// The path is a chain of messages and counters: 6840, 30 days, 6841, 360 days, the meeting point,
// another 360 days, the meeting. A refusing answer ends it early, and a lost battle leads to the
// three answers of message 8074.
void story807() {
    StoryBlock(807, [](bool setUp) {
        if (setUp) NewMessage(6840, 0);
        if (st_Message(6840, 4)) st_szStart(8078, 30);
        if (st_Message(6840, 5) || st_Message(6840, 6)) st_EndChapter();
        if (st_Counter(8078)) NewMessage(6841, 0);
        if (st_Message(6841, 3)) st_szStart(8070, 360);
        if (st_Message(6841, 4)) st_EndChapter();
        if (st_Counter(8070)) choose_meeting_point();
        if (st_Counter(8071)) meeting_day();
        if (st_SpWarPart(8070)) {
            const bool won = st_SpWarWin(8070);
            NewMessage(won ? 8079 : 8074, 0);
            st_fDelete(8070);
            if (won) st_EndChapter();
        }
        // Answers 3 and 4 only raise this flag; the fleet is made and the chapter ended at the
        // bottom, after the other tests of the pass.
        bool revenge = false;
        if (st_Message(8074, 3)) {
            st_ViszonyValt(EN, 10, 10);
            st_ViszonyValt(EN, 9, 12);
            st_vSet(8070, 1);
            revenge = true;
        }
        if (st_Message(8074, 4)) {
            st_ViszonyValt(EN, 10, 10);
            st_ViszonyValt(EN, 9, 16);
            revenge = true;
        }
        // The one answer without a revenge fleet: after 60 days the player receives a fleet, and
        // the chapter stays open for it.
        if (st_Message(8074, 5)) {
            st_ViszonyValt(EN, 10, 10);
            st_ViszonyValt(EN, 9, 12);
            st_szStart(8074, 60);
        }
        if (st_Counter(8074)) {
            const int f = st_fNewEx(_s(5, 8074), EN, 8074, 0.1f, 1, 0);
            if (f) FlottaMozgat(f, 1, 1, float(last_fn_b), 0);
            st_RemoveFlottaAzonosito(8074);
            NewMessage(8075, 0);
            st_szStart(8079, 30);
        }
        // Looks every 30 days whether the escort fleet still exists and ends the chapter once it
        // is gone.
        if (st_Counter(8079)) {
            if (escort_fleet())
                st_szStart(8079, 30);
            else
                st_EndChapter();
        }
        if (st_SpWarStart(0)) {
            const int f = escort_fleet();
            if (f && st_SpWarStartID(f)) StoryAdat.BattleDamageBonus += 10;
        }
        if (revenge) {
            revenge_fleet();
            st_EndChapter();
        }
    });
}

} // namespace line804

void st_Elem_804() {
    line804::story804();
}
void st_Elem_805() {
    line804::story805();
}
void st_Elem_806() {
    line804::story806();
}
void st_Elem_807() {
    line804::story807();
}
