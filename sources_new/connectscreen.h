// The notice that covers the window while the relay-server client opens its connection: the entities of the
// layout "gfx/connectscreen.json", shown at once when an attempt starts and eased out while the screen fades.
// The game screen registers it as "connecting" in layer 6. Main thread.
#pragma once

#include "kxlib/Game/entity_menu.h"
#include "kxlib/Game/screen.h"
#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Math/kxmath.h"

#include <cstdint>

class connectscreen : public screen {
public:
    ~connectscreen() override;

    void update(uint32_t time, uint32_t delta) override;
    void render() override;
    void initialise() override;
    void terminate() override;
    void activate() override;
    void deactivate() override;
    void screenSizeChanged(uint32_t width, uint32_t height) override;

    // Reads the layout's reference size and entities, then aligns them.
    void refreshSettings();
    void aligntoscreen();

    // The entities' opacity at the screen's fade alpha: the upper half of the smoothstep curve, 0 at 0 and 1 at 1.
    static float opacity(float alpha);

    JSONFile layoutfile;
    menuentity root;
    float2 screenrefsize{1024, 1024};
};
