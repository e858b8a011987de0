// The base of menu screens that lie over other screens and open further overlays on top of themselves
// (sub-screens): a layout whose root is an oscillator entity, restarted at every activation; the sub-screens
// it opened, faded in and out with the menu transition time of the "control" screen and closed with it; and a
// transition value that fades this overlay out while a sub-screen fades in. A subclass names its layout file
// before initialisation, reads its keys in refreshSettings and draws root in its render. Main thread.
#pragma once

#include "kxlib/Game/screen.h"
#include "kxlib/JSON/JSONFile.h"
#include "kxlib/String/string_hash.h"
#include "sources_new/lfoentity.h"

#include <cstdint>
#include <set>
#include <string>

class overlayscreen : public screen {
  public:
    ~overlayscreen() override;

    void update(uint32_t time, uint32_t delta) override;
    void initialise() override;
    void terminate() override;
    void activate() override;
    void deactivate() override;
    void fadeOutStarted() override;
    // Called after every load of the layout.
    virtual void refreshSettings();

    void dismissSubscreens();
    // The overlay registered under name, now a sub-screen of this one; null when no overlay is registered
    // there.
    overlayscreen* prepareSubScreen(const std::string& name);
    bool subscreensActive();
    // ms all bits set (-1) stands for the menu transition time.
    void activateSelf(uint32_t ms);
    bool showSubScreen(const std::string& name);
    float getTransitionStateWithSubscreens();
    float getTransitionState();
    // The "control" screen's menu transition time; 0 without one.
    uint32_t menutransitiontime() const;

    screen* currentsubscreen = nullptr;
    overlayscreen* parentoverlay = nullptr;
    uint32_t framedelta = 0;
    lfoentity root;
    JSONFile layoutfile;
    screen* control = nullptr;
    uint32_t lastupdatetime = 0;
    std::set<string_hash_t> subscreens;
};
