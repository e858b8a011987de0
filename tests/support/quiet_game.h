// The game screen on a quiet legacy game: every legacy frame is only the buffer swap, and the game ends with
// the exit command as the real one does. For tests of the screens around the game screen.
#pragma once

#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_commands.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/game_fixture.h"

namespace testsupport {

inline int quiet_game_init() {
    return 1;
}
inline void quiet_game_update() {
    while (qtv_running) {
        qtv_pushcommand(qtv_command_t(command_SwapBuffers));
        qtv_flushcommands();
    }
    qtv_pushcommand(qtv_command_t(command_ExitGame));
    qtv_flushcommands();
}
inline int quiet_game_terminate() {
    return 0;
}

// Frames that render on the recorder, with the quiet game in place of the legacy game.
class quiet_game_test : public game_frame_test {
  protected:
    void SetUp() override {
        game_frame_test::SetUp();
        qtv_bridge_reset();
        saved_ = qtvscreen::legacygame;
        qtvscreen::legacygame = {quiet_game_init, quiet_game_update, quiet_game_terminate};
    }
    void TearDown() override {
        game_frame_test::TearDown(); // unregisters the game screen, which ends the quiet game
        qtvscreen::legacygame = saved_;
        qtv_bridge_reset();
    }

  private:
    qtv_legacy_game_t saved_{};
};

} // namespace testsupport
