// The desktop's ads and analytics platform layer: no service to reach, so only the analytics events leave a
// trace, as log lines.
#include "kxlib/Multiplatform/AdPlatform.h"

#include <SDL_log.h>

#include <utility>

namespace {

// Gives the ad and analytics entry points a desktop body. Each one packs its arguments into a
// single string, hands it with its own name to the observer held here, and returns; the two action
// calls also write a log line. Window pointers are ignored and no result goes back to the caller.
adplatform::observer_t ad_observer_fn;

void ad_report(const char* call, const std::string& arguments = std::string()) {
    // An empty std::function throws when called, so the test is what lets the layer run with no
    // observer set.
    if (ad_observer_fn) ad_observer_fn(call, arguments);
}

} // namespace

void adplatform::set_observer(observer_t observer) {
    // Replaces the previous observer; an empty one turns reporting off.
    ad_observer_fn = std::move(observer);
}

void Ad_Init(SDL_Window*) {
    ad_report("Ad_Init");
}

void Ad_Terminate(SDL_Window*) {
    ad_report("Ad_Terminate");
}

void Ad_SetActiveStatus(int active) {
    ad_report("Ad_SetActiveStatus", std::to_string(active));
}

void Ad_Show(SDL_Window*) {
    ad_report("Ad_Show");
}

void Ad_Hide(SDL_Window*) {
    ad_report("Ad_Hide");
}

void Ad_SetConfigParam(const std::string& name, const std::string& value) {
    ad_report("Ad_SetConfigParam", name + "|" + value);
}

void Ad_LogActionStart(const std::string& event, const std::string& parameters, int mode) {
    ad_report("Ad_LogActionStart", event + "|" + parameters + "|" + std::to_string(mode));
    // Only the wording depends on the mode: 2 logs "Starting", any other value "Logging". The
    // observer has already received the raw number.
    if (mode == 2)
        SDL_Log("Flurry: Starting [%s] %s\n", event.c_str(), parameters.c_str());
    else
        SDL_Log("Flurry: Logging [%s] %s\n", event.c_str(), parameters.c_str());
}

void Ad_LogActionStop(const std::string& event) {
    ad_report("Ad_LogActionStop", event);
    SDL_Log("Flurry: Stopping [%s]\n", event.c_str());
}

void Ad_PrepareContent(const std::string& content) {
    ad_report("Ad_PrepareContent", content);
}

void Ad_ShowContent(const std::string& content) {
    ad_report("Ad_ShowContent", content);
}

void Ad_PlaceNotificationBadge(const std::string& name, int a, int b, int c) {
    ad_report("Ad_PlaceNotificationBadge",
           name + "|" + std::to_string(a) + "|" + std::to_string(b) + "|" + std::to_string(c));
}

void Ad_RegisterLocalNotification(const std::string& text, unsigned value) {
    ad_report("Ad_RegisterLocalNotification", text + "|" + std::to_string(value));
}

void Ad_ClearLocalNotifications() {
    ad_report("Ad_ClearLocalNotifications");
}
