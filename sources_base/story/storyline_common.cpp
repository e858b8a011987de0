// What the storyline chapters share; see the header.
#include "sources_base/story/storyline_common.h"

#include "sources_base/story/story_check.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/texts_builtin.h"

// Holds the two ways out of a chapter, by WIN and by exception, with name lookups that check the
// index before they touch their tables and a scan for an owner's cheapest planet.
void st_EndChapter() {
    WIN(0, true);
}

void st_ChapterCannotGoOn() {
    throw CStoryWinException(0);
}

const char* st_EmpireName(int e) {
    return e >= 0 && e <= 18 ? static_cast<const char*>(Birodalom_Nev[e]) : "";
}

const char* st_PlanetName(int p) {
    return LetezoBolygo(p) ? Bolygok[p].pNev : "";
}

int st_WeakestPlanetInSight(int owner) {
    if (EN < 0 || EN > 18) return 0;
    int best = 0, least = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        if (Bolygok[p].pTulaj != owner || Bolygok[p].pFelderites[EN] < 0) continue;
        const int value = st_BolygoErtek(p);
        // With values 40, 25 and 25 the second planet wins, as a later equal does not replace it.
        if (!best || value < least) {
            best = p;
            least = value;
        }
    }
    return best;
}
