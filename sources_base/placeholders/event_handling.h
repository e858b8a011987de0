// Stand-in for the legacy event handling until it lands: the once-per-pass message hook, the window-active flag
// the main loop tests, and the bridge's reset of the drawing layer's render state.
#pragma once

// Empty placeholder of the message pump; recorded.
void HANDLEMESSAGES();
// The game window is active: the main loop draws frames only while it is set (true at start).
extern bool IsActive;
// Resets the legacy drawing layer's cached render state; the bridge calls it before the first batch of a frame.
void QTV_GlSetDefaults();
