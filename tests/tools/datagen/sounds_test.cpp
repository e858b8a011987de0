// The generated sounds: the recipes cover every sound name the built screens load, their samples are sound,
// and the sound step's files decode through the library's own Ogg Vorbis reader at their lengths.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/sounds.h"

#include "kxlib/Tools/kxsnd/sound.h"
#include "sources_base/colony/colony_sounds.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/space_battle/spacewar.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

std::set<std::string> recipe_paths() {
    std::set<std::string> paths;
    for (const datagen::sound_recipe_t& r : datagen::sound_recipes()) paths.insert(r.path);
    return paths;
}

// The file the legacy sound engine reads for a sound name: the name mapped as it maps it, under "dataraw/".
std::string file_of(const std::string& name) { return std::string("dataraw/") + SE_GetRealName(name.c_str()); }

TEST(GeneratedSounds, EveryInterfaceSoundAndMusicSlotHasItsFile) {
    const std::set<std::string> paths = recipe_paths();
    std::vector<std::string> names;
    for (const Hang& h : Global_Hangok) names.push_back(std::string("sounds/") + h.Name);
    for (const char* track : ZeneNevek) names.push_back(track);
    names.push_back(std::string("sounds/") + SpWar_Hangok[0].Name);
    for (const Hang& h : Colony_Hangok) names.push_back(std::string("sounds/") + h.Name);
    for (const Hang& h : Colony_Villamok) names.push_back(std::string("sounds/") + h.Name);
    for (const std::string& name : names) EXPECT_EQ(paths.count(file_of(name)), 1u) << name << " -> " << file_of(name);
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
    for (const datagen::sound_recipe_t& r : datagen::sound_recipes()) {
        SCOPED_TRACE(r.path);
        const std::string bytes = testsupport::read_file(dir.file(r.path));
        ASSERT_FALSE(bytes.empty());
        put_file(r.path, bytes);
        kxsnd::sound_t s(r.path, 100, 0, 0, string_hash_t("default"));
        EXPECT_NEAR(s.getduration(), float(r.milliseconds) / 1000, 0.01f);
    }
}

TEST_F(GeneratedSoundFiles, TheSoundProgramFailsWhenTheFolderCannotBeWritten) {
    testsupport::TempDir dir;
    dir.write("blocked", "a file where the folder should be");
    EXPECT_FALSE(datagen::run_sound_program(dir.file("blocked")));
}

} // namespace
