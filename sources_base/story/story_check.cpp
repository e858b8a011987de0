// The story check: runs every script function once against the current event and, at top level, delivers the
// story signals, the queued starts and the queued inventions, one nested check each.
#include "sources_base/story/story_check.h"

#include "sources_base/story/master_stories.h"
#include "sources_base/story/multi_modes.h"
#include "sources_base/story/scenario_goals.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_scripts.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_buildings.h"

#include <cstring>

namespace {

constexpr int EVENT_SIGNAL = 12, EVENT_SPECIAL = 14, EVENT_DAY = 16;

StoryVodorClass& bucket(int id) {
    return StoryVodor[id & 255];
}

// The daily virus test: the outbreak is over when no planet is infected and no fleet in use carries the virus.
void virus_test() {
    if (!StoryAdat.VirusActive || !StoryEsemeny[EVENT_DAY]) return;
    const int n = BolygokSzama();
    for (int p = 1; p <= n; ++p)
        if (Bolygok[p].pVirusIdo > 0) return;
    for (int f = 1; Flottak && f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj != 255 && (Flottak[f].fFlags & fSpecVirus)) return;
    StoryAdat.VirusActive = 0;
    for (int p = 1; p <= n; ++p)
        BolygoInfoRemove(p, 101);
}

void clear_start_flags() {
    for (StoryVodorClass& v : StoryVodor)
        for (int32_t k = 0; k < v.count; ++k)
            v.values[k] = 0;
}

} // namespace

bool st_Story(int id, int makeCurrent) {
    if (!bucket(id).isElem(id)) return false;
    if (makeCurrent) StoryLastChecked = id;
    return true;
}

bool st_StoryStart(int id) {
    if (id == 0) id = StoryLastChecked;
    return bucket(id).isStart(id);
}

bool StartStory(int id, bool now) {
    // The test leaves the story being checked alone: the calling block goes on addressing its own story.
    if (id == 0 || bucket(id).isElem(id)) return false;
    if (now)
        bucket(id).Add(id, 1);
    else
        StartVodor.Add(id, 0);
    return true;
}

bool Story_Check(bool topLevel) {
    if (Story_check_locked) return false;
    ++ent_count;
    st_CheckAddShip();
    if (!MultiPlayerMode) {
        st_Begin_include();
        st_Rnd_include();
        st_BRnd_include();
        st_Fable_include();
        st_Scen_include();
        st_Line_include();
        st_Elem_include();
    }
    st_Multi_include();
    st_Test_include();
    st_Master_include();
    virus_test();
    st_CheckAddShip();
    std::memset(StoryEsemeny, 0, sizeof StoryEsemeny);
    clear_start_flags();
    if (topLevel) {
        while (VegzesVodor.count > 0) {
            const int32_t id = VegzesVodor.ids[0], tipus = VegzesVodor.values[0];
            StoryEsemeny[EVENT_SIGNAL] = 1;
            StorySignalMelyik = id;
            StorySignalTipus = tipus;
            VegzesVodor.RemoveFirst();
            Story_Check(false);
        }
        while (StartVodor.count > 0) {
            const int32_t id = StartVodor.ids[0];
            StartVodor.RemoveFirst();
            if (bucket(id).isElem(id)) continue;
            bucket(id).Add(id, 1);
            Story_Check(false);
        }
        while (TalalmanyVodor.count > 0) {
            const int32_t empire = TalalmanyVodor.ids[0], invention = TalalmanyVodor.values[0];
            TalalmanyVodor.RemoveFirst();
            // Delivered as the research module reports a completed invention, so the stories' test of special
            // type 13 sees inventions granted by a story too.
            StoryEsemeny[EVENT_SPECIAL] = 1;
            SpecialType = 13;
            SpecialData1 = empire;
            SpecialData2 = invention;
            Story_Check(false);
        }
    }
    Story_SkipFirst = 0;
    --ent_count;
    Story_check_locked = 0;
    return true;
}
