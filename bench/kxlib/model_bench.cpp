// Model posing: two looping clips blended into 200 nodes, then the world matrices, once per frame.
#include "kxlib/kx3d/animation.h"
#include "kxlib/kx3d/model.h"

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

} // namespace
