// The client of a social network and of the mobile platforms' game services, and of the score service. It
// never talks to a network itself: it writes named parameters and calls the platform layer (SocialPlatform.h),
// which answers by pushing short messages ("FB:LoggedIn", "FB:RequestComplete" ...) from any thread; Refresh
// handles them once per frame on the main thread. The score half (Social_score.cpp) sends its requests to the
// score service through the platform's transfers. All members are static.
#pragma once

#include "kxlib/JSON/JSON.h"
#include "kxlib/Multiplatform/PlatformUtils.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;

// The string member of a JSON object, or null (answers of the social network and of the score service alike).
const std::string* social_member_string(const resptr<JSONValue>& value, const char* name);

class Social {
  public:
    using messagecallback_t = void (*)(const std::string& message);
    // A request's completion: the parsed response (null when there is none or it is no JSON) and its error.
    using requestcallback_t =
        std::function<void(resptr<JSONValue>& result, const std::string& error, uint32_t userdata)>;
    using dialogcallback_t = std::function<void(const std::string& response, const std::string& result)>;
    // A score request's completion: the answer, null when there is none.
    using scorecallback_t = std::function<void(resptr<JSONValue>& result, uint32_t userdata)>;

    // One queued social-network request.
    struct requestitem {
        std::string params;
        bool force = false; // on an error response the user logs in again and the request is repeated
        requestcallback_t callback;
        uint32_t userdata = 0;
        bool sent = false;
    };

    // One request to the score service.
    struct scoreRequestItem {
        std::string request; // the request text; the full URL once sent
        scorecallback_t callback;
        uint32_t userdata = 0;
        // Identifies the transfer: a send counter rather than the tick, which two sends within one
        // millisecond would share.
        int32_t sendtime = 0;
        bool sent = false;
    };

    // One score post through the platform layer.
    struct api_request_t {
        std::string kind; // "postscores"
        scorecallback_t callback;
        uint32_t userdata = 0;
        std::string data;
        std::string extra;
        bool sent = false;
    };

    // One line of a leaderboard.
    struct score_record_t {
        int32_t pos = 0;
        std::string name;
        int64_t score = 0;
        int64_t extra = 0;
    };
    using scorequerycallback_t = std::function<void(std::vector<score_record_t>& records, uint32_t total,
                                                    int ownindex, const std::string& error)>;

    // ---- Social network and game services ----

    static void Initialise(SDL_Window* window);
    static void Terminate();
    // Terminates and returns every member to its state at program start (tests).
    static void Reset();
    // Once per frame on the main thread.
    static void Refresh();
    static void Restored();
    static void InitLogin();
    // From any thread.
    static void PushToQueue(const std::string& message);
    static void RegisterCallback(messagecallback_t callback);
    static void UnregisterCallback(messagecallback_t callback);

    // Request texts: fields separated by '|': the graph path, the method, then name and value pairs.
    static void FBRequest(const std::string& params, bool force, requestcallback_t callback, uint32_t userdata);
    static void DoNextRequest();
    static void FBRequestUserID();
    static void useridcallback(resptr<JSONValue>& result, const std::string& error, uint32_t userdata);
    static void FBLogin(bool force);
    static void FBLogout();
    static void StoreToken();
    // "" for success; "Invalid response" for none.
    static std::string GetErrorMsg(const resptr<JSONValue>& result);
    static void FBDialog(const std::string& params, dialogcallback_t callback);
    static void FBPublishUser(dialogcallback_t callback);
    static void FBPublishApp(requestcallback_t callback, uint32_t userdata);
    static void SetParam(const std::string& name, const std::string& value);
    static std::string getPostActionKey();

    static bool GetFBLoginState();
    static bool GetGameAPILoginState();
    static bool GetLoginState();
    static bool UsesGameCenter();
    static bool UsesGooglePlay();
    static bool UsesAmazonGameCircle();
    static bool UsesGameApi();
    static std::string getGameCenterIdPrefix();
    static std::string GetGameAPIUserId();
    static std::string GCGetUserId();
    static void ShowLeaderboards();
    static void ShowAchievements();
    static void GCShowGameCenter();
    static void Achievement_Report(const std::string& name, int value);
    static int Achievement_Status(const std::string& name);
    static void Achievements_ShowInterface();
    static void SendCommand(const std::string& command);

    // ---- Score service ----

    static void Score_GetLevelScores2(uint32_t level, uint32_t limit, uint32_t offset, bool friendsonly,
                                      bool myscore, scorequerycallback_t callback);
    static void Score_ResetCache();
    // An empty appid means the parameter "FBAppID".
    static void Score_GetLevelScores(uint32_t level, const std::string& userid, const std::string& userlist,
                                     uint32_t limit, uint32_t offset, scorecallback_t callback, uint32_t userdata,
                                     uint32_t score, const std::string& appid);
    static void Score_GetUserFullProgress(const std::string& userid, scorecallback_t callback, uint32_t userdata);
    static void Score_GetUserFullProgressFB(const std::string& userid, scorecallback_t callback,
                                            uint32_t userdata);
    static void Score_PostAllUserScores(const std::map<uint32_t, uint32_t>& scores, scorecallback_t callback,
                                        uint32_t userdata);
    static void Score_PostAllUserScores2(const std::map<uint32_t, std::pair<int64_t, int64_t>>& scores,
                                         scorecallback_t callback, uint32_t userdata);
    // skip: send the first request not yet sent, rather than only an unsent head.
    static void Score_DoNextRequest(bool skip);
    static void Score_InternalCallback(PlatformUtils::transferItem_t_* transfer);
    static void score_GCFillResults();
    static void score_GCNameResultCallback(const std::string& names);
    static void score_GCscorecallback(const std::string& scores, int count);

    // The built-in score service, used while "ScoreAPIUrl" is empty.
    static const char* const default_score_url;

    // ---- State ----

    static bool enabled;
    static bool RequiresUserID;
    static bool FBLoggedIn, GCLoggedIn, AGLoggedIn, GPLoggedIn;
    static std::string FBid, GPUserID, AGUserID;
    static std::string mode;
    static int tryconunter;
    static std::vector<requestitem> requestqueue;
    static std::deque<std::string> messagequeue;
    // Guards messagequeue. It lives for the whole process, so a message pushed before Initialise (or while it
    // runs) is appended under the lock like any other.
    static std::mutex messagemutex;
    static std::set<messagecallback_t> callbacks;
    static std::string dialogresponse;
    static dialogcallback_t DialogCallback;
    static SDL_Window* socwindow;

    static std::vector<scoreRequestItem> scoreRequestQueue;
    static std::vector<unsigned char> scoreBuffer;
    static int32_t scoreSendCounter;
    static std::vector<api_request_t> api_requests;
    static scorequerycallback_t scorequery_cb;
    static bool scorequery_friendsonly, scorequery_myscore;
    static uint32_t scorequery_levelid, scorequery_offset, scorequery_limit;
    static resptr<JSONValue> scorequery_result;
    static std::map<std::string, std::string> fbnames;
    static std::set<std::string> fbnamerequest;
    static std::string FriendList;
    static uint32_t FriendListLastUpdateTime;
};
