// The ads and analytics manager; see the header.
#include "kxlib/Multiplatform/AdManager.h"

#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Multiplatform/AdPlatform.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/stdh/clock.h"

#include <SDL_log.h>

#include <iterator>
#include <utility>

// Passes ad, analytics and notification requests to the Ad_ functions and acts on the messages
// that come back. Messages wait in messagequeue, under messagemutex, until Refresh hands them to
// the callbacks and, for a content error, moves on to the next placement of the chain.
// PrepareContent and ShowContent write those chains into contentItems. adWindow doubles as the
// started flag: the show, content, event and notification calls reach the platform layer only
// while it is set, so Initialise comes first. The text builders work without it.
SDL_Window* AdManager::adWindow = nullptr;
bool AdManager::isActive = false;
std::deque<std::string> AdManager::messagequeue;
std::mutex AdManager::messagemutex;
bool AdManager::queueopen = false;
std::set<AdManager::callback_t> AdManager::callbacks;
std::map<std::string, std::string> AdManager::configMap;
std::map<std::string, AdManager::contentitem_t> AdManager::contentItems;
JSONFile* AdManager::config = nullptr;

namespace {

const std::string content_error_prefix = "content_error:";

std::vector<std::string> chain_names(const std::string& chain) {
    return stringhelper::explode_nonblank("->", chain);
}

// Every item of the chain learns the chain, its successor and a clean slate.
void mark_chain(const std::string& chain, const std::vector<std::string>& names, bool show) {
    for (size_t i = 0; i < names.size(); ++i) {
        // Creates the item when the name is new. A name belongs to one chain at a time, so the
        // latest call decides its successor; in "a->b->a" the second a overwrites the first and
        // ends the chain.
        AdManager::contentitem_t& item = AdManager::contentItems[names[i]];
        item.chain = chain;
        item.next = i + 1 < names.size() ? names[i + 1] : std::string();
        item.failed = false;
        item.showRequested = show;
    }
}

// A JSON member's text as a parameter: a string as it stands, anything else written out.
std::string ad_member_text(const JSONValue& value) {
    return value.IsString() ? value.AsString() : value.Stringify();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Life cycle

void AdManager::Initialise(SDL_Window* window) {
    if (adWindow) return;
    adWindow = window;
    {
        // The queue opens before Ad_Init runs, so messages posted during the platform's start are
        // kept, while leftovers of an earlier session are dropped.
        std::lock_guard<std::mutex> lock(messagemutex);
        messagequeue.clear();
        queueopen = true;
    }
    callbacks.clear();
    SetConfigParam("uuid", DataManager::GetUUID());

    configMap.clear();
    delete config;
    config = new JSONFile();
    if (!config->Load("ads/ads.json")) return;
    const resptr<JSONValue> root = config->GetV();
    if (root && root->IsObject()) {
        for (const auto& [name, value] : root->AsObject()) {
            if (!value || value->IsNull()) continue;
            const std::string text = ad_member_text(*value);
            SetConfigParam(name, text);
            configMap[name] = text;
        }
    }
    Ad_Init(window);
    // Restored reports only a change of state, so the flag must be false for the first active
    // status to go out.
    isActive = false;
    Restored();
}

void AdManager::Terminate() {
    // Must run while adWindow is still set, as Minimized returns at once without a window.
    Minimized();
    SDL_Window* window = adWindow;
    adWindow = nullptr;
    {
        std::lock_guard<std::mutex> lock(messagemutex);
        // Closed before Ad_Terminate, so messages posted during the shutdown are dropped.
        queueopen = false;
    }
    Ad_Terminate(window);
    callbacks.clear();
    configMap.clear();
    delete config;
    config = nullptr;
}

void AdManager::Restored() {
    if (!adWindow) return;
    if (!isActive) Ad_SetActiveStatus(1);
    isActive = true;
}

void AdManager::Minimized() {
    if (!adWindow) return;
    if (isActive) Ad_SetActiveStatus(0);
    isActive = false;
}

// ---------------------------------------------------------------------------------------------------------
// Messages and configuration

void AdManager::PushToQueue(const std::string& message) {
    std::lock_guard<std::mutex> lock(messagemutex);
    if (queueopen) messagequeue.push_back(message);
}

void AdManager::Refresh() {
    std::deque<std::string> messages;
    {
        // The emptiness test is under the lock too: a platform thread may be appending right now.
        std::lock_guard<std::mutex> lock(messagemutex);
        if (messagequeue.empty()) return;
        // Taking the whole batch lets the handling below run without the lock. A listener may
        // therefore cause a new message without deadlocking on messagemutex; it waits for the next
        // Refresh.
        messages.swap(messagequeue);
    }
    for (const std::string& message : messages) {
        // A listener may unregister itself (or another) while being called.
        const std::set<callback_t> listeners = callbacks;
        // The copy is made per message: a listener removed during one message may still get that
        // one, but not the next.
        for (callback_t callback : listeners)
            callback(message);
        SDL_Log("AdManager message: %s\n", message.c_str());
        if (!stringhelper::has_prefix(message, content_error_prefix)) continue;
        // "content_error:a" looks up the item "a"; names that were never part of a chain are
        // ignored.
        auto it = contentItems.find(message.substr(content_error_prefix.size()));
        if (it == contentItems.end()) continue;
        contentitem_t& item = it->second;
        item.failed = true;
        SDL_Log("AdManager skipping content: %s->%s\n", it->first.c_str(), item.next.c_str());
        if (item.next.empty()) continue;
        // The fallback repeats what was asked of the chain. With "a->b->c" shown, an error for a
        // shows b, and a later error for b shows c.
        if (item.showRequested)
            Ad_ShowContent(item.next);
        else
            Ad_PrepareContent(item.next);
    }
}

// Initialise clears the set, so listeners must register after it. Registering the same function
// twice still gives one call per message.
void AdManager::RegisterCallback(callback_t callback) {
    if (callback) callbacks.insert(callback);
}

void AdManager::UnregisterCallback(callback_t callback) {
    callbacks.erase(callback);
}

void AdManager::SetConfigParam(const std::string& name, const std::string& value) {
    Ad_SetConfigParam(name, value);
}

std::string AdManager::GetConfigParam(const std::string& name, const std::string& def) {
    auto it = configMap.find(name);
    return it != configMap.end() ? it->second : def;
}

void AdManager::broadcastmessage(const std::string&) {}

// ---------------------------------------------------------------------------------------------------------
// Ads

void AdManager::Show() {
    if (!adWindow) return;
    // Read again at each show, so changed user properties reach the platform layer before the ad
    // does.
    SetConfigParam("UserGender", DataManager::ReadString("UserGender", ""));
    SetConfigParam("UserBirthday", DataManager::ReadString("UserBirthday", ""));
    Ad_Show(adWindow);
}

void AdManager::Hide() {
    if (adWindow) Ad_Hide(adWindow);
}

void AdManager::PrepareContent(const std::string& chain) {
    if (!adWindow) return;
    const std::vector<std::string> names = chain_names(chain);
    mark_chain(chain, names, false);
    if (!names.empty()) Ad_PrepareContent(names.front());
}

void AdManager::ShowContent(const std::string& chain) {
    SDL_Log("AdManager::ShowContent: %s\n", chain.c_str());
    if (!adWindow) return;
    const std::vector<std::string> names = chain_names(chain);
    if (names.empty()) return;
    bool shown = false;
    // Looks for the first placement that was last used in this very chain and has not failed.
    // After preparing "a->b" and an error for a, this shows b at once. A name seen for the first
    // time has an empty chain and does not match.
    for (const std::string& name : names) {
        const contentitem_t& item = contentItems[name];
        if (item.chain == chain && !item.failed) {
            Ad_ShowContent(name);
            shown = true;
            break;
        }
    }
    // Comes after the search, because it resets the chain and failed fields the search depends on.
    // If nothing matched, the chain starts over from its first name.
    mark_chain(chain, names, true);
    if (!shown) Ad_ShowContent(names.front());
}

// ---------------------------------------------------------------------------------------------------------
// Analytics events and notifications

void AdManager::ReportAction(const std::string& action) {
    if (!adWindow) return;
    // The "ads/ads.json" parameter named like the action supplies the event to log; actions
    // without one are dropped.
    auto it = configMap.find(action);
    if (it != configMap.end()) Ad_LogActionStart(it->second, "", 0);
}

void AdManager::LogAction(const std::string& event, const std::string& parameters) {
    if (adWindow) Ad_LogActionStart(event, parameters, 1);
}

void AdManager::LogActionStart(const std::string& event, const std::string& parameters) {
    if (adWindow) Ad_LogActionStart(event, parameters, 2);
}

void AdManager::LogActionStop(const std::string& event) {
    if (adWindow) Ad_LogActionStop(event);
}

void AdManager::PlaceNotificationBadge(const std::string& name, int a, int b, int c) {
    if (adWindow) Ad_PlaceNotificationBadge(name, a, b, c);
}

void AdManager::ClearNotificationBadge(const std::string& name) {
    // Clearing shares the placing call, told apart by the prefix: "x" is sent as "clear:x".
    if (adWindow) Ad_PlaceNotificationBadge("clear:" + name, 0, 0, 0);
}

void AdManager::RegisterLocalNotification(const std::string& text, unsigned value) {
    if (adWindow) Ad_RegisterLocalNotification(text, value);
}

void AdManager::ClearLocalNotifications() {
    if (adWindow) Ad_ClearLocalNotifications();
}

// ---------------------------------------------------------------------------------------------------------
// Analytics texts

std::string AdManager::strPlayTime() {
    return strDuration("Playtime", 0, kxclock::ticks(), false, 5);
}

std::string AdManager::strDuration(const std::string& name, uint32_t start, uint32_t end, bool stepped,
                                   int step) {
    return name + ":" + getDuration(start, end, stepped, step);
}

std::string AdManager::getDuration(uint32_t start, uint32_t end, bool stepped, int step) {
    // The unsigned difference stays right when the tick counter wraps: start 0xFFFFFC18 and end
    // 1000 give 2000 ticks, so 2 seconds.
    if (end == 0xFFFFFFFFu) end = kxclock::ticks();
    return timeCategory((end - start) / 1000u, stepped, step);
}

std::string AdManager::timeCategory(uint32_t seconds, bool stepped, int step) {
    if (stepped) {
        // A negative step is as meaningless as 0: both count as 1.
        const uint32_t width = step > 0 ? uint32_t(step) : 1u;
        // Rounds down to a multiple of the width: 47 seconds with step 10 give "40-49".
        const uint32_t low = seconds / width * width;
        return stringhelper::format("%u-%u", low, low + width - 1);
    }
    struct bucket_t {
        uint32_t last;
        const char* text;
    };
    static const bucket_t buckets[] = {
        {0, "0"},         {2, "1-2"},           {5, "3-5"},           {10, "6-10"},         {30, "11-30"},
        {90, "31-90"},    {180, "91-180"},      {360, "3min-6min"},   {540, "6min-9min"},   {720, "9min-12min"},
        {1080, "12min-18min"}, {1440, "18min-24min"}, {1800, "24min-30min"}, {2400, "30min-40min"},
        {3000, "40min-50min"}, {3600, "50min-60min"},
    };
    // The first match wins, so the table must stay ascending. Limits are inclusive: 90 gives
    // "31-90", 91 gives "91-180".
    for (const bucket_t& bucket : buckets)
        if (seconds <= bucket.last) return bucket.text;
    return "60min+";
}

std::string AdManager::strBool(const std::string& name, bool value) {
    return name + (value ? ":Yes" : ":No");
}

std::string AdManager::strInt(const std::string& name, int value) {
    return stringhelper::format(128, "%s:%d", name.c_str(), value);
}

std::string AdManager::strFloat(const std::string& name, float value) {
    return stringhelper::format(128, "%s:%.2f", name.c_str(), double(value));
}

std::string AdManager::strVectorCategory(const std::string& name, long value, const std::vector<long>& bounds) {
    if (bounds.empty()) return name + ":error";
    const size_t n = bounds.size();
    size_t i = 0;
    // Stops at the first bound above value, or at the last bound. With 1, 2, 3, 4, 5, 6, 8, 11,
    // 21, 51 a value of 7 stops at 8 and gives "6-7", 3 gives "3", 60 gives "51+" and 0 gives
    // "1-".
    while (i < n - 1 && value >= bounds[i])
        ++i;
    // Guards the unsigned index: i - 1 at i = 0 would wrap to a huge number.
    size_t j = i <= 1 ? 0 : i - 1;
    if (value >= bounds[i]) j = i;
    const auto u = [](long v) { return static_cast<unsigned long>(v); };
    if (j == i) {
        if (j == 0) return stringhelper::format("%s:%lu-", name.c_str(), u(bounds[0]));
        return stringhelper::format("%s:%lu+", name.c_str(), u(bounds[n - 1]));
    }
    if (bounds[i] == bounds[j] + 1) return stringhelper::format("%s:%lu", name.c_str(), u(bounds[j]));
    return stringhelper::format("%s:%lu-%lu", name.c_str(), u(bounds[j]), u(bounds[i] - 1));
}

void AdManager::buildCategoryVectorFromArray(const int* array, std::vector<long>& bounds, int count) {
    bounds.clear();
    // A null array leaves bounds empty, which strVectorCategory answers with ":error".
    for (int k = 0; array && k < count; ++k)
        bounds.push_back(array[k]);
}

std::string AdManager::getLaunchNumber() {
    static const int launch_bounds[] = {1, 2, 3, 4, 5, 6, 8, 11, 21, 51};
    std::vector<long> bounds;
    buildCategoryVectorFromArray(launch_bounds, bounds, int(std::size(launch_bounds)));
    return strVectorCategory("Launch number", DataManager::ReadInt("Launch number", 1), bounds);
}

void AdManager::onStartApp() {
    // The default of 0 makes the first start count as 1. Call this before getLaunchNumber, or its
    // text describes the previous count.
    DataManager::StoreInt("Launch number", DataManager::ReadInt("Launch number", 0) + 1);
    DataManager::WriteProperties();
}
