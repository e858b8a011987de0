/*
 * Drives the desktop platform layer through its parameters: a request is stored under
 * FBRequestParams, its answer is read back from FBLastResult, and its outcome lands as an "FB:"
 * message in the client's queue. The user id, friend list and name queries are answered on the
 * spot with made-up data, while other requests become downloads that stay pending until a test
 * completes, fails or drops them. The login test goes through a dialog instead and follows the
 * entered id into the layer and into stored data.
 */
#include "kxlib/Multiplatform/SocialPlatform.h"

#include "kxlib/JSON/JSONFile.h"
#include "tests/support/social_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using DesktopSocialLayer = testsupport::SocialTest;

// Sends one request text as Social::DoNextRequest would.
void send_request(const std::string& request) {
    // The call below takes no argument, so the request text has to be in place before it runs.
    Social_SetConfigParam("FBRequestParams", request);
    Social_FBRequest();
}

} // namespace

TEST_F(DesktopSocialLayer, ParametersAreStoredAndANameNeverSetReadsEmpty) {
    EXPECT_EQ(Social_GetConfigParam("FBAppID"), "");
    Social_SetConfigParam("FBAppID", "A");
    Social_SetConfigParam("FBAppID", "B");
    EXPECT_EQ(Social_GetConfigParam("FBAppID"), "B");
    EXPECT_FALSE(Social_UsesGameCenter());
}

TEST_F(DesktopSocialLayer, TheUserIdQueryIsAnsweredWithTheFakeId) {
    send_request("me|GET|fields|id");
    EXPECT_EQ(Social_GetConfigParam("FBLastResult"), R"({"id": ""})");
    socialplatform::dbguserid = "1001";
    // Whatever follows "me|GET": the gender and birthday asked for are simply not there.
    send_request("me|GET|fields|id,gender,birthday");
    EXPECT_EQ(Social_GetConfigParam("FBLastResult"), R"({"id": "1001"})");
    // No frame has run, so both answers and their messages were produced inside the request calls
    // themselves.
    EXPECT_EQ(queued_messages(), (std::vector<std::string>{"FB:RequestComplete", "FB:RequestComplete"}));
    EXPECT_TRUE(testsupport::pending_downloads().empty());
}

TEST_F(DesktopSocialLayer, TheFriendListNamesFifteenFriendsWithTheGame) {
    send_request("me/friends|GET|fields|name,installed");
    const std::string answer = Social_GetConfigParam("FBLastResult");
    // rfind with position 0 can only match at the very start, which makes this a "starts with"
    // check.
    EXPECT_EQ(answer.rfind("{ \"data\": [\n"
                           "  {\"name\": \"User 1001\", \"id\": \"1001\", \"installed\": true},\n"
                           "  {\"name\": \"User 1002\", \"id\": \"1002\", \"installed\": true},\n",
                           0),
              0u);
    const std::string tail = "  {\"name\": \"User 1050\", \"id\": \"1050\", \"installed\": true}]\n}\n";
    // Guards the subtraction below: with a shorter answer the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GT(answer.size(), tail.size());
    EXPECT_EQ(answer.substr(answer.size() - tail.size()), tail);
    // One line break after the opening line, one after each of the 15 friends and one after the
    // closing brace: 1 + 15 + 1 = 17.
    EXPECT_EQ(std::count(answer.begin(), answer.end(), '\n'), 17);
    const resptr<JSONValue> parsed = JSON::Parse(answer.c_str());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(JSONFile::getArray(parsed, "data")->size(), 15u);
    EXPECT_EQ(queued_messages(), std::vector<std::string>{"FB:RequestComplete"});
}

TEST_F(DesktopSocialLayer, NamesAreMadeUpForEveryIdAsked) {
    struct {
        const char* request;
        const char* answer;
    } const cases[] = {
        {"|GET|fields|name,id|ids|1001, 1002",
         "{\n  \"1001\": {\"name\": \"User 1001\", \"id\": \"1001\"},\n"
         "  \"1002\": {\"name\": \"User 1002\", \"id\": \"1002\"}\n}\n"},
        {"|GET|fields|name,id|ids|7", "{\n  \"7\": {\"name\": \"User 7\", \"id\": \"7\"}\n}\n"},
        // No ids: no JSON, which the client reports as an invalid response.
        {"|GET|fields|name,id|ids|", "error"},
    };
    for (const auto& c : cases) {
        send_request(c.request);
        // The blank after the comma in "1001, 1002" does not reach the second key, which is plain
        // "1002".
        EXPECT_EQ(Social_GetConfigParam("FBLastResult"), c.answer) << c.request;
    }
    // The request without ids queued a message as well, so a waiting client is not left without an
    // outcome.
    EXPECT_EQ(Social::messagequeue.size(), 3u);
}

TEST_F(DesktopSocialLayer, OtherRequestsAreDownloadedFromTheGraphServiceWithEncodedValues) {
    const std::string graph = socialplatform::graph_endpoint;
    // Path and method come first, then names and values in pairs. In the second case blanks around
    // the fields are dropped while those inside a value become %20, and "caption", a name without
    // a value, is left out. A path of "null" adds nothing to the URL, and fql.query turns into the
    // path "fql" with its query as q.
    struct {
        const char* request;
        std::string url;
    } const cases[] = {
        {"me/feed|POST|link|L|name|N", graph + "me/feed?link=L&name=N"},
        {" me/feed | POST | name | Two words & more |caption", graph + "me/feed?name=Two%20words%20%26%20more"},
        {"null|GET|method|fql.query|query|SELECT x", graph + "fql?q=SELECT%20x"},
        {"null|GET|fields|id", graph + "?fields=id"},
        // A friends request with other fields than the made-up one's goes to the network.
        {"me/friends|GET|fields|name", graph + "me/friends?fields=name"},
    };
    for (const auto& c : cases) {
        // Planted so that the check after the request shows the old result being cleared when a
        // download starts, not only when it ends.
        Social_SetConfigParam("FBLastResult", "stale");
        send_request(c.request);
        const std::vector<testsupport::download_t> downloads = testsupport::pending_downloads();
        ASSERT_EQ(downloads.size(), 1u) << c.request;
        EXPECT_EQ(downloads[0].url, c.url);
        EXPECT_EQ(Social_GetConfigParam("FBLastResult"), "");
        EXPECT_TRUE(Social::messagequeue.empty()) << c.request;
        // The dropped download ends with its failure, which the next case does not look for.
        testsupport::drop_downloads();
        Social::messagequeue.clear();
    }
}

TEST_F(DesktopSocialLayer, ARequestOfFewerThanTwoFieldsIsRefusedWithOneMessage) {
    // "me||" has two bars and is still refused, so empty parts do not count as fields; neither do
    // the blanks around a lone bar.
    for (const char* request : {"", "me", "me||", " | "}) {
        Social::messagequeue.clear();
        send_request(request);
        EXPECT_EQ(queued_messages(), std::vector<std::string>{"FB:InvalidRequest"}) << request;
    }
    EXPECT_TRUE(testsupport::pending_downloads().empty());
}

TEST_F(DesktopSocialLayer, AFinishedDownloadBecomesTheResponseAndAnEmptyOrFailedOneAnError) {
    send_request("me/feed|POST|link|L");
    // at(0) throws if no download was started, which fails the test instead of reading past the
    // end.
    testsupport::complete_download(testsupport::pending_downloads().at(0).id, R"({"id":"post_1"})");
    EXPECT_EQ(Social_GetConfigParam("FBLastResult"), R"({"id":"post_1"})");
    EXPECT_TRUE(socialplatform::requestBuffer.empty());

    send_request("me/feed|POST|link|L");
    // The transfer itself succeeds here; it is the empty body that turns it into an error.
    testsupport::complete_download(testsupport::pending_downloads().at(0).id, "");
    send_request("me/feed|POST|link|L");
    testsupport::fail_download(testsupport::pending_downloads().at(0).id);
    EXPECT_EQ(queued_messages(),
              (std::vector<std::string>{"FB:RequestComplete", "FB:RequestError", "FB:RequestError"}));
    EXPECT_TRUE(testsupport::pending_downloads().empty());
}

TEST_F(DesktopSocialLayer, TheDesktopLoginAsksForAFakeUserId) {
    Social_FBLogin();
    // Asked with the last id entered, "fbuser" the first time.
    EXPECT_EQ(DataManager::ReadString("FBDebugID", ""), "fbuser");
    // Button 1 accepts the entered text; button 2, further down, cancels.
    PlatformUtils::buttonClicked(1, "1001");
    PlatformUtils::Refresh();
    EXPECT_EQ(socialplatform::dbguserid, "1001");
    // The order matters to a listener: the authorisation is reported before the login.
    EXPECT_EQ(queued_messages(), (std::vector<std::string>{"FB:AuthComplete", "FB:LoggedIn"}));
    EXPECT_EQ(Social_GetConfigParam("FBAccessToken").size(), 9u);
    EXPECT_EQ(Social_GetConfigParam("FBAccessExpires").size(), 11u);
    // Kept for the next run.
    DataManager::Terminate();
    // Restarting the data manager means the id read next must have outlived the shutdown.
    DataManager::Initialise();
    EXPECT_EQ(DataManager::ReadString("FBDebugID", ""), "1001");

    Social::messagequeue.clear();
    Social_FBLogin();
    PlatformUtils::buttonClicked(2, "9999");
    PlatformUtils::Refresh();
    // Cancelling discards the typed 9999: neither the stored id nor the one in use changes.
    EXPECT_EQ(queued_messages(), std::vector<std::string>{"FB:AuthCancel"});
    EXPECT_EQ(DataManager::ReadString("FBDebugID", ""), "1001");
    EXPECT_EQ(socialplatform::dbguserid, "1001");
}
