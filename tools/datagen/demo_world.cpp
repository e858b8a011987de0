// The data generator's demo world: the saved game the self-playing demo's script loads, made by the game's own
// skirmish set-up and save. The game reads its texts and rule data from a scratch set of the steps that write them,
// on a clock that stands still, so the same bytes come out on every run and every machine.
#include "tools/datagen/datagen.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/stdh/clock.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace datagen {

namespace {

namespace fs = std::filesystem;

// The set-up seeds the world from the tick counter.
class still_clock_t : public kxclock::source_t {
public:
    uint32_t ticks() override { return 100000; }
    void delay(uint32_t) override {}
};

// The steps whose files the new game and the text tables read.
constexpr bool (*world_inputs[])(output_t&) = {write_texts, write_story_data, write_story_messages,
                                              write_lobby_screens};

// The game's working folder, user data folder and clock, set for the set-up and put back however it ends.
class world_workshop_t {
public:
    world_workshop_t() {
        char pattern[] = "/tmp/qtv_demo_world_XXXXXX";
        if (!mkdtemp(pattern)) return;
        scratch_ = pattern;
        std::error_code error;
        previous_folder_ = fs::current_path(error);
        fs::create_directories(scratch_ / "user", error);
        previous_user_ = DataManager::dataDir;
        DataManager::dataDir = (scratch_ / "user").string();
        kxclock::set_source(&clock_);
    }
    ~world_workshop_t() {
        if (scratch_.empty()) return;
        kxclock::set_source(nullptr);
        DataManager::dataDir = previous_user_;
        std::error_code error;
        if (!previous_folder_.empty()) fs::current_path(previous_folder_, error);
        fs::remove_all(scratch_, error);
    }
    world_workshop_t(const world_workshop_t&) = delete;
    world_workshop_t& operator=(const world_workshop_t&) = delete;

    const fs::path& scratch() const { return scratch_; }
    bool enter() {
        std::error_code error;
        fs::current_path(scratch_, error);
        return !error;
    }

private:
    fs::path scratch_, previous_folder_;
    std::string previous_user_;
    still_clock_t clock_;
};

} // namespace

std::string demo_world_save() {
    world_workshop_t workshop;
    if (workshop.scratch().empty()) {
        SDL_Log("datagen: no scratch folder for the demo's world");
        return {};
    }
    output_t inputs(workshop.scratch().string());
    for (auto* write : world_inputs)
        if (!write(inputs)) return {};
    if (!workshop.enter()) return {};

    Legacy_ResetAll();
    ReadGameTexts();
    // A skirmish of 40 planets with three computer empires, the player race 1.
    SetScirmishGameOptions(1, 3, 1, 0, 40, 50000, 2, 0);
    LoadSave(DEMO_WORLD_SLOT, "Demo", SAVE_SAVE);
    Legacy_ResetAll();

    std::ifstream file(workshop.scratch() / "user" / ("save" + std::to_string(DEMO_WORLD_SLOT) + ".sav"),
                       std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty()) SDL_Log("datagen: the game wrote no saved game for the demo's world");
    return bytes;
}

bool write_demo_world(output_t& out) {
    const std::string bytes = demo_world_save();
    return !bytes.empty() && out.write(std::string("dataraw/") + DEMO_WORLD_ASSET, bytes);
}

} // namespace datagen
