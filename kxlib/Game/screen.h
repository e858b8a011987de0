// The base of everything the application shows: a screen is registered with the frame under a name and a
// layer, is activated and deactivated at once or with a timed fade of its alpha, and receives the frame's
// update and render calls, its events and pointers, pause and window-size changes. Main thread only.
#pragma once

#include "kxlib/Game/pointer.h"
#include "kxlib/Math/kxmath.h"
#include "kxlib/String/string_hash.h"

#include <cstdint>

union SDL_Event;

class screen {
public:
    screen() { initvars(); }
    virtual ~screen() = default;
    screen(const screen&) = delete;
    screen& operator=(const screen&) = delete;

    virtual void update(uint32_t acttime, uint32_t delta);
    virtual void render();
    // The registry calls the base's reset before the screen's own.
    virtual void initialise();
    virtual void terminate();
    virtual void activate();
    virtual void deactivate();
    virtual void fadeInFinished();
    virtual void fadeOutStarted();
    // A screen consumes an event by setting its type to 0.
    virtual void anyEvent(SDL_Event* event);
    // Returning false keeps the pointer from the screens below.
    virtual bool touchEvent(const pointer_t& pointer);
    virtual bool mouseEvent(const pointer_t& pointer);
    virtual void keyboardEvent(SDL_Event* event);
    virtual void windowEvent(SDL_Event* event);
    virtual void userEvent(SDL_Event* event);
    // Fades to the target and away from this screen.
    virtual void changeToScreen(string_hash_t target, uint32_t ms);
    // The 2D projection over the logical window and the GL viewport at the screen's offset.
    virtual void setViewport();
    virtual void unsetViewport();
    virtual void appStateChanged(bool active);
    virtual void screenSizeChanged(uint32_t width, uint32_t height);

    bool isActive() const { return active; }
    // Deactivated with a fade that still runs: it is shown on its way out, but what the user does is no longer its.
    bool isLeaving() const { return active && fadeto <= 0; }
    string_hash_t getName() const { return name; }

    void initvars();

    string_hash_t name;
    uint32_t fadestart = 0; // 0: the next update takes the fade's start from the active time
    uint32_t fadetime = 0;  // 0: no fade running
    float fadefrom = 0;
    float fadeto = 0; // 1 fading in, 0 fading out
    float alpha = 0;
    bool active = false;
    int2 viewportoffset{0, 0}; // window pixels
};
