/*
 * Tests PlatformUtils: its upload and download queues, dialogs, picked pictures, and the facts it
 * reports about device, locale and folders. On the desktop nothing moves a transfer or answers a
 * dialog, so the tests play the platform's part by calling the report functions themselves. A
 * report only changes the state of an item; Refresh then runs the completion callbacks, deletes
 * finished items and starts the next in line. Progress reads 0 for an active transfer without
 * news, -2 for a waiting one and -1 for one that failed or is unknown. The service is static, so
 * the fixture initialises it around each test that uses queues or dialogs.
 */
#include "kxlib/Multiplatform/PlatformUtils.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/kx3d.h"
#include "tests/support/temp_home.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Four parallel lists: the same index in each describes the same completion. They are globals
// because the callback is a plain function and can't capture anything.
std::vector<int> completed;
std::vector<int> completed_progress;
std::vector<void*> completed_user;
std::vector<std::string> completed_url;

// Copies the fields out, as the item is deleted once it has been completed and the pointer must
// not be kept.
void record_completion(PlatformUtils::transferItem_t_* item) {
    completed.push_back(item->id);
    completed_progress.push_back(item->progress);
    completed_user.push_back(item->user);
    completed_url.push_back(item->url);
}

// A fresh service per test, with memory streams for transfers; the caller owns those, so the fixture closes
// the ones still open.
class PlatformServices : public testing::Test {
  protected:
    // Initialise comes first because it ends leftover transfers through their callbacks, which may
    // add to these lists; clearing afterwards drops such entries.
    void SetUp() override {
        PlatformUtils::Initialise();
        completed.clear();
        completed_progress.clear();
        completed_user.clear();
        completed_url.clear();
    }
    // Pending transfers are ended before the streams are closed, so the service holds no item with
    // a dead stream.
    void TearDown() override {
        PlatformUtils::Initialise();
        for (SDL_RWops* rw : streams_)
            if (rw) SDL_RWclose(rw);
    }
    // SDL_RWFromMem uses the given memory without copying it. When buffers_ grows, the inner
    // vectors are moved but their heap blocks stay where they are, so earlier streams remain
    // valid. The first 12 of the 64 bytes hold the text, and the rest are zero.
    SDL_RWops* stream() {
        buffers_.emplace_back(64, '\0');
        std::memcpy(buffers_.back().data(), "upload bytes", 12);
        streams_.push_back(SDL_RWFromMem(buffers_.back().data(), 64));
        return streams_.back();
    }
    // The platform closed stream n: it must not be closed again.
    void closed(size_t n) { streams_[n] = nullptr; }
    // Shows what was written through stream n, since stream and buffer share the memory; n counts
    // the calls of stream() in the test from 0.
    std::string buffer(size_t n) const { return std::string(buffers_[n].data(), 12); }

  private:
    // Must outlive the streams that point into it. It does, because TearDown closes them before
    // the members are destroyed.
    std::vector<std::vector<char>> buffers_;
    std::vector<SDL_RWops*> streams_;
};

} // namespace

TEST_F(PlatformServices, UploadsAndDownloadsShareOneCounter) {
    // The ids fit a counter n that starts at 1, with 2n for a download and 2n + 1 for an upload:
    // 3, then 4, then 7. An id's parity thus tells its kind.
    EXPECT_EQ(PlatformUtils::UploadData(stream(), "p=1", "http://up", nullptr, nullptr), 3);
    EXPECT_EQ(PlatformUtils::DownloadData(stream(), "http://down", nullptr, nullptr), 4);
    EXPECT_EQ(PlatformUtils::UploadData(stream(), "", "http://up2", nullptr, nullptr), 7);
    EXPECT_EQ(PlatformUtils::GetUploadProgress(3), 0);
    EXPECT_EQ(PlatformUtils::GetUploadProgress(7), -2); // waits behind the active upload
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(4), 0);
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(3), -1); // an upload id is no download

    PlatformUtils::Initialise();
    // The counter starts again at 1, so the first download gets 2. Ids are unique only between two
    // calls of Initialise.
    EXPECT_EQ(PlatformUtils::DownloadData(stream(), "http://down", nullptr, nullptr), 2);
}

// Transfers still queued or running when the services start again end through their callbacks, which own their
// streams (a web resource's download closes its own there); the queue forgets them after.
TEST_F(PlatformServices, TransfersStillRunningWhenTheServicesStartAgainEndThroughTheirCallbacks) {
    int user = 0;
    const int first = PlatformUtils::DownloadData(stream(), "http://a", &record_completion, &user);
    const int second = PlatformUtils::DownloadData(stream(), "http://b", &record_completion, nullptr);
    const int upload = PlatformUtils::UploadData(stream(), "p=1", "http://up", &record_completion, nullptr);
    PlatformUtils::Initialise();
    EXPECT_EQ(completed.size(), 3u);
    // Looks each id up instead of comparing lists, so this test does not fix the order in which
    // the transfers end.
    for (int id : {first, second, upload}) EXPECT_NE(std::find(completed.begin(), completed.end(), id), completed.end()) << id;
    EXPECT_EQ(completed_progress, (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(first), -1);
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(second), -1);
}

TEST_F(PlatformServices, ADownloadStaysAtZeroAndItsCallbackNeverRuns) {
    const int first = PlatformUtils::DownloadData(stream(), "http://a", &record_completion, nullptr);
    const int second = PlatformUtils::DownloadData(stream(), "http://b", &record_completion, nullptr);
    // Refresh alone never advances a transfer; only a report from the platform does. The first
    // download therefore keeps its place and the second goes on waiting.
    for (int frame = 0; frame < 5; ++frame)
        PlatformUtils::Refresh();
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(first), 0);
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(second), -2);
    EXPECT_EQ(PlatformUtils::GetDownloadResult(first), "");
    EXPECT_TRUE(completed.empty());
}

TEST_F(PlatformServices, UnknownIdsGiveNullResultsAndTheirReportsAreIgnored) {
    // 99 is odd like an upload's id and 98 even like a download's, so each lookup goes to the
    // queue where such an id would belong.
    EXPECT_EQ(PlatformUtils::GetUploadProgress(99), -1);
    EXPECT_EQ(PlatformUtils::GetUploadResult(99), "");
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(98), -1);
    EXPECT_EQ(PlatformUtils::GetDownloadResult(98), "");
    char bytes[4] = {};
    EXPECT_EQ(PlatformUtils::transferData(99, bytes, 4, true), -1);
    PlatformUtils::uploadProgressChanged(99, 100, "done");
    PlatformUtils::downloadProgressChanged(98, 100, "done");
    // The late reports must not have created items for the ids they named.
    EXPECT_EQ(PlatformUtils::uploads.getItemSafe(99), nullptr);
    EXPECT_EQ(PlatformUtils::downloads.getItemSafe(98), nullptr);
}

TEST_F(PlatformServices, ATransferWithoutAStreamFailsAndCompletesAtTheNextRefresh) {
    // The call still returns an id, so the caller learns of the failure in the usual way, through
    // progress, result and callback.
    const int id = PlatformUtils::DownloadData(nullptr, "http://x", &record_completion, nullptr);
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(id), -1);
    EXPECT_EQ(PlatformUtils::GetDownloadResult(id), "Invalid file handle\n");
    // The failed item holds the queue's one active place until it is completed.
    const int next = PlatformUtils::DownloadData(stream(), "http://y", &record_completion, nullptr);
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(next), -2);

    PlatformUtils::Refresh();
    EXPECT_EQ(completed, std::vector<int>{id});
    EXPECT_EQ(completed_progress, std::vector<int>{-1});
    // The progress is -1 as before, but for another reason: the item is gone, and the now empty
    // result shows it.
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(id), -1);
    EXPECT_EQ(PlatformUtils::GetDownloadResult(id), "");
    // The same Refresh that completed the failed item also made the next one active.
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(next), 0);
}

TEST_F(PlatformServices, ThePlatformsReportsFinishADownloadAndStartTheNext) {
    int user = 0;
    const int id = PlatformUtils::DownloadData(stream(), "http://a", &record_completion, &user);
    const int next = PlatformUtils::DownloadData(stream(), "http://b", &record_completion, nullptr);

    char payload[] = "downloaded!!";
    // The last argument gives the direction: false writes the platform's bytes into the stream,
    // true reads from it.
    EXPECT_EQ(PlatformUtils::transferData(id, payload, 12, false), 12);
    EXPECT_EQ(buffer(0), "downloaded!!");
    PlatformUtils::downloadProgressChanged(id, 50, nullptr);
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(id), 50);
    // A size of -1 closes the stream. The fixture has to be told through closed(0), or TearDown
    // would close it a second time.
    EXPECT_EQ(PlatformUtils::transferData(id, nullptr, -1, false), 0);
    closed(0);
    EXPECT_EQ(PlatformUtils::transferData(id, payload, 12, false), -1); // closed
    // The result can be read at once, but the callback waits for Refresh.
    PlatformUtils::downloadProgressChanged(id, 100, "OK");
    EXPECT_EQ(PlatformUtils::GetDownloadResult(id), "OK");

    PlatformUtils::Refresh();
    EXPECT_EQ(completed, std::vector<int>{id});
    EXPECT_EQ(completed_progress, std::vector<int>{100});
    EXPECT_EQ(completed_user, std::vector<void*>{&user});
    EXPECT_EQ(completed_url, std::vector<std::string>{"http://a"});
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(id), -1); // deleted
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(next), 0);
}

TEST_F(PlatformServices, AnUploadReadsItsStreamForThePlatform) {
    const int id = PlatformUtils::UploadData(stream(), "a=b", "http://up", &record_completion, nullptr);
    char out[6] = {};
    EXPECT_EQ(PlatformUtils::transferData(id, out, 6, true), 6);
    EXPECT_EQ(std::string(out, 6), "upload");
    EXPECT_EQ(PlatformUtils::uploads.getItemSafe(id)->params, "a=b");
    // A negative progress ends the transfer as failed, and the platform's own code reaches the
    // callback unchanged instead of being turned into -1.
    PlatformUtils::uploadProgressChanged(id, -5, "refused");
    PlatformUtils::Refresh();
    EXPECT_EQ(completed_progress, std::vector<int>{-5});
}

TEST_F(PlatformServices, ACompletionCallbackMayQueueTheNextTransfer) {
    // Static so that the lambda below needs no captures.
    static SDL_RWops* follow_up = nullptr;
    static int queued_id = 0;
    follow_up = stream();
    // The callback adds to the very queue that Refresh is working through, which must not upset
    // the item being completed.
    auto chain = [](PlatformUtils::transferItem_t_*) {
        queued_id = PlatformUtils::DownloadData(follow_up, "http://next", nullptr, nullptr);
    };
    const int id = PlatformUtils::DownloadData(stream(), "http://first", chain, nullptr);
    PlatformUtils::downloadProgressChanged(id, 100, nullptr);
    PlatformUtils::Refresh();
    // First download 2, second 4. The new one is active straight away, without another Refresh.
    EXPECT_EQ(queued_id, 4);
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(4), 0);
}

TEST_F(PlatformServices, ReportsAfterTerminateAreIgnored) {
    const int id = PlatformUtils::DownloadData(stream(), "http://a", nullptr, nullptr);
    // Left unanswered, so the button report after Terminate would have a dialog to answer if the
    // service still kept it.
    PlatformUtils::MessageWindow("t", "x", "OK", "Cancel", "", [] {});
    PlatformUtils::Terminate();
    PlatformUtils::downloadProgressChanged(id, 100, "late");
    PlatformUtils::buttonClicked(1, "late");
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(id), -1); // ended and gone
    EXPECT_EQ(PlatformUtils::GetMessageButtonClicked(), 0);
}

TEST_F(PlatformServices, TerminateEndsEveryPendingTransferThroughItsCallback) {
    static SDL_RWops* late_stream = nullptr;
    static int late_id = 0;
    late_stream = stream();
    // The statics keep their values when the test is repeated in one process, and a non-zero id
    // would stop the callback from queueing its transfer.
    late_id = 0;
    // A callback that queues another transfer while the queues are being ended: that one is ended too.
    auto queue_another = [](PlatformUtils::transferItem_t_* item) {
        record_completion(item);
        // Queues only once; without the check a callback that ran again would add yet another
        // transfer.
        if (!late_id) late_id = PlatformUtils::DownloadData(late_stream, "http://late", &record_completion, nullptr);
    };
    int user = 0;
    const int running = PlatformUtils::DownloadData(stream(), "http://a", &record_completion, &user);
    const int waiting = PlatformUtils::DownloadData(stream(), "http://b", queue_another, nullptr);
    const int upload = PlatformUtils::UploadData(stream(), "p", "http://up", &record_completion, nullptr);
    // Has no callback, so it is missing from the completed list but must still be removed from its
    // queue.
    const int silent = PlatformUtils::DownloadData(stream(), "http://c", nullptr, nullptr);
    ASSERT_EQ(PlatformUtils::GetDownloadProgress(running), 0);
    ASSERT_EQ(PlatformUtils::GetDownloadProgress(waiting), -2);

    PlatformUtils::Terminate();
    // Uploads are ended before downloads, and each queue goes in the order of its entries. The
    // transfer queued on the way comes last.
    EXPECT_EQ(completed, (std::vector<int>{upload, running, waiting, late_id}));
    EXPECT_EQ(completed_progress, (std::vector<int>{-1, -1, -1, -1}));
    // Index 1 is the running download, as the upload was completed before it.
    EXPECT_EQ(completed_user[1], &user);
    EXPECT_EQ(completed_url[3], "http://late");
    for (int id : {running, waiting, silent, late_id})
        EXPECT_EQ(PlatformUtils::downloads.getItemSafe(id), nullptr) << id;
    EXPECT_EQ(PlatformUtils::uploads.getItemSafe(upload), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Dialogs

TEST_F(PlatformServices, AnAnsweredDialogRunsItsCallbackOnceAndTheFirstAnswerWins) {
    int calls = 0;
    // Plants an old answer. Opening a dialog has to clear it, or the caller would take it for the
    // reply to the new question.
    PlatformUtils::SetMessageButtonClicked(3);
    PlatformUtils::TextInput("Name", "Your name?", "", "OK", "Cancel", [&calls] { ++calls; });
    EXPECT_EQ(PlatformUtils::GetMessageButtonClicked(), 0);
    PlatformUtils::Refresh();
    EXPECT_EQ(calls, 0);

    // The number and the text belong together: the second click must change neither.
    PlatformUtils::buttonClicked(2, "Zoe");
    PlatformUtils::buttonClicked(1, "later");
    EXPECT_EQ(PlatformUtils::GetMessageButtonClicked(), 2);
    EXPECT_EQ(PlatformUtils::GetTextInputResult(), "Zoe");
    PlatformUtils::Refresh();
    // The second Refresh shows that the callback is dropped after its run and that the answer is
    // cleared with it.
    PlatformUtils::Refresh();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(PlatformUtils::GetMessageButtonClicked(), 0);
}

TEST_F(PlatformServices, ANoticeWithoutResponseKeepsThePressedButton) {
    // The old answer survives only when both conditions hold: the second button is :noresp and
    // there is no callback. With a callback, or with an ordinary second button, opening the window
    // resets the answer to 0.
    const struct {
        const char* button2;
        bool with_callback;
        int expected;
    } cases[] = {{":noresp", false, 3}, {":noresp", true, 0}, {"Cancel", false, 0}};
    for (const auto& c : cases) {
        PlatformUtils::SetMessageButtonClicked(3);
        // A default-constructed std::function is empty, which stands for no callback.
        std::function<void()> callback;
        if (c.with_callback) callback = [] {};
        PlatformUtils::MessageWindow("title", "text", "OK", c.button2, "", callback);
        EXPECT_EQ(PlatformUtils::GetMessageButtonClicked(), c.expected) << c.button2 << c.with_callback;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Picked pictures

TEST_F(PlatformServices, PickedDataEndsWithTwoIntegersForTheHandler) {
    int calls = 0;
    int a = 0;
    int b = 0;
    std::vector<unsigned char> got;
    auto handler = [&](int x, int y, std::vector<unsigned char>& data) {
        ++calls;
        a = x;
        b = y;
        got = data;
    };
    PlatformUtils::pick_image(handler, 0, 0, 0);
    // The id of the latest request; the platform has to send it back with the data so that the
    // right handler is found.
    const int id = PlatformUtils::pickid;
    std::vector<unsigned char> bytes(20);
    for (int i = 0; i < 12; ++i)
        bytes[size_t(i)] = (unsigned char)(i + 1);
    // The last eight bytes are two little-endian integers, and the handler gets them in reverse
    // order: 0x11 = 17 from the final four as its first argument, 0x22 + 0x01 * 256 = 290 from the
    // four before as its second. Of the 20 bytes, 12 remain as data.
    const unsigned char tail[8] = {0x22, 0x01, 0, 0, 0x11, 0, 0, 0}; // B = 290, A = 17, little-endian
    std::memcpy(bytes.data() + 12, tail, 8);
    PlatformUtils::receiveData(id + 100, bytes.data(), 20); // nobody asked: ignored
    PlatformUtils::receiveData(id, bytes.data(), 20);
    // The handler gets its data by Refresh at the latest, so the checks come after it.
    PlatformUtils::Refresh();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a, 17);
    EXPECT_EQ(b, 290);
    EXPECT_EQ(got, std::vector<unsigned char>(bytes.begin(), bytes.begin() + 12));

    PlatformUtils::pick_image(handler, 0, 0, 0);
    EXPECT_EQ(PlatformUtils::pickid, id + 1);
    // Eight bytes are just the two integers with no data in front. The request is used up all the
    // same: its handler is removed and not left waiting.
    PlatformUtils::receiveData(PlatformUtils::pickid, bytes.data(), 8);
    PlatformUtils::Refresh();
    EXPECT_EQ(calls, 1); // 8 bytes or fewer are dropped
    EXPECT_EQ(PlatformUtils::datacallbacks.count(PlatformUtils::pickid), 0u);
}

// ---------------------------------------------------------------------------------------------------------
// Device, identity, locale and folders

TEST(PlatformDevice, TheDesktopIsLinuxAndCountsAsTheMobileSystem) {
    EXPECT_EQ(PlatformUtils::GetDeviceType(), 12);
    EXPECT_EQ(PlatformUtils::GetDeviceTypeName(), "Linux");
    // True on Linux too, so code that branches on IsAndroid takes the mobile path here. To tell
    // the desktop apart, ask IsLinux.
    EXPECT_TRUE(PlatformUtils::IsAndroid());
    EXPECT_TRUE(PlatformUtils::IsLinux());
    EXPECT_FALSE(PlatformUtils::IsTablet());
    EXPECT_FALSE(PlatformUtils::IsIos());
    EXPECT_FALSE(PlatformUtils::IsEmscripten());
    EXPECT_EQ(PlatformUtils::GetDeviceName(), "unknown");
    EXPECT_EQ(PlatformUtils::GetShortPackageName(), "unknown");
    EXPECT_EQ(PlatformUtils::GetBundleVersion(), "1.0");
    EXPECT_EQ(PlatformUtils::GetExpansionFileName(0), "");
    EXPECT_EQ(PlatformUtils::minav_loadaudio("a.ogg", false), 0);
}

TEST(PlatformDevice, OrientationFollowsTheWindow) {
    // The window size is global and shared with other tests, so it is saved here and put back at
    // the end. The checks use EXPECT, which does not leave the test early and skip the restoring.
    const uint32_t w = kx3d::m_window_width;
    const uint32_t h = kx3d::m_window_height;
    kx3d::m_window_width = 800;
    kx3d::m_window_height = 600;
    EXPECT_EQ(PlatformUtils::GetDeviceOrientation(), 1);
    kx3d::m_window_width = 600;
    kx3d::m_window_height = 800;
    EXPECT_EQ(PlatformUtils::GetDeviceOrientation(), 3);
    kx3d::m_window_width = w;
    kx3d::m_window_height = h;
}

TEST(PlatformDevice, GeneratedIdsAre32HexDigitsAndDiffer) {
    const std::string a = PlatformUtils::GenerateUUID();
    // Puts at least two milliseconds between the ids; the test claims a difference only for calls
    // that far apart.
    SDL_Delay(2);
    const std::string b = PlatformUtils::GenerateUUID();
    for (const std::string& id : {a, b}) {
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    }
    EXPECT_NE(a, b);
}

TEST(PlatformDevice, TheLocaleComesFromTheUserDataFolderInLowerCase) {
    testsupport::TempHome home;
    // There is no fixture here, so the test itself makes DataManager forget a folder remembered
    // from an earlier test. The call at the end does the same for this temporary one.
    DataManager::Terminate();
    EXPECT_EQ(PlatformUtils::GetKXLocaleInfo(), "en_us");

    home.dir.write(".palevanegames/qtv/locale.txt", "DE_AT");
    EXPECT_EQ(PlatformUtils::GetKXLocaleInfo(), "de_at");
    // Replaces the plain file with an encoded one: both forms are accepted, and the changed answer
    // shows that the file is read anew on each call.
    DataManager::StoreStringToFile("locale.txt", "HU_hu", true, DataManager::STORAGE_INTERNAL);
    EXPECT_EQ(PlatformUtils::GetKXLocaleInfo(), "hu_hu");
    DataManager::Terminate();
}

TEST(PlatformDevice, TheAppIdComesFromItsAssetOrTheDataFolderId) {
    EXPECT_EQ(PlatformUtils::GetAppId(), "qtv");
    std::vector<unsigned char> id{'q', 't', 'v', '-', 'x'};
    // The map holds a pointer to the local vector, so the entry must be erased before the test
    // ends, or it would dangle.
    AssetHelper::addonfiles["app.id"] = &id;
    EXPECT_EQ(PlatformUtils::GetAppId(), "qtv-x");
    AssetHelper::addonfiles.erase("app.id");
}

TEST(PlatformDevice, TheAssetSourcesLieTwoFoldersUp) {
    testsupport::TempDir dir;
    dir.write("a/b/keep", "");
    // The working folder belongs to the whole process. It is restored on the last line, before the
    // temporary folder it points into is destroyed.
    const std::string old = PlatformUtils::GetWorkingDir();
    ASSERT_EQ(chdir(dir.file("a/b").c_str()), 0);
    EXPECT_EQ(PlatformUtils::GetWorkingDir(), dir.file("a/b"));
    // From a/b two levels up is the temporary folder itself. The result ends with a slash, so a
    // file name can be appended directly.
    EXPECT_EQ(PlatformUtils::GetAssetsSourcesDir(), dir.file("assets_sources/"));
    ASSERT_EQ(chdir(old.c_str()), 0);
}
