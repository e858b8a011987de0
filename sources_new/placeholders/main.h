// Stand-in for the port layer's program entry until it lands: the program arguments and the two switches that
// the legacy start-up and chrome read.
#pragma once

// The program's argument count and texts, kept for the legacy start-up ("load" followed by a save slot).
extern int argc_;
extern char** argv_;
// The "log" switch of the settings file or the command line.
extern bool QTV_LOGGING;
// The "toolbar" switch: the touch toolbar is shown beside the logical screen.
extern bool QTV_TOOLBAR;
// Shadows of the legacy 3D engine: the game screen makes a shadow target for them.
extern bool QTV_USE_SHADOW;
