// Stand-in for the screens' drawing functions until each screen lands: the frame drawing calls the current
// screen's one every frame; each is recorded in the call log.
#pragma once

void GFX_Irc();
