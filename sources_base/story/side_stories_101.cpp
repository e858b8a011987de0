// The random side stories 101 to 133: trader convoys and their raiders, offers of peace and trade, the loot of
// trader fleets, and the offers the player buys or refuses (intelligence, lost research, unknown planets, the
// transport of a research project).
#include "sources_base/story/side_stories.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/messages/messages.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/story/story_video.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/texts_builtin.h"

#include <cmath>
#include <cstdio>

namespace {

// Runs thirteen independent stories one after another in each story check. A StoryBlock callback
// first runs its set-up branch, then falls through to the tests for messages, counters, arrivals
// and battles, which later checks repeat. Nothing local survives between checks, so a story keeps
// its state in numbered variables, counters, planets and fleets. One number may name a planet, a
// fleet, a message, a counter and a variable at once; the function called decides which is meant.
// side_end does not leave the callback, so the later tests of the same check still run unless a
// return follows.
constexpr double FOK = 3.141592 / 180.0;
// Owner numbers handed to st_fNewEx for story fleets. TRADER is also the partner in the
// st_ViszonyValt calls that reward or punish the player for how a convoy fared.
constexpr int TRADER = 9, RAIDERS = 10;

// The stories share stream 5, so the number and order of draws matter: a draw added, dropped or
// moved shifts the results that later draws receive.
int rnd(int low, int high) {
    return rndlog(5, low, high, __FILE__, __LINE__);
}

// Placement mode 1 near the given planet (index), base distance 20.
int near_planet(int planet) {
    // Packs two values into one argument: the planet index in the upper bits, the distance in the
    // lower 16. Planet 5 gives 5 * 65536 + 20 = 327700. A distance of 65536 or more would run into
    // the planet's bits.
    return (planet << 16) | 20;
}

// A random planet of the player bound to the story planet id; the story ends when the player has none.
int bind_player_planet(int id) {
    // st_bSearch takes a negative empire number to look for a planet by owner and a positive
    // number to look for a bound story planet. It yields an index, with 0 for none, so 0 has to be
    // caught before the binding.
    const int p = st_bSearch(-EN, 1);
    if (!p) throw CStoryWinException(0);
    st_bAddNewAzonosito(p, id);
    return p;
}

// Turns a story fleet id into an index into Flottak, or 0 when no such fleet is left. The stories
// use the result both as a survival test and as an index, so test it before indexing.
int fleet_of(int id) {
    return st_fSearch(id);
}

// --- 101: trader convoy to a near planet -------------------------------------------------------------------------
void story101() {
    // The convoy flies two legs, to the player's planet 1011 and on to 1012, with raiders sent
    // against it on the second. The variants of the ending depend on whether the trader arrives,
    // and with how many ships, or falls in battle.
    StoryBlock(101, [](bool setUp) {
        if (setUp) {
            if (side_player_planets() >= 15) throw CStoryWinException(101);
            bind_player_planet(1011);
            st_bAddNewAzonosito(st_bGetFromDist(100, 0), 1012);
            NewMessage(1011, 20);
            side_param_empire(1, EN);
            side_param_planet(2, 1011);
        }
        if (st_Message(1011, 2)) st_szStart(1019, 60);
        // The fleet does not exist until counter 1019, started by answer 2, runs out. side_planet
        // is used here rather than a plain lookup because the planet bound at set-up may have to
        // be found again much later, and the story must end if it is gone.
        if (st_Counter(1019)) {
            st_fNewEx(_s(5, 1011), TRADER, 1011, 0.04f, 1, near_planet(side_planet(1011)));
            st_fSetBarat(1011, true);
            st_fMoveToPlanet(1011, 1011);
        }
        if (st_Message(1011, 3) || st_Elevul(1011)) side_end(101);
        // The 0 accepts arrival at whatever planet, so FleetArrivedCel then tells the legs apart.
        // It holds a planet index, which is why it is compared with the result of st_bSearch and
        // not with the story id.
        if (st_ArrivedB(1011, 0)) {
            if (FleetArrivedCel == st_bSearch(1011, 1)) {
                NewMessage(1019, 0);
                side_param_planet(1, 1012);
                st_fMoveToPlanet(1011, 1012);
                // The raiders are created only when this counter fires, so the trader gets a head
                // start on its second leg before fleet 1012 is sent after it.
                st_szStart(1011, 15);
                st_fShow(1011);
            } else if (FleetArrivedCel == st_bSearch(1012, 1)) {
                const int f = fleet_of(1011);
                // More than one ship left pays 10000 and 7 points with the traders; a single
                // surviving ship pays 3500 and 3 points. The count has to be read before
                // side_trader_release gives the fleet away.
                if (f && Flottak[f].fHanyHajo > 1) {
                    NewMessage(1012, 0);
                    st_ViszonyValt(EN, TRADER, 7);
                    st_AddMoney(10000, EN);
                } else {
                    NewMessage(1013, 0);
                    st_ViszonyValt(EN, TRADER, 3);
                    st_AddMoney(3500, EN);
                }
                st_fDelete(1012);
                side_trader_release(1011);
                side_end(101);
            }
        }
        if (st_Counter(1011)) {
            st_fNewEx(_s(5, 1012), RAIDERS, 1012, 0.05f, -side_planet(1012), 0);
            st_fAttackFleet(1012, 1011);
        }
        if (st_SpWarStart(1011) && st_SpWarStart(1012)) side_escort_join(1011);
        // A surviving trader has to be sent on again after the battle, or it would not reach
        // planet 1012. When it is lost, the story stays open while the raiders can still fly to
        // that planet; if the move order fails, it ends at once.
        if (st_SpWarPart(1011)) {
            if (fleet_of(1011)) {
                st_fMoveToPlanet(1011, 1012);
            } else {
                NewMessage(1016, 0);
                if (!st_fMoveToPlanet(1012, 1012)) side_end(101);
            }
        }
        if (st_SpWarPart(1012)) st_fMoveToPlanet(1012, 1012);
        // Last step after a lost convoy: the raiders are removed on reaching a planet, so that
        // they do not stay on the map once the story is over.
        if (st_ArrivedB(1012, 0)) {
            st_fDelete(1012);
            side_end(101);
        }
    });
}

// --- 102: trader convoy to a foreign empire ----------------------------------------------------------------------
void story102() {
    // Same two legs as story 101, but the destination belongs to another empire and the raid is
    // not certain. Here the trader is deleted at its goal instead of being released, and its loss
    // costs 14 points with the traders.
    StoryBlock(102, [](bool setUp) {
        if (setUp) {
            if (side_player_planets() >= 15) throw CStoryWinException(102);
            const int r = GetRndBirodalom(0, 0, 0);
            bind_player_planet(1021);
            // The chosen empire may own no planet. In that case there is no destination to bind,
            // and the story is given up before its message is posted.
            const int foreign = st_bSearch(-r, 1);
            if (!foreign) throw CStoryWinException(102);
            st_bAddNewAzonosito(foreign, 1022);
            NewMessage(1021, 20);
            side_param_empire(1, r);
        }
        if (st_Message(1021, 2)) st_szStart(1029, 60);
        if (st_Counter(1029)) {
            st_fNewEx(_s(5, 1021), TRADER, 1021, 0.04f, 1, near_planet(side_planet(1021)));
            st_fSetBarat(1021, true);
            st_fMoveToPlanet(1021, 1021);
        }
        if (st_Message(1021, 3) || st_Elevul(1021)) side_end(102);
        if (st_ArrivedB(1021, 0)) {
            if (FleetArrivedCel == st_bSearch(1021, 1)) {
                st_fMoveToPlanet(1021, 1022);
                // The raid is decided once, here: below 60 the raiders come.
                if (rnd(1, 100) < 60) st_szStart(1021, 4);
                NewMessage(1029, 0);
                st_fShow(1021);
            } else if (FleetArrivedCel == st_bSearch(1022, 1)) {
                st_fDelete(1021);
                st_fDelete(1022);
                NewMessage(1022, 0);
                st_AddMoney(10000, EN);
                st_ViszonyValt(EN, TRADER, 8);
                side_end(102);
            }
        }
        if (st_Counter(1021)) {
            st_fNewEx(_s(5, 1022), RAIDERS, 1022, 0.06f, -side_planet(1022), 0);
            st_fAddShip(1022, 3, 4);
            st_fAddShip(1022, 2, 16);
            st_fAttackFleet(1022, 1021);
        }
        if (st_SpWarStart(1021) && st_SpWarStart(1022)) side_escort_join(1021);
        // The battle result is read from whether the fleet still exists. A lost trader ends this
        // story immediately, so the raiders are eliminated here instead of being flown off as in
        // story 101.
        if (st_SpWarPart(1021)) {
            if (fleet_of(1021)) {
                st_fMoveToPlanet(1021, 1022);
            } else {
                st_ViszonyValt(EN, TRADER, -14);
                NewMessage(1026, 0);
                st_fEliminate(1022);
                side_end(102);
            }
        }
        if (st_ArrivedB(1022, 0)) {
            st_fDelete(1022);
            side_end(102);
        }
        // Answer 3 ends the story further up at no cost, while the st_Elevul case also takes 2
        // points with the traders. The second side_end for the same case does nothing, because the
        // story no longer runs.
        if (st_Elevul(1021)) {
            st_ViszonyValt(EN, TRADER, -2);
            side_end(102);
        }
    });
}

// --- 108: trader chased by raiders -------------------------------------------------------------------------------
void stop_fleet(int id) {
    // Orders the fleet to the spot where it already is, which cancels its course. In FlottaMozgat
    // calls of these stories, 1 as second argument goes with a point and 2 with the index of a
    // target fleet passed as a float.
    if (const int f = fleet_of(id)) FlottaMozgat(f, 0, 0, Flottak[f].fx, Flottak[f].fy);
}

// The trader appears near a player planet with raiders behind it. When they catch up, both halt
// for a while so the player can step in; the rewards then depend on whether the trader lives and
// whether the player fought.
void story108() {
    StoryBlock(108, [](bool setUp) {
        if (setUp) {
            const int p = bind_player_planet(1081);
            const int t = st_fNewEx(_s(5, 1081), TRADER, 1081, 0.03f, 1, near_planet(p));
            // st_fNewEx leaves its placement in these globals: the planet index, the angle in
            // degrees and the distance, as the raiders' position below uses them. They are copied
            // at once, before a later fleet creation can replace them.
            const int b = last_fn_b, q = last_fn_q, r = last_fn_r;
            st_fAddShip(1081, 8, 3);
            st_fSetBarat(1081, true);
            if (!t) throw CStoryWinException(108);
            // The trader aims near the planet, up to 20 units off on each axis, and not at its
            // centre. make_point_in_dist then works out the destination from the fleet's position,
            // this point and the distance 300.
            const float tx = Bolygok[p].px + float(rnd(-20, 20));
            const float ty = Bolygok[p].py + float(rnd(-20, 20));
            float x = 0, y = 0;
            make_point_in_dist(&x, &y, Flottak[t].fx, Flottak[t].fy, tx, ty, 300);
            FlottaMozgat(t, 1, 0, x, y);
            // Puts the raiders farther from the same planet on roughly the same bearing as the
            // trader. With the trader at distance 20 and angle 90, they start 55 to 75 units out
            // at an angle between 65 and 115.
            const int rr = r + rnd(35, 55);
            const int a = q + rnd(-25, 25);
            st_fNewPos(_s(5, 1082), RAIDERS, 1082, int(Bolygok[b].px + rr * std::cos(a * FOK)),
                       int(Bolygok[b].py + rr * std::sin(a * FOK)), 0.05f);
            st_fAddShip(1082, 3, 2);
            st_fAddShip(1082, 2, 8);
            st_fAttackFleet(1082, 1081);
            NewMessage(1081, 0);
            st_lSetToTrue(1081);
            st_fShow(1081);
            st_fSetVillogas(1081, true);
        }
        bool ended = false;
        // Contact does not start the fight. Flag 1081 is cleared so the daily order below cannot
        // restart the chase, both fleets are stopped, and counter 1089 gives the player 35 units
        // of time before the raiders attack.
        if (st_ArrivedF(1082, 1081)) {
            st_lSetToFalse(1081);
            st_szStart(1089, 35);
            stop_fleet(1081);
            stop_fleet(1082);
            if (const int raider = fleet_of(1082)) {
                // Plain search for the player's fleet closest to the raiders. nearest == 0 marks
                // that none has been found yet, so the first candidate is taken whatever its
                // distance.
                int nearest = 0;
                float best = 0;
                for (int f = 1; f <= OsszHanyFlotta; ++f) {
                    if (Flottak[f].fTulaj != EN) continue;
                    const float d2 = distsq(Flottak[f].fx, Flottak[f].fy, Flottak[raider].fx, Flottak[raider].fy);
                    if (!nearest || d2 < best) nearest = f, best = d2;
                }
                // best is a squared distance, so the limit is about 7 units. Offsets of 5 and 4
                // give 41 and the fleet is sent against the raiders; offsets of 5 and 5 give 50
                // and it is not.
                if (nearest && int(best) < 50) FlottaMozgat(nearest, 2, 2, float(raider), 0);
            }
        } else if (st_SpWarPart(1081) && st_SpWarPart(1082)) {
            // Both fleets were in the battle. The reward needs a living trader and the player's
            // participation; if either is missing, the raiders are removed and 6 points with the
            // traders are lost.
            if (fleet_of(1081) && st_SpWarPartTulaj(EN)) {
                NewMessage(1082, 0);
                st_ViszonyValt(EN, TRADER, 8);
                // n counts thousands. At story level 3 a draw of 6 gives 6 + 12 = 18: the player
                // receives 18000, while the message shows 18. SetParamInt fills the message posted
                // last, so no other message may come in between.
                const int n = rnd(0, 10) + 4 * GetRndStoryLevel();
                st_AddMoney(n * 1000, EN);
                SetParamInt(1, n);
            } else {
                st_fEliminate(1082);
                st_ViszonyValt(EN, TRADER, -6);
            }
            side_end(108);
            // The player destroyed the raiders in a battle without the trader. That earns more
            // than a fight beside it: 12 points, and at level 3 with a draw of 6, 15 + 6 = 21
            // thousand. If the trader is already gone, 2 points are lost instead.
            ended = true;
        } else if (st_SpWarPart(1082) && !fleet_of(1082) && st_SpWarPartTulaj(EN)) {
            if (fleet_of(1081)) {
                st_ViszonyValt(EN, TRADER, 12);
                NewMessage(1083, 0);
                const int n = 5 * GetRndStoryLevel() + rnd(0, 10);
                st_AddMoney(n * 1000, EN);
                SetParamInt(1, n);
            } else {
                st_ViszonyValt(EN, TRADER, -2);
            }
            side_end(108);
            ended = true;
        }
        // Renews the attack order once a day while the chase is on. Without the flag test, this
        // line could cut short the pause that begins when the raiders reach the trader.
        if (st_Daily() && st_lIsTrue(1081) && st_FlottaAll(1082)) st_fAttackFleet(1082, 1081);
        // Done after both battle branches so that they share one release. The call also holds when
        // the trader was destroyed, since it acts only on a fleet that still exists.
        if (ended) side_trader_release(1081);
        if (st_Counter(1089)) st_fAttackFleet(1082, 1081);
        if (st_ArrivedB(1082, 0)) {
            st_fDelete(1082);
            st_ViszonyValt(EN, TRADER, -2);
            side_end(108);
        }
    });
}

// --- 116: peace offer of an enemy --------------------------------------------------------------------------------
void story116() {
    StoryBlock(116, [](bool setUp) {
        if (setUp) {
            const int r = st_GetEllensegesBirodalom(5);
            // Without a suitable enemy the story ends leaving no history. The return is needed
            // because the code below would go on with variable 1161, which has not been set.
            if (!r || Viszony[EN][r].vSzovetsegiAllapot == 2) {
                side_end(116, false);
                return;
            }
            st_vSet(1161, r);
            NewMessage(1161, 140);
            side_param_empire(1, EN);
            side_param_empire(2, r);
        }
        // Read back from the variable in each check, as the empire chosen at set-up is known only
        // to that one call.
        const int r = st_vGet(1161);
        if (st_Message(1161, 2)) {
            st_SetSemlegesViszony(EN, r);
            st_ViszonyValt(EN, TRADER, 3);
            side_end(116);
        }
        // The war may end by other means while the offer is open; the message is then withdrawn so
        // it cannot be answered any more. The test may also hold in the check that accepted the
        // offer, where the second side_end does nothing.
        if (st_Daily() && !st_HaborubanAllE(EN, r)) {
            KiszedUzenet(1161);
            side_end(116);
        }
        if (st_Message(1161, 3)) side_end(116);
        if (st_Elevul(1161)) {
            st_ViszonyValt(EN, TRADER, -2);
            side_end(116);
        }
    });
}

// --- 117: trade agreement offer ----------------------------------------------------------------------------------
void story117() {
    StoryBlock(117, [](bool setUp) {
        if (setUp) {
            const int r = st_GetNemEllensegesBirodalom(5, 0);
            // The offer makes sense only to an empire the player knows and has no agreement with
            // yet. The zero test comes first, so the tables are not read for a missing empire.
            if (!r || !BirodalomIsmeri[EN][r] || (Viszony[EN][r].vTradeAgreement & 1))
                throw CStoryWinException(117);
            st_vSet(1171, r);
            NewMessage(1171, 40);
            side_param_empire(1, EN);
            side_param_empire(2, r);
        }
        const int r = st_vGet(1171);
        // r indexes the relation table below, so a value outside 1 to 18 leaves the block without
        // touching it.
        if (r < 1 || r > 18) return;
        if (st_Daily() && (Viszony[EN][r].vTradeAgreement & 1)) {
            KiszedUzenet(1171);
            side_end(117);
        }
        if (st_Message(1171, 2)) {
            // Relations are stored once per direction, so both entries have to be set or the two
            // empires would disagree. The |= sets only the lowest bit and keeps the others: a
            // value of 2 becomes 3.
            Viszony[r][EN].vTradeAgreement |= 1;
            Viszony[EN][r].vTradeAgreement |= 1;
            st_ViszonyValt(EN, r, 8);
            st_ViszonyValt(EN, TRADER, 3);
            side_end(117);
        }
        if (st_Message(1171, 3) || st_Elevul(1171)) {
            st_ViszonyValt(EN, TRADER, -1);
            side_end(117);
        }
    });
}

// --- 118: loot of trader fleets ----------------------------------------------------------------------------------
void story118() {
    // Watches every battle for a player's victory over a numbered trader fleet. No branch here
    // ends the story, so variable 1181 goes on counting such victories from the set-up.
    StoryBlock(118, [](bool setUp) {
        if (setUp) st_vSet(1181, 0);
        if (!st_SpWarPart(0) || SpWarKiNyert != EN || !st_SpWarPartTulaj(EN)) return;
        const int k = st_SpWarPartTulaj(TRADER);
        // k is a position counted from 1, with 0 for no trader in the battle. Both ends are
        // checked because k - 1 indexes SpwFlottak on the next line.
        if (!k || k > SpwFlottaNum) return;
        const int id = SpwFlottak[k - 1].flottaErtek;
        if (id < 10000 || id > 11000) return;
        if (st_Story(302, 0) && id == st_vGet(3021)) return;
        st_vInc(1181);
        // The fifth counted fleet posts message 1191 and skips the loot draw. Each other one has a
        // one in three chance of 6000, 8000 or 10000, that is 2000 times a draw of 3 to 5.
        if (st_vGet(1181) == 5) {
            NewMessage(1191, 0);
        } else if (rnd(1, 3) == 1) {
            const int loot = 2000 * rnd(3, 5);
            NewMessage(1181, 0);
            SetParamInt(1, loot);
            st_AddMoney(loot, EN);
        }
    });
}

// --- 124: raiders hired by an enemy ------------------------------------------------------------------------------
void release124() {
    // Prefers a planet of the empire behind the raid, kept in variable 1241. If that empire has
    // none or the number is out of range, a planet of the player serves as the goal.
    const int r = st_vGet(1241);
    int planet = r >= 1 && r <= 18 ? st_bSearch(-r, 1) : 0;
    if (!planet) planet = st_bSearch(-EN, 1);
    side_trader_release(1242, planet);
}

// The raiders go for the player's nearest fleet; without one they leave and the story ends.
void hunt124() {
    // The raider index is used without a test, so callers must first make sure that fleet 1241
    // exists. The target is looked up afresh in each call because the nearest fleet may have
    // changed or vanished.
    const int raider = fleet_of(1241);
    const int target = st_fGetNearest(int(Flottak[raider].fx), int(Flottak[raider].fy), EN);
    if (target) {
        FlottaMozgat(raider, 2, 2, float(target), 0);
    } else {
        st_fEliminate(1241);
        side_end(124);
    }
}

void story124() {
    // A trader and its raiders wait side by side until the player sees one of them or counter 1249
    // runs out. After a sighting, the trader is released and the raiders hunt the player's fleets,
    // with variable 1249 marking that phase.
    StoryBlock(124, [](bool setUp) {
        if (setUp) {
            const int r = st_GetEllensegesBirodalom(0);
            if (!r) {
                side_end(124, false);
                return;
            }
            st_vSet(1241, r);
            const int t = st_fNewEx(_s(5, 1242), TRADER, 1242, 0.03f, 1, 0);
            const int q = last_fn_q;
            st_fAddShip(1242, 8, 2);
            st_fSetBarat(1242, true);
            if (!t) throw CStoryWinException(124);
            int rr = rnd(10, 15);
            bool found = false;
            int x = 0, y = 0;
            // Moves outward from the trader along angle q, one unit a try, until st_IsInRR no
            // longer reports the spot. Starting at 12, it tests distances 12 to 110 before giving
            // up. The order in the loop header keeps x and y at the accepted spot.
            for (int k = 0; k < 99 && !found; ++k, ++rr) {
                x = int(Flottak[t].fx + rr * std::cos(q * FOK));
                y = int(Flottak[t].fy + rr * std::sin(q * FOK));
                found = !st_IsInRR(x, y, 3);
            }
            if (!found) throw CStoryWinException(124);
            st_fNewPos(_s(5, 1241), RAIDERS, 1241, x, y, 0.07f);
            st_fAddShip(1241, 3, 3);
            st_fAddShip(1241, 2, 5);
            st_fShow(1242);
            st_fSetVillogas(1242, true);
            st_fSetRadarMsg(1242, true);
            st_fSetRadarMsg(1241, true);
            NewMessage(1241, 480);
            st_ShowAnim(_s(6, 1241));
            st_szStart(1249, 480);
        }
        const int r = st_vGet(1241);
        // Neither fleet was seen in time. Raiders and markers are removed and the trader goes its
        // own way; a sighting stops this counter, so the two endings exclude each other.
        if (st_Counter(1249)) {
            st_fHide(1242);
            st_fHide(1241);
            st_fSetBarat(1242, false);
            st_fDelete(1241);
            release124();
            side_end(124);
        }
        // If both fleets come into range in the same check, the trader takes precedence: it
        // selects message 1242, and the radar message of the other fleet is switched off.
        const bool traderSeen = st_RangeF(1242);
        if (traderSeen || st_RangeF(1241)) {
            st_szStop(1249);
            st_fSetRadarMsg(traderSeen ? 1241 : 1242, false);
            st_fHide(1242);
            st_fSetBarat(1242, false);
            if (!fleet_of(1241)) throw CStoryWinException(124);
            hunt124();
            NewMessage(traderSeen ? 1242 : 1243, 0);
            SetMessageFajOverride(r);
            side_param_empire(1, r);
            st_vSet(1249, 1);
            release124();
        }
        // Once the hunt is on, the order is renewed daily, since the raiders' target may move or
        // disappear. The story lasts as long as the raiders exist and find something to hunt.
        if (st_Daily() && st_vGet(1249) != 0) {
            if (fleet_of(1241))
                hunt124();
            else
                side_end(124);
        }
        if (st_SpWarStart(1241)) StoryAdat.NoAttackRecord = 1;
        if (st_SpWarPart(1241)) {
            if (fleet_of(1241))
                hunt124();
            else
                side_end(124);
        }
    });
}

// --- 127 to 133: offers ------------------------------------------------------------------------------------------

bool has_owner(int storyPlanetId) {
    // The index is checked before the owner is read, so an unbound or vanished planet counts as
    // having no owner.
    const int p = st_bSearch(storyPlanetId, 1);
    return LetezoBolygo(p) && Bolygok[p].pTulaj != 0;
}

bool player_fleet_arrived_at(int storyPlanetId) {
    // st_ArrivedB must run first, because ErkezettFlottaNumber refers to the arrival it matched.
    // The slot is then checked for use before its owner is read; the 0 stands for whichever fleet
    // arrives.
    return st_ArrivedB(0, storyPlanetId) && FlottaHasznalt(ErkezettFlottaNumber) &&
           Flottak[ErkezettFlottaNumber].fTulaj == EN;
}

const char* invention_name(int invention) {
    // Numbers outside 1 to 192 give an empty text, so a story that holds no invention can still
    // fill its message.
    return invention >= 1 && invention <= 192 ? Talalmanyok[invention].rNev : "";
}

int invention_state(int invention) {
    // Out-of-range inventions or empires read as state 0. In these stories, state 5 is the one set
    // when an invention is handed to the player.
    return invention >= 1 && invention <= 192 && EN >= 0 && EN <= 18 ? Talalmanyok[invention].rProjectAllapot[EN]
                                                                      : 0;
}

// The site's coordinates as the offers quote them: x and y 300 off the planet's, then a third figure; drawn in
// this order, each with its fraction.
struct Koordinatak {
    // Texts ready for message parameters: each figure alone, and all three joined by commas.
    // snprintf cuts a text that is too long and still terminates it.
    char x[16], y[16], z[16], all[48];
};
Koordinatak coordinates(int storyPlanetId) {
    const int p = st_bSearch(storyPlanetId, 1);
    const double px = LetezoBolygo(p) ? Bolygok[p].px : 0, py = LetezoBolygo(p) ? Bolygok[p].py : 0;
    // Separate statements fix the order of the four draws. A planet at 120.5 and 80 with draws 25,
    // 7, 412 and 50 gives 420.75, 380.07 and 412.50. Without a planet, both of its coordinates
    // count as 0.
    const double x = px + 300 + rnd(0, 99) / 100.0;
    const double y = py + 300 + rnd(0, 99) / 100.0;
    const int whole = rnd(0, 600);
    const double z = whole + rnd(0, 99) / 100.0;
    Koordinatak k{};
    std::snprintf(k.x, sizeof k.x, "%.2f", x);
    std::snprintf(k.y, sizeof k.y, "%.2f", y);
    std::snprintf(k.z, sizeof k.z, "%.2f", z);
    std::snprintf(k.all, sizeof k.all, "%.2f, %.2f, %.2f", x, y, z);
    return k;
}

// --- 127: intelligence on an empire ------------------------------------------------------------------------------
void story127() {
    // Once its message is read, the story opens a spy mission for 60 units of time. What the
    // player gets depends on how many spies are on it when the counter runs out; with none, the
    // story ends without another message.
    StoryBlock(127, [](bool setUp) {
        if (setUp) {
            const int r = GetRndBirodalom(5, 0, 0);
            st_vSet(1271, r);
            NewMessage(1271, 161);
            side_param_empire(1, r);
        }
        const int r = st_vGet(1271);
        if (st_Olvas(1271)) {
            st_szStart(1271, 60);
            st_EnableKemKuldetes(1271);
            st_AddGameInfo(1271, r >= 0 && r <= 18 ? static_cast<const char*>(Birodalom_Nev[r]) : "", "", "", 0, -1);
        }
        if (st_KemSiker(1271)) KemkedesValasz = 0;
        if (st_Counter(1271)) {
            st_DisableKemKuldetes(1271);
            const int mission = st_GetKuldetesID(1271);
            int found = 0, spy = 0;
            // Frees each spy still on this mission and counts them. spy keeps the last one found,
            // so it names the right agent only when found is 1, the one case that uses it.
            for (int k = 1; EN >= 0 && EN <= 8 && k <= 12; ++k) {
                KemTipus& s = Kemek[EN][k];
                if (s.sStatusz != 3 || s.sKuldetes != mission) continue;
                s.sStatusz = 1;
                ++found;
                spy = k;
            }
            if (found >= 2) {
                NewMessage(1274, 0);
            } else if (found == 1) {
                KemTipus& s = Kemek[EN][spy];
                // A lone spy with rank below 2 is lost, shown by status 0. A higher rank brings
                // the spy back with 800 to 1200 experience and the information below.
                if (s.sRang < 2) {
                    NewMessage(1273, 0);
                    SetMessageFajOverride(s.sFaj);
                    s.sStatusz = 0;
                } else {
                    NewMessage(1272, 0);
                    SetMessageFajOverride(s.sFaj);
                    s.sStatusz = 1;
                    s.sXP += rnd(800, 1200);
                    if (r >= 1 && r <= 8) {
                        if (!BirodalomIsmeri[EN][r]) {
                            FelfedezBirodalom(r, true);
                            BirodalomIsmeri[EN][r] = 1;
                        }
                        // Three independent draws that may hit the same planet, so between one and
                        // three planets are revealed when the empire owns any.
                        for (int k = 0; k < 3; ++k)
                            if (const int p = st_bSearch(-r, 1)) Bolygok[p].pFelderites[EN] = 1;
                        for (int n = 1; n <= 192; ++n)
                            if (Talalmanyok[n].rProjectAllapot[r] == 5) Talalmanyok[n].rKemkedeshezIsmeri[EN][r] = 1;
                    }
                }
            }
            side_end(127);
        }
    });
}

// --- 128: lost research at a distant site ------------------------------------------------------------------------
void story128() {
    // The offer appears shortly after set-up, and answer 4 brings it back later. Variable 1282
    // says that the offer is open, 1283 that the site still waits for a player's fleet. The fleet
    // counts whether or not the player has paid.
    StoryBlock(128, [](bool setUp) {
        if (setUp) {
            st_bAddNewAzonosito(st_bGetFromDist(100, 150), 1281);
            const int i = st_GetRandomTalalmany(EN, 0);
            if (!i) throw CStoryWinException(128);
            st_vSet(1281, i);
            st_szStart(1289, 2);
            st_vSet(1289, 0);
        }
        if (st_Counter(1289)) {
            // The player may have obtained the invention while the counter ran, above all after a
            // postponed offer. There is then nothing left to sell.
            if (invention_state(st_vGet(1281)) > 4) {
                side_end(128);
            } else {
                NewMessage(st_vGet(1289) != 0 ? 1287 : 1281, 40);
                side_param_planet(1, 1281);
                const Koordinatak k = coordinates(1281);
                SetParamStr(2, k.x);
                SetParamStr(3, k.y);
                SetParamStr(4, k.z);
                st_vSet(1282, 1);
                st_vSet(1283, 1);
            }
        }
        // If somebody settles the site before the player's fleet gets there, the story ends. The
        // message is withdrawn only while it is still open for an answer.
        if (st_Daily() && st_vGet(1283) != 0 && has_owner(1281)) {
            if (st_vGet(1282) != 0) KiszedUzenet(1281);
            side_end(128);
        }
        if (st_Message(1281, 2)) {
            st_vSet(1282, 0);
            st_AddMoney(-10000, EN);
            st_bShow(1281, -1);
        }
        if (st_Message(1281, 3) || st_Elevul(1281)) side_end(128);
        if (st_Message(1281, 4)) st_szStart(1289, 90);
        if (st_vGet(1283) != 0 && player_fleet_arrived_at(1281)) {
            NewMessage(1286, 0);
            st_szStart(1281, 20);
            // Clearing 1283 makes the arrival count once and switches off the owner test above, so
            // a colony founded during the search no longer ends the story.
            st_vSet(1283, 0);
        }
        if (st_Counter(1281)) {
            // One search in twenty fails here. The later draw must exceed 7, which is 93 percent,
            // so the whole search succeeds in about 88 of 100 cases as long as an invention can be
            // given.
            if (rnd(1, 20) == 1) {
                NewMessage(1283, 0);
                side_end(128);
            } else {
                NewMessage(1282, 0);
                st_ShowAnim(_s(6, 1282));
                st_szStart(1282, 15);
            }
        }
        if (st_Counter(1282)) {
            const int r = rnd(1, 100);
            int i = st_vGet(1281);
            // Time has passed since set-up, so the chosen invention may no longer be available to
            // the player. A replacement is drawn, and if there is none, i is 0 and the failure
            // message is used.
            if (!st_TalalmanyAdhato(i, EN)) {
                i = st_GetRandomTalalmany(EN, 0);
                st_vSet(1281, i);
            }
            if (r > 7 && i != 0) {
                NewMessage(1285, 0);
                SetParamStr(1, invention_name(i));
                // The result is ignored, but the draw still moves stream 5 on. Removing it would
                // change what later stories draw.
                rnd(0, 2);
                st_SetTalalmanyAllapot(i, 5, EN);
            } else {
                NewMessage(1284, 0);
            }
            side_end(128);
        }
    });
}

// --- 129: lost research on a hidden planet -----------------------------------------------------------------------
void story129() {
    StoryBlock(129, [](bool setUp) {
        if (setUp) {
            st_bAddNewAzonosito(st_bGetNearestUnknown(), 1291);
            const int i = st_GetRandomTalalmany(EN, 0);
            st_vSet(1291, i);
            st_vSet(1298, 0);
            if (!i) throw CStoryWinException(129);
            NewMessage(1291, 20);
            side_param_planet(1, 1291);
            const Koordinatak k = coordinates(1291);
            SetParamStr(2, k.x);
            SetParamStr(3, k.y);
            SetParamStr(4, k.z);
            // Three markers: 1293 for an offer still open, 1294 for a site still watched for an
            // owner, and 1295 for a deadline that has passed.
            st_vSet(1293, 1);
            st_vSet(1294, 1);
            st_vSet(1295, 0);
        }
        if (st_Message(1291, 2)) {
            st_AddMoney(-3000, EN);
            st_bShow(1291, -1);
            // The deadline starts only with the purchase. A player who finds the planet without
            // paying has no time limit, because variable 1295 then stays 0.
            st_szStart(1295, 400);
            st_vSet(1293, 0);
        }
        if (st_Message(1291, 3) || st_Elevul(1291)) side_end(129);
        if (st_Daily() && st_vGet(1294) != 0 && has_owner(1291)) {
            if (st_vGet(1293) != 0) KiszedUzenet(1291);
            side_end(129);
        }
        if (st_Counter(1295)) st_vSet(1295, 1);
        // Variable 1298 lets the arrival count only once, so a second fleet landing there does not
        // restart the search.
        if (st_vGet(1298) == 0 && player_fleet_arrived_at(1291)) {
            st_vSet(1298, 1);
            BolygoInfoRemove(st_bSearch(1291, 1), -1291);
            st_vSet(1291, 1);
            NewMessage(1296, 0);
            st_szStart(1291, 20);
            st_vSet(1294, 0);
        }
        if (st_Counter(1291)) {
            // Draws and drops a number to advance the shared stream; the outcome here depends on
            // the deadline marker alone.
            rnd(1, 20);
            if (st_vGet(1295) == 1) {
                NewMessage(1293, 0);
                side_end(129);
            } else {
                NewMessage(1292, 0);
                st_ShowAnim(_s(6, 1292));
                st_szStart(1292, 15);
            }
        }
        if (st_Counter(1292)) {
            NewMessage(1295, 0);
            int i = st_vGet(1291);
            if (!st_TalalmanyAdhato(i, EN)) i = st_GetRandomTalalmany(EN, 0);
            if (i != 0) {
                SetParamStr(1, invention_name(i));
                st_SetTalalmanyAllapot(i, 5, EN);
            } else {
                SetParamStr(1, _s(5, 1291));
            }
            side_end(129);
        }
    });
}

// --- 131: transport of a research project ------------------------------------------------------------------------
constexpr int BLOKKOLO = 184; // never developed: a requirement no empire meets

bool research_site(int planet) {
    // A planet qualifies with at least one building of type 14 to 16 whose eEpIdo is 0. The
    // existence tests come first because the slots, counted from 1, are read through
    // Epuletek[planet].
    if (!LetezoBolygo(planet) || !Epuletek[planet]) return false;
    for (int s = 1; s <= BuildingSlots(planet); ++s) {
        const EpuletTipus& e = Epuletek[planet][s];
        if (e.eEpIdo == 0 && e.eTipus >= 14 && e.eTipus <= 16) return true;
    }
    return false;
}

// The blocking requirement goes into a free requirement slot; when all three are taken the third one's value is
// kept in variable 1318 and put back afterwards, so that no empire loses a real requirement of the invention.
void block_invention(int i) {
    // Needs 5, 9 and 12 become 5, 9 and 184, with 12 kept in variable 1318. Needs 5, 0 and 0
    // become 5, 184 and 0, with 1318 set to 0. The table is shared by all empires, so the block
    // holds for each of them.
    if (i < 1 || i > 192) return;
    uint8_t* need = Talalmanyok[i].rNeeded;
    for (int k = 1; k <= 3; ++k)
        if (need[k] == 0) {
            need[k] = BLOKKOLO;
            st_vSet(1318, 0);
            return;
        }
    st_vSet(1318, need[3]);
    need[3] = BLOKKOLO;
}

void unblock_invention(int i) {
    if (i < 1 || i > 192) return;
    uint8_t* need = Talalmanyok[i].rNeeded;
    // Reverses either case: slots 1 and 2 were free and return to 0, slot 3 returns to the value
    // in 1318. That value is 0 if slot 3 was itself free, so no extra marker is needed.
    for (int k = 1; k <= 3; ++k)
        if (need[k] == BLOKKOLO) need[k] = uint8_t(k == 3 ? st_vGet(1318) : 0);
}

void story131() {
    // A project under development is frozen and carried between two of the player's research
    // planets. Arrival and loss of the transport both have to lift the block, or the invention
    // would keep a requirement that no empire meets.
    StoryBlock(131, [](bool setUp) {
        if (setUp) {
            if (invention_state(57) != 5) {
                side_end(131, false);
                return;
            }
            int a = 0, b = 0, tav = 0;
            // Tries 101 random pairs and keeps the farthest one that qualifies. It may miss the
            // farthest pair of all, and with few research planets it may find none; a then stays 0
            // and the story ends without history.
            for (int k = 0; k < 101; ++k) {
                int x = st_bSearch(-EN, 1), y = st_bSearch(-EN, 1);
                if (!research_site(x)) x = 0;
                if (!research_site(y)) y = 0;
                if (!x || !y || x == y) continue;
                if (!a || st_bTav(x, y) > tav) a = x, b = y, tav = st_bTav(x, y);
            }
            const int i = st_GetRandomFejlesztesalattiTalalmany(EN);
            if (!a || !i) {
                side_end(131, false);
                return;
            }
            st_bAddNewAzonosito(a, 1311);
            st_bAddNewAzonosito(b, 1312);
            st_bShow(1311, -1);
            st_bShow(1312, -1);
            st_vSet(1319, i);
            block_invention(i);
            st_SetTalalmanyAllapot(i, 2, EN);
            NewMessage(1311, 0);
            SetParamStr(1, Bolygok[a].pNev);
            SetParamStr(2, Bolygok[b].pNev);
            SetParamStr(3, invention_name(i));
            st_szStart(1311, 5);
        }
        const int i = st_vGet(1319);
        if (st_Counter(1311)) {
            st_fNewEx(_s(5, 1311), TRADER, 1311, 0.01f, 2, side_planet(1311));
            st_fMoveToPlanet(1311, 1312);
            st_fSetBarat(1311, true);
            st_fShow(1311);
            st_fNewEx(_s(5, 1312), RAIDERS, 1312, 0.06f, 1, near_planet(side_planet(1312)));
            st_fAttackFleet(1312, 1311);
            NewMessage(1314, 20);
            side_param_planet(1, 1312);
            const int a = st_bSearch(1311, 1), b = st_bSearch(1312, 1);
            st_AddGameInfo(1311, Bolygok[a].pNev, Bolygok[b].pNev, "", 0, -1);
        }
        if (st_ArrivedB(1311, 1312)) {
            NewMessage(1312, 0);
            st_ShowAnim(_s(6, 1312));
            unblock_invention(i);
            // If ResearchAktFejlesztett already holds something for the player, the project goes
            // to state 3; otherwise it takes state 4.
            st_SetTalalmanyAllapot(i, EN >= 0 && EN <= 18 && ResearchAktFejlesztett[EN] != 0 ? 3 : 4, EN);
            if (const int f = fleet_of(1311)) {
                // A negative argument names the fleet by its index, a positive one by its story
                // id, as in the call for the raiders below. Clearing fAzonosito last cuts the
                // fleet's tie to the story number.
                st_fEliminate(-f);
                st_fHide(-f);
                Flottak[f].fAzonosito = 0;
            }
            st_fEliminate(1312);
            side_end(131);
        }
        if (st_SpWarStart(1311) && st_SpWarStart(1312)) side_escort_join(1311);
        // The transport was destroyed. Unlike on arrival, rKutatasAktIdo is set back to 0, so the
        // project loses its accumulated value as well as falling to state 3.
        if (st_SpWarPart(1311) && !fleet_of(1311)) {
            NewMessage(1313, 0);
            st_fEliminate(1312);
            unblock_invention(i);
            st_SetTalalmanyAllapot(i, 3, EN);
            if (i >= 1 && i <= 192 && EN >= 0 && EN <= 18) Talalmanyok[i].rKutatasAktIdo[EN] = 0;
            side_end(131);
        }
        if (st_Daily() && fleet_of(1311) && st_FlottaAll(1311)) st_fMoveToPlanet(1311, 1312);
    });
}

// --- 132: coordinates of an unknown planet -----------------------------------------------------------------------
void story132() {
    // Sells the position of the nearest unknown planet for 1000. Variable 1329 is 1 while the
    // offer is open, so that an owner turning up withdraws an unanswered message but leaves an
    // accepted one alone.
    StoryBlock(132, [](bool setUp) {
        if (setUp) {
            st_bAddNewAzonosito(st_bGetNearestUnknown(), 1321);
            AutoAddBuilding(1321);
            NewMessage(1321, 30);
            side_param_planet(1, 1321);
            SetParamStr(2, coordinates(1321).all);
            st_vSet(1329, 1);
        }
        if (st_Message(1321, 2)) {
            st_AddMoney(-1000, EN);
            st_bShow(1321, -1);
            st_bSetRadarMsg(1321, true);
            st_vSet(1329, 0);
        }
        if (st_Message(1321, 3) || st_Elevul(1321)) side_end(132);
        if (st_Daily() && has_owner(1321)) {
            if (st_vGet(1329) != 0) KiszedUzenet(1321);
            side_end(132);
        }
        // Seeing the planet or landing there completes the story, even without the purchase. The
        // message is left out when the planet already has an owner.
        if (st_RangeB(1321) || player_fleet_arrived_at(1321)) {
            if (!has_owner(1321)) NewMessage(1322, 0);
            side_end(132);
        }
    });
}

// --- 133: unknown planet with rival colonists --------------------------------------------------------------------
void send_rival(int empire, int home, int ships3, int tanks) {
    // home serves three purposes: it becomes the story id of the starting planet, the id of the
    // fleet and the number of its name. An empire without planets sends nobody, and the story goes
    // on without that rival.
    const int p = st_bSearch(-empire, 1);
    if (!p) return;
    st_bAddNewAzonosito(p, home);
    st_fNewEx(_s(5, home), empire, home, 0.05f, -p, 0);
    st_fAddShip(home, 4, 1);
    st_fAddShip(home, 3, ships3);
    st_fAddTank(home, 1, tanks);
    st_fMoveToPlanet(home, 1331);
}

void rivals_home() {
    for (int id : {1332, 1333})
        if (fleet_of(id)) {
            // The move order finds the fleet by its story id, so the id must be removed
            // afterwards. From then on, the fleet no longer triggers this story.
            st_fMoveToPlanet(id, id);
            st_RemoveFlottaAzonosito(id);
        }
}

void story133() {
    // Answer 2 costs 3000 and starts two rival colony fleets; answer 3 costs 6000 and starts none,
    // which is what the higher price buys. Variable 1339 marks the open offer, 1338 that the
    // discovery was already reported.
    StoryBlock(133, [](bool setUp) {
        if (setUp) {
            st_bAddNewAzonosito(st_bGetNearestUnknown(), 1331);
            const int a = GetRndBirodalom(0, 0, 0);
            const int b = GetRndBirodalom(a, 0, 0);
            if (!a || !b) throw CStoryWinException(133);
            st_vSet(1331, a);
            st_vSet(1332, b);
            NewMessage(1331, 30);
            side_param_planet(1, 1331);
            SetParamStr(2, coordinates(1331).all);
            AutoAddBuilding(1331);
            st_vSet(1339, 1);
            st_vSet(1338, 0);
        }
        const int site = st_bSearch(1331, 1);
        if (st_Message(1331, 2)) {
            st_AddMoney(-3000, EN);
            st_bShow(1331, -1);
            st_bSetRadarMsg(1331, true);
            st_szStart(1331, rnd(260, 318));
            // The two delays are drawn from overlapping ranges, 260 to 318 and 240 to 344, so
            // either rival may set out first.
            st_szStart(1332, rnd(240, 344));
            st_vSet(1339, 0);
        }
        if (st_Message(1331, 3)) {
            st_AddMoney(-6000, EN);
            st_bShow(1331, -1);
            st_bSetRadarMsg(1331, true);
            st_vSet(1339, 0);
        }
        if (st_Message(1331, 4) || st_Elevul(1331)) side_end(133);
        if (st_Counter(1331)) send_rival(st_vGet(1331), 1332, 3, 3);
        if (st_Counter(1332)) send_rival(st_vGet(1332), 1333, 4, 4);
        if (st_ArrivedB(1332, 0) || st_ArrivedB(1333, 0)) {
            const int id = ErkezettFlotta == 1333 ? 1333 : 1332;
            // Fleet and variable numbers are one apart: fleet 1332 belongs to the empire in
            // variable 1331, and fleet 1333 to the one in 1332.
            const int empire = st_vGet(id == 1333 ? 1332 : 1331);
            // The first to arrive settles the planet and its fleet is used up. A fleet that finds
            // an owner there turns back to its own starting planet.
            if (has_owner(1331)) {
                st_fMoveToPlanet(id, id);
            } else if (empire >= 1 && empire <= 18) {
                st_Colonise(site, empire, PlayerFaj[empire]);
                st_fDelete(id);
            }
        }
        if (st_Daily() && has_owner(1331)) {
            rivals_home();
            if (st_vGet(1339) == 1) KiszedUzenet(1331);
            side_end(133);
        }
        // Reports the discovery once: message 1333 for a planet held by someone else, 1332 for a
        // free one, and none when the player already owns it. The story stays open, since the
        // planet may still be settled.
        if (st_vGet(1338) == 0 && (st_RangeB(1331) || player_fleet_arrived_at(1331))) {
            const int owner = LetezoBolygo(site) ? Bolygok[site].pTulaj : 0;
            if (owner != 0 && owner != EN)
                NewMessage(1333, 0);
            else if (owner == 0)
                NewMessage(1332, 0);
            if (LetezoBolygo(site)) BolygoInfoRemove(site, -1331);
            st_vSet(1338, 1);
        }
        if (site && st_Special(10, EN, site, 0)) {
            rivals_home();
            side_end(133);
        }
    });
}

} // namespace

// The stories draw from one random stream, so their order here also decides which story receives
// which draw. Moving a call changes the course of a game even if the stories share nothing else.
void st_Rnd_101() {
    story101();
    story102();
    story108();
    story116();
    story117();
    story118();
    story124();
    story127();
    story128();
    story129();
    story131();
    story132();
    story133();
}
