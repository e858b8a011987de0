// The screen base class and the registry of screens by name and layer with their fades. See the headers.
#include "kxlib/Game/screen.h"

#include "kxlib/Game/game.h"
#include "kxlib/Game/game_internal.h"
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/kx3d/kx3d.h"

#include <SDL_assert.h>

// Keeps one map of screens per layer and drives their activation and alpha fades. registerScreen
// takes ownership, resets the screen and then stamps its name. activateScreen and deactivateScreen
// call the screen's hooks and start a fade, which updateFade advances until it ends in
// fadeInFinished or in makeScreenActive with false, so a screen fading out stays active until the
// fade is over. Lookups go from layer 0 upwards, and the pointers they return still belong to the
// registry, valid until the screen is unregistered or replaced.
void screen::initvars() {
    name = string_hash_t(std::string("null"));
    fadestart = 0;
    fadetime = 0;
    fadefrom = fadeto = alpha = 0;
    active = false;
    viewportoffset = int2(0, 0);
}

void screen::update(uint32_t, uint32_t) {}
void screen::render() {}
void screen::initialise() {
    initvars();
}
void screen::terminate() {}
void screen::activate() {}
void screen::deactivate() {}
void screen::fadeInFinished() {}
void screen::fadeOutStarted() {}
void screen::anyEvent(SDL_Event*) {}
bool screen::touchEvent(const pointer_t&) {
    return true;
}
bool screen::mouseEvent(const pointer_t&) {
    return true;
}
void screen::keyboardEvent(SDL_Event*) {}
void screen::windowEvent(SDL_Event*) {}
void screen::userEvent(SDL_Event*) {}
void screen::changeToScreen(string_hash_t target, uint32_t ms) {
    game::changeScreen(name, target, ms);
}
void screen::setViewport() {
    // Height as bottom and 0 as top make y grow downwards, whereas GL counts viewport rows
    // upwards, hence the negated y offset in the next call.
    kx2d::set_ortho_rh(0, float(game::m_logical_window_width), float(game::m_logical_window_height), 0, -1, 1);
    kx3d::set_viewport(viewportoffset.x, -viewportoffset.y, kx3d::m_window_width, kx3d::m_window_height);
}
void screen::unsetViewport() {}
void screen::appStateChanged(bool) {}
void screen::screenSizeChanged(uint32_t, uint32_t) {}

namespace game {

std::vector<std::map<string_hash_t, screen*>> screens;

namespace {

// Out of the registry first, so that what the screen does on its way out cannot reach it again.
void remove_screen(std::map<string_hash_t, screen*>& layer, std::map<string_hash_t, screen*>::iterator it) {
    screen* s = it->second;
    layer.erase(it);
    if (s->active) s->deactivate();
    s->terminate();
    delete s;
}

} // namespace

// Compares the address and never dereferences s, so it can be asked after a callback that may have
// deleted the screen.
bool is_registered(const screen* s, const string_hash_t& key) {
    for (const std::map<string_hash_t, screen*>& layer : screens) {
        auto it = layer.find(key);
        if (it != layer.end() && it->second == s) return true;
    }
    return false;
}

void registerScreen(screen* s, const std::string& name, uint32_t layer) {
    if (!s) return;
    const string_hash_t hash(name);
    if (getScreen(hash)) {
        static SDL_AssertData assert_data = {0, 0, "!getScreen(name)", nullptr, 0, nullptr, nullptr};
        SDL_ReportAssertion(&assert_data, "registerScreen", SDL_FILE, SDL_LINE);
    }
    // Lower layers come into being empty: layer 3 in an empty registry gives four maps. Resizing
    // can move the maps, so m is bound only afterwards.
    if (screens.size() < size_t(layer) + 1) screens.resize(size_t(layer) + 1);
    std::map<string_hash_t, screen*>& m = screens[layer];
    auto it = m.find(hash);
    // The registry owns what it holds: a screen pushed out by another of the same name would be lost.
    if (it != m.end() && it->second != s) remove_screen(m, it);
    screens[layer][hash] = s;
    s->screen::initialise();
    s->initialise();
    // Set last because initvars, run by the base's initialise, puts the name back to "null";
    // changeToScreen passes this name as the screen to leave.
    s->name = hash;
}

screen* getScreen(string_hash_t hash) {
    for (const std::map<string_hash_t, screen*>& layer : screens) {
        auto it = layer.find(hash);
        if (it != layer.end()) return it->second;
    }
    return nullptr;
}

bool unregisterScreen(string_hash_t hash) {
    for (std::map<string_hash_t, screen*>& layer : screens) {
        auto it = layer.find(hash);
        if (it == layer.end()) continue;
        remove_screen(layer, it);
        return true;
    }
    return false;
}

void makeScreenActive(screen* s, bool active) {
    if (active) {
        s->active = true;
        s->activate();
    } else {
        s->fadetime = 0;
        s->active = false;
        s->deactivate();
    }
}

void activateScreen(string_hash_t hash, uint32_t ms) {
    screen* s = getScreen(hash);
    if (!s) return;
    makeScreenActive(s, true);
    s->fadeto = 1;
    if (ms == 0) {
        s->fadetime = 0;
        s->alpha = 1;
        s->fadeInFinished();
    } else {
        s->fadefrom = 0;
        s->fadestart = acttime;
        s->fadetime = ms;
    }
}

void deactivateScreen(string_hash_t hash, uint32_t ms) {
    screen* s = getScreen(hash);
    if (!s) return;
    s->fadeOutStarted();
    s->fadeto = 0;
    if (ms == 0) {
        s->fadetime = 0;
        s->alpha = 0;
        makeScreenActive(s, false);
    } else {
        s->fadefrom = 1;
        s->fadestart = acttime;
        s->fadetime = ms;
    }
}

void changeScreen(string_hash_t from, string_hash_t to, uint32_t ms) {
    activateScreen(to, ms);
    deactivateScreen(from, ms);
}

void updateFade(screen* s) {
    if (s->fadetime == 0) return;
    if (s->fadestart == 0) s->fadestart = acttime;
    const float x = float(acttime - s->fadestart) / float(s->fadetime);
    if (x >= 1) {
        const float to = s->fadeto;
        s->alpha = to;
        // Zeroed before the callbacks: fadeInFinished may itself start a fade, for example through
        // changeToScreen, and clearing it afterwards would cancel that fade.
        s->fadetime = 0;
        if (to >= 1)
            s->fadeInFinished();
        else
            makeScreenActive(s, false);
        return;
    }
    // With a start of 1000, a length of 400 and a time of 1100, x is 0.25: alpha is 0.25 on the
    // way in and 0.75 on the way out.
    s->alpha = s->fadefrom + (s->fadeto - s->fadefrom) * x;
}

} // namespace game
