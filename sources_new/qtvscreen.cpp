// The game screen: start and end of the legacy game, the frame's lock-step loop, the cover model and the entities.
#include "sources_new/qtvscreen.h"

#include "kxlib/Game/game.h"
#include "kxlib/Game/videoentity.h"
#include "kxlib/Math/math3d.h"
#include "kxlib/kx3d/animation.h"
#include "kxlib/kx3d/framebuffer.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/model.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/texture_lookup.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "kxlib/kxres/kxres.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtv_toolbar.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_new/connectscreen.h"
#include "sources_new/cutscene.h"
#include "sources_new/input_bridge.h"
#include "sources_new/main.h"
#include "sources_new/mmscreen.h"
#include "sources_new/postrenderscreen.h"
#include "sources_new/qtv_commands.h"
#include "sources_new/qtv_lockstep.h"

#include <GL/glew.h>

#include <algorithm>

std::vector<qtv_command_t> qtvscreen::commandqueue;
bool qtvscreen::handlerrunning = false;
kxthread::semaphore_t& qtvscreen::mainsem = *new kxthread::semaphore_t(0);
kxthread::semaphore_t& qtvscreen::qtvsem = *new kxthread::semaphore_t(0);
qtvscreen* qtvscreen::instance = nullptr;
qtv_legacy_game_t qtvscreen::legacygame = {QTV_gameInit, QTV_gameUpdate, QTV_gameTerminate};

bool qtv_running = false;
bool qtv_finished = false;
uint32_t qtv_frame_counter = 0;

float4x4 qtv_cover_camera, qtv_cover_view, qtv_cover_projection, qtv_cover_viewprojection;

namespace {

// Where the cover animation stands; it slides in on three screens and out elsewhere.
float cover_time = 0;
constexpr float cover_step = 0.02f;

uint32_t qtvscreen_noise_ordinal() { return kx3d::get_texture_ordinal(string_hash_t("KX3D_TEXTURE_NOISE"), 1); }

void copy_window_size() {
    sdl_width = sdl_touch_width = int(kx3d::m_window_width);
    sdl_height = sdl_touch_height = int(kx3d::m_window_height);
}

void render_cover(qtvscreen& screen) {
    // A missing cover is registered empty, so that it is searched for once and not at every frame.
    resptr<kx3d::model_t> model = kxres::get_resource<kx3d::model_t>(string_hash_t(std::string("gfx/cover.kxmodel")),
                                                                     kxres::flag_load | kxres::flag_create_empty);
    if (!model || !model->animation || model->animation->clips.empty()) return;
    const auto& [clip_name, clip] = *model->animation->clips.begin();
    const bool shown = AktKep == SCREEN_DIPLOMACY || AktKep == SCREEN_ESPIONAGE || AktKep == SCREEN_MESSAGES;
    cover_time = std::clamp(cover_time + (shown ? cover_step : -cover_step), 0.0f, clip.length);
    if (cover_time <= 0) return;
    screen.setViewport();
    calculateView();
    kx3d::set_transform_matrices(nullptr, &qtv_cover_view, &qtv_cover_projection, &qtv_cover_viewprojection);
    model->set_animation_frame(clip_name, cover_time, false, string_hash_t(), 0, false, 0);
    model->calculate_world_attribs(0xFFFFFFFFu);
    model->render(kx3d::m_default_ordinal_opaque_pass, nullptr);
}

} // namespace

void calculateView() {
    const float w = float(kx3d::m_window_width), h = float(kx3d::m_window_height);
    const float aspect = h > 0 ? w / h : 1.0f;
    const float d = aspect * 768.0f / 1024.0f * 3.73f;
    qtv_cover_camera = math3d::look_at_lh(float3(0, d, 0), float3(0, 0, 0), float3(0, 0, 1));
    qtv_cover_view = invert(qtv_cover_camera);
    qtv_cover_projection = math3d::perspective_lh(30.0f, aspect, 0.01f, 1000.0f, false);
    qtv_cover_viewprojection.mul(qtv_cover_view, qtv_cover_projection);
}

qtvscreen::qtvscreen() { instance = this; }

qtvscreen::~qtvscreen() {
    shadowtarget = nullptr;
    noisetexture = nullptr;
    root.clear();
    if (instance == this) instance = nullptr;
}

bool qtvscreen::execute_commandqueue() {
    qtv_executor->execute(commandqueue);
    const bool frame_end = !commandqueue.empty() && commandqueue.back().handler == command_SwapBuffers;
    commandqueue.clear();
    qtv_glbufferptr = 0;
    return frame_end;
}

void qtvscreen::prepareQTVRender() {
    // The first draw of a frame reads the constant too, before any draw has set it.
    kx3d::set_constant(qtv_uvmul_ordinal, float4(1, 1, 0, 0));
    qtv_sbchanged = true;
    kx3d::set_vertexbuffer(qtv_vb);
    kx3d::set_indexbuffer(qtv_ib);
}

void qtvscreen::initialise() {
    qtv_frame_counter = 0;
    qtv_input_text.clear();
    qtv_input_state = 0;
    qtv_input_mode = 0;
    qtv_idle_mode = false;
    qtv_credits = false;
    qtv_title = false;

    qtv_render_initialise();
    startexture = kx3d::try_texture("star.pvr", 1);

    qtv_initglbuffer();
    qtv_finished = false;
    qtv_suspended = 0;
    qtv_binkres = false;
    qtv_continousplay = false;

    handlerrunning = false;
    copy_window_size();

    // Its texture loads and other hand-overs run at once here: no legacy thread waits for them yet.
    qtv_running = true;
    legacygame.init();

    video = new videoentity;
    video->materialname = "render/video.material";
    video->loadmaterial();
    video->parent = &root;
    root.children.push_back(video);
    logo = new menuentity;
    logo->loadTexture("gfx/palevane.pvr");
    logo->status = 0;
    logo->parent = &root;
    root.children.push_back(logo);
    root.alignToScreen(entity::SCREENALIGN_WIDTH, 0, 0, 1024, 1024);

    // The plasma and its mipmaps cost the first frame much of its time, and no shipped program samples it: the
    // first draw of a program that does makes it.
    kx3d::set_texture_source(qtvscreen_noise_ordinal(), [] {
        if (!instance) return static_cast<kx3d::texture_t*>(nullptr);
        resptr<kx3d::texture_t>& noise = instance->noisetexture;
        noise = kx3d::create_plasma(7, 5, false, true);
        if (noise) noise->m_constants.emplace_back(string_hash_t("uv_mul"), float4(1, 1, 0, 0));
        return static_cast<kx3d::texture_t*>(noise);
    });

    qtv_lockstep::start([] { legacygame.update(); });

    matchmaking = new mmscreen;
    game::registerScreen(matchmaking, "matchmaking", 5);
    connecting = new connectscreen;
    game::registerScreen(connecting, "connecting", 6);
    postrender = new postrenderscreen;
    game::registerScreen(postrender, "postrender", 7);
    game::activateScreen(string_hash_t("postrender"), 0);
}

kx3d::framebuffer_t* qtvscreen::shadowTarget() {
    // Made by the first shadow pass: a 2048 x 2048 target with its mipmaps costs time and memory that the
    // screens without shadows (and the first frame) need not wait for.
    if (!shadowtarget && QTV_USE_SHADOW) {
        shadowtarget.create();
        shadowtarget->initialise(2048, 2048, kx3d::surface_rgb565, kx3d::surface_none, true, GL_CLAMP_TO_EDGE,
                                 GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 1, 1);
        // The frame under way bound the white stand-in before the target existed: what it draws after this
        // pass samples the shadows, as before.
        bindShadowTexture();
    }
    return shadowtarget;
}

void qtvscreen::bindShadowTexture() {
    // The device binds white in place of a missing texture.
    kx3d::set_texture_by_name(string_hash_t("KX3D_TEXTURE_SHADOW"),
                              shadowtarget ? static_cast<kx3d::texture_t*>(shadowtarget->m_colour_texture)
                                           : nullptr);
}

void qtvscreen::update(uint32_t, uint32_t) {
    qtv_poll_text_input();
    QTV_UpdateEvents();
}

void qtvscreen::render() {
    if (qtv_suspended && !qtv_continousplay) qtv_suspended = 0;

    kx3d::set_texture(kx3d::m_default_ordinal_opacity_texture, startexture);
    // Until the plasma is made its slot keeps the maker.
    if (noisetexture) kx3d::set_texture(qtvscreen_noise_ordinal(), noisetexture);
    bindShadowTexture();
    const uint32_t t = game::acttime;
    kx3d::set_constant_by_name(string_hash_t("kx3d_time"), float4(float(t) / 1000.0f, float(t % 1000) / 1000.0f, 0, 0),
                               1);

    updateQTV(false);
    if (!qtv_running) {
        game::exitloop();
        return;
    }

    setViewport();
    root.render(float2(0, 0), float2(1, 1), 0, 1);
    qtv_render_cutscene_overlays();
}

void qtvscreen::updateQTV(bool final) {
    const int cycles = qtv_lockstep::run(final, [](bool first) {
        // The legacy drawing layer forgets its cached render state every frame.
        if (first) QTV_GlSetDefaults();
        prepareQTVRender();
    });
    // Requests the legacy thread left while no cycle ran (idle mode ends, suspension) still reach the registry.
    qtv_lockstep::run_posted();
    if (cycles == 0) return;

    render_cover(*this);
    prepareQTVRender();
    if (postrender) {
        ++qtv_frame_counter;
        // No pointer and no toolbars in the first frame.
        postrender->drawpointer = qtv_frame_counter > 1;
        if (postrender->drawpointer) qtv_render_last();
    }
}

void qtvscreen::screenSizeChanged(uint32_t, uint32_t) {
    root.alignToScreen(entity::SCREENALIGN_WIDTH, 0, 0, 1024, 1024);
    copy_window_size();
    qtv_resize();
    if (QTV_TOOLBAR) qtv_toolbar_resize();
}

void qtvscreen::terminate() {
    qtv_running = false;
    qtv_lockstep::finish([](bool first) {
        if (first) QTV_GlSetDefaults();
        prepareQTVRender();
    });
    handlerrunning = false;
    legacygame.terminate();

    root.clear();
    video = nullptr;
    logo = nullptr;
    // The video is gone, and the credits line must not outlive the renderer.
    qtv_cutscene_reset();
    startexture = nullptr;
    kx3d::set_texture_source(qtvscreen_noise_ordinal(), {});
    qtv_render_terminate();
    shadowtarget = nullptr;
}
