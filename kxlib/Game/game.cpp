// The application frame's start-up and shut-down: services, loop configuration, window and GL context,
// loading image, audio device and joystick. See the header.
#include "kxlib/Game/game.h"

#include "kxlib/Game/screen.h"
#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Multiplatform/AdManager.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/Multiplatform/Social.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/Tools/TextServer.h"
#include "kxlib/Tools/kxsnd/kxsnd.h"
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/kx3d/debug.h"
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/texture_lookup.h"
#include "kxlib/kxres/kxres.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace game {

// Brings the application up and takes it down around one window, one GL context and one audio
// device. initialise starts the services, reads the configuration, opens the video, shows the
// loading image and then starts joystick and sound; terminate closes them in an order set by who
// still uses what. The flags passed in are merged with the configured ones into kxgameflags, which
// the video and sound steps read, so that merge must come before them. Handles and flags such as
// joy, audio_open and audio_subsystem record how far the start got, which lets terminate also
// serve a start that failed half-way.
uint32_t kxgameflags = 0;
std::string windowTitle = "kxlib app";
std::string loadingImageName = "start.png";
std::string configFileName;
float4 clearColor(0.5f, 0.5f, 0.5f, 0.0f);
SDL_Window* sdlwindow = nullptr;
SDL_GLContext sdlglcontext = nullptr;
SDL_Joystick* joy = nullptr;
int32_t audio_open = 0;
bool audioDisabled = false;
int32_t accelerometer_interval = 0;
bool fitsplashimage = false;
bool m_manual_logical_window = false;
uint32_t m_logical_window_width = 0, m_logical_window_height = 0;

namespace {

bool audio_subsystem = false; // initSound started SDL's audio

struct flag_word_t {
    const char* word;
    uint32_t bit;
};
// The words the configuration file may use in "flags"; the other flags can only come from the
// caller of initialise.
constexpr flag_word_t flag_words[] = {
    {"DEPTH", flag_depth},
    {"LANDSCAPE_LEFT", flag_landscape_left},
    {"LANDSCAPE_RIGHT", flag_landscape_right},
    {"PORTRAIT", flag_portrait},
    {"PORTRAIT_UPSIDE_DOWN", flag_portrait_upside_down},
    {"IGNORE_MOUSE", flag_ignore_mouse},
    {"IGNORE_TOUCH", flag_ignore_touch},
};

// A number truncated toward zero, or a string holding a decimal number (0 when it holds none). False for
// other types, which leave the setting as it is.
bool config_integer(const JSONValue::JSONObject& root, const char* key, int32_t& out) {
    auto it = root.find(key);
    if (it == root.end() || !it->second) return false;
    double value;
    if (it->second->IsNumber())
        value = it->second->AsNumber();
    else if (it->second->IsString())
        value = std::strtod(it->second->AsString().c_str(), nullptr);
    else
        return false;
    // Beyond the range of the variable the conversion would be undefined: take the nearest end.
    if (std::isnan(value)) value = 0;
    // Truncated, then clamped: -3.7 becomes -3 and 3000000000 becomes 2147483647. Both ends of the
    // int32 range are exact in a double, so the comparisons are too.
    value = std::trunc(value);
    if (value < double(std::numeric_limits<int32_t>::min())) value = double(std::numeric_limits<int32_t>::min());
    if (value > double(std::numeric_limits<int32_t>::max())) value = double(std::numeric_limits<int32_t>::max());
    out = int32_t(value);
    return true;
}

// Opening the X display fails now and then on a loaded server, and SDL then comes up on its offscreen driver,
// whose window nobody sees. Unless the user chose the driver, such a start is tried twice more before the
// game goes on with what it got.
bool start_video() {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    const char* display = SDL_getenv("DISPLAY");
    // Retrying makes sense only when SDL picks the driver itself and an X display is named in the
    // environment; otherwise the first result is final.
    const bool retry = !(chosen && *chosen) && display && *display;
    for (int attempt = 1;; ++attempt) {
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        const char* driver = started ? SDL_GetCurrentVideoDriver() : nullptr;
        const bool fell_back = driver && std::strcmp(driver, "offscreen") == 0;
        // The third attempt returns whatever came of it, so an offscreen start still counts as
        // started there.
        if (!retry || attempt == 3 || (started && !fell_back)) return started;
        // The subsystem has to be shut down first; while it runs, another SDL_InitSubSystem would
        // only raise its count and keep the offscreen driver.
        if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Waits 50 ms after the first attempt and 100 ms after the second, so 150 ms in all at
        // most.
        SDL_Delay(Uint32(50 * attempt));
    }
}

bool landscape_group(uint32_t flags) { return flags & (flag_landscape_left | flag_landscape_right); }
bool portrait_group(uint32_t flags) { return flags & (flag_portrait | flag_portrait_upside_down); }

} // namespace

// Merges the configuration file into flags and the loop's timing settings. Words can only add
// bits, never clear one the caller passed. With no file name, an unreadable file or a root that is
// no object, the flags come back unchanged.
uint32_t readConfig(uint32_t flags) {
    if (configFileName.empty()) return flags;
    JSONFile file;
    file.SetFileName(configFileName);
    if (!file.Load()) return flags;
    const resptr<JSONValue> root = file.GetV();
    if (!root || !root->IsObject()) return flags;
    const JSONValue::JSONObject& members = root->AsObject();

    auto words = members.find("flags");
    if (words != members.end() && words->second && words->second->IsString()) {
        // A word must match exactly, including case and spaces; one that matches nothing is passed
        // over silently.
        for (const std::string& word : stringhelper::explode("|", words->second->AsString()))
            for (const flag_word_t& w : flag_words)
                if (word == w.word) flags |= w.bit;
    }
    int32_t value = 0;
    // Each setting is written only when its key holds a usable number, so the others keep their
    // current values.
    if (config_integer(members, "smooth_mindelta", value)) smooth_mindelta = uint32_t(value);
    if (config_integer(members, "smooth_maxdelta", value)) smooth_maxdelta = uint32_t(value);
    if (config_integer(members, "smooth_factor", value)) smooth_factor = uint32_t(value);
    if (config_integer(members, "custom_ms", value)) {
        // A negative frame time would pace every frame for weeks.
        if (value < 0) {
            SDL_Log("%s: custom_ms %d is negative, ignored\n", configFileName.c_str(), int(value));
        } else {
            custom_ms = value;
        }
    }
    return flags;
}

// Builds a list of names separated by spaces, the form SDL's orientation hint takes. Both
// landscape flags give "LandscapeLeft LandscapeRight "; no orientation flag gives an empty string.
std::string orientationHint(uint32_t flags) {
    std::string hint;
    if (flags & flag_landscape_left) hint += "LandscapeLeft ";
    if (flags & flag_landscape_right) hint += "LandscapeRight ";
    if (flags & flag_portrait) hint += "Portrait ";
    if (flags & flag_portrait_upside_down) hint += "PortraitUpsideDown ";
    return hint;
}

// Picks the window size from the display modes when exactly one orientation group is asked for;
// with neither or both it returns the desktop size. Needs no display, since modes and desktop are
// passed in.
int2 chooseWindowSize(const std::vector<int2>& modes, int2 desktop, uint32_t flags) {
    const bool landscape = landscape_group(flags);
    if (landscape == portrait_group(flags)) return desktop;
    SDL_Log("num_display_modes (before pruning): %i\n", int(modes.size()));
    std::vector<int2> seen;
    uint32_t best_width = 0, best_height = 0;
    bool taken = false;
    for (const int2& mode : modes) {
        bool repeated = false;
        // The same size is listed once per refresh rate and pixel format, so repeats are dropped.
        for (const int2& s : seen) repeated = repeated || (s.x == mode.x && s.y == mode.y);
        if (repeated) continue;
        seen.push_back(mode);
        SDL_Log("display mode: %i x %i\n", mode.x, mode.y);
        const bool shape = landscape ? mode.x > mode.y : mode.x < mode.y;
        // A mode must beat the best so far in both sides, so the order of the list counts. In
        // landscape, after 1280 x 720 a 1024 x 768 mode is passed over for its width and 1280 x
        // 800 for its equal width, while 1920 x 1080 is taken.
        if (uint32_t(mode.x) > best_width && uint32_t(mode.y) > best_height && shape) {
            best_width = uint32_t(mode.x);
            best_height = uint32_t(mode.y);
            taken = true;
        }
    }
    if (!taken) {
        SDL_Log("Warning, couldn't find valid videomode, falling back to desktop size!\n");
        return desktop;
    }
    return int2(int(best_width), int(best_height));
}

// Without flag_rgba8 this asks for 5-6-5 colour with no alpha and, if depth is wanted, 16 bits of
// it; with the flag it is 8 bits a channel and 24 of depth.
gl_attributes_t glAttributes(uint32_t flags) {
    const bool rgba8 = flags & flag_rgba8;
    gl_attributes_t a;
    a.red = rgba8 ? 8 : 5;
    a.green = rgba8 ? 8 : 6;
    a.blue = rgba8 ? 8 : 5;
    a.alpha = rgba8 ? 8 : 0;
    a.depth = (flags & flag_depth) ? (rgba8 ? 24 : 16) : 0;
    return a;
}

// Scales the picture to the window keeping its proportions. A 400 x 400 picture in an 800 x 600
// window becomes 800 x 800 when covering, with its top and bottom cut off, and 600 x 600 when
// fitting. The sizes are divisors here, so they must be above zero; renderImage checks that.
float2 splashSize(float window_width, float window_height, float image_width, float image_height, bool fit) {
    const bool wider_window = window_width / window_height > image_width / image_height;
    // Covering matches the window's longer side to the picture; fitting matches the other one.
    if (wider_window != fit) return float2(window_width, window_width * image_height / image_width);
    return float2(window_height * image_width / image_height, window_height);
}

// Returns false only when the video fails, and has then already called terminate, so the caller
// has nothing left to close. Sound and joystick are optional: their failure does not stop the
// start.
bool initialise(uint32_t flags, uint32_t, uint32_t width, uint32_t height, int32_t x, int32_t y,
                callback_t begin, callback_t end) {
    kxsnd::initialise();
    PlatformUtils::Initialise();
    DataManager::Initialise();
    AssetHelper::Initialise();

    initVars();
    begin_callback = begin;
    end_callback = end;

    flags = readConfig(flags);
    // Stored before initVideo and initSound, which read kxgameflags and not the parameter.
    kxgameflags = flags;

    uint32_t extra = 0;
    if (flags & flag_resizable) extra |= SDL_WINDOW_RESIZABLE;
    if (flags & flag_maximised) extra |= SDL_WINDOW_MAXIMIZED;
    if (!initVideo(int32_t(width), int32_t(height), x, y, extra)) {
        SDL_Log("FATAL: Video initialization failed\n");
        terminate();
        return false;
    }

    // Shown as early as possible: it needs only the window and the renderer, and the steps below
    // can then take their time behind it.
    renderImage(loadingImageName);
    // SDL's hints are a list without a lock: the joystick's start adds to it, and the audio thread reads it as it
    // starts, so the audio opens after the other SDL subsystems.
    initJoystick();
    if (!audioDisabled) initSound();

    TextServer::Initialise();
    AdManager::Initialise(sdlwindow);
    Social::Initialise(sdlwindow);
    return true;
}

// Opens the window, the GL context and the renderer, each step needing the one before. On failure
// it returns at once and leaves what it opened to terminate. A width, height, x or y of 0 or below
// means that the value is chosen here.
bool initVideo(int32_t width, int32_t height, int32_t x, int32_t y, uint32_t extra) {
    // These two failures once ended the process from here, skipping the services' shut-down (unsaved user
    // data included); they are reported to the caller like every other failure.
    if (!start_video()) {
        SDL_Log("Couldn't initialize SDL: %s\n", SDL_GetError());
        return false;
    }
    uint32_t window_flags = SDL_WINDOW_OPENGL;
    if (!(kxgameflags & flag_windowed)) window_flags |= SDL_WINDOW_BORDERLESS;
    if (kxgameflags & flag_fullscreen) window_flags |= SDL_WINDOW_FULLSCREEN;

    // SDL reads this hint as it creates the window, so it must be set before that.
    SDL_SetHint("SDL_IOS_ORIENTATIONS", orientationHint(kxgameflags).c_str());

    SDL_DisplayMode desktop_mode{};
    SDL_GetDesktopDisplayMode(0, &desktop_mode);
    const int2 desktop(desktop_mode.w, desktop_mode.h);
    std::vector<int2> modes;
    // The same test as in chooseWindowSize, which ignores the modes otherwise; the query is then
    // spared.
    if (landscape_group(kxgameflags) != portrait_group(kxgameflags)) {
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.emplace_back(mode.w, mode.h);
        }
    }
    int2 size = chooseWindowSize(modes, desktop, kxgameflags);
    // A side given by the caller wins over the chosen one, each on its own: 800 and 0 on a 1920 x
    // 1080 desktop gives 800 x 1080.
    if (width > 0) size.x = width;
    if (height > 0) size.y = height;
    // 0 counts as not given, so a window cannot be put exactly at the left or top edge this way;
    // it is centred along that axis.
    const int pos_x = x > 0 ? x : int(SDL_WINDOWPOS_CENTERED);
    const int pos_y = y > 0 ? y : int(SDL_WINDOWPOS_CENTERED);
    window_flags |= extra;

    const gl_attributes_t attributes = glAttributes(kxgameflags);
    // SDL takes the attributes into account when it creates the window and the context, so all of
    // them are set before either. A profile mask of 0 leaves the kind of profile to the driver.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depth);
    SDL_GL_SetAttribute(SDL_GL_RETAINED_BACKING, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);

    SDL_Log("Current video mode: %d x %d\n", size.x, size.y);
    sdlwindow = SDL_CreateWindow(windowTitle.c_str(), pos_x, pos_y, size.x, size.y, window_flags);
    if (!sdlwindow) {
        SDL_Log("Couldn't set %dx%d video mode: %s\n", size.x, size.y, SDL_GetError());
        return false;
    }
    // The window system may give another size than was asked for, for instance to a fullscreen or
    // maximised window; the renderer is resized to the real one.
    SDL_GetWindowSize(sdlwindow, &size.x, &size.y);
    sdlglcontext = SDL_GL_CreateContext(sdlwindow);
    if (!sdlglcontext) {
        // Falls back from a 3.0 context to 2.1 in the same window; the other attributes stay as
        // set above.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
        sdlglcontext = SDL_GL_CreateContext(sdlwindow);
    }
    if (!sdlglcontext) {
        SDL_Log("FATAL: OpenGL context creation failed\n");
        return false;
    }
    // GLEW loads the context's entry points, then looks at the window system's extensions; only the former
    // matter (SDL speaks to the window system). Without them every GL call would jump to null.
    glewExperimental = GL_TRUE;
    // Needs a current context, which SDL_GL_CreateContext has just made current.
    const GLenum glew = glewInit();
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY && glew != GLEW_ERROR_GLX_VERSION_11_ONLY) {
        SDL_Log("FATAL: GLEW: %s\n", reinterpret_cast<const char*>(glewGetErrorString(glew)));
        return false;
    }
    // With a frame time of its own in custom_ms, the loop must not also wait for the display, so
    // vertical sync is on only when neither that nor flag_no_vsync is set.
    SDL_GL_SetSwapInterval((custom_ms != 0 || (kxgameflags & flag_no_vsync)) ? 0 : 1);

    if (!kx3d::initialise(sdlwindow)) {
        SDL_Log("FATAL: kx3d initialization failed\n");
        return false;
    }
    kx3d::resize(uint32_t(size.x), uint32_t(size.y));
    // A logical size set by hand stays; otherwise it follows the window, read after the resize
    // above.
    if (!m_manual_logical_window) {
        m_logical_window_width = kx3d::m_window_width;
        m_logical_window_height = kx3d::m_window_height;
    }
    kx3d::initialise_tools();
    kx2d::initialise();
    return true;
}

// Draws one picture centred in the window. It works both inside a frame and outside one, and a
// missing or invalid picture is simply not drawn.
void renderImage(const std::string& name) {
    if (!activeRender || name.empty()) return;
    const resptr<kx3d::texture_t> texture = kx3d::try_texture(name, kxres::flag_load);
    if (!texture || !texture->is_valid()) return;

    const uint32_t saved_flags = kxgameflags;
    // A frame of its own is begun and ended only when none is open; inside an open frame the
    // picture joins it. For its own frame flag_no_clear is taken away, so the area beside a fitted
    // picture is cleared, and the saved flags are put back at the end.
    const bool open_here = renderstate == 0;
    if (open_here) {
        kxgameflags &= ~uint32_t(flag_no_clear);
        renderBegin();
    }
    const float W = float(kx3d::m_window_width), H = float(kx3d::m_window_height);
    const float w = float(texture->m_width), h = float(texture->m_height);
    // splashSize divides by these sides, so an empty window or picture draws nothing, yet the
    // frame begun above is still ended.
    if (W > 0 && H > 0 && w > 0 && h > 0) {
        kx2d::render_sprite(texture, float2(W / 2, H / 2), splashSize(W, H, w, h, fitsplashimage), float2(0, 0),
                            float2(1, 1), 0, kx2d::blend_none, kx3d::color8u(), nullptr, kx3d::color8u(0),
                            nullptr);
    }
    if (open_here) renderEnd();
    kxgameflags = saved_flags;
}

// Starts SDL's audio, the mixer and the device in turn. Each failure ends the start there and
// leaves the game silent; the two flags record what closeSound has to undo.
void initSound() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("Couldn't initialize SDL: %s\n", SDL_GetError());
        return;
    }
    audio_subsystem = true;
    kxmixer::Mix_Init(0);
    kxsnd::category_t& music = kxsnd::categories[string_hash_t("kxlibmusic")];
    music.maximum = 1;
    music.priority = 100;
    // Unlike audioDisabled, which skips this method in initialise, this flag still starts the
    // mixer and leaves only the device closed.
    if (kxgameflags & flag_no_audio) return;
    if (kxmixer::Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) < 0) {
        SDL_Log("Couldn't open audio: %s; the game runs without sound\n", SDL_GetError());
        return;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    kxmixer::Mix_QuerySpec(&frequency, &format, &channels);
    audio_open = 1;
}

// Undoes initSound in reverse: device, mixer, then SDL's audio. The flags are cleared at the end,
// so a second call, or one without a start, does nothing.
void closeSound() {
    if (audio_open) kxmixer::Mix_CloseAudio();
    if (audio_subsystem) kxmixer::Mix_Quit();
    if (audio_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_subsystem = false;
    audio_open = 0;
}

void initJoystick() {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    joy = nullptr;
    // The joystick is opened only when an accelerometer interval was set, so that has to happen
    // before initialise. If the subsystem failed to start, the count is not above 0 and joy stays
    // null.
    if (SDL_NumJoysticks() > 0 && accelerometer_interval != 0) {
        joy = SDL_JoystickOpen(0);
        if (joy) SDL_Log("JoystickName: %s\n", SDL_JoystickName(joy));
    }
}

namespace {

void unregister_all_screens() {
    // Unregistering removes entries from the very containers walked here, so no iterator is kept:
    // each pass takes the first entry anew and checks the index again. The loop ends only because
    // unregisterScreen removes the entry it is given.
    for (size_t i = 0; i < screens.size(); ++i)
        while (i < screens.size() && !screens[i].empty()) unregisterScreen(screens[i].begin()->first);
    screens.clear();
}

} // namespace

// Also runs after a failed initVideo, so joystick and sound are closed only if they were opened.
// Screens go first, while the services and resources they may use still stand.
void terminate() {
    unregister_all_screens();

    if (joy) SDL_JoystickClose(joy);
    joy = nullptr;

    // The audio thread mixes the mixer's tables and the sounds' data: it stops before any of them goes away.
    closeSound();

    // Resources are dropped before the renderers end, so that textures go while the GL side is
    // still up. The services follow, with AssetHelper last.
    kxres::drop_all();
    kx2d::terminate();
    kx3d::terminate_tools();
    kx3d::terminate();

    DataManager::Terminate();
    AdManager::Terminate();
    Social::Terminate();
    TextServer::Terminate();
    PlatformUtils::Terminate();
    kxsnd::terminate();
    AssetHelper::Terminate();
}

// Ends SDL and the process and does not return. It does not call terminate, so the services must
// be shut down before it; std::exit still runs the destructors of static objects.
void quit(int status) {
    SDL_Quit();
    std::exit(status);
}

// Puts the settings and the loop's state back to their defaults for another start in the same
// process. Apart from unregistering the screens it closes nothing.
void reset() {
    unregister_all_screens();
    initVars();
    kxgameflags = 0;
    windowTitle = "kxlib app";
    loadingImageName = "start.png";
    configFileName.clear();
    clearColor = float4(0.5f, 0.5f, 0.5f, 0.0f);
    // Only the records are cleared here: after this closeSound would do nothing, so a device that
    // is still open must be closed through terminate first.
    audio_open = 0;
    audio_subsystem = false;
    audioDisabled = false;
    accelerometer_interval = 0;
    fitsplashimage = false;
    m_manual_logical_window = false;
    m_logical_window_width = m_logical_window_height = 0;
    custom_ms = 0;
    smooth_mindelta = 1066;
    smooth_maxdelta = 25600;
    smooth_factor = 5;
    framecounter = 0;
    renderOnDemand = false;
    renderRequestCounter = -1;
    pacetime = 0;
    printlns.clear();
    updateWhileScreenOff = true;
}

} // namespace game
