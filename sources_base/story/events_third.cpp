// The event stories of the third campaign in st_BRnd_include: prototype ships against an empire (230, clearing the
// spent design in 2301), a prototype that destroys a planet (231, the destruction in 2311), a star chart (232), a
// production drive (233), population traded for morale and an invention (234) or for a fleet (235), a new colony
// (236), every fleet visible (237), a radar boost (238) and a ship that opens a wormhole (239).
#include "sources_base/story/events_third.h"

#include "sources_base/galaxy/star3d.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/side_stories.h"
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
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_wormhole.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

namespace {

// The existence test comes before the table read, so callers may pass the result of a planet
// search without checking it first.
bool ev_owned(int p) {
    return LetezoBolygo(p) && Bolygok[p].pTulaj == EN;
}

// Guards the design table: the player number must be 1 to 18 and that player's table must be there
// before a slot is indexed.
bool ev_player_ok() {
    return EN >= 1 && EN <= 18 && Tervek[EN];
}

// Gives an empty text for a planet that does not exist, so the result can go straight into a
// message parameter. The name is not copied; it stays in the planet record.
const char* ev_planet_name(int p) {
    return LetezoBolygo(p) ? Bolygok[p].pNev : "";
}

// The ship's fleet when the player owns it, else 0.
int ev_player_ship_fleet(int h) {
    // The ship number is not checked here: callers loop from 1 to OsszHanyHajo. The fleet is
    // tested for use before its owner is read.
    const int f = Hajok[h].hFlotta;
    return FlottaHasznalt(f) && Flottak[f].fTulaj == EN ? f : 0;
}

// A prototype design of the player built whole from the template and recomputed with its price; its slot, 0 when
// none could be had.
int ev_prototype(const char* name, int hull, int storyDesignId, bool visible) {
    // Callers keep the returned slot in a story variable, so 0 has to mean "no prototype"; later
    // loops test for a slot of at least 1.
    if (!ev_player_ok()) return 0;
    const int d = TervNew(EN, 0);
    TervTipus* t = TervRekord(EN, d);
    if (!t) return 0;
    *t = TervTipus{};
    // A name longer than the field is cut, not written past its end.
    std::snprintf(t->tNev, sizeof t->tNev, "%s", name);
    t->tTipus = 1;
    t->tLathato = visible ? 1 : 0;
    t->tNemLehetModositani = 1;
    t->tEltuntetniHaNincs = 1;
    t->tGyartasIdo = 150000;
    t->tAr = 300;
    t->tSebesseg = 0.1f;
    t->tEredetiTulaj = int16_t(EN);
    t->tAlap = t->tAlapTalalmany = hull;
    // This mark is how ev_player_design finds the prototype again later, whatever slot it landed
    // in.
    t->tStorySzin = storyDesignId;
    // Comes last because the recalculation works on the fields filled in above.
    TervUjraSzamol(EN, d, false, true);
    return d;
}

// The player's design slot carrying the story design id, 0 when none.
int ev_player_design(int storyDesignId) {
    // Goes through every slot from 1 and returns the first match. Entries with a negative tTipus
    // are skipped even if they still carry the story design id.
    if (!ev_player_ok()) return 0;
    for (int d = 1; d <= OsszHanyTerv[EN]; ++d)
        if (Tervek[EN][d].tTipus >= 0 && Tervek[EN][d].tStorySzin == storyDesignId) return d;
    return 0;
}

// The spent design of story 230. The prototypes take the first free slot, which may lie below 40 where the story
// design lookup does not search: a lookup there would turn a spent prototype into the fallback design.
int ev_spent_design() {
    // The player's own slot wins; st_GetTerv is asked only when no slot carries 2301, for instance
    // when the second prototype could not be had.
    const int d = ev_player_design(2301);
    return d ? d : st_GetTerv(EN, 2301, 3);
}

// A fleet of the player holds a ship of the design slot.
bool ev_player_has_ship(int design) {
    // The design test in the loop condition makes slot 0, the "none" result of the lookups, answer
    // false instead of matching ships whose hTerv is 0.
    for (int h = 1; design >= 1 && h <= OsszHanyHajo; ++h)
        if (Hajok[h].hTerv == design && ev_player_ship_fleet(h)) return true;
    return false;
}

// The sum of the player's populations.
long long ev_population() {
    long long total = 0;
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (ev_owned(p)) total += Bolygok[p].pLakossag;
    return total;
}

// --- 230: prototype ships against a target empire ---------------------------------------------------------------
void ev_respend(int designA) {
    // The spent design is looked up once, before any ship changes. Every player ship of the
    // prototype then moves to it, and the fleets are recalculated afterwards. This must run before
    // the prototype slot is deleted, or ships would still point at it.
    const int spent = ev_spent_design();
    for (int h = 1; h <= OsszHanyHajo; ++h)
        if (Hajok[h].hTerv == designA && ev_player_ship_fleet(h)) Hajok[h].hTerv = int16_t(spent);
    FlottakUjraSzamol();
}

// An accepted offer (reply 2) creates two designs: the prototype and its spent form. Counter 2300
// then looks for a strike at short intervals, while counter 2302 ends the story by time or after
// the third strike. Variable 2301 holds the prototype slot, 2302 the target empire and 2309 the
// number of strikes.
void story230() {
    StoryBlock(230, [](bool setUp) {
        if (setUp) {
            const int target = GetRndBirodalom(0, 0, 0);
            // Kept in a story variable because the later checks, which run without set-up, need
            // the same target.
            st_vSet(2302, target);
            NewMessage(2300, 70);
            // The call names no message, so it has to follow the NewMessage whose text it fills.
            SetParamStr(1, Birodalom_Nev[target]);
            st_vSet(2309, 0);
        }
        if (st_Message(2300, 2)) {
            const int target = st_vGet(2302);
            st_AddGameInfo(2301, target >= 0 && target <= 18 ? static_cast<const char*>(Birodalom_Nev[target]) : "",
                           nullptr, nullptr, 0, 230);
            const int a = ev_prototype(_s(5, 2300), 12, 2300, true);
            st_vSet(2301, a);
            const int b = ev_prototype(_s(5, 2301), 12, 2301, false);
            // Applied after ev_prototype has done its recalculation, so the factor acts on the
            // final value. A slot that could not be had gives no record and is skipped.
            for (int d : {a, b})
                if (TervTipus* t = TervRekord(EN, d)) t->tGyartasIdo *= 5;
            st_szStart(2300, 3);
            st_szStart(2302, 1080);
            ScrollUzenet(_s(5, 2302), 1, true, false);
        }
        if (st_Message(2300, 3) || st_Elevul(2300)) side_end(230);
        if (st_Counter(2300)) {
            // Restarted first, so the search for a strike repeats until the story ends, whatever
            // the loop below finds.
            st_szStart(2300, 3);
            const int a = st_vGet(2301), target = st_vGet(2302);
            for (int h = 1; a >= 1 && h <= OsszHanyHajo; ++h) {
                if (Hajok[h].hTerv != a) continue;
                const int f = ev_player_ship_fleet(h);
                // Only a fleet under way to a planet counts. With target type 1, fCelX holds a
                // planet number, not a coordinate, which is why it is read as one below.
                if (!f || Flottak[f].fMozgasTipus == 0 || Flottak[f].fCelTipus != 1) continue;
                const FlottaTipus& fl = Flottak[f];
                const int p = int(fl.fCelX);
                if (!LetezoBolygo(p)) continue;
                BolygoTipus& b = Bolygok[p];
                // The planet must still belong to the target empire and have no virus time
                // running.
                if (b.pVirusIdo > 0 || b.pTulaj != target) continue;
                if (st_tav(int(fl.fx), int(fl.fy), int(b.px), int(b.py)) >= 20) continue;
                NewMessage(2302, 0);
                // Only the striking ship becomes spent, so each prototype ship can strike once.
                // Recalculating the fleets has to follow the change of design.
                Hajok[h].hTerv = int16_t(ev_spent_design());
                FlottakUjraSzamol();
                b.pLakossag /= 2;
                st_vInc(2309);
                // The third strike cuts the long count of 1080 down to 1, so the closing branch
                // below takes over. The count rises by one at a time, so the exact comparison
                // cannot skip 3.
                if (st_vGet(2309) == 3) st_szStart(2302, 1);
                // At most one strike per pass; another ship in range waits for the next count.
                break;
            }
        }
        if (st_Counter(2302)) {
            const int a = st_vGet(2301);
            // Message 2301 comes when a prototype ship is left or at least one strike was made,
            // and 2304 only when neither holds. One strike with no ship left, for example, still
            // gives 2301.
            NewMessage(ev_player_has_ship(a) || st_vGet(2309) != 0 ? 2301 : 2304, 0);
            if (a >= 1) {
                // Ships move to the spent design first, so none refers to the slot deleted on the
                // next line.
                ev_respend(a);
                TervDelete(EN, a, 0, true);
            }
            // Story 2301 outlives this one: it keeps the spent design until no player ship uses
            // it.
            StartStory(2301, false);
            side_end(230);
        }
    });
}

void story2301() {
    StoryBlock(2301, [](bool setUp) {
        if (setUp) st_szStart(23011, 10);
        if (!st_Counter(23011)) return;
        // Restarted before the test, so the block looks again every 10 counts while spent ships
        // remain.
        st_szStart(23011, 10);
        // Searched in every slot, like the strike that made the ships: a slot below 40 would seem shipless.
        const int d = ev_player_design(2301);
        // With no such design d is 0, the ship test answers false, and the story ends without
        // deleting anything.
        if (ev_player_has_ship(d)) return;
        if (d) TervDelete(EN, d, 0, true);
        side_end(2301);
    });
}

// --- 231: a prototype that destroys a planet ---------------------------------------------------------------------
void story231() {
    StoryBlock(231, [](bool setUp) {
        // The number 2310 serves as message, planet id, story variable and story design id. The
        // calls keep these apart, so changing one use does not change the others.
        if (setUp) {
            const int e = GetRndBirodalom(0, 0, 0);
            if (!BirodalomIsmeri[EN][e]) {
                side_end(231, false);
                return;
            }
            // A negative first argument asks for a planet by owner, here empire e; later searches
            // with a positive number ask for the planet bound to that id.
            const int p = st_bSearch(-e, 0);
            if (!p) throw CStoryWinException(0);
            st_bAddNewAzonosito(p, 2310);
            st_bShow(2310, -1);
            NewMessage(2310, 0);
            SetParamStr(1, ev_planet_name(p));
        }
        if (st_Message(2310, 3)) {
            // Stores 0 when no design could be made, and the strike loop below then never starts.
            st_vSet(2310, ev_prototype(_s(5, 2310), 13, 2310, true));
            st_AddGameInfo(2311, ev_planet_name(st_bSearch(2310, 1)), nullptr, nullptr, 0, 231);
        }
        if (st_Message(2310, 4) || st_Elevul(2310)) side_end(231);
        // The rest runs once a day. The story itself is tested again because the line above may
        // just have ended it.
        if (!st_Daily() || !st_Story(231, 0)) return;
        const int p = st_bSearch(2310, 1);
        bool ended = false;
        // Once the player holds the planet it is spared, and the story ends without starting 2311.
        if (ev_owned(p)) {
            side_end(231);
            ended = true;
        } else if (LetezoBolygo(p)) {
            const int c = st_vGet(2310);
            for (int h = 1; c >= 1 && h <= OsszHanyHajo; ++h) {
                // Ships of other designs count as fleet 0 and fall out at the next test, so the
                // distance is measured only for player fleets that carry the prototype.
                const int f = Hajok[h].hTerv == c ? ev_player_ship_fleet(h) : 0;
                if (!f || st_tav(int(Flottak[f].fx), int(Flottak[f].fy), int(Bolygok[p].px), int(Bolygok[p].py)) >= 20)
                    continue;
                NewMessage(2312, 0);
                // Id 23111 passes the planet on to story 2311, which finds it there after this
                // story has ended.
                st_bAddNewAzonosito(p, 23111);
                StartStory(2311, false);
                // The whole fleet goes, not only the prototype ship. The loop must stop
                // afterwards, because f no longer stands for that fleet.
                FlottaDelete(f);
                side_end(231);
                ended = true;
                break;
            }
        }
        // The design goes with the story, but only when the player still has it.
        const int c = st_vGet(2310);
        // Comparing the slot with a fresh lookup protects a slot that has since been given to
        // another design.
        if (ended && c >= 1 && ev_player_design(2310) == c) TervDelete(EN, c, 0, true);
    });
}

void story2311() {
    StoryBlock(2311, [](bool setUp) {
        // The short count puts the destruction a little after the strike message of story 231.
        if (setUp) st_szStart(23111, 2);
        if (!st_Counter(23111)) return;
        // The animation is started before the planet is destroyed. If the id finds no planet, the
        // story still ends.
        st_ShowAnim(_s(6, 2312));
        if (const int p = st_bSearch(23111, 1)) st_BolygoDestroy(p);
        side_end(2311);
    });
}

// --- 232: star chart ---------------------------------------------------------------------------------------------
void story232() {
    StoryBlock(232, [](bool setUp) {
        // All the work is done in the set-up pass. The player number is checked because it indexes
        // pFelderites.
        if (!setUp || EN < 0 || EN > 18) return;
        int counted = 0;
        for (int p = 1; p <= BolygokSzama() - 1; ++p) {
            BolygoTipus& b = Bolygok[p];
            // With 50 planets or fewer, the player is shown only planets without an owner; above
            // 50, owned planets qualify too. Planets already explored are skipped, so the count
            // covers new ones only.
            if ((side_player_planets() <= 50 && b.pTulaj != 0) || b.pFelderites[EN] != 0) continue;
            if (side_rnd(0, 2) == 0) {
                b.pFelderites[EN] = 1;
                ++counted;
            }
        }
        // A chart that revealed nothing brings no message, but the story ends either way.
        if (counted) NewMessage(2320, 0);
        side_end(232);
    });
}

// --- 233: production drive on the three best planets -------------------------------------------------------------
void story233() {
    StoryBlock(233, [](bool setUp) {
        if (setUp) {
            const int* best = st_bGet3BestProd();
            if (!best) {
                side_end(233, false);
                return;
            }
            // Copied out at once, so the calls below do not depend on the returned array staying
            // as it is.
            const int planets[3] = {best[0], best[1], best[2]};
            NewMessage(2330, 100);
            for (int k = 0; k < 3; ++k) {
                // All three planets are required; a missing one ends the story. The others take
                // ids 2330, 2331 and 2332 in order.
                if (!planets[k]) throw CStoryWinException(0);
                st_bAddNewAzonosito(planets[k], 2330 + k);
                SetParamStr(k + 1, ev_planet_name(planets[k]));
            }
        }
        if (st_Message(2330, 2)) {
            for (int id = 2330; id <= 2332; ++id)
                if (const int p = st_bSearch(id, 1)) {
                    // The info entry and the morale loss are undone together when counter 2331
                    // runs out, so the two loops must stay mirror images: 20 off here, 20 back
                    // there.
                    BolygoInfoAdd(p, 2331, true);
                    st_BolygoMoralValt(p, -20);
                }
            st_szStart(2331, 1080);
        }
        if (st_Message(2330, 3) || st_Elevul(2330)) side_end(233);
        if (st_Counter(2331)) {
            NewMessage(2331, 0);
            // The planets are found by id without asking who owns them now, so one that changed
            // hands is restored as well.
            for (int id = 2330; id <= 2332; ++id)
                if (const int p = st_bSearch(id, 1)) {
                    BolygoInfoRemove(p, 2331);
                    st_BolygoMoralValt(p, 20);
                }
            side_end(233);
        }
    });
}

// --- 234 and 235: population traded ------------------------------------------------------------------------------
// The set-up both share: fewer than 5 planets end without history, the other story finished ends this one.
bool ev_population_offer(int story, int other, int message, const double (&factors)[3]) {
    if (side_player_planets() < 5) {
        side_end(story, false);
        return false;
    }
    if (HistoryVodor.isElem(other)) throw CStoryWinException(0);
    NewMessage(message, 0);
    const double total = double(ev_population());
    // Shows the population left after each reply, not the loss: 1,000,000 people and a factor of
    // 0.9 give 900,000.
    for (int k = 0; k < 3; ++k) SetParamInt(k + 1, int(total * factors[k]));
    return true;
}

// Reply 2, 3 or 4 to the offer: its factor, 0 for any other event.
float ev_population_reply(int message, const float (&factors)[3]) {
    // The factors follow the reply order: reply 3 gives k = 1 and so the second factor. No factor
    // in use is 0, so 0 can stand for "no reply".
    for (int k = 0; k < 3; ++k)
        if (st_Message(message, k + 2)) return factors[k];
    return 0;
}

// Run after the population has been cut. Reply 2, the mildest cut, ends the story with no reward;
// replies 3 and 4 each start their own counter for the reward.
void ev_population_then(int message, int story, int counterA, int counterB) {
    if (st_Message(message, 2)) side_end(story);
    if (st_Message(message, 3)) st_szStart(counterA, 50);
    if (st_Message(message, 4)) st_szStart(counterB, 50);
}

void story234() {
    StoryBlock(234, [](bool setUp) {
        // Outside set-up the offer is not called. When it returns false it has already ended the
        // story, so nothing more may run.
        if (setUp && !ev_population_offer(234, 235, 2340, {0.9, 0.8, 0.7})) return;
        if (const float f = ev_population_reply(2340, {0.9f, 0.8f, 0.7f})) {
            for (int p = 1; p <= BolygokSzama(); ++p)
                if (ev_owned(p)) Bolygok[p].pLakossag = int32_t(float(Bolygok[p].pLakossag) * f);
            ev_population_then(2340, 234, 2340, 2341);
        }
        if (st_Counter(2340)) {
            NewMessage(2341, 0);
            st_GlobalMoralValt(40);
            side_end(234);
        }
        if (st_Counter(2341)) {
            NewMessage(2342, 0);
            st_GlobalMoralValt(70);
            // A result of 0 means no invention was available; the message then gets a fixed text
            // in place of a name, and only the morale is gained.
            const int invention = st_GetRandomTalalmany(-1, 0);
            if (invention) {
                st_SetTalalmanyAllapot(invention, 5, -1);
                SetParamStr(1, side_invention_name(invention));
            } else {
                SetParamStr(1, _s(5, 2341));
            }
            side_end(234);
        }
    });
}

// The reward fleet of story 235: its size grows with the people lost, its ships get better by tier.
void ev_reward_fleet(int base) {
    static const int thresholds[7] = {7, 15, 30, 50, 80, 140, 0}; // 0: the end mark
    static const int tanks[7] = {901, 901, 902, 902, 903, 903, 903};
    const int lost = st_vGet(2351);
    // One more unit for each full 140,000 people lost: a base of 6 and 300,000 lost give 8.
    base += lost / 140000;
    int k = 0;
    while (k < 6 && lost > thresholds[k] * 1000) ++k;
    // The limits of the tier, in thousands. For 40,000 lost, k is 3 and the tier runs from 30 to
    // 50; the last tier has no threshold of its own and uses 280.
    const int prev = k ? thresholds[k - 1] : 0, cur = k < 6 ? thresholds[k] : 280;
    // In 64 bits: a loss of hundreds of millions times its grown base is beyond 32 bits before the clamp.
    const int64_t share = (int64_t(lost) - prev * 1000) / (cur - prev) * base / 1000;
    // How many ships get the better design. With 40,000 lost and a base of 3: 10,000 / 20 = 500,
    // times 3 is 1,500, over 1,000 is 1, so x = 1 and y = 2. Past 280,000 the share would exceed
    // the base, hence the clamp.
    const int x = int(std::clamp<int64_t>(share, 0, base));
    const int y = base - x;
    NewMessage(2351, 0);
    const int f = st_fNewEx(_s(5, 2351), EN, 0, 0, 1, 0);
    if (!FlottaHasznalt(f)) return;
    // last_fn_b is read straight after st_fNewEx, before another new fleet can change it.
    if (LetezoBolygo(last_fn_b)) FlottaMozgat(f, 1, 1, float(last_fn_b), 0);
    // The minus sign marks a fleet slot; a positive number, as in story 236, is a story id. Both
    // designs together always make base ships, since y is what x leaves.
    st_fAddShip(-f, st_GetTerv(EN, 2350 + k, 3), y);
    st_fAddShip(-f, st_GetTerv(EN, 2351 + k, 3), x);
    st_fAddTank(-f, st_GetTerv(EN, tanks[k], 3), base);
}

void story235() {
    StoryBlock(235, [](bool setUp) {
        if (setUp && !ev_population_offer(235, 234, 2350, {0.85, 0.75, 0.65})) return;
        if (const float f = ev_population_reply(2350, {0.85f, 0.75f, 0.65f})) {
            // Summed in 64 bits and kept within the story variable: 200 crowded planets lose more than 32 bits hold.
            int64_t lost = 0;
            for (int p = 1; p <= BolygokSzama(); ++p) {
                if (!ev_owned(p)) continue;
                int32_t& people = Bolygok[p].pLakossag;
                // The loss is taken from the old figure, so it must come before the cut: 1,000
                // people at a factor of 0.75 lose 250 and keep 750.
                lost += int64_t(float(people) * (1.0f - f));
                people = int32_t(float(people) * f);
            }
            st_vSet(2351, int32_t(std::min<int64_t>(lost, INT32_MAX)));
            ev_population_then(2350, 235, 2350, 2351);
        }
        // Both counters are read before either is used, so neither test is skipped by the
        // condition below.
        const bool sooner = st_Counter(2350), later = st_Counter(2351);
        if (sooner || later) {
            // The harsher cut, reply 4, starts from 6 ships; reply 3 starts from 3.
            ev_reward_fleet(later ? 6 : 3);
            side_end(235);
        }
    });
}

// --- 236: a new colony -------------------------------------------------------------------------------------------
void story236() {
    StoryBlock(236, [](bool setUp) {
        if (setUp) {
            if (side_player_planets() < 10) {
                side_end(236, false);
                return;
            }
            NewMessage(2360, 100);
            // Paid during set-up, whichever reply follows.
            st_AddMoney(12000, -1);
            const int p = st_bSearch(-EN, 0);
            if (!p) throw CStoryWinException(0);
            st_bAddNewAzonosito(p, 2360);
            SetParamStr(1, ev_planet_name(p));
        }
        if (st_Message(2360, 2) || st_Elevul(2360)) side_end(236);
        if (st_Message(2360, 3)) st_szStart(2360, 50);
        // The planet may have been lost since the offer was made; reply 4, which raises its
        // morale, is then blocked.
        if (st_Letilt(2360, 0) && !ev_owned(st_bSearch(2360, 1))) LetiltReszlet(4);
        if (st_Message(2360, 4)) {
            const int p = st_bSearch(2360, 1);
            if (ev_owned(p)) st_BolygoMoralValt(p, 30);
            side_end(236);
        }
        if (st_Counter(2360)) NewMessage(2361, 100);
        if (st_Message(2361, 2)) {
            // From here id 2360 stands for the new colony instead of the planet named in the first
            // message.
            const int p = st_GetUnknownPlanet();
            st_bAddNewAzonosito(p, 2360);
            st_SetBolygoTulaj(p, EN, 10);
            AutoAddBuilding(2360);
            AutoAddtank(2360);
            st_fNewEx(_s(5, 2360), EN, 2360, 0, -p, 20);
            st_fAddShip(2360, 3, 3);
            st_fAddShip(2360, 2, 5);
            // The ships above were added through this id, so it may be removed only after them.
            st_RemoveFlottaAzonosito(2360);
            st_fNewEx(_s(5, 2361), EN, 2361, 0, -p, 20);
            st_RemoveFlottaAzonosito(2361);
            side_end(236);
        }
        if (st_Message(2361, 3)) st_szStart(2361, 50);
        if (st_Message(2361, 4)) st_szStart(2362, 6);
        if (st_Elevul(2361)) side_end(236);
        if (st_Counter(2361)) {
            NewMessage(2362, 0);
            st_GlobalMoralValt(10);
            side_end(236);
        }
        // The player number indexes pFelderites, hence the range test.
        if (st_Counter(2362) && EN >= 0 && EN <= 18) {
            NewMessage(2363, 0);
            // Up to five planets are charted. Each pass starts a new draw over all unexplored
            // planets, and marking the pick keeps the next pass from choosing it again. With none
            // left, the loop stops early.
            for (int n = 0; n < 5; ++n) {
                int pick = 0;
                RndInitValasztas();
                for (int p = 1; p <= BolygokSzama() - 1; ++p)
                    if (Bolygok[p].pFelderites[EN] == 0 && RndValasztas(5, 1)) pick = p;
                if (!pick) break;
                Bolygok[pick].pFelderites[EN] = 1;
            }
            side_end(236);
        }
    });
}

// --- 237: every fleet visible ------------------------------------------------------------------------------------
void story237() {
    StoryBlock(237, [](bool setUp) {
        if (setUp) {
            NewMessage(2370, 0);
            st_szStart(2370, 200);
            // A global switch, on for a count of 200. The counter branch below switches it off
            // again and has to stay paired with this line.
            Story_Minden_Flotta_Latszik = 1;
            st_AddGameInfo(2371, nullptr, nullptr, nullptr, 0, 237);
        }
        if (st_Counter(2370)) {
            Story_Minden_Flotta_Latszik = 0;
            NewMessage(2371, 0);
            side_end(237);
        }
    });
}

// --- 238: radar boost --------------------------------------------------------------------------------------------
void story238() {
    StoryBlock(238, [](bool setUp) {
        if (setUp) NewMessage(2380, 60);
        if (st_Message(2380, 2)) {
            // Set only when the offer is accepted and reset after 720 counts; refusal or expiry
            // ends the story without touching it.
            StoryAdat.RadarBonus = 1;
            st_szStart(2380, 720);
        }
        if (st_Message(2380, 3) || st_Elevul(2380)) side_end(238);
        if (st_Counter(2380)) {
            NewMessage(2381, 0);
            StoryAdat.RadarBonus = 0;
            side_end(238);
        }
    });
}

// --- 239: a ship that opens a wormhole ---------------------------------------------------------------------------
bool ev_known_wormhole() {
    // A wormhole counts as known only when both ends are discovered. The second bound keeps the
    // index inside the table.
    for (int w = 1; w <= OsszHanyWormhole && w <= MAX_WORMHOLE; ++w)
        if (Wormhole[w].felfedezve1 && Wormhole[w].felfedezve2) return true;
    return false;
}

void ev_open_wormhole() {
    NewMessage(2392, 0);
    const int r = side_rnd(20, 28), a = side_rnd(1, 360);
    // Degrees to radians, for a point 20 to 28 units from the planet. A radius of 20 at 90 degrees
    // gives dx = 0 and dy = 20; fractions are cut toward zero.
    const double rad = a * std::numbers::pi / 180.0;
    const int dx = int(r * std::cos(rad)), dy = int(r * std::sin(rad));
    const int f = SpecialData1, p = st_bSearch(2390, 1);
    if (FlottaHasznalt(f) && LetezoBolygo(p)) {
        // One end lies at the fleet, the other near the planet bound in set-up.
        const int w = AddWormhole(int(Flottak[f].fx), int(Flottak[f].fy), int(Bolygok[p].px + float(dx)),
                                  int(Bolygok[p].py + float(dy)));
        // A result outside the table means there is no wormhole to mark.
        if (w >= 1 && w <= MAX_WORMHOLE) {
            WormholeTipus& h = Wormhole[w];
            // Both ends count as discovered at once, and their fleets become permanently visible,
            // so the player sees the wormhole without exploring it.
            h.felfedezve1 = h.felfedezve2 = 1;
            for (int end : {int(h.flotta1), int(h.flotta2)})
                if (FlottaHasznalt(end)) Flottak[end].fFlags = uint16_t(Flottak[end].fFlags | fMindigLathato);
        }
    }
    Wormhole3DSettings();
}

void story239() {
    StoryBlock(239, [](bool setUp) {
        if (setUp) {
            // The offer comes only to a player who already knows a wormhole; otherwise the story
            // ends without history.
            if (!ev_known_wormhole()) {
                side_end(239, false);
                return;
            }
            const int p = st_bSearch(-EN, 0);
            if (!p) throw CStoryWinException(0);
            // Stays 0 until the ship is handed over. Without it, the daily test below would end
            // the story before the player had replied.
            st_vSet(2391, 0);
            NewMessage(2390, 80);
            st_bAddNewAzonosito(p, 2390);
            SetParamStr(1, ev_planet_name(p));
        }
        if (st_Message(2390, 2)) {
            st_vSet(2391, 1);
            st_fNewEx(_s(5, 2390), EN, 2390, 0, 2, st_bSearch(2390, 1));
            st_fAddShip(2390, 28, 1);
            st_RemoveFlottaAzonosito(2390);
        }
        if (st_Message(2390, 3) || st_Elevul(2390)) side_end(239);
        // Losing the last ship of design 28 before it is used ends the story with message 2391.
        if (st_Daily() && st_vGet(2391) != 0 && !st_hSearch(EN, 28)) {
            NewMessage(2391, 0);
            side_end(239);
        }
        if (st_Special(17, 0, 0, 0)) {
            ev_open_wormhole();
            side_end(239);
        }
    });
}

} // namespace

// Stories 2301 and 2311 come right after the stories that start them, so a pass reaches the
// follow-up after its starter.
void st_BRnd_230() {
    story230();
    story2301();
    story231();
    story2311();
    story232();
    story233();
    story234();
    story235();
    story236();
    story237();
    story238();
    story239();
}
