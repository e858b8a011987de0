// Remote and add-on file loading: local assets answer at once under the caller's name, downloads become
// add-on files under the normalised name, failures and refused names call back with failure.
#include "sources_new/remotefile.h"

#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/Tools/AssetHelper.h"
#include "tests/support/asset_folder.h"

#include <SDL_rwops.h>
#include <SDL_stdinc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds the arguments of one callback. The name is copied into a string, so a test can still
// compare it after the callback has returned.
struct answer_t {
    std::string name;
    void* user;
    bool loaded;
};

// Filled by record in the order of the calls, so its size counts the callbacks and its order shows
// who was answered first. SetUp empties it, and tests that loop empty it again for each round.
std::vector<answer_t> answers;

// A null name is stored as "(null)", because building a std::string from a null pointer is
// undefined.
void record(const char* name, void* user, bool loaded) {
    answers.push_back({name ? name : "(null)", user, loaded});
}

// Reads the whole file through AssetHelper, the same registry of add-on files that the tests
// inspect. "(none)" tells a name that can't be opened from an empty file, which gives an empty
// string.
std::string read_asset(const std::string& name) {
    SDL_RWops* rw = AssetHelper::OpenFile(name, "rb", 0);
    if (!rw) return "(none)";
    std::string bytes(size_t(SDL_RWsize(rw)), '\0');
    SDL_RWread(rw, bytes.data(), 1, bytes.size());
    SDL_RWclose(rw);
    return bytes;
}

class RemoteFile : public testing::Test {
  protected:
    void SetUp() override {
        answers.clear();
        PlatformUtils::Initialise();
    }
    void TearDown() override {
        // Downloads still pending end through their callbacks, which free what they hold.
        PlatformUtils::Terminate();
        // The map holds raw pointers, so each vector is deleted before the entries are cleared.
        // This comes after Terminate, whose callbacks for pending downloads run first.
        for (auto& [key, data] : AssetHelper::addonfiles)
            delete data;
        AssetHelper::addonfiles.clear();
        PlatformUtils::Initialise();
    }

    // The platform's side of the one running download: its bytes, then the end with the given status.
    static void finish_download(int id, const std::string& bytes, int status) {
        // A copy, since the const reference would give no writable pointer to its bytes.
        std::string copy = bytes;
        if (!copy.empty()) {
            EXPECT_EQ(PlatformUtils::transferData(id, copy.data(), int(copy.size()), false),
                      int(copy.size()));
        }
        // Only a complete download (status 100) gets the closing call with no data and size -1. A
        // failed one goes straight to its negative status, with whatever bytes came before. The
        // tests check the answers right after Refresh, so the callbacks must have run by then.
        if (status == 100) PlatformUtils::transferData(id, nullptr, -1, false);
        PlatformUtils::downloadProgressChanged(id, status, "");
        PlatformUtils::Refresh();
    }

    testsupport::asset_folder_t folder;
    // Only its address matters: it shows that the caller's pointer comes back unchanged.
    int user = 0;
};

TEST_F(RemoteFile, ALocalFileCallsBackAtOnceWithTheNameAsGiven) {
    folder.write("anims/ship.ani", "local");
    loadremotefile("Anims\\Ship.ANI", &record, &user);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].name, "Anims\\Ship.ANI");
    EXPECT_EQ(answers[0].user, &user);
    EXPECT_TRUE(answers[0].loaded);
    // Transfer ids are twice the counter, so the first download of a test has id 2. Finding
    // nothing there means that none was started.
    EXPECT_EQ(PlatformUtils::downloads.getItemSafe(2), nullptr) << "nothing is downloaded";
}

TEST_F(RemoteFile, KeysAndAddressesOfNames) {
    // The key is lower-cased with forward slashes, and is formed even for refused names. The
    // address keeps the case and escapes special characters: a space becomes %20, # becomes %23
    // and ? becomes %3F. Refused are empty names, leading slashes, drive letters and ".." as a
    // whole path component, even where it would stay inside the folder as in "anims/..". Dots
    // within a component, as in "a..b", pass.
    const struct {
        const char* name;
        bool dataraw;
        const char* key;
        const char* path; // after the server's folder; "" when refused
    } cases[] = {
        {"Anims\\Ship.ANI", false, "anims/ship.ani", "Anims/Ship.ANI"},
        {"anims/ship.ani", true, "dataraw/anims/ship.ani", "dataraw/anims/ship.ani"},
        {"my anim#1?.ani", false, "my anim#1?.ani", "my%20anim%231%3F.ani"},
        {"a..b/c.ani", false, "a..b/c.ani", "a..b/c.ani"},
        {"../secret", false, "../secret", ""},
        {"anims\\..\\..\\secret", false, "anims/../../secret", ""},
        {"anims/..", false, "anims/..", ""},
        {"/etc/passwd", false, "/etc/passwd", ""},
        {"\\\\host\\share", false, "//host/share", ""},
        {"C:\\x.ani", false, "c:/x.ani", ""},
        {"", false, "", ""},
    };
    // The address of "x" ends in that single character, so cutting it off leaves the server's
    // folder.
    const std::string server = getfileurl("x", false).substr(0, getfileurl("x", false).size() - 1);
    EXPECT_EQ(server.rfind("https://", 0), 0u) << server;
    EXPECT_TRUE(server.ends_with("/qtv/qtv/_emscripten/assets_http/")) << server;
    for (const auto& c : cases) {
        EXPECT_EQ(getfilename(c.name, c.dataraw), c.key) << c.name;
        EXPECT_EQ(getfileurl(c.name, c.dataraw), *c.path ? server + c.path : std::string()) << c.name;
    }
}

TEST_F(RemoteFile, ARefusedNameCallsBackWithFailureAndFetchesNothing) {
    for (const char* name : {"../secret.ani", "/abs.ani", ""}) {
        answers.clear();
        loadremotefile(name, &record, &user);
        ASSERT_EQ(answers.size(), 1u) << name;
        EXPECT_EQ(answers[0].name, name);
        EXPECT_FALSE(answers[0].loaded);
    }
    EXPECT_EQ(PlatformUtils::downloads.getItemSafe(2), nullptr);
    EXPECT_TRUE(AssetHelper::addonfiles.empty());
}

TEST_F(RemoteFile, ADownloadedFileIsOpenedUnderItsNormalisedNameUntilRemoved) {
    loadremotefile("Anims\\Ship.ANI", &record, &user);
    EXPECT_TRUE(answers.empty()) << "the caller waits for the transfer";
    const PlatformUtils::transferItem_t_* item = PlatformUtils::downloads.getItemSafe(2);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->url, getfileurl("Anims\\Ship.ANI", false));

    finish_download(2, "remote bytes", 100);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].name, "Anims\\Ship.ANI");
    EXPECT_EQ(answers[0].user, &user);
    EXPECT_TRUE(answers[0].loaded);
    EXPECT_EQ(read_asset("anims/ship.ani"), "remote bytes");

    // Either form of the name forgets it.
    for (const char* form : {"ANIMS\\SHIP.ANI", "anims/ship.ani"}) {
        // The file is registered at this point, so this request is answered at once and starts no
        // transfer.
        loadremotefile("Anims\\Ship.ANI", &record, &user);
        EXPECT_EQ(answers.back().loaded, true);
        removeaddonfile(form);
        EXPECT_EQ(read_asset("anims/ship.ani"), "(none)") << form;
        // With the file forgotten, the same request downloads again, which registers it anew for
        // the next form. The counter stands at 2 in the first round and 3 in the second, giving
        // ids 4 and 6.
        loadremotefile("Anims\\Ship.ANI", &record, &user);
        finish_download(2 * PlatformUtils::TransferIdCounter, "again", 100);
    }
}

TEST_F(RemoteFile, ALaterDownloadReplacesTheEarlierFile) {
    loadremotefile("a.ani", &record, nullptr);
    finish_download(2, "first", 100);
    // Without the removal the second request would be answered from the registered file, and there
    // would be no transfer 4 to finish.
    removeaddonfile("a.ani");
    loadremotefile("a.ani", &record, nullptr);
    // Registered meanwhile by another request of the same name.
    AssetHelper::addonfiles["a.ani"] = new std::vector<unsigned char>{'o', 'l', 'd'};
    // The key is already taken when this download ends: its bytes replace "old" and the map still
    // has one entry.
    finish_download(4, "second", 100);
    EXPECT_EQ(read_asset("a.ani"), "second");
    EXPECT_EQ(AssetHelper::addonfiles.size(), 1u);
}

TEST_F(RemoteFile, AFailedTransferCallsBackWithFailureAndRegistersNothing) {
    for (int status : {-1, -404}) {
        answers.clear();
        loadremotefile("gone.ani", &record, &user);
        // A failure registers nothing, so the second round starts a new transfer for the same
        // name: id 2 first, then 4.
        const int id = PlatformUtils::TransferIdCounter * 2;
        finish_download(id, "partial", status);
        ASSERT_EQ(answers.size(), 1u) << status;
        EXPECT_FALSE(answers[0].loaded);
        EXPECT_EQ(answers[0].name, "gone.ani");
        EXPECT_TRUE(AssetHelper::addonfiles.empty());
    }
}

TEST_F(RemoteFile, ARepeatedRequestWaitsForTheRunningDownload) {
    int other = 0;
    loadremotefile("Anims\\Ship.ANI", &record, &user);
    loadremotefile("anims/ship.ani", &record, &other);
    loadremotefile("Anims\\Ship.ANI", &record, &user); // the first request again
    loadremotefile("other.ani", &record, &user);
    EXPECT_EQ(PlatformUtils::TransferIdCounter, 2) << "one download for the ship, one for the other file";
    EXPECT_NE(PlatformUtils::downloads.getItemSafe(4), nullptr);

    finish_download(2, "ship", 100);
    // Three requests for the ship give two answers. The second differs from the first in spelling
    // and user pointer and gets its own; the third repeats both and is folded into the first.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].name, "Anims\\Ship.ANI");
    EXPECT_EQ(answers[0].user, &user);
    EXPECT_EQ(answers[1].name, "anims/ship.ani");
    EXPECT_EQ(answers[1].user, &other);
    EXPECT_TRUE(answers[0].loaded && answers[1].loaded);
    EXPECT_EQ(read_asset("anims/ship.ani"), "ship");

    // Once it has ended, the file is local; a failed one is fetched anew.
    finish_download(4, "", -404);
    // The failed file was not registered, so this request raises the counter from 2 to 3.
    loadremotefile("other.ani", &record, &user);
    EXPECT_EQ(PlatformUtils::TransferIdCounter, 3);
}

TEST_F(RemoteFile, TerminatingThePlatformCallsPendingRequestsBackWithFailure) {
    // SDL counts what it allocates: the download's stream must be gone with its request. SDL's log makes its
    // mutex on its first line, which stays: a line first, so that a run of this test alone counts only the transfers.
    SDL_Log("counting allocations");
    const int allocations = SDL_GetNumAllocations();
    loadremotefile("a.ani", &record, &user);
    // Same key as "a.ani", so it joins that transfer, yet it is still answered separately under
    // its own spelling.
    loadremotefile("A.ANI", &record, nullptr);
    loadremotefile("b.ani", &record, nullptr);
    EXPECT_TRUE(answers.empty());
    // TearDown terminates the platform once more after this, so a second Terminate in a row has to
    // work.
    PlatformUtils::Terminate();
    ASSERT_EQ(answers.size(), 3u);
    for (const answer_t& a : answers) EXPECT_FALSE(a.loaded) << a.name;
    EXPECT_EQ(answers[0].name, "a.ani");
    EXPECT_EQ(answers[1].name, "A.ANI");
    EXPECT_EQ(answers[2].name, "b.ani");
    EXPECT_TRUE(AssetHelper::addonfiles.empty());
    EXPECT_EQ(SDL_GetNumAllocations(), allocations);
}

TEST_F(RemoteFile, RemovingANameNeverDownloadedDoesNothing) {
    std::vector<unsigned char> other{'x'};
    // The map gets its own heap copy, which TearDown deletes.
    AssetHelper::addonfiles["other.ani"] = new std::vector<unsigned char>(other);
    removeaddonfile("missing.ani");
    EXPECT_EQ(AssetHelper::addonfiles.size(), 1u);
    EXPECT_EQ(read_asset("other.ani"), "x");
}

} // namespace
