// Chapter set-up operations; see the header.
#include "sources_base/story/story_setup.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"

namespace {

// Prepares the planets of single chapters: finds them by story id, gives them to an empire and
// lifts their hiding, or picks suitable planets and binds the ids to them. The lookups yield
// planet indices, which go to the story planet functions negated, since those read a positive
// number as a story id. What a missing planet does depends on the chapter: it is reported and
// skipped, left unbound, or ends the calling story.
constexpr const char* ModulStorySetup = "story_setup.cpp";

// The planet the campaign map bound to the id; an unbound id is reported under the calling operation's name, and
// its 0 (the new-planet template) is acted on by nobody.
#define KOTOTT(id)                                                                                           \
    [&] {                                                                                                    \
        const int kotott_p = st_bSearch(id, 1);                                                              \
        if (!kotott_p) LEGACY_REPORT("b", ModulStorySetup);                                                  \
        return kotott_p;                                                                                     \
    }()

// An unbound id arrives as 0 and is passed over.
void mindenkinek_lathato(int p) {
    if (p) st_bUnhide(-p);
}

void atad(int p, int empire, int race) {
    if (p) st_SetBolygoTulaj(p, empire, race);
}

} // namespace

void StoryInit804() {
    // An unbound id is reported but does not stop the others from being unhidden and handed to
    // empire 10.
    const int p[3] = {KOTOTT(8040), KOTOTT(8041), KOTOTT(8042)};
    for (int b : p) mindenkinek_lathato(b);
    for (int b : p) atad(b, 10, -1);
}

void StoryInit809() {
    for (int id : {8091, 8092, 8093}) {
        const int p = KOTOTT(id);
        if (!p) continue;
        atad(p, 13, -1);
        // Must follow the handover: st_bShow reads the owner to record contact, which has to be
        // empire 13 and not the former holder.
        st_bShow(-p, -1);
    }
}

void StoryInit8160() {
    const int p = KOTOTT(8160);
    atad(p, 10, -1);
    mindenkinek_lathato(p);
}

void StoryInit839_GenerateBolygok() {
    const int m0 = st_bSearch(8391, 0), r0 = st_bSearch(8392, 0), u0 = st_bSearch(8393, 0);
    // If even one of the three ids is unbound, a whole new triple is chosen and all three are
    // bound again.
    if (m0 && r0 && u0) {
        mindenkinek_lathato(m0);
        mindenkinek_lathato(r0);
        mindenkinek_lathato(u0);
        return;
    }
    // The nearest unowned planet the player sees, apart from m and kiveve; on equal distance the
    // lower index stays, and 0 means none.
    auto legkozelebbi = [&](int m, int kiveve) {
        int valasztott = 0, legjobb = 0;
        for (int p = 1; p <= BolygokSzama(); ++p) {
            if (p == m || p == kiveve || Bolygok[p].pTulaj != 0 || !st_bLatjaAJatekos(p)) continue;
            const int d = st_bTav(m, p);
            if (!valasztott || d < legjobb) valasztott = p, legjobb = d;
        }
        return valasztott;
    };
    // Also the upper limit: a triple whose distances sum to 1000 or more is refused. The 1000000
    // that st_bDistFromBir gives when it finds no planet therefore rules a triple out. Distances
    // of 300, 310 and 320 pass and lower the limit to 930.
    long long legjobbOsszeg = 1000;
    int hm = 0, hr = 0, hu = 0;
    for (int proba = 0; proba < 30; ++proba) {
        const int m = st_bSearch(0, 0);
        const int r = legkozelebbi(m, 0);
        // Leaving out r, with m left out as well, keeps the three planets different.
        const int u = legkozelebbi(m, r);
        const long long osszeg = (long long)st_bDistFromBir(m, EN) + st_bDistFromBir(r, EN) + st_bDistFromBir(u, EN);
        if (osszeg < legjobbOsszeg) legjobbOsszeg = osszeg, hm = m, hr = r, hu = u;
    }
    // A triple needs three planets; a galaxy too small for one binds nothing.
    if (!hm || !hr || !hu) return;
    st_bAddNewAzonosito(hm, 8391);
    st_bAddNewAzonosito(hr, 8392);
    st_bAddNewAzonosito(hu, 8393);
}

void StoryInit_GenerateSupernovaBolygok_de_nem_kell_elore_meghivni(int variant) {
    const int id1 = variant == 0 ? 8010 : 8301, id2 = variant == 0 ? 8011 : 8302;
    const int p1 = st_bSearch(id1, 1);
    if (!p1) throw CStoryWinException(StoryLastChecked);
    const int p2 = st_bSearch(id2, 1);
    // Both planets are looked up before the first change, so a story ended here leaves neither of
    // them half prepared.
    if (!p2) throw CStoryWinException(StoryLastChecked);
    st_bUnhide(-p1);
    st_bUnhide(-p2);
    st_SetBolygoTulaj(p1, 16, 11);
    st_SetBolygoTulaj(p2, 16, 11);
    AutoAddBuilding(id1);
    AutoAddBuilding(id2);
    // Only the first planet of the pair gets the flags, and by index; AutoAddBuilding above takes
    // the story ids.
    st_bSetExtra(-p1, true);
}
