/*
 * Checks how the resource registry finds, loads, watches, reloads and drops resources, using test
 * types that record their loads in static members. A test puts bytes in the asset layer's table,
 * asks get_resource for a name under some flag bits, and reads the outcome from reference counts,
 * the registry list and the watches. A change report travels through the asset layer to the
 * watches, which reload the existing object in place. Registry, asset tables, load counter and
 * clock source are process-wide: the fixture resets the first three, and a test clock puts the
 * source back when it is destroyed.
 */
#include "kxlib/kxres/kxres.h"

#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/Tools/kxsnd/sound.h"
#include "kxlib/stdh/clock.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

using testsupport::node_t;
using testsupport::other_text_t;
using testsupport::protected_text_t;
using testsupport::text_resource_t;
namespace snd = kxsnd;

namespace {

// Going through std::string gives a hash that keeps its text, which loading needs to find the
// file. A hash made straight from a literal has no text and is refused.
string_hash_t name_of(const std::string& s) { return string_hash_t(s); }

// Files come from the asset layer's in-memory add-on table, the first source it consults.
class Registry : public testing::Test {
protected:
    void SetUp() override {
        // The asset layer is emptied and started before the registry, and torn down after it. The
        // load counter is static, so without the zeroing it would carry over from the previous
        // test.
        AssetHelper::Reset();
        AssetHelper::Initialise();
        kxres::initialise();
        text_resource_t::loads = 0;
    }
    void TearDown() override {
        // The registry ends first because terminate takes its watches out of the asset layer's
        // callbacks. The file bytes outlast both calls, since files_ is destroyed with the fixture
        // after TearDown.
        kxres::terminate();
        AssetHelper::Reset();
    }

    // Adds or replaces a file. The table stores only a raw pointer, so files_ owns the bytes; on a
    // replacement the old bytes stay allocated until the fixture ends, and a pointer taken earlier
    // remains valid.
    void put_file(const std::string& name, const std::string& bytes) {
        files_.push_back(std::make_unique<std::vector<unsigned char>>(bytes.begin(), bytes.end()));
        AssetHelper::addonfiles[name] = files_.back().get();
    }
    void remove_file(const std::string& name) { AssetHelper::addonfiles.erase(name); }
    // Delivers a change of one file and runs the asset layer's refresh at once, so any reload,
    // waits included, is over when this returns and a test can check the result on the next line.
    void report_change(const std::string& name) {
        std::vector<std::string> names{name};
        AssetHelper::filechangecallback(names, nullptr);
        AssetHelper::Refresh();
    }
    // Counts the callbacks kept for one name. It uses find because indexing the map would insert
    // an empty entry for a name that has none.
    static size_t watches(const std::string& normalised) {
        auto it = AssetHelper::callbacks.find(normalised);
        return it == AssetHelper::callbacks.end() ? 0 : it->second.size();
    }
    static size_t registered() { return kxres::get_resource_list<resource_t>().size(); }

private:
    std::vector<std::unique_ptr<std::vector<unsigned char>>> files_;
};

} // namespace

TEST_F(Registry, FlagsZeroNeverLoadOrCreate) {
    // The file is present, so the empty result comes from the flags and not from a missing file.
    put_file("a.txt", "A");
    EXPECT_EQ(static_cast<text_resource_t*>(kxres::get_resource<text_resource_t>(name_of("a.txt"), 0)), nullptr);
    EXPECT_EQ(text_resource_t::loads, 0);
    EXPECT_EQ(registered(), 0u);
}

TEST_F(Registry, SecondRequestGivesTheSameObjectWhateverItsFlagsAndAnotherTypeIsAnotherResource) {
    put_file("a.txt", "A");
    resptr<text_resource_t> first = kxres::get_resource<text_resource_t>(name_of("a.txt"), 3);
    ASSERT_NE(static_cast<text_resource_t*>(first), nullptr);
    EXPECT_EQ(first->text, "A");
    EXPECT_EQ(first->get_ref_count(), 2); // the registry and this reference
    // A registered object is found before the flags matter: even 0x11, which otherwise makes a new
    // unregistered object, and 0x23, which otherwise loads without a stream, return the first one.
    for (unsigned flags : {0u, 1u, 3u, 0x11u, 0x23u})
        EXPECT_EQ(static_cast<text_resource_t*>(kxres::get_resource<text_resource_t>(name_of("a.txt"), flags)),
                  static_cast<text_resource_t*>(first));

    resptr<other_text_t> other = kxres::get_resource<other_text_t>(name_of("a.txt"), 3);
    ASSERT_NE(static_cast<other_text_t*>(other), nullptr);
    EXPECT_NE(static_cast<resource_t*>(other), static_cast<resource_t*>(first));
    // The counter is shared by both types: one load for the text and one for the other type, so
    // the five repeated requests added none.
    EXPECT_EQ(text_resource_t::loads, 2);
    EXPECT_EQ(registered(), 2u);
}

TEST_F(Registry, FlagsOneWithAMissingFileGiveAnEmptyResultWithNothingRegistered) {
    // Bit 1 asks for a load only. Without bit 2 there is no default object to fall back on, so a
    // failed load must leave neither an entry nor a watch behind.
    resptr<text_resource_t> r = kxres::get_resource<text_resource_t>(name_of("missing.txt"), 1);
    EXPECT_EQ(static_cast<text_resource_t*>(r), nullptr);
    EXPECT_EQ(registered(), 0u);
    EXPECT_EQ(watches("missing.txt"), 0u);
}

TEST_F(Registry, FlagsThreeWithAMissingFileGiveAWatchedDefaultThatAChangeReportLoadsInPlace) {
    resptr<text_resource_t> r = kxres::get_resource<text_resource_t>(name_of("late/arrival.txt"), 3);
    ASSERT_NE(static_cast<text_resource_t*>(r), nullptr);
    EXPECT_FALSE(r->loaded);
    EXPECT_STREQ(r->get_name().c_str(), "late/arrival.txt");
    EXPECT_EQ(registered(), 1u);
    EXPECT_EQ(watches("late/arrival.txt"), 1u);

    put_file("late/arrival.txt", "now here");
    report_change("late/arrival.txt");
    // The check goes through the reference taken before the file existed, so holders see the new
    // contents without asking again.
    EXPECT_TRUE(r->loaded);
    EXPECT_EQ(r->text, "now here");
    EXPECT_EQ(static_cast<text_resource_t*>(kxres::get_resource<text_resource_t>(name_of("late/arrival.txt"), 0)),
              static_cast<text_resource_t*>(r));
}

TEST_F(Registry, FlagsHexElevenGiveANewObjectPerCallUnregisteredAndUnwatched) {
    put_file("loading.png", "img");
    resptr<text_resource_t> a = kxres::get_resource<text_resource_t>(name_of("loading.png"), 0x11);
    resptr<text_resource_t> b = kxres::get_resource<text_resource_t>(name_of("loading.png"), 0x11);
    ASSERT_NE(static_cast<text_resource_t*>(a), nullptr);
    ASSERT_NE(static_cast<text_resource_t*>(b), nullptr);
    EXPECT_NE(static_cast<text_resource_t*>(a), static_cast<text_resource_t*>(b));
    EXPECT_EQ(a->text, "img");
    // The count is 1 because only this reference owns the object; a registered one would show 2.
    EXPECT_EQ(a->get_ref_count(), 1);
    EXPECT_STREQ(a->get_name().c_str(), "loading.png");
    EXPECT_EQ(registered(), 0u);
    EXPECT_EQ(watches("loading.png"), 0u);
}

TEST_F(Registry, FlagsTwentyThreeGiveANullStreamWithTheNameAndPathInTheContext) {
    // 0x23 is 0x20 added to 3: the load still runs, but with a null stream, and the type must open
    // its data itself from the name and path in the context. Bits 1 and 2 keep their meaning, so
    // the object is registered and watched.
    resptr<text_resource_t> t = kxres::get_resource<text_resource_t>(name_of("sfx/music/theme.ogg"), 0x23);
    ASSERT_NE(static_cast<text_resource_t*>(t), nullptr); // nothing loaded, but still an object
    EXPECT_EQ(text_resource_t::loads, 1);
    EXPECT_TRUE(text_resource_t::last_stream_null);
    EXPECT_EQ(text_resource_t::last_name, "sfx/music/theme.ogg");
    EXPECT_EQ(text_resource_t::last_path, "sfx/music/");
    EXPECT_EQ(watches("sfx/music/theme.ogg"), 1u);

    // Self-opening types never get a stream, even when the file exists.
    put_file("sfx/hit.wav", "RIFF");
    resptr<text_resource_t> hit = kxres::get_resource<text_resource_t>(name_of("sfx/hit.wav"), 0x23);
    EXPECT_TRUE(text_resource_t::last_stream_null);
    // The null-stream mark was already set by the first load, so it is the changed name that
    // proves a second load took place.
    EXPECT_EQ(text_resource_t::last_name, "sfx/hit.wav");

    // The platform sounds load this way; the desktop's platform player has no items to give them.
    resptr<snd::sound_minav_stream_t> s =
        kxres::get_resource<snd::sound_minav_stream_t>(name_of("sfx/music/theme.ogg"), 0x23);
    ASSERT_NE(static_cast<snd::sound_minav_stream_t*>(s), nullptr);
    EXPECT_TRUE(s->handles.empty());
    resptr<snd::sound_minav_chunk_t> c = kxres::get_resource<snd::sound_minav_chunk_t>(name_of("sfx/hit.wav"), 0x23);
    ASSERT_NE(static_cast<snd::sound_minav_chunk_t*>(c), nullptr);
    EXPECT_TRUE(c->handles.empty());
}

TEST_F(Registry, SoundChunksLoadFromTheirStreamOrOpenTheirOwnFileOnReload) {
    testsupport::FakeAudioDevice device;
    put_file("sfx/boom.wav", testsupport::make_wav(std::vector<int16_t>(200, 5), 2, 44100));
    resptr<snd::sound_chunk_t> chunk = kxres::get_resource<snd::sound_chunk_t>(name_of("sfx/boom.wav"), 3);
    ASSERT_NE(static_cast<snd::sound_chunk_t*>(chunk), nullptr);
    ASSERT_NE(chunk->chunk, nullptr);
    // alen counts bytes: 200 samples of 2 bytes give 400, and the 400 samples of the replacement
    // give 800 after the reload.
    EXPECT_EQ(chunk->chunk->alen, 400u);
    put_file("sfx/boom.wav", testsupport::make_wav(std::vector<int16_t>(400, 5), 2, 44100));
    report_change("sfx/boom.wav");
    ASSERT_NE(chunk->chunk, nullptr);
    EXPECT_EQ(chunk->chunk->alen, 800u);
}

TEST_F(Registry, FlagFourRegistersWithoutWatching) {
    put_file("quiet.txt", "q");
    // 0x05 is bit 1, load, with bit 4, no watch. The entry is shared like any other, but a change
    // report will not reach it.
    resptr<text_resource_t> r = kxres::get_resource<text_resource_t>(name_of("quiet.txt"), 0x05);
    ASSERT_NE(static_cast<text_resource_t*>(r), nullptr);
    EXPECT_EQ(registered(), 1u);
    EXPECT_EQ(watches("quiet.txt"), 0u);
}

TEST_F(Registry, ANameWithoutTextIsNotLoadedAndIsLogged) {
    put_file("bare.txt", "b");
    testsupport::LogCapture log;
    // Built from a literal on purpose, not with name_of, so the hash matches the file's name but
    // carries no text to open it by.
    resptr<text_resource_t> r = kxres::get_resource<text_resource_t>(string_hash_t("bare.txt"), 1);
    EXPECT_EQ(static_cast<text_resource_t*>(r), nullptr);
    EXPECT_EQ(log.count("has no text"), 1);
}

TEST_F(Registry, DropUnusedKeepsProtectedAndReferencedAndRemovesChains) {
    // Flag 2 alone makes a default object without needing a file, which suits tests that care only
    // about registration and counts.
    resptr<text_resource_t> held = kxres::get_resource<text_resource_t>(name_of("held"), 2);
    {
        resptr<text_resource_t> a = kxres::get_resource<text_resource_t>(name_of("chain/a"), 2);
        resptr<text_resource_t> b = kxres::get_resource<text_resource_t>(name_of("chain/b"), 2);
        resptr<text_resource_t> c = kxres::get_resource<text_resource_t>(name_of("chain/c"), 2);
        a->link = b; // b lives while a does, c while b does
        b->link = c;
        // The returned reference is dropped at once, so the registry holds the only one and just
        // the protected mark can save this entry.
        kxres::get_resource<protected_text_t>(name_of("shader"), 2);
    }
    EXPECT_EQ(registered(), 5u);

    // After the block, chain/a is held by the registry alone, while b and c are also held by
    // links. Dropping a frees b, and dropping b frees c, so the call has to continue until nothing
    // more becomes unused, whatever order the entries are stored in.
    kxres::drop_unused(false);
    std::set<std::string> left;
    for (auto& r : kxres::get_resource_list<resource_t>()) left.insert(r->get_name().c_str());
    EXPECT_EQ(left, (std::set<std::string>{"held", "shader"}));

    // With this reference gone nothing outside holds an entry, and true lets the protected one go
    // too, so the registry ends empty.
    held = nullptr;
    kxres::drop_unused(true);
    EXPECT_EQ(registered(), 0u);
}

TEST_F(Registry, DropAllButProtectedKeepsExactlyTheProtectedEntries) {
    // P protected, U unprotected; registry order follows the name hashes, so the runs differ per pattern.
    for (const std::string pattern : {"", "P", "U", "PUUPPU", "UUPUU", "PPP", "UUUU", "UPUPUPU"}) {
        std::set<std::string> expected;
        std::vector<resptr<text_resource_t>> outside;
        for (size_t i = 0; i < pattern.size(); ++i) {
            // The pattern is part of the name, so names differ between patterns. "PUUPPU" makes
            // PUUPPU/0 to PUUPPU/5 and expects 0, 3 and 4 to stay.
            const std::string name = pattern + "/" + std::to_string(i);
            if (pattern[i] == 'P') {
                kxres::get_resource<protected_text_t>(name_of(name), 2);
                expected.insert(name);
            } else {
                outside.push_back(kxres::get_resource<text_resource_t>(name_of(name), 2));
            }
        }
        kxres::drop_all_but_protected();
        std::set<std::string> left;
        for (auto& r : kxres::get_resource_list<resource_t>()) {
            EXPECT_TRUE(r->is_protected());
            left.insert(r->get_name().c_str());
        }
        EXPECT_EQ(left, expected) << pattern;
        // Unprotected resources referenced elsewhere live on, unregistered.
        for (auto& r : outside) EXPECT_EQ(r->get_ref_count(), 1);
        // Removes the protected entries as well; otherwise they would turn up among the next
        // pattern's survivors.
        kxres::drop_all();
    }
}

TEST_F(Registry, ANameUnderTwoTypesHasTwoWatchesAndOneReportReloadsEachOnce) {
    put_file("shared.txt", "v1");
    resptr<text_resource_t> a = kxres::get_resource<text_resource_t>(name_of("shared.txt"), 3);
    resptr<other_text_t> b = kxres::get_resource<other_text_t>(name_of("shared.txt"), 3);
    // An entry is keyed by type as well as name, so each of the two has its own watch on the one
    // file.
    EXPECT_EQ(watches("shared.txt"), 2u);
    EXPECT_EQ(text_resource_t::loads, 2);

    put_file("shared.txt", "v2");
    report_change("shared.txt");
    // Two first loads and one reload for each object make 4; a higher number would mean that a
    // report reached an object twice.
    EXPECT_EQ(text_resource_t::loads, 4);
    EXPECT_EQ(a->text, "v2");
    EXPECT_EQ(b->text, "v2");
}

TEST_F(Registry, NamesWithCapitalsOrBackslashesAreNotReloadedByTheirChangeReport) {
    for (const std::string name : {"Data/Thing.txt", "data\\thing.txt"}) {
        put_file(name, "old");
        resptr<text_resource_t> r = kxres::get_resource<text_resource_t>(name_of(name), 3);
        ASSERT_NE(static_cast<text_resource_t*>(r), nullptr);
        put_file(name, "new");
        report_change(name);
        // The object keeps its old text although the report spells the name exactly as the request
        // did. Lower-case names with forward slashes do not have this limit.
        EXPECT_EQ(r->text, "old") << name;
        kxres::drop_all();
    }
}

TEST_F(Registry, ChangeReportsOfUnregisteredFilesDoNothing) {
    put_file("gone.txt", "x");
    resptr<text_resource_t> r = kxres::get_resource<text_resource_t>(name_of("gone.txt"), 3);
    kxres::drop_all();
    report_change("gone.txt");
    // The object is still alive through r, but its watch went with its entry, so the count of
    // loads stays at the first one.
    EXPECT_EQ(text_resource_t::loads, 1);
    EXPECT_EQ(r->get_ref_count(), 1);
}

TEST_F(Registry, ReloadWithRetryGivesUpAfterBoundedWaitsKeepingContents) {
    testsupport::FakeClock clock(1000);
    put_file("deleted.txt", "keep me");
    resptr<text_resource_t> r = kxres::get_resource<text_resource_t>(name_of("deleted.txt"), 3);
    remove_file("deleted.txt");

    // The capture starts after the first load, so it counts only what the reload writes.
    testsupport::LogCapture log;
    r->reload(true);
    EXPECT_EQ(r->text, "keep me");
    // The fake clock moves only when something waits, so the ticks give the exact total: every
    // retry waited once for its full interval, and then the reload gave up.
    EXPECT_EQ(clock.ticks(), 1000u + resource_t::reload_retries * resource_t::reload_retry_ms);
    EXPECT_EQ(log.count("data file deleted.txt not found; looked in "), 1);

    // Without retry a missing file leaves the resource in its default state.
    r->reload(false);
    EXPECT_EQ(r->text, "");
    EXPECT_STREQ(r->get_name().c_str(), "deleted.txt");
}

TEST_F(Registry, ReloadOfAnUnnamedResourceDoesNotWait) {
    testsupport::FakeClock clock(1000);
    resptr<text_resource_t> r;
    // create makes an object without a name and outside the registry. With no file to look for, a
    // reload must neither spend the retries nor wipe contents set by code.
    r.create();
    r->text = "made in code";
    r->reload(true);
    EXPECT_EQ(clock.ticks(), 1000u);
    EXPECT_EQ(r->text, "made in code");
}

namespace {
// A clock whose waits let the "rewriting" of a file finish after a given number of delays.
class rewriting_clock_t : public kxclock::source_t {
public:
    // Becomes the process-wide tick source as soon as it is built, so it belongs in a scope that
    // covers just the waits under test. The destructor hands the clock back to the default source.
    rewriting_clock_t(std::function<void()> finish, int after) : finish_(std::move(finish)), after_(after) {
        kxclock::set_source(this);
    }
    ~rewriting_clock_t() override { kxclock::set_source(nullptr); }
    uint32_t ticks() override { return now_; }
    void delay(uint32_t ms) override {
        now_ += ms;
        // The equality makes finish_ run exactly once: with after_ at 2, the first delay only
        // moves the time and the second one completes the file.
        if (++delays == after_) finish_();
    }
    int delays = 0;

private:
    std::function<void()> finish_;
    int after_;
    uint32_t now_ = 0;
};
} // namespace

TEST_F(Registry, ReloadWithRetryWaitsForAFileBeingRewritten) {
    put_file("busy.txt", "v1");
    resptr<text_resource_t> r = kxres::get_resource<text_resource_t>(name_of("busy.txt"), 3);
    remove_file("busy.txt");
    // Installed after the first load, so the delays counted belong to the reload. The file returns
    // during the second delay and the next try finds it, which leaves delays at 2.
    rewriting_clock_t clock([this] { put_file("busy.txt", "v2"); }, 2);
    report_change("busy.txt");
    EXPECT_EQ(clock.delays, 2);
    EXPECT_EQ(r->text, "v2");
}

TEST_F(Registry, TerminateRemovesTheWatchesAndDropsEverything) {
    put_file("t.txt", "t");
    resptr<text_resource_t> r = kxres::get_resource<text_resource_t>(name_of("t.txt"), 3);
    // TearDown calls terminate a second time, so it has to cope with a registry that is already
    // empty.
    kxres::terminate();
    EXPECT_EQ(registered(), 0u);
    EXPECT_EQ(watches("t.txt"), 0u);
    EXPECT_EQ(r->get_ref_count(), 1);
    // A dropped resource requested again is loaded again as a new object.
    resptr<text_resource_t> again = kxres::get_resource<text_resource_t>(name_of("t.txt"), 3);
    // r still holds the old object, so its address cannot have been reused and different pointers
    // do mean different objects.
    EXPECT_NE(static_cast<text_resource_t*>(again), static_cast<text_resource_t*>(r));
}

TEST_F(Registry, ResourceListHoldsOnlyDerivedTypesInKeyOrder) {
    kxres::get_resource<testsupport::mesh_node_t>(name_of("m1"), 2);
    kxres::get_resource<testsupport::camera_node_t>(name_of("c1"), 2);
    kxres::get_resource<text_resource_t>(name_of("t1"), 2);
    auto nodes = kxres::get_resource_list<node_t>();
    ASSERT_EQ(nodes.size(), 2u);
    // A name converts to its hash value, and the list ascends by that number, not by the text of
    // the names.
    EXPECT_LT(unsigned(nodes[0]->get_name()), unsigned(nodes[1]->get_name()));
    EXPECT_EQ(kxres::get_resource_list<testsupport::mesh_node_t>().size(), 1u);
}
