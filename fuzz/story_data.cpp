// The story data files ("fleet.txt", "designs.txt", "building.txt", "values.txt"), one input cut into the four by
// the file separator, read by the new-game reset, then applied: a story fleet filled, a garrison and buildings
// placed, designs made and the values and colours read.
#include "fuzz/fuzz_support.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"

#include <SDL_assert.h>

namespace {
SDL_AssertState ignore_story_data_check(const SDL_AssertData*, void*) { return SDL_ASSERTION_IGNORE; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    const std::vector<std::string> parts = fuzz::split(data, size, 4);
    static const char* const names[] = {"fleet.txt", "designs.txt", "building.txt", "values.txt"};
    Legacy_ResetAll();
    testsupport::build_world_fixture();
    Nehezseg = 3;
    // The files' faults are reported through the assertion handler; reading goes on.
    SDL_AssertionHandler previous_handler = nullptr;
    void* previous_data = nullptr;
    previous_handler = SDL_GetAssertionHandler(&previous_data);
    SDL_SetAssertionHandler(ignore_story_data_check, nullptr);
    {
        testsupport::LegacyDataDir files;
        for (size_t i = 0; i < parts.size(); ++i) files.write_text(names[i], parts[i]);
        NEWGAME_Story();
    }
    st_bAddNewAzonosito(2, 8040);
    for (int i = 0; i < StoryFlottaDataMut && i < 8; ++i) {
        const int object = StoryFlottaData[i].object;
        if (object > 0) st_fNewEx("", 2, object, 0, 0, 0);
        else if (object < 0) st_bAddNewAzonosito(3, -object), AutoAddtank(-object);
    }
    st_CheckAddShip();
    for (int i = 0; i < StoryBuildingDataMut && i < 4; ++i) {
        st_bAddNewAzonosito(2, StoryBuildingData[i].bolygo);
        AutoAddBuilding(StoryBuildingData[i].bolygo);
    }
    for (int i = 0; i < StoryDesignDataMut && i < 8; ++i) st_GetTerv(2, StoryDesignData[i].id, 3), st_GetTervSzin(StoryDesignData[i].id);
    int hull = 0;
    st_GetRandomTradeTerv(&hull);
    for (int i = 0; i < StoryValueDataMut && i < 8; ++i) st_GetValue(StoryValueData[i].id);
    SDL_SetAssertionHandler(previous_handler, previous_data);
    Legacy_ResetAll();
    return 0;
}
