// Fixtures of the storyline chapters 852 to 858: the eight-planet world of the chapters 820 to 824 (its keyed texts,
// spy and ground-battle hooks reused) with empires 1 to 8 alive and known, garrisons and police stations of the
// player's planets, and expedition fleets carrying fighters.
#pragma once

#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/colony_world.h"
#include "tests/support/legacy_world.h"
#include "tests/support/storyline_820_world.h"

#include <initializer_list>

namespace testsupport {

// The chapters' world: build_line820_world with empires 1 to 8 alive and known to the player, empire e of strength
// 10 e (empire 8 the strongest), and the player's planet 1 holding 2000 inhabitants and no tanks.
inline void build_line852_world() {
    build_line820_world();
    for (int e = 1; e <= 8; ++e) {
        BirodalomEl[e] = 1;
        BirodalomIsmeri[EN][e] = 1;
        BirodalomEro[e] = 10 * e;
    }
    Bolygok[1].pLakossag = 2000;
}

// The player's tanks on the planet, each tank a unit of its own on the planet's battlefield.
inline void line852_garrison(int planet, int tanks) {
    TankNew(-planet, fixture::TANK, tanks);
}

// The units of the planet's battlefield on the side.
inline int line852_units(int planet, int side) {
    const WF& field = Warfare[planet - 1];
    int n = 0;
    for (int s = 0; s < field.TankNum(); ++s)
        if (field.TankUsed(s) && field.Unit(s)->GetSide() == side) n += field.Unit(s)->GetGroupSize();
    return n;
}

// Finished, working buildings of the type on the planet.
inline void line852_buildings(int planet, int type, int count) {
    for (int k = 0; k < count; ++k) building(planet, type);
    for (int s = 1; s <= BuildingSlots(planet); ++s)
        if (Epuletek[planet][s].eTipus == type) Epuletek[planet][s].buildingState |= eAktiv;
}

// The player's treasury holds the amount, all of it in the first budget area.
inline void line852_treasury(double amount) {
    MoneyTeruletenkent[EN][1] = amount;
    MoneyTeruletenkent[EN][2] = MoneyTeruletenkent[EN][3] = 0;
    Money[EN] = amount;
}

// A fleet of the player at the planet with the ships (fixture warships) and the fighters of the design.
inline int line852_expedition(int planet, int ships, int fighters, int fighterDesign = fixture::VADASZ) {
    const int f = FlottaNew("Expedition", EN, 0, Bolygok[planet].px, Bolygok[planet].py, 30.0f);
    for (int k = 0; k < ships; ++k) HajoNew(f, fixture::HARCOS);
    if (fighters) TankNew(f, fighterDesign, fighters);
    return f;
}

// Carried fighters (designs with the fighter flag) of the fleet.
inline int line852_fighters(int fleet) {
    int n = 0;
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == fleet &&
            Tervek[Flottak[fleet].fTulaj][Tankok[k].kTerv].tVadasz)
            n += Tankok[k].kDarab;
    return n;
}

// Ships of the fleet.
inline int line852_ships(int fleet) {
    int n = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) n += Hajok[h].hTerv != SZABAD_TERV && Hajok[h].hFlotta == fleet;
    return n;
}

} // namespace testsupport
