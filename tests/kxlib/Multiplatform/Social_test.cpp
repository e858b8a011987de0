/*
 * Takes the social client through its life: start and configuration, platform messages, requests,
 * dialogs, the stored token and the game services. Whatever the platform reports arrives as a text
 * message in a queue, and Social::Refresh() works through it, updating the login state, completing
 * the request or dialog under way and telling registered listeners. Tests therefore push a message
 * or finish a download, run a frame and then look at the state. The client's state is static and
 * outlives a start, so tests that need the configuration read afresh call Social::Reset() first.
 */
#include "kxlib/Multiplatform/Social.h"

#include "kxlib/Tools/TextServer.h"
#include "tests/support/json_describe.h"
#include "tests/support/log_capture.h"
#include "tests/support/online_config.h"
#include "tests/support/social_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using SocialClient = testsupport::SocialTest;

// Shared by the tests, as the observer is a plain function without state of its own; each test
// clears it before counting.
std::vector<std::string> social_heard;
void social_observer(const std::string& message) { social_heard.push_back(message); }

// What request callbacks received: "error|result as JSON|userdata".
std::vector<std::string> completions;
void record_social_completion(resptr<JSONValue>& result, const std::string& error, uint32_t userdata) {
    // A missing result leaves the middle part empty, as in "Invalid response||2".
    const std::string text = result ? testsupport::describe(result) : std::string();
    completions.push_back(error + "|" + text + "|" + std::to_string(userdata));
}

void frame() {
    // The platform runs first, so a finished dialog's messages reach the client in the same frame.
    PlatformUtils::Refresh();
    Social::Refresh();
}

// The desktop login, answered with OK and the given id, as far as the client's next frame.
void answer_login(const std::string& id) {
    PlatformUtils::buttonClicked(1, id.c_str());
    frame();
}

unsigned file_mode(const std::string& path) {
    struct stat st {};
    // A failed stat gives a value outside the permission bits, so a missing file cannot pass for
    // one with the expected mode.
    return stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0xFFFFu;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Start

TEST_F(SocialClient, StartTakesTheStoredTokenAndEveryParameterOfItsConfiguration) {
    // The configuration, the texts and the stored token all have to exist before start(), which is
    // what reads them.
    testsupport::write_social_json(folder.dir);
    folder.write("texts.json", R"({"LOCTEXT_POST_NAME": {"en": "Quorvane Tessaral II"}})");
    // The configured post name is a text key, replaced by its translation during start(), so the
    // text server must already be running by then.
    TextServer::Initialise();
    DataManager::StoreString("FBAccessToken", "T0K3N");
    std::vector<std::string> calls;
    socialplatform::set_observer([&calls](const std::string& call, const std::string&) { calls.push_back(call); });

    start();
    TextServer::Terminate();
    EXPECT_EQ(Social_GetConfigParam("FBAccessToken"), "T0K3N");
    EXPECT_EQ(Social_GetConfigParam("FBAccessExpires"), "");
    EXPECT_EQ(Social_GetConfigParam("FBAppID"), "A");
    EXPECT_EQ(Social_GetConfigParam("FBPostLink"), "http://example.com/unknown/get");
    EXPECT_EQ(Social_GetConfigParam("FBPostName"), "Quorvane Tessaral II");
    EXPECT_EQ(Social_GetConfigParam("level_count"), "12");
    // The table itself is examined because reading a parameter that was never set gives an empty
    // text, which would not tell "left out" from "empty".
    EXPECT_EQ(socialplatform::dbgconfparams.count("skipped"), 0u);
    EXPECT_TRUE(Social::enabled);
    EXPECT_EQ(calls, std::vector<std::string>{"Social_Init"});

    // A second start resets the state but neither reloads nor forgets the parameters.
    testsupport::write_social_json(folder.dir, R"({"FBAppID": "B", "enable": "0"})");
    Social::FBLoggedIn = true;
    Social::dialogresponse = "";
    start();
    EXPECT_FALSE(Social::FBLoggedIn);
    EXPECT_EQ(Social::dialogresponse, "-");
    EXPECT_EQ(Social_GetConfigParam("FBAppID"), "A");
    EXPECT_TRUE(Social::enabled);
    // The platform layer is initialised by the first start only.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SocialClient, OnlyTheTextZeroUnderEnableSwitchesTheClientOff) {
    struct {
        const char* json;
        bool enabled;
    } const cases[] = {{R"({"enable": "0"})", false}, {R"({"enable": false})", true},
                       {R"({"enable": 0})", false},   {R"({"enable": "no"})", true},
                       {"not json", true}};
    for (const auto& c : cases) {
        // Without the reset, start() would keep the configuration of the case before and not read
        // the new file.
        Social::Reset();
        testsupport::write_social_json(folder.dir, c.json);
        start();
        // The number 0 reads as the text "0" and switches the client off, while false and "no" do
        // not. A file that cannot be parsed leaves the client on.
        EXPECT_EQ(Social::enabled, c.enabled) << c.json;
    }
    // This value is from the fourth case: neither the reset nor the unreadable last file removes
    // parameters already set.
    EXPECT_EQ(Social_GetConfigParam("enable"), "no");
}

// ---------------------------------------------------------------------------------------------------------
// Messages

TEST_F(SocialClient, PlatformMessagesSetTheLoginStateOfEachService) {
    start();
    Social::RegisterCallback(&social_observer);
    // Registered twice on purpose; the count after the loop shows that each message is still heard
    // once.
    Social::RegisterCallback(&social_observer);
    social_heard.clear();
    // Each row gives the state after its message, on top of the rows before it. An AuthError
    // clears both the flag and the stored id of its own service and leaves the others alone.
    struct {
        const char* message;
        bool gp, ag, gc;
        const char* gpid;
        const char* agid;
    } const steps[] = {
        {"GP:AuthComplete", true, false, false, "", ""},
        {"GP:LoggedIn:g-17", true, false, false, "g-17", ""},
        {"GP:LoggedIn", true, false, false, "g-17", ""}, // without the colon it matches nothing
        {"AG:AuthComplete", true, true, false, "g-17", ""},
        {"AG:LoggedIn:", true, true, false, "g-17", ""},
        {"GC:LoggedIn", true, true, true, "g-17", ""},
        {"GP:AuthError", false, true, true, "", ""},
        {"AG:LoggedIn:a-3", false, true, true, "", "a-3"},
        {"AG:AuthError", false, false, true, "", ""},
        {"GC:AuthError", false, false, false, "", ""},
        {"Unknown:Thing", false, false, false, "", ""},
    };
    for (const auto& s : steps) {
        Social::PushToQueue(s.message);
        Social::Refresh();
        EXPECT_EQ(Social::GPLoggedIn, s.gp) << s.message;
        EXPECT_EQ(Social::AGLoggedIn, s.ag) << s.message;
        EXPECT_EQ(Social::GCLoggedIn, s.gc) << s.message;
        EXPECT_EQ(Social::GPUserID, s.gpid) << s.message;
        EXPECT_EQ(Social::AGUserID, s.agid) << s.message;
    }
    // Messages the client does not know are passed on to listeners too.
    EXPECT_EQ(social_heard.size(), std::size(steps));
    EXPECT_EQ(social_heard.back(), "Unknown:Thing");
    Social::UnregisterCallback(&social_observer);
    // Removing a listener that is already gone does no harm.
    Social::UnregisterCallback(&social_observer);
    Social::PushToQueue("GP:AuthComplete");
    Social::Refresh();
    // The state checks below still see the message pushed after the listener was removed: the
    // client's own handling does not depend on listeners.
    EXPECT_EQ(social_heard.size(), std::size(steps));
    EXPECT_TRUE(Social::GetGameAPILoginState());
    EXPECT_TRUE(Social::GetLoginState());
    EXPECT_FALSE(Social::GetFBLoginState());
}

TEST_F(SocialClient, MessagesPostedFromAnyThreadBeforeAndAfterStartAllArrive) {
    // The posters are started before start(), so messages may already be waiting when the client
    // comes up. They must be kept until a frame handles them.
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 2; ++t)
        posters.emplace_back([&finished] {
            for (int i = 0; i < 100; ++i) Social::PushToQueue("Unknown:Post");
            // Counted after the thread's last message, so once the counter reaches 2 nothing more
            // will be queued.
            ++finished;
        });
    start();
    // The listener is in place before the first Refresh(), otherwise early messages would be
    // handled without being counted.
    Social::RegisterCallback(&social_observer);
    social_heard.clear();
    while (finished < 2) Social::Refresh();
    for (std::thread& poster : posters) poster.join();
    // Picks up messages queued between the loop's last Refresh() and the end of the posters.
    // Together the two threads sent 2 x 100.
    Social::Refresh();
    EXPECT_EQ(social_heard.size(), 200u);
}

// ---------------------------------------------------------------------------------------------------------
// Requests

TEST_F(SocialClient, RequestsAreSentOneAtATimeAndCompleteInOrder) {
    start();
    completions.clear();
    Social::FBRequest("me/feed|POST|name|first", false, &record_social_completion, 1);
    Social::FBRequest("me/feed|POST|name|second", false, &record_social_completion, 2);
    std::vector<testsupport::download_t> downloads = testsupport::pending_downloads();
    ASSERT_EQ(downloads.size(), 1u);
    // The first request was sent from within FBRequest(), without a frame; the second waits behind
    // it.
    EXPECT_EQ(Social_GetConfigParam("FBRequestParams"), "me/feed|POST|name|first");
    EXPECT_EQ(Social::mode, "FBRequest");

    // A completion without a response completes nothing.
    Social::PushToQueue("FB:RequestComplete");
    Social::Refresh();
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(Social::requestqueue.front().sent);

    testsupport::complete_download(downloads[0].id, R"({"id":"p\u00e9"})");
    Social::Refresh();
    ASSERT_EQ(completions, std::vector<std::string>{"|{id:\"p\xC3\xA9\"}|1"});
    // The frame that completed the first request has already sent the second.
    EXPECT_EQ(Social_GetConfigParam("FBRequestParams"), "me/feed|POST|name|second");

    downloads = testsupport::pending_downloads();
    ASSERT_EQ(downloads.size(), 1u);
    testsupport::complete_download(downloads[0].id, "<html>not json</html>");
    Social::Refresh();
    // A body that is not JSON still completes the request, with an error and a null result, and so
    // frees the queue.
    EXPECT_EQ(completions.back(), "Invalid response||2");
    EXPECT_TRUE(Social::requestqueue.empty());
}

TEST_F(SocialClient, AForcedRequestLogsInAgainTwiceThenDeliversTheError) {
    start();
    completions.clear();
    Social::FBRequest("me/feed|POST|name|N", true, &record_social_completion, 7);
    EXPECT_EQ(Social::mode, "FBRequestForce");
    const std::string error = R"({"error":{"message":"expired token"}})";
    // An error in the response starts a login instead of reaching the callback, and the login
    // sends the same request again. That makes three transfers at most: the first and one after
    // each of the two logins.
    for (int relogin = 1; relogin <= 2; ++relogin) {
        const std::vector<testsupport::download_t> downloads = testsupport::pending_downloads();
        ASSERT_EQ(downloads.size(), 1u) << relogin;
        testsupport::complete_download(downloads[0].id, error);
        Social::Refresh();
        EXPECT_TRUE(completions.empty());
        EXPECT_EQ(Social_GetConfigParam("FBForeceLogin"), "1");
        answer_login("1001");
        // The counter goes up once for each new login and is what ends the cycle.
        EXPECT_EQ(Social::tryconunter, relogin);
        EXPECT_TRUE(Social::FBLoggedIn);
    }
    const std::vector<testsupport::download_t> downloads = testsupport::pending_downloads();
    ASSERT_EQ(downloads.size(), 1u);
    testsupport::complete_download(downloads[0].id, error);
    Social::Refresh();
    // The third error is handed over with both its message and the whole parsed response.
    EXPECT_EQ(completions, std::vector<std::string>{"expired token|{error:{message:\"expired token\"}}|7"});

    // The user-id queries the logins asked for follow, answered on the desktop itself.
    frame();
    frame();
    frame();
    EXPECT_EQ(Social::FBid, "1001");
    EXPECT_TRUE(Social::requestqueue.empty());
}

TEST_F(SocialClient, PlatformFailuresCompleteEvenAForcedRequestAtOnce) {
    start();
    for (const char* failure : {"FB:RequestFBError", "FB:RequestError", "FB:InvalidRequest"}) {
        completions.clear();
        // The request is forced, yet it gets no new login: these failures come from the platform
        // and not from the service's response.
        Social::FBRequest("me/feed|POST|name|N", true, &record_social_completion, 3);
        Social::PushToQueue(failure);
        Social::Refresh();
        // The message serves as the error text and also as the "error" entry of a result made up
        // for the callback, so the result is not null.
        EXPECT_EQ(completions,
                  std::vector<std::string>{std::string(failure) + "|{error:\"" + failure + "\"}|3"});
        // The dropped download ends with its failure, which the next case does not look for.
        testsupport::drop_downloads();
        Social::messagequeue.clear();
    }
    EXPECT_TRUE(Social::requestqueue.empty());
}

TEST_F(SocialClient, ALoginAfterAForcedRequestCompletedDoesNotResendIt) {
    start();
    completions.clear();
    Social::FBRequest("me/feed|POST|name|N", true, &record_social_completion, 1);
    testsupport::complete_download(testsupport::pending_downloads().at(0).id, R"({"id":"1"})");
    Social::Refresh();
    ASSERT_EQ(completions.size(), 1u);
    // The user logs in later on his own: only the user-id query goes out, answered locally.
    Social::PushToQueue("FB:LoggedIn");
    Social::Refresh();
    EXPECT_TRUE(testsupport::pending_downloads().empty());
    EXPECT_EQ(Social::tryconunter, 0);
}

TEST_F(SocialClient, TheUserIdQueryStoresTheIdGenderAndBirthday) {
    start();
    // Calls the query's callback directly, without a request. The result is a named variable
    // because the callback takes it by non-const reference.
    const auto answer = [](const char* json, const char* error) {
        resptr<JSONValue> result = JSON::Parse(json);
        Social::useridcallback(result, error, 0);
    };
    answer(R"({"id":"42","gender":"male"})", "");
    EXPECT_EQ(Social::FBid, "42");
    EXPECT_EQ(DataManager::ReadString("UserGender", "-"), "male");
    // The default "-" tells the two cases apart: the missing birthday was stored as an empty text,
    // not skipped.
    EXPECT_EQ(DataManager::ReadString("UserBirthday", "-"), "");
    // An error leaves the id as it was, unless the login depends on it.
    answer("{}", "down");
    EXPECT_EQ(Social::FBid, "42");
    // From here on a login counts only once the id is known, so a failed query clears the id and
    // ends the login, and the next good answer restores both.
    Social::RequiresUserID = true;
    answer("{}", "down");
    EXPECT_EQ(Social::FBid, "");
    EXPECT_FALSE(Social::FBLoggedIn);
    answer(R"({"id":"43"})", "");
    EXPECT_TRUE(Social::FBLoggedIn);
}

TEST_F(SocialClient, ErrorsAreFoundWhereverTheResponseKeepsThem) {
    // "error_msg" wins over "error". An "error" entry may be a text or an object with a "message";
    // in other shapes, and in responses that are no object, no error is found.
    struct {
        const char* json;
        const char* error;
    } const cases[] = {
        {R"({"error_msg":"a","error":"b"})", "a"},
        {R"({"error":{"message":"c"}})", "c"},
        {R"({"error":"d"})", "d"},
        {R"({"error":{"code":5}})", ""},
        {R"({"error":["e"]})", ""},
        {R"(["error"])", ""},
        {R"("ok")", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Social::GetErrorMsg(JSON::Parse(c.json)), c.error) << c.json;
    // Only a missing response counts as invalid; the parsed ones above without an error give an
    // empty text.
    EXPECT_EQ(Social::GetErrorMsg(resptr<JSONValue>()), "Invalid response");
}

// ---------------------------------------------------------------------------------------------------------
// Dialogs and publishing

TEST_F(SocialClient, OneDialogAtATime) {
    start();
    std::vector<std::string> answers;
    const auto callback = [&answers](const std::string& response, const std::string& result) {
        answers.push_back(response + "|" + result);
    };
    std::vector<std::string> opened;
    socialplatform::set_observer([&opened](const std::string& call, const std::string& argument) {
        if (call == "Social_FBDialog") opened.push_back(argument);
    });
    Social::FBDialog("feed|name|one", callback);
    // Dropped, not queued: the platform is not called, and its callback gets no answer.
    Social::FBDialog("feed|name|two", callback);
    EXPECT_EQ(opened, std::vector<std::string>{"feed|name|one"});
    // Stored before the message is pushed, because the client fetches the dialog's result when it
    // handles the message.
    Social_SetConfigParam("FBLastDialogResult", "post_id=9");
    Social::PushToQueue("FB:DialogComplete");
    Social::Refresh();
    Social::FBDialog("feed|name|three", callback);
    Social::PushToQueue("FB:DialogCancel");
    Social::Refresh();
    EXPECT_EQ(opened, (std::vector<std::string>{"feed|name|one", "feed|name|three"}));
    // The cancelled dialog reports an empty result, not the "post_id=9" of the one before.
    EXPECT_EQ(answers, (std::vector<std::string>{"OK|post_id=9", "CANCELED|"}));
    EXPECT_EQ(Social::dialogresponse, "CANCELED");
}

TEST_F(SocialClient, PostsAreBuiltFromTheConfiguredFieldsAndThisDevicesActions) {
    testsupport::write_social_json(folder.dir);
    start();
    // Actions are configured per platform, and this key picks the ones for the Linux build.
    EXPECT_EQ(Social::getPostActionKey(), "FBPostActionsLinux");
    std::vector<std::string> dialogs;
    socialplatform::set_observer([&dialogs](const std::string& call, const std::string& argument) {
        if (call == "Social_FBDialog") dialogs.push_back(argument);
    });
    // A null callback is accepted; the dialog opens all the same.
    Social::FBPublishUser(nullptr);
    // Link, name and actions are joined by bars in the order the request format expects. No texts
    // are loaded in this test, so the name stays the bare key.
    EXPECT_EQ(dialogs, std::vector<std::string>{"feed|link|http://example.com/unknown/get|name|LOCTEXT_POST_NAME"
                                                "|actions|[{'name':'Play'}]"});
    Social::FBPublishApp(&record_social_completion, 0);
    EXPECT_EQ(Social::requestqueue.back().params, "me/feed|POST|link|http://example.com/unknown/get"
                                                  "|name|LOCTEXT_POST_NAME|actions|[{'name':'Play'}]");
    // Publishing for the application goes out as a forced request, so an expired token leads to a
    // new login instead of an immediate error.
    EXPECT_TRUE(Social::requestqueue.back().force);
}

// ---------------------------------------------------------------------------------------------------------
// Token

TEST_F(SocialClient, TheTokenIsKeptInAnOwnerOnlyPropertiesFileAndClearedOnLogout) {
    start();
    Social::FBLogin(false);
    answer_login("1001");
    // The login copies the token from the platform's parameters into the stored data.
    EXPECT_EQ(DataManager::ReadString("FBAccessToken", ""), Social_GetConfigParam("FBAccessToken"));
    EXPECT_FALSE(DataManager::ReadString("FBAccessToken", "").empty());
    const std::string properties = DataManager::GetDataDir() + "/" + DataManager::GetActiveProfileName() + ".txt";
    EXPECT_EQ(file_mode(properties), 0600u);
    // The mask covers the group and other bits: the directory must give neither any access.
    EXPECT_EQ(file_mode(DataManager::GetDataDir()) & 077, 0u);

    // The next run logs in with the stored token.
    Social::Reset();
    // Resetting the platform layer as well removes the token from its parameters, so the one found
    // after start() can only come from the stored data.
    socialplatform::reset();
    start();
    EXPECT_FALSE(Social_GetConfigParam("FBAccessToken").empty());

    for (const char* logout : {"FB:AuthCancel", "FB:LoggedOut"}) {
        Social_SetConfigParam("FBAccessToken", "t");
        Social::FBLoggedIn = true;
        Social::PushToQueue(logout);
        Social::Refresh();
        EXPECT_FALSE(Social::FBLoggedIn) << logout;
        // The entry is overwritten with an empty text; the default "-" would show if it had never
        // been written.
        EXPECT_EQ(DataManager::ReadString("FBAccessToken", "-"), "") << logout;
    }
    Social_SetConfigParam("FBAccessToken", "t");
    Social::FBid = "9";
    // A logout asked for by the game clears the id and the stored token right away, without
    // waiting for a message or a frame.
    Social::FBLogout();
    EXPECT_EQ(Social::FBid, "");
    EXPECT_EQ(DataManager::ReadString("FBAccessToken", "-"), "");
}

TEST_F(SocialClient, GameServiceSwitchesComeFromTheParameters) {
    start();
    EXPECT_FALSE(Social::UsesGameApi());
    Social::SetParam("GooglePlayServicesSupport", "1");
    EXPECT_TRUE(Social::UsesGooglePlay());
    Social::SetParam("AmazonGameCircleFeatures", "leaderboards");
    EXPECT_TRUE(Social::UsesAmazonGameCircle());
    EXPECT_TRUE(Social::UsesGameApi());
    Social::SetParam("GameCenterIdPrefix", "qtv.");
    EXPECT_EQ(Social::getGameCenterIdPrefix(), "");
    Social::AGUserID = "a";
    // Amazon's id is used only as long as Google Play has none; the next check shows Google's
    // taking over.
    EXPECT_EQ(Social::GetGameAPIUserId(), "a");
    Social::GPUserID = "g";
    EXPECT_EQ(Social::GetGameAPIUserId(), "g");

    std::vector<std::string> calls;
    socialplatform::set_observer([&calls](const std::string& call, const std::string& argument) {
        calls.push_back(call + "(" + argument + ")");
    });
    // Both services are switched on, but the achievement goes to Google Play alone.
    // GCShowGameCenter() leaves no call behind, as the desktop layer has no Game Center.
    Social::Achievement_Report("first_colony", 100);
    Social::GCShowGameCenter();
    Social::ShowLeaderboards();
    EXPECT_EQ(calls, (std::vector<std::string>{"Social_GPReportAchievement(first_colony|100)",
                                               "Social_ShowLeaderbords()"}));
    // The status does not follow from the report: it reads 0 although 100 was just sent.
    EXPECT_EQ(Social::Achievement_Status("first_colony"), 0);
}
