/*
 * Checks the shell's helper functions for asset names, file opening, the data folder and message
 * boxes, then the capture of the window into picture slots. The capture tests set the QTV_ window
 * globals, call SaveScreen and read the outcome from Kepek and from qtvscreen::commandqueue. The
 * queue's length tells the two capture paths apart: handing over a texture image runs the queue,
 * so only the copy is left after it, while a plain capture leaves its whole sequence waiting.
 */
#include "sources_base/shell/kxlibutils.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_commands.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"
#include "tests/support/temp_home.h"

#include <SDL_rwops.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LegacyGlue, RealNamesAreLowerCasedWithForwardSlashes) {
    EXPECT_STREQ(KXL_GetRealName("SOUNDS\\Scroll\\Human\\0001.WAV"), "sounds/scroll/human/0001.wav");
    // Only A to Z change; Latin-1 capitals and other bytes stay.
    EXPECT_STREQ(KXL_GetRealName("\xc9T\xc9/_X-9"), "\xc9t\xc9/_x-9");
    // An empty name is a valid name and comes back empty; only a null name gives null.
    EXPECT_STREQ(KXL_GetRealName(""), "");
    EXPECT_EQ(KXL_GetRealName(nullptr), nullptr);
}

// With the terminator, 511 characters fill 512 bytes. One character more is refused with null, not
// cut short, so a caller must be ready for null on a long name.
TEST(LegacyGlue, RealNamesTakeUpTo511Characters) {
    const std::string longest(511, 'A');
    const char* answer = KXL_GetRealName(longest.c_str());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(std::string(answer), std::string(511, 'a'));
    EXPECT_EQ(KXL_GetRealName(std::string(512, 'A').c_str()), nullptr);
}

// A returned name lasts only until the next call, which writes over it: after the second call,
// first reads "two". Code that needs two names at once has to copy the first.
TEST(LegacyGlue, TheRealNameBufferIsSharedBetweenCalls) {
    char* first = KXL_GetRealName("ONE");
    char* second = KXL_GetRealName("TWO");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "two");
}

TEST(LegacyGlue, FilesOpenThroughTheAssetNameRules) {
    testsupport::LegacyDataDir data;
    data.write("maps/star.dat", "12345");
    SDL_RWops* file = SDL_openfile("MAPS\\Star.DAT", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(SDL_filelength(file), 5);
    // The caller owns the opened file and has to close it.
    SDL_RWclose(file);
    EXPECT_EQ(SDL_openfile("maps/none.dat", "rb"), nullptr);
    EXPECT_EQ(SDL_openfile(nullptr, "rb"), nullptr);
    EXPECT_EQ(SDL_filelength(nullptr), -1);
}

TEST(LegacyGlue, DirectNamesOpenThePathAsWritten) {
    testsupport::TempDir dir;
    dir.write("Upper/Case.TXT", "abc");
    SDL_RWops* file = SDL_openfile((":direct:" + dir.file("Upper/Case.TXT")).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(SDL_filelength(file), 3);
    SDL_RWclose(file);
    // The lower-case path must fail, which shows that the prefix turns off the lower-casing of
    // asset names. This relies on a file system that tells upper from lower case.
    EXPECT_EQ(SDL_openfile((":direct:" + dir.file("upper/case.txt")).c_str(), "rb"), nullptr);
}

TEST(LegacyGlue, TheDataFolderIsADirectPathWithATrailingSlash) {
    testsupport::TempHome home;
    DataManager::Terminate();
    const char* first = KX_GetDataDir(false);
    const std::string expected = ":direct:" + DataManager::GetDataDir(DataManager::STORAGE_INTERNAL) + "/";
    EXPECT_EQ(std::string(first), expected);
    // Compares the pointers, not the text.
    EXPECT_EQ(KX_GetDataDir(false), first) << "the same buffer for the same storage type";
    EXPECT_EQ(std::string(KX_GetDataDir(true)), expected);
    DataManager::Terminate();
}

TEST(LegacyGlue, AMessageBoxKeepsTheStateOfADialogItIsShownOver) {
    PlatformUtils::SetMessageButtonClicked(2);
    char title[] = "Error";
    KXL_MessageBox("Mesh archive missing", title);
    EXPECT_EQ(PlatformUtils::GetMessageButtonClicked(), 2) << "a notice with the tag :noresp and no callback";
    // The clicked button is global state, so it goes back to 0 for the tests that follow.
    PlatformUtils::SetMessageButtonClicked(0);
}

class ScreenCapture : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        Legacy_ResetAll();
        qtv_bridge_reset();
    }
    static void window(int count, int x, int y, int width, int height) {
        QTV_RESIZE_COUNT = count;
        QTV_WINDOW_POSX = x;
        QTV_WINDOW_POSY = y;
        QTV_WINDOW_WIDTH = width;
        QTV_WINDOW_HEIGHT = height;
    }
    // The window area copied by a queued copy command: x, y, width, height.
    static std::vector<uint64_t> copied(const qtv_command_t& command) {
        // EXPECT, because gtest's ASSERT macros can't be used in a function that returns a value.
        EXPECT_EQ(command.handler, &command_glCopyTexSubImage2D);
        return {command.paramlist[4], command.paramlist[5], command.paramlist[6], command.paramlist[7]};
    }
};

TEST_F(ScreenCapture, TheFirstCaptureCreatesTheSlotTextureAtTheWindowSize) {
    window(1, 16, 8, 800, 600);
    SaveScreen(3);
    // The slot is the screen number plus 51: screen 3 uses Kepek[54], screen 5 Kepek[56].
    const KEPLEIROTIPUS& kep = Kepek[54];
    EXPECT_TRUE(kep.loaded);
    EXPECT_NE(kep.texture, 0u);
    // The picture keeps its size of 640 by 480 although the window, and so the copied area, is 800
    // by 600.
    EXPECT_EQ(kep.width, 640);
    EXPECT_EQ(kep.height, 480);
    EXPECT_EQ(kep.layout_stamp, 1);
    // The texture image was handed over (the queue ran), then the copy was queued.
    ASSERT_EQ(qtvscreen::commandqueue.size(), 1u);
    EXPECT_EQ(copied(qtvscreen::commandqueue[0]), (std::vector<uint64_t>{16, 8, 800, 600}));
}

TEST_F(ScreenCapture, WithoutAResizeACaptureOnlyBindsAndCopies) {
    window(1, 0, 0, 640, 480);
    SaveScreen(3);
    const uint32_t texture = Kepek[54].texture;
    // Drops the first capture's leftover copy, so that the count below covers the second capture
    // alone.
    qtvscreen::commandqueue.clear();
    SaveScreen(3);
    EXPECT_EQ(Kepek[54].texture, texture);
    ASSERT_EQ(qtvscreen::commandqueue.size(), 3u) << "no hand-over: nothing ran";
    EXPECT_EQ(qtvscreen::commandqueue[0].handler, &command_glEnable);
    EXPECT_EQ(qtvscreen::commandqueue[1].handler, &command_glBindTexture);
    EXPECT_EQ(qtvscreen::commandqueue[1].paramlist[1], texture);
    EXPECT_EQ(copied(qtvscreen::commandqueue[2]), (std::vector<uint64_t>{0, 0, 640, 480}));
}

TEST_F(ScreenCapture, AfterAResizeTheTextureIsAllocatedAgainAtTheNewSize) {
    window(1, 0, 0, 640, 480);
    SaveScreen(5);
    qtvscreen::commandqueue.clear();
    window(2, 0, 12, 1024, 768);
    SaveScreen(5);
    EXPECT_EQ(Kepek[56].layout_stamp, 2);
    ASSERT_EQ(qtvscreen::commandqueue.size(), 1u) << "the new image was handed over";
    EXPECT_EQ(copied(qtvscreen::commandqueue[0]), (std::vector<uint64_t>{0, 12, 1024, 768}));
}

TEST_F(ScreenCapture, ANewSlotTextureGetsAnImageEvenWhenTheResizeCountMatches) {
    // Before the first layout, and after the slot was freed, the kept count equals the window's.
    window(0, 0, 0, 640, 480);
    SaveScreen(2);
    ASSERT_EQ(qtvscreen::commandqueue.size(), 1u) << "the image was handed over before the copy";
    qtvscreen::commandqueue.clear();

    // The stamp and the resize count are both still 0 here, so only the cleared loaded flag can
    // bring about the new allocation.
    Kepek[53].loaded = false;
    SaveScreen(2);
    ASSERT_EQ(qtvscreen::commandqueue.size(), 1u) << "a freed slot is allocated afresh";
    EXPECT_EQ(copied(qtvscreen::commandqueue[0]), (std::vector<uint64_t>{0, 0, 640, 480}));
}

TEST_F(ScreenCapture, AScreenBeyondThePictureTableIsReportedAndCapturesNothing) {
    testsupport::AssertionCapture checks;
    // By the same sum these reach 107 and -9, one past each end of the table. Each call gives one
    // report and queues nothing.
    SaveScreen(56);
    SaveScreen(-60);
    EXPECT_EQ(checks.reports().size(), 2u);
    EXPECT_TRUE(qtvscreen::commandqueue.empty());
}

} // namespace
