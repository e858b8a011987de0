// The campaign set-up: the selection tables and the choice of storyline and map at a new game.
#include "sources_base/story/campaign_setup.h"

#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/galaxy/starmap_generate.h"
#include "sources_base/scenario/scenario_file.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/options.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

const int32_t StoryLine[3][10] = {{2, 680, 560}, {2, 550, 530}, {2, 710, 720}};
const int32_t StoryScenario[3][10] = {{3, 680, 560, 590}, {3, 530, 550, 640}, {3, 710, 720, 730}};
const int32_t StoryEleje[6][10] = {{3, 1, 5, 6}, {1, 10}, {2, 4, 23}, {3, 7, 8, 9}, {4, 12, 19, 19, 20}, {2, 22, 24}};
const int32_t StoryElejeSeq[2][4] = {{0, 1, 2, 5}, {0, 3, 4, 5}};
int32_t RndStoryk[5][35] = {
    {-1, 137, -145, -149, 151, 152, -153, 155, 161, 163, 164, 170, 301, 302, 304, -307, 313, 314, 316},
    {-1, 101, 102, 108, 116, 117, 139, 171, 172, 173, 192, 305, 308, 309, 310, 311, 312, 315},
    {-1, 124, 128, 129, -131, 134, -136, 150, -165, 166, -169, 190},
    {-1, 127, 132, 133, 138, -147, -148, 180, -183, 185, -186, 187},
    {-1, 231, 232, 233, 234, 235, 236, 237, 238, -239},
};
const int32_t RndStoryValasztas[3][5] = {{3, 0, 1, 2}, {3, 0, 1, 3}, {2, 0, 4}};
const int32_t StoryHosok[3][10] = {{5, 2, 176, 177, 179, 181, 182},
                                   {7, 4, 176, 177, 178, 179, 181, 182, 184},
                                   {7, 3, 220, 221, 222, 223, 224, 226, 227}};

namespace {

// The story planets each campaign map must bind.
const int32_t CampaignPlanets[3][17] = {
    {11, 61, 8040, 8041, 8042, 8091, 8092, 8093, 8094, 8150, 8151, 8152, 8160, 8200, 8560, 10001},
    {11, 61, 8010, 8011, 8140, 8160, 10001},
    {8301, 8302, 8040, 8041, 8042, 8150, 8151, 8152, 8160, 8320, 8321, 8322, 8340, 10001},
};

int setup_rnd(int low, int high) {
    return rndlog(5, low, high, __FILE__, __LINE__);
}

int setup_config_int(const char* key) {
    return std::atoi(ConfigFile.GetParam(key, "0"));
}

// A storyline that indexes no controller would read past the table, and would be remembered as the last one
// started: it counts as none, so that it is drawn.
int valid_storyline(int s, const char* from) {
    if (s == 0 || s == 1 || s == 2) return s;
    SDL_Log("InitStory: storyline %d (%s) is not 1 or 2; drawing one", s, from);
    return 0;
}

void campaign_setup() {
    const int row = CampaignType - 1;

    int s = valid_storyline(setup_config_int("storyline"), "storyline");
    if (s == 0) {
        int remembered = 0;
        if (ReadRegistrySetting(StoryRegString(CampaignType), &remembered) && remembered != 0)
            s = valid_storyline(3 - remembered, StoryRegString(CampaignType));
    }
    if (s == 0) s = setup_rnd(1, StoryLine[row][0]);
    const int controller = StoryLine[row][s];

    int m = setup_config_int("storymap");
    if (m != 0 && (m < 1 || m > StoryScenario[row][0])) {
        LEGACY_REPORT("storymap in 1 to the campaign's map count", "campaign_setup");
        m = 0;
    }
    if (m == 0) m = setup_rnd(1, StoryScenario[row][0]);
    const int scenario = StoryScenario[row][m];
    char path[32];
    std::snprintf(path, sizeof path, "scenario/%d.scn", scenario);
    // The loader empties the planet table before it reads: a missing map would leave a galaxy without planets, so
    // it is reported and the galaxy kept as generated. A map that fails to load part-way is not acted on.
    DatFile map;
    const bool present = map.dopen2(path) != 0;
    const bool cut = !present && map.disopen();
    map.dclose();
    if (present)
        LoadScenario(path, 1);
    else
        AssetHelper::ReportFileProblem(DatTarolo::AssetName(path), cut ? "cut short" : nullptr,
                                       "the galaxy stays as it is");

    st_vSet(4001, s);
    st_vSet(4002, scenario);
    st_vSet(4003, controller);
    DebugData[DEBUG_STORYLINE] = controller;
    DebugData[DEBUG_STORYMAP] = scenario;

    const int fx = setup_rnd(0, 1), fy = setup_rnd(0, 1);
    const int planets = std::min(HanyBolygo, 200);
    for (int p = 1; p <= planets; ++p) {
        if (fx == 1) Bolygok[p].px = -Bolygok[p].px;
        if (fy == 1) Bolygok[p].py = -Bolygok[p].py;
    }

    // Without its map the campaign binds none of them: the missing map was reported once.
    for (int id : CampaignPlanets[row]) {
        if (id == 0 || !present) break;
        if (!st_bBinding(id)) {
            SDL_Log("InitStory: campaign map %d binds no planet to story id %d", scenario, id);
            LEGACY_REPORT("every story planet of the campaign map bound", "campaign_setup");
        }
    }

    for (int p = 1; p <= planets; ++p) {
        if (Bolygok[p].pTulaj != EN) continue;
        for (int type : {2, 6}) EpuletNewSearchLocation(p, type, true, 0, -1, -1);
        if (CampaignType == 2)
            for (int type : {50, 52}) EpuletNewSearchLocation(p, type, true, 0, -1, -1);
    }
    Generate_StarNames();

    if (CampaignType == 1 || CampaignType == 2) StoryAdat.ProtectEmpire5 = 1;
    if (CampaignType == 2 || CampaignType == 3) StoryAdat.ProtectEmpire1 = 1;
}

} // namespace

void RndStoryCounts() {
    for (int32_t* pool : RndStoryk) {
        if (pool[0] >= 0) continue;
        int n = 0;
        while (n + 1 < 35 && pool[n + 1] != 0) ++n;
        pool[0] = n;
    }
}

const char* StoryRegString(int type) {
    static char key[24];
    std::snprintf(key, sizeof key, "Fable_%d", type);
    return key;
}

void InitStory(int mode) {
    Story_ClearLists();
    if (mode != 0) return;
    if (CampaignType < 1 || CampaignType > 3) {
        SDL_Log("InitStory: campaign type %d is not 1 to 3", int(CampaignType));
        return;
    }
    campaign_setup();
}
