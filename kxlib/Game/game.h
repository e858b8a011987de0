// The application frame: opens the window with its GL context, the audio device and the joystick, starts and
// stops the library's services in a fixed order, runs the frame loop (pacing, a smoothed active time that
// excludes paused time, render on demand, on-screen log lines), keeps the screens by name and layer with their
// fades, and dispatches SDL events and mouse and finger pointers to them. One set of static state, main thread
// only; other threads may read the active time while the main thread waits for them.
#pragma once

#include "kxlib/Game/pointer.h"
#include "kxlib/Math/kxmath.h"
#include "kxlib/String/string_hash.h"

#include <SDL_joystick.h>
#include <SDL_video.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

union SDL_Event;
class screen;

namespace game {

// The flag word. Some bits can also be set by words of the loop configuration file.
enum : uint32_t {
    flag_windowed = 0x1,                   // the window has its border
    flag_depth = 0x2,                      // "DEPTH": a depth buffer (24 bits with flag_rgba8, else 16)
    flag_rgba8 = 0x4,                      // 8 bits a colour channel and alpha, else 5-6-5 without alpha
    flag_30fps = 0x8,                      // frames paced to 33 ms instead of 16
    flag_landscape_left = 0x10,            // "LANDSCAPE_LEFT"
    flag_landscape_right = 0x20,           // "LANDSCAPE_RIGHT"
    flag_portrait = 0x40,                  // "PORTRAIT"
    flag_portrait_upside_down = 0x80,      // "PORTRAIT_UPSIDE_DOWN"
    flag_resizable = 0x100,
    flag_no_clear = 0x200,                 // no clear at frame begin
    flag_no_audio = 0x800,                 // the audio device is not opened
    flag_maximised = 0x2000,
    flag_fullscreen = 0x4000,
    flag_ignore_mouse = 0x8000,            // "IGNORE_MOUSE"
    flag_ignore_touch = 0x10000,           // "IGNORE_TOUCH"
    flag_mouse_as_touch = 0x20000,         // mouse events become finger events
    flag_no_vsync = 0x200000,              // no vertical sync and no pacing
};

using callback_t = void (*)();

// ---- start-up and shut-down --------------------------------------------------------------------------

extern uint32_t kxgameflags;
extern std::string windowTitle;
extern std::string loadingImageName;
// Empty: no loop configuration file is read.
extern std::string configFileName;
extern float4 clearColor;
extern SDL_Window* sdlwindow;
extern SDL_GLContext sdlglcontext;
extern SDL_Joystick* joy;
extern int32_t audio_open; // 1 once the audio device is open
extern bool audioDisabled;
extern int32_t accelerometer_interval; // joystick 0 is opened only when not 0
extern bool fitsplashimage;            // the loading image fits inside the window instead of covering it
extern bool m_manual_logical_window;   // false: the logical window follows the window size
// The coordinate space of the 2D projection and of pointers.
extern uint32_t m_logical_window_width, m_logical_window_height;

// True when the window, the GL context and the renderer run. A false result has logged why and has already
// shut everything down again; the caller is expected to end with a failure status.
bool initialise(uint32_t flags, uint32_t reserved, uint32_t width, uint32_t height, int32_t x, int32_t y,
                callback_t begin, callback_t end);
// extra: SDL window flags added to those of the flag word. False on any failure to get a window, a GL
// context and a running renderer.
bool initVideo(int32_t width, int32_t height, int32_t x, int32_t y, uint32_t extra);
// Draws one image over the whole window as a frame of its own, or within the frame that is open.
void renderImage(const std::string& name);
void initSound();
// Closes the mixer's device (its audio thread stops) and what initSound started.
void closeSound();
void initJoystick();
void terminate();
// Shuts SDL down and ends the process with the status.
[[noreturn]] void quit(int status);

// Pieces of the start-up, for tests.
// The flags with the loop configuration file's words added, and its smoothing and pacing values applied.
uint32_t readConfig(uint32_t flags);
// The "SDL_IOS_ORIENTATIONS" hint of the flag word.
std::string orientationHint(uint32_t flags);
// The window size chosen from the display modes (in SDL's order) and the desktop size, with its log lines.
int2 chooseWindowSize(const std::vector<int2>& modes, int2 desktop, uint32_t flags);
struct gl_attributes_t {
    int red, green, blue, alpha, depth;
};
gl_attributes_t glAttributes(uint32_t flags);
// The size of the loading image drawn centred in a window of W x H: covering it, or fitting inside.
float2 splashSize(float window_width, float window_height, float image_width, float image_height, bool fit);

// ---- frame loop -----------------------------------------------------------------------------------------

struct printline_t {
    std::string text;
    uint32_t lifetime; // ms left
    uint8_t colour;    // kx2d::print attribute
};

extern bool activeRender; // frames are rendered
extern bool activeUpdate; // screens are updated (not paused)
extern int32_t renderstate; // 1 while a frame is open
extern int32_t done;
extern uint32_t framecounter;
extern uint32_t rawtime, lastrawtime;
extern uint32_t rawacttime; // rawtime minus all paused time
extern uint32_t sumpausetime;
extern uint32_t lastpausetime; // tick count when the current pause began; 0 while not paused
extern uint32_t acttime;       // active time in ms: the sum of the frame deltas
extern uint32_t actdelta;
extern uint32_t lastdelta;     // smoothed delta in 1/256 ms
extern uint32_t smooth_mindelta, smooth_maxdelta, smooth_factor;
extern int32_t custom_ms; // paced frame time; 0 = none (and vertical sync on)
extern bool renderOnDemand;
extern int32_t renderRequestCounter; // frames still to render in render-on-demand mode; -1 = all
extern uint32_t pacetime;            // tick count at which the last paced frame began
extern uint32_t swapdeadline;        // tick count before which the next swapped frame is held (0: none yet)
extern std::vector<printline_t> printlns;
extern callback_t begin_callback, end_callback;

// Runs frames until exitloop, then shuts down.
void run();
void run_frame(void* data);
void exitloop();
void renderBegin();
void renderEnd();
void println(const std::string& text, uint32_t lifetime, uint8_t colour);
void demandRender(int32_t n);
void setactive(bool active);
void initVars();
// Holds a frame that the buffer swap let through early until one refresh period (refresh_hz, 60 when it is
// not known) after the last: a swap interval the driver ignores (Xvfb, some drivers) must not let the loop spin.
// A frame the swap already held for the display, or one that came late, is not held further.
void paceSwap(int32_t refresh_hz);

// ---- screens ----------------------------------------------------------------------------------------------

// Layers from 0; each ordered by the name hash (unsigned). The registry owns the screens.
extern std::vector<std::map<string_hash_t, screen*>> screens;

void registerScreen(screen* s, const std::string& name, uint32_t layer);
screen* getScreen(string_hash_t hash);
bool unregisterScreen(string_hash_t hash);
void activateScreen(string_hash_t hash, uint32_t ms);
void deactivateScreen(string_hash_t hash, uint32_t ms);
void changeScreen(string_hash_t from, string_hash_t to, uint32_t ms);
void makeScreenActive(screen* s, bool active);
// The fade step the frame runs before a screen's update.
void updateFade(screen* s);

// ---- events and pointers -------------------------------------------------------------------------------

// The fingers held down, in the order of their presses.
extern std::vector<pointer_t> fingers;
// True: switching the screen off and on does not pause the application.
extern bool updateWhileScreenOff;

void handlemessages();
// The event may be changed: converted, or consumed (type 0).
void handlemessage(SDL_Event* event);
void handleMouseEvents(SDL_Event* event);
void handleTouchEvents(SDL_Event* event);
pointer_t* findFinger(uint8_t index);
pointer_t* findFingerSDL(int64_t fingerid);
uint32_t getFreeFingerid();

// Unregisters every screen as the shut-down does and puts all state back to its program-start values; for
// tests.
void reset();

} // namespace game
