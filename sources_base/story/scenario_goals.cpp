// The goals of single scenarios: stories 360 to 375, started by a scenario file's story lines, which verify their
// objects at their first check and then test their goal, most once a game day. A won goal ends its story with its
// history entry and wins the game; a lost one kills the player's empire; both on the same tick as ever, but each
// first tells the player why: a message that opens the messages screen (shown again before the end's videos) and a
// line in the log. The countdown of goal 371 counts the last two months in days, so that the end does not come
// unawares; goal 361, once the empires to fall hold no planet, says what still keeps them standing.
#include "sources_base/story/scenario_goals.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fate.h"

#include "sources_base/messages/messages.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL_assert.h>
#include <SDL_log.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

// A missing object is reported under the script's own name and the goal runs on without it.
#define SCEN_CHECK(condition)                                                                                  \
    do {                                                                                                       \
        if (!(condition)) {                                                                                    \
            static SDL_AssertData scen_check_data = {0, 0, #condition, nullptr, 0, nullptr, nullptr};         \
            SDL_ReportAssertion(&scen_check_data, "st_Scen_include", "sources_base/st_scen", SDL_LINE);        \
        }                                                                                                      \
    } while (0)

namespace {

bool fleet_exists(int id) {
    return st_fSearch(id) != 0;
}

bool planet_bound(int id) {
    return st_bSearch(id, 1) != 0;
}

bool player_owns(int storyPlanetId) {
    const int p = st_bSearch(storyPlanetId, 1);
    return LetezoBolygo(p) && Bolygok[p].pTulaj == EN;
}

bool empire_alive(int e) {
    return e >= 1 && e <= 18 && BirodalomEl[e] != 0;
}

bool allied_with_player(int e) {
    return e >= 1 && e <= 18 && EN >= 1 && EN <= 18 && Viszony[EN][e].vSzovetsegiAllapot == 5;
}

int player_planets() {
    return EN >= 0 && EN <= 18 ? BirodalomHanyBolygo[EN] : 0;
}

// The message kinds that say why a goal lost the game: one a losing goal, and for goal 371 one for each goal whose
// target the time ran out on (what was still missing).
enum : int {
    LOST_EMPIRE_FELL = 3701,       // 370: #1# the empire that fell
    LOST_TIME = 3711,              // 371 with no other goal it names: #1# days
    LOST_TIME_EMPIRE = 3712,       // with 361: #1# days, #2# the empire, #3# its planets
    LOST_TIME_EMPIRE_FLEETS = 3713, // with 361, the empire holding no planet: #1# days, #2# the empire
    LOST_TIME_PLANET = 3714,       // with 362 or 364: #1# days, #2# the planet, #3# its holder
    LOST_TIME_FLEET = 3715,        // with 363: #1# days, #2# the fleet
    LOST_TIME_MONEY = 3716,        // with 367: #1# days, #2# the credits held, #3# the credits to pass
    LOST_TIME_PLANETS = 3717,      // with 368: #1# days, #2# the planets held, #3# the count to pass
    LOST_BATTLE = 3721,            // 372: #1# the fleet still there
    LOST_INVENTION = 3731,         // 373: #1# the empire, #2# the invention
    LOST_PLANETS = 3751,           // 375: #1# the empire, #2# the planets held, #3# the count to pass
};

// The message kinds that say why a goal won the game.
enum : int {
    WON_FLEET_HELD = 3609,    // 360: #1# the fleet
    WON_EMPIRE_FELL = 3619,   // 361: #1# the empire fallen
    WON_EMPIRES_FELL = 3615,  // 361 with several: #1# the first of them
    WON_NONE_TO_FALL = 3614,  // 361 naming none
    WON_PLANET_TAKEN = 3629,  // 362: #1# the planet
    WON_FLEET_GONE = 3639,    // 363: #1# the fleet
    WON_FLEET_GONE_UNNAMED = 3638, // 363 when its fleet was never seen by this process (a game loaded without it)
    WON_PLANET_REACHED = 3649, // 364: #1# the planet
    WON_EXPLORED = 3659,      // 365: #1# the planet
    WON_MONEY = 3679,         // 367: #1# the credits held, #2# the credits passed
    WON_PLANETS = 3689,       // 368 and 375: #1# the planets held, #2# the count passed
    WON_POPULATION = 3699,    // 369: #1# the planet, #2# its people, #3# the count passed
    WON_BATTLE = 3729,        // 372: the fleet is gone after the battle
    WON_ALLIANCE = 3749,      // 374: #1# the ally
};

// What goal 361 still misses once the empires to fall hold no planet: #1# the empire, #2# its fleets, #3# the days
// until it falls without a world.
enum : int {
    MISSING_NO_FLEET = 3616, // #1#, #2# the days
    MISSING_ONE_FLEET = 3617,
    MISSING_FLEETS = 3618,
};

std::string empire_name(int e) { return e >= 1 && e <= 18 ? static_cast<const char*>(Birodalom_Nev[e]) : ""; }

// The game is won by the goal being checked: the reason's message with its values, the log's line, the victory.
void goal_won(int kind, std::initializer_list<std::string> values, const std::string& why) {
    SDL_Log("Scenario goal %d: the game is won: %s", int(StoryLastChecked), why.c_str());
    st_VictoryMessage(kind);
    int k = 1;
    for (const std::string& v : values) SetParamStr(k++, v.c_str());
    WIN(0, true);
    MEGNYERES(true);
}

std::string planet_name(int p) {
    return LetezoBolygo(p) ? std::string(Bolygok[p].pNev, strnlen(Bolygok[p].pNev, sizeof Bolygok[p].pNev)) : "";
}

// Goal 363's fleet by the name it last flew under; empty before it was seen.
std::string fleet_to_destroy;

QTV_AT_START(Legacy_RegisterReset([] { fleet_to_destroy.clear(); }));

std::string fleet_name(int f) {
    return FlottaHasznalt(f) ? std::string(Flottak[f].fNev, strnlen(Flottak[f].fNev, sizeof Flottak[f].fNev)) : "";
}

// The game is lost by the goal being checked: the reason's message with its values, the log's line, the fall.
void goal_lost(int kind, std::initializer_list<std::string> values, const std::string& why) {
    SDL_Log("Scenario goal %d: the game is lost: %s", int(StoryLastChecked), why.c_str());
    st_DefeatMessage(kind);
    int k = 1;
    for (const std::string& v : values) SetParamStr(k++, v.c_str());
    DIE();
}

// Goal 371's time is out: what the other goal still misses, as the message and the log say it.
void time_is_up() {
    const std::string days = std::to_string(st_vGet(3711));
    if (st_Story(361, 0))
        for (int v = 3611; v <= 3617; ++v) {
            const int e = st_vGet(v);
            if (!empire_alive(e)) continue;
            const int held = e <= 18 ? BirodalomHanyBolygo[e] : 0;
            if (held > 0)
                goal_lost(LOST_TIME_EMPIRE, {days, empire_name(e), std::to_string(held)},
                          "time is up after " + days + " days; the " + empire_name(e) + " still stand, holding " +
                              std::to_string(held) + " planets");
            else
                goal_lost(LOST_TIME_EMPIRE_FLEETS, {days, empire_name(e)},
                          "time is up after " + days + " days; the " + empire_name(e) +
                              " hold no planet but have not fallen yet");
            return;
        }
    for (int id : {3621, 3641}) {
        if (!st_Story(id / 10, 0)) continue;
        const int p = st_bSearch(id, 1);
        if (!LetezoBolygo(p) || Bolygok[p].pTulaj == EN) continue;
        const std::string holder = empire_name(Bolygok[p].pTulaj);
        if (holder.empty())
            goal_lost(LOST_TIME, {days}, "time is up after " + days + " days; " + Bolygok[p].pNev + " is free");
        else
            goal_lost(LOST_TIME_PLANET, {days, Bolygok[p].pNev, holder},
                      "time is up after " + days + " days; " + Bolygok[p].pNev + " is held by the " + holder);
        return;
    }
    if (st_Story(363, 0))
        if (const int f = st_fSearch(3631)) {
            goal_lost(LOST_TIME_FLEET, {days, Flottak[f].fNev},
                      "time is up after " + days + " days; the " + Flottak[f].fNev + " still exists");
            return;
        }
    if (st_Story(367, 0)) {
        const std::string held = std::to_string(int64_t(MoneyMennyi(EN, 0))), needed = std::to_string(st_vGet(3671));
        goal_lost(LOST_TIME_MONEY, {days, held, needed},
                  "time is up after " + days + " days; " + held + " credits held, more than " + needed + " needed");
        return;
    }
    if (st_Story(368, 0)) {
        const std::string held = std::to_string(player_planets()), needed = std::to_string(st_vGet(3681));
        goal_lost(LOST_TIME_PLANETS, {days, held, needed},
                  "time is up after " + days + " days; " + held + " planets held, more than " + needed + " needed");
        return;
    }
    goal_lost(LOST_TIME, {days}, "time is up after " + days + " days");
}

// The days left from which goal 371 counts in days: two months, about ten seconds at the top speed, where one month
// passed in five unnoticed.
constexpr int DaysShownFrom = 60;
constexpr int YearsShownFrom = 720;

// Goal 371: the days left as years, months or days in the game-information list; variable 3712 holds which.
void countdown371() {
    const int shown = st_vGet(3712);
    if (shown != 0) st_RemoveGameInfo(3710 + shown);
    const int left = st_szGet(3711);
    int template_id = 0, value = 0;
    // Two years and less count in months: 540 days read "2" years rounded up. Beyond, the whole years that are
    // surely left ("More than 2 years left" up to 1080 days).
    if (left > YearsShownFrom) {
        template_id = 1, value = (left - 1) / 360;
    } else if (left > DaysShownFrom) {
        template_id = 2, value = (left + 29) / 30;
    } else if (left > 1) {
        template_id = 3, value = left;
    }
    if (!template_id) return;
    st_AddGameInfo(3710 + template_id, std::to_string(value).c_str(), nullptr, nullptr, 1, -1);
    st_vSet(3712, template_id);
}

void goal360() {
    StoryBlock(360, [](bool setUp) {
        if (setUp) SCEN_CHECK(fleet_exists(3601));
        if (!st_Daily()) return;
        const int f = st_fSearch(3601);
        if (f && Flottak[f].fTulaj != 0)
            goal_won(WON_FLEET_HELD, {fleet_name(f)}, "the " + fleet_name(f) + " has an owner");
    });
}

// Goal 361's empires that still stand, in the variables' order.
std::vector<int> standing361() {
    std::vector<int> standing;
    for (int v = 3611; v <= 3617; ++v)
        if (empire_alive(st_vGet(v))) standing.push_back(st_vGet(v));
    return standing;
}

// The fleets with ships that keep an empire standing.
int fleets_of(int e) {
    int n = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f) n += FlottaHasznalt(f) && Flottak[f].fTulaj == e && Flottak[f].fHanyHajo > 0;
    return n;
}

// Once every empire still to fall holds no planet, the player has taken what the map shows of the goal: a message
// says, once, what still keeps the first of them standing (its fleets, the days until a worldless empire falls),
// and a line of the galaxy map's list keeps it, day by day. Variable 3618 holds the line shown (0 none).
void missing361(const std::vector<int>& standing) {
    const int shown = st_vGet(3618);
    bool worldless = !standing.empty();
    for (int e : standing) worldless = worldless && BirodalomHanyBolygo[e] == 0;
    if (!worldless) {
        if (shown != 0) st_RemoveGameInfo(shown);
        st_vSet(3618, 0);
        return;
    }
    const int e = standing.front(), fleets = fleets_of(e);
    // Without a fleet the empire falls once its count is down to 95; with one, at 0 (the relations pass's rule).
    const int days = std::max(fleets > 0 ? BirodalomVisszaSzamlalas[e] : BirodalomVisszaSzamlalas[e] - 95, 1);
    const int kind = fleets == 0 ? MISSING_NO_FLEET : fleets == 1 ? MISSING_ONE_FLEET : MISSING_FLEETS;
    const std::string name = empire_name(e), count = std::to_string(fleets), left = std::to_string(days);
    if (shown == 0) {
        SDL_Log("Scenario goal 361: the %s hold no planet, but %d fleets keep them standing", name.c_str(), fleets);
        NewMessage(kind, 0);
        SetParamStr(1, name.c_str());
        if (fleets > 0) SetParamStr(2, count.c_str()), SetParamStr(3, left.c_str());
        else SetParamStr(2, left.c_str());
    } else {
        st_RemoveGameInfo(shown);
    }
    st_AddGameInfo(kind, name.c_str(), fleets > 1 ? count.c_str() : nullptr, nullptr, 1, -1);
    st_vSet(3618, kind);
}

void goal361() {
    StoryBlock(361, [](bool setUp) {
        if (setUp) SCEN_CHECK(st_vGet(3611) != 0);
        if (!st_Daily()) return;
        const std::vector<int> standing = standing361();
        if (!standing.empty()) {
            missing361(standing);
            return;
        }
        std::vector<std::string> fallen;
        for (int v = 3611; v <= 3617; ++v)
            if (const std::string name = empire_name(st_vGet(v)); !name.empty()) fallen.push_back(name);
        std::string all;
        for (const std::string& name : fallen) all += (all.empty() ? "the " : " and the ") + name;
        if (fallen.empty())
            goal_won(WON_NONE_TO_FALL, {}, "no empire to fall is named");
        else
            goal_won(fallen.size() == 1 ? WON_EMPIRE_FELL : WON_EMPIRES_FELL, {fallen.front()}, all + " fell");
    });
}

void goal362() {
    StoryBlock(362, [](bool setUp) {
        if (setUp) SCEN_CHECK(planet_bound(3621));
        if (st_Daily() && player_owns(3621)) {
            const std::string name = planet_name(st_bSearch(3621, 1));
            goal_won(WON_PLANET_TAKEN, {name}, name + " is taken");
        }
    });
}

void goal363() {
    StoryBlock(363, [](bool setUp) {
        if (setUp) SCEN_CHECK(fleet_exists(3631));
        // The name is kept while the fleet flies: the won day no longer finds it.
        if (const int f = st_fSearch(3631)) fleet_to_destroy = fleet_name(f);
        if (!st_Daily() || fleet_exists(3631)) return;
        if (fleet_to_destroy.empty())
            goal_won(WON_FLEET_GONE_UNNAMED, {}, "the fleet to destroy is gone");
        else
            goal_won(WON_FLEET_GONE, {fleet_to_destroy}, "the " + fleet_to_destroy + " is destroyed");
    });
}

void goal364() {
    StoryBlock(364, [](bool setUp) {
        if (setUp) SCEN_CHECK(planet_bound(3641));
        const bool arrived = st_ArrivedB(0, 3641) && FlottaHasznalt(ErkezettFlottaNumber) &&
                             Flottak[ErkezettFlottaNumber].fTulaj == EN;
        if (arrived || (st_Daily() && player_owns(3641))) {
            const std::string name = planet_name(st_bSearch(3641, 1));
            goal_won(WON_PLANET_REACHED, {name}, name + (arrived ? " is reached" : " is held"));
        }
    });
}

void goal365() {
    StoryBlock(365, [](bool setUp) {
        if (setUp) SCEN_CHECK(planet_bound(3651));
        if (!st_Daily()) return;
        const int p = st_bSearch(3651, 1);
        if (LetezoBolygo(p) && EN >= 0 && EN <= 18 && Bolygok[p].pFelderites[EN] > 0)
            goal_won(WON_EXPLORED, {planet_name(p)}, planet_name(p) + " is explored");
    });
}

void goal366() {
    StoryBlock(366, [](bool setUp) {
        if (setUp) {
            SCEN_CHECK(st_vGet(3661) != 0);
            st_szStart(3661, st_vGet(3661));
        }
        if (st_Counter(3661)) WIN(0, true);
    });
}

void goal367() {
    StoryBlock(367, [](bool setUp) {
        if (setUp) SCEN_CHECK(st_vGet(3671) != 0);
        if (st_Daily() && MoneyMennyi(EN, 0) > double(st_vGet(3671))) {
            const std::string held = std::to_string(int64_t(MoneyMennyi(EN, 0))), needed = std::to_string(st_vGet(3671));
            goal_won(WON_MONEY, {held, needed}, held + " credits held, more than " + needed + " needed");
        }
    });
}

void goal368() {
    StoryBlock(368, [](bool setUp) {
        if (setUp) SCEN_CHECK(st_vGet(3681) != 0);
        if (st_Daily() && player_planets() > st_vGet(3681)) {
            const std::string held = std::to_string(player_planets()), needed = std::to_string(st_vGet(3681));
            goal_won(WON_PLANETS, {held, needed}, held + " planets held, more than " + needed + " needed");
        }
    });
}

void goal369() {
    StoryBlock(369, [](bool setUp) {
        if (setUp) {
            SCEN_CHECK(st_vGet(3691) != 0);
            SCEN_CHECK(planet_bound(3691));
        }
        if (!st_Daily() || !player_owns(3691)) return;
        const int p = st_bSearch(3691, 1);
        if (Bolygok[p].pLakossag > st_vGet(3691)) {
            const std::string people = std::to_string(Bolygok[p].pLakossag), needed = std::to_string(st_vGet(3691));
            goal_won(WON_POPULATION, {planet_name(p), people, needed},
                     planet_name(p) + " has " + people + " people, more than " + needed + " needed");
        }
    });
}

void goal370() {
    StoryBlock(370, [](bool setUp) {
        if (setUp) SCEN_CHECK(st_vGet(3701) != 0);
        if (st_Daily() && !empire_alive(st_vGet(3701)))
            goal_lost(LOST_EMPIRE_FELL, {empire_name(st_vGet(3701))}, "the " + empire_name(st_vGet(3701)) + " fell");
    });
}

void goal371() {
    StoryBlock(371, [](bool setUp) {
        if (setUp) {
            SCEN_CHECK(st_vGet(3711) != 0);
            st_szStart(3711, st_vGet(3711));
            st_vSet(3712, 0);
        }
        if (st_Daily()) countdown371();
        if (st_Counter(3711)) time_is_up();
    });
}

void goal372() {
    StoryBlock(372, [](bool setUp) {
        if (setUp) SCEN_CHECK(fleet_exists(3721));
        if (st_SpWarStart(0)) {
            StoryAdat.NoComputerRetreat = 1;
            StoryAdat.NoPlayerRetreat = 1;
        }
        if (!st_SpWarPart(0)) return;
        if (const int f = st_fSearch(3721))
            goal_lost(LOST_BATTLE, {Flottak[f].fNev},
                      std::string("a battle ended and the ") + Flottak[f].fNev + " still exists");
        else
            goal_won(WON_BATTLE, {}, "a battle ended and the fleet to destroy is gone");
    });
}

void goal373() {
    StoryBlock(373, [](bool setUp) {
        if (setUp) {
            SCEN_CHECK(st_vGet(3731) != 0);
            SCEN_CHECK(st_vGet(3732) != 0);
        }
        if (!st_Daily()) return;
        const int e = st_vGet(3731), invention = st_vGet(3732);
        if (e >= 0 && e <= 18 && invention >= 1 && invention <= 192 && Talalmanyok[invention].rProjectAllapot[e] == 5) {
            const TalalmanyTipus& t = Talalmanyok[invention];
            const std::string name(t.rNev, strnlen(t.rNev, sizeof t.rNev));
            goal_lost(LOST_INVENTION, {empire_name(e), name}, "the " + empire_name(e) + " developed " + name);
        }
    });
}

void goal374() {
    StoryBlock(374, [](bool setUp) {
        if (setUp) SCEN_CHECK(st_vGet(3741) != 0);
        if (!st_Daily()) return;
        for (int v = 3741; v <= 3747; ++v)
            if (allied_with_player(st_vGet(v))) {
                goal_won(WON_ALLIANCE, {empire_name(st_vGet(v))}, "allied with the " + empire_name(st_vGet(v)));
                return;
            }
    });
}

void goal375() {
    StoryBlock(375, [](bool setUp) {
        if (setUp) {
            SCEN_CHECK(st_vGet(3751) != 0);
            SCEN_CHECK(st_vGet(3752) != 0);
        }
        if (!st_Daily()) return;
        // The draw is made whether or not the empire has a planet left: one draw of the stream a day.
        if (st_bSearch(-st_vGet(3751), 1) != 0) return;
        // Variable 3752 is the planet count to beat; 3751 names the empire.
        if (player_planets() > st_vGet(3752)) {
            const std::string held = std::to_string(player_planets()), needed = std::to_string(st_vGet(3752));
            goal_won(WON_PLANETS, {held, needed},
                     "the " + empire_name(st_vGet(3751)) + " hold no planet in sight, and " + held +
                         " planets held, more than " + needed + " needed");
        } else {
            const std::string held = std::to_string(player_planets()), needed = std::to_string(st_vGet(3752));
            goal_lost(LOST_PLANETS, {empire_name(st_vGet(3751)), held, needed},
                      "the " + empire_name(st_vGet(3751)) + " hold no planet in sight, and " + held +
                          " planets held, more than " + needed + " needed");
        }
    });
}

} // namespace

void st_Scen_include() {
    goal360();
    goal361();
    goal362();
    goal363();
    goal364();
    goal365();
    goal366();
    goal367();
    goal368();
    goal369();
    goal370();
    goal371();
    goal372();
    goal373();
    goal374();
    goal375();
}
