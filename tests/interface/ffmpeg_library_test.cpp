#include "interface/ffmpeg_library.h"

#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

TEST(FfmpegLibrary, AHoldOpensThemWithEveryFunctionOnceUntilTheLastRelease) {
    ASSERT_FALSE(ffmpeg_library()) << "a test before this one kept a hold";
    const ffmpeg_library_t* library = ffmpeg_library_hold();
    ASSERT_TRUE(library);
    EXPECT_EQ(ffmpeg_library(), library);
    EXPECT_EQ(ffmpeg_library_hold(), library);
#define FFMPEG_CHECK(name) EXPECT_TRUE(library->name) << #name;
    FFMPEG_FUNCTIONS(FFMPEG_CHECK)
#undef FFMPEG_CHECK
    // They are FFmpeg's own: memory from one is freed by another.
    void* block = library->av_malloc(64);
    ASSERT_TRUE(block);
    library->av_freep(&block);
    EXPECT_FALSE(block);
    ffmpeg_library_release();
    EXPECT_EQ(ffmpeg_library(), library);
    ffmpeg_library_release();
    EXPECT_FALSE(ffmpeg_library());
    // A release without a hold changes nothing; the next hold opens them again.
    ffmpeg_library_release();
    const ffmpeg_library_t* again = ffmpeg_library_hold();
    ASSERT_TRUE(again);
    block = again->av_malloc(64);
    ASSERT_TRUE(block);
    again->av_freep(&block);
    ffmpeg_library_release();
    EXPECT_FALSE(ffmpeg_library());
}

TEST(FfmpegLibrary, AMissingLibraryOrFunctionGivesNoneWithOneLogLine) {
    testsupport::LogCapture log;
    const char* missing[] = {"libavutil.so.57", "libqtv_no_such_library.so.1"};
    EXPECT_FALSE(ffmpeg_library_open(missing, 2));
    EXPECT_EQ(log.count("libqtv_no_such_library.so.1"), 1);
    // A library that is there but is not FFmpeg's.
    const char* other[] = {"libz.so.1"};
    EXPECT_FALSE(ffmpeg_library_open(other, 1));
    EXPECT_EQ(log.count("av_dict_free is missing"), 1);
    EXPECT_EQ(log.count("Video:"), 2);
}
