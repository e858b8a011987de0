// Fixtures of the storyline chapters 841 to 850: the chapters' eight-planet world of chapter 820 (its keyed texts,
// its spy and its ground-battle hooks) with three more planets of the player and only the empires a test names still
// alive among 2 to 8, the losses of the planets with problems, and the units of the player on a planet's field.
#pragma once

#include "sources_base/ground_battle/grwar.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/storyline_820_world.h"

#include <initializer_list>

namespace testsupport {

// The chapter 820 world with planets 4, 5 and 6 the player's too (four planets: 1 at (100, 100), 4 to 6 at
// (160..280, 400)); of the empires 2 to 8 only those listed stay alive, at peace with the player. Empire 2 holds
// planet 2 at (300, 100).
inline void build_line841_world(std::initializer_list<int> living = {2, 5}) {
    build_line820_world();
    for (int p = 4; p <= 6; ++p) line820_own(p, EN);
    BirodalomHanyBolygo[2] = 1;
    for (int e = 2; e <= 8; ++e) BirodalomEl[e] = 0;
    for (int e : living) {
        BirodalomEl[e] = 1;
        Viszony[EN][e].vSzovetsegiAllapot = Viszony[e][EN].vSzovetsegiAllapot = 3;
    }
}

// Units of the side in the planet's battlefield; the field's slots in order.
inline void line841_units(int planet, std::initializer_list<int> sides) {
    WF* field = battlefield_of(planet);
    if (!field) return;
    for (int side : sides) {
        WF_Tank& t = *field->Tanks[size_t(field->NewUnitSlot())];
        t.side = t.origside = side;
    }
}
// Units of the field that went mad, by side: the player's and the others'.
struct Line841Madness {
    int player = 0, others = 0;
};
inline Line841Madness line841_mad(int planet) {
    Line841Madness m;
    const WF* field = battlefield_of(planet);
    for (int s = 0; field && s < field->TankNum(); ++s) {
        const WF_Tank* t = field->Unit(s);
        if (!t || !(t->tankflags & TF_MADNESS)) continue;
        (t->GetSide() == EN ? m.player : m.others) += 1;
    }
    return m;
}

} // namespace testsupport
