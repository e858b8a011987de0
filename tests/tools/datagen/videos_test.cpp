// The generated videos, found where the cut-scene bridge looks for each legacy name and decoded by the program's
// own video bridge: every video the game opens by name, every story video its stories name through their keyed
// texts, and the message screen's clips. Every card's words stand inside its frame.
#include "tools/datagen/datagen.h"

#include "interface/SDL_ffmpeg.h"
#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_texts.h"
#include "sources_new/cutscene.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The keys of group 6 by which the stories show their videos (st_ShowAnim).
const int story_video_keys[] = {191,  1241, 1282, 1292, 1312, 1374, 1511, 1514, 1518, 1519, 1651, 1661, 1901,
                                1902, 1991, 2312, 3094, 4021, 5328, 5691, 8011, 8012, 8061, 8227, 8228, 8245,
                                8301, 8370, 8541, 8561, 8566, 8571, 8572, 8574, 8581, 8582, 8583};

struct FfmpegContextFree {
    void operator()(SDL_ffmpeg_context* c) const { SDL_ffmpeg_free_context(c); }
};

class GeneratedVideos : public ::testing::Test {
protected:
    // The videos are encoded once for the suite.
    static void SetUpTestSuite() {
        data = new testsupport::LegacyDataDir;
        datagen::output_t out(data->dir.path());
        written = datagen::write_videos(out);
    }
    static void TearDownTestSuite() {
        delete data;
        data = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(written);
        Legacy_ResetAll();
    }
    void TearDown() override { Legacy_ResetAll(); }

    // The set's video at the path opened by the bridge for its pictures; null when it does not open. The context's
    // file name points into the path, which the caller keeps while the context lives.
    static std::unique_ptr<SDL_ffmpeg_context, FfmpegContextFree> open_video(const std::string& path) {
        std::unique_ptr<SDL_ffmpeg_context, FfmpegContextFree> c(SDL_ffmpeg_alloc_context());
        c->filename = path.c_str();
        c->input = AssetHelper::OpenStream((":direct:" + data->dir.file(path)).c_str(), false);
        c->flags = SDL_FFMPEG_DECODE_VIDEO;
        if (!c->input || SDL_ffmpeg_open(c.get()) != 0) return nullptr;
        return c;
    }

    // "" when the legacy name's video is in the set and the bridge decodes a first picture of it; else why not.
    static std::string plays(const std::string& legacy_name) {
        const std::string path = qtv_video_path(legacy_name);
        if (!std::filesystem::exists(data->dir.file(path))) return path + " is not in the set";
        const auto c = open_video(path);
        if (!c) return path + " does not open";
        if (SDL_ffmpeg_get_next(c.get()) != 0) return path + " has no picture";
        if (c->source_width < 64 || c->source_height < 64) return path + " is too small";
        return "";
    }

    static testsupport::LegacyDataDir* data;
    static bool written;
};

testsupport::LegacyDataDir* GeneratedVideos::data = nullptr;
bool GeneratedVideos::written = false;

// The names the game's modules pass to the cut-scene bridge.
TEST_F(GeneratedVideos, EveryVideoTheGameOpensByNameIsInTheSetAndPlays) {
    const char* const names[] = {
        "title.bik", "intro_human.bik", "intro_politikus.bik", "intro_brutal.bik", "misc/credits.bik",
        "misc/altalanos_elvesztes.bik", "misc/altalanos_megnyeres.bik", "misc/end_gameover.bik",
        "misc/end_victory.bik", "misc/end_campaign_win.bik", "misc/end_x.bik", "human_win.bik", "politikus_win.bik",
        "brutal_win.bik", "temetes.bik", "politikus_levaltas.bik", "brutal_levaltas.bik", "misc/b5_loop.bik",
        "misc/b5_wait.bik", "misc/scorpus_loop.bik", "misc/scorpus_wait.bik",
    };
    for (const char* name : names) EXPECT_EQ(plays(name), "") << name;
    for (int race = 1; race <= 8; ++race)
        for (const char* kind : {"loop", "wait"}) {
            const std::string name = "misc/race_0" + std::to_string(race) + "_" + kind + ".bik";
            EXPECT_EQ(plays(name), "") << name;
        }
}

// The lost game's card says so: its middle picture, decoded by the bridge, is a dark red sky over most of it with
// its pale words across the middle (the screens' test of a lost game plays a card of its own, which waits for the
// player; this is the set's).
TEST_F(GeneratedVideos, TheLostGamesCardShowsItsWordsOnADarkRedSky) {
    const std::string path = qtv_video_path("misc/altalanos_elvesztes.bik");
    const auto c = open_video(path);
    ASSERT_TRUE(c) << path << " opens";
    ASSERT_EQ(SDL_ffmpeg_set_output_format(c.get(), 0, 0, SDL_FFMPEG_FORMAT_RGB24, 0), 0);
    ASSERT_GT(c->frame_count, 8);
    for (int k = 0; k <= c->frame_count / 2; ++k) ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0) << "picture " << k;
    const int w = c->output_width, h = c->output_height;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    long sky = 0, words = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = c->output_buffer + (size_t(y) * size_t(w) + size_t(x)) * 3;
            sky += p[0] > p[1] + 8 && p[0] > p[2] + 8;
            words += y >= h / 4 && y < h * 3 / 4 && p[0] > 150 && p[1] > 120 && p[2] > 110;
        }
    EXPECT_GE(double(sky) / double(w * h), 0.6) << "the dark red sky";
    EXPECT_GE(double(words) / double(w * h / 2), 0.01) << "its words";
}

// The general defeat card ends every game lost outside a campaign, a scenario lost by its goal while the empire
// stands among them: its words say the game is lost, and never that the empire fell.
TEST(GeneratedVideoCards, TheGeneralDefeatCardSaysTheGameIsLostNotThatTheEmpireFell) {
    int found = 0;
    for (const datagen::card_words_t& card : datagen::video_card_words()) {
        if (card.name != "misc/altalanos_elvesztes") continue;
        ++found;
        const std::string words = card.title + " " + card.line;
        EXPECT_NE(words.find("lost"), std::string::npos) << words;
        EXPECT_EQ(words.find("FALLEN"), std::string::npos) << words;
        EXPECT_EQ(words.find("fallen"), std::string::npos) << words;
    }
    EXPECT_EQ(found, 1);
}

// The story videos by the keys of group 6 the stories show (st_ShowAnim), their names read as the game reads them.
TEST_F(GeneratedVideos, EveryStoryVideoIsNamedAndPlays) {
    LoadStrTable(6, "s_anims.txt", true);
    for (int key : story_video_keys) {
        const std::string name(_s(6, key));
        ASSERT_FALSE(name.empty()) << "no video named by key " << key;
        EXPECT_EQ(plays(name), "") << key;
    }
}

// The cards' words inside the frame: in the middle picture of every card the game opens by name (the title, the
// intros, each race's and the general defeat and victory, the end cards) and of every story video, the columns
// that the title's band and the line's band ink (a letter's stroke, not a star's dot) keep a margin from both
// edges. A title too long for the frame was cut at both edges ("THE KRA'HEN RULE THE STARS").
TEST_F(GeneratedVideos, EveryCardsWordsStandInsideItsFrame) {
    std::vector<std::string> names = {
        "title.bik", "intro_human.bik", "intro_politikus.bik", "intro_brutal.bik", "temetes.bik",
        "politikus_levaltas.bik", "brutal_levaltas.bik", "misc/altalanos_elvesztes.bik", "misc/end_gameover.bik",
        "human_win.bik", "politikus_win.bik", "brutal_win.bik", "misc/altalanos_megnyeres.bik",
        "misc/end_victory.bik", "misc/end_campaign_win.bik",
    };
    LoadStrTable(6, "s_anims.txt", true);
    for (int key : story_video_keys)
        names.push_back(static_cast<const char*>(_s(6, key)));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = qtv_video_path(name);
        const auto c = open_video(path);
        ASSERT_TRUE(c) << path << " opens";
        ASSERT_EQ(SDL_ffmpeg_set_output_format(c.get(), 0, 0, SDL_FFMPEG_FORMAT_RGB24, 0), 0);
        ASSERT_GT(c->frame_count, 8);
        for (int k = 0; k <= c->frame_count / 2; ++k) ASSERT_EQ(SDL_ffmpeg_get_next(c.get()), 0) << "picture " << k;
        const int w = c->output_width, h = c->output_height;
        ASSERT_EQ(w, 320);
        ASSERT_EQ(h, 180);
        // The first and last inked column of a band of rows: a column with three bright pixels or more in it.
        const auto inked = [&](int y0, int y1) {
            int first = -1, last = -1;
            for (int x = 0; x < w; ++x) {
                int bright = 0;
                for (int y = y0; y < y1; ++y) {
                    const uint8_t* p = c->output_buffer + (size_t(y) * size_t(w) + size_t(x)) * 3;
                    bright += p[0] + p[1] + p[2] > 3 * 150;
                }
                if (bright < 3) continue;
                if (first < 0) first = x;
                last = x;
            }
            return std::make_pair(first, last);
        };
        const std::tuple<const char*, int, int> bands[] = {{"the title", h / 2 - 34, h / 2},
                                                           {"the line", h / 2 + 6, h / 2 + 26}};
        for (const auto& [band, y0, y1] : bands) {
            const auto [first, last] = inked(y0, y1);
            if (first < 0) continue; // a card without a line
            EXPECT_GE(first, 12) << band;
            EXPECT_LE(last, w - 13) << band;
        }
    }
}

} // namespace
