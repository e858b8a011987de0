// The generated sounds: the recipes cover every sound name the built screens load, their samples are sound,
// and the sound step's files decode through the library's own Ogg Vorbis reader at their lengths.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/sounds.h"

#include "kxlib/Tools/kxsnd/sound.h"
#include "sources_base/colony/colony_sounds.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/trade/trade_screen.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

std::set<std::string> recipe_paths() {
    std::set<std::string> paths;
    for (const datagen::sound_recipe_t& r : datagen::sound_recipes()) paths.insert(r.path);
    return paths;
}

// Every name the game loads a sound by, with the load flags it passes: the per-screen tables as their screens fill
// them, the global interface sounds, the main menu's scene sounds and every music slot.
std::vector<std::pair<std::string, int>> every_sound_the_game_loads() {
    std::vector<std::pair<std::string, int>> names;
    const auto table = [&](const Hang* records, int count) {
        for (int i = 0; i < count; ++i) names.emplace_back(std::string("sounds/") + records[i].Name, int(records[i].Flags));
    };
    const auto filled = [&](const char* const* table_names, int count) {
        for (int i = 0; i < count; ++i) names.emplace_back(std::string("sounds/") + table_names[i], 0);
    };
    table(Global_Hangok, 11);
    table(Colony_Hangok, COLONY_HANGOK);
    table(Colony_Villamok, COLONY_VILLAMOK);
    table(Gr_Hangok, 44);
    table(SpWar_Hangok, SPWAR_HANGOK);
    for (int i = 0; i < MES_HANGOK; ++i) names.emplace_back(std::string("sounds/") + messages_sound_name(i), 0);
    filled(research_sound_names, 4);
    filled(design_sound_names, 4);
    filled(diplomacy_sound_names, 3);
    filled(spy_sound_names, 3);
    filled(trade_sound_names, 2);
    for (const char* name : main_menu_meteor_sounds) names.emplace_back(name, 0);
    for (const char* name : main_menu_ship_sounds) names.emplace_back(name, 0);
    for (const char* track : ZeneNevek) names.emplace_back(track, SE_LOAD_MUSIC);
    return names;
}

TEST(GeneratedSounds, EverySoundAndMusicTheGameLoadsIsInTheSet) {
    const std::set<std::string> paths = recipe_paths();
    for (const auto& [name, flags] : every_sound_the_game_loads()) {
        // The file as the engine opens it, not as this test would guess it.
        const std::string file = sound_file_name(name.c_str(), flags);
        EXPECT_EQ(paths.count(file), 1u) << name << " -> " << file;
    }
}

TEST(GeneratedSounds, MusicIsOpenedByItsNameAndEffectsUnderTheDataFolder) {
    EXPECT_EQ(sound_file_name("mfx/menu.ogg", SE_LOAD_MUSIC), "mfx/menu.ogg");
    EXPECT_EQ(sound_file_name("sounds/ingame/Click1.wav", 0), "dataraw/sounds/ingame/click1.ogg");
    EXPECT_EQ(sound_file_name("mfx/tutorial/T01.mp2", SE_LOAD_STREAM), "dataraw/mfx/tutorial/t01.ogg");
    EXPECT_EQ(sound_file_name("dataraw/messagesounds/1/m01.wav", SE_LOAD_STREAM), "dataraw/messagesounds/1/m01.ogg");
}

TEST(GeneratedSounds, SamplesAreAudibleWithinRangeAndTheSameEveryRun) {
    for (const datagen::sound_recipe_t& r : datagen::sound_recipes()) {
        SCOPED_TRACE(r.path);
        const std::vector<float> samples = datagen::sound_samples(r);
        ASSERT_EQ(samples.size(), size_t(r.milliseconds) * datagen::sound_rate / 1000 * size_t(r.channels));
        float peak = 0;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f);
        EXPECT_LE(peak, 1.0f);
        // Faded in and out: no click at either end.
        EXPECT_LT(std::fabs(samples.front()), 0.01f);
        EXPECT_LT(std::fabs(samples.back()), 0.01f);
        EXPECT_EQ(samples, datagen::sound_samples(r));
    }
    EXPECT_TRUE(datagen::sound_samples({"dataraw/sounds/none.ogg", 1, 100}).empty());
}

class GeneratedSoundFiles : public testsupport::SoundFixture {};

TEST_F(GeneratedSoundFiles, TheStepWritesFilesTheLibraryDecodesAtTheirLength) {
    testsupport::TempDir dir;
    datagen::output_t out(dir.path());
    ASSERT_TRUE(datagen::write_sounds(out));
    std::map<std::string, int> lengths; // milliseconds by path
    for (const datagen::sound_recipe_t& r : datagen::sound_recipes()) {
        lengths[r.path] = r.milliseconds;
        // The voices' utterances are the sound program's own: the set holds the lines copied from them.
        if (r.path.rfind("voices/", 0) == 0) {
            EXPECT_FALSE(std::filesystem::exists(dir.file(r.path))) << r.path;
            continue;
        }
        SCOPED_TRACE(r.path);
        const std::string bytes = testsupport::read_file(dir.file(r.path));
        ASSERT_FALSE(bytes.empty());
        put_file(r.path, bytes);
        kxsnd::sound_t s(r.path, 100, 0, 0, string_hash_t("default"));
        EXPECT_NEAR(s.getduration(), float(r.milliseconds) / 1000, 0.01f);
    }
    // Every voice line the game plays, the soldier's from the speech tables and the campaign's welcome among them,
    // at its utterance's length.
    const std::vector<datagen::voice_line_t> voices = datagen::voice_lines();
    for (const char* named : {"dataraw/sounds/starmap/speeches/select/h_soldier2_12.ogg",
                              "dataraw/sounds/starmap/speeches/move/h_soldier2_30.ogg",
                              "dataraw/sounds/start/faj1start.ogg"})
        EXPECT_TRUE(std::any_of(voices.begin(), voices.end(),
                                [named](const datagen::voice_line_t& v) { return v.path == named; }))
            << named;
    for (const datagen::voice_line_t& line : voices) {
        SCOPED_TRACE(line.path);
        const std::string bytes = testsupport::read_file(dir.file(line.path));
        ASSERT_FALSE(bytes.empty());
        put_file(line.path, bytes);
        kxsnd::sound_t s(line.path, 100, 0, 0, string_hash_t("default"));
        EXPECT_NEAR(s.getduration(), float(lengths[datagen::voice_utterance_path(line.voice, line.utterance)]) / 1000,
                    0.01f);
    }
}

TEST_F(GeneratedSoundFiles, TheSoundProgramFailsWhenTheFolderCannotBeWritten) {
    testsupport::TempDir dir;
    dir.write("blocked", "a file where the folder should be");
    EXPECT_FALSE(datagen::run_sound_program(dir.file("blocked")));
}

} // namespace
