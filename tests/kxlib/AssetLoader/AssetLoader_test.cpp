/*
 * Checks the asset loader end to end against a server that the test fixture owns, comparing what a
 * caller gets with the frames the server recorded. The base fixture starts a worker pool, connects
 * the loader to that server and undoes the static settings afterwards; derived fixtures add a
 * settable clock for locks, cache files on disk, recorded folder callbacks and loopback discovery.
 * The loader works on its own threads, so the tests wait on conditions and push a no-operation
 * request behind earlier work before they look at shared state. A test must make its server
 * content and cache files ready before it connects, as connecting starts a database fetch.
 */
#include "kxlib/AssetLoader/AssetLoader.h"

#include "kxlib/JSON/JSON.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/ThreadSystem/kxthread.h"
#include "tests/support/asset_packer.h"
#include "tests/support/asset_repo_server.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace {

using testsupport::AssetRepoServer;
using testsupport::wait_until;

// A null pointer becomes a visible text, because building a string from null is undefined. A
// failed comparison then prints "<null>".
std::string as_text(const uint8_t* data, uint32_t size) {
    return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string("<null>");
}

// A read through the front end: the file's text, or "#<code>" on failure.
std::string repo_load(const std::string& path) {
    // Null data with a zero size asks the loader to allocate the buffer, which then belongs to the
    // caller. With a buffer of one's own, a zero size is an error instead.
    uint8_t* data = nullptr;
    uint32_t size = 0;
    const ALCode code = AssetLoader::LoadFile(path, &data, &size, nullptr);
    // The code comes back as text, for example "#2018", so one string comparison covers success
    // and failure. Nothing is freed on this path.
    if (code != AL_OK) return "#" + std::to_string(code);
    const std::string text = as_text(data, size);
    // The loader's buffers end with a zero byte, so a text file can be read as a C string.
    EXPECT_EQ(data[size], 0);
    delete[] data;
    return text;
}

int count_paths(const std::vector<AssetRepoServer::frame_t>& frames, const std::string& path) {
    int n = 0;
    for (const auto& f : frames) n += f.path == path;
    return n;
}

// An absent file gives "<missing>" and an empty one gives an empty string, so a test can tell the
// two apart.
std::string read_disk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every test has a worker pool, a fresh user data folder and the tool's settings at their defaults.
class Repository : public testing::Test {
protected:
    void SetUp() override {
        // One worker: jobs run in the order they were pushed, so a test can wait for those before its own.
        kxthread::initialise(1, 1);
        DataManager::Terminate();
        AssetCache::cachingMethod = AL_CACHE_NONE;
        // No periodic database fetch unless a test asks for one.
        AssetCache::cacheCheckInterval = 100000000;
        AssetLoader::autoRenewLockTokens = true;
    }
    void TearDown() override {
        // The loader stops first, while the pool that runs its completion callbacks still exists.
        // The settings below are static and would otherwise carry over into the next test.
        AssetLoader::Terminate();
        kxthread::terminate();
        DataManager::Terminate();
        AssetCache::cachingMethod = AL_CACHE_NONE;
        AssetCache::cacheCheckInterval = 5000;
        AssetLoader::autoRenewLockTokens = true;
        AssetLoader::discoveryAddress = "255.255.255.255";
        AssetLoader::discoveryPort = 17293;
        AssetLoader::replyPorts[0] = 17294;
        AssetLoader::replyPorts[1] = 18294;
    }
    // The map's at() throws when there is no "default" entry, so call this only after a successful
    // connect. The reference is good only while that entry stays in the map.
    RepoLoader& repo() { return *AssetLoader::repos.at("default"); }
    std::string data_dir() { return DataManager::GetDataDir(DataManager::STORAGE_INTERNAL); }
    void connect(ALCode method) {
        // The method is set before Initialise, which takes no method of its own. A failed
        // assertion here leaves only this helper; when a test body calls it, that body goes on.
        AssetCache::cachingMethod = method;
        ASSERT_EQ(AssetLoader::Initialise(server.address()), AL_OK);
    }
    // Waits until the database request has been answered and taken in, and the loader's cache step that took
    // it in has ended (a no-operation request queued behind it is served).
    void wait_for_database(int fetches) {
        // The count runs from the server's start and is not a number of further fetches: after
        // wait_for_database(1), one renewal needs wait_for_database(2). A fetch that fails counts
        // too, since the frame was recorded. The other two conditions keep a test from reading
        // revisions before the reply has been taken in.
        ASSERT_TRUE(wait_until([&] {
            return count_paths(server.frames(), ".filedb.json") >= fetches && !repo().cache.dbRequest.isActive() &&
                   !repo().cache.dbArrived;
        }));
        // The request lives on the stack while the queue holds its address, so Wait must return
        // before this function does.
        ALRequest nop("x");
        ASSERT_EQ(repo().PushRequest(&nop, AL_KIND_NOP), AL_OK);
        EXPECT_EQ(nop.Wait(), AL_OK);
    }

    // Members are constructed before SetUp and destroyed after TearDown, so the folder and the
    // server outlive the loader that uses them.
    testsupport::TempHome home;
    AssetRepoServer server;
};

// ---------------------------------------------------------------------------------------------------------
// Requests and the wire

TEST_F(Repository, AWholeFileArrivesInChunksWithATerminatingZero) {
    // With three bytes to a chunk, the 11 bytes of "hello world" need four chunks of 3, 3, 3 and
    // 2, so the last one is shorter than the rest.
    server.set_chunk_size(3);
    server.put("gfx/a.txt", "hello world", 4);
    connect(AL_CACHE_NONE);
    EXPECT_EQ(repo_load("gfx/a.txt"), "hello world");
    EXPECT_EQ(repo_load("default:gfx/a.txt"), "hello world");
    EXPECT_EQ(repo_load("gfx/missing.txt"), "#2002"); // the server's status is the result
}

TEST_F(Repository, PathsUpTo512BytesAreSentLongerOnesFailBeforeAnyConnection) {
    connect(AL_CACHE_NONE);
    // The startup fetch has to be over first. Otherwise it could add a connection or a frame
    // between the measurements below.
    wait_for_database(1);
    const std::string exact(512, 'p');
    server.put(exact, "x", 1);
    EXPECT_EQ(repo_load(exact), "x");
    const int before = server.connections();
    // At 513 bytes the path is one too long. The unchanged connection count and the last recorded
    // frame, still the 512-byte path, show that nothing reached the server.
    EXPECT_EQ(repo_load(exact + "q"), "#2018");
    EXPECT_EQ(server.connections(), before);
    EXPECT_EQ(server.frames().back().path, exact);
}

TEST_F(Repository, SequenceNumbersCountFromZeroWhateverTheKind) {
    server.put("a", "1", 1);
    connect(AL_CACHE_NONE);
    ALRequest size("a");
    ASSERT_EQ(size.RequestSize(), AL_OK);
    EXPECT_EQ(size.Wait(), AL_OK);
    EXPECT_EQ(repo_load("a"), "1");
    EXPECT_EQ(AssetLoader::LockFile("a", nullptr), AL_OK);
    // Three requests give four frames: the loader's own database fetch takes sequence 0, the size
    // request 1, the read 2 and the lock 3. One counter serves the different kinds.
    const auto frames = server.frames();
    ASSERT_EQ(frames.size(), 4u);
    const uint32_t kinds[] = {5001, 5003, 5001, 5005};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(frames[i].sequence, i);
        EXPECT_EQ(frames[i].kind, kinds[i]);
    }
    EXPECT_EQ(frames[0].path, ".filedb.json");
}

TEST_F(Repository, ASizeRequestSetsTheTotalWithoutABuffer) {
    // 70000 does not fit in 16 bits, so a total cut to two bytes would show up as 4464.
    server.put("big.bin", std::string(70000, 'b'), 2);
    connect(AL_CACHE_NONE);
    ALRequest request("big.bin");
    ASSERT_EQ(request.RequestSize(), AL_OK);
    EXPECT_EQ(request.Wait(), AL_OK);
    EXPECT_EQ(request.totalSize, 70000u);
    EXPECT_EQ(request.data, nullptr);
}

TEST_F(Repository, ACachedCopyReportedCurrentWithoutACacheGives2019) {
    // Status 3001 is not handed through as 2002 is for a missing file. It refers the loader to a
    // cached copy, and without a cache there is none to give.
    server.set_status("a.png", 3001);
    connect(AL_CACHE_NONE);
    EXPECT_EQ(repo_load("a.png"), "#2019");
}

TEST_F(Repository, PushingAnActiveRequestAgainIsRefusedAndQueuedOnce) {
    RepoLoader loader; // no thread: the request stays queued
    ALRequest request("a");
    EXPECT_EQ(loader.PushRequest(&request, AL_KIND_READ), AL_OK);
    EXPECT_EQ(loader.PushRequest(&request, AL_KIND_READ), AL_ERR_ACTIVE);
    EXPECT_EQ(loader.queue.size(), 1u);
    EXPECT_TRUE(request.isActive());
    // Terminate marks the queued request as dropped, so it does not stay active for good. From
    // then on the loader refuses pushes, and a null request gets the same code, so termination is
    // reported ahead of a bad pointer.
    loader.Terminate();
    EXPECT_EQ(request.state.load(), AL_STATE_DROPPED);
    EXPECT_EQ(loader.PushRequest(&request, AL_KIND_READ), AL_ERR_TERMINATING);
    EXPECT_EQ(loader.PushRequest(nullptr, AL_KIND_READ), AL_ERR_TERMINATING);
}

TEST_F(Repository, ACompletionCallbackRunsOnTheWorkerPoolAndItsAnswerIsTheResult) {
    server.put("a", "abc", 1);
    connect(AL_CACHE_NONE);
    // A static can be used in a lambda without captures. It keeps its value when the test is
    // repeated in one process, hence the reset below.
    static std::atomic<int> seen;
    seen = 0;
    ALRequest request("a", nullptr, nullptr, [](ALRequest* r) {
        seen = int(r->dataSize);
        return AL_ERR_ARGUMENT;
    });
    // The callback sees the three bytes of "abc", and its own answer replaces the successful
    // result of the read. Waiting comes before looking at seen, as the callback runs on another
    // thread.
    ASSERT_EQ(request.Start(), AL_OK);
    EXPECT_EQ(request.Wait(), AL_ERR_ARGUMENT);
    EXPECT_EQ(seen.load(), 3);
    // Finished requests start again; a request that deletes itself needs nobody to wait.
    EXPECT_EQ(request.Start(), AL_OK);
    EXPECT_EQ(request.Wait(), AL_ERR_ARGUMENT);
    auto* once = new ALRequest("a");
    // This has to be set before Start. Once started, the request may be deleted at any moment, so
    // the pointer is not used again.
    once->autoDelete = true;
    EXPECT_EQ(once->Start(), AL_OK);
}

TEST_F(Repository, ArgumentAndRoutingFailuresAreCodes) {
    uint8_t buffer[4];
    uint8_t* data = buffer;
    uint32_t size = 0;
    // The failures come in the order of the checks: a missing size, then a buffer with no
    // capacity, then routing. Only the call with valid arguments gets as far as finding no
    // repository.
    EXPECT_EQ(AssetLoader::LoadFile("a", &data, nullptr, nullptr), AL_ERR_ARGUMENT);
    EXPECT_EQ(AssetLoader::LoadFile("a", &data, &size, nullptr), AL_ERR_ZEROBUFFER);
    size = sizeof buffer;
    EXPECT_EQ(AssetLoader::LoadFile("a", &data, &size, nullptr), AL_ERR_NOREPO); // nothing connected
    connect(AL_CACHE_NONE);
    EXPECT_EQ(AssetLoader::SendFile("a", nullptr, 3, nullptr), AL_ERR_ARGUMENT);
    EXPECT_EQ(AssetLoader::SendFile("a", buffer, 0, nullptr), AL_ERR_ARGUMENT);
    EXPECT_EQ(AssetLoader::ConnectRepo("default", server.address(), AL_CACHE_NONE), AL_ERR_REPOEXISTS);
    EXPECT_EQ(AssetLoader::UnregisterDirChangeCallback(77), AL_ERR_NOCALLBACK);
    // The function returns a revision, so a failure comes back in its place as the code converted
    // to unsigned. Callers have to compare with that converted value.
    EXPECT_EQ(AssetLoader::GetDirRevision("art:gfx"), uint32_t(AL_ERR_NOREPO));
}

TEST_F(Repository, ConnectingFailsWithTheStepsCode) {
    // The first address has no port, the second has too many colons and the last has a port above
    // 65535; these fail as addresses. The free port is well formed but has no listener, so only
    // the connection fails.
    const struct {
        std::string server;
        ALCode code;
    } cases[] = {
        {"localhost", AL_ERR_ADDRESS},
        {"a:b:c", AL_ERR_ADDRESS},
        {"127.0.0.1:" + std::to_string(testsupport::LoopbackPeer::free_port()), AL_ERR_CONNECT},
        {"127.0.0.1:99999", AL_ERR_ADDRESS},
    };
    for (const auto& c : cases) {
        // Each case starts and ends its own loader, so a failed attempt cannot influence the next.
        // The empty map shows that no half-connected repository is left under the name, which
        // would block a later connect.
        AssetLoader::Initialise();
        EXPECT_EQ(AssetLoader::ConnectRepo("default", c.server, AL_CACHE_NONE), c.code) << c.server;
        EXPECT_TRUE(AssetLoader::repos.empty());
        AssetLoader::Terminate();
    }
    // The server is running and its address is good, so the absent worker pool is the only thing
    // left to fail on.
    kxthread::terminate();
    AssetLoader::Initialise();
    EXPECT_EQ(AssetLoader::ConnectRepo("default", server.address(), AL_CACHE_NONE), AL_ERR_NOTHREADS);
}

TEST_F(Repository, ACallersBufferIsFilledUpToItsCapacity) {
    server.put("a", "abcdef", 1);
    connect(AL_CACHE_NONE);
    uint8_t buffer[16] = {};
    uint8_t* data = buffer;
    // Size goes in as the capacity, 16, and comes back as the file's length, 6. The pointer stays
    // the caller's, and the capacity also travels to the server in the frame.
    uint32_t size = sizeof buffer;
    ASSERT_EQ(AssetLoader::LoadFile("a", &data, &size, nullptr), AL_OK);
    EXPECT_EQ(data, buffer);
    EXPECT_EQ(as_text(data, size), "abcdef");
    EXPECT_EQ(server.frames().back().dataSize, 16u);
}

TEST_F(Repository, AnUploadSendsTheBytesAfterTheServersGoAhead) {
    connect(AL_CACHE_NONE);
    const std::string bytes = "new contents";
    EXPECT_EQ(AssetLoader::SendFile("up/x.txt", reinterpret_cast<const uint8_t*>(bytes.data()),
                                    uint32_t(bytes.size()), nullptr),
              AL_OK);
    // No answer follows the bytes: the server may still be taking them in.
    EXPECT_TRUE(wait_until([&] { return server.file("up/x.txt") == bytes; }));
    EXPECT_EQ(server.frames().back().kind, 5002u);
    EXPECT_EQ(server.frames().back().dataSize, bytes.size());
}

// Replies a server out of step might send: each fails only its own request, and the next one is served.
TEST_F(Repository, DamagedRepliesFailTheRequestWith2004AndTheNextOneIsServed) {
    using H = AssetRepoServer;
    // The header is taken by value, so appending the payload changes a copy.
    auto with = [](std::vector<uint8_t> head, const std::string& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The sizes contradict each other or the bytes sent. A total of 0xffffffff plus one byte for
    // the terminating zero is 0 in 32 bits. Four bytes at offset 2 end at 6, past a total of 4,
    // while at offset 0xfffffffe the end wraps round to 2 and would pass a plain comparison with
    // 4. The last two announce 8 and 100 bytes but send 3 and none.
    const struct {
        const char* what;
        std::vector<uint8_t> reply;
    } cases[] = {
        {"half a header", std::vector<uint8_t>(20, 0)},
        {"a total that would wrap", H::header(6000, 0, 4, 0xffffffffu, 0, 1, 0, 0, 4)},
        {"a chunk past the end", with(H::header(6000, 2, 4, 4, 0, 1, 0, 0, 4), "abcd")},
        {"a chunk whose end wraps", with(H::header(6000, 0xfffffffeu, 4, 4, 0, 1, 0, 0, 4), "abcd")},
        {"a short chunk", with(H::header(6000, 0, 8, 8, 0, 1, 0, 0, 8), "abc")},
        {"missing metadata", H::header(6000, 0, 0, 0, 0, 1, 0, 100, 0)},
    };
    server.put("good", "fine", 1);
    connect(AL_CACHE_NONE);
    for (const auto& c : cases) {
        server.set_raw_reply("bad", c.reply);
        EXPECT_EQ(repo_load("bad"), "#2004") << c.what;
        EXPECT_EQ(repo_load("good"), "fine") << c.what;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Locks

class Locks : public Repository {
protected:
    void SetUp() override {
        Repository::SetUp();
        connect(AL_CACHE_NONE);
        wait_for_database(1);
    }
    // Lets one lock-table pass run at the clock's time.
    void pass_at(uint32_t seconds) {
        // The clock counts milliseconds. Use a time that differs from the last pass, or the first
        // wait below is met at once by the old value and no new pass has run.
        clock.set(seconds * 1000);
        ASSERT_TRUE(wait_until([&] { return repo().lastRenew.load() == seconds * 1000; }));
        // An empty queue means that the requests queued by the pass have been taken up, not that
        // they were answered. Tests that need a renewal's result still wait on the table entry.
        ASSERT_TRUE(wait_until([&] {
            std::lock_guard lock(repo().queueMutex);
            return repo().queue.empty();
        }));
    }
    size_t lock_frames() {
        size_t n = 0;
        for (const auto& f : server.frames()) n += f.kind == 5005;
        return n;
    }
    // The entry is copied under the lock, so the caller can read it freely. A path that is not in
    // the table gives a default entry, whose token of 0 the tests read as "no lock"; granted
    // tokens start at 100.
    RepoLoader::locktoken entry(const std::string& path) {
        std::lock_guard lock(repo().tokenMutex);
        auto it = repo().tokens.find(path);
        return it == repo().tokens.end() ? RepoLoader::locktoken{} : it->second;
    }

    // The clock starts at one second, before the loader does, and is destroyed after TearDown has
    // stopped the loader, so the loader's threads see one clock throughout.
    testsupport::FakeClock clock{1000};
};

TEST_F(Locks, AGrantedLockIsHeldUntilItsLifetimeHasPassed) {
    server.set_lock(30);
    // The lock is taken at second 1. At 30 it is 29 seconds old and still held; at 32 it is 31
    // seconds old and gone. With renewal on, the pass at 30 would have renewed it and the expiry
    // would never show.
    AssetLoader::autoRenewLockTokens = false;
    ASSERT_EQ(AssetLoader::LockFile("default:gfx/a.png", nullptr), AL_OK);
    EXPECT_TRUE(AssetLoader::IsFileLocked("gfx/a.png"));
    EXPECT_EQ(entry("gfx/a.png").token, 100u);
    EXPECT_EQ(entry("gfx/a.png").lifetime, 30u);
    pass_at(30);
    EXPECT_TRUE(AssetLoader::IsFileLocked("gfx/a.png"));
    pass_at(32);
    EXPECT_FALSE(AssetLoader::IsFileLocked("gfx/a.png"));
    EXPECT_EQ(entry("gfx/a.png").token, 0u); // dropped from the table
}

TEST_F(Locks, ALockIsRenewedPastTwentySecondsAndPastHalfItsLifetime) {
    // Both limits must be passed. With a lifetime of 30, an age of 16 is past half but not past
    // twenty seconds, and 22 is past both. With 100, an age of 50 is past twenty but only equal to
    // half, and 52 is past both.
    const struct {
        uint32_t lifetime, quiet, renew;
    } cases[] = {{30, 16, 22}, {100, 50, 52}};
    uint32_t start = 1;
    for (const auto& c : cases) {
        clock.set(start * 1000);
        server.set_lock(c.lifetime);
        const std::string path = "f" + std::to_string(c.lifetime);
        ASSERT_EQ(AssetLoader::LockFile(path, nullptr), AL_OK);
        const uint32_t token = entry(path).token;
        const size_t locks = lock_frames();
        pass_at(start + c.quiet);
        EXPECT_EQ(lock_frames(), locks) << c.lifetime;
        pass_at(start + c.renew);
        // The pass only queues the renewal; the entry changes when the answer arrives with the
        // next token. The renewal's frame carries the old token, and the entry's time moves to the
        // second of the pass.
        ASSERT_TRUE(wait_until([&] { return entry(path).token == token + 1; })) << c.lifetime;
        EXPECT_EQ(server.frames().back().lockToken, token);
        EXPECT_EQ(entry(path).acquired, start + c.renew);
        EXPECT_FALSE(entry(path).renewing);
        // Time only moves forward, and 200 seconds later the lock of the case before is far past
        // its lifetime of 30.
        start += c.renew + 200;
    }
}

TEST_F(Locks, AFailedRenewalAndARefusedUnlockBothDropTheEntry) {
    ASSERT_EQ(AssetLoader::LockFile("a", nullptr), AL_OK);
    ASSERT_EQ(AssetLoader::LockFile("b", nullptr), AL_OK);
    server.refuse_unlocks(true);
    // The call gives AL_OK although the server refuses, so its code says nothing about the
    // server's answer. The entry goes all the same, which needs a wait.
    EXPECT_EQ(AssetLoader::UnlockFile("a", nullptr), AL_OK);
    ASSERT_TRUE(wait_until([&] { return entry("a").token == 0; }));
    EXPECT_EQ(server.frames().back().kind, 5006u);
    EXPECT_EQ(server.frames().back().lockToken, 100u); // the held token goes with the unlock
    // The status is set after the lock was granted, so it meets only the renewal. At second 25 the
    // lock is 24 seconds old and due for one.
    server.set_status("b", 4004);
    pass_at(25);
    ASSERT_TRUE(wait_until([&] { return entry("b").token == 0; }));
    EXPECT_FALSE(AssetLoader::IsFileLocked("b"));
}

TEST_F(Locks, UnlockAllReleasesEveryHeldLock) {
    for (const char* path : {"a", "b", "c"}) ASSERT_EQ(AssetLoader::LockFile(path, nullptr), AL_OK);
    EXPECT_EQ(AssetLoader::UnlockAll(nullptr), AL_OK);
    // The table is watched under its mutex, because the unlocks may still be running when
    // UnlockAll returns.
    ASSERT_TRUE(wait_until([&] {
        std::lock_guard lock(repo().tokenMutex);
        return repo().tokens.empty();
    }));
    int unlocks = 0;
    for (const auto& f : server.frames()) unlocks += f.kind == 5006;
    EXPECT_EQ(unlocks, 3);
}

// ---------------------------------------------------------------------------------------------------------
// Cache

class Cache : public Repository {
protected:
    // The cache index as written: relative path to revision.
    std::map<std::string, double> index_members() {
        std::map<std::string, double> out;
        const std::string text = read_disk(data_dir() + "/default_cachedb.json");
        resptr<JSONValue> root = JSON::Parse(text.c_str());
        // A missing or damaged index gives one made-up member. An empty map would look like a
        // valid index with nothing in it.
        if (!root || !root->IsObject()) return {{"<not an object>", 0}};
        for (const auto& [name, value] : root->AsObject()) out[std::string(name)] = value->AsNumber();
        return out;
    }
    // Lays down an index and one cached file as an earlier run would have left them. Call it
    // before connecting, so that the loader finds them. A cached file's name has "#" for each
    // slash of its path: gfx/a.png is kept as gfx#a.png.
    void seed_cache(const std::string& index, const std::string& name, const std::string& bytes) {
        const std::string dir = data_dir();
        mkdir((dir + "/default_cache").c_str(), 0700);
        std::ofstream(dir + "/default_cachedb.json") << index;
        std::ofstream(dir + "/default_cache/" + name, std::ios::binary) << bytes;
    }
};

TEST_F(Cache, WithThePassiveCheckACurrentCopyNeedsNoExchange) {
    seed_cache("{\"gfx/a.png\": 7}", "gfx#a.png", "cached");
    server.put("gfx/a.png", "served", 7);
    server.publish_database(1);
    connect(AL_CACHE_PASSIVE);
    // There is no wait for the database before this count. The test relies on the passive method
    // having it in place when Initialise returns; a later fetch would add a frame.
    const size_t frames = server.frame_count();
    // The index and the database both say revision 7, so the cached copy is used. The two texts
    // differ to show which copy was read.
    EXPECT_EQ(repo_load("gfx/a.png"), "cached");
    EXPECT_EQ(server.frame_count(), frames);
    // A lock request is checked against the cache in the same way.
    ALRequest lock("gfx/a.png");
    ASSERT_EQ(lock.StartLock(), AL_OK);
    // The answer comes from the cache and no frame is sent, so AL_CACHE_CURRENT does not mean that
    // the server granted a lock.
    EXPECT_EQ(lock.Wait(), AL_CACHE_CURRENT);
    EXPECT_EQ(server.frame_count(), frames);
}

TEST_F(Cache, ANewerRevisionIsFetchedWithTheCachedOneAndReplacesIt) {
    seed_cache("{\"gfx/a.png\": 7}", "gfx#a.png", "cached");
    server.put("gfx/a.png", "newer", 8);
    server.publish_database(1);
    connect(AL_CACHE_PASSIVE);
    EXPECT_EQ(repo_load("gfx/a.png"), "newer");
    // The request names the revision already held, 7, while the server has 8, so the new bytes are
    // sent.
    EXPECT_EQ(server.frames().back().cachedRevision, 7u);
    EXPECT_EQ(read_disk(data_dir() + "/default_cache/gfx#a.png"), "newer");
    // The index is read after the loader has stopped, when its entries are on disk. The database
    // is cached like other files and has its own entry.
    AssetLoader::Terminate();
    EXPECT_EQ(index_members(), (std::map<std::string, double>{{".filedb.json", 1}, {"gfx/a.png", 8}}));
}

TEST_F(Cache, WithoutTheCacheNothingIsStored) {
    server.put("a.txt", "x", 1);
    server.publish_database(1);
    connect(AL_CACHE_NONE);
    EXPECT_EQ(repo_load("a.txt"), "x");
    AssetLoader::Terminate();
    EXPECT_EQ(read_disk(data_dir() + "/default_cachedb.json"), "<missing>");
    EXPECT_EQ(read_disk(data_dir() + "/default_cache/a.txt"), "<missing>");
}

TEST_F(Cache, OfflineEverythingComesFromTheCache) {
    seed_cache("{\"a.txt\": 3}", "a.txt", "kept");
    AssetCache::cachingMethod = AL_CACHE_OFFLINE;
    ASSERT_EQ(AssetLoader::Initialise(std::string()), AL_OK);
    EXPECT_EQ(repo_load("a.txt"), "kept");
    EXPECT_EQ(repo_load("b.txt"), "#2019");
    // A cached path answers a lock request even offline. An upload cannot be met from the cache
    // and fails as a connection, though none is attempted.
    EXPECT_EQ(AssetLoader::LockFile("a.txt", nullptr), AL_CACHE_CURRENT);
    const uint8_t byte = 1;
    EXPECT_EQ(AssetLoader::SendFile("a.txt", &byte, 1, nullptr), AL_ERR_CONNECT);
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(Cache, ACopyThatCouldNotBeWrittenIsNotRecorded) {
    // Only the cache folder matters here; the directory made below has to go inside it.
    seed_cache("{}", "other", "");
    // A folder in the way of the cached file makes its write fail.
    ASSERT_EQ(mkdir((data_dir() + "/default_cache/a.txt").c_str(), 0700), 0);
    server.put("a.txt", "x", 5);
    server.put("b.txt", "y", 6);
    server.publish_database(1);
    connect(AL_CACHE_NOPASSIVE);
    // The caller still gets the bytes, since storing them is a separate step. Leaving a.txt out of
    // the index keeps a later run from looking for a copy that is not there.
    EXPECT_EQ(repo_load("a.txt"), "x");
    EXPECT_EQ(repo_load("b.txt"), "y");
    AssetLoader::Terminate();
    EXPECT_EQ(index_members(), (std::map<std::string, double>{{".filedb.json", 1}, {"b.txt", 6}}));
}

TEST_F(Cache, ADamagedIndexStartsEmpty) {
    // The closing brace is missing, so the whole index is discarded. Its revision 3 equals the
    // server's, yet the request names revision 0 and the file is fetched anew.
    seed_cache("{\"a.txt\": 3", "a.txt", "kept");
    server.put("a.txt", "fresh", 3);
    connect(AL_CACHE_NOPASSIVE);
    EXPECT_EQ(repo_load("a.txt"), "fresh");
    EXPECT_EQ(server.frames().back().cachedRevision, 0u);
}

TEST_F(Cache, TheFileDatabaseGivesFolderRevisionsPlainOrPacked) {
    // A folder's revision is the highest among the files directly in it: gfx stays at 3 although
    // gfx/ui has 5. The fraction of 3.9 is cut off, and the member whose value is not a number is
    // left out.
    const std::string text = "{\"gfx/ui/b.png\": 5, \"gfx/a.png\": 3.9, \"top.txt\": 2, \"gfx/c\": \"x\"}";
    std::string packed = "\xA7\x43\x4F\x4D";
    // The unpacked length follows as four bytes, lowest first: 65 bytes of text give 65, 0, 0, 0.
    for (int i = 0; i < 4; ++i) packed += char(uint8_t(text.size() >> (8 * i)));
    packed += testsupport::lz4_block(text);
    uint32_t revision = 1;
    for (const std::string& body : {text, packed}) {
        // The second body goes out as revision 2, so a copy cached during the first round is out
        // of date and the packed form really is fetched.
        server.put(".filedb.json", body, revision);
        connect(AL_CACHE_PASSIVE);
        EXPECT_EQ(AssetLoader::GetDirRevision("gfx/ui"), 5u);
        EXPECT_EQ(AssetLoader::GetDirRevision("default:gfx"), 3u);
        EXPECT_EQ(AssetLoader::GetDirRevision(""), 2u);
        EXPECT_EQ(AssetLoader::GetDirRevision("gfx/none"), 0u);
        EXPECT_EQ(repo().cache.GetDBRevision(), revision++);
        AssetLoader::Terminate();
    }
}

TEST_F(Cache, ADatabaseThatIsNotAnObjectLeavesTheRevisions) {
    server.put("gfx/a.png", "a", 4);
    server.publish_database(1);
    connect(AL_CACHE_NONE);
    wait_for_database(1);
    ASSERT_EQ(AssetLoader::GetDirRevision("gfx"), 4u);
    // An array is valid JSON, so parsing succeeds and only the check for an object can reject it.
    // The revisions from the database before it must survive.
    server.put(".filedb.json", "[1, 2]", 2);
    repo().cache.renewDB();
    wait_for_database(2);
    EXPECT_EQ(AssetLoader::GetDirRevision("gfx"), 4u);
}

TEST_F(Cache, ADatabaseFetchCutShortLeavesNothingForTheNextOne) {
    server.put("gfx/a.png", "a", 4);
    connect(AL_CACHE_NONE);
    wait_for_database(1);
    // Ten bytes announced, three sent: the request keeps a ten-byte buffer, which the next fetch must not reuse.
    std::vector<uint8_t> cut = AssetRepoServer::header(6000, 0, 10, 10, 0, 1, 1, 0, 3);
    cut.insert(cut.end(), {'{', '"', 'x'});
    server.set_raw_reply(".filedb.json", cut);
    repo().cache.renewDB();
    wait_for_database(2);
    server.clear_raw_reply(".filedb.json");
    server.publish_database(2); // longer than ten bytes
    repo().cache.renewDB();
    wait_for_database(3);
    EXPECT_EQ(AssetLoader::GetDirRevision("gfx"), 4u);
}

// ---------------------------------------------------------------------------------------------------------
// Folder callbacks

struct folder_call {
    std::string folder;
    unsigned revision, user;
    // Compares member by member, which lets whole lists of calls be compared in one expectation.
    bool operator==(const folder_call&) const = default;
};
// Guards the list, which the worker thread fills while the test thread reads and clears it.
std::mutex folder_calls_mutex;
std::vector<folder_call> folder_calls;
void record_folder(const std::string& folder, unsigned revision, unsigned user) {
    std::lock_guard lock(folder_calls_mutex);
    folder_calls.push_back({folder, revision, user});
}
// Returns a copy made under the lock, so a test can compare it while further calls arrive.
std::vector<folder_call> folder_calls_seen() {
    std::lock_guard lock(folder_calls_mutex);
    return folder_calls;
}

class FolderCallbacks : public Repository {
protected:
    void SetUp() override {
        Repository::SetUp();
        std::lock_guard lock(folder_calls_mutex);
        folder_calls.clear();
    }
    // Publishes a new database, waits until the loader has applied it (its marker folder shows the revision)
    // and finished that cache step (a no-operation request queued behind it is served), then until the
    // worker has run every callback pushed before a job of ours.
    void publish(uint32_t revision) {
        // The marker sits in a folder of its own and none of the tests' patterns watch it, so it
        // causes no callbacks. The revision must be a new one, or the wait below is met before the
        // new database is in.
        server.put("marker/r", "", revision);
        server.publish_database(revision);
        repo().cache.renewDB();
        ASSERT_TRUE(wait_until([&] { return AssetLoader::GetDirRevision("marker") == revision; }));
        ALRequest nop("x");
        ASSERT_EQ(repo().PushRequest(&nop, AL_KIND_NOP), AL_OK);
        EXPECT_EQ(nop.Wait(), AL_OK);
        kxthread::push<int>([] { return 0; }).wait();
    }
    uint32_t recorded(uint32_t id) {
        std::lock_guard lock(repo().callbackMutex);
        return repo().callbacks.at(id).revision;
    }
};

TEST_F(FolderCallbacks, ACallbackFiresOnceWhenAWatchedFolderRises) {
    server.put("gfx/a.png", "", 3);
    server.put("gfx/ui/b.png", "", 5);
    server.publish_database(1);
    connect(AL_CACHE_NONE);
    wait_for_database(1);
    const uint32_t id = AssetLoader::RegisterDirChangeCallback("GFX\\*", &record_folder, 9);
    EXPECT_EQ(recorded(id), 5u);
    {
        std::lock_guard lock(repo().callbackMutex);
        EXPECT_EQ(repo().callbacks.at(id).folder, "gfx/*");
    }
    publish(2);
    EXPECT_TRUE(folder_calls_seen().empty());
    server.put("gfx/ui/b.png", "", 6);
    publish(3);
    // The callback is given the folder that rose, not the pattern, together with its new revision
    // and the user value from the registration.
    EXPECT_EQ(folder_calls_seen(), (std::vector<folder_call>{{"gfx/ui", 6, 9}}));
    EXPECT_EQ(recorded(id), 6u);
    EXPECT_EQ(AssetLoader::UnregisterDirChangeCallback(id), AL_OK);
    EXPECT_EQ(AssetLoader::UnregisterDirChangeCallback(id), AL_ERR_NOCALLBACK);
}

TEST_F(FolderCallbacks, PatternsWatchTheirFolderSubfoldersOrEveryDepth) {
    for (const char* path : {"gfx/a", "gfx/ui/a", "gfx/ui/icons/a", "gfx2/a", "snd/a"}) server.put(path, "", 1);
    server.publish_database(1);
    connect(AL_CACHE_NONE);
    wait_for_database(1);
    const struct {
        const char* pattern;
        unsigned user;
    } patterns[] = {{"gfx/?", 1}, {"gfx/*", 2}, {"gfx/ui", 3}, {"", 4}};
    for (const auto& p : patterns) AssetLoader::RegisterDirChangeCallback(p.pattern, &record_folder, p.user);
    const struct {
        const char* file;
        std::vector<unsigned> users;
    } steps[] = {
        {"gfx/ui/icons/a", {2}}, {"gfx2/a", {1, 2}}, {"gfx/ui/a", {1, 2, 3}}, {"gfx/a", {1, 2}}, {"snd/a", {}}};
    // One number serves as both file and database revision. It starts above the 1 already
    // published and rises with each step, as a callback fires only for something higher than it
    // has recorded.
    uint32_t revision = 2;
    for (const auto& s : steps) {
        {
            std::lock_guard lock(folder_calls_mutex);
            folder_calls.clear();
        }
        server.put(s.file, "", revision);
        publish(revision++);
        std::vector<unsigned> users;
        for (const auto& c : folder_calls_seen()) users.push_back(c.user);
        // The order in which the callbacks ran does not matter here, only which of them did.
        std::sort(users.begin(), users.end());
        EXPECT_EQ(users, s.users) << s.file;
    }
}

TEST_F(FolderCallbacks, ACallbackRegisteredBeforeAnyDatabaseStartsAtTheFirstOne) {
    server.put("gfx/a", "", 1);
    connect(AL_CACHE_NONE); // no database on the server yet: the first fetch fails
    wait_for_database(1);
    AssetLoader::RegisterDirChangeCallback("gfx", &record_folder, 0);
    // The first database sets the starting revision to 1 without a call, although the folder was
    // unknown until then. Only the rise to 2 is reported.
    publish(1);
    EXPECT_TRUE(folder_calls_seen().empty());
    server.put("gfx/a", "", 2);
    publish(2);
    EXPECT_EQ(folder_calls_seen(), (std::vector<folder_call>{{"gfx", 2, 0}}));
}

TEST_F(FolderCallbacks, ResponsesReportingAnotherDatabaseCauseOneFetch) {
    server.put("a", "1", 1);
    server.put("b", "2", 1);
    server.publish_database(1);
    connect(AL_CACHE_NONE);
    wait_for_database(1);
    server.publish_database(2); // every response now reports database revision 2
    // Both responses report revision 2 while the loader holds 1, so each is a reason to fetch. The
    // exact count of two, startup included, shows that they led to one fetch.
    ALRequest first("a"), second("b");
    ASSERT_EQ(first.Start(), AL_OK);
    ASSERT_EQ(second.Start(), AL_OK);
    first.Wait();
    second.Wait();
    wait_for_database(2);
    EXPECT_EQ(count_paths(server.frames(), ".filedb.json"), 2);
}

// ---------------------------------------------------------------------------------------------------------
// Front end

TEST_F(Repository, PathsRouteToTheRepositoryTheyName) {
    server.put("gfx/a.png", "art's", 1);
    // Initialise without an address connects nothing, so a path that names a repository fails as
    // well until that name is connected.
    AssetLoader::Initialise();
    EXPECT_EQ(repo_load("art:gfx/a.png"), "#2021");
    ASSERT_EQ(AssetLoader::ConnectRepo("art", server.address(), AL_CACHE_NONE), AL_OK);
    EXPECT_EQ(repo_load("art:gfx/a.png"), "art's");
    EXPECT_EQ(server.frames().back().path, "gfx/a.png");
    EXPECT_EQ(repo_load("gfx/a.png"), "#2021"); // no default repository
    AssetLoader::SetDefaultRepo("art");
    EXPECT_EQ(repo_load("gfx/a.png"), "art's");
    EXPECT_EQ(AssetLoader::GetCleanFilename("art:gfx/a.png"), "gfx/a.png");
    EXPECT_EQ(AssetLoader::GetCleanFilename("gfx/a.png"), "gfx/a.png");
}

TEST_F(Repository, AListingGivesFoldersAndFilesAppendedToTheLists) {
    // An entry in angle brackets is a folder, any other a file, and the empty line gives no entry.
    server.put("gfx/.list.dir", "<ui>\n<fonts>\nlogo.png\n\nmenu.json\n", 1);
    server.put(".list.dir", "a.txt\n<b>\nlast?", 1); // no line feed: the last byte is not part of the entry
    connect(AL_CACHE_NONE);
    std::vector<std::string> folders{"kept"}, files;
    ASSERT_TRUE(AssetLoader::LoadDir("gfx/", folders, files, false));
    EXPECT_EQ(folders, (std::vector<std::string>{"kept", "ui", "fonts"}));
    EXPECT_EQ(files, (std::vector<std::string>{"logo.png", "menu.json"}));
    folders.clear();
    files.clear();
    // The last argument puts the requested path in front of every entry, so the results can be
    // loaded as they are.
    ASSERT_TRUE(AssetLoader::LoadDir("gfx/", folders, files, true));
    EXPECT_EQ(folders, (std::vector<std::string>{"gfx/ui", "gfx/fonts"}));
    EXPECT_EQ(files, (std::vector<std::string>{"gfx/logo.png", "gfx/menu.json"}));
    files.clear();
    folders.clear();
    ASSERT_TRUE(AssetLoader::LoadDir("", folders, files, false));
    EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "last"}));
    // Without a listing the call fails and leaves the lists alone: the two files from before are
    // still there.
    EXPECT_FALSE(AssetLoader::LoadDir("none/", folders, files, false));
    EXPECT_EQ(files.size(), 2u);
}

class Discovery : public Repository {
protected:
    void SetUp() override {
        Repository::SetUp();
        // Queries go to the loopback address instead of the broadcast one, and the reply ports are
        // free UDP ports, so that other programs do not interfere. Each test sets discoveryPort
        // itself, once the server has its reply port; the base TearDown restores the defaults.
        AssetLoader::discoveryAddress = "127.0.0.1";
        AssetLoader::replyPorts[0] = testsupport::LoopbackPeer::free_port(SOCK_DGRAM);
        AssetLoader::replyPorts[1] = testsupport::LoopbackPeer::free_port(SOCK_DGRAM);
    }
};

TEST_F(Discovery, AReplyToOurIdGivesTheServerIdAndAddress) {
    AssetLoader::discoveryPort = server.start_discovery("S1", AssetLoader::replyPorts[0]);
    testsupport::LogCapture log;
    // The limit only catches a server that never answers: the answer ends the wait.
    const std::string found = AssetLoader::FindLocalServer("box-42", 30000);
    EXPECT_EQ(found, "S1::" + server.address());
    EXPECT_EQ(log.count("AssetLoader: Connected to S1::127.0.0.1:"), 1);
    ASSERT_EQ(server.queries().size(), 1u);
    EXPECT_EQ(server.queries()[0], std::string("box-42", 7)); // the id and a zero byte
}

TEST_F(Discovery, ALongIdIsCutTo511BytesAndAnotherDevicesReplyIsIgnored) {
    AssetLoader::discoveryPort = server.start_discovery("S1", AssetLoader::replyPorts[1], "someone-else");
    testsupport::FakeClock clock;
    testsupport::LogCapture log;
    EXPECT_EQ(AssetLoader::FindLocalServer(std::string(600, 'i'), 500), "");
    EXPECT_EQ(log.count("AssetLoader: Timeout Waiting for Server Response"), 1);
    // The search may end before the server has recorded the query, so its arrival is waited for.
    // The 600-byte id arrives as 511 bytes and a zero byte, 512 in total.
    ASSERT_TRUE(wait_until([&] { return server.queries().size() == 1; }));
    EXPECT_EQ(server.queries()[0], std::string(511, 'i') + std::string(1, '\0'));
}

// The notification listener on a clock that counts its idle waits, installed before and removed after the
// listener's thread.
class Notifications : public Discovery {
protected:
    // Sends the notification and waits until the listener has taken it: two idle waits of the listener after it.
    void notify_and_wait_until_taken(const std::string& text) {
        // The count is read before sending. One further idle wait could follow a look at the
        // socket made just before the message came; the second means that the listener has looked
        // again since.
        const uint64_t before = clock.delays.load();
        AssetRepoServer::notify(AssetLoader::replyPorts[1], text);
        EXPECT_TRUE(wait_until([&] { return clock.delays.load() >= before + 2; })) << text;
    }
    testsupport::WatchedWallClock clock;
};

TEST_F(Notifications, OnlyAChangedRevisionFromOurServerAsksForANewDatabase) {
    // A repository without a loader thread keeps its renewal flag for the test to read.
    AssetLoader::Initialise();
    AssetLoader::repos["default"] = std::make_unique<RepoLoader>();
    std::atomic<bool>& renew = AssetLoader::repos["default"]->cache.renewRequested;
    AssetLoader::StartNotificationListening("S1");
    clock.watched = AssetLoader::BroadcastReceiveThread->get_id();
    // Each refused message fails for one reason: a revision already known, another server, another
    // keyword or no number. The final 6 still renews, which shows that the earlier messages with 6
    // were not remembered.
    const struct {
        std::string text;
        bool renews;
    } steps[] = {
        {"S1::toprev::0", false}, {"S1::toprev::5", true},  {"S1::toprev::5", false}, {"S2::toprev::6", false},
        {"S1::other::6", false},  {"S1::toprev", false},    {"S1::toprev::6", true},
    };
    for (const auto& s : steps) {
        // An expected renewal can be waited for directly. An absent one proves nothing until the
        // listener has taken the message, hence the other branch. Reading with exchange also
        // clears the flag for the next step.
        if (s.renews) {
            AssetRepoServer::notify(AssetLoader::replyPorts[1], s.text);
            EXPECT_TRUE(wait_until([&] { return renew.exchange(false); })) << s.text;
        } else {
            notify_and_wait_until_taken(s.text);
            EXPECT_FALSE(renew.exchange(false)) << s.text;
        }
    }
    EXPECT_EQ(AssetLoader::lastReceivedRev.load(), 6u);
}

} // namespace
