// The ads and analytics manager: hands configuration to the platform layer (AdPlatform.h), relays the messages
// it posts back, keeps fallback chains of content placements, forwards analytics events and notifications,
// and builds the category texts analytics events carry. The platform layer may post from any thread; the
// rest runs on the main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct SDL_Window;
class JSONFile;

class AdManager {
  public:
    // One content placement, as the last chain that named it left it.
    struct contentitem_t {
        std::string chain;          // the whole chain text it was last prepared or shown in
        std::string next;           // the placement after it in that chain; empty for the last
        bool failed = false;
        bool showRequested = false; // the chain was shown, not only prepared
    };
    using callback_t = void (*)(const std::string& message);

    static void Initialise(SDL_Window* window);
    static void Terminate();
    static void Minimized();
    static void Restored();
    // Once per frame on the main thread: handles the messages the platform layer posted.
    static void Refresh();

    // For the platform layer, from any thread; dropped before Initialise and after Terminate.
    static void PushToQueue(const std::string& message);
    static void RegisterCallback(callback_t callback);
    static void UnregisterCallback(callback_t callback);
    // Straight to the platform layer; not kept for GetConfigParam.
    static void SetConfigParam(const std::string& name, const std::string& value);
    // The "ads/ads.json" parameter, or def.
    static std::string GetConfigParam(const std::string& name, const std::string& def);
    static void broadcastmessage(const std::string& message);

    static void Show();
    static void Hide();
    // Chains are content names separated by "->": the next is tried when one fails.
    static void PrepareContent(const std::string& chain);
    static void ShowContent(const std::string& chain);

    // Analytics events.
    static void ReportAction(const std::string& action);
    static void LogAction(const std::string& event, const std::string& parameters);
    static void LogActionStart(const std::string& event, const std::string& parameters);
    static void LogActionStop(const std::string& event);

    // Notifications.
    static void PlaceNotificationBadge(const std::string& name, int a, int b, int c);
    static void ClearNotificationBadge(const std::string& name);
    static void RegisterLocalNotification(const std::string& text, unsigned value);
    static void ClearLocalNotifications();

    // Analytics texts, "name:category"; they need no window.
    static std::string strPlayTime();
    // An end of 0xFFFFFFFF means now.
    static std::string strDuration(const std::string& name, uint32_t start, uint32_t end, bool stepped,
                                   int step);
    static std::string getDuration(uint32_t start, uint32_t end, bool stepped, int step);
    static std::string timeCategory(uint32_t seconds, bool stepped, int step);
    static std::string strBool(const std::string& name, bool value);
    static std::string strInt(const std::string& name, int value);
    static std::string strFloat(const std::string& name, float value);
    // bounds ascending: the text names the bucket of value between them.
    static std::string strVectorCategory(const std::string& name, long value, const std::vector<long>& bounds);
    static void buildCategoryVectorFromArray(const int* array, std::vector<long>& bounds, int count);
    static std::string getLaunchNumber();
    // Counts this start in the user property "Launch number".
    static void onStartApp();

    static SDL_Window* adWindow;
    static bool isActive;
    static std::deque<std::string> messagequeue;
    // Guards messagequeue and queueopen. It lives for the whole process: a platform thread posting while
    // Terminate ran would otherwise lock a mutex being destroyed.
    static std::mutex messagemutex;
    // Between Initialise and Terminate: messages are taken only then.
    static bool queueopen;
    static std::set<callback_t> callbacks;
    static std::map<std::string, std::string> configMap;
    static std::map<std::string, contentitem_t> contentItems;
    // Owned; a plain pointer so that no document outlives the asset layer at the program's exit.
    static JSONFile* config;
};
