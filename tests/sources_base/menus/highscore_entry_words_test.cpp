// The best-times name entry of a finished scenario: its words stand inside the entry's panel.
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/scenario_panel.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class HighscoreEntryWords : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        // The words read are the queue's: a test before may leave draws queued (the diplomacy dialogue's).
        qtv_bridge_reset();
        // The font as the start-up leaves it.
        Kepek[84].loaded = true;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static void text(int group, int item, const char* value) {
        Stringek[((15 - 1) * STRING_GROUPS + (group - 1)) * STRING_ITEMS + (item - 1)] = value;
    }
};

// The entry's panel spans 60 to 390. Its prompt in the large font ran 33 to 417, past both sides: ours now stands in
// the medium font, a longer wording in the small one, each whole and inside the panel; the line of the days taken
// and the name typed stay inside it too.
TEST_F(HighscoreEntryWords, ThePromptTheDaysAndTheNameStandInsideTheEntrysPanel) {
    text(3, 3, "Finished in %d days");
    scenario_score = 50 * 123;
    std::strcpy(HighScoreNev, "Commander Alexandra");
    EnterHighScoreNameMode = true;
    IOMode = true;
    IOAzonosito = MAINSCR_IO_HIGHSCORE;
    IOString = HighScoreNev;
    IOMaxLen = 20;
    IOX = 145;
    IOY = 223;
    IOCharSize = 3;
    IOColor = 2;
    struct Case {
        const char* prompt;
        int font;
    } const cases[] = {
        {"Type your name, then press Enter", 3},
        {"Tippen Sie Ihren Namen ein und druecken Sie Enter", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        text(3, 2, c.prompt);
        const std::vector<testsupport::drawn_text_t> texts =
            testsupport::drawn_texts(testsupport::run_as_legacy_thread([] { ScenarioHighScoreEntryTexts(); }));
        std::vector<std::string> seen;
        for (const testsupport::drawn_text_t& t : texts) {
            seen.push_back(t.text);
            const float right = t.x + float(testsupport::bitmap_fonts[t.font].step_x * int(t.text.size()));
            EXPECT_GE(t.x, 60.0f + 10) << t.text;
            EXPECT_LE(right, 390.0f - 10) << t.text;
            if (t.text == c.prompt) {
                EXPECT_EQ(t.font, c.font);
            }
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"Finished in 123 days", c.prompt, "Commander Alexandra"}));
    }
}

} // namespace
