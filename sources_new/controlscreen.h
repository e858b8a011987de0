// The root screen "control": it owns the port layer's settings document "general.json", applies its keys to
// the library (clear colour, default font, the fade time of screen changes, two seeded user properties),
// applies them again whenever the file changes on disk, and starts the game screen. It draws nothing.
#pragma once

#include "kxlib/Game/screen.h"
#include "kxlib/JSON/JSONFile.h"
#include "kxlib/kx3d/kx3d.h"

#include <cstdint>

class controlscreen : public screen {
  public:
    controlscreen();
    ~controlscreen() override;

    void update(uint32_t acttime, uint32_t delta) override;
    void render() override {}
    // Loads "general.json", applies it, then registers and activates the game screen "qtv".
    void initialise() override;
    void terminate() override {}
    void windowEvent(SDL_Event*) override {}

    // Applies the document's keys; with no document only the clear colour is set.
    void refreshSettings();

    JSONFile settings;
    // "menu_transition_time_ms"; the overlay menus take it as their fade time.
    int32_t menutransitiontime = 0;
    // "clearcolor": red, green, blue, alpha.
    kx3d::color8u clearcolor;
};
