// Stand-ins for the port screens the game screen creates until they land: the online game list
// ("matchmaking"), the connecting notice ("connecting") and the post-render screen ("postrender"). They draw
// nothing; the post-render screen keeps the draw flag the game screen sets.
#pragma once

#include "kxlib/Game/screen.h"

class mmscreen : public screen {};

class connectscreen : public screen {};

class postrenderscreen : public screen {
public:
    // Set by the game screen in every frame that ran legacy batches, from its second such frame on: the legacy
    // pointer is drawn over everything.
    bool drawpointer = false;
};
