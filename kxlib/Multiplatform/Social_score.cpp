// The score-service half of Social: requests to the score service one at a time over the platform's
// transfers, score posts there or through the platform layer, and the leaderboard query that joins the
// user's id, the friend list and display names with the level scores.
#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Multiplatform/Social.h"
#include "kxlib/Multiplatform/SocialPlatform.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/Tools/StringEncoder.h"
#include "kxlib/stdh/clock.h"

#include <SDL_log.h>
#include <SDL_rwops.h>

#include <cmath>
#include <cstdint>
#include <limits>

// Runs two chains over shared static state. The first is a queue: a request text is appended, the
// head goes out as a download, and the transfer's callback removes it, answers it and starts the
// next. The second is the leaderboard query, which passes through user id, friend list, level
// scores and names, each answer starting the next step and cached data letting a step be skipped.
// A non-empty scorequery_cb marks a query as running; the answer handlers return at once without
// it, and both endings clear it before calling it.
const char* const Social::default_score_url = "https://scores.palevanegames.com/api";

// Oldest first. An item stays here, marked sent, while its transfer runs, and so holds back the
// ones behind it.
std::vector<Social::scoreRequestItem> Social::scoreRequestQueue;
// Filled through a stream by the running transfer and cleared before each new one, so it belongs
// to one transfer at a time.
std::vector<unsigned char> Social::scoreBuffer;
// The id given to the latest transfer; the first one gets 1.
int32_t Social::scoreSendCounter = 0;
// Posts in the platform's form are collected here. Score_DoNextRequest does not look at this list.
std::vector<Social::api_request_t> Social::api_requests;
Social::scorequerycallback_t Social::scorequery_cb;
bool Social::scorequery_friendsonly = false;
bool Social::scorequery_myscore = false;
uint32_t Social::scorequery_levelid = 0;
uint32_t Social::scorequery_offset = 0;
uint32_t Social::scorequery_limit = 0;
// Keeps the level scores while the missing names are being asked for.
resptr<JSONValue> Social::scorequery_result;
// Display names by user id, filled from the friend list and from name answers.
std::map<std::string, std::string> Social::fbnames;
// Ids asked for and not yet answered. What is left after the answer gets a substitute name.
std::set<std::string> Social::fbnamerequest;
// Ids of friends who have the application installed, joined with commas as the score service's
// 'userlist' takes them.
std::string Social::FriendList;
// Zero means that no list has been fetched, or that the cache was reset.
uint32_t Social::FriendListLastUpdateTime = 0;

namespace {

// Ten minutes.
constexpr uint32_t friend_list_lifetime_ms = 600000;
// Tested before an answer's names are added, so the cache can grow past this by one answer's
// worth.
constexpr size_t max_cached_names = 1000;

// The service reads texts between single quotes: a value holding a quote or a backslash could end its text
// early and add fields of its own.
bool quotable(const std::string& value) {
    return value.find_first_of("'\\") == std::string::npos;
}

// With an idle queue the item is handled before this returns: it is sent, or, when it cannot be
// sealed, its callback is already called with a null answer.
void queue_score_request(const std::string& text, Social::scorecallback_t callback, uint32_t userdata) {
    Social::scoreRequestItem item;
    item.request = text;
    item.callback = std::move(callback);
    item.userdata = userdata;
    Social::scoreRequestQueue.push_back(std::move(item));
    Social::Score_DoNextRequest(false);
}

// An answer body: "ok" stands for the JSON string, anything else is JSON text, nothing is no answer.
resptr<JSONValue> read_answer(const std::vector<unsigned char>& body) {
    if (body.empty()) return {};
    const std::string text(body.begin(), body.end());
    // The bare word is not valid JSON, so it has to be recognised before the parser sees it.
    if (text == "ok") return new JSONValue("ok");
    return JSON::Parse(text.c_str());
}

// A number member truncated toward zero, clamped to the type: a hostile answer may hold any double.
template <class T>
T score_member_integer(const resptr<JSONValue>& object, const char* name) {
    const double* number = JSONFile::getNumber(object, name, true);
    const double v = std::trunc(*number);
    if (std::isnan(v)) return 0;
    // The limits are tested before the cast because converting a double outside the type's range
    // is undefined. The largest int64_t rounds up to 2^63 as a double, hence ">=" and not ">". For
    // uint32_t, -5.7 is truncated to -5 and gives 0.
    if (v <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (v >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return T(v);
}

// A missing text yields a reference to a static empty string, so the reference is valid either
// way; a found one lives only as long as the object.
const std::string& score_member_text(const resptr<JSONValue>& object, const char* name) {
    static const std::string none;
    const std::string* text = social_member_string(object, name);
    return text ? *text : none;
}

// The leaderboard lines of a level-scores answer: its first element, an array; null otherwise.
const JSONValue::JSONArray* score_lines(const resptr<JSONValue>& answer) {
    // The expected shape is [[line, line]]. [] gives null and so an error, while [[]] gives an
    // empty array, which is a valid answer without lines.
    if (!answer || !answer->IsArray() || answer->AsArray().empty()) return nullptr;
    const resptr<JSONValue>& first = answer->AsArray().front();
    return first && first->IsArray() ? &first->AsArray() : nullptr;
}

// Ends the query with no records. The callback is moved out and the static cleared before the
// call, so that the callback may start a new query without being told "busy".
void end_query(const std::string& error, int ownindex = -1) {
    Social::scorequerycallback_t callback = std::move(Social::scorequery_cb);
    Social::scorequery_cb = nullptr;
    std::vector<Social::score_record_t> none;
    if (callback) callback(none, 0, ownindex, error);
}

void fill_results(const resptr<JSONValue>& answer) {
    const JSONValue::JSONArray* lines = score_lines(answer);
    if (!lines) return end_query("error filling results");
    // One record per line, sized in advance, keeps the own index the same in both lists. A line
    // that is no object leaves its record as constructed.
    std::vector<Social::score_record_t> records(lines->size());
    uint32_t total = 0;
    int own = -1;
    for (size_t i = 0; i < lines->size(); ++i) {
        const resptr<JSONValue>& line = (*lines)[i];
        if (!line || !line->IsObject()) continue;
        Social::score_record_t& record = records[i];
        record.pos = score_member_integer<int32_t>(line, "pos");
        record.score = score_member_integer<int64_t>(line, "score");
        record.extra = score_member_integer<int64_t>(line, "extra");
        const std::string& user = score_member_text(line, "user");
        record.name = Social::fbnames[user];
        // The total is read from the first line alone; it stays 0 when there is no such line or it
        // is no object.
        if (i == 0) total = score_member_integer<uint32_t>(line, "total");
        // The test for an empty id keeps a line without a user from passing as the player's own.
        if (!Social::FBid.empty() && user == Social::FBid) own = int(i);
    }
    // A query for the own score has no use for other lines, so an answer without the player is an
    // error.
    if (Social::scorequery_myscore && own == -1) return end_query("error querying own score");
    Social::scorequerycallback_t callback = std::move(Social::scorequery_cb);
    Social::scorequery_cb = nullptr;
    if (callback) callback(records, total, own, std::string());
}

// Stores the names, fills the gaps and delivers the scores that score_answer put aside.
void names_answer(resptr<JSONValue>& result, const std::string& error, uint32_t) {
    if (!Social::scorequery_cb) return; // the query was reset meanwhile
    // The held scores are taken over before the checks, so an error leaves no old answer in the
    // static.
    resptr<JSONValue> held = Social::scorequery_result;
    Social::scorequery_result = nullptr;
    if (!error.empty() || !result || !result->IsObject()) return end_query("error querying fb names");
    for (const auto& [key, entry] : result->AsObject()) {
        const std::string& id = score_member_text(entry, "id");
        if (id.empty()) continue;
        // An entry with an id but no name is stored with an empty name. As its id is erased from
        // the open ones, it gets no substitute.
        Social::fbnames[id] = score_member_text(entry, "name");
        Social::fbnamerequest.erase(id);
    }
    // Ids the service did not answer get a name such as "User 1001". Being cached, they are not
    // asked for again by the next query.
    for (const std::string& id : Social::fbnamerequest)
        Social::fbnames[id] = "User " + id;
    Social::fbnamerequest.clear();
    fill_results(held);
}

void score_answer(resptr<JSONValue>& result, uint32_t) {
    if (!Social::scorequery_cb) return;
    const JSONValue::JSONArray* lines = score_lines(result);
    if (!lines) return end_query("error querying scores");
    // This must come before the missing ids are collected: cleared later, the cache would lose
    // names that fill_results is about to read.
    if (Social::fbnames.size() > max_cached_names) Social::fbnames.clear();
    Social::fbnamerequest.clear();
    std::string ids;
    for (const resptr<JSONValue>& line : *lines) {
        if (!line || !line->IsObject()) continue;
        const std::string& user = score_member_text(line, "user");
        // Skips users already named and those already collected. With user 7 cached, lines of
        // users 5, 7 and 5 give "5".
        if (Social::fbnames.count(user) || Social::fbnamerequest.count(user)) continue;
        ids += (ids.empty() ? "" : ",") + user;
        Social::fbnamerequest.insert(user);
    }
    if (ids.empty()) return fill_results(result);
    // The result is needed again once the names are there, after this callback has ended, so a
    // copy is kept. It is set before the request because names_answer reads it.
    Social::scorequery_result = JSONFile::cloneJSON(result);
    Social::FBRequest("|GET|fields|name,id|ids|" + ids, false, &names_answer, 0);
}

// The own score takes precedence over the friends filter. With neither, user and list stay empty
// and are left out of the request, which makes the query cover everyone.
void score_query() {
    std::string user, list;
    if (Social::scorequery_myscore) {
        user = Social::FBid;
    } else if (Social::scorequery_friendsonly) {
        user = Social::FBid;
        list = Social::FriendList;
    }
    Social::Score_GetLevelScores(Social::scorequery_levelid, user, list, Social::scorequery_limit,
                                 Social::scorequery_offset, &score_answer, 0, 0, std::string());
}

void friends_answer(resptr<JSONValue>& result, const std::string& error, uint32_t) {
    if (!Social::scorequery_cb) return;
    const JSONValue::JSONArray* data = JSONFile::getArray(result, "data");
    if (!error.empty() || !result || !result->IsObject() || !data) return end_query("error querying friend list");
    Social::FriendList.clear();
    for (const resptr<JSONValue>& friendentry : *data) {
        const std::string& id = score_member_text(friendentry, "id");
        const bool* installed = JSONFile::getBool(friendentry, "installed", false);
        // Only friends with "installed" present and true are listed: if 1001 has it and 1002 does
        // not, the list is "1001".
        if (id.empty() || !installed || !*installed) continue;
        Social::FriendList += (Social::FriendList.empty() ? "" : ",") + id;
        // Caching the friends' names here usually spares the separate name request after the
        // scores.
        Social::fbnames[id] = score_member_text(friendentry, "name");
    }
    // Stamped for an empty list too, so a player without such friends does not cause a new fetch
    // with each query.
    Social::FriendListLastUpdateTime = kxclock::ticks();
    score_query();
}

void friends_then_scores() {
    // Unsigned subtraction gives the right age even across a wrap of the tick counter: from
    // 4294967000 to 200 it is 496 ms.
    const uint32_t since = kxclock::ticks() - Social::FriendListLastUpdateTime;
    if (!Social::scorequery_friendsonly || (Social::FriendListLastUpdateTime != 0 && since < friend_list_lifetime_ms))
        return score_query();
    Social::FBRequest("me/friends|GET|fields|name,installed", false, &friends_answer, 0);
}

void id_answer(resptr<JSONValue>& result, const std::string& error, uint32_t) {
    if (!Social::scorequery_cb) return;
    // On an error the stored id is left alone. An answer without an id empties it, and the next
    // line ends the query.
    if (error.empty()) Social::FBid = score_member_text(result, "id");
    if (!error.empty() || Social::FBid.empty()) return end_query("error querying fb id");
    friends_then_scores();
}

// The score-service form of the entries, or the platform's.
std::string score_entries(const std::map<uint32_t, uint32_t>& scores, bool platform) {
    const std::string prefix = Social_GetConfigParam("GameCenterIdPrefix");
    std::string text;
    for (const auto& [level, score] : scores) {
        // "%lu" needs an unsigned long, which uint32_t is not on every platform.
        const unsigned long l = level, s = score;
        // Levels 3 and 4 with scores 500 and 70 give "'3':500,'4':70" for the service and, with
        // the prefix "lv", "lv3,500|lv4,70" for the platform.
        text += platform ? stringhelper::format("%s%s%lu,%lu", text.empty() ? "" : "|", prefix.c_str(), l, s)
                         : stringhelper::format("%s'%lu':%lu", text.empty() ? "" : ",", l, s);
    }
    return text;
}

std::string score_entries(const std::map<uint32_t, std::pair<int64_t, int64_t>>& scores, bool platform) {
    const std::string prefix = Social_GetConfigParam("GameCenterIdPrefix");
    std::string text;
    for (const auto& [level, values] : scores) {
        const unsigned long l = level;
        // The 64-bit values are turned into text first, because the width of long differs between
        // platforms.
        const std::string score = std::to_string(values.first), extra = std::to_string(values.second);
        // Level 3 with the pair (500, 2) gives "'3':[500,2]" for the service and, with the prefix
        // "lv", "lv3,500,2" for the platform.
        text += platform ? stringhelper::format("%s%s%lu,%s,%s", text.empty() ? "" : "|", prefix.c_str(), l,
                                                score.c_str(), extra.c_str())
                         : stringhelper::format("%s'%lu':[%s,%s]", text.empty() ? "" : ",", l, score.c_str(),
                                                extra.c_str());
    }
    return text;
}

// The opening of a post to the score service, or "" when the token cannot be quoted.
bool post_opening(std::string& opening) {
    const std::string token = Social_GetConfigParam("FBAccessToken");
    if (!quotable(token)) {
        SDL_Log("Score api: the access token holds a quote; the scores are not posted\n");
        return false;
    }
    // Two braces stay open here, and the callers close them with "}}". The leading '{' is also
    // what makes Score_DoNextRequest seal the text as a post.
    opening = stringhelper::format("{'token':'%s','data':{", token.c_str());
    return true;
}

// A platform post is only stored, together with its callback; one for the score service enters the
// queue and may go out at once.
void queue_post(const std::string& text, bool platform, Social::scorecallback_t callback, uint32_t userdata) {
    if (!platform) return queue_score_request(text, std::move(callback), userdata);
    Social::api_request_t request;
    request.kind = "postscores";
    request.callback = std::move(callback);
    request.userdata = userdata;
    request.data = text;
    Social::api_requests.push_back(std::move(request));
}

// Callers tell a failure by the null answer. The callback runs inside the call that made the
// request, not later.
void answer_none(Social::scorecallback_t& callback, uint32_t userdata) {
    resptr<JSONValue> none;
    if (callback) callback(none, userdata);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Requests to the score service

void Social::Score_GetLevelScores(uint32_t level, const std::string& userid, const std::string& userlist,
                                  uint32_t limit, uint32_t offset, scorecallback_t callback, uint32_t userdata,
                                  uint32_t score, const std::string& appid) {
    const std::string app = appid.empty() ? Social_GetConfigParam("FBAppID") : appid;
    if (!quotable(userid) || !quotable(userlist) || !quotable(app)) {
        SDL_Log("Score api: a user id or application id holds a quote; the query is not sent\n");
        return answer_none(callback, userdata);
    }
    // Optional parts are left out altogether rather than sent empty, and a score of 0 counts as
    // not given.
    const std::string user = userid.empty() ? "" : stringhelper::format(",'userid':'%s'", userid.c_str());
    const std::string list = userlist.empty() ? "" : stringhelper::format(",'userlist':'%s'", userlist.c_str());
    const std::string scorepart = score ? stringhelper::format(",'score':%d", int(score)) : "";
    // Level 3, user 1001, offset 0, limit 10 and application 77 give
    // [{'level':'3','userid':'1001','offset':0,'limit':10,'appid':'77'}]. The leading '[' marks
    // the text as a query for Score_DoNextRequest.
    queue_score_request(stringhelper::format("[{'level':'%d'%s%s%s,'offset':%d,'limit':%d,'appid':'%s'}]",
                                             int(level), user.c_str(), list.c_str(), scorepart.c_str(),
                                             int(offset), int(limit), app.c_str()),
                        std::move(callback), userdata);
}

void Social::Score_GetUserFullProgress(const std::string& userid, scorecallback_t callback, uint32_t userdata) {
    if (UsesGameCenter()) return;
    Score_GetUserFullProgressFB(userid, std::move(callback), userdata);
}

void Social::Score_GetUserFullProgressFB(const std::string& userid, scorecallback_t callback,
                                         uint32_t userdata) {
    const std::string app = Social_GetConfigParam("FBAppID");
    if (!quotable(userid) || !quotable(app)) {
        SDL_Log("Score api: a user id or application id holds a quote; the query is not sent\n");
        return answer_none(callback, userdata);
    }
    queue_score_request(stringhelper::format("[{'user':'%s','appid':'%s'}]", userid.c_str(), app.c_str()),
                        std::move(callback), userdata);
}

void Social::Score_PostAllUserScores(const std::map<uint32_t, uint32_t>& scores, scorecallback_t callback,
                                     uint32_t userdata) {
    if (UsesGameApi()) return queue_post(score_entries(scores, true), true, std::move(callback), userdata);
    std::string opening;
    if (!post_opening(opening)) return answer_none(callback, userdata);
    // A whole post reads {'token':'abc','data':{'3':500}}.
    queue_post(opening + score_entries(scores, false) + "}}", false, std::move(callback), userdata);
}

void Social::Score_PostAllUserScores2(const std::map<uint32_t, std::pair<int64_t, int64_t>>& scores,
                                      scorecallback_t callback, uint32_t userdata) {
    const bool gamecenter = UsesGameCenter(), platform = UsesGameApi();
    std::string opening;
    if (!gamecenter && !post_opening(opening)) return answer_none(callback, userdata);
    const std::string closing = gamecenter ? "" : "}}";
    queue_post(opening + score_entries(scores, platform) + closing, platform, std::move(callback), userdata);
}

// Without skip only the head is considered, and nothing happens while it is under way, which keeps
// transfers one at a time. With skip the first unsent item is taken, past those already sent.
void Social::Score_DoNextRequest(bool skip) {
    if (scoreRequestQueue.empty()) return;
    size_t index = 0;
    if (!skip) {
        if (scoreRequestQueue.front().sent) return;
    } else {
        while (index < scoreRequestQueue.size() && scoreRequestQueue[index].sent)
            ++index;
        if (index == scoreRequestQueue.size()) return;
    }
    scoreRequestItem& item = scoreRequestQueue[index];
    // Marked before anything else, so that a nested call does not pick the same item again.
    item.sent = true;

    std::string payload;
    char letter = 'p';
    bool answerable = !item.request.empty();
    // The first character decides the form: '{' is a post, sealed and sent under 'p'; '[' is a
    // query, percent-encoded under 'q'; any other text is percent-encoded under 'p'.
    if (answerable && item.request[0] == '{') {
        const std::string sealed = StringEncoder::rsa_encode(item.request, nullptr);
        // Without the service's key there is nothing to send: an empty post would only be refused there.
        answerable = !sealed.empty();
        if (!answerable) SDL_Log("Score api: the post cannot be sealed; it is not sent\n");
        payload = StringEncoder::base64_encode(sealed, true);
    } else if (answerable) {
        letter = item.request[0] == '[' ? 'q' : 'p';
        payload = StringEncoder::url_encode(item.request, "-_.~");
    }
    if (!answerable) {
        // Answered at once without a fetch; it leaves the queue so that the next one is not held up.
        scoreRequestItem done = std::move(item);
        // Taken out before its callback runs, because the callback may queue requests and so move
        // the vector's items, which would leave the reference item dangling.
        scoreRequestQueue.erase(scoreRequestQueue.begin() + std::ptrdiff_t(index));
        answer_none(done.callback, done.userdata);
        return Score_DoNextRequest(false);
    }

    const std::string scoreurl = Social_GetConfigParam("ScoreAPIUrl");
    // From here on the item holds its URL instead of its text; Score_InternalCallback compares it
    // with the transfer's URL.
    item.request = stringhelper::format("%s?%c=", scoreurl.empty() ? default_score_url : scoreurl.c_str(), letter) +
                   payload;
    scoreBuffer.clear();
    if (++scoreSendCounter <= 0) scoreSendCounter = 1;
    item.sendtime = scoreSendCounter;
    // The id travels in the user pointer. A pointer to the item would not do, since the vector
    // moves its items when it grows or loses its head.
    PlatformUtils::DownloadData(AssetHelper::RWFromVector(&scoreBuffer, 4096, 0, false), item.request,
                                &Score_InternalCallback, reinterpret_cast<void*>(intptr_t(item.sendtime)));
}

void Social::Score_InternalCallback(PlatformUtils::transferItem_t_* transfer) {
    if (!transfer) return;
    if (transfer->stream) {
        SDL_RWclose(transfer->stream);
        transfer->stream = nullptr;
    }
    const int32_t id = int32_t(reinterpret_cast<intptr_t>(transfer->user));
    auto it = scoreRequestQueue.begin();
    while (it != scoreRequestQueue.end() && !(it->sent && it->sendtime == id))
        ++it;
    // An answer that matches no sent item removes nothing; the first unsent request is started
    // instead.
    if (it == scoreRequestQueue.end()) {
        SDL_Log("Score api: Invalid / extra download item! Got result from url %s", transfer->url.c_str());
        return Score_DoNextRequest(true);
    }
    // Stays null unless the transfer reached 100, so a failed download reaches the callback as a
    // null answer.
    resptr<JSONValue> result;
    if (transfer->progress == 100) {
        result = read_answer(scoreBuffer);
        scoreBuffer.clear();
    } else {
        SDL_Log("Score api: download progress = %d%%, result: %s, userdata %d, item userdata %d\n",
                transfer->progress, transfer->result.c_str(), int(it->userdata), int(id));
    }
    if (transfer->url != it->request)
        SDL_Log("Score api: mismatch!\nitem  url %s !=\nscore url %s !\n", transfer->url.c_str(),
                it->request.c_str());
    // The request matched by its id leaves the queue even on a URL mismatch: it was the head and sent, and
    // left there it would hold every later request for good.
    scoreRequestItem done = std::move(*it);
    // Erased before the callback, which may queue further requests. If it has started one already,
    // the call after it finds a sent head and does nothing.
    scoreRequestQueue.erase(it);
    if (done.callback) done.callback(result, done.userdata);
    Score_DoNextRequest(false);
}

// ---------------------------------------------------------------------------------------------------------
// The leaderboard query

void Social::Score_GetLevelScores2(uint32_t level, uint32_t limit, uint32_t offset, bool friendsonly,
                                   bool myscore, scorequerycallback_t callback) {
    // A second query is refused through its own callback, and the running one keeps its settings.
    if (scorequery_cb) {
        std::vector<score_record_t> none;
        if (callback) callback(none, 0, 0, "busy");
        return;
    }
    // An empty callback could not mark the query as running, so nothing is asked.
    if (!callback) return;
    scorequery_cb = std::move(callback);
    scorequery_friendsonly = friendsonly;
    scorequery_myscore = myscore;
    scorequery_levelid = level;
    scorequery_offset = offset;
    scorequery_limit = limit;
    if (UsesGameCenter()) {
        // The platform's leaderboard would answer, but its answers have no handling in this build: end the
        // query rather than leave every later one "busy".
        Social_GCGetLevelScores(int(level), int(offset), int(limit), friendsonly, myscore, nullptr);
        return end_query("error querying scores");
    }
    // Scores of everyone need no identity. The other queries first need the user's id, which is
    // fetched once and then kept in FBid; an own-score query without the friends filter passes
    // straight through friends_then_scores.
    if (!friendsonly && !myscore) return score_query();
    if (FBid.empty()) return FBRequest("me|GET|fields|id", false, &id_answer, 0);
    friends_then_scores();
}

// Leaves FBid and a running query alone. The zero time makes the next friends query fetch the list
// anew.
void Social::Score_ResetCache() {
    fbnames.clear();
    FriendList.clear();
    FriendListLastUpdateTime = 0;
}

// Empty like the two below: the Game Center branch above passes no callback and ends the query
// itself.
void Social::score_GCFillResults() {}

void Social::score_GCNameResultCallback(const std::string&) {}

void Social::score_GCscorecallback(const std::string&, int) {}
