// The story check's script functions; see the header.
#include "sources_base/story/story_scripts.h"

#include "sources_base/story/events_third.h"
#include "sources_base/story/fables.h"
#include "sources_base/story/heroes_third.h"
#include "sources_base/story/opening_stories.h"
#include "sources_base/story/side_stories.h"
#include "sources_base/story/storyline_801.h"
#include "sources_base/story/storyline_808.h"
#include "sources_base/story/storyline_820.h"
#include "sources_base/story/storyline_830.h"
#include "sources_base/story/storyline_841.h"
#include "sources_base/story/storyline_852.h"
#include "sources_base/story/storyline_860.h"
#include "sources_base/story/storyline_controllers.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

// Runs the stories of one family per call, in a fixed order, and then the blocks installed for
// that family. The state they share is this array, one list per family, and the probe pointer. The
// lists are emptied by a reset registered at start, while the probe survives it. Because the calls
// simply follow one another, a later block sees what the earlier ones changed in the game.
std::vector<void (*)()> st_TestBlocks[ST_FAMILY_COUNT];
void (*st_TestProbe)() = nullptr;

namespace {
void run_family(StoryScriptFamily family) {
    // A block may install further blocks: the family runs the list it had when it began.
    const std::vector<void (*)()> blocks = st_TestBlocks[family];
    // Walking the copy also keeps the loop valid: a push_back on the live vector could reallocate
    // it and leave the iterators dangling.
    for (void (*block)() : blocks)
        block();
}
// Only the contents of the lists go; the array keeps one vector for each family, so blocks can be
// installed again afterwards.
QTV_AT_START(Legacy_RegisterReset([] {
    for (auto& blocks : st_TestBlocks)
        blocks.clear();
}));
} // namespace

void st_Begin_include() {
    st_Begin_1();
    st_Begin_10();
    st_Begin_51();
    run_family(ST_FAMILY_BEGIN);
}
void st_Rnd_include() {
    st_Rnd_101();
    st_Rnd_134();
    st_Rnd_152();
    st_Rnd_171();
    st_Rnd_188();
    run_family(ST_FAMILY_RND);
}
void st_BRnd_include() {
    // The dismissal of a hero and the hero stories, then the random events.
    st_BRnd_heroes();
    st_BRnd_230();
    run_family(ST_FAMILY_BRND);
}
void st_Fable_include() {
    st_Fable_301();
    run_family(ST_FAMILY_FABLE);
}
void st_Line_include() {
    st_Line_controllers();
    run_family(ST_FAMILY_LINE);
}
// A further chapter belongs before run_family, so that installed blocks still run after all the
// chapters.
void st_Elem_include() {
    st_Elem_801();
    st_Elem_802();
    st_Elem_804();
    st_Elem_805();
    st_Elem_806();
    st_Elem_807();
    st_Elem_808();
    st_Elem_809();
    st_Elem_810();
    st_Elem_811();
    st_Elem_813();
    st_Elem_814();
    st_Elem_815();
    st_Elem_816();
    st_Elem_817();
    st_Elem_818();
    st_Elem_820();
    st_Elem_821();
    st_Elem_824();
    st_Elem_830();
    st_Elem_831();
    st_Elem_832();
    st_Elem_834();
    st_Elem_835();
    st_Elem_836();
    st_Elem_837();
    st_Elem_839();
    st_Elem_840();
    st_Elem_841();
    st_Elem_842();
    st_Elem_843();
    st_Elem_844();
    st_Elem_850();
    st_Elem_852();
    st_Elem_854();
    st_Elem_856();
    st_Elem_857();
    st_Elem_858();
    st_Elem_860();
    st_Elem_861();
    st_Elem_862();
    st_Elem_863();
    st_Elem_864();
    st_Elem_865();
    st_Elem_866();
    st_Elem_867();
    st_Elem_868();
    run_family(ST_FAMILY_ELEM);
}
void st_Test_include() {
    // The pointer is null unless something was installed, and calling a null function pointer is
    // undefined.
    if (st_TestProbe) st_TestProbe();
    run_family(ST_FAMILY_EVERY);
}
