// The generated message-line templates, read by the game's own ticker: every template number the game posts has its
// line, so a completed research, a conquest, a battle's outcome and the spies' news show on the message line.
#include "tools/datagen/datagen.h"

#include "sources_base/shell/scroll.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class GeneratedTickerTemplates : public testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        datagen::output_t out(data.dir.path());
        ASSERT_TRUE(datagen::write_ticker_texts(out));
    }
    void TearDown() override { Legacy_ResetAll(); }

    // The line the ticker queues for the template with its parameters; empty when none.
    static std::string posted(int number, const char* p1, const char* p2 = nullptr) {
        UzenetekDb = UzenetekDbHistory = 0;
        UzenetSzoveg[0] = 0;
        if (p2)
            ScrollUzenetG2(number, p1, p2, false, false);
        else
            ScrollUzenetG1(number, p1, false, false);
        return UzenetekDb ? std::string(ScrollUzenetek[1].szoveg, strnlen(ScrollUzenetek[1].szoveg, 56)) : "";
    }

    testsupport::LegacyDataDir data;
};

TEST_F(GeneratedTickerTemplates, ACompletedResearchNamesTheInvention) {
    EXPECT_EQ(posted(2, "Ion drive"), "Research complete: Ion drive");
}

// The numbers the game's modules post: research, fates, fleets, planets, battles, diplomacy and the spies.
TEST_F(GeneratedTickerTemplates, EveryTemplateTheGamePostsHasItsLine) {
    const int numbers[] = {2,   3,   4,   5,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,
                           19,  20,  21,  22,  23,  24,  25,  26,  100, 101, 102, 103, 104, 105, 106, 113,
                           130, 135, 137, 139, 140, 141, 142};
    for (int n : numbers) {
        SCOPED_TRACE(n);
        const std::string line = posted(n, "Vega");
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find('%'), std::string::npos) << line;
    }
    for (int n : {6, 136}) {
        SCOPED_TRACE(n);
        const std::string line = posted(n, "Vega", "Altair");
        EXPECT_NE(line.find("Vega"), std::string::npos) << line;
        EXPECT_NE(line.find("Altair"), std::string::npos) << line;
    }
}

} // namespace
