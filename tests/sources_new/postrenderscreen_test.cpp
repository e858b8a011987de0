// The post-render screen: the pointer is drawn only with the draw flag, never in the game screen's first
// frame, and its batch runs at once on the main thread.
#include "sources_new/postrenderscreen.h"

#include "kxlib/Game/game.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/quiet_game.h"

#include <gtest/gtest.h>

namespace {

int marks = 0;
void mark(qtv_command_t&) {
    ++marks;
}

class PostRender : public testsupport::quiet_game_test {
  protected:
    void SetUp() override {
        quiet_game_test::SetUp();
        marks = 0;
    }
};

} // namespace

TEST_F(PostRender, DrawsThePointerOnlyWithTheDrawFlagAndRunsItsBatchAtOnce) {
    qtv_set_executor(&qtv_gl_executor); // as once the game screen has started
    postrenderscreen screen;
    EXPECT_FALSE(screen.drawpointer);

    DDBrushToScreen3d_last(&Kepek[91], 0, 0, 10, 10, 20, 20);
    qtv_pushcommand(qtv_command_t(mark));
    screen.render();
    EXPECT_EQ(ddbrush_last.picture, &Kepek[91]); // not drawn: still remembered
    EXPECT_EQ(marks, 0);

    screen.drawpointer = true;
    screen.render();
    EXPECT_EQ(ddbrush_last.picture, nullptr); // drawn and forgotten
    EXPECT_EQ(marks, 1); // the queue was run on the main thread
    EXPECT_TRUE(qtvscreen::commandqueue.empty());
    qtv_bridge_reset();
}

TEST_F(PostRender, NoPointerInTheGameScreensFirstFrame) {
    game::registerScreen(new qtvscreen, "qtv", 0);
    game::activateScreen(string_hash_t("qtv"), 0);

    // The quiet game remembers no pointer: one is put in place before each frame.
    DDBrushToScreen3d_last(&Kepek[91], 0, 0, 10, 10, 20, 20);
    game::run_frame(nullptr);
    EXPECT_EQ(ddbrush_last.picture, &Kepek[91]);
    game::run_frame(nullptr);
    EXPECT_EQ(ddbrush_last.picture, nullptr);
    DDBrushToScreen3d_last(&Kepek[91], 0, 0, 10, 10, 20, 20);
    game::run_frame(nullptr);
    EXPECT_EQ(ddbrush_last.picture, nullptr);
}
