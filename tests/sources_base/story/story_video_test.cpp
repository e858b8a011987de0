// The story videos: what the legacy thread asks of the cut-scene bridge, the game clock held while a video plays
// and moved past the time it took.
#include "sources_base/story/story_video.h"
#include "sources_base/world/multipl_turns.h"

#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/fake_clock.h"
#include "tests/support/video_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::VideoRequest;
using testsupport::VideoRun;

class StoryVideo : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    static std::vector<std::string> commands(const std::vector<VideoRequest>& requests) {
        std::vector<std::string> names;
        for (const VideoRequest& r : requests) names.push_back(r.command);
        return names;
    }

    // The fake clock starts at 100000 and moves only when a test advances it, which makes the
    // exact times below possible.
    testsupport::FakeClock clock{100000};
};

TEST_F(StoryVideo, ANullOrEmptyNameAsksForNoVideo) {
    // Three calls, one request: the first two have to return before they reach the bridge.
    const auto opened = testsupport::videos_opened([] {
        st_ShowAnim(nullptr);
        st_ShowAnim("");
        st_ShowAnim("intro_human.bik");
    });
    EXPECT_EQ(opened, std::vector<std::string>{"intro_human.bik"});
}

TEST_F(StoryVideo, TheVideoPlaysFullWindowToItsEndAndClosesWithTheClockHeld) {
    // Cut-scenes have to be on, since with them off st_ShowAnim makes no request.
    KellenekCutScenek = true;
    const auto requests = VideoRun().run([] { st_ShowAnim("misc/end_victory.bik"); });
    ASSERT_EQ(commands(requests), (std::vector<std::string>{"OpenBink", "PlayBink", "CloseBink"}));
    const VideoRequest& open = requests[0];
    EXPECT_EQ(open.name, "misc/end_victory.bik");
    EXPECT_EQ(open.p[1], 1) << "full window";
    EXPECT_EQ(open.p[2], 0);
    EXPECT_EQ(open.p[3], 0);
    const VideoRequest& play = requests[1];
    EXPECT_EQ(play.p[0], 1) << "continuous: the legacy thread waits for the end";
    EXPECT_EQ(play.p[1], 0) << "no loop";
    EXPECT_EQ(play.p[2], 0);
    // The paused state is recorded with each request, so this proves the hold covers opening and
    // closing as well as playing. The flag checked next shows that it is released afterwards.
    for (const VideoRequest& r : requests) EXPECT_TRUE(r.paused) << r.command;
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);

    // Not forced: with cut-scenes off the bridge is not asked at all.
    KellenekCutScenek = false;
    EXPECT_TRUE(VideoRun().run([] { st_ShowAnim("misc/end_victory.bik"); }).empty());
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
}

TEST_F(StoryVideo, AVideoThatDoesNotOpenIsNeitherPlayedNorClosed) {
    VideoRun run;
    run.opens = false;
    const auto requests = run.run([] { st_ShowAnim("missing.bik"); });
    EXPECT_EQ(commands(requests), std::vector<std::string>{"OpenBink"});
    // The hold must be released on this early way out too, or the game clock would stay stopped.
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
}

TEST_F(StoryVideo, TheTimeTheVideoTookIsNotCaughtUp) {
    GameStarted = true;
    AktIdo = OldIdo = 100000;
    OldIdo2 = 100003;
    VideoRun run;
    run.on_request = [this](const VideoRequest& r) {
        // Time passes only during PlayBink, as if the video ran for 61234 units, so the clock must
        // read 100000 + 61234 = 161234 afterwards.
        if (r.command == "PlayBink") clock.advance(61234);
    };
    run.run([] { st_ShowAnim("intro_brutal.bik"); });
    EXPECT_EQ(AktIdo, 161234);
    // Both clocks within a step of now: the scheduler finds at most one tick due, not the minute's worth.
    EXPECT_GT(AktIdo - OldIdo, 0);
    EXPECT_LE(AktIdo - OldIdo, 50);
    EXPECT_GT(AktIdo - OldIdo2, 0);
    EXPECT_LE(AktIdo - OldIdo2, 10);
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
}

} // namespace
