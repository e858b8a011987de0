// The frame loop: events, pacing, the smoothed active time, screen updates and rendering between frame begin
// and end, pause bookkeeping, on-screen lines and render on demand. See the header.
#include "kxlib/Game/game.h"

#include "kxlib/Game/game_internal.h"
#include "kxlib/Game/screen.h"
#include "kxlib/Multiplatform/AdManager.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/Multiplatform/Social.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/kx3d/framebuffer.h"
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kxres/kxres.h"
#include "kxlib/stdh/clock.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>

namespace game {

bool activeRender = true;
bool activeUpdate = true;
int32_t renderstate = 0;
int32_t done = 0;
uint32_t framecounter = 0;
uint32_t rawtime = 0, lastrawtime = 0;
uint32_t rawacttime = 0;
uint32_t sumpausetime = 0;
uint32_t lastpausetime = 0;
uint32_t acttime = 0;
uint32_t actdelta = 0;
uint32_t lastdelta = 4266;
uint32_t smooth_mindelta = 1066, smooth_maxdelta = 25600, smooth_factor = 5;
int32_t custom_ms = 0;
bool renderOnDemand = false;
int32_t renderRequestCounter = -1;
uint32_t pacetime = 0;
uint32_t swapdeadline = 0;
std::vector<printline_t> printlns;
callback_t begin_callback = nullptr, end_callback = nullptr;

namespace {

void pace() {
    if (!activeRender && !activeUpdate) {
        kxclock::delay(100);
        return;
    }
    if (kxgameflags & flag_no_vsync) return;
    const uint32_t frame_ms = custom_ms != 0 ? uint32_t(custom_ms) : (kxgameflags & flag_30fps) ? 33 : 16;
    // Sleep until the last millisecond, then watch the clock so the frame starts on the millisecond.
    uint32_t now = kxclock::ticks();
    while (now - pacetime < frame_ms - 1) {
        kxclock::delay(1);
        now = kxclock::ticks();
    }
    while (now - pacetime < frame_ms) now = kxclock::ticks();
    pacetime = now;
}

uint32_t swapfraction = 0; // microseconds of the refresh period beyond swapdeadline

// The buffer swap paces the frames when its interval is 1: no frame time, no 30-frames flag, vertical sync on.
bool swap_paces() {
    return sdlwindow && custom_ms == 0 && !(kxgameflags & (flag_30fps | flag_no_vsync));
}

int32_t display_refresh() {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(sdlwindow, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// The active time stands still while paused, as the screens it drives do.
void advance_time() {
    lastrawtime = rawtime;
    rawtime = kxclock::ticks();
    if (lastpausetime != 0) return;
    {
        const uint32_t prev = rawacttime;
        rawacttime = rawtime - sumpausetime;
        if (smooth_factor != 0) {
            uint32_t d = (rawacttime - prev) * 256u;
            if (d < smooth_mindelta) d = smooth_mindelta;
            if (d > smooth_maxdelta) d = smooth_maxdelta;
            // A shift of the width or more is undefined; a factor that large smooths everything away anyway.
            const uint32_t shift = std::min<uint32_t>(smooth_factor, 31);
            lastdelta += uint32_t(int32_t(d - lastdelta) >> shift);
            actdelta = lastdelta / 256;
        } else {
            actdelta = rawacttime - acttime;
        }
    }
    acttime += actdelta;
}

} // namespace

void initVars() {
    activeRender = true;
    activeUpdate = true;
    renderstate = 0;
    done = 0;
    rawtime = lastrawtime = 0;
    rawacttime = 0;
    sumpausetime = 0;
    lastpausetime = 0;
    acttime = 0;
    actdelta = 0;
    lastdelta = 4266;
    smooth_mindelta = 1066;
    smooth_maxdelta = 25600;
    smooth_factor = 5;
    begin_callback = end_callback = nullptr;
    swapdeadline = 0;
    swapfraction = 0;
    sdlwindow = nullptr;
    sdlglcontext = nullptr;
    joy = nullptr;
    fingers.clear();
}

void run() {
    done = 0;
    while (done == 0) run_frame(nullptr);
    terminate();
}

void run_frame(void*) {
    ++framecounter;
    handlemessages();
    kxres::update(0xFFFFFFFFu);
    if ((kxgameflags & flag_30fps) || custom_ms != 0 || !activeRender) pace();
    advance_time();

    if (begin_callback) begin_callback();

    bool opened = false;
    if (activeRender && renderRequestCounter != 0) {
        renderBegin();
        opened = true;
    }

    if (activeUpdate) {
        for_each_screen(true, [](screen* s) {
            if (!s->active) return true;
            const string_hash_t key = s->getName();
            updateFade(s);
            // The fade's end may have let the screen unregister itself.
            if (!is_registered(s, key)) return true;
            s->update(acttime, actdelta);
            return true;
        });
    }

    if (activeRender && renderRequestCounter != 0) {
        if (!opened) renderBegin();
        for_each_screen(true, [](screen* s) {
            if (!s->active) return true;
            s->setViewport();
            s->render();
            kx2d::flush_sprite();
            s->unsetViewport();
            return true;
        });
        renderEnd();
        if (swap_paces()) paceSwap(display_refresh());
    } else {
        kxclock::delay(33);
    }

    if (end_callback) end_callback();
    if (renderOnDemand && renderRequestCounter > 0) --renderRequestCounter;

    PlatformUtils::Refresh();
    Social::Refresh();
    AdManager::Refresh();
    AssetHelper::Refresh();
}

void paceSwap(int32_t refresh_hz) {
    const uint32_t period_us = 1000000u / uint32_t(refresh_hz > 0 ? refresh_hz : 60);
    const int32_t period_ms = int32_t(period_us / 1000);
    const uint32_t now = kxclock::ticks();
    const int32_t early = int32_t(swapdeadline - now);
    if (swapdeadline == 0 || early < -period_ms || early > period_ms + 1) {
        // The first frame, one late by more than a period, or a clock that jumped: the cadence starts here.
        swapdeadline = now;
        swapfraction = 0;
    } else if (early > 0) {
        kxclock::delay(uint32_t(early));
    }
    swapfraction += period_us;
    swapdeadline += swapfraction / 1000;
    swapfraction %= 1000;
}

void exitloop() {
    done = 1;
}

void renderBegin() {
    if (renderstate != 0) return;
    renderstate = 1;
    kx3d::begin();
    kx2d::set_ortho_rh(0, float(m_logical_window_width), float(m_logical_window_height), 0, -1, 1);
    if (!(kxgameflags & flag_no_clear)) {
        kx3d::color4f colour;
        colour.v = clearColor;
        kx3d::clear(colour, 1.0f, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
}

void renderEnd() {
    if (renderstate == 0) return;
    kx3d::set_framebuffer(nullptr, 0xFFFFFFFFu);
    for (size_t i = 0; i < printlns.size(); ++i)
        kx2d::print(0, int(16 * i), printlns[i].text.c_str(), printlns[i].colour);
    std::erase_if(printlns, [](const printline_t& line) { return line.lifetime <= actdelta; });
    for (printline_t& line : printlns) line.lifetime -= actdelta;
    kx3d::end();
    if (sdlwindow) SDL_GL_SwapWindow(sdlwindow);
    renderstate = 0;
}

void println(const std::string& text, uint32_t lifetime, uint8_t colour) {
    printlns.push_back({text, lifetime, colour});
}

void demandRender(int32_t n) {
    if (renderOnDemand && renderRequestCounter < n) renderRequestCounter = n;
}

void setactive(bool active) {
    if (active == activeUpdate) return;
    activeUpdate = active;
    // The mixer opens a device of its own; the default device that SDL_PauseAudio acts on is not it.
    if (const SDL_AudioDeviceID device = kxmixer::audio_device()) SDL_PauseAudioDevice(device, active ? 0 : 1);
    const uint32_t t = rawtime != 0 ? rawtime : kxclock::ticks();
    if (active) {
        if (lastpausetime != 0) sumpausetime += t - lastpausetime;
        lastpausetime = 0;
    } else {
        lastpausetime = t;
    }
    for_each_screen_registered([active](screen* s) { s->appStateChanged(active); });
}

} // namespace game
