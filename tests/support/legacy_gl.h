// The legacy side drawn on a GL test's target: the shipped render data copied into an asset folder, and the
// bridge's render state as the game screen makes it (the logical screen laid out in a size x size window), with its
// tear-down. For GL tests of the legacy drawing (label gl).
#pragma once

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_commands.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/asset_folder.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The bridge's material, state, programs and shaders from data/render into the folder.
inline void write_render_data(const asset_folder_t& folder) {
    for (const char* name : {"qtv.material", "qtv.state", "qtv.program", "qtv_font.program", "qtv_video.program",
                             "qtv_cloud.program", "qtv.vsh", "qtv.fsh", "kx3d.glsl"})
        folder.write(std::string("render/") + name, read_file(std::string(QTV_DATA_DIR "/render/") + name));
}

// The clock of a legacy GL test, standing still from legacy_gl_start to legacy_gl_stop. Screens catch up their
// 10 ms and 50 ms steps for the time their loading took (edge scrolling, glows, counters): on the real clock a busy
// machine would draw another picture. A test that wants time to pass advances it.
inline std::optional<FakeClock>& legacy_gl_clock() {
    static std::optional<FakeClock> clock;
    return clock;
}

// The render state of the game screen on a window of size x size (after Legacy_ResetAll and with the folder that
// holds the render data current), on a clock that stands still with no step owed.
inline void legacy_gl_start(int size) {
    legacy_gl_clock().emplace();
    AktIdo = OldIdo = OldIdo2 = int32_t(kxclock::ticks());
    kx3d::shader_program_t::m_platform_include.clear();
    kx3d::material_t::reset_pass_ordinals();
    qtv_bridge_reset();
    qtv_render_initialise();
    qtvscreen::prepareQTVRender();
    sdl_width = sdl_touch_width = size;
    sdl_height = sdl_touch_height = size;
    qtv_resize();
}

// Replays batches the legacy thread queued on the recording executor onto GL, as one frame of the device.
inline void replay_on_gl(const std::vector<qtv_batch_t>& batches) {
    kx3d::begin();
    for (const qtv_batch_t& b : batches) {
        qtv_replay_batch(b);
        qtvscreen::execute_commandqueue();
    }
    kx3d::end();
}

// Loads on the GL (with the GL executor current) the pictures of every material of every level of every model
// under node. The legacy side loads a mesh's picture when it first draws it, and a frame drawn on the recording
// executor is answered picture 0 (white) for each: a recorded frame needs its pictures loaded before.
inline void load_scene_pictures(XVBStruct* node, int depth = 0) {
    // Trees made in code may hold themselves; real ones are a few levels deep.
    if (depth > 32) return;
    for (int step = 0; node && step < XV_MAX_DETAIL_STEPS; ++step, node = XvNextLevel(node)) {
        if (XvIsMesh(node)) {
            const XVOStruct* mesh = XvAsMesh(node);
            for (int m = 0; mesh->materials && m < mesh->hanymaterial; ++m)
                if (const XVMStruct* material = mesh->materials[m]) {
                    if (material->texture) material->texture->get_d3dt();
                    if (material->selftexture) material->selftexture->get_d3dt();
                }
            continue;
        }
        for (int b = 0; node->boxes && b < node->hanybox; ++b) load_scene_pictures(node->boxes[b].mesh, depth + 1);
    }
}

inline void legacy_gl_stop() {
    qtv_render_terminate();
    qtv_bridge_reset();
    kx3d::invalidate();
    kx3d::material_t::reset_pass_ordinals();
    kx3d::shader_program_t::m_platform_include.clear();
    Legacy_ResetAll();
    legacy_gl_clock().reset();
}

} // namespace testsupport
