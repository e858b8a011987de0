// The game played as a user plays it, in this process; see the header.
#include "tests/support/game_player.h"

#include "kxlib/Game/entity_selector.h"
#include "kxlib/Game/entity_text.h"
#include "kxlib/Game/game.h"
#include "kxlib/Game/screen.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/Tools/TextServer.h"
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/stdh/clock.h"
#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kx3d/texture.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/menus/scenario_panel.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/screens.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spacewar_result.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/controlscreen.h"
#include "sources_new/input_bridge.h"
#include "sources_new/mmscreen.h"
#include "sources_new/qtv_commands.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace testsupport {

// A point of the zone as the hit test takes it: a pixel of the zone's colour in the screen's hit map within its
// rectangle (anywhere in the map when there is none there: the hit test does not look at a keyed zone's
// rectangle), or the rectangle's middle for a zone of the rectangle alone.
point_t zone_point(int zone) {
    const MouseSzovegTipus& z = MouseSzoveg[zone + 30];
    if (z.szin == 0 || !MouseIkonKep || MouseIkonKepSzelesseg != 640)
        return {z.x + z.szelesseg / 2, z.y + z.magassag / 2};
    const auto keyed_middle = [&z](int x0, int y0, int x1, int y1) -> point_t {
        long sx = 0, sy = 0, n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, 480); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, 640); ++x)
                if (MouseIkonKep[y * 640 + x] == z.szin) sx += x, sy += y, ++n;
        if (n == 0) return {};
        return {int(sx / n), int(sy / n)};
    };
    const point_t inside = keyed_middle(z.x, z.y, z.x + z.szelesseg, z.y + z.magassag);
    return inside.found() ? inside : keyed_middle(0, 0, 640, 480);
}

// Whether the screen's zone takes the pointer now.
bool zone_on(int zone) { return !(MouseSzoveg[zone + 30].tipus & MOUSESZOVEG_OFF); }

// Clicks the zone afresh (a ring's zone follows its orbiting label) until the condition holds; true when it did.
bool click_zone_until(player_t& player, int zone, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 20 && !done(); ++attempt) {
        if (!player.until([zone] { return zone_on(zone); }, 200)) return false;
        player.click(zone_point(zone));
        player.until(done, 20);
    }
    return done();
}

// Where the galaxy map shows a map position: the logical pixel nearest to it as the camera shows it.
point_t on_map(float x, float y) {
    point_t best;
    float nearest = 1e30f;
    for (int sy = 24; sy < 420; sy += 2)
        for (int sx = 4; sx < 636; sx += 2) {
            const float d = Tavolsag(float(sx), float(sy), x, y);
            if (d < nearest) nearest = d, best = {sx, sy};
        }
    return nearest < 16 ? best : point_t{};
}

void select_fleet_by_clicks(player_t& player, int fleet, int tries) {
    for (int i = 0; i < tries && !(StarmapMode == 2 && AktFleet == fleet); ++i) {
        const point_t at = on_map(Flottak[fleet].fx, Flottak[fleet].fy);
        ASSERT_TRUE(at.found()) << "the fleet is in view";
        player.click(at);
    }
    ASSERT_EQ(AktFleet, fleet);
}

// The share of a rectangle of the logical screen, drawn 1:1 into a window of 640 x 480 read back from GL (rows
// from the bottom, RGBA), whose pixels pass the test.
double gl_share(const std::vector<uint8_t>& rgba, int x0, int y0, int x1, int y1,
                const std::function<bool(int, int, int)>& test) {
    long passed = 0, all = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint8_t* p = &rgba[(size_t(479 - y) * 640 + size_t(x)) * 4];
            passed += test(p[0], p[1], p[2]);
            ++all;
        }
    return double(passed) / double(all);
}

namespace {

// What lean frames pass on: the real GL but for the draws into the window, which go through only while a full
// frame runs. The framebuffer bound for drawing is followed through the binds the renderer makes.
struct lean_state_t {
    kx3d::gl_api_t api{};
    const std::unique_ptr<LegacyHost>* host = nullptr;
    GLuint draw_framebuffer = 0, read_framebuffer = 0;
    bool full_frame = false;
    // A draw into the window was skipped since the window was last cleared.
    bool skipped = false;
} lean_state;

// A frame the program keeps as a screen's picture (it copies the window before presenting it) is drawn whole.
bool lean_draws() {
    if (lean_state.full_frame || lean_state.draw_framebuffer != 0 || FrameKeptForScreen >= 0) return true;
    lean_state.skipped = true;
    return false;
}

void lean_BindFramebuffer(GLenum target, GLuint framebuffer) {
    if (target != GL_READ_FRAMEBUFFER) lean_state.draw_framebuffer = framebuffer;
    if (target != GL_DRAW_FRAMEBUFFER) lean_state.read_framebuffer = framebuffer;
    kx3d::gl_real_api.BindFramebuffer(target, framebuffer);
}

void lean_Clear(GLbitfield mask) {
    if (lean_state.draw_framebuffer == 0 && (mask & GL_COLOR_BUFFER_BIT)) lean_state.skipped = false;
    kx3d::gl_real_api.Clear(mask);
}

void lean_DrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (lean_draws()) kx3d::gl_real_api.DrawArrays(mode, first, count);
}

void lean_DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    if (lean_draws()) kx3d::gl_real_api.DrawElements(mode, count, type, indices);
}

// The program copies the window into a picture of its own (a screen kept to show behind the next): a copy that
// lacks what it drew would show the player something else. (Once the program is ending, it shows nothing more.)
void lean_CopyTexSubImage2D(GLenum target, GLint level, GLint xoff, GLint yoff, GLint x, GLint y, GLsizei w,
                            GLsizei h) {
    if (lean_state.read_framebuffer == 0 && lean_state.skipped && qtv_running)
        ADD_FAILURE() << "the program copied the window after lean frames skipped a draw into it";
    kx3d::gl_real_api.CopyTexSubImage2D(target, level, xoff, yoff, x, y, w, h);
}

} // namespace

lean_frames_t::lean_frames_t(const std::unique_ptr<LegacyHost>& host) {
    lean_state.api = kx3d::gl_real_api;
    lean_state.api.BindFramebuffer = lean_BindFramebuffer;
    lean_state.api.Clear = lean_Clear;
    lean_state.api.DrawArrays = lean_DrawArrays;
    lean_state.api.DrawElements = lean_DrawElements;
    lean_state.api.CopyTexSubImage2D = lean_CopyTexSubImage2D;
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    lean_state.draw_framebuffer = GLuint(draw);
    lean_state.read_framebuffer = GLuint(read);
    lean_state.full_frame = lean_state.skipped = false;
    lean_state.host = &host;
    previous_ = kx3d::set_gl_api(&lean_state.api);
}

lean_frames_t::~lean_frames_t() {
    kx3d::set_gl_api(previous_ == &lean_state.api ? nullptr : previous_);
    lean_state.host = nullptr;
}

void lean_frames_t::draw_full_frame() {
    if (!lean_state.host || !*lean_state.host || lean_state.full_frame) return;
    lean_state.full_frame = true;
    (*lean_state.host)->frame(0);
    lean_state.full_frame = false;
}

// The 640 x 480 frame read back from GL.
std::vector<uint8_t> read_frame() {
    lean_frames_t::draw_full_frame();
    std::vector<uint8_t> rgba(640 * 480 * 4);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

std::vector<uint8_t> kept_picture(int slot) {
    const auto it = qtv_tx.find(Kepek[slot].texture);
    if (!Kepek[slot].loaded || it == qtv_tx.end() || !it->second.texture) return {};
    const kx3d::texture_t& texture = *it->second.texture;
    if (texture.m_width != 640 || texture.m_height != 480) return {};
    std::vector<uint8_t> rgba(size_t(640) * 480 * 4);
    glBindTexture(GL_TEXTURE_2D, texture.m_gl_name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    kx3d::invalidate_textures();
    return rgba;
}

// With QTV_SAVE_SCREENSHOT set to a path, the frame as a PNG there with the suffix put before ".png".
void save_frame_png(const std::vector<uint8_t>& rgba, const std::string& path) {
    std::vector<uint8_t> rows(rgba.size());
    for (int y = 0; y < 480; ++y) std::copy_n(&rgba[size_t(479 - y) * 640 * 4], 640 * 4, &rows[size_t(y) * 640 * 4]);
    const std::string png = make_png(rows, 640, 480, 6);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }
}

void save_screenshot(const std::vector<uint8_t>& rgba, const std::string& suffix) {
    const char* shot = std::getenv("QTV_SAVE_SCREENSHOT");
    if (!shot) return;
    std::string path = shot;
    const size_t dot = path.rfind(".png");
    path.insert(dot == std::string::npos ? path.size() : dot, suffix);
    save_frame_png(rgba, path);
}

std::string program_here_t::start(bool& no_gl, const std::string& set_folder, const std::string& config) {
    no_gl = false;
    const gl_request_t request = gl_request_runs_here(gl_request_t::gl30)
                                                  ? gl_request_t::gl30
                                                  : gl_request_t::gl21;
    context = std::make_unique<gl_context_t>(request, 640, 480);
    if (!context->ok()) {
        no_gl = true;
        return context->error();
    }
    kx3d::initialise(context->window());
    kx3d::resize(640, 480);
    kx3d::shader_program_t::m_platform_include.clear();
    kx3d::material_t::reset_pass_ordinals();
    lean = std::make_unique<lean_frames_t>(host);
    Legacy_ResetAll();
    // As the program's entry lays the shared brushes out for a screen without the toolbar.
    HACK_SetBrushok();
    host = std::make_unique<LegacyHost>(100000, config);
    host->recording = false;
    host->gl_frames = true;
    host->window_width = 640;
    host->window_height = 480;
    link_tree(QTV_DATA_DIR, host->folder.dir.path());
    link_tree(set_folder, host->folder.dir.path());
    if (host->init() != 1) return "the program's start-up failed";
    player = std::make_unique<player_t>(*host);
    return {};
}

void program_test_t::start(const std::string& config) {
    if (!std::filesystem::exists(std::filesystem::path(set_folder_) / "datagen.stamp"))
        GTEST_SKIP() << "no generated set at " << set_folder_ << ": CTest's fixture generated_set writes it";
    bool no_gl = false;
    const std::string why = here.start(no_gl, set_folder_, config);
    if (no_gl) {
        if (std::getenv("QTV_REQUIRE_GL")) FAIL() << why;
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(why.empty()) << why;
}

void program_here_t::stop() {
    player.reset();
    // The relay client's network thread reads the host's clock: it is stopped and joined before the clock goes. The
    // legacy game, run to its end here, may open a client again in its last frames (the main menu's Join asks for
    // one), so the client it leaves is stopped after it, before the host and its clock go.
    game::unregisterScreen(string_hash_t("serverrefresh"));
    if (host) host->terminate();
    game::unregisterScreen(string_hash_t("serverrefresh"));
    host.reset();
    lean.reset();
    if (context && context->ok()) {
        kx3d::invalidate();
        kx3d::terminate();
        kx3d::material_t::reset_pass_ordinals();
        kx3d::shader_program_t::m_platform_include.clear();
    }
    context.reset();
    Legacy_ResetAll();
}

namespace {

// The game screen's part in the dispatch: the legacy game runs in the host's frames, so only its share of the
// events is left for it.
class game_screen_events_t : public screen {
  public:
    explicit game_screen_events_t(const mmscreen* const& game_list) : game_list_(game_list) {}
    void anyEvent(SDL_Event* event) override { qtv_game_screen_event(event, game_list_); }

  private:
    const mmscreen* const& game_list_;
};

port_screens_t* current_port_screens = nullptr;

// A window point as the logical screen's: the play tests click there.
point_t logical_point(const float2& window) {
    return {int((window.x - float(QTV_VIRTUAL_POSX)) * 640 / float(QTV_VIRTUAL_WIDTH)),
            int((window.y - float(QTV_VIRTUAL_POSY)) * 480 / float(QTV_VIRTUAL_HEIGHT))};
}

} // namespace

port_screens_t* port_screens_t::current() { return current_port_screens; }

port_screens_t::port_screens_t(program_here_t& here) : here_(here) {
    current_port_screens = this;
    // The application's frame lays its screens and pointers out on the window, as the game's start-up does.
    game::m_logical_window_width = kx3d::m_window_width;
    game::m_logical_window_height = kx3d::m_window_height;
    kx2d::initialise();
    // The port layer's settings as the control screen applies them at the start (the text entities' font among
    // them); the screen itself would start a game screen of its own.
    {
        controlscreen control;
        control.settings.SetFileName("general.json");
        control.settings.Load();
        control.refreshSettings();
    }
    TextServer::Initialise();
    TextServer::ResetCache(false);
    game_screen_ = new game_screen_events_t(game_list_);
    game::registerScreen(game_screen_, "qtv", 0);
    game::activateScreen(string_hash_t("qtv"), 0);
    game_list_ = new mmscreen;
    game::registerScreen(game_list_, "matchmaking", 5);
    last_ticks_ = kxclock::ticks();
    here_.host->overlays = [this] { frame(); };
    here_.player->deliver = [](SDL_Event& e) { game::handlemessage(&e); };
}

port_screens_t::~port_screens_t() {
    current_port_screens = nullptr;
    if (here_.player) here_.player->deliver = nullptr;
    if (here_.host) here_.host->overlays = nullptr;
    game::unregisterScreen(string_hash_t("matchmaking"));
    game::unregisterScreen(string_hash_t("qtv"));
    TextServer::Terminate();
    // The texts' pictures belong to this GL context, which goes with the program.
    PlatformUtils::ShutdownFonts();
    PlatformUtils::ClearFonts();
    textentity::defaultfontfile.clear();
    kx2d::terminate();
}

void port_screens_t::frame() {
    // The active time the screens' fades run on follows the program's clock.
    const uint32_t now = kxclock::ticks();
    const uint32_t delta = now - last_ticks_;
    last_ticks_ = now;
    game::acttime += delta;
    game::actdelta = delta;
    screen* list = game_list_;
    if (!list->active) return;
    game::updateFade(list);
    if (!list->active) return;
    list->update(game::acttime, delta);
    kx2d::set_ortho_rh(0, float(game::m_logical_window_width), float(game::m_logical_window_height), 0, -1, 1);
    list->setViewport();
    list->render();
    kx2d::flush_sprite();
    list->unsetViewport();
}

bool port_screens_t::game_list_shown() const {
    const mmscreen& l = *game_list_;
    return l.isActive() && l.alpha >= 1 && !l.querying && !l.joining && l.gameselector &&
           l.gameselector->opacity >= 1 && l.gamelist && !l.gamelist->children.empty();
}

port_screens_t::entry_t port_screens_t::game_entry(const std::string& name) const {
    const mmscreen& l = *game_list_;
    if (!l.gamelist) return {};
    const float top = l.gamelist->renderpos.y - l.gamelist->rendersize.y / 2;
    const float bottom = l.gamelist->renderpos.y + l.gamelist->rendersize.y / 2;
    for (entity* item : l.gamelist->children) {
        if (item->name != "gameitem") continue;
        const auto* text = static_cast<const textentity*>(item->getEntity("gamename", false));
        if (!text || text->text != name) continue;
        // Only an entry the list's window shows whole: the others are scrolled out of it.
        if (item->renderpos.y - item->rendersize.y / 2 < top || item->renderpos.y + item->rendersize.y / 2 > bottom)
            continue;
        entry_t entry;
        entry.at = logical_point(item->renderpos);
        const point_t a = logical_point(text->renderpos - text->rendersize / 2);
        const point_t b = logical_point(text->renderpos + text->rendersize / 2);
        entry.x0 = a.x, entry.y0 = a.y, entry.x1 = b.x, entry.y1 = b.y;
        if (const auto* mark = static_cast<const textentity*>(item->getEntity("yourgame", false))) {
            const point_t c = logical_point(mark->renderpos - mark->rendersize / 2);
            const point_t d = logical_point(mark->renderpos + mark->rendersize / 2);
            entry.mark = mark->text;
            entry.mark_x0 = c.x, entry.mark_y0 = c.y, entry.mark_x1 = d.x, entry.mark_y1 = d.y;
        }
        return entry;
    }
    return {};
}

point_t port_screens_t::control(const std::string& name) const {
    const entity* e = game_list_->root.getEntity(name, true);
    return e ? logical_point(e->renderpos) : point_t{};
}

std::vector<std::string> port_screens_t::game_names() const {
    std::vector<std::string> names;
    if (!game_list_->gamelist) return names;
    for (entity* item : game_list_->gamelist->children)
        if (item->name == "gameitem")
            if (const auto* text = static_cast<const textentity*>(item->getEntity("gamename", false)))
                names.push_back(text->text);
    return names;
}

// The single-player ring of the main menu, found by moving the pointer over the menu until the menu marks it, and
// clicked: true once its submenu opened. The ring takes the pointer within 40 pixels of its label's centre, so
// steps of 60 pass over it.
bool open_single_player_ring(player_t& player) {
    point_t single;
    for (int y = 20; y < 480 && !single.found(); y += 60)
        for (int x = 20; x < 640 && !single.found(); x += 60) {
            player.move({x, y});
            player.frames(1);
            if (AktKijelolt == 4) single = {x, y};
        }
    if (!single.found()) {
        ADD_FAILURE() << "no single-player ring on the menu";
        return false;
    }
    player.click(single);
    return player.until([] { return Mode_SinglePlayerSelected; }, 200);
}

// The single-player menu's scenario ring clicked, and its panel open with the first picture.
bool open_scenario_panel(player_t& player) {
    player.frames(60);
    if (!open_single_player_ring(player)) {
        ADD_FAILURE() << "the single-player ring";
        return false;
    }
    if (!click_zone_until(player, 2, [] { return Mode_Scenario_Valasztas; })) {
        ADD_FAILURE() << "the scenario ring of the single-player menu";
        return false;
    }
    if (!player.until(
            [] { return Mode_Scenario_Valasztas && ScenarioValasztasNyitottsag >= 100 && ScenarioKepNyitottsag >= 100; },
            400)) {
        ADD_FAILURE() << "the scenario panel opens";
        return false;
    }
    player.frames(5);
    return true;
}

std::string choose_scenario_in_menu(player_t& player, LegacyHost& host, const std::string& key) {
    if (!host.frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200)) return "the main menu";
    if (!open_scenario_panel(player)) return "the scenario panel";
    int entry = -1;
    for (int i = 0; i < ScenarioListMut; ++i)
        if (std::strcmp(ScenarioList[i]->key, key.c_str()) == 0) entry = i;
    if (entry <= 0) return key + " in the scenario list";
    player.click({500, 65 + 15 * entry + 7});
    if (SelectedScenario != entry) return key + "'s row chosen";
    if (!host.frames_until([&] { return SelectedScenarioOld == entry && ScenarioKepNyitottsag >= 100; }, 400))
        return key + "'s picture";
    return {};
}

std::string start_scenario_from_menu(player_t& player, LegacyHost& host, const std::string& key) {
    if (const std::string chosen = choose_scenario_in_menu(player, host, key); !chosen.empty()) return chosen;
    player.click(zone_point(21));
    if (!host.frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 1200))
        return key + "'s galaxy map (screen " + std::to_string(AktKep) + ")";
    return {};
}

std::string quick_start_from_menu(player_t& player, LegacyHost& host) {
    if (!host.frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200)) return "the main menu";
    player.frames(10);
    player.key(SDLK_RETURN);
    if (!host.frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 400))
        return "the galaxy map (screen " + std::to_string(AktKep) + ")";
    return {};
}

std::string messages_typed_text() {
    std::string out;
    const int n = std::clamp(int(ParbeszLength), 0, int(PARBESZ_MERET));
    for (int i = 0; i < std::min(n, int(ParbeszTyperPtr)); ++i) {
        const char c = ParbeszPlace[i];
        if (c == '~' && i + 1 < n) {
            ++i;
            continue;
        }
        const char k = c == '\r' || c == '\n' ? ' ' : c;
        if (k == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += k;
    }
    return out;
}

void keep_game_going_by_input(player_t& player) {
    if (!GameStarted || Atlepes || AktKepKell != 0) return;
    if (AktKep == SCREEN_SPACE_BATTLE && AktSpaceWarp && SpaceWarResultShown(*AktSpaceWarp)) {
        player.click({320, 240});
        return;
    }
    const bool slow = IdoPause || IdoSpeed != 3;
    if (AktKep == SCREEN_SPACE_BATTLE || AktKep == SCREEN_GALAXY_MAP ||
        (AktKep == SCREEN_COLONY && GetWarfareStatus(AktPlanet) == 1)) {
        // The top bar's icon of the top speed.
        if (slow) player.click({61, 10});
        return;
    }
    if (AktKep >= SCREEN_HELP && AktKep <= SCREEN_MESSAGES) player.key(SDLK_F2);
}

bool player_in_battle() {
    for (int s = 0; s < 10; ++s) {
        if (!spw[s].aktiv) continue;
        for (int k = 0; k < std::clamp(int(spw[s].flottaDarab), 0, 30); ++k)
            if (spw[s].flottak[k].tulaj == EN) return true;
    }
    return false;
}

bool battle_screen_opened() { return AktKep == SCREEN_SPACE_BATTLE && !Atlepes && player_in_battle(); }

bool choose_in_screen_menu(player_t& player, int screen) {
    // The button at the top bar's right end; its list opens under it, a row of 16 pixels for each screen.
    player.press({629, 10});
    if (!player.until([] { return ScreensSelectScreenMode; }, 50)) {
        player.release();
        return false;
    }
    const bool on = player.sweep(SelectX + 8, SelectY, 110, 16, 1, 11, [screen] { return Selected == screen; });
    player.release();
    return on;
}

void console_line(player_t& player, const std::string& line) {
    player.key(SDLK_RETURN);
    ASSERT_TRUE(IOMode) << "the console's line is open";
    player.type(line);
    player.key(SDLK_RETURN);
}

} // namespace testsupport
