/*
 * Drives the static AdManager and checks what it passes on, by recording each call to the platform
 * layer as text and comparing the list. Texts for analytics are checked directly, as they need no
 * running manager. Platform messages take the way back: PushToQueue stores them, and Refresh hands
 * them to the listeners and answers a content error with the next placement of its chain. Manager,
 * properties and heard messages are shared static state, so the fixture resets them around each
 * test. A window has to be given to Initialise before content and events reach the platform.
 */
#include "kxlib/Multiplatform/AdManager.h"

#include "kxlib/Multiplatform/AdPlatform.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "tests/support/asset_folder.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/online_config.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Its address serves as a window handle that isn't null. There is no SDL window behind it, so
// nothing may read through the pointer.
char ad_window_stand_in;
SDL_Window* const ad_window = reinterpret_cast<SDL_Window*>(&ad_window_stand_in);

// The listeners are plain functions and can't capture the fixture, so they write to this shared
// list. The prefix tells which of them was called.
std::vector<std::string> ad_heard;
void ad_listener(const std::string& message) { ad_heard.push_back("1:" + message); }
void ad_other_listener(const std::string& message) { ad_heard.push_back("2:" + message); }

// A home folder for the user properties, a working folder for "ads/ads.json", and every platform call recorded
// as "Name(arguments)".
class AdsManager : public testing::Test {
  protected:
    void SetUp() override {
        // Static state outlives a test, so the manager is stopped before the observer is set;
        // calls made by this stop don't end up in the record.
        AdManager::Terminate();
        AdManager::contentItems.clear();
        DataManager::Terminate();
        // The temporary home folder exists by now, as members are built before SetUp runs.
        // Starting again makes the properties come from that folder.
        DataManager::Initialise();
        ad_heard.clear();
        adplatform::set_observer([this](const std::string& call, const std::string& arguments) {
            calls.push_back(call + "(" + arguments + ")");
        });
    }
    void TearDown() override {
        AdManager::Terminate();
        AdManager::contentItems.clear();
        // The observer holds a pointer to this fixture and has to be removed before the fixture is
        // destroyed. It stays on during the stop above, while the list of calls still exists.
        adplatform::set_observer(nullptr);
        DataManager::Terminate();
    }
    void start() {
        AdManager::Initialise(ad_window);
        // Drops the calls made by the start itself, so tests compare only what follows.
        calls.clear();
    }

    testsupport::TempHome home;
    testsupport::asset_folder_t folder;
    std::vector<std::string> calls;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Analytics texts

TEST(AdTexts, DurationsFallIntoTheirBuckets) {
    // Without steps the upper bounds are inclusive: 180 is still "91-180" and 181 opens the next
    // range. With steps the value is rounded down to a multiple, so 125 with step 60 gives 120 to
    // 120 + 60 - 1. A step of zero or less acts as 1.
    struct {
        uint32_t seconds;
        bool stepped;
        int step;
        const char* text;
    } const cases[] = {
        {0, false, 0, "0"},           {1, false, 0, "1-2"},         {2, false, 0, "1-2"},
        {3, false, 0, "3-5"},         {10, false, 0, "6-10"},       {30, false, 0, "11-30"},
        {31, false, 0, "31-90"},      {180, false, 0, "91-180"},    {181, false, 0, "3min-6min"},
        {540, false, 0, "6min-9min"}, {1800, false, 0, "24min-30min"}, {3600, false, 0, "50min-60min"},
        {3601, false, 0, "60min+"},   {0, true, 0, "0-0"},          {7, true, 0, "7-7"},
        {47, true, 10, "40-49"},      {125, true, 60, "120-179"},   {5, true, -3, "5-5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdManager::timeCategory(c.seconds, c.stepped, c.step), c.text) << c.seconds << " " << c.step;
}

TEST(AdTexts, DurationsAreMillisecondsBetweenTwoTicksAndAnEndOfAllOnesIsNow) {
    testsupport::FakeClock clock(100000);
    // 181999 - 1000 is 180999 ms, which is cut to 180 s, not rounded to 181. One millisecond more
    // reaches the next bucket.
    EXPECT_EQ(AdManager::strDuration("Level", 1000, 181999, false, 0), "Level:91-180");
    EXPECT_EQ(AdManager::strDuration("Level", 1000, 182000, false, 0), "Level:3min-6min");
    // An end before the start wraps around in unsigned arithmetic.
    EXPECT_EQ(AdManager::strDuration("Level", 5000, 4000, false, 0), "Level:60min+");
    // The end value stands for the clock's 100000, so 60000 ms have passed, and 60 s with step 60
    // gives "60-119".
    EXPECT_EQ(AdManager::getDuration(40000, 0xFFFFFFFFu, true, 60), "60-119");
    EXPECT_EQ(AdManager::strPlayTime(), "Playtime:91-180");
}

TEST(AdTexts, ValuesAreNamedAndBucketedBetweenBounds) {
    EXPECT_EQ(AdManager::strBool("Sound", true), "Sound:Yes");
    EXPECT_EQ(AdManager::strBool("Sound", false), "Sound:No");
    EXPECT_EQ(AdManager::strInt("Race", -7), "Race:-7");
    EXPECT_EQ(AdManager::strFloat("Ratio", 2.0f / 3.0f), "Ratio:0.67");
    // The full text would have 202 characters; it is cut at 127 rather than overflowing or
    // failing.
    EXPECT_EQ(AdManager::strInt(std::string(200, 'n'), 1).size(), 127u);

    // A value belongs to the last bound that isn't above it, and the range ends one before the
    // next bound. From 20 to 21 only one value fits, so it is written as "20" without a range;
    // below the first bound a "-" follows it, from the last one on a "+".
    const std::vector<long> bounds{10, 20, 21, 50};
    struct {
        long value;
        const char* text;
    } const cases[] = {{3, "Gold:10-"}, {10, "Gold:10-19"}, {19, "Gold:10-19"}, {20, "Gold:20"},
                       {21, "Gold:21-49"}, {49, "Gold:21-49"}, {50, "Gold:50+"}, {900, "Gold:50+"}};
    for (const auto& c : cases)
        EXPECT_EQ(AdManager::strVectorCategory("Gold", c.value, bounds), c.text) << c.value;
    EXPECT_EQ(AdManager::strVectorCategory("Gold", 5, {}), "Gold:error");
    EXPECT_EQ(AdManager::strVectorCategory("Gold", 5, {9}), "Gold:9-");

    const int array[] = {4, 8, 15};
    // Starts with an entry of its own to show that the vector is replaced, not added to. The count
    // of 2 leaves out the 15.
    std::vector<long> built{99};
    AdManager::buildCategoryVectorFromArray(array, built, 2);
    EXPECT_EQ(built, (std::vector<long>{4, 8}));
}

TEST_F(AdsManager, LaunchesAreCountedAndNamedByTheirBucket) {
    // No property at all counts as the first launch.
    EXPECT_EQ(AdManager::getLaunchNumber(), "Launch number:1");
    struct {
        int launches;
        const char* text;
    } const cases[] = {{0, "Launch number:1-"}, {5, "Launch number:5"},    {6, "Launch number:6-7"},
                       {7, "Launch number:6-7"}, {10, "Launch number:8-10"}, {20, "Launch number:11-20"},
                       {50, "Launch number:21-50"}, {51, "Launch number:51+"}};
    for (const auto& c : cases) {
        DataManager::StoreInt("Launch number", c.launches);
        EXPECT_EQ(AdManager::getLaunchNumber(), c.text) << c.launches;
    }

    DataManager::StoreInt("Launch number", 6);
    // Raises the count from 6 to 7. Both lie in the bucket "6-7", so the text can't show the
    // change and the stored number is read below.
    AdManager::onStartApp();
    EXPECT_EQ(AdManager::getLaunchNumber(), "Launch number:6-7");
    // Written at once: the next start reads it back.
    DataManager::Terminate();
    // Reading the file again shows the count was saved by onStartApp and not merely held in
    // memory.
    DataManager::Initialise();
    EXPECT_EQ(DataManager::ReadInt("Launch number", 0), 7);
}

// ---------------------------------------------------------------------------------------------------------
// Start and configuration

TEST_F(AdsManager, StartHandsTheIdAndEveryConfiguredParameterToThePlatformAndActivatesIt) {
    testsupport::write_ads_json(folder.dir);
    // Fetched before the start, so the id already exists and the expected list can contain it.
    const std::string uuid = DataManager::GetUUID();
    AdManager::Initialise(ad_window);
    const std::vector<std::string> expected{
        "Ad_SetConfigParam(uuid|" + uuid + ")",          "Ad_SetConfigParam(battle_won|BattleWon)",
        "Ad_SetConfigParam(debug|false)",                "Ad_SetConfigParam(frequency|3)",
        "Ad_SetConfigParam(interstitial|ad1->ad2)",      "Ad_Init()",
        "Ad_SetActiveStatus(1)"};
    // The id comes first, then the parameters in order of their names, and all of them before
    // Ad_Init. Activation follows last.
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(AdManager::GetConfigParam("frequency", "x"), "3");
    EXPECT_EQ(AdManager::GetConfigParam("unused", "x"), "x");
    // The id goes to the platform only and doesn't enter the table GetConfigParam reads. The same
    // holds for a value given to SetConfigParam, so both lookups return the fallback.
    EXPECT_EQ(AdManager::GetConfigParam("uuid", "x"), "x");
    AdManager::SetConfigParam("direct", "1");
    EXPECT_EQ(AdManager::GetConfigParam("direct", "none"), "none");

    // A second start changes nothing.
    calls.clear();
    AdManager::Initialise(ad_window);
    EXPECT_TRUE(calls.empty());

    AdManager::Minimized();
    AdManager::Minimized();
    AdManager::Restored();
    AdManager::Terminate();
    // The second Minimized sends nothing, as the status is passed on only when it changes.
    // Terminate deactivates an active platform before it ends it.
    EXPECT_EQ(calls, (std::vector<std::string>{"Ad_SetActiveStatus(0)", "Ad_SetActiveStatus(1)",
                                               "Ad_SetActiveStatus(0)", "Ad_Terminate()"}));
    EXPECT_EQ(AdManager::GetConfigParam("frequency", "x"), "x");
}

TEST_F(AdsManager, WithoutItsConfigurationTheLayerIsNotStartedButTheManagerStillForwards) {
    // The empty text stands for no file at all, since nothing is written in that round; the second
    // round has a file that doesn't parse.
    for (const char* text : {"", "{ broken"}) {
        if (*text) testsupport::write_ads_json(folder.dir, text);
        AdManager::Initialise(ad_window);
        // The id is the single call: Ad_Init and Ad_SetActiveStatus are left out in both rounds.
        ASSERT_EQ(calls.size(), 1u) << text;
        EXPECT_EQ(calls[0].rfind("Ad_SetConfigParam(uuid|", 0), 0u);
        calls.clear();
        AdManager::LogAction("Start", "a:b");
        // LogAction uses the same platform call as LogActionStart. The last argument is 1 here and
        // 2 for a started action.
        EXPECT_EQ(calls, std::vector<std::string>{"Ad_LogActionStart(Start|a:b|1)"});
        calls.clear();
        AdManager::Terminate();
        // Calls from the stop would otherwise be counted in the next round.
        calls.clear();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Content chains

TEST_F(AdsManager, AFailedPlacementHandsTheNextOfItsChainToThePlatform) {
    start();
    testsupport::LogCapture log;
    // Names are trimmed and the empty link is dropped, so b is followed by c. Only the first
    // placement goes to the platform; the others wait in contentItems for a failure.
    AdManager::PrepareContent(" a -> b ->  -> c");
    EXPECT_EQ(calls, std::vector<std::string>{"Ad_PrepareContent(a)"});
    EXPECT_EQ(AdManager::contentItems["b"].next, "c");

    calls.clear();
    AdManager::PushToQueue("content_error:a");
    // Messages take effect in Refresh, not when pushed: this marks a as failed and prepares b.
    AdManager::Refresh();
    EXPECT_EQ(calls, std::vector<std::string>{"Ad_PrepareContent(b)"});
    EXPECT_TRUE(AdManager::contentItems["a"].failed);
    EXPECT_EQ(log.count("AdManager message: content_error:a"), 1);
    EXPECT_EQ(log.count("AdManager skipping content: a->b"), 1);

    // Shown rather than prepared, the fallback is shown too.
    AdManager::ShowContent(" a -> b ->  -> c");
    // Removes what ShowContent itself sent, so the list holds only the reaction to the error.
    calls.clear();
    AdManager::PushToQueue("content_error:a");
    AdManager::Refresh();
    EXPECT_EQ(calls, std::vector<std::string>{"Ad_ShowContent(b)"});

    // The last of a chain failing tries nothing; a name no chain used is only passed on.
    calls.clear();
    AdManager::PushToQueue("content_error:c");
    AdManager::PushToQueue("content_error:zz");
    AdManager::Refresh();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log.count("AdManager skipping content: c->"), 1);
    EXPECT_EQ(log.count("AdManager message: content_error:zz"), 1);
}

TEST_F(AdsManager, ShowingAChainSkipsAPlacementThatFailedInItOnce) {
    start();
    AdManager::ShowContent("a->b");
    AdManager::PushToQueue("content_error:a");
    AdManager::Refresh();
    calls.clear();

    // The failure of a is used up by this call, which shows b at once. The next call finds no mark
    // and tries a again.
    AdManager::ShowContent("a->b");
    AdManager::ShowContent("a->b");
    // A placement last used in another chain does not count as ready.
    AdManager::ShowContent("b->x");
    AdManager::ShowContent("solo");
    AdManager::ShowContent("  ");
    // Five calls give four entries, because the blank name sends nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"Ad_ShowContent(b)", "Ad_ShowContent(a)", "Ad_ShowContent(b)",
                                               "Ad_ShowContent(solo)"}));
}

TEST_F(AdsManager, WithoutAWindowContentAndEventsOnlyLog) {
    testsupport::LogCapture log;
    AdManager::ShowContent("more_games");
    AdManager::PrepareContent("a->b");
    AdManager::LogAction("e", "p");
    AdManager::LogActionStart("e", "p");
    AdManager::LogActionStop("e");
    AdManager::ReportAction("battle_won");
    AdManager::PlaceNotificationBadge("n", 1, 2, 3);
    AdManager::RegisterLocalNotification("t", 4);
    AdManager::ClearLocalNotifications();
    AdManager::Show();
    AdManager::Hide();
    AdManager::Restored();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log.count("AdManager::ShowContent: more_games"), 1);
    // Without a window the chain isn't even taken apart, so no placement is left behind for a
    // later start.
    EXPECT_TRUE(AdManager::contentItems.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Events, notifications and messages

TEST_F(AdsManager, EventsReachTheAnalyticsLogAndNotificationsPassThrough) {
    testsupport::write_ads_json(folder.dir);
    start();
    // Stored after the start and still found in the calls of Show, so the properties are read when
    // Show runs.
    DataManager::StoreString("UserGender", "female");
    testsupport::LogCapture log;
    AdManager::ReportAction("battle_won");
    // ReportAction takes its argument as a configuration key: battle_won leads to the event
    // BattleWon, while a key that isn't configured sends nothing.
    AdManager::ReportAction("nothing_configured");
    AdManager::LogActionStart("Battle", "Race:3");
    AdManager::LogActionStop("Battle");
    AdManager::PlaceNotificationBadge("mail", 1, -2, 3);
    // Clearing has no platform call of its own. It travels as a badge with "clear:" before the
    // name and zeros for the numbers.
    AdManager::ClearNotificationBadge("mail");
    AdManager::RegisterLocalNotification("Come back", 3600);
    AdManager::ClearLocalNotifications();
    // Gender and birthday are sent before Ad_Show, and an unset birthday is sent as an empty
    // value.
    AdManager::Show();
    AdManager::Hide();
    const std::vector<std::string> expected{
        "Ad_LogActionStart(BattleWon||0)",          "Ad_LogActionStart(Battle|Race:3|2)",
        "Ad_LogActionStop(Battle)",                 "Ad_PlaceNotificationBadge(mail|1|-2|3)",
        "Ad_PlaceNotificationBadge(clear:mail|0|0|0)", "Ad_RegisterLocalNotification(Come back|3600)",
        "Ad_ClearLocalNotifications()",             "Ad_SetConfigParam(UserGender|female)",
        "Ad_SetConfigParam(UserBirthday|)",         "Ad_Show()",
        "Ad_Hide()"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(log.count("Flurry: Logging [BattleWon] "), 1);
    EXPECT_EQ(log.count("Flurry: Starting [Battle] Race:3"), 1);
    EXPECT_EQ(log.count("Flurry: Stopping [Battle]"), 1);
}

TEST_F(AdsManager, MessagesReachEveryListenerOnceInOrderOnlyWhileRunning) {
    // Pushed before the start and dropped, as the total of five messages below confirms.
    AdManager::PushToQueue("early");
    start();
    AdManager::RegisterCallback(&ad_listener);
    // A listener registered twice is still called once per message. Removing one that is already
    // gone, as done below, changes nothing either.
    AdManager::RegisterCallback(&ad_listener);
    AdManager::RegisterCallback(&ad_other_listener);
    AdManager::PushToQueue("one");
    AdManager::PushToQueue("two");
    AdManager::Refresh();
    AdManager::UnregisterCallback(&ad_other_listener);
    AdManager::UnregisterCallback(&ad_other_listener);
    AdManager::PushToQueue("three");
    AdManager::Refresh();
    // The first Refresh has emptied the queue, so this one must not deliver "three" again.
    AdManager::Refresh();
    // The order of the listeners isn't fixed, but that of the messages is. Each pair is therefore
    // sorted by itself; sorting all four would hide swapped messages.
    std::vector<std::string> sorted_first(ad_heard.begin(), ad_heard.begin() + 4);
    std::sort(sorted_first.begin(), sorted_first.begin() + 2);
    std::sort(sorted_first.begin() + 2, sorted_first.end());
    EXPECT_EQ(sorted_first, (std::vector<std::string>{"1:one", "2:one", "1:two", "2:two"}));
    EXPECT_EQ(ad_heard.size(), 5u);
    EXPECT_EQ(ad_heard.back(), "1:three");

    AdManager::Terminate();
    AdManager::PushToQueue("late");
    EXPECT_TRUE(AdManager::messagequeue.empty());
}

TEST_F(AdsManager, MessagesPostedFromPlatformThreadsAllArrive) {
    start();
    // The shared list has no lock, so this relies on listeners running in the thread that calls
    // Refresh and not in the one that posts.
    AdManager::RegisterCallback(&ad_listener);
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t)
        posters.emplace_back([&finished] {
            // A content error also takes the path that looks up the chains. No chain uses this
            // name, so the message is simply passed on to the listener.
            for (int i = 0; i < 200; ++i) AdManager::PushToQueue("content_error:none");
            ++finished;
        });
    // The frames go on while the platform posts.
    while (finished < 3) AdManager::Refresh();
    for (std::thread& poster : posters) poster.join();
    // The last thread may post and count itself as finished after the loop's last Refresh has
    // taken the queue. Once the threads have joined, this collects the rest.
    AdManager::Refresh();
    // Three threads with 200 messages each; a lost or doubled message would change the sum.
    EXPECT_EQ(ad_heard.size(), 600u);
}
