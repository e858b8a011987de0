// Stand-in for the social services client until it lands: the calls the frame loop makes. On the desktop the
// real platform end does nothing either, so these do nothing.
#pragma once

struct SDL_Window;

class Social {
public:
    static void Initialise(SDL_Window* window);
    static void Terminate();
    // Once per frame.
    static void Refresh();
    // The application is active again.
    static void Restored();
};
