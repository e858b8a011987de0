// The goals of single scenarios: stories 360 to 375, started by a scenario file's story lines, which verify their
// objects at their first check and then test their goal, most once a game day. A won goal ends its story with its
// history entry and wins the game; a lost one kills the player's empire.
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

#include <SDL_assert.h>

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

// Goal 371: the days left as years, months or days in the game-information list; variable 3712 holds which.
void countdown371() {
    const int shown = st_vGet(3712);
    if (shown != 0) st_RemoveGameInfo(3710 + shown);
    const int left = st_szGet(3711);
    int template_id = 0, value = 0;
    if (left > 360) {
        template_id = 1, value = (left + 359) / 360;
    } else if (left > 30) {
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
        if (st_Daily() && !empire_alive(st_vGet(3701))) DIE();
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
        if (st_Counter(3711)) DIE();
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
        if (fleet_exists(3721))
            DIE();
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
        if (e >= 0 && e <= 18 && invention >= 1 && invention <= 192 && Talalmanyok[invention].rProjectAllapot[e] == 5)
            DIE();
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
        if (player_planets() > st_vGet(3752))
            won();
        else
            DIE();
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
