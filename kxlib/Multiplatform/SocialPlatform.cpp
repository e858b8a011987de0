// The desktop's social platform layer; see the header. Transfers and text-input dialogs never complete on the
// desktop, so of all this only the made-up answers take effect there.
#include "kxlib/Multiplatform/SocialPlatform.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Multiplatform/Social.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/Tools/StringEncoder.h"

#include <SDL_rwops.h>

#include <utility>

// Turns the request text in "FBRequestParams" into either an immediate made-up answer or a
// download from the graph service. Both ways end alike: the response goes into "FBLastResult"
// first and "FB:RequestComplete" is pushed second, so whoever handles the message finds the text
// in place. The login follows the same order, storing the user id, token and expiry before its
// messages. Downloads share requestBuffer, which holds one response at a time, so graph requests
// have to run one after another.
std::map<std::string, std::string> socialplatform::dbgconfparams;
// Set when the login dialog is accepted. Before that a "me|GET" query is answered with {"id": ""}.
std::string socialplatform::dbguserid;
const std::string socialplatform::dbgfriendlist = "1001,1002,1003,1023,1024,1025,1026,1027,1028,1029,1030,1032,1034,1036,1050";
// The download's stream is built on this vector's address, so the vector has static lifetime and
// outlives the call that starts the transfer.
std::vector<unsigned char> socialplatform::requestBuffer;
const char* const socialplatform::graph_endpoint = "https://graph.facebook.com/";

namespace {

socialplatform::observer_t social_observer_fn;

void social_report(const char* call, const std::string& argument = std::string()) {
    if (social_observer_fn) social_observer_fn(call, argument);
}

// Both texts are compared as prefixes with what the leaderboard query in Social_score.cpp sends; a
// change there has to be made here too, or the request goes out as a download.
const std::string friends_request = "me/friends|GET|fields|name,installed";
const std::string names_request = "|GET|fields|name,id|ids|";

// Placeholders of a desktop login's token and expiry: only their being set matters.
const char* const fake_token = "fbdesktop";
const char* const fake_expiry = "neverexpire";

std::vector<std::string> split_fields(const std::string& separator, const std::string& text) {
    return stringhelper::explode_nonblank(separator, text);
}

void complete_with(const std::string& result) {
    Social_SetConfigParam("FBLastResult", result);
    Social::PushToQueue("FB:RequestComplete");
}

// The closing brackets are written with the last entry, so the list must hold at least one id. For
// "1001,1002" the first entry ends in "," and the second in "]\n}".
std::string made_up_friends() {
    const std::vector<std::string> ids = split_fields(",", socialplatform::dbgfriendlist);
    std::string text = "{ \"data\": [\n";
    for (size_t i = 0; i < ids.size(); ++i) {
        const char* end = i + 1 < ids.size() ? "," : "]\n}";
        text += stringhelper::format("  {\"name\": \"User %s\", \"id\": \"%s\", \"installed\": true}%s\n",
                                     ids[i].c_str(), ids[i].c_str(), end);
    }
    return text;
}

// Gives one object with a member per id, each repeating its id inside, where the leaderboard query
// reads it. The closing brace comes with the last id, so the caller answers an empty list itself.
std::string made_up_names(const std::string& list) {
    const std::vector<std::string> ids = split_fields(",", list);
    std::string text = "{\n";
    for (size_t i = 0; i < ids.size(); ++i) {
        const char* end = i + 1 < ids.size() ? "," : "\n}";
        text += stringhelper::format("  \"%s\": {\"name\": \"User %s\", \"id\": \"%s\"}%s\n", ids[i].c_str(),
                                     ids[i].c_str(), ids[i].c_str(), end);
    }
    return text;
}

// The graph service's URL of a request of at least two fields. Values are percent-encoded: a blank or '&'
// in one would otherwise break the query.
std::string graph_url(const std::string& request, const std::vector<std::string>& fields) {
    const auto value = [](const std::string& v) { return StringEncoder::url_encode(v, "-_.~"); };
    std::string url = socialplatform::graph_endpoint;
    // Field 0 is the path, field 1 the method, and key and value pairs follow from field 2.
    // "null|GET|method|fql.query|query|abc" becomes "fql?q=abc" after the base URL.
    if (request.find("fql.query") != std::string::npos) {
        url += "fql?";
        bool first = true;
        for (size_t i = 2; i + 1 < fields.size(); i += 2) {
            // A pair that mentions "fql.query" only selects this form, which the path "fql?"
            // already expresses.
            if (fields[i].find("fql.query") != std::string::npos ||
                fields[i + 1].find("fql.query") != std::string::npos)
                continue;
            const std::string name = fields[i] == "query" ? "q" : fields[i];
            // A flag decides on the "&" instead of the index, because the first pair may have been
            // skipped.
            url += (first ? "" : "&") + name + "=" + value(fields[i + 1]);
            first = false;
        }
        return url;
    }
    url += (fields[0] == "null" ? std::string() : fields[0]) + "?";
    // A key left without a value at the end is dropped by the bound i + 1. No pair is skipped
    // here, so i > 2 is enough to place the "&": "abc|GET|fields|name|limit|5" gives
    // "abc?fields=name&limit=5".
    for (size_t i = 2; i + 1 < fields.size(); i += 2)
        url += (i > 2 ? "&" : "") + fields[i] + "=" + value(fields[i + 1]);
    return url;
}

// Runs when the dialog of Social_FBLogin is answered. Button 1 accepts; any other value cancels
// and leaves the stored id, token and expiry as they were.
void login_answered() {
    if (PlatformUtils::GetMessageButtonClicked() != 1) {
        Social::PushToQueue("FB:AuthCancel");
        return;
    }
    socialplatform::dbguserid = PlatformUtils::GetTextInputResult();
    // Stored under the name Social_FBLogin reads, so the next login offers this id as its default.
    DataManager::StoreString("FBDebugID", socialplatform::dbguserid);
    DataManager::WriteProperties();
    Social_SetConfigParam("FBAccessToken", fake_token);
    Social_SetConfigParam("FBAccessExpires", fake_expiry);
    Social::PushToQueue("FB:AuthComplete");
    Social::PushToQueue("FB:LoggedIn");
}

} // namespace

// The observer stays installed; set_observer with an empty function removes it.
void socialplatform::reset() {
    dbgconfparams.clear();
    dbguserid.clear();
    requestBuffer.clear();
}

void socialplatform::set_observer(observer_t observer) {
    social_observer_fn = std::move(observer);
}

void Social_SetConfigParam(const std::string& name, const std::string& value) {
    socialplatform::dbgconfparams[name] = value;
}

// Looking up an unknown name adds an empty entry to the map, so even a read can change it. The
// caller gets a copy, which a later set does not alter.
std::string Social_GetConfigParam(const std::string& name) {
    return socialplatform::dbgconfparams[name];
}

// Tries the made-up answers by prefix before splitting the text. Those answers are complete, with
// their message pushed, before this returns; a download is answered later by
// Social_InternalCallback.
void Social_FBRequest() {
    const std::string request = Social_GetConfigParam("FBRequestParams");
    social_report("Social_FBRequest", request);
    // Whatever follows the prefix is ignored, so "me|GET|fields|id" gets the id alone.
    if (stringhelper::has_prefix(request, "me|GET")) {
        complete_with("{\"id\": \"" + socialplatform::dbguserid + "\"}");
        return;
    }
    if (stringhelper::has_prefix(request, friends_request)) {
        complete_with(made_up_friends());
        return;
    }
    if (stringhelper::has_prefix(request, names_request)) {
        const std::string list = request.substr(names_request.size());
        // Without this case an empty list would produce an opening brace with no closing one.
        complete_with(list.empty() ? std::string("error") : made_up_names(list));
        return;
    }
    const std::vector<std::string> fields = split_fields("|", request);
    if (fields.size() < 2) {
        // Only this one message: a "FB:RequestComplete" after it would hand the previous response to the next
        // queued request.
        Social::PushToQueue("FB:InvalidRequest");
        return;
    }
    const std::string url = graph_url(request, fields);
    // Both the buffer and the last result are emptied before the transfer starts, so a failed
    // request cannot pass off an earlier response as its own.
    socialplatform::requestBuffer.clear();
    Social_SetConfigParam("FBLastResult", "");
    PlatformUtils::DownloadData(AssetHelper::RWFromVector(&socialplatform::requestBuffer, 4096, 0, false), url,
                                &Social_InternalCallback, nullptr);
}

// Finishes what Social_FBRequest started. No user data travels with the transfer: the response is
// found in requestBuffer.
void Social_InternalCallback(PlatformUtils::transferItem_t_* transfer) {
    if (!transfer) return;
    // The platform closes the stream after the last byte; a broken transfer may not have.
    if (transfer->stream) {
        SDL_RWclose(transfer->stream);
        transfer->stream = nullptr;
    }
    std::vector<unsigned char>& buffer = socialplatform::requestBuffer;
    // An empty body counts as a failure even at progress 100, so "FB:RequestComplete" from here
    // comes with a text that is not empty.
    if (transfer->progress != 100 || buffer.empty()) {
        // A failed transfer is reported too: silence would keep the request queue waiting for good.
        Social::PushToQueue("FB:RequestError");
    } else {
        Social_SetConfigParam("FBLastResult", std::string(buffer.begin(), buffer.end()));
        Social::PushToQueue("FB:RequestComplete");
    }
    buffer.clear();
}

// Only opens the dialog; the outcome is handled in login_answered. "fbuser" is offered until an id
// has been stored.
void Social_FBLogin() {
    social_report("Social_FBLogin");
    PlatformUtils::TextInput("Facebook login", "Enter a fake userid:", DataManager::ReadString("FBDebugID", "fbuser"),
                             "OK", "Cancel", &login_answered);
}

bool Social_UsesGameCenter() {
    return false;
}

void Social_Init(SDL_Window*) {
    social_report("Social_Init");
}

void Social_Terminate() {
    social_report("Social_Terminate");
}

void Social_Restored() {
    social_report("Social_Restored");
}

void Social_InitLogin() {
    social_report("Social_InitLogin");
}

void Social_FBLogout() {
    social_report("Social_FBLogout");
}

// The dialog takes no argument, so the observer is given the parameter that describes it.
void Social_FBDialog() {
    social_report("Social_FBDialog", Social_GetConfigParam("FBDialogParams"));
}

void Social_GCPostScores(const std::string& scores) {
    social_report("Social_GCPostScores", scores);
}

void Social_GPPostScores(const std::string& scores) {
    social_report("Social_GPPostScores", scores);
}

// The callback is dropped without being called, so a caller must not wait for it.
int Social_GCGetNames(const std::string& ids, std::function<void(const std::string&)>) {
    social_report("Social_GCGetNames", ids);
    return 0;
}

int Social_GPGetNames(const std::string& ids, std::function<void(const std::string&)>) {
    social_report("Social_GPGetNames", ids);
    return 0;
}

// Only the level is reported. As the callback is not called, the leaderboard query passes none and
// ends itself after this call.
int Social_GCGetLevelScores(int level, int, int, bool, bool, std::function<void(const std::string&, int)>) {
    social_report("Social_GCGetLevelScores", std::to_string(level));
    return 0;
}

int Social_GPGetLevelScores(int level, int, int, bool, bool, std::function<void(const std::string&, int)>) {
    social_report("Social_GPGetLevelScores", std::to_string(level));
    return 0;
}

void Social_GCShowGameCenter(const std::string& view) {
    social_report("Social_GCShowGameCenter", view);
}

void Social_ShowLeaderbords() {
    social_report("Social_ShowLeaderbords");
}

void Social_ShowAchievements() {
    social_report("Social_ShowAchievements");
}

// The observer takes a single text, so name and value are joined: "abc" and 5 are reported as
// "abc|5".
void Social_GCReportAchievement(const std::string& name, int value) {
    social_report("Social_GCReportAchievement", name + "|" + std::to_string(value));
}

void Social_GPReportAchievement(const std::string& name, int value) {
    social_report("Social_GPReportAchievement", name + "|" + std::to_string(value));
}
