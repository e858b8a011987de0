// 1,000 and 10,000 render_sprite calls a frame, each a rotated, alpha-blended sprite with its own pooled
// vertex buffer and draw call, as the 2D layer draws them. Two ways: on the recording GL in counting mode
// (the cost of the layer, the device's commit and its buffer pool, without a driver), and on a real GL 3.0
// context when a display is at hand (a frame ends with glFinish, so the driver's work is counted; under Xvfb
// that is Mesa's software rasteriser). The layer's built-in sprite program is used in both.
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/shader_program.h"
#include "tests/support/gl_recorder.h"

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

namespace {

constexpr uint32_t width = 1280, height = 720;

void draw_frame(int sprites) {
    kx3d::begin();
    kx2d::set_ortho_rh(0, float(width), float(height), 0, -1, 1);
    for (int i = 0; i < sprites; ++i) {
        const float2 centre(float(i * 37 % width), float(i * 23 % height));
        kx2d::render_sprite(nullptr, centre, float2(16, 16), float2(0, 0), float2(1, 1), float(i) * 0.01f,
                            kx2d::blend_alpha, kx3d::color8u(255, 255, 255, 200), nullptr, kx3d::color8u(0),
                            nullptr);
    }
    kx3d::end();
}

void report(benchmark::State& state, int sprites) {
    state.counters["time_per_sprite"] = benchmark::Counter(
        double(state.iterations()) * sprites, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RenderSpritesOnTheRecorder(benchmark::State& state) {
    const int sprites = int(state.range(0));
    testsupport::recorded_device_t device;
    // As the sprite program links.
    device.gl.active_attributes = {{"kx3d_position0", 1, GL_FLOAT_VEC4, 0},
                                   {"kx3d_color0", 1, GL_FLOAT_VEC4, 1},
                                   {"kx3d_texcoord0", 1, GL_FLOAT_VEC2, 2}};
    device.gl.active_uniforms = {{"KX3D_TEXTURE_DIFFUSE", 1, GL_SAMPLER_2D, 0},
                                 {"kx3d_world_matrix", 1, GL_FLOAT_MAT4, 1},
                                 {"kx3d_viewproj_matrix", 1, GL_FLOAT_MAT4, 2}};
    kx3d::resize(width, height);
    kx2d::initialise();
    if (!kx2d::simple_program->is_valid()) state.SkipWithError("the sprite program did not build");
    device.gl.keep_calls = false;
    draw_frame(sprites); // the buffer pool grows to its steady size
    draw_frame(sprites);
    device.gl.reset();
    for (auto _ : state)
        draw_frame(sprites);
    state.counters["gl_calls_per_sprite"] =
        double(device.gl.count()) / (double(state.iterations()) * sprites);
    report(state, sprites);
    kx2d::terminate();
}

// One window and GL 3.0 context for the whole run, made at the first use. Google Benchmark 1.7.1 aborts
// when repetitions of one benchmark differ in their iteration counts, which a repetition whose display open
// failed (it does now and then on a loaded X server) would cause: the open is tried a few times, and every
// repetition then either has the context or skips alike.
struct real_gl_t {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    real_gl_t() {
        for (int attempt = 1; attempt <= 5 && !context; ++attempt) {
            if (attempt > 1) SDL_Delay(Uint32(50 * attempt));
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) continue;
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            window = SDL_CreateWindow("kx2d bench", 0, 0, int(width), int(height),
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            context = window ? SDL_GL_CreateContext(window) : nullptr;
            glewExperimental = GL_TRUE;
            if (context && glewInit() == GLEW_OK) break;
            if (context) SDL_GL_DeleteContext(context);
            if (window) SDL_DestroyWindow(window);
            context = nullptr, window = nullptr;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    ~real_gl_t() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (context) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void BM_RenderSpritesOnRealGl(benchmark::State& state) {
    const int sprites = int(state.range(0));
    static real_gl_t gl;
    if (!gl.context) {
        state.SkipWithError("no GL 3.0 context");
    } else {
        kx3d::initialise(gl.window);
        kx3d::resize(width, height);
        kx2d::initialise();
        if (!kx2d::simple_program->is_valid()) state.SkipWithError("the sprite program did not build");
        draw_frame(sprites);
        draw_frame(sprites);
        glFinish();
        for (auto _ : state) {
            draw_frame(sprites);
            glFinish();
        }
        report(state, sprites);
        kx2d::terminate();
        kx3d::terminate();
    }
}

} // namespace

BENCHMARK(BM_RenderSpritesOnTheRecorder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSpritesOnRealGl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
