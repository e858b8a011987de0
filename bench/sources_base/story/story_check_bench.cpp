// One story pass over every running story of a full campaign: about 200 stories (openings, side stories, hero
// stories, controllers, chapters and the master stories) each testing the event with the predicates a block uses
// and reading its variables and counters, on a 200-planet galaxy with 1,000 fleets. Goal: at most 0.5 ms.
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_scripts.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_world.h"

#include <benchmark/benchmark.h>

namespace {

// A typical block: what a running story asks on every check it does not react to.
void typical_block(int id) {
    StoryBlock(id, [id](bool setUp) {
        if (setUp) st_szStart(id * 10 + 1, 5);
        if (st_Counter(id * 10 + 1)) st_vInc(id * 10 + 2);
        if (st_Message(id, 1) || st_Message(id, 2)) st_vSet(id * 10 + 3, 1);
        if (st_ArrivedB(id * 10 + 1, id * 10 + 2) || st_ArrivedF(id * 10 + 1, 0)) st_lSetToTrue(id * 10 + 4);
        if (st_SpWarWin(id * 10 + 1) || st_GrWarPart(id * 10 + 1, 0)) st_vAdd(id * 10 + 2, 1);
        if (st_StoryFinish(id - 1) && st_vGreater(id * 10 + 2, 100)) WIN(0, true);
        if (st_Daily() && st_szGet(id * 10 + 1) == 0 && st_lIsTrue(id * 10 + 4)) st_vDec(id * 10 + 2);
    });
}

// The running stories of each family, as a campaign in its middle holds them.
constexpr int OPENINGS[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 51};
void openings() {
    for (int id : OPENINGS) typical_block(id);
}
void side_stories() {
    for (int id = 101; id <= 199; ++id) typical_block(id);
    typical_block(242);
}
void controllers() {
    for (int id = 501; id <= 520; ++id) typical_block(id);
}
void chapters() {
    for (int id = 801; id <= 868; ++id) typical_block(id);
}
void masters() {
    for (int id = 400; id <= 406; ++id) typical_block(id);
}

struct Campaign {
    // The game's own stories of these ids run beside the typical blocks; their set-ups report the campaign planets
    // this galaxy does not bind, which must not stop the run at SDL's assertion prompt.
    const testsupport::AssertionCapture reports;

    Campaign() {
        Legacy_ResetAll();
        testsupport::build_legacy_world(200, 8);
        for (int i = 0; i < 1000; ++i) FlottaNew("", i % 8 + 1, int16_t(1000 + i), float(i % 640), float(i % 480), 0);
        st_TestBlocks[ST_FAMILY_BEGIN].push_back(openings);
        st_TestBlocks[ST_FAMILY_RND].push_back(side_stories);
        st_TestBlocks[ST_FAMILY_LINE].push_back(controllers);
        st_TestBlocks[ST_FAMILY_ELEM].push_back(chapters);
        st_TestBlocks[ST_FAMILY_EVERY].push_back(masters);
        for (int id : OPENINGS) StartStory(id, false);
        for (int id = 101; id <= 199; ++id) StartStory(id, false);
        StartStory(242, false);
        for (int id = 501; id <= 520; ++id) StartStory(id, false);
        for (int id = 801; id <= 868; ++id) StartStory(id, false);
        for (int id = 400; id <= 406; ++id) StartStory(id, false);
        Story_Check(true); // every set-up runs once
    }
    ~Campaign() { Legacy_ResetAll(); }
};

void BM_StoryPass(benchmark::State& state) {
    const Campaign campaign;
    int running = 0;
    for (const StoryVodorClass& v : StoryVodor) running += v.count;
    for (auto _ : state) {
        Story_MessageSelected(9999, 1); // an event no story reacts to: every block asks and passes
        benchmark::DoNotOptimize(StoryEsemeny);
    }
    state.counters["stories"] = running;
}
BENCHMARK(BM_StoryPass)->Unit(benchmark::kMicrosecond);

// The story tick of a day: the counters of every story counted down and the day event delivered.
void BM_StoryDay(benchmark::State& state) {
    const Campaign campaign;
    for (auto _ : state) {
        Ido += 51;
        FRISSIT_Story();
    }
}
BENCHMARK(BM_StoryDay)->Unit(benchmark::kMicrosecond);

} // namespace
