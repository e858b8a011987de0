// The saved games' slots screen opened from the main menu's load ring, through the main loop: the slot list's
// tooltip stands inside the list's panel wherever the pointer rests on the list.
#include "sources_base/shell/options_screen.h"

#include "sources_base/menus/mainscr.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The slot list's panel spans 361 to 626; its tooltip's box, which reaches from 6 before the text to 4 after it,
// keeps 4 pixels from the panel's edges as every tooltip keeps from the screen's. Rested on at the list's right, the
// tooltip ran to 632, past the panel.
TEST(LoadScreenTooltip, TheSlotListsTooltipStandsInsideItsPanelWhereverThePointerRests) {
    Legacy_ResetAll();
    const std::string tooltip = "Saved games: choose a slot";
    auto host = std::make_unique<testsupport::LegacyHost>();
    ASSERT_EQ(host->init(), 1);
    Stringek[((13 - 1) * STRING_GROUPS + (1 - 1)) * STRING_ITEMS + (4 - 1)] = tooltip.c_str();
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes && !Belep; }, 50));
    // The load ring's zone acts, as a click on it does.
    AktIkonKell = 30 + 7;
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes && OptionsFelfadeles == 100; }, 300));
    ASSERT_TRUE(OptionsCsakLoadLehet);

    for (const int x : {362, 420, 466, 540, 600, 625}) {
        SCOPED_TRACE(x);
        Mouse_Move(x, 200, false);
        // Shown once the pointer has rested for 400 ms.
        ASSERT_TRUE(host->frames_until([] { return OldIkonKiir == 30 + 4; }, 60));
        host->batches.clear();
        ASSERT_TRUE(host->frame());
        const std::vector<testsupport::drawn_text_t> texts = testsupport::drawn_texts(host->batches);
        const testsupport::drawn_text_t* shown = nullptr;
        for (const testsupport::drawn_text_t& t : texts)
            if (t.text == tooltip) shown = &t;
        ASSERT_NE(shown, nullptr) << "the tooltip is drawn";
        const float width = float(testsupport::bitmap_fonts[shown->font].step_x * int(tooltip.size()));
        EXPECT_GE(shown->x - 6, 361.0f + 4);
        EXPECT_LE(shown->x + width + 4, 626.0f - 4);
        EXPECT_EQ(int(shown->x), Mouse_Kiiras_x + 21) << "the box under the text moves with it";
        Mouse_Move(200, 460, false);
        ASSERT_TRUE(host->frames_until([] { return OldIkonKiir != 30 + 4; }, 20));
    }
    host.reset();
    Legacy_ResetAll();
}

} // namespace
