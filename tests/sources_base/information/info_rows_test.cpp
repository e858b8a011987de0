// The information screen's rows of planets and fleets as drawn: every line of a row's short panel stays whole inside
// the row's panel in each of the four rows; a line longer than its field (an order on a long name, a name of 20
// letters) goes on in rows that close up under it, and lines that fit keep their usual rows.
#include "sources_base/information/info_screen.h"

#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/legacy_host.h"
#include "tests/support/legacy_world.h"
#include "tests/support/string_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using texts_t = std::vector<testsupport::drawn_text_t>;

class InfoRows : public ::testing::Test {
  protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        testsupport::build_world_fixture(3);
        // A text's draw lets game time flow (a load in its way); with nothing to catch up no tick runs, which would
        // delete the other empire's fleet of no ships.
        AktIdo = OldIdo = OldIdo2 = int32_t(clock.ticks());
        AktKep = SCREEN_INFORMATION;
        infoKINYITVA = true;
        infoBECSUKAS = false;
        infoframe = 45;
        infoFelfadeles = 100;
        InfoSelected = EN;
        const char* const words[] = {"Pop",   "Morale", "Awaiting orders", "a point", "Moving", "Attacking", "Ships",
                                     "Fighters", "Troops", "S",             "F",       "T",      "Speed"};
        for (int n = 1; n <= 13; ++n) testsupport::string_entry(2, 3, n, words[n - 1]);
        Birodalom_Nev[1] = "Solarian Federation";
        Moral_Nev[5] = "Content";
        Bolygok[1].pHangulat = 550;
    }
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }
    testsupport::FakeClock clock;
    static texts_t texts_of(const std::function<void()>& fn) {
        return testsupport::drawn_texts(testsupport::run_as_legacy_thread(fn));
    }
};

// Each row's texts at x 70, y 249 + 56 r (the rows' step) inside its panel (15, 248 + 55 r), 271 x 53, the main
// lines each under the one before and read back whole; the usual rows (3, 15, 24, 33, 42 below the row's y) when
// every line fits its field of 19 characters.
TEST_F(InfoRows, EveryLineOfARowStaysWholeInsideItsPanel) {
    const int own = FlottaNew("Fleet", 1, 0, 50, 50, 30.0f), other = FlottaNew("Fleet", 2, 0, 60, 60, 30.0f);
    Flottak[own].fHanyHajo = 12;
    Flottak[own].fHanyTank = 14;
    Flottak[own].fMaxTank = 20;
    Flottak[own].fSebesseg = 0.06f;
    struct {
        const char* name;
        bool fleet;
        const char* own_name;
        int order, target_kind;
        const char* target_name;
        std::vector<std::string> lines;
        bool usual_rows;
    } const cases[] = {
        {"waiting", true, "Fleet 1", 0, 0, "",
         {"Fleet 1", "Solarian Federation", "Awaiting orders", "S:12 F:0 T:14/20", "Speed: 6"}, true},
        {"attacking a fleet", true, "Fleet 1", 2, 2, "Strike Group",
         {"Fleet 1", "Solarian Federation", "Attacking:", "Strike Group", "S:12 F:0 T:14/20", "Speed: 6"}, false},
        {"attacking a planet", true, "Conqueror", 2, 1, "Ardent Reach",
         {"Conqueror", "Solarian Federation", "Attacking:", "Ardent Reach", "S:12 F:0 T:14/20", "Speed: 6"}, false},
        {"moving to a planet of 20 letters", true, "Twenty Letters Fleet", 1, 1, "Ardent Reach Station",
         {"Twenty Letters", "Fleet", "Solarian Federation", "Moving:Ardent Reach", "Station", "S:12 F:0 T:14/20",
          "Speed: 6"},
         false},
        {"an own planet", false, "Planet 1", 0, 0, "",
         {"Planet 1", "Solarian Federation", "Pop: 1010 (+0)", "Morale: Content"}, true},
        {"an own planet of 20 letters", false, "Ardent Reach Station", 0, 0, "",
         {"Ardent Reach", "Station", "Solarian Federation", "Pop: 1010 (+0)", "Morale: Content"}, false},
    };
    for (const auto& c : cases) {
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(std::string(c.name) + ", row " + std::to_string(r));
            std::snprintf(Flottak[own].fNev, sizeof Flottak[own].fNev, "%s", c.own_name);
            Flottak[own].fMozgasTipus = int16_t(c.order);
            Flottak[own].fCelTipus = int16_t(c.target_kind);
            Flottak[own].fCelX = float(c.target_kind == 2 ? other : 2);
            std::snprintf(Flottak[other].fNev, sizeof Flottak[other].fNev, "%s", c.target_name);
            std::snprintf(Bolygok[2].pNev, sizeof Bolygok[2].pNev, "%s", c.target_name);
            std::snprintf(Bolygok[1].pNev, sizeof Bolygok[1].pNev, "%s", c.fleet ? "Planet 1" : c.own_name);
            const int y = 249 + 56 * r;
            const int x0 = 15, y0 = 248 + 55 * r, x1 = 15 + 271, y1 = y0 + 53;
            const texts_t texts = texts_of([&] {
                if (c.fleet)
                    KirakFlottaInfo(70, y, own);
                else
                    KirakBolygoInfo(70, y, 1);
            });
            std::vector<std::string> lines;
            std::vector<int> ys;
            int bottom = y0;
            for (const auto& t : texts) {
                const int w = int(t.text.size()) * testsupport::bitmap_fonts[t.font].width;
                const int h = testsupport::bitmap_fonts[t.font].height;
                EXPECT_GE(t.x, x0) << t.text;
                EXPECT_LE(t.x + w, x1) << t.text;
                EXPECT_LE(t.text.size(), 19u) << t.text << " fits its field";
                EXPECT_GE(t.y, y0) << t.text;
                EXPECT_LE(t.y + h, y1) << t.text;
                EXPECT_GE(int(t.y), bottom) << t.text << " under the row before";
                bottom = int(t.y) + h;
                lines.push_back(t.text);
                ys.push_back(int(t.y) - y);
            }
            EXPECT_EQ(lines, c.lines);
            if (c.usual_rows) {
                const std::vector<int> usual = {3, 15, 24, 33, 42};
                EXPECT_EQ(ys, std::vector<int>(usual.begin(), usual.begin() + long(ys.size())));
            }
        }
    }
}

} // namespace
