// Model posing: two looping clips blended into 200 nodes, then the world matrices, once per frame. Scene
// culling: 1,000 nodes, as one model or as ten, culled into two passes (one drawn far to near) by a
// perspective frustum that sees about 600 of them.
#include "kxlib/Math/math3d.h"
#include "kxlib/kx3d/animation.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/model.h"
#include "kxlib/kx3d/renderobject.h"
#include "kxlib/kx3d/scene.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr uint32_t node_count = 200;
constexpr uint32_t key_count = 61; // two seconds at 30 keys a second

// A tree of 200 nodes, each the parent of the next ten's first, driven by every track of both clips.
resptr<kx3d::model_t> make_model() {
    resptr<kx3d::model_t> model;
    model.create();
    for (uint32_t i = 0; i < node_count; ++i)
        model->add_node(i % 10 == 0 ? node_count - i : 1);
    model->animation.create();
    const char* names[2] = {"walk", "run"};
    for (int c = 0; c < 2; ++c) {
        kx3d::animation_t::clip_t& clip = model->animation->clips[string_hash_t(names[c])];
        clip.rate = 30;
        clip.length = 2;
        clip.tracks.resize(node_count);
        for (uint32_t i = 0; i < node_count; ++i) {
            kx3d::animation_t::clip_t::track_t& track = clip.tracks[i];
            track.node = i;
            for (uint32_t k = 0; k < key_count; ++k) {
                const float a = 0.05f * float(k + i + c);
                track.positions.emplace_back(std::sin(a), std::cos(a), 0.1f * float(c));
                track.rotations.emplace_back(0, 0, std::sin(a * 0.5f), std::cos(a * 0.5f));
                track.scales.emplace_back(1, 1, 1);
            }
        }
    }
    return model;
}

void BM_PoseTwoClipsAndWorldMatrices(benchmark::State& state) {
    const resptr<kx3d::model_t> model = make_model();
    const string_hash_t walk("walk"), run("run");
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        benchmark::DoNotOptimize(model->set_animation_frame(walk, t, true, run, t * 1.3f, true, 0.4f));
        model->calculate_world_attribs(0xFFFFFFFFu);
        benchmark::DoNotOptimize(model->nodes.back().world);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * node_count);
}
BENCHMARK(BM_PoseTwoClipsAndWorldMatrices);

constexpr uint32_t cull_nodes = 1000;

// `models` models sharing 1,000 nodes: per model a root and a flat row of children, each child a small box
// on a grid in front of the camera (x -25..25, z 1..50) drawn in passes 0 and 1.
kx3d::scene_t make_scene(uint32_t models) {
    kx3d::scene_t scene;
    resptr<kx3d::renderobject_t> box;
    box.create();
    box->bbox = aabb_t(float3(-0.5f, -0.5f, -0.5f), float3(0.5f, 0.5f, 0.5f));
    box->pass_mask = 0b11;
    const uint32_t per_model = cull_nodes / models;
    for (uint32_t m = 0; m < models; ++m) {
        resptr<kx3d::model_t> model;
        model.create();
        model->add_node(per_model);
        for (uint32_t i = 1; i < per_model; ++i) {
            const uint32_t k = m * per_model + i;
            kx3d::model_t::node_t* node = model->add_node(1);
            node->local.set_translate(float3(float(k % 50) - 25, 0, 1 + float(k / 50) * 2.5f));
            node->object = box;
        }
        model->calculate_world_attribs(3);
        model->collect_pass_mask();
        scene.add_model(model);
    }
    return scene;
}

void BM_CullThousandNodes(benchmark::State& state) {
    const kx3d::scene_t scene = make_scene(uint32_t(state.range(0)));
    kx3d::frustum_planes_t planes;
    planes.extract(math3d::perspective_lh(60, 1, 0.1f, 100, true), 0xFFF);
    size_t listed = 0;
    for (auto _ : state) {
        const kx3d::cullset_t set = scene.cull(0b11, 0b10, 0, 0xFFF, planes, false);
        listed = set.lists[0].size();
        benchmark::DoNotOptimize(set.lists[1].data());
    }
    state.counters["visible"] = double(listed);
    state.SetItemsProcessed(int64_t(state.iterations()) * cull_nodes);
}
BENCHMARK(BM_CullThousandNodes)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace
