/*
 * Checks the static AssetHelper layer: how rules turn a requested name into the names tried, which
 * source answers, and how downloads, change notifications and the development repository behave.
 * AssetFiles places bytes under the exact name a rule should produce, so the text read back tells
 * which name and source won. File changes are queued first, and their callbacks run in a later
 * AssetHelper::Refresh on the test's thread. RepositoryMode adds a loopback server and a worker
 * pool; its tests write the marker file before Initialise. The last tests take vector streams and
 * the little-endian helpers by themselves.
 */
#include "kxlib/Tools/AssetHelper.h"

#include "kxlib/AssetLoader/AssetLoader.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/ThreadSystem/kxthread.h"
#include "tests/support/asset_folder.h"
#include "tests/support/asset_repo_server.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/missing_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_home.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string read_all(SDL_RWops* rw) { return AssetHelper::read_file_to_string(rw); }

// The rules the program entry installs before the first file is opened.
void install_startup_rules(const std::string& language) {
    // 152 is 0x08 | 0x10 | 0x80: put the language folder in front, lower-case the result, and go
    // on to the next rule if the file is not there. A language outside the list, such as en, gets
    // no such rule.
    for (const char* l : {"hu", "es", "fr", "it", "de"})
        if (language == l) AssetHelper::rules.emplace_back("", "localization/" + language + "/", 152);
    // 19 is 0x01 | 0x02 | 0x10: a name that does not start with :direct: is lower-cased. Without
    // 0x80 the search ends here, so such names would not reach a rule placed after this one. A
    // :direct: name does not match and goes through unchanged.
    AssetHelper::rules.emplace_back(":direct:", "", 19);
}

// Each test runs in its own empty working folder with a fresh asset layer.
class AssetFiles : public testing::Test {
protected:
    void SetUp() override { PlatformUtils::Initialise(); }
    // Streams are closed first, while the asset layer that handed them out still exists. The loop
    // covers ten ids, 2 to 20 in steps of 2, the way downloads are numbered here, so a test that
    // starts more needs a higher bound.
    void TearDown() override {
        // Downloads never end by themselves here: close the streams the asset layer handed to them.
        for (int id = 2; id <= 20; id += 2) PlatformUtils::transferData(id, nullptr, -1, false);
        AssetHelper::Reset();
        PlatformUtils::Initialise();
    }

    // addonfiles holds a bare pointer, so the bytes are kept in addons_, behind unique_ptr to fix
    // their address while that vector grows. Erasing a name from addonfiles therefore frees
    // nothing.
    void put_addon(const std::string& name, const std::string& bytes) {
        addons_.push_back(std::make_unique<std::vector<unsigned char>>(bytes.begin(), bytes.end()));
        AssetHelper::addonfiles[name] = addons_.back().get();
    }
    std::string open_text(const std::string& name) {
        SDL_RWops* rw = AssetHelper::OpenFile(name, "rb", 0);
        return rw ? read_all(rw) : "<null>";
    }

    testsupport::asset_folder_t folder;
    testsupport::TempDir& dir = folder.dir;

private:
    std::vector<std::unique_ptr<std::vector<unsigned char>>> addons_;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Name rules

TEST_F(AssetFiles, WithGermanTheLanguageFolderIsTriedFirstThenThePlainLowerCaseName) {
    install_startup_rules("de");
    put_addon("localization/de/gfx\\menu.json", "DE");
    put_addon("gfx\\menu.json", "PLAIN");
    EXPECT_EQ(open_text("Gfx\\Menu.json"), "DE"); // the backslash stays: no slash rule
    // With the German file gone, the first rule's 0x80 lets the search go on to the lower-casing
    // rule.
    AssetHelper::addonfiles.erase("localization/de/gfx\\menu.json");
    EXPECT_EQ(open_text("Gfx\\Menu.json"), "PLAIN");
}

TEST_F(AssetFiles, WithEnglishOnlyThePlainLowerCaseNameIsTried) {
    install_startup_rules("en");
    put_addon("localization/en/gfx\\menu.json", "EN");
    put_addon("gfx\\menu.json", "PLAIN");
    EXPECT_EQ(open_text("Gfx\\Menu.json"), "PLAIN");
    // The name as given is never opened: the lower-casing rule has no fall-through.
    AssetHelper::addonfiles.erase("gfx\\menu.json");
    put_addon("Gfx\\Menu.json", "ORIGINAL");
    EXPECT_EQ(open_text("Gfx\\Menu.json"), "<null>");
}

TEST_F(AssetFiles, DirectNamesKeepTheirCaseAndSkipTheOtherSources) {
    install_startup_rules("de");
    dir.write("Upper/X.bin", "disk");
    const std::string name = ":direct:" + dir.file("Upper/X.bin");
    // A decoy under the complete name, prefix included; reading disk shows that addon files are
    // not asked for a :direct: name.
    put_addon(name, "addon");
    EXPECT_EQ(open_text(name), "disk");
    EXPECT_EQ(open_text(":direct:" + dir.file("upper/x.bin")), "<null>");
}

TEST_F(AssetFiles, EachRuleRewritesTheGivenName) {
    // The file is placed under opened and nowhere else, so a hit proves that given was rewritten
    // to exactly that name. In the first row the search is case-sensitive and finds gfx at
    // position 4, not Gfx at 0. In the last row A\B becomes L/A\B, then l/a\b, then l/a/b; with
    // the prefix added after lower-casing, the L would have stayed.
    struct {
        const char* pattern;
        const char* replacement;
        unsigned flags;
        const char* given;
        const char* opened;
    } const cases[] = {
        {"gfx", "tex", 0x004, "Gfx/gfx/a", "Gfx/tex/a"},      // replace at the found position
        {"zzz", "tex", 0x004, "a/b", "a/b"},                  // nothing found: nothing replaced
        {"", "pre/", 0x008, "a", "pre/a"},                    // prepend
        {"", "", 0x010, "A\\B.PNG", "a\\b.png"},              // lower case only
        {"", "", 0x020, "a\\b\\c", "a/b/c"},                  // slashes
        {"", "", 0x040, "a/b/../c", "a/c"},                   // relative components
        {"x", "", 0x001 | 0x002 | 0x010, "Ax", "ax"},         // not at the start: inverted match applies
        {"x", "", 0x001 | 0x002 | 0x010, "xA", "xA"},         // at the start: rule skipped
        {"", "L/", 0x008 | 0x010 | 0x020, "A\\B", "l/a/b"},   // prepended before lower-casing
    };
    for (const auto& c : cases) {
        AssetHelper::rules.clear();
        AssetHelper::addonfiles.clear();
        AssetHelper::rules.emplace_back(c.pattern, c.replacement, c.flags);
        put_addon(c.opened, "hit");
        EXPECT_EQ(open_text(c.given), "hit") << c.given << " -> " << c.opened;
    }
}

TEST_F(AssetFiles, RewritesDoNotAccumulateFromRuleToRule) {
    // Flag 0x80 sends the search on after a/x is not found. The second rule starts from x again
    // and tries b/x; working on the first rule's result it would try b/a/x, which also exists here
    // and would be read instead.
    AssetHelper::rules.emplace_back("", "a/", 0x008 | 0x080);
    AssetHelper::rules.emplace_back("", "b/", 0x008 | 0x080);
    put_addon("b/a/x", "accumulated");
    put_addon("b/x", "fresh");
    EXPECT_EQ(open_text("x"), "fresh");
}

TEST_F(AssetFiles, ADenyRuleFirstMakesMatchingOpensFailEvenForExistingFiles) {
    // Has to come before the startup rules: the lower-casing rule does not fall through, so it
    // would open secret/a.txt before a later deny rule was looked at.
    AssetHelper::rules.emplace_back("secret", "", 0x100);
    install_startup_rules("en");
    dir.write("secret/a.txt", "s");
    dir.write("public.txt", "p");
    EXPECT_EQ(open_text("secret/a.txt"), "<null>");
    EXPECT_EQ(open_text("public.txt"), "p");
}

// Trace for r.bin: rule 3 rewrites it to rec/r.bin and, with 0x200, continues at rule 1, which
// matches rec/ at the start and puts one/ in front. Had the search just gone on to rule 4,
// four/rec/r.bin would be read. The two rules for never match neither name and hold the indexes in
// place.
TEST_F(AssetFiles, ARecursingRuleAtIndexThreeContinuesAtRuleOne) {
    AssetHelper::rules.emplace_back("never", "", 0x000);
    AssetHelper::rules.emplace_back("rec/", "one/", 0x001 | 0x008 | 0x080);
    AssetHelper::rules.emplace_back("never", "", 0x000);
    AssetHelper::rules.emplace_back("r.bin", "rec/r.bin", 0x004 | 0x200);
    AssetHelper::rules.emplace_back("rec/", "four/", 0x001 | 0x008 | 0x080);
    put_addon("one/rec/r.bin", "rule one");
    put_addon("four/rec/r.bin", "rule four");
    EXPECT_EQ(open_text("r.bin"), "rule one");
}

TEST_F(AssetFiles, ARecursingRuleFallsThroughToTheGivenNameOnlyWithItsBit) {
    AssetHelper::rules.emplace_back("", "nowhere/", 0x008 | 0x200);
    put_addon("x.txt", "x");
    EXPECT_EQ(open_text("x.txt"), "<null>");
    // The changed flag takes effect on the next open: after the rewritten name is missed, x.txt
    // itself is tried.
    AssetHelper::rules[0].flags |= 0x080;
    EXPECT_EQ(open_text("x.txt"), "x");
}

// ---------------------------------------------------------------------------------------------------------
// Sources and the decoding layer

namespace {
int wrapped = 0;
std::string last_wrapped;
// Gives the stream back untouched, so the text read stays what the source held. The two globals
// carry the count and the name to the test, which sets the count to 0 itself.
SDL_RWops* counting_layer(SDL_RWops* rw, const std::string& name) {
    ++wrapped;
    last_wrapped = name;
    return rw;
}
} // namespace

TEST_F(AssetFiles, ReadStreamsPassTheDecodingLayerAndWriteStreamsNeverDo) {
    wrapped = 0;
    AssetHelper::decodinglayer = &counting_layer;
    put_addon("w.bin", "addon");

    // Writing goes to the disk although an addon file of this name exists; reading the same name
    // further down gives the addon file again.
    SDL_RWops* out = AssetHelper::OpenFile("w.bin", "wb", 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(SDL_RWwrite(out, "disk", 1, 4), 4u);
    SDL_RWclose(out);
    EXPECT_EQ(wrapped, 0);
    EXPECT_EQ(testsupport::read_file(dir.file("w.bin")), "disk");

    EXPECT_EQ(open_text("w.bin"), "addon");
    EXPECT_EQ(wrapped, 1);
    EXPECT_EQ(last_wrapped, "w.bin");
    EXPECT_EQ(open_text(":direct:" + dir.file("w.bin")), "disk");
    EXPECT_EQ(wrapped, 2);
}

TEST_F(AssetFiles, InternalNamesOpenInTheUserDataFolder) {
    const char* old_home = std::getenv("HOME");
    // A copy, since setenv may overwrite the text that getenv points to.
    const std::string saved = old_home ? old_home : "";
    setenv("HOME", dir.path().c_str(), 1);
    DataManager::Terminate(); // forgets a data folder found under another HOME
    dir.write(".palevanegames/qtv/save.dat", "saved");
    EXPECT_EQ(open_text(":internal:save.dat"), "saved");
    EXPECT_EQ(open_text(":internal:missing.dat"), "<null>");
    // Forgets the folder under the temporary HOME before the old value returns, so that a later
    // test does not use a data folder that has been deleted.
    DataManager::Terminate();
    if (old_home)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(AssetFiles, MissingFilesGiveNullAndFileExistsFollowsTheOpen) {
    dir.write("here.txt", "1");
    EXPECT_TRUE(AssetHelper::FileExists("here.txt"));
    EXPECT_FALSE(AssetHelper::FileExists("not-here.txt"));
    EXPECT_EQ(AssetHelper::OpenFile("", "rb", 0), nullptr);
}

// Every data file the program misses is said in one wording, the one the runs on the generated set look for:
// missing with the folders it was looked for in, or damaged with what is wrong, then what the caller does
// without it; once per file and problem. Lines about files that are not the data set's stay out of the check.
TEST_F(AssetFiles, AFileProblemIsOneLineInTheWordingTheMissingDataCheckFinds) {
    install_startup_rules("de");
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    const std::string here = std::string(buffer) + "/";
    // A null problem means not found, and the line lists the folders the rules lead to, here the
    // German one and the working folder, in the order they are tried. With a problem given the
    // file counts as damaged and no folders are named.
    const struct {
        const char* name;
        const char* problem;
        const char* consequence;
        std::string line;
    } cases[] = {
        {"text/a.txt", nullptr, nullptr,
         "data file text/a.txt not found; looked in " + here + "localization/de/, " + here},
        {"text/b.txt", nullptr, "the list stays empty",
         "data file text/b.txt not found; looked in " + here + "localization/de/, " + here +
             "; the list stays empty"},
        {"text/c.txt", "empty", nullptr, "data file text/c.txt is damaged: empty"},
        {"text/d.txt", "cut short", "nothing loaded",
         "data file text/d.txt is damaged: cut short; nothing loaded"},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        EXPECT_TRUE(AssetHelper::ReportFileProblem(c.name, c.problem, c.consequence)) << c.name;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.name;
        EXPECT_EQ(testsupport::missing_data_lines(log.lines()), std::vector<std::string>{c.line}) << c.name;
        // Asked for again, say every frame, with another consequence: already said.
        EXPECT_FALSE(AssetHelper::ReportFileProblem(c.name, c.problem, "something else")) << c.name;
        // Still one line: a repeat is recognised by name and problem, and the consequence plays no
        // part.
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
    }
    const std::string others =
        "LoadSave: slot 3 is not loaded: Slot 3 holds no saved game; the game is left as it was\n"
        "options.dat: no user data folder, settings not read or written\n"
        "Video: avcodec_open2 is missing from FFmpeg's libraries\n";
    EXPECT_TRUE(testsupport::missing_data_lines(others).empty());
}

TEST_F(AssetFiles, FoldersPipesAndDevicesAreRefusedWithOneLineNamingThem) {
    testsupport::TempHome home;
    DataManager::Terminate(); // forgets a data folder found under another HOME
    const std::string data_dir = DataManager::GetDataDir(DataManager::STORAGE_INTERNAL);
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
    // Read without the check, a pipe with no writer would hold the open for ever.
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    // name is what is opened, path is what the log line must show: the prefixes are gone, and
    // :internal: has become the data folder with a slash behind it.
    const struct {
        std::string name;
        std::string path;
    } cases[] = {
        {".", "."},
        {"sub", "sub"},
        {"pipe", "pipe"},
        {":direct:" + dir.path(), dir.path()},
        {":internal:", data_dir + "/"},
        {":direct:/dev/zero", "/dev/zero"},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        EXPECT_EQ(AssetHelper::OpenFile(c.name, "rb", 0), nullptr) << c.name;
        EXPECT_EQ(log.count(c.path + " is not a regular file"), 1) << c.name;
        EXPECT_FALSE(AssetHelper::FileExists(c.name)) << c.name;
        // With a limit of 0xFFFFFFFF bytes, /dev/zero would be read up to nearly 4 GiB if the open
        // were not refused.
        EXPECT_TRUE(AssetHelper::read_whole_file(c.name.c_str(), 0xFFFFFFFFu).empty()) << c.name;
        EXPECT_EQ(AssetHelper::OpenFile(c.name, "r+b", 0), nullptr) << c.name;
    }
    DataManager::Terminate();

    // Regular files still open in every mode.
    dir.write("sub/file.txt", "ab");
    SDL_RWops* rw = AssetHelper::OpenFile("sub/file.txt", "ab", 0);
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(SDL_RWwrite(rw, "c", 1, 1), 1u);
    SDL_RWclose(rw);
    rw = AssetHelper::OpenFile("sub/file.txt", "r+b", 0);
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(read_all(rw), "abc");
}

TEST_F(AssetFiles, PreloadedStreamsHoldTheWholeFileAndAreEmptyForMissingFiles) {
    dir.write("data.bin", "0123456789");
    // With true the file is read into a vector stream. A missing file then gives an empty stream,
    // while with false, at the end of the test, it gives null; callers that preload cannot tell
    // missing from empty by the pointer.
    SDL_RWops* rw = AssetHelper::OpenStream("data.bin", true);
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(rw->type, AssetHelper::vector_stream_type);
    EXPECT_EQ(read_all(rw), "0123456789");

    SDL_RWops* missing = AssetHelper::OpenStream("missing.bin", true);
    ASSERT_NE(missing, nullptr);
    char c;
    EXPECT_EQ(SDL_RWread(missing, &c, 1, 1), 0u);
    EXPECT_EQ(SDL_RWsize(missing), 0);
    AssetHelper::CloseStream(missing);
    AssetHelper::CloseStream(nullptr);
    EXPECT_EQ(AssetHelper::OpenStream("missing.bin", false), nullptr);
}

TEST_F(AssetFiles, ReadHelpersReadFromThePositionUpToTheLimit) {
    dir.write("data.bin", "0123456789");
    SDL_RWops* rw = AssetHelper::OpenFile("data.bin", "rb", 0);
    ASSERT_NE(rw, nullptr);
    SDL_RWseek(rw, 3, RW_SEEK_SET);
    // Asking for the size must not lose the position, since read_whole_file starts from where the
    // stream stands.
    EXPECT_EQ(AssetHelper::GetFileSize(rw), 10u);
    EXPECT_EQ(SDL_RWtell(rw), 3);
    // Reads 4 bytes from position 3 and, with false, leaves the stream open at 7. The next call,
    // with true, takes the remaining 3 and closes it.
    const std::vector<unsigned char> part = AssetHelper::read_whole_file(rw, 4, false);
    EXPECT_EQ(std::string(part.begin(), part.end()), "3456");
    const std::vector<unsigned char> rest = AssetHelper::read_whole_file(rw, 0xFFFFFFFFu, true);
    EXPECT_EQ(std::string(rest.begin(), rest.end()), "789");

    // The cast picks the stream overload; a bare nullptr would fit the one taking a name as well.
    EXPECT_TRUE(AssetHelper::read_whole_file(static_cast<SDL_RWops*>(nullptr), 10, true).empty());
    EXPECT_EQ(AssetHelper::read_file_to_string(static_cast<SDL_RWops*>(nullptr)), "");
    EXPECT_EQ(AssetHelper::read_file_to_string("data.bin"), "0123456789");
    EXPECT_EQ(AssetHelper::read_whole_file("data.bin", 2).size(), 2u);
    EXPECT_EQ(AssetHelper::GetFileSize(nullptr), 0u);
}

// ---------------------------------------------------------------------------------------------------------
// Web resources

namespace {
std::vector<std::string> delivered;
void record_change(const std::string& name, void*) { delivered.push_back(name); }

// What the platform reports for a finished download of the given bytes.
void finish_download(int id, const std::string& bytes) {
    // The data come first, then a length of -1 closes the stream, and progress 100 reports the
    // end. PlatformUtils::Refresh completes the download, but the change callbacks wait for
    // AssetHelper::Refresh.
    std::string copy = bytes;
    EXPECT_EQ(PlatformUtils::transferData(id, copy.data(), int(copy.size()), false), int(copy.size()));
    EXPECT_EQ(PlatformUtils::transferData(id, nullptr, -1, false), 0);
    PlatformUtils::downloadProgressChanged(id, 100, "");
    PlatformUtils::Refresh();
}
} // namespace

TEST_F(AssetFiles, AWebResourceGivesTheOneBytePlaceholderUntilTheDownloadEnds) {
    const std::string url = "http://example.com/a.png";
    delivered.clear();
    AssetHelper::RegisterFileMonitoringCallback(url, &record_change, nullptr);

    EXPECT_EQ(read_all(AssetHelper::OpenFile(url, "rb", 0)), std::string(1, '\0'));
    // Download ids run 2, 4 and so on; 0 is the progress of one that has started, -1 the answer
    // for an id that is not running.
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(2), 0); // the first download started
    EXPECT_EQ(read_all(AssetHelper::OpenFile(url, "rb", 0)), std::string(1, '\0'));
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(4), -1); // and no second one

    finish_download(2, "PNGDATA");
    EXPECT_TRUE(delivered.empty());
    AssetHelper::Refresh();
    EXPECT_EQ(delivered, std::vector<std::string>{url});

    EXPECT_EQ(read_all(AssetHelper::OpenFile(url, "rb", 0)), "PNGDATA");
    // The entry is gone: the next open starts a new download.
    EXPECT_EQ(read_all(AssetHelper::OpenFile(url, "rb", 0)), std::string(1, '\0'));
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(4), 0);
}

TEST_F(AssetFiles, AFinishedDownloadThatThePlatformLeftOpenIsClosed) {
    const std::string url = "http://example.com/c.png";
    // Counts SDL's live allocations before the download's stream is made. The platform below sends
    // no closing -1, so the number at the end is equal only if that stream gets closed on
    // completion all the same.
    const int allocations = SDL_GetNumAllocations();
    EXPECT_EQ(read_all(AssetHelper::OpenFile(url, "rb", 0)), std::string(1, '\0'));
    std::string bytes = "PART";
    EXPECT_EQ(PlatformUtils::transferData(2, bytes.data(), 4, false), 4);
    PlatformUtils::downloadProgressChanged(2, 100, "");
    PlatformUtils::Refresh();
    EXPECT_EQ(PlatformUtils::GetDownloadProgress(2), -1); // completed and deleted
    EXPECT_EQ(read_all(AssetHelper::OpenFile(url, "rb", 0)), "PART");
    EXPECT_EQ(SDL_GetNumAllocations(), allocations);
}

TEST_F(AssetFiles, WebNamesAreLowerCasedByTheStartupRulesAndExistAtOnce) {
    install_startup_rules("de");
    EXPECT_TRUE(AssetHelper::FileExists("http://Example.com/B.PNG"));
    // count comes first because operator[] on the next line would create the entry if it were
    // missing.
    EXPECT_EQ(AssetHelper::webresources.count("http://example.com/b.png"), 1u);
    EXPECT_EQ(AssetHelper::webresources["http://example.com/b.png"].state, 1);
}

// ---------------------------------------------------------------------------------------------------------
// File-change notifications

namespace {
struct call_t {
    std::string name;
    void* user;
};
std::vector<call_t> calls;
void record_a(const std::string& name, void* user) { calls.push_back({"a:" + name, user}); }
void record_b(const std::string& name, void* user) { calls.push_back({"b:" + name, user}); }
void queue(std::vector<std::string> names) { AssetHelper::filechangecallback(names, nullptr); }
} // namespace

TEST_F(AssetFiles, ChangesReachTheCallbacksOfTheirNormalisedNameOncePerRefresh) {
    calls.clear();
    int user1 = 0, user2 = 0;
    // The name is normalised on registration to lower case and slashes, so all three end up under
    // gfx/ship.png in the order given. Queued names are treated alike, and GFX/SHIP.png reaches
    // them.
    AssetHelper::RegisterFileMonitoringCallback("Gfx\\Ship.PNG", &record_a, &user1);
    AssetHelper::RegisterFileMonitoringCallback("gfx/ship.png", &record_b, &user2);
    AssetHelper::RegisterFileMonitoringCallback("gfx/ship.png", &record_a, &user1); // twice: called twice
    AssetHelper::RegisterFileMonitoringCallback("", &record_a, &user1);

    queue({"GFX/SHIP.png", "unwatched.txt"});
    AssetHelper::Refresh();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "a:gfx/ship.png");
    EXPECT_EQ(calls[0].user, &user1);
    EXPECT_EQ(calls[1].name, "b:gfx/ship.png");
    EXPECT_EQ(calls[1].user, &user2);
    EXPECT_EQ(calls[2].name, "a:gfx/ship.png");

    calls.clear();
    AssetHelper::Refresh(); // the queue was emptied
    EXPECT_TRUE(calls.empty());
}

TEST_F(AssetFiles, UnregisteringRemovesExactlyTheMatchingRegistrations) {
    int u1 = 0, u2 = 0;
    // Starts over with three registrations for a.txt and one for b.txt, so the counts below are 3
    // and 1 less what was removed.
    const auto reset = [&] {
        AssetHelper::callbacks.clear();
        AssetHelper::RegisterFileMonitoringCallback("a.txt", &record_a, &u1);
        AssetHelper::RegisterFileMonitoringCallback("a.txt", &record_a, &u2);
        AssetHelper::RegisterFileMonitoringCallback("a.txt", &record_b, &u1);
        AssetHelper::RegisterFileMonitoringCallback("b.txt", &record_a, &u1);
    };
    // operator[] adds an empty list for a name that is gone, so a removed entry and an emptied one
    // both count as 0.
    const auto count = [](const char* name) { return AssetHelper::callbacks[name].size(); };

    reset();
    AssetHelper::UnregisterFileMonitoringCallback("a.txt", &record_a, &u1);
    EXPECT_EQ(count("a.txt"), 2u);
    EXPECT_EQ(count("b.txt"), 1u);

    reset();
    AssetHelper::UnregisterFileMonitoringCallback("A.TXT", &record_a, &u1); // looked up as given
    EXPECT_EQ(count("a.txt"), 3u);

    reset();
    // By function alone: both record_a entries of a.txt go and record_b stays, and b.txt loses its
    // only one. With the user pointer added, in the last block, the entry with u2 stays too.
    AssetHelper::UnregisterFileMonitoringCallback(&record_a);
    EXPECT_EQ(count("a.txt"), 1u);
    EXPECT_EQ(count("b.txt"), 0u);

    reset();
    AssetHelper::UnregisterFileMonitoringCallback(&record_a, &u1);
    EXPECT_EQ(count("a.txt"), 2u);
    EXPECT_EQ(count("b.txt"), 0u);
}

TEST_F(AssetFiles, RegistrationsBeforeInitialiseAreIgnored) {
    AssetHelper::Reset();
    AssetHelper::RegisterFileMonitoringCallback("a.txt", &record_a, nullptr);
    EXPECT_TRUE(AssetHelper::callbacks.empty());
}

namespace {
// Registers more and queues more while being called, as a reloading resource may.
void reentrant(const std::string& name, void*) {
    calls.push_back({name, nullptr});
    // On the first call only; otherwise each delivery would queue another and the refreshes would
    // never run dry. The 50 additions make the list under delivery grow, which would upset a loop
    // running over that list itself.
    if (calls.size() == 1) {
        for (int i = 0; i < 50; ++i) AssetHelper::RegisterFileMonitoringCallback(name, &record_b, nullptr);
        queue({"second.txt"});
    }
}
} // namespace

TEST_F(AssetFiles, CallbacksMayRegisterAndQueueWhileBeingDelivered) {
    calls.clear();
    AssetHelper::RegisterFileMonitoringCallback("first.txt", &reentrant, nullptr);
    AssetHelper::RegisterFileMonitoringCallback("second.txt", &reentrant, nullptr);
    queue({"first.txt"});
    AssetHelper::Refresh();
    // One call shows that the 50 callbacks registered meanwhile did not run in the same refresh,
    // as record_b would have added to calls.
    ASSERT_EQ(calls.size(), 1u);
    AssetHelper::Refresh(); // queued during delivery: delivered at the next refresh
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].name, "second.txt");
}

TEST_F(AssetFiles, ChangesQueuedFromAnotherThreadAreAllDelivered) {
    std::atomic<int> seen{0};
    // The callback is passed as a plain function pointer, so the lambda cannot capture seen and
    // reaches it through a static.
    static std::atomic<int>* counter;
    counter = &seen;
    AssetHelper::RegisterFileMonitoringCallback("busy.txt", [](const std::string&, void*) { ++*counter; }, nullptr);
    constexpr int total = 2000;
    std::thread producer([] {
        for (int i = 0; i < total; ++i) queue({"busy.txt"});
    });
    while (seen < total) AssetHelper::Refresh();
    producer.join();
    // After the join nothing more can be queued, so this last refresh would bring out a surplus.
    // The exact total means that equal names waiting together are delivered one by one and not
    // merged.
    AssetHelper::Refresh();
    EXPECT_EQ(seen.load(), total);
}

// ---------------------------------------------------------------------------------------------------------
// Development repository mode, against the test repository server

// A repository server that answers discovery on loopback, a worker pool for the client and a fresh user data
// folder for its cache. The tests write the marker file and start the asset layer themselves.
class RepositoryMode : public AssetFiles {
protected:
    void SetUp() override {
        AssetFiles::SetUp();
        kxthread::initialise(2, 2);
        DataManager::Terminate();
        AssetLoader::discoveryAddress = "127.0.0.1";
        // The reply ports are chosen first because the server is told where to send its answers;
        // start_discovery returns the port that the client then uses as discoveryPort.
        AssetLoader::replyPorts[0] = testsupport::LoopbackPeer::free_port(SOCK_DGRAM);
        AssetLoader::replyPorts[1] = testsupport::LoopbackPeer::free_port(SOCK_DGRAM);
        AssetLoader::discoveryPort = server.start_discovery("S1", AssetLoader::replyPorts[0]);
    }
    void TearDown() override {
        // The asset layer stops before the worker pool and the data folder. The loader's settings
        // are static and outlive the fixture, so they are put back by hand for the tests that
        // follow.
        AssetFiles::TearDown();
        kxthread::terminate();
        DataManager::Terminate();
        AssetLoader::discoveryAddress = "255.255.255.255";
        AssetLoader::discoveryPort = 17293;
        AssetLoader::replyPorts[0] = 17294;
        AssetLoader::replyPorts[1] = 18294;
        AssetCache::cachingMethod = AL_CACHE_NONE;
        AssetCache::cacheCheckInterval = 5000;
    }

    testsupport::TempHome home;
    testsupport::AssetRepoServer server;
};

TEST_F(RepositoryMode, WithoutAMarkerFileTheRepositoryIsNeverConsulted) {
    server.put(".list.dir", "f a.txt:1\n", 1);
    server.put("a.txt", "repo", 1);
    dir.write("a.txt", "disk");
    AssetHelper::Reset();
    AssetHelper::Initialise();
    EXPECT_FALSE(AssetHelper::networkload);
    // Means that the start-up check has been made, not that a repository was found.
    EXPECT_TRUE(AssetHelper::networkinitialised);
    EXPECT_EQ(open_text("a.txt"), "disk");
    EXPECT_TRUE(server.queries().empty());
}

TEST_F(RepositoryMode, InNetworkModeListedFilesComeFromTheRepositoryAndNothingElse) {
    dir.write("networkloader", "");
    dir.write("gfx/disk_only.png", "disk");
    // Listing lines that count start with f and carry the name and two more fields separated by
    // colons. Of these six, the folder line, the blank one, x and nofields are passed over, and
    // the carriage return after empty.json does no harm, which leaves the two entries checked at
    // the end.
    server.put("gfx/.list.dir",
               "d sub\n"
               "f menu.json:120:aaa\n"
               "\n"
               "x\n"
               "f nofields\n"
               "f empty.json:0:bbb\r\n",
               1);
    server.put("gfx/menu.json", "{menu}", 1);
    server.put("gfx/empty.json", "", 1);
    server.publish_database(1);
    AssetHelper::Reset();
    AssetHelper::Initialise();
    ASSERT_TRUE(AssetHelper::networkload);
    EXPECT_EQ(AssetCache::cachingMethod, AL_CACHE_PASSIVE);
    EXPECT_EQ(AssetCache::cacheCheckInterval, 5000u);

    // This test installs no rules, so the lower case comes from the repository lookup itself.
    EXPECT_EQ(open_text("Gfx/Menu.json"), "{menu}");
    EXPECT_EQ(open_text("gfx/empty.json"), "<null>");   // an empty answer is a missing file
    EXPECT_EQ(open_text("gfx/disk_only.png"), "<null>"); // not listed: no other source is tried
    EXPECT_EQ(open_text("gfx/sub"), "<null>");
    EXPECT_EQ(open_text(":direct:" + dir.file("gfx/disk_only.png")), "disk");
    EXPECT_EQ(AssetHelper::networkfiles["gfx"].size(), 2u);
}

TEST_F(RepositoryMode, AFolderChangeOnTheServerReportsNewAndRestampedFilesOnly) {
    dir.write("networkloader", "");
    server.put(".list.dir", "f keep.txt:1:s1\nf touch.txt:1:s1\nf gone.txt:1:s1\n", 1);
    server.publish_database(1);
    AssetHelper::Reset();
    AssetHelper::Initialise();
    ASSERT_TRUE(AssetHelper::networkload);
    EXPECT_FALSE(AssetHelper::isNetworkFileExists("new.txt")); // caches the root listing
    EXPECT_TRUE(AssetHelper::isNetworkFileExists("keep.txt"));

    calls.clear();
    for (const char* name : {"keep.txt", "touch.txt", "new.txt", "gone.txt"})
        AssetHelper::RegisterFileMonitoringCallback(name, &record_a, nullptr);
    // Compared with the first listing, keep.txt is the same, touch.txt has a new size and stamp,
    // new.txt is added and gone.txt is missing; a vanished file is not reported.
    server.put(".list.dir", "f keep.txt:1:s1\nf touch.txt:2:s2\nf new.txt:1:s1\n", 2);
    server.publish_database(2);
    AssetLoader::repos.at("default")->cache.renewDB(); // what the server's change notification does
    // The predicate has to call Refresh itself: the new listing arrives some time later, and a
    // queued change stays queued until a refresh delivers it.
    ASSERT_TRUE(testsupport::wait_until([] {
        AssetHelper::Refresh();
        return calls.size() >= 2;
    }));
    std::vector<std::string> names;
    for (const auto& c : calls) names.push_back(c.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a:new.txt", "a:touch.txt"}));
    EXPECT_TRUE(AssetHelper::isNetworkFileExists("new.txt"));
}

TEST_F(RepositoryMode, TheConfiguredListingNameIsAlwaysPresent) {
    dir.write("networkloader", "");
    // Set before Initialise, which passes it on to AssetLoader. The listing name counts as present
    // in a folder the server does not have, where an ordinary name does not.
    AssetHelper::listDirName = "index.lst";
    AssetHelper::Initialise();
    ASSERT_TRUE(AssetHelper::networkload);
    EXPECT_EQ(AssetLoader::listDirName, "index.lst");
    EXPECT_TRUE(AssetHelper::isNetworkFileExists("any/folder/index.lst"));
    EXPECT_FALSE(AssetHelper::isNetworkFileExists("any/folder/other.txt"));
    // Put back here, as TearDown does not restore this static.
    AssetLoader::listDirName = ".list.dir";
}

TEST_F(RepositoryMode, WithoutAServerFilesComeFromTheCacheOfAnEarlierRun) {
    const std::string data = DataManager::GetDataDir(DataManager::STORAGE_INTERNAL);
    ASSERT_EQ(mkdir((data + "/default_cache").c_str(), 0700), 0);
    // The numbers 28, 12 and 14 are the text lengths without the closing zero; a change to a text
    // needs its number changed too.
    DataManager::StoreFile("default_cachedb.json", "{\".list.dir\": 1, \"a.txt\": 1}", 28, DataManager::STORAGE_INTERNAL);
    DataManager::StoreFile("default_cache/.list.dir", "f a.txt:1:s\n", 12, DataManager::STORAGE_INTERNAL);
    DataManager::StoreFile("default_cache/a.txt", "from the cache", 14, DataManager::STORAGE_INTERNAL);
    dir.write("networkloader", "");
    AssetLoader::discoveryPort = testsupport::LoopbackPeer::free_port(SOCK_DGRAM); // nobody answers
    testsupport::FakeClock clock; // the five discovery waits pass at once
    AssetHelper::Reset();
    AssetHelper::Initialise();
    ASSERT_TRUE(AssetHelper::networkload);
    EXPECT_EQ(AssetCache::cachingMethod, AL_CACHE_OFFLINE);
    EXPECT_EQ(open_text("a.txt"), "from the cache");
    EXPECT_EQ(open_text("b.txt"), "<null>");
    EXPECT_EQ(server.connections(), 0);
    // The loader thread and the thread pool read the clock: they stop before the clock goes.
    AssetHelper::Reset();
    // Needed here and not left to TearDown, because clock is a local and ends with this body.
    kxthread::terminate();
}

// ---------------------------------------------------------------------------------------------------------
// Vector streams

namespace {
std::vector<unsigned char> ten_bytes() { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}; }
} // namespace

TEST(VectorStream, SeeksCountFromTheStartTheCurrentPositionOrBackFromTheEnd) {
    std::vector<unsigned char> data = ten_bytes();
    // All cases start at 6 of 10. A target outside 0 to 10 fails with -1 and leaves the position
    // at 6, where package members clamp it; 10 itself, the end, is allowed. From the end the
    // offset is subtracted: 3 gives 10 - 3 = 7, and -3 would give 13.
    struct {
        int64_t from;
        int64_t offset;
        int whence;
        int64_t result;
        int64_t position_after;
    } const cases[] = {
        {6, -4, RW_SEEK_CUR, 2, 2},  {6, 3, RW_SEEK_END, 7, 7},   {6, 11, RW_SEEK_SET, -1, 6},
        {6, -1, RW_SEEK_SET, -1, 6}, {6, 10, RW_SEEK_SET, 10, 10}, {6, -3, RW_SEEK_END, -1, 6},
        {6, 0, RW_SEEK_END, 10, 10}, {6, 1, 99, -1, 6},           {6, -7, RW_SEEK_CUR, -1, 6},
    };
    for (const auto& c : cases) {
        SDL_RWops* rw = AssetHelper::RWFromVector(&data, 16, 0, false);
        ASSERT_EQ(SDL_RWseek(rw, c.from, RW_SEEK_SET), c.from);
        EXPECT_EQ(SDL_RWseek(rw, c.offset, c.whence), c.result) << c.offset << " " << c.whence;
        EXPECT_EQ(SDL_RWtell(rw), c.position_after);
        SDL_RWclose(rw);
    }
    EXPECT_EQ(AssetHelper::RWFromVector(nullptr, 16, 0, false), nullptr);
}

TEST(VectorStream, ReadsCopyWholeElementsOnly) {
    std::vector<unsigned char> data = ten_bytes();
    SDL_RWops* rw = AssetHelper::RWFromVector(&data, 16, 0, false);
    EXPECT_EQ(SDL_RWsize(rw), 10);
    SDL_RWseek(rw, 2, RW_SEEK_SET);
    unsigned char dst[12] = {};
    EXPECT_EQ(SDL_RWread(rw, dst, 4, 3), 2u); // 8 of the 12 asked bytes are left
    EXPECT_EQ(dst[0], 2);
    EXPECT_EQ(dst[7], 9);
    EXPECT_EQ(SDL_RWtell(rw), 10);
    EXPECT_EQ(SDL_RWread(rw, dst, 1, 1), 0u);
    SDL_RWseek(rw, 7, RW_SEEK_SET);
    EXPECT_EQ(SDL_RWread(rw, dst, 4, 1), 0u); // 3 bytes are less than one element
    EXPECT_EQ(SDL_RWtell(rw), 7);
    EXPECT_EQ(SDL_RWread(rw, dst, 0, 5), 0u);
    // From 7 there are 3 bytes left, one element of 2. The product 2 * SIZE_MAX overflows size_t,
    // so a check that multiplied first would work with a wrong size.
    EXPECT_EQ(SDL_RWread(rw, dst, 2, SIZE_MAX), 1u); // an overflowing request is cut to what is there
    SDL_RWclose(rw);
    EXPECT_EQ(data, ten_bytes());
}

TEST(VectorStream, ALimitCutsWritesToWholeElementsThatFit) {
    std::vector<unsigned char> data = {0, 1, 2, 3, 4, 5};
    // The third argument, 8, limits the vector's size. From position 6 there is room for 2 bytes:
    // two of the five single bytes go in, while one element of 4 is refused whole and the position
    // stays.
    SDL_RWops* rw = AssetHelper::RWFromVector(&data, 4096, 8, false);
    SDL_RWseek(rw, 6, RW_SEEK_SET);
    EXPECT_EQ(SDL_RWwrite(rw, "ABCDE", 1, 5), 2u);
    EXPECT_EQ(data, (std::vector<unsigned char>{0, 1, 2, 3, 4, 5, 'A', 'B'}));
    SDL_RWseek(rw, 6, RW_SEEK_SET);
    EXPECT_EQ(SDL_RWwrite(rw, "WXYZ", 4, 1), 0u);
    EXPECT_EQ(SDL_RWtell(rw), 6);
    SDL_RWclose(rw);
}

TEST(VectorStream, WritesGrowTheVectorByTheGrowthStepAndOverwriteInPlace) {
    std::vector<unsigned char> data;
    SDL_RWops* rw = AssetHelper::RWFromVector(&data, 16, 0, false);
    EXPECT_EQ(SDL_RWwrite(rw, "hello", 1, 5), 5u);
    // The growth step of 16 shows in the capacity; the size counts just the bytes written.
    EXPECT_EQ(data.size(), 5u);
    EXPECT_GE(data.capacity(), 16u);
    SDL_RWseek(rw, 1, RW_SEEK_SET);
    // One element of two bytes, so the result is 1, not 2. It replaces bytes 1 and 2 and leaves
    // the size at 5.
    EXPECT_EQ(SDL_RWwrite(rw, "EL", 2, 1), 1u);
    EXPECT_EQ(std::string(data.begin(), data.end()), "hELlo");
    EXPECT_EQ(SDL_RWwrite(rw, "x", 0, 1), 0u);
    SDL_RWclose(rw);
}

TEST(VectorStream, OwnedStreamsDeleteTheirVectorAndOthersLeaveIt) {
    // The fourth argument decides who frees the vector: with true it must come from new, because
    // closing the stream deletes it.
    auto* owned = new std::vector<unsigned char>(100, 7);
    SDL_RWclose(AssetHelper::RWFromVector(owned, 0, 0, true)); // the leak checker would see a survivor
    std::vector<unsigned char> kept(3, 1);
    SDL_RWclose(AssetHelper::RWFromVector(&kept, 0, 0, false));
    EXPECT_EQ(kept.size(), 3u);
}

// ---------------------------------------------------------------------------------------------------------
// Little-endian helpers

TEST(LittleEndian, ValuesAreWrittenLowByteFirstAndShortReadsFail) {
    std::vector<unsigned char> data;
    SDL_RWops* rw = AssetHelper::RWFromVector(&data, 64, 0, false);
    const uint32_t u32 = 0x11223344;
    const uint16_t u16 = 0xA1B2;
    EXPECT_EQ(SDL_WriteAsLE32(rw, &u32, 4), 1);
    EXPECT_EQ(SDL_WriteAsLE16(rw, &u16, 2), 1);
    EXPECT_EQ(SDL_WriteLEFL(rw, 1.0f), 1);
    // 1.0f is 0x3F800000, stored from its low byte as 00 00 80 3F; with 4 and 2 bytes before it
    // that makes 10.
    EXPECT_EQ(data, (std::vector<unsigned char>{0x44, 0x33, 0x22, 0x11, 0xB2, 0xA1, 0x00, 0x00, 0x80, 0x3F}));

    SDL_RWseek(rw, 0, RW_SEEK_SET);
    uint32_t r32 = 0;
    uint16_t r16 = 0;
    EXPECT_EQ(SDL_ReadAsLE32(rw, &r32, 4), 1);
    EXPECT_EQ(SDL_ReadAsLE16(rw, &r16, 2), 1);
    EXPECT_EQ(r32, u32);
    EXPECT_EQ(r16, u16);
    EXPECT_EQ(SDL_ReadLEFL(rw), 1.0f);
    EXPECT_EQ(SDL_ReadAsLE32(rw, &r32, 4), 0);
    // Two bytes back from the end leave too little for a float. The result 0.0f is also a valid
    // value, so the caller cannot tell a failure from a stored zero.
    SDL_RWseek(rw, 2, RW_SEEK_END);
    EXPECT_EQ(SDL_ReadLEFL(rw), 0.0f); // 2 bytes left
    EXPECT_EQ(SDL_ReadAsLE32(nullptr, &r32, 4), 0);
    SDL_RWclose(rw);
}
