// The top screen "postrender" (layer 7): it draws the legacy mouse pointer after everything else, over the
// legacy frame, the video and the overlay screens.
#pragma once

#include "kxlib/Game/screen.h"

class postrenderscreen : public screen {
  public:
    ~postrenderscreen() override = default;

    void render() override;

    // Set by the game screen in every frame that ran legacy batches, from its second such frame on.
    bool drawpointer = false;
};
