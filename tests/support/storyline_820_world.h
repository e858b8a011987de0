// Fixtures of the storyline chapters 820, 821 and 824: the side-story world grown to eight planets on a level
// terrain, keyed story texts put into the loaded string table, a spy of the player whose story missions succeed
// (or fail) as the spy module reports them, and the ground battle's start and end as its hooks report them.
#pragma once

#include "sources_base/messages/messages.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/ground_battle.h"
#include "tests/support/side_story_world.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace testsupport {

// The side-story world (planet 1 the player's, 2 empire 2's, 3 free) with planets 4 to 8 added, all free, each at
// (100 + 60 (p - 3), 400), on a level terrain whose building sites are searched from its middle; the guarded
// planet's mark -8241 has its text.
inline void build_line820_world() {
    build_side_story_world();
    install_terrain(nullptr);
    Terepek[0].defaultX = Terepek[0].defaultY = 100;
    InfoString[1].id = int16_t(-8241);
    InfoStringMut = 2;
    storyline_planet_row(4, 160, 60, 400);
    for (int p = 4; p <= 8; ++p) {
        Bolygok[p].pTulaj = 0;
        Bolygok[p].pLakossag = 0;
    }
}

// The planet goes to the empire as an owned planet with the population, the planet counts kept.
inline void line820_own(int planet, int empire, int population = 2000) {
    const int before = Bolygok[planet].pTulaj;
    if (before) --BirodalomHanyBolygo[before];
    Bolygok[planet].pTulaj = uint8_t(empire);
    Bolygok[planet].pLakossag = empire ? population : 0;
    if (empire) ++BirodalomHanyBolygo[empire];
}

// Keyed texts of the string table for the test's duration: (group, number, text), put back on destruction.
class Line820KeyedTexts {
  public:
    explicit Line820KeyedTexts(std::vector<std::pair<long long, const char*>> entries) {
        saved_.assign(StrTab, StrTab + STRTAB_SIZE);
        savedCount_ = StrTabMut;
        std::sort(entries.begin(), entries.end());
        StrTabMut = 0;
        for (const auto& [key, text] : entries) {
            StrTab[StrTabMut].id = int(key);
            StrTab[StrTabMut].text = text;
            ++StrTabMut;
        }
    }
    ~Line820KeyedTexts() {
        std::copy(saved_.begin(), saved_.end(), StrTab);
        StrTabMut = savedCount_;
    }
    static long long key(int group, int number) { return (long long)group * 65536 + number; }

  private:
    std::vector<StrTabStruct> saved_;
    int savedCount_ = 0;
};

// Spy 1 of the player, of race 3, named "Vira", with the sabotage skill (100 sure to succeed, 0 for the least
// chance).
inline void line820_spy(int skill) {
    KemTipus& k = Kemek[EN][1];
    std::memset(&k, 0, sizeof k);
    k.sStatusz = 3;
    k.sFaj = 3;
    std::snprintf(k.sNev, sizeof k.sNev, "Vira");
    for (uint8_t& s : k.sTudas) s = uint8_t(skill);
    OsszHanyKem[EN] = std::max<int32_t>(OsszHanyKem[EN], 1);
}

// The spy module reports a story mission (8241, 8242, 8243) of spy 1: caught, or succeeded; answers what the
// stories answered.
inline bool line820_mission(int storyMission, bool caught) {
    const int mission = st_GetKuldetesID(storyMission);
    return caught ? StoryEredmenyKemElkapasa(EN, 1, mission, 0, 0, 0)
                  : StoryEredmenyKemSikeres(EN, 1, mission, 0, 0, 0);
}

// A ground battle of the fleet (index) at the planet starts, as the landing reports it.
inline void line820_ground_start(int fleet, int planet) {
    Story_GroundBattleStarted(fleet, planet);
}
// The ground battle ends; the planet's owner is then `owner` (the attackers took it, or it stayed or went free).
inline void line820_ground_end(int fleet, int planet, int owner) {
    const bool won = owner == Flottak[fleet].fTulaj;
    Story_GroundBattleFinishedSave(fleet, planet, won);
    if (Bolygok[planet].pTulaj != owner) line820_own(planet, owner);
    Story_GroundBattleFinishedCheck();
}

// The speaker race of the newest queued message of the kind; -1 when none is queued.
inline int queued_speaker(int kind) {
    for (int s = UzenetekSzama - 1; s >= 0; --s)
        if (Uzenetek[s].Fajta == kind) return UzenetekRandomKitol[s];
    return -1;
}

} // namespace testsupport
