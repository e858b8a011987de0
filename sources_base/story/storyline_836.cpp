// The storyline chapters 836 to 840. 836 sends three waves of empire 1 at the player's strongest planet; 837 waits
// for the player to hold two thirds of the known planets; 839 lets a raider fleet roam three free planets; 840 asks
// for five colonies in time, and otherwise raises a rebellion.
#include "sources_base/story/storyline_830.h"

#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/side_stories.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_setup.h"
#include "sources_base/story/story_video.h"
#include "sources_base/story/storyline_common.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/routines_units.h"

#include <string>

namespace line836 {

// Runs four story chapters as bodies that StoryBlock calls, with a flag for the check that sets
// the chapter up. Nothing is kept in C++ variables between checks: progress lives in day counters,
// story variables and the ids bound to planets and fleets. These are separate sets, so one number
// can name a counter, a variable and a message at the same time. A body starts a counter with
// st_szStart and reacts once st_Counter reports it due, often by starting the next one. The
// helpers before each body send fleets, scan the planet table or carry out one larger turn of the
// plot.
int nearest_player_fleet(int f) {
    return st_fGetNearest(int(Flottak[f].fx), int(Flottak[f].fy), EN);
}

// Both fleets are checked because either may have gone since its number was looked up. Movement 2
// with target kind 2 is an attack on a fleet; target kind 1 is used for a planet.
void attack_fleet(int f, int target) {
    if (FlottaHasznalt(f) && FlottaHasznalt(target)) FlottaMozgat(f, 2, 2, float(target), 0);
}

// The player's planets the player can see.
bool visible_player_planet(int p) {
    return Bolygok[p].pTulaj == EN && Bolygok[p].pFelderites[EN] >= 0;
}

// Planet numbers start at 1, as record 0 is not a real planet. The bool adds 0 or 1.
int visible_player_planets() {
    int n = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) n += visible_player_planet(p);
    return n;
}

// --- 836: empire 1 attacks the strongest planet -------------------------------------------------------------------

constexpr int AttackFirst = 8360, AttackLast = 8364;

// A wave of empire 1 from the planet (0: a random one of empire 1) against planet 8351.
void send_wave(int id, int from) {
    // The fleet gets the story id on creation, and the attack order then finds it by that id, so
    // the two calls must stay in this order.
    st_fNewEx(_s(5, id), 1, id, 0.09f, 2, from);
    st_fAttackPlanet(id, 8351);
}

// Planet id 8351 may already be bound by chapter 835. It is kept while the player owns that
// planet, otherwise it is moved to the planet st_bGetLegerosebb picks.
void set_up_836() {
    st_szStart(8360, 600);
    const int held = st_bSearch(8351, 1);
    if (!held || Bolygok[held].pTulaj != EN) {
        const int strongest = st_bGetLegerosebb(0);
        // The old binding goes first, so that 8351 marks one planet and the searches for it cannot
        // meet the former target.
        st_bRemoveAzonosito(8351);
        st_bAddNewAzonosito(strongest, 8351);
    }
    // A negative id searches by owner, so this asks whether empire 1 has a planet. Without one
    // there is no wave to send, and the chapter closes once its entry is added.
    const bool attacker = st_bSearch(-1, 1) != 0;
    if (attacker) send_wave(8360, st_bSearch(-1, 0));
    st_AddGameInfo(8361, st_PlanetName(st_bSearch(8351, 1)), nullptr, nullptr, 1, -1);
    if (!attacker) st_EndChapter();
}

// Daily upkeep of the waves. The range is wider than the ids sent (8360, 8361 and 8362), and an id
// without a fleet is skipped. A fleet with no tanks left hunts the player's nearest fleet; one
// with tanks that has stopped is sent at planet 8351 again.
void attackers_day() {
    for (int id = AttackFirst; id <= AttackLast; ++id) {
        const int f = st_fSearch(id, 1);
        if (!f) continue;
        if (Flottak[f].fHanyTank == 0) {
            if (const int n = nearest_player_fleet(f)) attack_fleet(f, n);
        } else if (st_FlottaAll(id)) {
            if (const int p = st_bSearch(8351, 1)) FlottaMozgat(f, 2, 1, float(p), 0);
        }
    }
}

// Counter and wave numbers do not match: counter 8360 sends wave 8361 after 600 days, counter 8363
// sends wave 8362 after 400 more, and counter 8364 ends the chapter after another 1000. Counter
// 8361 belongs to the loss of the planet.
void story836() {
    StoryBlock(836, [](bool setUp) {
        if (setUp) set_up_836();
        if (st_GrWarPart(0, 8351) && GrWarAttackerWin) {
            // With the ids taken off, attackers_day no longer finds these fleets and gives them no
            // more orders.
            for (int id = AttackFirst; id <= AttackLast; ++id)
                if (st_fSearch(id, 1)) st_RemoveFlottaAzonosito(id);
            NewMessage(8361, 0);
            st_szStart(8361, 30);
        }
        if (st_Counter(8361)) {
            NewMessage(8362, 0);
            // The alliances come first and cover the player too, 56 ordered pairs among empires 1
            // to 8. The war loop after them then sets the player against the other seven, so
            // swapping the loops would undo the wars.
            for (int a = 1; a <= 8; ++a)
                for (int b = 1; b <= 8; ++b)
                    if (a != b) st_SetSzovetsegesViszony(a, b);
            for (int e = 1; e <= 8; ++e)
                if (e != EN) st_SetHaborusViszony(EN, e);
            st_EndChapter();
        }
        if (st_Counter(8360)) {
            st_szStart(8363, 400);
            if (st_bSearch(-1, 1) == 0)
                st_EndChapter();
            else
                send_wave(8361, st_bSearch(-1, 0));
        }
        if (st_Counter(8363)) {
            st_szStart(8364, 1000);
            const int u = st_bSearch(-1, 1);
            if (!u)
                st_EndChapter();
            else
                send_wave(8362, u);
        }
        if (st_Counter(8364)) st_EndChapter();
        // Comes after the counters, so a wave sent in this check is already covered.
        if (st_Daily()) attackers_day();
    });
}

// --- 837: the player dominates the known galaxy -------------------------------------------------------------------

// More than two thirds of the owned planets the player can see are the player's.
bool dominates() {
    int all = 0, own = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (b.pTulaj == 0 || b.pFelderites[EN] < 0) continue;
        ++all;
        own += b.pTulaj == EN;
    }
    // Multiplied out to stay in integers. With 9 known owned planets, 6 give 18 > 18 and fail,
    // while 7 give 21 > 18 and pass. With none known, 0 > 0 is false.
    return 3 * own > 2 * all;
}

// Polls every 5 days: a due counter does not repeat by itself, so a failed test has to start it
// again before returning.
void story837() {
    StoryBlock(837, [](bool setUp) {
        if (setUp) st_szStart(8370, 5);
        if (!st_Counter(8370)) return;
        if (!dominates()) {
            st_szStart(8370, 5);
            return;
        }
        ScrollUzenet(_s(5, 8371), 1, true, false);
        const int f = st_fNewEx(_s(5, 8370), EN, 8370, 0, 1, 0);
        // st_fNewEx leaves the planet it chose in this global, so it is saved before other calls
        // can change it. The move order and the message both use it.
        const int planet = last_fn_b;
        if (FlottaHasznalt(f) && LetezoBolygo(planet)) FlottaMozgat(f, 1, 1, float(planet), 0);
        st_ShowAnim(_s(6, 8370));
        NewMessage(8370, 0);
        SetParamStr(1, st_PlanetName(planet));
        st_EndChapter();
    });
}

// --- 839: the roaming fleet of empire 10 ---------------------------------------------------------------------------

constexpr int RoamFirst = 8391, RoamLast = 8393;

// An id that is not bound gives 0 and is skipped; otherwise the owner would be read from planet
// record 0.
bool roaming_planet_taken() {
    for (int id = RoamFirst; id <= RoamLast; ++id) {
        const int p = st_bSearch(id, 1);
        if (p && Bolygok[p].pTulaj != 0) return true;
    }
    return false;
}

// Variable 8399 is the phase: 0 while the fleet roams, 1 once counter 8399 has run out after 600
// days and it hunts the player. Counter 8398 repeats the check of the three planets, and counters
// 8391 and 8392 are the fleet's two kinds of stop.
void story839() {
    StoryBlock(839, [](bool setUp) {
        if (setUp) {
            StoryInit839_GenerateBolygok();
            if (const int start = st_bSearch(RoamFirst, 1)) st_fNewEx(_s(5, 8390), 10, 8390, 0.08f, 2, start);
            st_fAddShip(8390, 3, 1000);
            st_fMoveToPlanet(8390, 8392);
            st_szStart(8399, 600);
            st_szStart(8398, 10);
            NewMessage(8390, 0);
        }
        bool reroute = false;
        if (st_Olvas(8390)) st_AddGameInfo(8390, nullptr, nullptr, nullptr, 1, -1);
        if (st_Counter(8398) || st_Special(10, EN, 0, 0)) {
            if (roaming_planet_taken()) {
                // One taken planet replaces the whole set. The ids are cleared before new planets
                // are generated, so that they point at the new ones alone.
                for (int id = RoamFirst; id <= RoamLast; ++id) st_bRemoveAzonosito(id);
                StoryInit839_GenerateBolygok();
                if (st_vGet(8399) == 0) {
                    // A pending stop belongs to the old set. Left running, it would send the fleet
                    // off a second time after the reroute below.
                    st_szStop(8391);
                    st_szStop(8392);
                    reroute = true;
                }
            }
            st_szStart(8398, 5);
        }
        if (st_ArrivedB(8390, 0) || reroute) {
            // A reroute draws 1 to 3 and so always names a planet: k = 2 gives 8391 + 2 - 1 =
            // 8392. An arrival draws 1 to 5, where 4 means a 20-day stop that also adds ships and
            // 5 a plain 30-day stop.
            const int k = side_rnd(1, reroute ? 3 : 5);
            if (k <= 3)
                st_fMoveToPlanet(8390, RoamFirst + k - 1);
            else if (k == 4)
                st_szStart(8391, 20);
            else
                st_szStart(8392, 30);
        }
        if (st_Counter(8391)) {
            st_fAddShip(8390, 3, 1);
            for (int k = 0; k < 3; ++k) st_fAddShip(8390, 2, 1);
            st_fMoveToPlanet(8390, side_rnd(RoamFirst, RoamLast));
        }
        if (st_Counter(8392)) st_fMoveToPlanet(8390, side_rnd(RoamFirst, RoamLast));
        // A battle alone is not enough, as the fleet may survive it; the reward of 25000 to 32000
        // is paid once the id finds no fleet.
        if (st_SpWarPart(8390) != 0 && st_fSearch(8390, 1) == 0) {
            const int reward = side_rnd(25, 32) * 1000;
            st_AddMoney(reward, -1);
            NewMessage(8391, 0);
            SetParamInt(1, reward);
            st_EndChapter();
        }
        // From here the hunt renews its target every 5 days. It ends when the raider is gone, or
        // when the player has no fleet to chase, in which case the raider is removed.
        if (st_Counter(8399)) {
            st_vSet(8399, 1);
            const int f = st_fSearch(8390, 1);
            if (!f) {
                st_EndChapter();
            } else if (const int n = nearest_player_fleet(f)) {
                attack_fleet(f, n);
            } else {
                st_fEliminate(8390);
                st_EndChapter();
            }
            st_szStart(8399, 5);
        }
    });
}

// --- 840: five colonies in time ----------------------------------------------------------------------------------

constexpr int Colonies = 5, RebelPlanets = 2, Rebels = 17;

// The tests run in this order so that the design table is indexed only with a valid empire, an
// existing table and a number in range. Designs below 40 are left out.
bool coloniser(int t) {
    return EN >= 1 && EN <= 18 && Tervek[EN] && t >= 40 && t <= OsszHanyTerv[EN] && Tervek[EN][t].tKolonizalo;
}

// The cheap colonisers: prices, production times and the remaining times of colonisers being built, halved as
// integers. The doubling back (the undo of kind 11) drops the odd unit: the rule as it stands.
void halve_colonisers() {
    if (EN < 1 || EN > 18 || !Tervek[EN]) return;
    for (int t = 40; t <= OsszHanyTerv[EN]; ++t)
        if (coloniser(t)) {
            Tervek[EN][t].tAr /= 2;
            Tervek[EN][t].tGyartasIdo /= 2;
        }
    for (int p = 1; p <= BolygokSzama(); ++p) {
        BolygoTipus& b = Bolygok[p];
        // Applies to the first production slot. A remaining time of 7 becomes 3, and doubling
        // gives back 6.
        if (b.pTulaj == EN && coloniser(b.pGyartas.pProdTerv[0][0])) b.pGyartas.pProdHatra[0] /= 2;
    }
}

void number_info(int id, int n) {
    const std::string text = std::to_string(n);
    st_AddGameInfo(id, text.c_str(), nullptr, nullptr, 1, -1);
}

// The player's visible planet with the smallest population; ties keep the lower number. 0 when none.
int smallest_player_planet() {
    int best = 0;
    // The test for no choice yet comes first, so planet 0 is never valued.
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (visible_player_planet(p) && (!best || st_BolygoErtek(p) < st_BolygoErtek(best))) best = p;
    return best;
}

// A planet given to the rebels is no longer the player's, so the next pass finds the next
// smallest. Depending on difficulty a planet gets 1, 2, 3 or 4 tanks, and a count of 0 skips the
// call.
void rebellion() {
    const int d1 = st_GetTerv(Rebels, 8401, 1), d2 = st_GetTerv(Rebels, 8402, 1);
    const int n1 = st_Diff(1, 2, 2, 2), n2 = st_Diff(0, 0, 1, 2);
    for (int k = 0; k < RebelPlanets; ++k) {
        const int p = smallest_player_planet();
        if (!p) break;
        st_SetBolygoTulaj(p, Rebels, -1);
        if (n1) TankNew(-p, d1, n1);
        if (n2) TankNew(-p, d2, n2);
    }
    st_vSet(8409, 1);
    st_AddGameInfo(8403, nullptr, nullptr, nullptr, 1, -1);
    st_OzonvizUndo(840, 11); // the halving ends here, not with the story
}

void deadline_840() {
    st_szStop(8400);
    st_szStop(8401);
    st_vSet(8401, 1);
    // Two planets go to the rebels, so at least three are needed for the player to keep one.
    if (visible_player_planets() < RebelPlanets + 1) {
        st_DefeatMessage(8409);
        StartStory(406, false);
        return;
    }
    NewMessage(8403, 0);
    st_szStart(8402, 30);
    st_szStart(8409, 900);
    // Entry 8401 is replaced by 8402 at the first colony, so the colony count tells which of them
    // is showing.
    RemoveGameInfo(st_vGet(8400) != 0 ? 8402 : 8401);
    rebellion();
}

void relief_fleet() {
    // Value 2 keeps story840 from sending the fleet again, since it asks for 1.
    st_vSet(8409, 2);
    NewMessage(8405, 0);
    st_szStart(8408, 20);
    const int f = st_fNewEx(_s(5, 8401), EN, 0, 0.06f, 1, 0);
    const int planet = last_fn_b;
    if (FlottaHasznalt(f)) {
        AutoAddship(f, 8401);
        if (LetezoBolygo(planet)) FlottaMozgat(f, 1, 1, float(planet), 0);
    }
    st_RemoveGameInfo(8403);
}

void story840() {
    StoryBlock(840, [](bool setUp) {
        if (setUp) {
            const int years = st_Diff(4, 3, 2, 2);
            st_szStart(8400, years * 360);
            st_vSet(8400, 0);
            number_info(8401, Colonies);
            st_szStart(8407, 30);
            NewMessage(8400, 0);
            SetParamInt(1, years);
        }
        if (st_Counter(8407)) {
            halve_colonisers();
            // Registered right after the halving, under the same kind and chapter that rebellion
            // uses to undo it early.
            st_Ozonviz(11, 0, 840);
            NewMessage(8402, 0);
        }
        // Variable 8401 closes the count, both after the fifth colony and after the deadline.
        if (st_vGet(8401) == 0 && st_Special(10, EN, 0, 0)) {
            st_vInc(8400);
            const int n = st_vGet(8400);
            st_RemoveGameInfo(n == 1 ? 8401 : 8402);
            // The entry shows what is still missing: the third colony removes the 3 and puts up 5
            // - 3 = 2.
            if (n < Colonies) number_info(8402, Colonies - n);
            if (n == Colonies) {
                st_szStart(8401, 1);
                st_vSet(8401, 1);
            }
        }
        if (st_Counter(8401)) st_EndChapter();
        if (st_Counter(8400)) deadline_840();
        if (st_Counter(8409)) {
            st_DefeatMessage(8409);
            StartStory(406, false);
            st_EndChapter();
        }
        if (st_Counter(8402)) NewMessage(8404, 0);
        // Before the rebellion empire 17 may have no planets either, so variable 8409 must be 1
        // for their absence to mean that the rebels are beaten.
        if (((st_GrWarPart(0, 0) && GrWarAttackerWin) || st_Daily()) && st_bSearch(-Rebels, 1) == 0 &&
            st_vGet(8409) == 1)
            relief_fleet();
        if (st_Counter(8408)) {
            NewMessage(8408, 0);
            st_EndChapter();
        }
    });
}

} // namespace line836

void st_Elem_836() {
    line836::story836();
}
void st_Elem_837() {
    line836::story837();
}
void st_Elem_839() {
    line836::story839();
}
void st_Elem_840() {
    line836::story840();
}
