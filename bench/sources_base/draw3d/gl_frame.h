// A frame of the legacy side drawn on a real GL (Mesa under Xvfb; run by hand with DISPLAY set): its recorded
// command stream run by the bridge's GL executor, and a bare replay of the GL calls that the executor made for it.
// The ratio of the two times is what the bridge and the renderer add to the drawing. Both paths must leave the
// same pixels, or the benchmarks report an error.
#pragma once

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_commands.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_context.h"
#include "tests/support/gl_replay.h"
#include "tests/support/temp_dir.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace benchgl {

inline constexpr int window = 640;

// The window, the renderer with the shipped bridge material, the scene and its recorded frame; made once.
struct gl_frame_t {
    std::unique_ptr<testsupport::gl_context_t> context;
    std::unique_ptr<testsupport::TempDir> own; // a fresh folder, outliving the asset folder run in it
    std::unique_ptr<testsupport::asset_folder_t> folder;
    std::vector<qtv_batch_t> frame;
    testsupport::gl_replay_t bare;
    std::string error;

    // folder: the asset folder to run in; empty: a fresh one with the shipped render data linked in, for build to
    // fill. build makes the scene once the renderer runs; queue queues one frame after the frame start.
    gl_frame_t(std::string folder_path, const std::function<void(const testsupport::asset_folder_t&)>& build,
               const std::function<void()>& queue) {
        context = std::make_unique<testsupport::gl_context_t>(testsupport::gl_request_t::gl30, window, window);
        if (!context->ok()) {
            error = "no GL context (run under Xvfb with DISPLAY set): " + context->error();
            return;
        }
        kx3d::initialise(context->window());
        kx3d::resize(window, window);
        Legacy_ResetAll();
        if (folder_path.empty()) {
            own = std::make_unique<testsupport::TempDir>();
            std::error_code ec;
            std::filesystem::create_directory_symlink(std::string(QTV_DATA_DIR) + "/render", own->file("render"), ec);
            folder_path = own->path();
        }
        folder = std::make_unique<testsupport::asset_folder_t>(folder_path);
        qtv_bridge_reset();
        qtv_render_initialise();
        qtvscreen::prepareQTVRender();
        sdl_width = sdl_touch_width = window;
        sdl_height = sdl_touch_height = window;
        qtv_resize();
        build(*folder);

        // The frame as the legacy side queues it, kept by the recording executor.
        qtv_recording_executor_t recorder;
        qtv_set_executor(&recorder);
        gl_set_defaults();
        qtv_render_first();
        queue();
        qtv_flushcommands();
        frame = recorder.batches;
        qtv_set_executor(&qtv_gl_executor);

        // Two frames fill the renderer's buffer pools; the third is captured.
        run_executor();
        run_executor();
        bare.start();
        run_executor();
        bare.stop();
        const std::vector<uint8_t> drawn = pixels();
        clear();
        bare.replay();
        if (pixels() != drawn) error = "the bare replay draws other pixels than the executor";
    }
    ~gl_frame_t() {
        if (!context || !context->ok()) return;
        qtv_render_terminate();
        qtv_bridge_reset();
        kx3d::invalidate();
        kx3d::terminate();
        Legacy_ResetAll();
    }

    static void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // One frame inside the renderer's frame bracket, as the frame loop runs it (the bracket recycles the frame's
    // dynamic buffers and starts each frame from a cleared state cache).
    void run_executor() const {
        clear();
        kx3d::begin();
        for (const qtv_batch_t& b : frame) {
            qtv_replay_batch(b);
            qtvscreen::execute_commandqueue();
        }
        kx3d::end();
    }
    static std::vector<uint8_t> pixels() {
        std::vector<uint8_t> p(size_t(window) * window * 4);
        glReadPixels(0, 0, window, window, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
};


// The executor's frame, timed.
inline void run_executor_frames(benchmark::State& state, gl_frame_t& f) {
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    for (auto _ : state) {
        f.run_executor();
        glFinish();
    }
    size_t commands = 0;
    for (const qtv_batch_t& b : f.frame) commands += b.commands.size();
    state.counters["commands_per_frame"] = double(commands);
}

// The bare replay of its GL calls, timed.
inline void run_bare_frames(benchmark::State& state, gl_frame_t& f) {
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    for (auto _ : state) {
        gl_frame_t::clear();
        f.bare.replay();
        glFinish();
    }
    state.counters["gl_calls_per_frame"] = double(f.bare.kept());
    state.counters["gl_calls_not_replayed"] = double(f.bare.skipped());
}

} // namespace benchgl
