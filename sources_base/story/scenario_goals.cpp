// The goals of single scenarios: stories 360 to 375, started by a scenario file's story lines, which verify their
// objects at their first check and then test their goal, most once a game day. A won goal ends its story with its
// history entry and wins the game; a lost one kills the player's empire, on the same tick as ever, but first tells
// the player why: a message that opens the messages screen (shown again before the defeat's videos) and a line in
// the log. The countdown of goal 371 counts the last two months in days, so that the end does not come unawares.
#include "sources_base/story/scenario_goals.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fate.h"

#include "sources_base/messages/messages.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL_assert.h>
#include <SDL_log.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

// A missing object is reported under the script's own name and the goal runs on without it.
#define SCEN_CHECK(condition)                                                                                  \
    do {                                                                                                       \
        if (!(condition)) {                                                                                    \
            static SDL_AssertData scen_check_data = {0, 0, #condition, nullptr, 0, nullptr, nullptr};         \
            SDL_ReportAssertion(&scen_check_data, "st_Scen_include", "sources_base/st_scen", SDL_LINE);        \
        }                                                                                                      \
    } while (0)

namespace {

void won() {
    WIN(0, true);
    MEGNYERES(true);
}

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

std::string empire_name(int e) { return e >= 1 && e <= 18 ? static_cast<const char*>(Birodalom_Nev[e]) : ""; }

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
        if (f && Flottak[f].fTulaj != 0) won();
    });
}

void goal361() {
    StoryBlock(361, [](bool setUp) {
        if (setUp) SCEN_CHECK(st_vGet(3611) != 0);
        if (!st_Daily()) return;
        for (int v = 3611; v <= 3617; ++v)
            if (empire_alive(st_vGet(v))) return;
        won();
    });
}

void goal362() {
    StoryBlock(362, [](bool setUp) {
        if (setUp) SCEN_CHECK(planet_bound(3621));
        if (st_Daily() && player_owns(3621)) won();
    });
}

void goal363() {
    StoryBlock(363, [](bool setUp) {
        if (setUp) SCEN_CHECK(fleet_exists(3631));
        if (st_Daily() && !fleet_exists(3631)) won();
    });
}

void goal364() {
    StoryBlock(364, [](bool setUp) {
        if (setUp) SCEN_CHECK(planet_bound(3641));
        const bool arrived = st_ArrivedB(0, 3641) && FlottaHasznalt(ErkezettFlottaNumber) &&
                             Flottak[ErkezettFlottaNumber].fTulaj == EN;
        if (arrived || (st_Daily() && player_owns(3641))) won();
    });
}

void goal365() {
    StoryBlock(365, [](bool setUp) {
        if (setUp) SCEN_CHECK(planet_bound(3651));
        if (!st_Daily()) return;
        const int p = st_bSearch(3651, 1);
        if (LetezoBolygo(p) && EN >= 0 && EN <= 18 && Bolygok[p].pFelderites[EN] > 0) won();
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
        if (st_Daily() && MoneyMennyi(EN, 0) > double(st_vGet(3671))) won();
    });
}

void goal368() {
    StoryBlock(368, [](bool setUp) {
        if (setUp) SCEN_CHECK(st_vGet(3681) != 0);
        if (st_Daily() && player_planets() > st_vGet(3681)) won();
    });
}

void goal369() {
    StoryBlock(369, [](bool setUp) {
        if (setUp) {
            SCEN_CHECK(st_vGet(3691) != 0);
            SCEN_CHECK(planet_bound(3691));
        }
        if (!st_Daily() || !player_owns(3691)) return;
        if (Bolygok[st_bSearch(3691, 1)].pLakossag > st_vGet(3691)) won();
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
            won();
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
                won();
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
            won();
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
