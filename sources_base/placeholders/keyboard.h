// Stand-in for the legacy keyboard and gesture handling and the text entry until they land.
#pragma once

// The keyboard handler of a sub-tick; recorded.
void DoKeyboard();
// The gesture handler of a sub-tick (only while gestures are on); recorded.
void DoGesture();
// A text entry is active; the main loop clears it on every screen change.
extern bool IOMode;
