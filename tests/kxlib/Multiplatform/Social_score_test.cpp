/*
 * Follows the score client from call to callback. Queries and sealed posts wait in
 * scoreRequestQueue and leave as downloads, normally one at a time, and each answer goes to its
 * callback with the caller's userdata. With a game service switched on, posts go through platform
 * calls instead and are completed by "GP:" messages. A leaderboard query chains several steps:
 * user id and friend list where needed, then the scores, then the names still unknown, and it ends
 * at the first step that fails. The callbacks write their arguments as text into the fixture's
 * answers, so a test compares plain strings.
 */
#include "kxlib/Multiplatform/Social.h"

#include "kxlib/Tools/StringEncoder.h"
#include "kxlib/Tools/cipher_constants.h"
#include "tests/support/fake_clock.h"
#include "tests/support/json_describe.h"
#include "tests/support/log_capture.h"
#include "tests/support/rsa_test_key.h"
#include "tests/support/social_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Tests cut this known head off a download's URL to get at the query or the payload behind it.
const std::string score_url = "http://127.0.0.1/score";

// The score client with its service configured: application id "A", access token "T".
class ScoreClient : public testsupport::SocialTest {
  protected:
    // The encoder and the cipher constants are shared by the whole process and some tests install
    // a key, so both are reset here and again in TearDown. The parameters are set after start(),
    // which fills in parameters of its own.
    void SetUp() override {
        SocialTest::SetUp();
        StringEncoder::reset();
        cipher_constants::reset();
        start();
        Social::SetParam("ScoreAPIUrl", score_url);
        Social::SetParam("FBAppID", "A");
        Social::SetParam("FBAccessToken", "T");
        answers.clear();
    }
    void TearDown() override {
        StringEncoder::reset();
        cipher_constants::reset();
        SocialTest::TearDown();
    }

    // The one download under way.
    static testsupport::download_t only_download() {
        const std::vector<testsupport::download_t> downloads = testsupport::pending_downloads();
        EXPECT_EQ(downloads.size(), 1u);
        // The check above only records a failure and goes on, so an empty list has to be caught
        // here before it is indexed.
        return downloads.empty() ? testsupport::download_t{} : downloads[0];
    }
    // The text a query download carries.
    static std::string sent_query() {
        // Returns the query in readable form: the fixed head is cut off and the percent encoding
        // undone. As only_download() is used, each call also checks that exactly one transfer is
        // pending.
        const std::string url = only_download().url;
        const std::string head = score_url + "?q=";
        EXPECT_EQ(url.rfind(head, 0), 0u) << url;
        return StringEncoder::url_decode(url.substr(head.size()));
    }
    // The platform goes first in each frame, so messages it queues can be handled by the client in
    // that same frame.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            PlatformUtils::Refresh();
            Social::Refresh();
        }
    }

    Social::scorecallback_t record() {
        // Writes "result|userdata", with "null" for a missing result. The lambda holds a pointer
        // to the fixture, so it must not be called after the test has ended.
        return [this](resptr<JSONValue>& result, uint32_t userdata) {
            answers.push_back((result ? testsupport::describe(result) : std::string("null")) + "|" +
                              std::to_string(userdata));
        };
    }
    Social::scorequerycallback_t record_query() {
        return [this](std::vector<Social::score_record_t>& records, uint32_t total, int own,
                      const std::string& error) {
            // Writes "error|total|own", then "pos:name:score:extra" for each record.
            // "|42|-1|1:User 77:800:0" reads as no error, a total of 42, no line of the user's
            // own, and one record.
            std::string text = error + "|" + std::to_string(total) + "|" + std::to_string(own);
            for (const Social::score_record_t& r : records)
                text += "|" + std::to_string(r.pos) + ":" + r.name + ":" + std::to_string(r.score) + ":" +
                        std::to_string(r.extra);
            answers.push_back(text);
        };
    }

    std::vector<std::string> answers;
};

// A level-scores answer of (user, pos, score) lines, the first with the total.
std::string scores_answer(const std::vector<std::pair<std::string, int>>& lines, int total) {
    std::string text = "[[";
    for (size_t i = 0; i < lines.size(); ++i) {
        // Position is the index plus one and extra is the index itself, so a mixed-up record shows
        // in both. {{"77", 800}} with total 1 gives
        // [[{"user":"77","pos":1,"score":800,"extra":0,"total":1}]].
        text += (i ? "," : "") + std::string("{\"user\":\"") + lines[i].first + "\",\"pos\":" +
                std::to_string(i + 1) + ",\"score\":" + std::to_string(lines[i].second) + ",\"extra\":" +
                std::to_string(i) + (i == 0 ? ",\"total\":" + std::to_string(total) : "") + "}";
    }
    return text + "]]";
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Requests

TEST_F(ScoreClient, QueriesAreWrittenInTheServicesQuotedFormAndPercentEncoded) {
    // An empty user, an empty user list and a score of 0 are left out of the text, while an empty
    // application id falls back to the configured "A".
    struct {
        const char* user;
        const char* list;
        uint32_t score;
        const char* appid;
        const char* text;
    } const cases[] = {
        {"", "", 0, "A", "[{'level':'5','offset':0,'limit':10,'appid':'A'}]"},
        {"U", "", 300, "A", "[{'level':'5','userid':'U','score':300,'offset':0,'limit':10,'appid':'A'}]"},
        {"U", "1,2", 0, "", "[{'level':'5','userid':'U','userlist':'1,2','offset':0,'limit':10,'appid':'A'}]"},
        {"", "", 0, "Other app", "[{'level':'5','offset':0,'limit':10,'appid':'Other app'}]"},
    };
    for (const auto& c : cases) {
        // The limit of 10 is passed before the offset of 0, though the text lists the offset
        // first.
        Social::Score_GetLevelScores(5, c.user, c.list, 10, 0, record(), 0, c.score, c.appid);
        EXPECT_EQ(sent_query(), c.text);
        const std::string url = only_download().url;
        // The search starts behind the service address, whose own colon would otherwise match.
        EXPECT_EQ(url.find_first_of("[{' ,:}]", score_url.size()), std::string::npos) << url;
        testsupport::drop_downloads();
        // The queue is emptied by hand as well, so that no leftover request can hold back the next
        // case's query.
        Social::scoreRequestQueue.clear();
    }
    Social::Score_GetUserFullProgress("U", record(), 0);
    EXPECT_EQ(sent_query(), "[{'user':'U','appid':'A'}]");
    testsupport::drop_downloads();
    Social::scoreRequestQueue.clear();

    // Without a configured URL the built-in service is asked.
    Social::SetParam("ScoreAPIUrl", "");
    Social::Score_GetLevelScores(1, "", "", 1, 0, record(), 0, 0, "");
    EXPECT_EQ(only_download().url.rfind(std::string(Social::default_score_url) + "?q=", 0), 0u);
}

TEST_F(ScoreClient, AnswersAreOkJsonOrNothing) {
    testsupport::LogCapture log;
    // Only the exact body "ok" is taken as a plain word; with a line break behind it the same word
    // is neither that nor JSON and gives null. The 4 is the userdata, which comes back with
    // failures too.
    struct {
        const char* body;
        const char* answer;
    } const cases[] = {
        {"ok", "\"ok\"|4"}, {"ok\n", "null|4"}, {"[[{\"pos\":1}]]", "[[{pos:1}]]|4"}, {"", "null|4"},
        {"{\"error\":", "null|4"},
    };
    for (const auto& c : cases) {
        answers.clear();
        Social::Score_GetLevelScores(1, "", "", 1, 0, record(), 4, 0, "");
        testsupport::complete_download(only_download().id, c.body);
        EXPECT_EQ(answers, std::vector<std::string>{c.answer}) << c.body;
    }
    answers.clear();
    Social::Score_GetLevelScores(1, "", "", 1, 0, record(), 4, 0, "");
    testsupport::fail_download(only_download().id, "no route");
    EXPECT_EQ(answers, std::vector<std::string>{"null|4"});
    // A failed transfer is logged with progress -1 and the platform's reason, though the callback
    // gets no more than null.
    EXPECT_EQ(log.count("Score api: download progress = -1%, result: no route, userdata 4"), 1);
    // Failed requests leave the queue like answered ones; one that stayed would block those behind
    // it.
    EXPECT_TRUE(Social::scoreRequestQueue.empty());
}

TEST_F(ScoreClient, RequestsGoOneAtATimeAndAStrayTransferDoesNotStallThem) {
    testsupport::LogCapture log;
    Social::Score_GetLevelScores(1, "", "", 1, 0, record(), 1, 0, "");
    Social::Score_GetLevelScores(2, "", "", 1, 0, record(), 2, 0, "");
    Social::Score_GetLevelScores(3, "", "", 1, 0, record(), 3, 0, "");
    // Three requests are queued but only the first is under way, which sent_query() checks by
    // expecting a single download.
    EXPECT_EQ(sent_query(), "[{'level':'1','offset':0,'limit':1,'appid':'A'}]");

    // The platform reports another URL for the transfer: the request it belongs to still completes.
    const testsupport::download_t first = only_download();
    {
        // The lock covers the change to the shared download table, and the braces release it
        // before the transfer is completed.
        std::lock_guard<std::mutex> lock(PlatformUtils::PUMutex);
        PlatformUtils::downloads.getItem(first.id)->url = "http://127.0.0.1/redirected";
    }
    testsupport::complete_download(first.id, "ok");
    EXPECT_EQ(answers, std::vector<std::string>{"\"ok\"|1"});
    // The differing URL is logged but does not decide anything: the answer still reached the
    // callback with userdata 1, and the second request went out.
    EXPECT_EQ(log.count("Score api: mismatch!"), 1);
    EXPECT_EQ(sent_query(), "[{'level':'2','offset':0,'limit':1,'appid':'A'}]");

    // A transfer no request sent: the next unsent request goes out beside the running one.
    PlatformUtils::transferItem_t_ stray;
    // The user field ties a transfer to its request, and 9999 belongs to none in the queue. The
    // cast through intptr_t gives the number the width of a pointer.
    stray.user = reinterpret_cast<void*>(intptr_t(9999));
    stray.url = "http://elsewhere/";
    stray.progress = 100;
    Social::Score_InternalCallback(&stray);
    EXPECT_EQ(log.count("Score api: Invalid / extra download item! Got result from url http://elsewhere/"), 1);
    EXPECT_EQ(testsupport::pending_downloads().size(), 2u);
    ASSERT_EQ(Social::scoreRequestQueue.size(), 2u);
    // Requests 2 and 3 are now both under way and must carry different sendtime values, even when
    // sent in quick succession.
    EXPECT_NE(Social::scoreRequestQueue[0].sendtime, Social::scoreRequestQueue[1].sendtime);
}

// ---------------------------------------------------------------------------------------------------------
// Score posts

TEST_F(ScoreClient, PostsAreSealedForTheServiceUnderItsKey) {
    const testsupport::RsaTestKey& key = testsupport::RsaTestKey::get();
    cipher_constants::setRsaPubKey(key.stored_form());
    // The levels are passed as 7 and 3 but expected as 3 and 7, so the payload is ordered by level
    // number.
    Social::Score_PostAllUserScores({{7, 75}, {3, 120}}, record(), 5);
    const std::string head = score_url + "?p=";
    std::string url = only_download().url;
    ASSERT_EQ(url.rfind(head, 0), 0u);
    const std::string payload = url.substr(head.size());
    // These three characters belong to standard Base64 but cause trouble in a URL's query: a plus
    // may be read as a blank, for example. The payload must do without them and still be accepted
    // by base64_decode.
    EXPECT_EQ(payload.find_first_of("+/="), std::string::npos);
    EXPECT_EQ(key.open(StringEncoder::base64_decode(payload)), "{'token':'T','data':{'3':120,'7':75}}");
    // The first post has to be answered before the second is made, or the second would wait in the
    // queue.
    testsupport::complete_download(only_download().id, "ok");
    EXPECT_EQ(answers, std::vector<std::string>{"\"ok\"|5"});

    // 9000000000 is beyond the 32-bit limit of 4294967295, so it shows that scores keep their
    // 64-bit range; the -5 does the same for the sign of the second value.
    Social::Score_PostAllUserScores2({{3, {120, -5}}, {1, {9000000000, 0}}}, record(), 6);
    url = only_download().url;
    EXPECT_EQ(key.open(StringEncoder::base64_decode(url.substr(head.size()))),
              "{'token':'T','data':{'1':[9000000000,0],'3':[120,-5]}}");
}

TEST_F(ScoreClient, APostThatCannotBeSealedOrQuotedIsAnsweredAtOnceAndNotSent) {
    testsupport::LogCapture log;
    // No key: the desktop build's default.
    Social::Score_PostAllUserScores({{3, 120}}, record(), 1);
    // Without a key the post ends here; it is not sent unsealed.
    EXPECT_EQ(log.count("Score api: the post cannot be sealed"), 1);

    cipher_constants::setRsaPubKey(testsupport::RsaTestKey::get().stored_form());
    // The post above already went through the encoder without a key, so the encoder is put back to
    // its start state once a key is installed.
    StringEncoder::reset();
    // Written between quotes, this token would end its own string after T and add a data object
    // with 999999 for level 1. Escaping is not attempted: a token with a quote stops the post.
    Social::SetParam("FBAccessToken", "T','data':{'1':999999}}");
    Social::Score_PostAllUserScores({{3, 120}}, record(), 2);
    Social::Score_PostAllUserScores2({{3, {1, 2}}}, record(), 3);
    EXPECT_EQ(log.count("Score api: the access token holds a quote"), 2);
    // The same rule holds for user ids in queries, for a quote here and for a backslash in the
    // next call.
    Social::Score_GetLevelScores(1, "U'", "", 1, 0, record(), 4, 0, "");
    Social::Score_GetUserFullProgress("\\", record(), 5);

    // No frame has run and no download was completed, so these refusals reached the callbacks from
    // within the calls, in call order.
    EXPECT_EQ(answers, (std::vector<std::string>{"null|1", "null|2", "null|3", "null|4", "null|5"}));
    EXPECT_TRUE(testsupport::pending_downloads().empty());
    EXPECT_TRUE(Social::scoreRequestQueue.empty());
}

TEST_F(ScoreClient, WithAGameServiceScoresArePostedThroughThePlatformOneAtATime) {
    Social::SetParam("GooglePlayServicesSupport", "1");
    Social::SetParam("GameCenterIdPrefix", "qtv.");
    std::vector<std::string> posted;
    socialplatform::set_observer([&posted](const std::string& call, const std::string& argument) {
        // The observer hears other platform calls too, so only the score posts are kept.
        if (call.find("PostScores") != std::string::npos) posted.push_back(call + "(" + argument + ")");
    });
    Social::Score_PostAllUserScores({{7, 75}, {3, 120}}, record(), 1);
    Social::Score_PostAllUserScores2({{3, {120, -5}}}, record(), 2);
    // A report while nothing was sent completes nothing.
    Social::PushToQueue("GP:ScoresUploaded");
    // Messages are handled before the next post is sent. In the other order the early report would
    // complete the first post within this same frame.
    Social::Refresh();
    EXPECT_TRUE(answers.empty());
    // Each level number gets the configured prefix, and the entries are joined by bars in level
    // order.
    EXPECT_EQ(posted, std::vector<std::string>{"Social_GPPostScores(qtv.3,120|qtv.7,75)"});

    Social::Refresh();
    // The first post is still unanswered, so another frame sends nothing.
    EXPECT_EQ(posted.size(), 1u);
    Social::PushToQueue("GP:ScoresUploaded");
    Social::Refresh();
    // The frame that handles the first post's report also sends the second.
    EXPECT_EQ(posted.back(), "Social_GPPostScores({'token':'T','data':{qtv.3,120,-5}})");
    // The text behind the last colon becomes the error in the result object, so the callback still
    // gets a result and not null.
    Social::PushToQueue("GP:ScoresUploadFailed:quota exceeded");
    Social::Refresh();
    EXPECT_EQ(answers, (std::vector<std::string>{"\"ok\"|1", "{error:\"quota exceeded\"}|2"}));
    EXPECT_TRUE(Social::api_requests.empty());
    EXPECT_TRUE(testsupport::pending_downloads().empty());
}

// ---------------------------------------------------------------------------------------------------------
// The leaderboard query

TEST_F(ScoreClient, ALeaderboardGetsItsNamesFromTheSocialNetwork) {
    // The first flag asks for the friends' leaderboard, the second for the user's own line; with
    // neither set no user id has to be found out first.
    Social::Score_GetLevelScores2(5, 10, 0, false, false, record_query());
    EXPECT_EQ(sent_query(), "[{'level':'5','offset':0,'limit':10,'appid':'A'}]");
    testsupport::complete_download(only_download().id, scores_answer({{"1001", 900}, {"77", 800}}, 42));
    // The names request is answered by the desktop layer in the next frame.
    EXPECT_EQ(Social::requestqueue.size(), 1u);
    frames(1);
    // The total is the service's 42, not the two records delivered, and -1 says that neither line
    // is the user's.
    EXPECT_EQ(answers, std::vector<std::string>{"|42|-1|1:User 1001:900:0|2:User 77:800:1"});
    EXPECT_EQ(Social::fbnames.at("77"), "User 77");

    // Names known: no names request at all.
    answers.clear();
    Social::Score_GetLevelScores2(5, 10, 0, false, false, record_query());
    // This time the answer arrives without a frame, straight from the finished download.
    testsupport::complete_download(only_download().id, scores_answer({{"77", 800}}, 1));
    EXPECT_TRUE(Social::requestqueue.empty());
    EXPECT_EQ(answers, std::vector<std::string>{"|1|-1|1:User 77:800:0"});
}

TEST_F(ScoreClient, AFriendsLeaderboardAsksForTheUserAndHisFriendsFirst) {
    socialplatform::dbguserid = "1002";
    Social::Score_GetLevelScores2(5, 10, 0, true, false, record_query());
    // A second query while this one runs is told at once.
    Social::Score_GetLevelScores2(6, 10, 0, false, false, record_query());
    // The refused query reports an own index of 0, unlike the -1 of a failed step, and the running
    // query goes on undisturbed.
    EXPECT_EQ(answers, std::vector<std::string>{"busy|0|0"});
    answers.clear();
    frames(2); // the user id, then the friend list
    EXPECT_EQ(Social::FBid, "1002");
    EXPECT_EQ(Social::FriendList, socialplatform::dbgfriendlist);
    EXPECT_EQ(sent_query(), "[{'level':'5','userid':'1002','userlist':'" + socialplatform::dbgfriendlist +
                                "','offset':0,'limit':10,'appid':'A'}]");
    testsupport::complete_download(only_download().id, scores_answer({{"1050", 3}, {"1002", 2}}, 2));
    // The own index counts from zero: 1002 stands in the second line, hence 1. No frame runs after
    // the scores arrive, because the friend list has already supplied both names.
    EXPECT_EQ(answers, std::vector<std::string>{"|2|1|1:User 1050:3:0|2:User 1002:2:1"});
}

TEST_F(ScoreClient, TheFriendListIsAskedForAgainAfterTenMinutes) {
    testsupport::FakeClock clock(5000);
    // With the id known, the friend list is the first step and one frame is enough.
    Social::FBid = "1001";
    Social::Score_GetLevelScores2(1, 10, 0, true, false, record_query());
    frames(1);
    testsupport::complete_download(only_download().id, "[[]]");
    ASSERT_EQ(answers.size(), 1u);
    struct {
        uint32_t minutes;
        bool asks;
    } const cases[] = {{9, false}, {11, true}};
    for (const auto& c : cases) {
        // Ten minutes are 600000 ms. The first case is 540000 ms after the last update and uses
        // the stored list, the second 660000 ms after it and asks again.
        clock.set(5000 + c.minutes * 60000);
        Social::Score_GetLevelScores2(1, 10, 0, true, false, record_query());
        // With a fresh list the score download starts at once; with an old one the friend request
        // goes first and the download has to wait for the next frame.
        EXPECT_EQ(Social::requestqueue.size(), c.asks ? 1u : 0u) << c.minutes;
        EXPECT_EQ(testsupport::pending_downloads().size(), c.asks ? 0u : 1u) << c.minutes;
        frames(1);
        testsupport::complete_download(only_download().id, "[[]]");
        // Asking again may move the update time, so it is set back for the ages to be measured
        // from 5000.
        Social::FriendListLastUpdateTime = 5000;
    }
    EXPECT_EQ(answers.size(), 3u);
}

TEST_F(ScoreClient, AnIdTheNamesAnswerLacksIsShownAsUserAndItsId) {
    Social::Score_GetLevelScores2(5, 10, 0, false, false, record_query());
    testsupport::complete_download(only_download().id, scores_answer({{"5", 1}, {"6", 2}}, 2));
    // The graph service leaves one of the two ids out.
    Social_SetConfigParam("FBLastResult", R"({"5": {"name": "Ana", "id": "5"}})");
    frames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"|2|-1|1:Ana:1:0|2:User 6:2:1"});
    // The id that got no name must not stay on the list of names to ask for.
    EXPECT_TRUE(Social::fbnamerequest.empty());
}

TEST_F(ScoreClient, TheNameCacheIsEmptiedOnlyBeyondAThousandNames) {
    for (size_t count : {size_t(1000), size_t(1001)}) {
        Social::fbnames.clear();
        for (size_t i = 0; i < count; ++i) Social::fbnames["n" + std::to_string(i)] = "x";
        Social::fbnames["9"] = "Nine";
        // Adding "9" and removing "n0" leaves the size at exactly 1000 or 1001.
        Social::fbnames.erase("n0");
        answers.clear();
        Social::Score_GetLevelScores2(5, 10, 0, false, false, record_query());
        testsupport::complete_download(only_download().id, scores_answer({{"9", 1}}, 1));
        frames(1);
        // At 1000 names the cached "Nine" is used. At 1001 the cache is emptied first, so the id
        // is asked for again and comes back with the made-up "User 9".
        EXPECT_EQ(answers, std::vector<std::string>{count == 1000 ? "|1|-1|1:Nine:1:0" : "|1|-1|1:User 9:1:0"})
            << count;
    }
}

TEST_F(ScoreClient, AQueryEndsWithTheErrorOfTheStepThatFailed) {
    // No own line in the scores.
    Social::FBid = "1001";
    // The name is cached so that the missing own line is the only thing that can end this query
    // with an error.
    Social::fbnames["2"] = "Two";
    Social::Score_GetLevelScores2(5, 10, 0, false, true, record_query());
    EXPECT_EQ(sent_query(), "[{'level':'5','userid':'1001','offset':0,'limit':10,'appid':'A'}]");
    testsupport::complete_download(only_download().id, scores_answer({{"2", 1}}, 1));
    // Scores that are no leaderboard.
    Social::Score_GetLevelScores2(5, 10, 0, false, false, record_query());
    testsupport::complete_download(only_download().id, "{\"pos\":1}");
    Social::Score_GetLevelScores2(5, 10, 0, false, false, record_query());
    // "ok" is a valid answer for a post but holds no records.
    testsupport::complete_download(only_download().id, "ok");
    // The social network knows no id for the user.
    Social::FBid.clear();
    Social::Score_GetLevelScores2(5, 10, 0, false, true, record_query());
    frames(1);
    // Names that are no object.
    Social::Score_GetLevelScores2(5, 10, 0, false, false, record_query());
    testsupport::complete_download(only_download().id, scores_answer({{"404", 1}}, 1));
    Social_SetConfigParam("FBLastResult", "[]");
    frames(1);
    // Five queries in a row get their own error and none gets "busy", so a failed step also ends
    // the query. Each failure reports a total of 0 and an own index of -1.
    EXPECT_EQ(answers, (std::vector<std::string>{"error querying own score|0|-1", "error querying scores|0|-1",
                                                 "error querying scores|0|-1", "error querying fb id|0|-1",
                                                 "error querying fb names|0|-1"}));
    EXPECT_FALSE(Social::scorequery_cb);
    EXPECT_FALSE(Social::scorequery_result);
}

TEST_F(ScoreClient, HostileNumbersInALeaderboardAreClampedNotTrusted) {
    Social::fbnames["u"] = "U";
    Social::Score_GetLevelScores2(5, 10, 0, false, false, record_query());
    testsupport::complete_download(
        only_download().id,
        R"([[{"user":"u","pos":1e300,"score":-1e300,"extra":2.9,"total":-4}, 7, {"user":"u","score":"12"}]])");
    // Position is held to the 32-bit maximum and score to the 64-bit minimum, 2.9 loses its
    // fraction and the total of -4 becomes 0. The bare 7 still yields a record, an empty one, and
    // a score given as text counts as 0.
    EXPECT_EQ(answers, std::vector<std::string>{"|0|-1|2147483647:U:-9223372036854775808:2|0::0:0|0:U:0:0"});
}
