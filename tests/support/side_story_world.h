// Fixtures of the random side stories' tests: the fixture world with the traders' and raiders' empires (9 and 10)
// and their designs, days that pass through the story tick, the player's answers to messages, arrivals and battles
// reported through the story engine's hooks.
#pragma once

#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/legacy_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// The fixture world of 10 empires (planet 1 the player's at (100, 100), planet 2 empire 2's, planet 3 free); every
// empire 9 and 10 design up to 8; radar ranges of 40; a day is one tick of the story counters.
inline void build_side_story_world() {
    Legacy_ResetAll();
    build_world_fixture(10);
    Nehezseg = 2;
    for (int e : {9, 10})
        for (int d = 7; d <= 8; ++d) make_design(e, d, 5, {{17, 2}});
    for (int e = 0; e <= 18; ++e)
        for (int k = 0; k < 8; ++k) RadarHatotav2[e][k] = 40.0f;
    for (int p = 1; p <= BolygokSzama(); ++p)
        for (int e = 0; e <= 18; ++e) Bolygok[p].pFelderites[e] = 1;
    BirodalomHanyBolygo[1] = 1;
    IdoSpeedSzorzo = 50;
}

// The storyline chapters' worlds: planets first to 8 (the world grown to 8), each named "Planet p" and seen by every
// empire, on a row from (x, y), dx apart.
inline void storyline_planet_row(int first, float x, float dx, float y) {
    HanyBolygo = HanyBolygo2 = 8;
    for (int p = first; p <= 8; ++p) {
        BolygoTipus& b = Bolygok[p];
        std::snprintf(b.pNev, sizeof b.pNev, "Planet %d", p);
        b.px = x + dx * float(p - first);
        b.py = y;
        for (int e = 0; e <= 18; ++e) b.pFelderites[e] = 1;
    }
}

// One day: the counters count a day down and the day event is raised.
inline void side_day() {
    // A new message slows the game: the day is set again each time.
    IdoSpeedSzorzo = 50;
    Ido += 51;
    FRISSIT_Story();
}
inline void side_days(int n) {
    for (int k = 0; k < n; ++k) side_day();
}

// One game tick as the game runs it at the speed factor as it stands: the date step, then the story tick with the
// time the date step added.
inline void side_tick() {
    FRISSIT_Story(FRISSIT_Datum());
}
// Game ticks until the condition holds, at most `limit`; whether it held.
template <class Condition> bool side_ticks_until(Condition done, int limit) {
    for (int k = 0; k < limit && !done(); ++k) side_tick();
    return done();
}

// The story counter runs out in the next day.
inline void side_counter_now(int id) {
    const int k = st_szSearch(id);
    ASSERT_GT(k, 0) << id;
    sSzamlalok[k].ido = 1;
    side_day();
}

// Starts the story at once and runs its set-up.
inline void side_start(int story) {
    StartStory(story, true);
    Story_Check(true);
}

// Queued messages of the kind.
inline int side_messages(int kind) {
    int n = 0;
    for (int k = 0; k < UzenetekSzama; ++k) n += Uzenetek[k].Fajta == kind;
    return n;
}
// Parameter k of the newest queued message of the kind; "" when none.
inline std::string side_param(int kind, int k) {
    for (int s = UzenetekSzama - 1; s >= 0; --s)
        if (Uzenetek[s].Fajta == kind) return Uzenetek[s].Param[k];
    return "";
}

// The fleet (index) reaches its target: put there and reported as the tick reports an arrival.
inline void side_arrive_fleet(int f) {
    if (!FlottaHasznalt(f)) return;
    FlottaTipus& fl = Flottak[f];
    if (fl.fCelTipus == 1 && fl.fCelX >= 1) {
        fl.fx = Bolygok[int(fl.fCelX)].px;
        fl.fy = Bolygok[int(fl.fCelX)].py;
    }
    Story_FleetArrivedSave(f);
    Story_FleetArrivedCheck();
}
// The same for the fleet with the story id.
inline void side_arrive(int storyFleetId) {
    side_arrive_fleet(st_fSearch(storyFleetId));
}
// A fleet of the player sent to the planet (index) and arriving there.
inline int side_player_visit(int planet) {
    const int f = fleet_with_ships(EN, 0, 0, {fixture::HARCOS});
    FlottaMozgat(f, 1, 1, float(planet), 0);
    side_arrive_fleet(f);
    return f;
}
// Inventions 30 to 35 researchable by the player without requirements: what the stories may give.
inline void side_researchable() {
    for (int n = 30; n <= 35; ++n) {
        Talalmanyok[n].rProjectAllapot[EN] = 3;
        for (int k = 1; k <= 3; ++k) Talalmanyok[n].rNeeded[k] = 0;
    }
}

// A battle between two fleets (indexes) starts, as the star map opens it.
inline void side_battle_start(int a, int b) {
    SpWarHanyFlotta = 2;
    spFlottak[1] = {int16_t(a), 1, 0};
    spFlottak[2] = {int16_t(b), 2, 0};
    Story_SpaceBattleStarted();
}

// A battle of the fleets (indexes) ends with the winner; every fleet is recorded with its owner and story id, and
// the destroyed ones are gone before the stories hear of it.
inline void side_battle_end(std::vector<int> fleets, int winner, std::vector<int> destroyed = {}) {
    std::vector<spwsflotta> list;
    for (int f : fleets) {
        spwsflotta s = {};
        s.tulaj = Flottak[f].fTulaj;
        s.flotta = f;
        s.flottaErtek = Flottak[f].fAzonosito;
        s.allapot = 3;
        list.push_back(s);
    }
    for (int f : destroyed) FlottaDelete(f);
    SpWarKiNyert = winner;
    Story_SpaceBattleFinished(list.data(), int(list.size()), true);
}

} // namespace testsupport
