// Watching for one tutorial event: the awaited event id set as WAITFOREVENT sets it; its report clears it. The run
// itself is left as it is, so what the game does while a tutorial is paused does not come into play.
#pragma once

#include "sources_base/menus/tutorial_events.h"

namespace testsupport {

class TutorialEventProbe {
public:
    explicit TutorialEventProbe(int id) { arm(id); }
    // Waits (again) for the event.
    void arm(int id) {
        id_ = id;
        TutorialEvent = id;
    }
    // The event was reported since the wait began.
    bool reported() const { return TutorialEvent == 0; }

private:
    int id_ = 0;
};

} // namespace testsupport
