// The legacy 3D engine's hot paths beside plain loops: transforming and projecting 100,000 vertices through the
// camera (ns per vertex, one core), and a mesh-cache hit (ns, allocations per hit). Read "ours_ms", "peer_ms" and
// "ratio"; ns_per_vertex and allocs_per_hit are ours.
#include "bench/goal.h"
#include "bench/side_by_side.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/particles.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_particles.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/mesh_fixtures.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {
std::atomic<long> allocations{0};
} // namespace

// Counts every allocation of the process, so that a benchmark can show that its loop makes none.
void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The pair is malloc and free; GCC cannot see that the replaced operator new is the one that allocated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int vertex_count = 100000;

// A camera looking at the origin from an angle, as a screen would set it.
void set_camera() {
    CameraRotate(PONTTYPE{300, -800, 1200, 0}, PONTTYPE{0, 0, 0, 0}, 0, kocka1, kocka2);
    fov = 600;
    xcenter = 320;
    ycenter = 240;
}

std::vector<PONTTYPE> cloud() {
    std::vector<PONTTYPE> points(vertex_count);
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return float(seed >> 8 & 0xFFFF) / 65536.0f * 400.0f - 200.0f;
    };
    for (PONTTYPE& p : points) p = PONTTYPE{next(), next(), next(), 0};
    return points;
}

void BM_TransformAndProject(benchmark::State& state) {
    Legacy_ResetAll();
    set_camera();
    const std::vector<PONTTYPE> in = cloud();
    std::vector<PONTTYPE> ours(in.size()), peer(in.size());
    benchsupport::side_by_side(
        state,
        [&] {
            for (size_t i = 0; i < in.size(); ++i) RotateAndTransformPoint(&in[i], &ours[i]);
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            // The same arithmetic written out: M x (p - forg) - cam, then the perspective divide.
            const float(&m)[3][3] = cmatrix;
            for (size_t i = 0; i < in.size(); ++i) {
                const float x = in[i].x - forg.x, y = in[i].y - forg.y, z = in[i].z - forg.z;
                const float cx = m[0][0] * x + m[0][1] * y + m[0][2] * z - cam.x;
                const float cy = m[1][0] * x + m[1][1] * y + m[1][2] * z - cam.y;
                const float cz = m[2][0] * x + m[2][1] * y + m[2][2] * z - cam.z;
                const float s = fov / -cz;
                peer[i].x = cx * s + xcenter;
                peer[i].y = cy * s + ycenter;
                peer[i].z = cz;
            }
            benchmark::DoNotOptimize(peer.data());
        });
    state.counters["ns_per_vertex"] = state.counters["ours_ms"] * 1e6 / vertex_count;
    state.counters["peer_ns_per_vertex"] = state.counters["peer_ms"] * 1e6 / vertex_count;
    Legacy_ResetAll();
}
BENCHMARK(BM_TransformAndProject)->UseManualTime()->Unit(benchmark::kMillisecond);

// A screen's worth of cached models; the one asked for is the oldest, found last.
void BM_MeshCacheHit(benchmark::State& state) {
    Legacy_ResetAll();
    std::strcpy(VectorDir, "vector/starmap/");
    testsupport::cache_model("planet.xvb", testsupport::as_node(testsupport::cube_mesh()));
    XVBStruct* master = obj.Add("planet.xvb", false);
    for (int i = 0; i < 30; ++i)
        testsupport::cache_model(("model" + std::to_string(i) + ".xvb").c_str(),
                                 testsupport::as_node(testsupport::cube_mesh()));
    objnamstruct* entry = obj.head;
    while (entry->next) entry = entry->next;
    // The entries' paths for the plain search: the same strings compared whole.
    std::vector<std::string> paths;
    for (objnamstruct* e = obj.head; e; e = e->next) paths.push_back(e->path);
    const std::string wanted = std::string(VectorDir) + "planet.xvb";
    entry->count = 0; // every instance given back: a hit hands out the kept master
    // Each side repeats its lookup, so that the clock's own cost does not swamp one lookup.
    constexpr int lookups = 1000;
    long allocs = 0;
    benchsupport::side_by_side(
        state,
        [&] {
            const long before = allocations.load(std::memory_order_relaxed);
            for (int i = 0; i < lookups; ++i) {
                XVBStruct* got = obj.Add("planet.xvb", false);
                benchmark::DoNotOptimize(got);
                entry->count = 0;
            }
            allocs += allocations.load(std::memory_order_relaxed) - before;
        },
        [&] {
            for (int i = 0; i < lookups; ++i) {
                const std::string* found = nullptr;
                for (const std::string& p : paths)
                    if (p == wanted) {
                        found = &p;
                        break;
                    }
                benchmark::DoNotOptimize(found);
            }
        });
    state.counters["allocs_per_hit"] = double(allocs) / double(state.iterations()) / lookups;
    state.counters["ns_per_hit"] = state.counters["ours_ms"] * 1e6 / lookups;
    state.counters["peer_ns_per_hit"] = state.counters["peer_ms"] * 1e6 / lookups;
    benchmark::DoNotOptimize(master);
    Legacy_ResetAll();
}
BENCHMARK(BM_MeshCacheHit)->UseManualTime()->Unit(benchmark::kMicrosecond);
QTV_BENCH_CHECK("BM_MeshCacheHit", "allocs_per_hit", at_most, 0, 0, "", "mesh-cache hit, allocations a hit");

// The point particles of a galaxy map's backdrop, a frame's worth: 2,500 around the camera drawn in one call, as the
// star field's emitter draws them every frame (ns a particle).
void BM_BackdropPointParticles(benchmark::State& state) {
    Legacy_ResetAll();
    set_camera();
    constexpr int count = 2500;
    std::vector<PARTICLETYPE> particles(count);
    uint32_t seed = 777;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return float(seed >> 8 & 0xFFFF) / 65536.0f * 1600.0f - 800.0f;
    };
    for (PARTICLETYPE& q : particles) {
        q.pos[0] = next();
        q.pos[1] = next();
        q.pos[2] = next();
        q.color = 0x40000000u | (seed & 0xFFFFFF);
        q.size = q.basesize = 1;
    }
    PARTICLESTYPE emitter{particles.data(), nullptr, nullptr, 0, count, 0};
    const PONTTYPE origin{0, 0, -1500, 0};
    // An executor that reads the draws: where none does, the emitters make none.
    qtv_recording_executor_t recorder;
    qtv_set_executor(&recorder);
    for (auto _ : state) {
        Particle(&emitter, 1, &cmatrix, &origin, 0);
        // The batch is handed over after every frame.
        qtvscreen::commandqueue.clear();
        qtv_glbufferptr = 0;
    }
    state.counters["ns_per_particle"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    qtv_set_executor(nullptr);
    Legacy_ResetAll();
}
BENCHMARK(BM_BackdropPointParticles)->Unit(benchmark::kMicrosecond);

} // namespace
