// What the storyline chapters share; see the header.
#include "sources_base/story/storyline_common.h"

#include "sources_base/story/story_check.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/texts_builtin.h"

void st_EndChapter() {
    throw CStoryWinException(0);
}

const char* st_EmpireName(int e) {
    return e >= 0 && e <= 18 ? static_cast<const char*>(Birodalom_Nev[e]) : "";
}

const char* st_PlanetName(int p) {
    return LetezoBolygo(p) ? Bolygok[p].pNev : "";
}
