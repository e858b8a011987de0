// The social platform layer under Social: the bridge to a social network and the platforms' game services.
// The desktop build keeps the parameters itself, answers the user-id query and the score client's friend-list
// and name queries with made-up data, sends any other request to the graph service as a download, and logs
// in with a fake user id asked for in a text-input dialog. Everything else does nothing. It answers by setting
// parameters and pushing messages with Social::PushToQueue. Main thread only.
#pragma once

#include "kxlib/Multiplatform/PlatformUtils.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct SDL_Window;

void Social_SetConfigParam(const std::string& name, const std::string& value);
// A name never set reads as an empty text.
std::string Social_GetConfigParam(const std::string& name);
// Sends the request in the parameter "FBRequestParams".
void Social_FBRequest();
// Completion of a request's download.
void Social_InternalCallback(PlatformUtils::transferItem_t_* transfer);
void Social_FBLogin();
bool Social_UsesGameCenter();
void Social_Init(SDL_Window* window);
void Social_Terminate();
void Social_Restored();
void Social_InitLogin();
void Social_FBLogout();
void Social_FBDialog();
void Social_GCPostScores(const std::string& scores);
void Social_GPPostScores(const std::string& scores);
int Social_GCGetNames(const std::string& ids, std::function<void(const std::string&)> callback);
int Social_GPGetNames(const std::string& ids, std::function<void(const std::string&)> callback);
int Social_GCGetLevelScores(int level, int offset, int limit, bool friendsonly, bool myscore,
                            std::function<void(const std::string&, int)> callback);
int Social_GPGetLevelScores(int level, int offset, int limit, bool friendsonly, bool myscore,
                            std::function<void(const std::string&, int)> callback);
void Social_GCShowGameCenter(const std::string& view);
void Social_ShowLeaderbords();
void Social_ShowAchievements();
void Social_GCReportAchievement(const std::string& name, int value);
void Social_GPReportAchievement(const std::string& name, int value);

namespace socialplatform {

// The desktop layer's state.
extern std::map<std::string, std::string> dbgconfparams;
extern std::string dbguserid;
extern const std::string dbgfriendlist;
extern std::vector<unsigned char> requestBuffer;

// The graph service's base URL, ending in "/".
extern const char* const graph_endpoint;

// Forgets the parameters, the fake user id and the buffer (tests).
void reset();

// Tests watch the calls that do nothing here: each reports its name and its text argument.
using observer_t = std::function<void(const std::string& call, const std::string& argument)>;
void set_observer(observer_t observer);

} // namespace socialplatform
