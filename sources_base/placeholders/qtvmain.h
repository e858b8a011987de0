// Stand-in for the legacy start-up and configuration module until it lands: the language number and the
// configuration switch that the sound engine reads.
#pragma once

// Language of the legacy game: 1 ENG, 2 FRA, 3 GER, 4 HUN, 5 ITA, 6 SPA (0 before the start-up chooses).
extern int Lang;
// "hack/disable_sound" of the sectioned configuration files: every engine volume is stored as 0.
extern bool HACK_DisableSound;
