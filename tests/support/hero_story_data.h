// Fixtures of the hero stories' tests: the story designs of the hero families 176 to 184 (with the transport 1782
// and a ground unit of family 178), the unique design 1801 and the hero ships 2431 to 2439; the fleet data entries
// of the hero fleets, the convoy and its escort (one ship of the fleet's own story design each); the keyed names of
// the hero fleets and the labels of the hero ships' figures. Load after build_side_story_world.
#pragma once

#include "sources_base/story/story_data.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/side_story_world.h"

#include <algorithm>
#include <string>

namespace testsupport {

// The hero fleets' story ids, each the story design id of its hero ship.
constexpr int HERO_FLEETS[] = {1761, 1771, 1781, 1791, 1811, 1821, 1841};
// Ground unit of family 178 that a hero fleet may carry.
constexpr int HERO_TANK_178 = 1783;

inline void load_hero_story_data() {
    // Story designs are found from slot 40 on, beyond the built-in ones: the fixture's empires have 40 slots.
    for (int e = 1; e <= 10; ++e)
        if (OsszHanyTerv[e] < 40) make_design(e, 40, 5);
    ParseFlottaData("level 1");
    for (int id : HERO_FLEETS) {
        const std::string n = std::to_string(id);
        ParseDesignData((n + " \"Hero " + n + "\" NN 0 5 17/2").c_str());
        ParseFlottaData((n + " " + n + " 1 1 1 1").c_str());
    }
    ParseDesignData("1782 \"Hero Transport\" NN 0 5");
    ParseDesignData("1783 \"Hero Walker\" NN 0 19 17/1");
    ParseDesignData("1801 \"Unique\" NN 0 5 17/1");
    ParseDesignData("1905 \"Convoy Hauler\" NN 0 5");
    ParseDesignData("1906 \"Convoy Guard\" NN 0 5 17/2");
    ParseFlottaData("1901 1905 1 1 1 1");
    ParseFlottaData("1902 1906 2 2 2 2");
    for (int id = 2431; id <= 2439; ++id) {
        const std::string n = std::to_string(id);
        ParseDesignData((n + " \"Hero ship " + n + "\" NN 0 5 17/1").c_str());
    }
    StoryData_CompleteFlotta();

    static const struct {
        int number;
        const char* text;
    } keyed[] = {{1761, "Ember Wing"},  {1771, "Iron Vow"},     {1781, "Far Legion"}, {1791, "Storm Pack"},
                 {1801, "Unique One"},  {1811, "Patron Guard"}, {1821, "Gray Lance"}, {1841, "Turncoat"},
                 {1901, "Convoy"},      {1902, "Escort"},       {2421, "Damage"},     {2422, "Armour"},
                 {2423, "Aim"}};
    StrTabMut = 0;
    for (const auto& k : keyed) {
        StrTab[StrTabMut].id = 5 * 65536 + k.number;
        StrTab[StrTabMut].text = k.text;
        ++StrTabMut;
    }
}

// The player's design made from the story design id.
inline int hero_design(int storyDesignId, int empire = EN) {
    return st_GetTerv(empire, storyDesignId, 0);
}

// A fleet of the player at planet 1 with one ship of the player's design for the story design id, and the ships of
// the player's designs given.
inline int hero_fleet(int storyDesignId, std::initializer_list<int> others = {}) {
    const int f = fleet_with_ships(EN, Bolygok[1].px, Bolygok[1].py, {});
    HajoNew(f, hero_design(storyDesignId));
    for (int d : others) HajoNew(f, d);
    return f;
}

// Ships of the player whose design carries the story design id.
inline int hero_ships(int storyDesignId, int empire = EN) {
    int n = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        const int f = Hajok[h].hFlotta;
        if (Hajok[h].hTerv == SZABAD_TERV || !FlottaHasznalt(f) || Flottak[f].fTulaj != empire) continue;
        const TervTipus* t = TervRekord(empire, Hajok[h].hTerv);
        n += t && t->tStorySzin == storyDesignId;
    }
    return n;
}

// The player's treasury holds exactly the amount (booked as the game books it).
inline void set_money(int amount) {
    st_AddMoney(amount - int(Money[EN]), EN);
}

// The player gives the fleet ships of a design of the strength (design slot 9) so that the strength test reads
// strength / 3.
inline void player_strength(int strength) {
    make_design(EN, 9, 5, {{17, 1}});
    Tervek[EN][9].tEro = strength;
    fleet_with_ships(EN, Bolygok[1].px, Bolygok[1].py, {9});
}

// The player tries to sell the fleet's units of the design (index in the fleet owner's table).
inline void sale_attempt(int fleet, int design) {
    Story_Special(25, fleet, design);
}

} // namespace testsupport
