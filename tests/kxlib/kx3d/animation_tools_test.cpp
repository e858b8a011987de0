// The animation and texture tools on models built in code: clips merged by node name and by index, kept or
// replaced, filtered and renamed; local matrices copied by name; clips completed with constant tracks; and
// texture slots added once per submesh.
#include "kxlib/kx3d/animation_tools.h"

#include "kxlib/kx3d/animation.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/model.h"
#include "kxlib/kx3d/renderobject.h"
#include "kxlib/kx3d/texture.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/math_compare.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using testsupport::add_named_node;
using testsupport::make_clip;
using testsupport::near;
using testsupport::still_track;
using clip_t = kx3d::animation_t::clip_t;

namespace {

// Nodes are added in list order, so a name's place in the list is the node index that the tests'
// tracks and expectations use. The first node is added with the count of all names and the others
// with 1: three names give 3, 1, 1.
resptr<kx3d::model_t> model_with_nodes(const std::vector<std::string>& names) {
    resptr<kx3d::model_t> m;
    m.create();
    for (size_t i = 0; i < names.size(); ++i)
        add_named_node(*m, names[i], i == 0 ? uint32_t(names.size()) : 1);
    return m;
}

// Reduces a clip to the node index of each track, in track order, so one comparison shows
// remapped, dropped and reordered tracks together.
std::vector<uint32_t> track_nodes(const clip_t& clip) {
    std::vector<uint32_t> out;
    for (const auto& t : clip.tracks)
        out.push_back(t.node);
    return out;
}

// Source: nodes a, b, c; clip "walk" (rate 30, length 2) drives a, b and c with positions 0, 1, 2 on x.
class Merging : public testing::Test {
  protected:
    void SetUp() override {
        source = model_with_nodes({"a", "b", "c"});
        source->animation.create();
        // Each track's x position equals its source node index. The position therefore still tells
        // where a track came from after a merge has given it another node.
        source->animation->clips[string_hash_t("walk")] =
            make_clip(30, 2,
                      {still_track(0, float3(0, 0, 0)), still_track(1, float3(1, 0, 0)),
                       still_track(2, float3(2, 0, 0))});
    }
    // Looks up with find rather than the index operator, so asking for a missing clip does not
    // insert an empty one and spoil the size checks. Null stands both for no animation and for no
    // such clip. The pointer leads into the model's map, so it is good only while that clip stays
    // there.
    const clip_t* clip(const kx3d::model_t& m, const std::string& name) {
        if (!m.animation) return nullptr;
        const auto it = m.animation->clips.find(string_hash_t(name));
        return it == m.animation->clips.end() ? nullptr : &it->second;
    }

    resptr<kx3d::model_t> source;
};

TEST_F(Merging, TracksFollowNodeNamesAndUnmatchedOnesAreDropped) {
    // The shared names stand at other indices than in the source, and x has no counterpart there.
    // A merge that kept the source's indices would give 0, 1, 2 instead of 2, 0.
    const auto target = model_with_nodes({"c", "x", "a"});
    kx3d::merge_animations(*target, *source, false, false, "", "");
    const clip_t* walk = clip(*target, "walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->rate, 30);
    EXPECT_EQ(walk->length, 2);
    // Source tracks in their order: a (to target node 2), b (no match), c (to node 0).
    EXPECT_EQ(track_nodes(*walk), (std::vector<uint32_t>{2, 0}));
    // The key data must travel with the right track: x = 0 belongs to a, x = 2 to c. The node
    // indices alone would not show swapped positions.
    EXPECT_TRUE(near(walk->tracks[0].positions[0], float3(0, 0, 0)));
    EXPECT_TRUE(near(walk->tracks[1].positions[0], float3(2, 0, 0)));
    // The source keeps its own.
    EXPECT_EQ(track_nodes(*clip(*source, "walk")), (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(Merging, AClipWithNoMatchingNodeChangesNothing) {
    const auto target = model_with_nodes({"p", "q"});
    // Replacing is switched on, so the clip cannot be missing merely because an existing one was
    // kept.
    kx3d::merge_animations(*target, *source, true, false, "", "");
    EXPECT_FALSE(target->animation); // not even an empty animation

    // The same merge again, now with an animation to add to: a "walk" left without tracks must not
    // be stored beside "idle".
    target->animation.create();
    target->animation->clips[string_hash_t("idle")] = make_clip(10, 1, {still_track(0, float3())});
    kx3d::merge_animations(*target, *source, true, false, "", "");
    EXPECT_EQ(target->animation->clips.size(), 1u);
    EXPECT_EQ(clip(*target, "walk"), nullptr);
}

TEST_F(Merging, ByIndexTracksPastTheTargetsNodesAreDropped) {
    // Node 7 is past the three source nodes and also past the five target nodes, so this track has
    // no valid node on either side.
    source->animation->clips[string_hash_t("walk")].tracks.push_back(still_track(7, float3(7, 0, 0)));
    // None of these names occurs in the source, so the tracks can arrive by index alone. Indices
    // 0, 1 and 2 are below 5 and stay; 7 is dropped.
    const auto target = model_with_nodes({"n0", "n1", "n2", "n3", "n4"});
    kx3d::merge_animations(*target, *source, false, true, "", "");
    EXPECT_EQ(track_nodes(*clip(*target, "walk")), (std::vector<uint32_t>{0, 1, 2}));

    // By name, a track driving a node the source lacks matches nothing.
    const auto named = model_with_nodes({"a", "b", "c"});
    kx3d::merge_animations(*named, *source, false, false, "", "");
    EXPECT_EQ(track_nodes(*clip(*named, "walk")), (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(Merging, AnExistingClipIsKeptUnlessReplaced) {
    const auto target = model_with_nodes({"a", "b", "c"});
    target->animation.create();
    // Differs from the source's "walk" in rate, length and tracks, so a clip that was only partly
    // replaced or mixed would show.
    target->animation->clips[string_hash_t("walk")] = make_clip(10, 5, {still_track(1, float3(9, 9, 9))});

    kx3d::merge_animations(*target, *source, false, false, "", "");
    EXPECT_EQ(clip(*target, "walk")->rate, 10);
    EXPECT_EQ(track_nodes(*clip(*target, "walk")), (std::vector<uint32_t>{1}));

    // The flag replaces the clip as a whole: rate 10 becomes 30, length 5 becomes 2, and the
    // single track on node 1 gives way to the source's three instead of joining them.
    kx3d::merge_animations(*target, *source, true, false, "", "");
    EXPECT_EQ(clip(*target, "walk")->rate, 30);
    EXPECT_EQ(clip(*target, "walk")->length, 2);
    EXPECT_EQ(track_nodes(*clip(*target, "walk")), (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(Merging, OneClipIsTakenByNameAndRenamed) {
    source->animation->clips[string_hash_t("run")] = make_clip(60, 1, {still_track(2, float3())});
    const auto target = model_with_nodes({"a", "b", "c"});
    // The fifth argument selects the source clip and the sixth is the name it is stored under.
    // "walk" would match all three nodes too, so a count of one shows that the selection worked.
    kx3d::merge_animations(*target, *source, false, false, "run", "sprint");
    ASSERT_EQ(target->animation->clips.size(), 1u);
    const clip_t* sprint = clip(*target, "sprint");
    ASSERT_NE(sprint, nullptr);
    EXPECT_EQ(sprint->rate, 60);
    // The lookup above shows that the new key matches; this reads the text back from the key,
    // which must be the new name and not "run".
    EXPECT_EQ(target->animation->clips.begin()->first.c_str(), std::string("sprint"));

    // A name no clip has takes nothing.
    kx3d::merge_animations(*target, *source, true, false, "swim", "");
    // Had the unmatched name been taken as no filter, "walk" and "run" would have joined "sprint"
    // and made three clips.
    EXPECT_EQ(target->animation->clips.size(), 1u);
}

TEST_F(Merging, ClipsRenamedAlikeReplaceEachOtherInHashOrder) {
    source->animation->clips[string_hash_t("run")] = make_clip(60, 1, {still_track(2, float3())});
    const auto target = model_with_nodes({"a", "b", "c"});
    // An empty selection takes both clips and both are stored as "any". With replacing on, the
    // second one written overwrites the first.
    kx3d::merge_animations(*target, *source, true, false, "", "any");
    ASSERT_EQ(target->animation->clips.size(), 1u);
    // The later of the two source clips in hash order stays.
    const float last_rate = (--source->animation->clips.end())->second.rate;
    // The expected rate is read from the end of the source's map instead of being written out,
    // because the hashes decide whether "walk" (30) or "run" (60) comes last.
    EXPECT_EQ(clip(*target, "any")->rate, last_rate);
}

TEST_F(Merging, AModelMergedWithItselfCopiesEachClipOnce) {
    // The map being read is also the one being written, so storing "copy" must not disturb the
    // walk over the source clips. The result is "walk" and "copy", two clips.
    kx3d::merge_animations(*source, *source, false, true, "", "copy");
    EXPECT_EQ(source->animation->clips.size(), 2u);
    EXPECT_EQ(track_nodes(*clip(*source, "copy")), (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(Merging, ASourceWithoutAnimationChangesNothing) {
    const auto target = model_with_nodes({"a"});
    // The node names match, so the missing source animation is the one reason for the target to
    // stay without clips.
    kx3d::merge_animations(*target, *model_with_nodes({"a"}), true, false, "", "");
    EXPECT_FALSE(target->animation);
}

TEST(LocalMatrices, ComeFromSourceNodesOfTheSameName) {
    const auto target = model_with_nodes({"root", "arm", "arm", "leg"});
    const auto source = model_with_nodes({"arm", "tail", "root"});
    // The two translations differ, and their nodes stand in another order than in the target, so a
    // copy made by index would put them on the wrong nodes.
    source->nodes[0].local = testsupport::translation(1, 2, 3);
    source->nodes[2].local = testsupport::translation(4, 5, 6);
    // Settles the world matrices while the locals are still identity. The last check can then tell
    // whether the replacement touched them.
    target->calculate_world_attribs(1);

    // Names found on one side alone are passed over: "tail" has nowhere to go, and "leg" keeps the
    // matrix it had.
    kx3d::replace_local_matrices(*target, *source);
    EXPECT_TRUE(near(target->nodes[0].local, testsupport::translation(4, 5, 6)));
    EXPECT_TRUE(near(target->nodes[1].local, testsupport::translation(1, 2, 3)));
    EXPECT_TRUE(near(target->nodes[2].local, float4x4())); // only the first of a name
    EXPECT_TRUE(near(target->nodes[3].local, float4x4()));
    EXPECT_TRUE(near(target->nodes[1].world, float4x4())); // not recomputed
}

TEST(Completion, NodesFromTheFirstOnThatNoTrackDrivesGetOneKeyTracks) {
    const auto model = model_with_nodes({"n0", "n1", "n2"});
    // Node 2: turned a quarter about z, scaled by 2 and 3 and 4, moved to (5, 6, 7).
    float4x4 local;
    // Three different scales and three different offsets make swapped axes visible. A quarter turn
    // has a half angle of 45 degrees, so z and w of the quaternion are both the square root of
    // 0.5.
    local.compose(float3(2, 3, 4), quat(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)), float3(5, 6, 7));
    model->nodes[2].local = local;
    model->animation.create();
    model->animation->clips[string_hash_t("idle")] = make_clip(30, 1, {still_track(0, float3(1, 0, 0))});

    kx3d::complete_animations(*model, 2);
    const clip_t& idle = model->animation->clips[string_hash_t("idle")];
    // The original track plus one for node 2. Node 1 has no track either but lies before the first
    // node asked for, so it gets none.
    ASSERT_EQ(idle.tracks.size(), 2u);
    const auto& added = idle.tracks[1];
    EXPECT_EQ(added.node, 2u);
    ASSERT_EQ(added.positions.size(), 1u);
    ASSERT_EQ(added.rotations.size(), 1u);
    ASSERT_EQ(added.scales.size(), 1u);
    EXPECT_TRUE(near(added.positions[0], float3(5, 6, 7)));
    EXPECT_TRUE(near(added.scales[0], float3(2, 3, 4)));
    // A quaternion and its negative describe the same rotation, so either sign is a correct result
    // of taking the matrix apart.
    const quat& q = added.rotations[0];
    EXPECT_TRUE(near(q, quat(0, 0, std::sqrt(0.5f), std::sqrt(0.5f))) ||
                near(q, quat(0, 0, -std::sqrt(0.5f), -std::sqrt(0.5f))))
        << q;

    // Posing the completed clip gives the node back its matrix.
    model->nodes[2].local = float4x4();
    // The local matrix was reset to identity just before, so the right matrix can come back only
    // through the added track.
    ASSERT_TRUE(model->set_animation_frame(string_hash_t("idle"), 0, false, string_hash_t(), 0, false, 0));
    // The tolerance leaves room for the rounding of splitting the matrix into position, rotation
    // and scale and composing it again.
    EXPECT_TRUE(near(model->nodes[2].local, local, 1e-4f));

    // A second pass finds every node from 2 on driven.
    kx3d::complete_animations(*model, 2);
    EXPECT_EQ(model->animation->clips[string_hash_t("idle")].tracks.size(), 2u);
    // From node 0, node 1 is the only one left.
    kx3d::complete_animations(*model, 0);
    // New tracks are appended and not sorted in by node, which is why 1 stands after 2.
    EXPECT_EQ(track_nodes(model->animation->clips[string_hash_t("idle")]), (std::vector<uint32_t>{0, 2, 1}));
}

TEST(Completion, EveryClipIsCompletedAndDamagedTracksAreHarmless) {
    const auto model = model_with_nodes({"n0", "n1"});
    model->animation.create();
    // Node 9 does not exist in this two-node model. Finding the driven nodes has to cope with such
    // an index; the track itself stays in front, and both real nodes still get theirs.
    model->animation->clips[string_hash_t("a")] = make_clip(30, 1, {still_track(9, float3())});
    model->animation->clips[string_hash_t("b")] = make_clip(30, 1, {});
    kx3d::complete_animations(*model, 0);
    EXPECT_EQ(track_nodes(model->animation->clips[string_hash_t("a")]), (std::vector<uint32_t>{9, 0, 1}));
    EXPECT_EQ(track_nodes(model->animation->clips[string_hash_t("b")]), (std::vector<uint32_t>{0, 1}));

    // A first node past the last gives nothing; no animation stays none.
    kx3d::complete_animations(*model, 5);
    EXPECT_EQ(model->animation->clips[string_hash_t("b")].tracks.size(), 2u);
    const auto bare = model_with_nodes({"n0"});
    kx3d::complete_animations(*bare, 0);
    EXPECT_FALSE(bare->animation);
}

TEST(TextureAugmentation, EverySubmeshLackingTheOrdinalGetsTheTextureOnce) {
    // Declared first and so destroyed last: the textures, the mesh and the models below are
    // released while the recording device still exists.
    testsupport::recorded_device_t device;
    resptr<kx3d::texture_t> added, own;
    added.create();
    own.create();
    const uint32_t ordinal = kx3d::get_texture_ordinal(string_hash_t("test_detail_texture"), 1);

    resptr<kx3d::mesh_t> mesh;
    mesh.create();
    mesh->submeshes.resize(2);
    // Submesh 1 already fills the ordinal with its own texture, which must survive. Its second
    // slot shows that unrelated slots are left alone, while submesh 0 starts with none.
    mesh->submeshes[1].textures.push_back({ordinal, own});
    mesh->submeshes[1].textures.push_back({kx3d::m_default_ordinal_diffuse_texture, own});

    resptr<kx3d::model_t> model = model_with_nodes({"root", "mesh", "camera", "again"});
    model->nodes[1].object = mesh;
    resptr<kx3d::camera_t> camera;
    camera.create();
    // An object that is not a mesh and so has no submeshes to extend; the walk over the nodes has
    // to pass it by.
    model->nodes[2].object = camera;
    model->nodes[3].object = mesh; // one mesh on two nodes

    for (int pass = 0; pass < 2; ++pass)
        kx3d::augment_with_texture(model, string_hash_t("test_detail_texture"), added);
    // Two passes over two nodes sharing the mesh reach this submesh four times, yet one slot may
    // result. The test for an existing ordinal is what keeps repeats from piling up.
    ASSERT_EQ(mesh->submeshes[0].textures.size(), 1u);
    EXPECT_EQ(mesh->submeshes[0].textures[0].ordinal, ordinal);
    EXPECT_EQ(mesh->submeshes[0].get_texture(ordinal), added);
    EXPECT_EQ(mesh->submeshes[1].textures.size(), 2u);
    EXPECT_EQ(mesh->submeshes[1].get_texture(ordinal), own);

    // A new ordinal name is registered on the way.
    kx3d::augment_with_texture(model, string_hash_t("test_glow_texture"), added);
    // Asked for after the call, so this finds the ordinal under which the textures were stored.
    const uint32_t glow = kx3d::get_texture_ordinal(string_hash_t("test_glow_texture"), 1);
    EXPECT_EQ(mesh->submeshes[0].get_texture(glow), added);
    // Submesh 1 kept its own detail texture but has no glow slot, so it takes this one: the choice
    // is made for each ordinal separately.
    EXPECT_EQ(mesh->submeshes[1].get_texture(glow), added);

    resptr<kx3d::model_t> none;
    kx3d::augment_with_texture(none, string_hash_t("test_glow_texture"), added); // nothing to do
}

} // namespace
