// Stand-in for the ads and analytics manager until it lands: the calls the frame loop makes. On the desktop
// the real platform end does nothing either, so these do nothing.
#pragma once

struct SDL_Window;

class AdManager {
public:
    static void Initialise(SDL_Window* window);
    static void Terminate();
    // Once per frame.
    static void Refresh();
    // The application went to the background, and came back.
    static void Minimized();
    static void Restored();
};
