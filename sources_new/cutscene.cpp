// The cut-scene video bridge; see the header.
#include "sources_new/cutscene.h"

#include "kxlib/Game/entity_text.h"
#include "kxlib/Game/game.h"
#include "kxlib/Game/videoentity.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/kxsnd/kxsnd.h"
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kxres/kxres.h"
#include "kxlib/stdh/clock.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/options.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/input_bridge.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_lockstep.h"
#include "sources_new/qtvscreen.h"

#include <SDL_events.h>
#include <SDL_log.h>

bool bink_playing = false;
bool bink_down_happened = false;
bool qtv_binkres = false;
bool qtv_continousplay = false;
bool qtv_credits = false;
bool qtv_title = false;
PlatformUtils::fonttexture qtv_text;

namespace {

// The legacy screen the game's coordinates refer to, and the layout width of the game screen's root.
constexpr int32_t legacy_width = 640;
constexpr int32_t legacy_height = 480;
constexpr float layout_width = 1024;

// The credits line and how it is set: one centred line in the default font.
constexpr char credits_line[] = "Quorvane Tessaral II";
constexpr int credits_box_width = 1024;
constexpr int credits_box_height = 32;
constexpr int credits_font_size = 20;
constexpr unsigned credits_flags = 64 | 128;

// The video's play time: now minus the paused time minus its start, wrapping like the clock.
uint32_t play_time(const videoentity& video) { return kxclock::ticks() - game::sumpausetime - video.starttime; }

videoentity* game_video() { return qtvscreen::instance ? qtvscreen::instance->video : nullptr; }

void release_credits_line() {
    qtv_text.texture = nullptr;
    qtv_text.ready = false;
}

void render_credits(qtvscreen& screen, uint32_t d) {
    const int32_t a = qtv_credits_alpha(d);
    if (a < 0) return;
    if (!qtv_text.ready) {
        PlatformUtils::BeginTextRender();
        PlatformUtils::RenderText(qtv_text, credits_line, credits_box_width, credits_box_height, credits_font_size,
                                  credits_flags, textentity::defaultfontfile, 0, 0);
        PlatformUtils::FinishTextRender();
    }
    kx3d::texture_t* texture = qtv_text.texture;
    if (!texture) return;

    screen.setViewport();
    if (PlatformUtils::Font_UVscale_Ordinal >= 0)
        kx3d::set_constant(uint32_t(PlatformUtils::Font_UVscale_Ordinal), qtv_text.uvscale);
    if (PlatformUtils::Font_ChannelDot_Ordinal >= 0)
        kx3d::set_constant(uint32_t(PlatformUtils::Font_ChannelDot_Ordinal), qtv_text.channel);
    resptr<kx3d::material_t> material = kxres::get_resource<kx3d::material_t>(
        string_hash_t(std::string("render/font.material")), kxres::flag_load);

    const float w = float(kx3d::m_window_width), h = float(kx3d::m_window_height);
    const float2 size(float(texture->m_width), float(texture->m_height));
    const float2 centre(w / 2, 0.96f * h);
    const kx3d::color8u no_outline(0u);
    kx2d::render_sprite(texture, centre + float2(2, 2), size, float2(0, 0), float2(1, 1), 0, kx2d::blend_none,
                        kx3d::color8u(0, 0, 0, uint8_t(a * 4 / 5)), material, no_outline, nullptr);
    kx2d::render_sprite(texture, centre, size, float2(0, 0), float2(1, 1), 0, kx2d::blend_none,
                        kx3d::color8u(255, 255, 255, uint8_t(a)), material, no_outline, nullptr);
}

void show_title_logo(qtvscreen& screen, uint32_t d) {
    if (!screen.logo) return;
    const int32_t a = qtv_title ? qtv_title_alpha(d) : -1;
    if (a < 0) {
        screen.logo->status = 0;
        return;
    }
    screen.logo->color = kx3d::color8u(uint8_t(a), uint8_t(a), uint8_t(a), 255);
    screen.logo->status = 1;
}

bool is_press(uint32_t type) {
    return type == SDL_KEYDOWN || type == SDL_FINGERDOWN || type == SDL_MOUSEBUTTONDOWN;
}

bool is_release(uint32_t type) { return type == SDL_KEYUP || type == SDL_FINGERUP || type == SDL_MOUSEBUTTONUP; }

// The legacy side reads bink_playing: its reset for tests clears the bridge too.
const bool registered = (Legacy_RegisterReset(qtv_cutscene_reset), true);

} // namespace

// --- legacy side -------------------------------------------------------------------------------------------------

bool OpenBink(const char* name, bool fullscreen, int x, int y, bool force) {
    // Every video of the game starts here: one line each in the log, so that a player's report shows which played.
    const std::string file = name ? qtv_video_path(name) : std::string("(none)");
    const char* legacy = name ? name : "";
    if (!force && !KellenekCutScenek) {
        SDL_Log("video %s (%s): not played, cut-scenes are off", file.c_str(), legacy);
        return false;
    }
    qtv_command_t command(command_OpenBink);
    command.paramlist[0] = uint64_t(reinterpret_cast<uintptr_t>(name));
    command.paramlist[1] = fullscreen ? 1 : 0;
    command.paramlist[2] = uint64_t(int64_t(x));
    command.paramlist[3] = uint64_t(int64_t(y));
    qtv_pushcommand(command);
    qtv_flushcommands();
    SDL_Log("video %s (%s): %s", file.c_str(), legacy, qtv_binkres ? "opened" : "did not open");
    return qtv_binkres;
}

void PlayBink(bool continuous, bool loop, bool third) {
    qtv_command_t command(command_PlayBink);
    command.paramlist[0] = continuous ? 1 : 0;
    command.paramlist[1] = loop ? 1 : 0;
    command.paramlist[2] = third ? 1 : 0;
    qtv_pushcommand(command);
    qtv_flushcommands();
}

void CloseBink() {
    qtv_pushcommand(qtv_command_t(command_CloseBink));
    qtv_flushcommands();
}

// --- handlers ----------------------------------------------------------------------------------------------------

std::string qtv_video_path(const std::string& legacy_name) {
    return stringhelper::fixup("anim/mpeg4/" + stringhelper::remove_extension(legacy_name) + ".mp4");
}

void command_OpenBink(qtv_command_t& command) {
    qtv_binkres = false;
    qtvscreen* screen = qtvscreen::instance;
    const char* name = reinterpret_cast<const char*>(command.paramlist[0]);
    // A null name names no file: nothing opens.
    if (!screen || !name) return;
    const std::string legacy_name = name;
    if (legacy_name.find("credits.bik") != std::string::npos)
        qtv_credits = true;
    else if (legacy_name.find("title.bik") != std::string::npos)
        qtv_title = true;
    qtv_binkres = screen->openAnim(qtv_video_path(legacy_name), command.paramlist[1] != 0,
                                   int32_t(command.paramlist[2]), int32_t(command.paramlist[3]));
}

void command_PlayBink(qtv_command_t& command) {
    if (qtvscreen::instance)
        qtvscreen::instance->playAnim(command.paramlist[0] != 0, command.paramlist[1] != 0,
                                      command.paramlist[2] != 0);
    if (bink_playing && qtv_continousplay) qtv_suspended = 1;
}

void command_CloseBink(qtv_command_t&) {
    qtv_credits = false;
    qtv_title = false;
    release_credits_line();
    if (qtvscreen::instance) qtvscreen::instance->closeAnim(false);
}

// --- game screen -------------------------------------------------------------------------------------------------

bool qtvscreen::openAnim(const std::string& path, bool fullscreen, int32_t x, int32_t y) {
    bink_down_happened = false;
    if (!video) return false;
    video->videofile = path;
    video->texturew = video->textureh = 0;
    video->autoplay = 0;
    // Only full-window cut-scenes play their sound.
    video->playaudio = fullscreen ? 1 : 0;
    video->timedplayback = 1;
    video->sounddelay = 3675;
    video->multithread = 1;
    if (!video->initvideo()) {
        // The clip opened before is gone with the preparation.
        bink_playing = false;
        return false;
    }

    const int32_t vw = video->texturew, vh = video->textureh;
    const float W = float(kx3d::m_window_width), H = float(kx3d::m_window_height);
    if (vw > 0 && vh > 0 && W > 0 && H > 0) {
        if (fullscreen) {
            // Fill the window's width or height, centred, keeping the video's shape.
            float h = layout_width / (W / H);
            float w = h * float(vw) / float(vh);
            if (w > layout_width) {
                w = layout_width;
                h = layout_width * float(vh) / float(vw);
            }
            video->scale = float2(w, h);
            video->pos = float2(0, 0);
            if (logo) {
                logo->scale = float2(512 * w / layout_width, 128 * w / layout_width);
                logo->pos = float2(0, 240 * w / layout_width);
            }
        } else {
            // The clip's top left corner on the legacy point, its pixels scaled like the legacy screen.
            const float w = float(int64_t(vw) * QTV_VIRTUAL_WIDTH / legacy_width) * layout_width / W;
            const float h = w * float(vh) / float(vw);
            const int64_t xl = int64_t(x) * QTV_VIRTUAL_WIDTH / legacy_width;
            const int64_t yl = int64_t(y) * QTV_VIRTUAL_HEIGHT / legacy_height;
            const float R = H * layout_width / W;
            video->scale = float2(w, h);
            video->pos = float2(float(xl + QTV_VIRTUAL_POSX) * layout_width / W - layout_width / 2 + w / 2,
                                float(yl + QTV_VIRTUAL_POSY) * R / H - R / 2 + h / 2);
        }
    }
    bink_playing = true;
    return true;
}

void qtvscreen::playAnim(bool continuous, bool loop, bool) {
    // Only a clip that opened plays: a failed open leaves a decoder context behind, and acting on it would stop
    // the music, hold the legacy game and show the last clip's picture though nothing plays.
    if (!video || !video->context || !bink_playing || video->isPlaying()) return;
    if (continuous) kxsnd::stop_channels(string_hash_t("music"), 0);
    qtv_continousplay = continuous;
    video->status = 1;
    video->setLoopMode(loop ? 1 : 0);
    video->play();
}

void qtvscreen::closeAnim(bool) {
    bink_playing = false;
    bink_down_happened = false;
    if (video) {
        video->stop();
        video->status = 0;
    }
    qtv_continousplay = false;
}

// --- overlays and events -----------------------------------------------------------------------------------------

int32_t qtv_credits_alpha(uint32_t d) {
    if (d >= 12288) return -1;
    if (d < 4096) return int32_t((d / 16) & 0xFF);
    if (d > 8192) return 255 - int32_t((d - 8192) / 16);
    return 255;
}

int32_t qtv_title_alpha(uint32_t d) {
    if (d >= 5650) return -1;
    if (d < 2048) return int32_t(d / 8);
    if (d > 3602) return 255 - int32_t((d - 3602) / 8);
    return 255;
}

void qtv_render_cutscene_overlays() {
    qtvscreen* screen = qtvscreen::instance;
    if (!screen || !screen->video) return;
    const uint32_t d = play_time(*screen->video);
    if (qtv_credits) render_credits(*screen, d);
    show_title_logo(*screen, d);
    if (bink_playing && !screen->video->isPlaying()) screen->closeAnim(false);
}

void qtv_cutscene_event(const SDL_Event& event) {
    if (!bink_playing) return;
    // The modifier resets the program sends itself when the window gains the focus (as it does at start, while
    // the title plays) are no press of the player's: they would end every cut-scene they meet.
    const bool sent_key = (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) &&
                          event.key.windowID == qtv_sent_key_window;
    if (sent_key) return;
    if (is_press(event.type)) {
        bink_down_happened = true;
    } else if (bink_down_happened && is_release(event.type)) {
        videoentity* video = game_video();
        if (video && video->playaudio) video->stop();
    }
}

void qtv_cutscene_reset() {
    bink_playing = false;
    bink_down_happened = false;
    qtv_binkres = false;
    qtv_continousplay = false;
    qtv_credits = false;
    qtv_title = false;
    release_credits_line();
}
