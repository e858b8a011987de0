// Animations: clip files laid by hand, the time-to-key rules of sampling, clips read twice, byte-identical
// writing, tracks with empty key vectors and counts that claim more than the file holds.
#include "kxlib/kx3d/animation.h"

#include "tests/support/log_capture.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using testsupport::byte_writer_t;
using testsupport::bytes_t;
using track_t = kx3d::animation_t::clip_t::track_t;

namespace {

// A track of n keys whose position x, rotation x and scale x are the key number.
track_t numbered_track(uint32_t node, uint32_t n) {
    track_t t;
    t.node = node;
    for (uint32_t k = 0; k < n; ++k) {
        t.positions.emplace_back(float(k), 0, 0);
        t.rotations.emplace_back(0, 0, 0, 1);
        t.scales.emplace_back(float(k), 1, 1);
    }
    return t;
}

struct sample_t {
    float3 position;
    quat rotation;
    float3 scale;
};

sample_t sample(const kx3d::animation_t::clip_t& clip, float time, bool loop) {
    sample_t s;
    clip.tracks[0].sample(clip.get_frame(time, loop), s.position, s.rotation, s.scale);
    return s;
}

TEST(Animations, ThirtyKeysASecondOverTwoSecondsAtTwoAndAHalf) {
    const auto clip = testsupport::make_clip(30, 2, {numbered_track(0, 61)});
    // Looping wraps to 0.5 s: frame 15 exactly, both keys 15.
    EXPECT_EQ(clip.get_frame(2.5f, true), 15.0f);
    EXPECT_EQ(sample(clip, 2.5f, true).position.x, 15.0f);
    // Not looping: frame 75, past the 61 keys, so key 60 at both ends.
    EXPECT_EQ(clip.get_frame(2.5f, false), 75.0f);
    EXPECT_EQ(sample(clip, 2.5f, false).position.x, 60.0f);
    EXPECT_EQ(sample(clip, 2.5f, false).scale.x, 60.0f);
}

TEST(Animations, TimesMapToFramesAndKeys) {
    const auto clip = testsupport::make_clip(10, 1, {numbered_track(0, 11)});
    const struct {
        float time;
        bool loop;
        float frame;
        float x;
    } cases[] = {
        {-0.5f, false, 0, 0},  {-0.5f, true, 0, 0},  {0.25f, false, 2.5f, 2.5f}, {1.25f, true, 2.5f, 2.5f},
        {0.95f, false, 9.5f, 9.5f}, {3.0f, false, 30, 10}, {std::numeric_limits<float>::infinity(), false,
                                                            4294967296.0f, 10},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(clip.get_frame(c.time, c.loop), c.frame) << c.time << (c.loop ? " looping" : "");
        EXPECT_FLOAT_EQ(sample(clip, c.time, c.loop).position.x, c.x) << c.time << (c.loop ? " looping" : "");
    }
    // A looping clip of length 0 has no time to wrap in: frame 0.
    const auto empty = testsupport::make_clip(10, 0, {numbered_track(0, 3)});
    EXPECT_EQ(empty.get_frame(1.5f, true), 0.0f);
}

TEST(Animations, RotationsBlendBySlerp) {
    track_t t;
    t.rotations = {quat(0, 0, 0, 1), quat(0, 0, 1, 0)};
    float3 p(7, 8, 9), s(1, 2, 3);
    quat r;
    t.sample(0.5f, p, r, s);
    EXPECT_NEAR(r.z, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(r.w, std::sqrt(0.5f), 1e-6);
    // Positions and scales without keys are left as they were.
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(s.z, 3);
}

TEST(Animations, EmptyKeyVectorsAreSkippedComponentByComponent) {
    const struct {
        const char* what;
        bool positions, rotations, scales;
    } cases[] = {
        {"no positions", false, true, true},
        {"no rotations", true, false, true},
        {"no scales", true, true, false},
        {"no keys", false, false, false},
    };
    for (const auto& c : cases) {
        track_t t = numbered_track(0, 3);
        if (!c.positions) t.positions.clear();
        if (!c.rotations) t.rotations.clear();
        if (!c.scales) t.scales.clear();
        float3 p(-1, -1, -1), s(-2, -2, -2);
        quat r(0.5f, 0.5f, 0.5f, 0.5f);
        t.sample(1, p, r, s);
        EXPECT_EQ(p.x, c.positions ? 1.0f : -1.0f) << c.what;
        EXPECT_EQ(r.x, c.rotations ? 0.0f : 0.5f) << c.what;
        EXPECT_EQ(s.x, c.scales ? 1.0f : -2.0f) << c.what;
    }
}

// Two clips written by hand: "idle" (rate 30, one track) and "walk" (rate 24, two tracks), the one with the
// lower name hash first unless reversed.
bytes_t two_clip_file(bool reversed) {
    byte_writer_t idle;
    idle.name("idle").floats({30, 2}).u32(1);
    idle.u32(3).u32(2).floats({1, 2, 3, 4, 5, 6}).u32(1).floats({0, 0, 0, 1}).u32(0);
    byte_writer_t walk;
    walk.name("walk").floats({24, 0.5f}).u32(2);
    walk.u32(0).u32(0).u32(0).u32(1).floats({1, 1, 1});
    walk.u32(1).u32(1).floats({9, 9, 9}).u32(2).floats({0, 1, 0, 0, 0, 0, 1, 0}).u32(1).floats({2, 2, 2});
    const bool idle_first = (string_hash_t::compute("idle") < string_hash_t::compute("walk")) != reversed;
    byte_writer_t w;
    w.u32(2);
    w.raw(idle_first ? idle.bytes : walk.bytes).raw(idle_first ? walk.bytes : idle.bytes);
    return w.bytes;
}

TEST(Animations, ASortedFileIsWrittenBackByteIdentical) {
    const bytes_t file = two_clip_file(false);
    kx3d::animation_t a;
    testsupport::load_bytes(a, file, "a.anim");
    ASSERT_EQ(a.clips.size(), 2u);
    EXPECT_EQ(testsupport::saved_bytes(a), file);
    const auto& walk = a.clips.at(string_hash_t("walk"));
    EXPECT_EQ(walk.rate, 24);
    ASSERT_EQ(walk.tracks.size(), 2u);
    EXPECT_EQ(walk.tracks[1].node, 1u);
    EXPECT_EQ(walk.tracks[1].rotations.size(), 2u);
    EXPECT_TRUE(walk.tracks[0].positions.empty());

    // Read in the other order, the clips are written back sorted.
    kx3d::animation_t b;
    testsupport::load_bytes(b, two_clip_file(true), "b.anim");
    EXPECT_EQ(testsupport::saved_bytes(b), file);
}

TEST(Animations, AClipNamedTwiceKeepsTheSecondRecord) {
    byte_writer_t w;
    w.u32(2);
    w.name("run").floats({30, 2}).u32(2).u32(0).u32(0).u32(0).u32(0).u32(1).u32(0).u32(0).u32(0);
    w.name("run").floats({15, 4}).u32(1).u32(7).u32(1).floats({1, 2, 3}).u32(0).u32(0);
    kx3d::animation_t a;
    testsupport::load_bytes(a, w.bytes, "a.anim");
    ASSERT_EQ(a.clips.size(), 1u);
    const auto& run = a.clips.begin()->second;
    EXPECT_EQ(run.rate, 15);
    EXPECT_EQ(run.length, 4);
    ASSERT_EQ(run.tracks.size(), 1u);
    EXPECT_EQ(run.tracks[0].node, 7u);
    EXPECT_EQ(run.tracks[0].positions[0].z, 3);
}

TEST(Animations, CountsBeyondTheBytesLeftLeaveNoClips) {
    const struct {
        const char* what;
        bytes_t bytes;
        const char* log;
    } cases[] = {
        {"clips", byte_writer_t().u32(0x10000000).bytes, "Animation clips: 268435456 of them cannot fit"},
        {"tracks", byte_writer_t().u32(1).name("a").floats({1, 1}).u32(0x7FFFFFFF).bytes,
         "Animation tracks: 2147483647 of them cannot fit"},
        // The two empty counts after it make the track as long as the smallest one, so the track count fits.
        {"positions", byte_writer_t().u32(1).name("a").floats({1, 1}).u32(1).u32(0).u32(0xFFFFFFFF).u32(0).u32(0).bytes,
         "Animation position keys: 4294967295 of them cannot fit in the 8 bytes left"},
        {"rotations", byte_writer_t().u32(1).name("a").floats({1, 1}).u32(1).u32(0).u32(0).u32(2).floats({0, 0, 0, 1}).bytes,
         "Animation rotation keys: 2 of them cannot fit in the 16 bytes left"},
        {"scales", byte_writer_t().u32(1).name("a").floats({1, 1}).u32(1).u32(0).u32(0).u32(0).u32(9).bytes,
         "Animation scale keys: 9 of them cannot fit"},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        kx3d::animation_t a;
        testsupport::load_bytes(a, c.bytes, "a.anim");
        EXPECT_TRUE(a.clips.empty()) << c.what;
        EXPECT_EQ(log.count(c.log), 1) << c.what;
    }
}

TEST(Animations, ATruncatedFileEndsWithEmptyClips) {
    // The clip count fits the 16 bytes of the smallest clip, but the record stops after its rate. The stream
    // layer gives 0 past the end: the clip has no tracks and keeps its constructed length.
    kx3d::animation_t a;
    testsupport::load_bytes(a, byte_writer_t().u32(1).name("abcdefgh").f32(30).bytes, "a.anim");
    ASSERT_EQ(a.clips.size(), 1u);
    EXPECT_EQ(a.clips.begin()->second.rate, 30);
    EXPECT_EQ(a.clips.begin()->second.length, 0);
    EXPECT_TRUE(a.clips.begin()->second.tracks.empty());
}

TEST(Animations, ClipsAreValuesAndReadingStartsFromNone) {
    kx3d::animation_t a;
    a.clips[string_hash_t("old")] = testsupport::make_clip(1, 1, {numbered_track(0, 2)});
    kx3d::animation_t::clip_t copy = a.clips[string_hash_t("old")];
    copy.tracks[0].positions[0].x = 42;
    EXPECT_EQ(a.clips[string_hash_t("old")].tracks[0].positions[0].x, 0);
    testsupport::load_bytes(a, two_clip_file(false), "a.anim");
    EXPECT_EQ(a.clips.count(string_hash_t("old")), 0u);
    EXPECT_EQ(a.clips.size(), 2u);
}

} // namespace
