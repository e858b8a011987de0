// The overlay screen base; see the header.
#include "sources_new/overlayscreen.h"

#include "kxlib/Game/game.h"
#include "kxlib/stdh/clock.h"
#include "sources_new/controlscreen.h"

#include <algorithm>

overlayscreen::~overlayscreen() {
    root.clear();
}

void overlayscreen::initialise() {
    parentoverlay = nullptr;
    root.clear();
    control = game::getScreen(string_hash_t("control"));
    lastupdatetime = 0;
    framedelta = 0;
    layoutfile.Load();
    refreshSettings();
}

void overlayscreen::refreshSettings() {}

void overlayscreen::update(uint32_t time, uint32_t) {
    if (layoutfile.checkNewVersion()) refreshSettings();
    if (lastupdatetime == 0) lastupdatetime = time;
    framedelta = time - lastupdatetime;
    lastupdatetime = time;
    root.update(float(framedelta) / 1000.0f);
}

void overlayscreen::terminate() {
    control = nullptr;
    root.clear();
    layoutfile.Clean();
}

void overlayscreen::activate() {
    root.restartAllAndSubentityLfos(kxclock::ticks());
}

void overlayscreen::deactivate() {
    dismissSubscreens();
    parentoverlay = nullptr;
}

void overlayscreen::fadeOutStarted() {}

uint32_t overlayscreen::menutransitiontime() const {
    // The registry shuts down layer 0 first: a "control" screen that is gone must not be read. Only the root
    // control screen carries the time; another screen under that name counts as none.
    if (!control || game::getScreen(string_hash_t("control")) != control) return 0;
    const auto* c = dynamic_cast<const controlscreen*>(control);
    return c && c->menutransitiontime > 0 ? uint32_t(c->menutransitiontime) : 0;
}

void overlayscreen::dismissSubscreens() {
    const uint32_t ms = menutransitiontime();
    for (const string_hash_t& hash : subscreens)
        game::deactivateScreen(hash, ms);
    subscreens.clear();
    currentsubscreen = nullptr;
}

overlayscreen* overlayscreen::prepareSubScreen(const std::string& name) {
    const string_hash_t hash(name);
    // Only an overlay has a parent to set: any other screen under the name is not treated as one.
    auto* sub = dynamic_cast<overlayscreen*>(game::getScreen(hash));
    if (!sub) return nullptr;
    sub->parentoverlay = this;
    subscreens.insert(hash);
    return sub;
}

void overlayscreen::activateSelf(uint32_t ms) {
    game::activateScreen(name, ms == 0xFFFFFFFFu ? menutransitiontime() : ms);
}

bool overlayscreen::showSubScreen(const std::string& name) {
    overlayscreen* sub = prepareSubScreen(name);
    if (!sub) return false;
    sub->activateSelf(0xFFFFFFFFu);
    return true;
}

bool overlayscreen::subscreensActive() {
    for (const string_hash_t& hash : subscreens) {
        const screen* s = game::getScreen(hash);
        if (s && s->isActive()) return true;
    }
    return false;
}

float overlayscreen::getTransitionState() {
    return alpha;
}

float overlayscreen::getTransitionStateWithSubscreens() {
    for (const string_hash_t& hash : subscreens)
        if (unsigned(hash) != unsigned(name)) currentsubscreen = game::getScreen(hash);
    if (!currentsubscreen) return alpha;
    return std::clamp(alpha - currentsubscreen->alpha, 0.0f, 1.0f);
}
