// Stand-in for the legacy keyboard and gesture handling and the text entry until they land.
#pragma once

#include <cstdint>

// The keyboard handler of a sub-tick; recorded.
void DoKeyboard();
// The gesture handler of a sub-tick (only while gestures are on); recorded.
void DoGesture();
// A text entry is active; the main loop clears it on every screen change.
extern bool IOMode;
// The identifier of the active entry (1: the chat line typed in the ticker's place).
extern int32_t IOAzonosito;
