// The social-network and game-service half of Social; see the header.
#include "kxlib/Multiplatform/Social.h"

#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Multiplatform/SocialPlatform.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/TextServer.h"

#include <SDL_log.h>

// Runs social-network requests, dialogs and logins, plus the game services' login state and score
// posts, on top of a platform layer that answers only through text messages. PushToQueue collects
// those messages under a lock; Refresh takes them out and passes them in order to handle_message,
// which updates the login flags and finishes the open dialog or the request at the head of its
// queue. Requests and score posts each go out one at a time, since an answer does not say which
// one it belongs to. Initialise restores the saved token and feeds social.json to the platform
// layer as named parameters before starting it.
bool Social::enabled = true;
// When set, "FB:LoggedIn" alone does not complete a login: FBLoggedIn normally waits until
// useridcallback has received an id.
bool Social::RequiresUserID = false;
bool Social::FBLoggedIn = false;
bool Social::GCLoggedIn = false;
bool Social::AGLoggedIn = false;
bool Social::GPLoggedIn = false;
std::string Social::FBid;
std::string Social::GPUserID;
std::string Social::AGUserID;
std::string Social::mode;
// Counts how often the forced request at the head has been sent again; DoNextRequest sets it back
// to 0 for each new forced request.
int Social::tryconunter = 0;
std::vector<Social::requestitem> Social::requestqueue;
std::deque<std::string> Social::messagequeue;
std::mutex Social::messagemutex;
std::set<Social::messagecallback_t> Social::callbacks;
// Empty means a dialog is open; any other text, such as this initial "-", lets FBDialog open one.
std::string Social::dialogresponse = "-";
Social::dialogcallback_t Social::DialogCallback;
SDL_Window* Social::socwindow = nullptr;

// The pointer refers to the string inside value, so it may be used only while that JSON object
// lives unchanged. A member that is missing, null or not a string, such as a numeric id, gives
// null.
const std::string* social_member_string(const resptr<JSONValue>& value, const char* name) {
    if (!value || !value->IsObject()) return nullptr;
    const auto it = value->AsObject().find(name);
    return it != value->AsObject().end() && it->second && it->second->IsString() ? &it->second->AsString()
                                                                                   : nullptr;
}

namespace {

const char* const force_mode = "FBRequestForce";

// social.json's member value as a parameter.
std::string parameter_text(const JSONValue& value, const std::string& package) {
    // A string is taken without its quotes; other kinds become their JSON text, so the number 1
    // and the string "1" give the same parameter.
    std::string text = value.IsString() ? value.AsString() : value.Stringify();
    // The text lookup comes before the replacement, so a looked-up text may contain $APPID$ as
    // well.
    if (stringhelper::has_prefix(text, "LOCTEXT_")) text = TextServer::GetText(text);
    stringhelper::replace(text, "$APPID$", package);
    return text;
}

// Sets the parameters first and starts the platform layer last, so they are in place when
// Social_Init runs. If social.json cannot be loaded, Social_Init is not called at all.
void load_configuration() {
    JSONFile document;
    if (!document.Load("social.json")) return;
    const resptr<JSONValue> root = document.GetV();
    if (root && root->IsObject()) {
        const std::string package = PlatformUtils::GetShortPackageName();
        for (const auto& [name, value] : root->AsObject()) {
            if (!value || value->IsNull()) continue;
            const std::string text = parameter_text(*value, package);
            Social::SetParam(name, text);
            if (name == "enable") Social::enabled = text != "0";
        }
    }
    Social_Init(Social::socwindow);
}

// Platform score posts answer with a message naming the upload's outcome: the head post completes.
void complete_platform_post(const std::string& message) {
    static const std::string failed = ":ScoresUploadFailed:";
    // An outcome that arrives while no post is under way has nothing to complete and is dropped.
    if (Social::api_requests.empty() || !Social::api_requests.front().sent) return;
    resptr<JSONValue> result;
    // What follows the marker becomes the error text: "GC:ScoresUploadFailed:timeout" gives
    // {"error":"timeout"}. What precedes it is ignored.
    const size_t at = message.find(failed);
    if (at != std::string::npos) {
        JSONValue::JSONObject error;
        error.emplace("error", resptr<JSONValue>(new JSONValue(message.substr(at + failed.size()))));
        result = new JSONValue(std::move(error));
    } else {
        result = new JSONValue("ok");
    }
    // The post is moved out and erased before its callback runs, so the callback may add posts to
    // the vector without invalidating the one being finished.
    Social::api_request_t post = std::move(Social::api_requests.front());
    Social::api_requests.erase(Social::api_requests.begin());
    if (post.callback) post.callback(result, post.userdata);
}

// Looks only at the head, so posts leave in queue order and the next one waits until
// complete_platform_post has removed the one already sent.
void dispatch_platform_post() {
    if (Social::api_requests.empty()) return;
    Social::api_request_t& head = Social::api_requests.front();
    if (head.sent || head.kind != "postscores") return;
    head.sent = true;
    const std::string data = head.data;
    if (Social::UsesGameCenter()) Social_GCPostScores(data);
    Social_GPPostScores(data);
}

// Works in three steps: observers see the message first, before any state changes; the chain of
// comparisons then updates the state and may fill dialogword or response; the two blocks at the
// end act on whichever was filled.
void handle_message(const std::string& message) {
    // Iterates over a copy because an observer may register or unregister callbacks while it runs.
    // One removed during this round is still called for this message.
    const std::set<Social::messagecallback_t> observers = Social::callbacks;
    for (Social::messagecallback_t observer : observers)
        observer(message);

    std::string dialogword, dialogresult, response;
    resptr<JSONValue> parsed;
    bool haveparsed = false;
    const auto is = [&](const char* text) { return message == text; };

    if (is("GP:AuthComplete")) {
        Social::GPLoggedIn = true;
    } else if (stringhelper::has_prefix(message, "GP:LoggedIn:")) {
        // 12 is the length of "GP:LoggedIn:", so "GP:LoggedIn:abc" stores "abc".
        Social::GPUserID = message.substr(12);
    } else if (is("GP:AuthError")) {
        Social::GPLoggedIn = false;
        Social::GPUserID.clear();
    } else if (is("AG:AuthComplete")) {
        Social::AGLoggedIn = true;
    } else if (stringhelper::has_prefix(message, "AG:LoggedIn:")) {
        Social::AGUserID = message.substr(12);
    } else if (is("AG:AuthError")) {
        Social::AGLoggedIn = false;
        Social::AGUserID.clear();
    } else if (is("FB:AuthComplete")) {
        // Only saves the token; FBLoggedIn changes when "FB:LoggedIn" arrives.
        Social::StoreToken();
    } else if (is("FB:AuthError")) {
        Social::StoreToken();
        Social::FBLoggedIn = false;
    } else if (is("GC:AuthError")) {
        Social::GCLoggedIn = false;
    } else if (is("FB:AuthCancel") || is("FB:LoggedOut")) {
        Social::FBLoggedIn = false;
        // The parameters must be emptied before StoreToken, which reads them back from the
        // platform layer; in the other order the old token would be saved again.
        Social::SetParam("FBAccessToken", "");
        Social::SetParam("FBAccessExpires", "");
        Social::StoreToken();
    } else if (is("FB:LoggedIn")) {
        // Only a forced request still waiting at the head is sent again: after it completed, the parameter
        // holds a stale request whose answer would go to whichever request is at the head then.
        if (Social::mode == force_mode && !Social::requestqueue.empty() && Social::requestqueue.front().sent &&
            Social::requestqueue.front().force) {
            Social::FBLoggedIn = true;
            // Calls the platform directly, because DoNextRequest returns at once for a head
            // already marked sent. "FBRequestParams" still holds this head's text, as no other
            // request can have gone out since.
            Social_FBRequest();
            ++Social::tryconunter;
        }
        // With a request still under way this one is queued behind it; otherwise it is sent
        // immediately.
        Social::FBRequestUserID();
        if (!Social::RequiresUserID) Social::FBLoggedIn = true;
    } else if (is("GC:LoggedIn")) {
        Social::GCLoggedIn = true;
    } else if (is("FB:RequestFBError") || is("FB:RequestError") || is("FB:InvalidRequest")) {
        // Wraps the message as JSON so that failures take the same path as real answers:
        // "FB:RequestError" becomes {"error":"FB:RequestError"}, from which GetErrorMsg returns
        // "FB:RequestError".
        response = "{\"error\":\"" + message + "\"}";
    } else if (is("FB:RequestComplete")) {
        response = stringhelper::escaped_unicode_to_utf8(Social_GetConfigParam("FBLastResult"));
        parsed = JSON::Parse(response.c_str());
        // Needed beside parsed, because a null there can also mean that parsing was tried and
        // failed.
        haveparsed = true;
        // A forced request goes out at most three times: errors seen with the counter at 0 and 1
        // each start a login, whose "FB:LoggedIn" sends the request again and raises the counter;
        // at 2 the error goes to the callback. An unparsable answer counts as an error here too.
        if (!Social::GetErrorMsg(parsed).empty() && Social::tryconunter < 2 && Social::mode == force_mode) {
            // An empty response skips the completion block below, so the request stays at the head
            // for "FB:LoggedIn" to find.
            response.clear();
            Social::FBLogin(true);
        }
    } else if (is("FB:InvalidDialogRequest")) {
        dialogword = "INVALIDREQUEST";
    } else if (is("FB:DialogCancel")) {
        dialogword = "CANCELED";
    } else if (is("FB:DialogError")) {
        dialogword = "ERROR";
    } else if (is("FB:DialogFBError")) {
        dialogword = "FBERROR";
    } else if (is("FB:DialogComplete")) {
        // Only a completed dialog has a result; for the other outcomes the callback gets an empty
        // one.
        dialogresult = Social_GetConfigParam("FBLastDialogResult");
        dialogword = "OK";
    } else if (is("FB:TokenExtended")) {
        Social::StoreToken();
    } else if (message.find(":ScoresUploadFailed:") != std::string::npos ||
               message.find(":ScoresUploaded") != std::string::npos) {
        complete_platform_post(message);
    }

    if (!dialogword.empty()) {
        // Set before the callback runs, since FBDialog refuses to open a dialog while this is
        // empty.
        Social::dialogresponse = dialogword;
        // A copy: the callback may open the next dialog, which replaces it.
        const Social::dialogcallback_t callback = Social::DialogCallback;
        if (callback) callback(Social::dialogresponse, dialogresult);
    }

    if (!response.empty() && !Social::requestqueue.empty()) {
        // The head leaves before its callback runs: the callback may queue (and so send) the next request.
        Social::requestitem head = std::move(Social::requestqueue.front());
        Social::requestqueue.erase(Social::requestqueue.begin());
        if (head.callback) {
            if (!haveparsed) parsed = JSON::Parse(response.c_str());
            // The callback gets this text beside the parsed answer; it is empty on success.
            const std::string error = Social::GetErrorMsg(parsed);
            head.callback(parsed, error, head.userdata);
        }
        // Does nothing if the callback has already caused the new head to be sent.
        Social::DoNextRequest();
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Life cycle and messages

void Social::Initialise(SDL_Window* window) {
    // Must come before load_configuration, which may switch this off again through the "enable"
    // member. Messages already waiting in messagequeue are kept for the next Refresh.
    enabled = true;
    FBid.clear();
    requestqueue.clear();
    DialogCallback = nullptr;
    FBLoggedIn = GCLoggedIn = AGLoggedIn = GPLoggedIn = false;
    callbacks.clear();
    mode.clear();
    tryconunter = 0;
    dialogresponse = "-";
    GPUserID.clear();
    AGUserID.clear();
    // A stored window means the platform layer was set up by an earlier call, so a repeated call
    // only resets the state above. Terminate clears the window, which makes the next call run in
    // full.
    if (socwindow) return;

    socwindow = window;
    // The saved token is handed over before load_configuration, so it is there when Social_Init
    // starts.
    SetParam("FBAccessToken", DataManager::ReadString("FBAccessToken", ""));
    SetParam("FBAccessExpires", DataManager::ReadString("FBAccessExpires", ""));
    load_configuration();
    scorequery_cb = nullptr;
    scorequery_result = nullptr;
}

void Social::Terminate() {
    socwindow = nullptr;
    Social_Terminate();
    scorequery_result = nullptr;
    // Emptied after Social_Terminate, so messages pushed during the shutdown are dropped too.
    std::lock_guard<std::mutex> lock(messagemutex);
    messagequeue.clear();
}

void Social::Reset() {
    Terminate();
    // Waiting requests are discarded without their callbacks being called.
    requestqueue.clear();
    callbacks.clear();
    DialogCallback = nullptr;
    dialogresponse = "-";
    FBLoggedIn = GCLoggedIn = AGLoggedIn = GPLoggedIn = false;
    FBid.clear();
    GPUserID.clear();
    AGUserID.clear();
    mode.clear();
    tryconunter = 0;
    enabled = true;
    RequiresUserID = false;
    scoreRequestQueue.clear();
    scoreBuffer.clear();
    api_requests.clear();
    scorequery_cb = nullptr;
    fbnamerequest.clear();
    Score_ResetCache();
}

void Social::Refresh() {
    std::deque<std::string> messages;
    {
        std::lock_guard<std::mutex> lock(messagemutex);
        // The swap keeps the lock short and handles the messages outside it. A handler may
        // therefore call PushToQueue without deadlocking on the non-recursive mutex; its message
        // waits for the next Refresh.
        messages.swap(messagequeue);
    }
    for (const std::string& message : messages)
        handle_message(message);
    // Comes after the messages, so a post completed just now makes room for the next in the same
    // call.
    dispatch_platform_post();
}

void Social::Restored() {
    Social_Restored();
}

void Social::InitLogin() {
    Social_InitLogin();
}

void Social::PushToQueue(const std::string& message) {
    SDL_Log("SocManager msg: %s\n", message.c_str());
    std::lock_guard<std::mutex> lock(messagemutex);
    messagequeue.push_back(message);
}

void Social::RegisterCallback(messagecallback_t callback) {
    // A null callback is ignored, and because this is a set, registering one twice still gives one
    // call per message.
    if (callback) callbacks.insert(callback);
}

void Social::UnregisterCallback(messagecallback_t callback) {
    callbacks.erase(callback);
}

// ---------------------------------------------------------------------------------------------------------
// Requests

void Social::FBRequest(const std::string& params, bool force, requestcallback_t callback, uint32_t userdata) {
    requestitem item;
    item.params = params;
    item.force = force;
    item.callback = std::move(callback);
    item.userdata = userdata;
    requestqueue.push_back(std::move(item));
    DoNextRequest();
}

void Social::DoNextRequest() {
    // One request at a time: parameters and result each travel through a single named slot, so a
    // second send would overwrite the first.
    if (requestqueue.empty() || requestqueue.front().sent) return;
    requestitem& head = requestqueue.front();
    head.sent = true;
    SetParam("FBRequestParams", head.params);
    if (head.force) {
        // The mode describes the request at the head, and handle_message checks it before logging
        // in again.
        mode = force_mode;
        tryconunter = 0;
    } else {
        mode = "FBRequest";
    }
    Social_FBRequest();
}

void Social::FBRequestUserID() {
    // Not forced, so an error ends in useridcallback instead of starting another login, whose
    // "FB:LoggedIn" would queue yet another id request.
    FBRequest("me|GET|fields|id,gender,birthday", false, &useridcallback, 0);
}

void Social::useridcallback(resptr<JSONValue>& result, const std::string& error, uint32_t) {
    // On an error an id from earlier is kept, unless RequiresUserID is set, in which case it is
    // cleared below. An empty error also implies that result is not null, as GetErrorMsg reports
    // null as an error.
    if (error.empty()) {
        const std::string* id = social_member_string(result, "id");
        FBid = id ? *id : std::string();
    }
    if (!FBid.empty() && error.empty()) {
        const std::string* gender = social_member_string(result, "gender");
        const std::string* birthday = social_member_string(result, "birthday");
        // A detail absent from the answer is stored as empty, replacing any earlier value.
        DataManager::StoreString("UserGender", gender ? *gender : std::string());
        DataManager::StoreString("UserBirthday", birthday ? *birthday : std::string());
        DataManager::WriteProperties();
        if (RequiresUserID) FBLoggedIn = true;
    } else if (RequiresUserID) {
        FBid.clear();
    }
}

void Social::FBLogin(bool force) {
    SetParam("FBForeceLogin", force ? "1" : "0");
    Social_FBLogin();
}

void Social::FBLogout() {
    // The local state and the saved token are cleared at once, without waiting for the
    // "FB:LoggedOut" message.
    FBLoggedIn = false;
    FBid.clear();
    SetParam("FBAccessToken", "");
    SetParam("FBAccessExpires", "");
    StoreToken();
    Social_FBLogout();
}

void Social::StoreToken() {
    // The properties file is written owner-only (DataManager): the token is nobody else's to read.
    DataManager::StoreString("FBAccessToken", Social_GetConfigParam("FBAccessToken"));
    DataManager::StoreString("FBAccessExpires", Social_GetConfigParam("FBAccessExpires"));
    DataManager::WriteProperties();
}

std::string Social::GetErrorMsg(const resptr<JSONValue>& result) {
    if (!result) return "Invalid response";
    // Three forms are tried in order: {"error_msg":"x"}, {"error":{"message":"x"}} and
    // {"error":"x"} each give "x".
    if (const std::string* text = social_member_string(result, "error_msg")) return *text;
    if (result->IsObject()) {
        const auto error = result->AsObject().find("error");
        if (error != result->AsObject().end()) {
            if (const std::string* text = social_member_string(error->second, "message")) return *text;
            if (error->second && error->second->IsString()) return error->second->AsString();
        }
    }
    return std::string();
}

// ---------------------------------------------------------------------------------------------------------
// Dialogs and publishing

void Social::FBDialog(const std::string& params, dialogcallback_t callback) {
    // While a dialog is open a further call is ignored, and its callback is never stored or run.
    if (dialogresponse.empty()) return;
    DialogCallback = std::move(callback);
    SetParam("FBDialogParams", params);
    // Marks the dialog as open; handle_message fills it again when the dialog ends.
    dialogresponse.clear();
    Social_FBDialog();
}

namespace {

std::string post_fields() {
    // Pairs each parameter with the key its value follows in the request text. With only
    // FBPostName set to "Quest" the result is "|name|Quest", so it can be appended directly to a
    // path or method.
    const std::pair<std::string, const char*> fields[] = {
        {"FBPostLink", "|link|"},
        {"FBPostPicture", "|picture|"},
        {"FBPostCaption", "|caption|"},
        {"FBPostDescription", "|description|"},
        {"FBPostName", "|name|"},
        {Social::getPostActionKey(), "|actions|"},
    };
    std::string text;
    for (const auto& [parameter, key] : fields) {
        // getPostActionKey returns an empty name for a device type it does not list; the actions
        // are then left out.
        if (parameter.empty()) continue;
        const std::string value = Social_GetConfigParam(parameter);
        if (!value.empty()) text += key + value;
    }
    return text;
}

} // namespace

void Social::FBPublishUser(dialogcallback_t callback) {
    FBDialog("feed" + post_fields(), std::move(callback));
}

void Social::FBPublishApp(requestcallback_t callback, uint32_t userdata) {
    // Forced, so an error answer leads to a new login and a repeat before the callback hears of
    // it.
    FBRequest("me/feed|POST" + post_fields(), true, std::move(callback), userdata);
}

void Social::SetParam(const std::string& name, const std::string& value) {
    Social_SetConfigParam(name, value);
}

std::string Social::getPostActionKey() {
    // Several device types share a key; for example 3, 4, 8 and 9 all read "FBPostActionsAndroid".
    switch (PlatformUtils::GetDeviceType()) {
    case 0: return "FBPostActions";
    case 1:
    case 2: return "FBPostActionsIos";
    case 3:
    case 4:
    case 8:
    case 9: return "FBPostActionsAndroid";
    case 5: return "FBPostActionsWindows";
    case 6: return "FBPostActionsAmazon";
    case 7: return "FBPostActionsOuya";
    case 10: return "FBPostActionsMac";
    case 11: return "FBPostActionsWeb";
    case 12: return "FBPostActionsLinux";
    default: return std::string();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Login state and game services

bool Social::GetFBLoginState() {
    return FBLoggedIn;
}

bool Social::GetGameAPILoginState() {
    return GCLoggedIn || AGLoggedIn || GPLoggedIn;
}

bool Social::GetLoginState() {
    return GetFBLoginState() || GetGameAPILoginState();
}

bool Social::UsesGameCenter() {
    return Social_UsesGameCenter();
}

bool Social::UsesGooglePlay() {
    // Only the exact text "1" counts, whereas UsesAmazonGameCircle accepts any text that is not
    // empty.
    return Social_GetConfigParam("GooglePlayServicesSupport") == "1";
}

bool Social::UsesAmazonGameCircle() {
    return !Social_GetConfigParam("AmazonGameCircleFeatures").empty();
}

bool Social::UsesGameApi() {
    return UsesGameCenter() || UsesGooglePlay() || UsesAmazonGameCircle();
}

std::string Social::getGameCenterIdPrefix() {
    return UsesGameCenter() ? Social_GetConfigParam("GameCenterIdPrefix") : std::string();
}

std::string Social::GetGameAPIUserId() {
    // GPUserID takes precedence when both ids are known; each is cleared by its own service's
    // "AuthError" message.
    if (!GPUserID.empty()) return GPUserID;
    if (!AGUserID.empty()) return AGUserID;
    return GCGetUserId();
}

std::string Social::GCGetUserId() {
    return std::string();
}

void Social::ShowLeaderboards() {
    Social_ShowLeaderbords();
}

void Social::ShowAchievements() {
    Social_ShowAchievements();
}

void Social::GCShowGameCenter() {
    if (UsesGameCenter()) Social_GCShowGameCenter(std::string());
}

void Social::Achievement_Report(const std::string& name, int value) {
    if (UsesGameCenter()) Social_GCReportAchievement(name, value);
    // Called whether or not Game Center is in use, so each platform layer has to provide this
    // function.
    Social_GPReportAchievement(name, value);
}

int Social::Achievement_Status(const std::string&) {
    return 0;
}

void Social::Achievements_ShowInterface() {}

void Social::SendCommand(const std::string&) {}
