// The finger marks; see the header.
#include "sources_base/shell/qtv_toolbar.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_place.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_zones.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/inter_records.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_new/cutscene.h"
#include "sources_new/main.h"

#include <algorithm>
#include <string>

// Draws two touch bars at the window's left and right edges, turns presses on them into key events
// and callbacks, shows fading finger marks and lays help pictures over the current screen. Input
// enters through qtv_toolbar_checkevent, which offers it to the left bar, then the right, and
// marks it for passing on only when neither takes it. qtv_toolbar_update_control handles what time
// brings, long presses and forced releases, while qtv_toolbar_render_last refreshes which right
// buttons are enabled and moves the fades. Both bars run on tables ended by an entry with a
// negative y. Little of it works before qtv_toolbar_initialise.
int qtv_finger_display_keep_ticks = 16;
int qtv_finger_display_frame_change_ticks = 4;
float qtv_finger_alpha_change_fade_out = 0.05f;

qtv_finger_cursor_data qtv_finger_cursors[4];
qtv_sprite finger_cursor_image;
bool qtv_toolbar_initialised = false;

// A fresh mark has alpha 0, so the render skips it until the first display call.
qtv_finger_cursor_data::qtv_finger_cursor_data()
    : active(false), alpha(0), framecounter(0), keep(0), frame(0), x(-1), y(-1) {}

namespace {

// A fifth finger (n = 4) gets no mark, and neither does a touch before the bars are initialised.
bool mark_index(int n) { return qtv_toolbar_initialised && n >= 0 && n < 4; }

// Frames of the mark strip; below 1 for a missing picture or one narrower than tall.
int strip_frames() {
    return finger_cursor_image.height > 0 ? finger_cursor_image.width / finger_cursor_image.height : 0;
}

} // namespace

// Called again for a finger that is still down, it only moves the mark and refills its hold time.
// A mark that was released, even one still fading, restarts at full alpha and frame 0.
void qtv_finger_display(int n, int x, int y) {
    if (!mark_index(n) || bink_playing) return;
    qtv_finger_cursor_data& mark = qtv_finger_cursors[n];
    if (!mark.active) {
        mark.active = true;
        mark.alpha = 1.0f;
        mark.frame = 0;
    }
    mark.x = x;
    mark.y = y;
    mark.keep = qtv_finger_display_keep_ticks;
}

// The mark does not vanish here: clearing active lets the update count down keep and then fade it.
void qtv_finger_display_remove(int n) {
    if (mark_index(n)) qtv_finger_cursors[n].active = false;
}

// With the default settings a released mark stays at full strength for 16 calls and then loses
// 0.05 alpha a call, so it is gone after about 20 more. The animation runs on through both phases,
// one frame every 4 calls.
void qtv_finger_display_update() {
    if (!qtv_toolbar_initialised) return;
    const int frames = strip_frames();
    for (qtv_finger_cursor_data& mark : qtv_finger_cursors) {
        if (!mark.active) {
            if (mark.keep > 0)
                --mark.keep;
            else
                mark.alpha = std::max(mark.alpha - qtv_finger_alpha_change_fade_out, 0.0f);
        }
        if (++mark.framecounter >= qtv_finger_display_frame_change_ticks) {
            mark.framecounter = 0;
            // A strip without a whole frame would divide by zero: the mark keeps its frame.
            if (frames >= 1) mark.frame = (mark.frame + 1) % frames;
        }
    }
}

void qtv_finger_display_render() {
    if (!qtv_toolbar_initialised || !ControlConfig.gesture_enabled) return;
    const int frames = strip_frames();
    if (frames < 1) return;
    const int h = finger_cursor_image.height;
    // The mark scales with the window height, taking 768 as the base: a 64 pixel high strip in a
    // 1536 high window gives 128 pixel marks. The divisor 1536 below is twice 768, so the offset
    // is half that size (64) and centres the mark on the finger.
    const int size = h * QTV_HEIGHT / 768;
    for (const qtv_finger_cursor_data& mark : qtv_finger_cursors) {
        if (mark.alpha <= 0) continue;
        const int left = mark.x - h * QTV_HEIGHT / 1536, top = mark.y - h * QTV_HEIGHT / 1536;
        // The horizontal texture range picks one square of the strip: with 4 frames, frame 1 spans
        // 0.25 to 0.5.
        finger_cursor_image.draw(float(left), float(top), float(size), float(size), float(mark.frame) / float(frames),
                                 0, float(mark.frame + 1) / float(frames), 1, false, mark.alpha);
    }
}

// --- The bars ----------------------------------------------------------------------------------------------------

namespace {

constexpr const char* ModulQtvToolbar = "sources_base/qtv_toolbar";

qtv_toolbar_left_entry left(int32_t y768, int32_t key, eScreen screen,
                            int (*state)(int, eScreen, bool, eScreen), void (*action)(int)) {
    // The live y starts out as y768, so the table can already be walked by the y > 0 test before
    // the first resize scales it.
    return qtv_toolbar_left_entry{y768, key, screen, state, action, 0, y768, 0, 0, 0, 0};
}

qtv_toolbar_right_entry right(int32_t y768, int32_t kind, int32_t key, int32_t longkey, bool (*enable)(int),
                              void (*action)(bool, bool, int), int32_t arg) {
    return qtv_toolbar_right_entry{y768, kind, key, longkey, enable, action, arg, y768, 0, 0, 0, 0, 0, 0};
}

void initial_tables() {
    // The help button has no key and works through its callback alone. The screen buttons are the
    // reverse: no callback, just a key, so button i = 1 sends F2 for screen 2, i = 2 sends F3 for
    // screen 3, at steps of 72 on the 768 scale.
    qtv_toolbar_left_entries[0] = left(5, -1, 17, help_state_callback, help_callback);
    for (int i = 1; i < QTV_TOOLBAR_ENTRIES; ++i)
        qtv_toolbar_left_entries[i] = left(5 + 72 * i, SDLK_F2 + (i - 1), 1 + i, screen_button_state_callback, nullptr);
    // The y of -1 is what ends the loops over the table; it has to stay behind the last button.
    qtv_toolbar_left_entries[QTV_TOOLBAR_ENTRIES] = left(-1, -1, 0, nullptr, nullptr);
    auto* unit = unit__starmap__colony_space_war__enable_callback;
    // The three modifier keys are toggles so that one finger can latch Alt, Shift or Ctrl and then
    // go on to touch the game area.
    qtv_toolbar_right_entries[0] = right(9, TOOLBAR_TOGGLE, SDLK_LALT, -1, unit, nullptr, 0);
    qtv_toolbar_right_entries[1] = right(81, TOOLBAR_TOGGLE, SDLK_LSHIFT, -1, unit, nullptr, 0);
    qtv_toolbar_right_entries[2] = right(153, TOOLBAR_TOGGLE, SDLK_LCTRL, -1, unit, nullptr, 0);
    // The group buttons send no key: their callback gets the group number g and whether the press
    // was long.
    for (int g = 0; g < 3; ++g)
        qtv_toolbar_right_entries[3 + g] = right(225 + 72 * g, TOOLBAR_HOLD, -1, -1, colony_space_war__enable_callback,
                                                 colony_space_war_group_callback, g);
    qtv_toolbar_right_entries[6] =
        right(441, TOOLBAR_PUSH, -1, -1, colony_start_build_button__enable_callback, colony_start_build, 0);
    qtv_toolbar_right_entries[7] = right(513, TOOLBAR_PUSH, SDLK_PAGEUP, -1, starmap__colony__enable_callback, nullptr, 0);
    qtv_toolbar_right_entries[8] =
        right(585, TOOLBAR_PUSH, SDLK_PAGEDOWN, -1, starmap__colony__enable_callback, nullptr, 0);
    qtv_toolbar_right_entries[9] = right(657, TOOLBAR_PUSH, SDLK_ESCAPE, 0, options_screen_enabled_callback, nullptr, 0);
    qtv_toolbar_right_entries[QTV_TOOLBAR_ENTRIES] = right(-1, 0, -1, -1, nullptr, nullptr, 0);
}

QTV_AT_START(initial_tables());

int32_t now() { return int32_t(kxclock::ticks()); }

void append_key(sToolbarData& d, uint32_t type, int32_t key) {
    // Room for eight generated events: the bars never need more in one call.
    if (d.count < 0 || d.count >= 8) return;
    // Only the type and the key symbol are filled in. Scancode and modifiers stay zero, so a
    // reader of these events has to go by the symbol.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    d.events[d.count++] = e;
}

void append_tap(sToolbarData& d, int32_t key) {
    // -1 in a table's key field means that the button sends no key.
    if (key == -1) return;
    append_key(d, SDL_KEYDOWN, key);
    append_key(d, SDL_KEYUP, key);
}

bool galaxy_fleet_selected_own() {
    if (StarmapMode != 2 || StarmapPlanetInfoMod || StarmapProductMode) return false;
    // Fleet numbers start at 1, and the range is tested before the index is used, as is the array
    // pointer.
    return Flottak && AktFleet >= 1 && AktFleet <= OsszHanyFlotta && Flottak[AktFleet].fTulaj == EN;
}

bool ground_battle() { return AktKep == SCREEN_COLONY && GetWarfareStatus(AktPlanet) == 1; }

bool in_strip(int32_t y, int32_t top) {
    // The strip is half open and widened by the extension on both sides. At height 768 with an
    // extension of 5, the button at 5 takes y 0 to 71 and the one at 77 takes 72 to 143, so they
    // meet without a gap.
    return top - QTV_TOOLBAR_EXTENSION <= y && y < top + QTV_TOOLBAR_BUTTON_SIZE + QTV_TOOLBAR_EXTENSION;
}

template <typename Entry>
Entry* find_entry(Entry* table, int32_t y) {
    // The first match wins, so where a larger extension makes two strips overlap, the upper button
    // gets the touch.
    for (Entry* e = table; e->y > 0; ++e)
        if (in_strip(y, e->y)) return e;
    return nullptr;
}

void left_press(int32_t y, sToolbarData& d) {
    qtv_toolbar_left_entry* e = find_entry(qtv_toolbar_left_entries, y);
    if (!e) return;
    const eScreen selected = GetSelectedScreen();
    const bool can_change = GetScreenCanBeChanged(selected);
    // State 0 refuses the press. State 2, the screen already shown, does not, so its key is sent
    // again.
    if (e->statecallback && e->statecallback(e->arg, e->screen_no, can_change, selected) == 0) return;
    if (e->actioncallback) e->actioncallback(e->arg);
    append_tap(d, e->key);
}

void right_press(int32_t y, sToolbarData& d) {
    qtv_toolbar_right_entry* e = find_entry(qtv_toolbar_right_entries, y);
    // The disabled flag is the one set by the last draw or by the initialisation; the enable
    // callback is not asked again here.
    if (!e || (e->flags & TOOLBAR_DISABLED)) return;
    if (e->kind == TOOLBAR_PUSH) {
        if (e->actioncallback) e->actioncallback(true, false, e->arg);
        append_tap(d, e->key);
        // A push button acts at once, so its pressed look is only a flash that the render plays
        // and ends.
        e->flags |= TOOLBAR_FLASH;
    } else if (e->kind == TOOLBAR_HOLD) {
        // 0 means no deadline: a long press due at tick 0 is taken one tick later.
        e->deadline = now() + ControlConfig.toolbar_rightbar_held_time_out;
        if (e->deadline == 0) e->deadline = 1;
        qtv_toolbar_right_selected = e;
    } else {
        // The first press sends only the key-down and the second only the key-up, so between them
        // the game sees the key as held.
        e->flags ^= TOOLBAR_LATCHED;
        const bool latched = (e->flags & TOOLBAR_LATCHED) != 0;
        if (e->actioncallback) e->actioncallback(latched, false, e->arg);
        if (e->key != -1) append_key(d, latched ? SDL_KEYDOWN : SDL_KEYUP, e->key);
    }
}

void right_release(sToolbarData& d) {
    // Where the finger is lifted does not matter: the button chosen at the press gets its short
    // action. If the render has disabled that button meanwhile, the selection is null and nothing
    // happens.
    qtv_toolbar_right_entry* e = qtv_toolbar_right_selected;
    if (!e) return;
    qtv_toolbar_right_selected = nullptr;
    if (e->deadline == 0) return; // the long press has fired
    e->deadline = 0;
    if (e->actioncallback) e->actioncallback(true, false, e->arg);
    append_tap(d, e->key);
}

// The bar check of one bar; true when the bar takes the event.
bool bar_check(bool right_bar, sToolbarData& d) {
    // Each bar keeps its own two finger flags, held by reference here. A set first flag means that
    // the bar owns that finger until it is lifted, even when it slides out of the strip.
    bool& first = right_bar ? qtv_toolbar_right_finger1_pressed : qtv_toolbar_left_finger1_pressed;
    bool& second = right_bar ? qtv_toolbar_right_finger2_pressed : qtv_toolbar_left_finger2_pressed;
    const SDL_Event& ev = d.event;
    const bool mouse = ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP;
    const bool down = ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_FINGERDOWN;
    const bool up = ev.type == SDL_MOUSEBUTTONUP || ev.type == SDL_FINGERUP;
    int32_t x, y, finger;
    if (mouse) {
        x = ev.button.x, y = ev.button.y, finger = 0;
    } else {
        // The converter puts the finger's window position and its index (0 first, 1 second) into the event.
        x = int32_t(ev.tfinger.x), y = int32_t(ev.tfinger.y), finger = int32_t(ev.tfinger.fingerId);
    }
    // Shifts the right bar's strip to start at 0, so that one test serves both bars: with a window
    // 1024 wide and a bar of 52, x = 972 becomes 0 and x = 1023 becomes 51.
    if (right_bar) x += QTV_TOOLBAR_WIDTH - QTV_WIDTH;
    const bool outside = x < 0 || x >= QTV_TOOLBAR_WIDTH;
    // Looks at both bars, because a first finger on either one also claims the second finger.
    const bool fingers_free = !qtv_toolbar_left_finger1_pressed && !qtv_toolbar_right_finger1_pressed;
    if (finger == 1) {
        if (second) {
            if (up) second = false;
            if (down) LEGACY_REPORT("!finger2_pressed", ModulQtvToolbar);
            return true;
        }
        // While the first finger is on a bar, moves and releases of an unclaimed second finger are
        // swallowed, so they do not reach the game.
        if (!down) return !fingers_free;
        if (outside && fingers_free) return false;
        // A second finger is only claimed; it never presses a button. With the first finger
        // already on a bar, it is claimed wherever it lands.
        second = true;
        return true;
    }
    if (!first && outside) return false;
    if (down) {
        if (first) LEGACY_REPORT("!finger1_pressed", ModulQtvToolbar);
        first = true;
        if (right_bar)
            right_press(y, d);
        else
            left_press(y, d);
        return true;
    }
    if (up) {
        // A release inside this strip that this bar did not see pressed must be refused: a finger
        // that went down on the right bar and slid across to the left one is offered to the left
        // bar first, and the right bar still needs its release.
        if (!first) return false;
        first = false;
        if (right_bar) right_release(d);
        return true;
    }
    // Moves are taken without effect, both for an owned finger and for one passing over the strip.
    return true;
}

void move_alpha(float& alpha, bool toward_one) {
    // A full fade takes about 20 draws, and the clamp lets callers keep pushing in the same
    // direction.
    alpha = std::clamp(alpha + (toward_one ? 0.05f : -0.05f), 0.0f, 1.0f);
}

void load_bars() {
    // Windows at least 1680 wide use the larger picture set, so the pictures have to be loaded
    // again whenever the window size changes. The names and the sprites below are paired by
    // position.
    const std::string prefix = QTV_WIDTH >= 1680 ? "retina_" : "";
    const char* names[6] = {"bar2_vert.bmp", "bar2_vert_normal.bmp", "bar2_vert_pressed.bmp",
                            "bar_vert.bmp",  "bar_vert_normal.bmp",  "bar_vert_pressed.bmp"};
    qtv_sprite* sprites[6] = {&hor, &hor_normal, &hor_pressed, &ver, &ver_normal, &ver_pressed};
    for (int i = 0; i < 6; ++i) sprites[i]->initialise((prefix + names[i]).c_str(), false);
}

void push_key_event(uint32_t type, int32_t key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    // These events go through SDL's own queue, unlike those of append_key, which are handed back
    // to the caller in the toolbar data.
    SDL_PushEvent(&e);
}

struct help_pictures_t {
    const char *main, *left, *right;
};

// The overlay of the current screen and galaxy-map mode; false when there is none.
bool help_pictures(help_pictures_t& p) {
    switch (AktKep) {
    case SCREEN_GALAXY_MAP:
        // The colony and production views are tested before StarmapMode, so they win whatever mode
        // the map is in. A null left or right name means that side has no picture.
        if (StarmapPlanetInfoMod) p = {"help_starmap_colony.bmp", nullptr, "help_starmap_colony_right.bmp"};
        else if (StarmapProductMode)
            p = {"help_starmap_production.bmp", nullptr, "help_starmap_production_right.bmp"};
        else if (StarmapMode == 1)
            p = {"help_starmap_planet.bmp", "help_starmap_fleet_left.bmp", "help_starmap_planet_right.bmp"};
        else if (StarmapMode == 2)
            p = {"help_starmap_fleet.bmp", "help_starmap_fleet_left.bmp", "help_starmap_fleet_right.bmp"};
        else {
            LEGACY_REPORT("StarmapMode==1 || StarmapMode==2", ModulQtvToolbar);
            return false;
        }
        return true;
    case SCREEN_COLONY:
        p = ground_battle() ? help_pictures_t{"help_colony_war.bmp", nullptr, "help_colony_war_right.bmp"}
                            : help_pictures_t{"help_colony.bmp", nullptr, "help_colony_right.bmp"};
        return true;
    case SCREEN_RESEARCH: p = {"help_research.bmp", nullptr, nullptr}; return true;
    case SCREEN_DESIGN: p = {"help_design.bmp", nullptr, nullptr}; return true;
    case SCREEN_DIPLOMACY: p = {"help_diplomacy.bmp", nullptr, nullptr}; return true;
    case SCREEN_ESPIONAGE: p = {"help_spy.bmp", nullptr, nullptr}; return true;
    case SCREEN_TRADE: p = {"help_trade.bmp", nullptr, nullptr}; return true;
    case SCREEN_INFORMATION: p = {"help_info.bmp", nullptr, nullptr}; return true;
    case SCREEN_SPACE_BATTLE: p = {"help_space_war.bmp", nullptr, "help_space_war_right.bmp"}; return true;
    default: return false;
    }
}

void load_help(qtv_sprite& sprite, const char* name) {
    if (!name) {
        // Drops the side picture of an earlier help page; otherwise it would be drawn beside the
        // new one.
        if (sprite.is_valid()) sprite.terminate();
        return;
    }
    sprite.initialise((std::string("help_new\\") + name).c_str(), true);
}

} // namespace

qtv_toolbar_left_entry qtv_toolbar_left_entries[QTV_TOOLBAR_ENTRIES + 1];
qtv_toolbar_right_entry qtv_toolbar_right_entries[QTV_TOOLBAR_ENTRIES + 1];
bool qtv_toolbar_left_finger1_pressed = false, qtv_toolbar_left_finger2_pressed = false;
bool qtv_toolbar_right_finger1_pressed = false, qtv_toolbar_right_finger2_pressed = false;
// The hold button under the finger, or null. It points into the right table and is cleared on
// release, on disabling and on initialisation.
qtv_toolbar_right_entry* qtv_toolbar_right_selected = nullptr;
int QTV_TOOLBAR_WIDTH = 0, QTV_TOOLBAR_BUTTON_SIZE = 0, QTV_TOOLBAR_EXTENSION = 0;
qtv_sprite hor, hor_normal, hor_pressed, ver, ver_normal, ver_pressed;
qtv_sprite help_screen, help_screen_left, help_screen_right;
bool HelpScreenActive = false;
float help_alpha = 0;
// The screen and map modes the open help was made for. The render compares them with the current
// ones at every draw and closes the help when one differs.
int32_t qtv_help_AktKep = 0, qtv_help_StarmapPlanetInfoMod = 0, qtv_help_StarmapProductMode = 0,
        qtv_help_StarmapMode = 0;

void qtv_toolbar_initialise() {
    // Has to come first, because qtv_toolbar_resize stops after the bar width while this is false.
    qtv_toolbar_initialised = true;
    qtv_help_AktKep = qtv_help_StarmapPlanetInfoMod = qtv_help_StarmapProductMode = qtv_help_StarmapMode = 0;
    qtv_toolbar_resize();
    for (qtv_toolbar_left_entry* e = qtv_toolbar_left_entries; e->y > 0; ++e) {
        e->normalalpha = e->pressedalpha = 0;
        e->vtop = float(e->y768) / 768.0f;
        e->vbottom = float(e->y768 + 52) / 768.0f;
    }
    for (qtv_toolbar_right_entry* e = qtv_toolbar_right_entries; e->y > 0; ++e) {
        // Overwrites all flags, so a latch or flash left from before is dropped. The enable
        // callback is called unchecked here, so each right entry needs one.
        e->flags = e->enablecallback(e->arg) ? 0u : uint32_t(TOOLBAR_DISABLED);
        e->normalalpha = e->pressedalpha = 0;
        // The button's band as a fraction of the bar height, independent of the window size: a
        // button at 81 spans 81/768 to 133/768, about 0.105 to 0.173.
        e->vtop = float(e->y768) / 768.0f;
        e->vbottom = float(e->y768 + 52) / 768.0f;
    }
    qtv_toolbar_right_selected = nullptr;
    finger_cursor_image.initialise("finger_cursor.bmp", true);
}

void qtv_toolbar_terminate() {
    if (!qtv_toolbar_initialised) return;
    for (qtv_sprite* s : {&hor, &hor_normal, &hor_pressed, &ver, &ver_normal, &ver_pressed, &finger_cursor_image})
        s->terminate();
    qtv_toolbar_initialised = false;
}

void qtv_toolbar_resize() {
    // Set even before initialisation. With the toolbar switched off the width is 0, which puts
    // every touch outside both bars.
    QTV_TOOLBAR_WIDTH = QTV_TOOLBAR ? QTV_HEIGHT * 52 / 768 : 0;
    if (!qtv_toolbar_initialised) return;
    load_bars();
    QTV_TOOLBAR_EXTENSION = ControlConfig.toolbar_boundary_extension * QTV_HEIGHT / 768;
    QTV_TOOLBAR_BUTTON_SIZE = QTV_HEIGHT * 62 / 768;
    // Scales from y768 and not from the last y, so repeated resizes do not pile up rounding
    // errors. At height 1536 the button at 77 moves to 154. A scaled y must stay above 0, because
    // 0 would end the table there.
    for (qtv_toolbar_left_entry* e = qtv_toolbar_left_entries; e->y > 0; ++e) e->y = e->y768 * QTV_HEIGHT / 768;
    for (qtv_toolbar_right_entry* e = qtv_toolbar_right_entries; e->y > 0; ++e) e->y = e->y768 * QTV_HEIGHT / 768;
}

void qtv_toolbar_checkevent(sToolbarData& d) {
    if (!qtv_toolbar_initialised) return;
    d.count = 0;
    d.pass = false;
    // Taken before the bars see the event. Events that no bar takes, key presses included, are
    // held back while the help is open or a finger is on a bar.
    const bool a = !HelpScreenActive && !qtv_toolbar_is_gaining_input();
    const uint32_t t = d.event.type;
    const bool left_mouse = (t == SDL_MOUSEBUTTONDOWN || t == SDL_MOUSEBUTTONUP) && d.event.button.button == 1;
    const bool finger = t == SDL_FINGERDOWN || t == SDL_FINGERUP || t == SDL_FINGERMOTION;
    if (!left_mouse && !finger) {
        d.pass = a;
        return;
    }
    // The left bar stays live under the help pictures, since its help button closes them; the
    // right bar is cut off by the next line.
    if (bar_check(false, d)) return;
    if (HelpScreenActive) return;
    if (bar_check(true, d)) return;
    d.pass = a;
}

void qtv_toolbar_update_control(sToolbarData& d) {
    if (!qtv_toolbar_initialised) return;
    d.count = 0;
    d.pass = false;
    for (qtv_toolbar_right_entry* e = qtv_toolbar_right_entries; e->y > 0; ++e) {
        // The render marks a latched toggle for release when it becomes disabled, but has nowhere
        // to put an event. The key-up is made here instead, so the game is not left with Shift,
        // Ctrl or Alt held.
        if (!(e->flags & TOOLBAR_RELEASE)) continue;
        e->flags &= ~TOOLBAR_RELEASE;
        if (e->kind != TOOLBAR_TOGGLE) {
            LEGACY_REPORT("kind==TOGGLE", ModulQtvToolbar);
            continue;
        }
        if (!(e->flags & TOOLBAR_LATCHED)) LEGACY_REPORT("flags & LATCHED", ModulQtvToolbar);
        e->flags &= ~TOOLBAR_LATCHED;
        if (e->actioncallback) e->actioncallback(false, false, e->arg);
        if (e->key != -1) append_key(d, SDL_KEYUP, e->key);
    }
    qtv_toolbar_right_entry* held = qtv_toolbar_right_selected;
    if (qtv_toolbar_right_finger1_pressed && held && held->deadline != 0 && int32_t(now() - held->deadline) >= 0) {
        // Zeroing the deadline before the callback marks the long press as done, so lifting the
        // finger later does not also run the short action.
        held->deadline = 0;
        if (held->actioncallback) held->actioncallback(true, true, held->arg);
        append_tap(d, held->longkey);
    }
}

bool qtv_toolbar_is_gaining_input() {
    return qtv_toolbar_left_finger1_pressed || qtv_toolbar_left_finger2_pressed || qtv_toolbar_right_finger1_pressed ||
           qtv_toolbar_right_finger2_pressed;
}

void qtv_toolbar_render_last() {
    if (!qtv_toolbar_initialised) return;
    // The viewport, culling state and both matrices are set here and not put back, so whatever
    // draws next has to set its own.
    KXL_glViewport(0, 0, QTV_WIDTH, QTV_HEIGHT);
    KXL_glDisable(GL_CULL_FACE);
    KXL_glMatrixMode(GL_PROJECTION);
    KXL_glLoadIdentity();
    KXL_glMatrixMode(GL_MODELVIEW);
    KXL_glLoadIdentity();
    const float W = float(QTV_TOOLBAR_WIDTH), H = float(QTV_HEIGHT);

    hor.draw(0, 0, W, H, 0, 0, 1, 1, false, 1);
    const eScreen selected = GetSelectedScreen();
    const bool can_change = GetScreenCanBeChanged(selected);
    for (qtv_toolbar_left_entry* e = qtv_toolbar_left_entries; e->y > 0; ++e) {
        const int state = e->statecallback ? e->statecallback(e->arg, e->screen_no, can_change, selected) : 0;
        // State 1 brings up the normal picture and state 2 the pressed one; with 0 both fade away
        // and the bare bar shows.
        move_alpha(e->normalalpha, state == 1);
        move_alpha(e->pressedalpha, state == 2);
        hor_normal.draw(0, 0, W, H, 0, e->vtop, 1, e->vbottom, true, e->normalalpha);
        hor_pressed.draw(0, 0, W, H, 0, e->vtop, 1, e->vbottom, true, e->pressedalpha);
    }

    const float X = float(QTV_WIDTH) - W;
    ver.draw(X, 0, W, H, 0, 0, 1, 1, false, 1);
    for (qtv_toolbar_right_entry* e = qtv_toolbar_right_entries; e->y > 0; ++e) {
        if (e->enablecallback) {
            if (e->enablecallback(e->arg)) {
                e->flags &= ~TOOLBAR_DISABLED;
            } else {
                e->flags |= TOOLBAR_DISABLED;
                // A latched toggle cannot stay latched while disabled; the flag asks the next
                // qtv_toolbar_update_control call to unlatch it and send the key-up.
                if ((e->flags & TOOLBAR_LATCHED) && !(e->flags & TOOLBAR_RELEASE)) e->flags |= TOOLBAR_RELEASE;
                // Forgetting the held button cancels it: neither the long nor the short action
                // runs.
                if (qtv_toolbar_right_selected == e) qtv_toolbar_right_selected = nullptr;
            }
        }
        bool normal = false, pressed = false;
        const bool flash = (e->flags & TOOLBAR_FLASH) != 0;
        if (HelpScreenActive || (e->flags & TOOLBAR_DISABLED)) {
            // A button disabled by its own press still plays its flash to the end, but shows no
            // normal picture.
            pressed = flash;
        } else if (e->kind == TOOLBAR_PUSH) {
            pressed = flash;
            normal = !pressed;
        } else if (e->kind == TOOLBAR_HOLD) {
            pressed = qtv_toolbar_right_selected == e;
            normal = !pressed;
        } else {
            pressed = (e->flags & TOOLBAR_LATCHED) != 0;
            normal = !pressed;
        }
        // The flash lasts until the pressed picture has reached full alpha, about 20 draws, and
        // then fades out at the same speed. Ending it at the press would leave nothing to see.
        if (flash && e->pressedalpha >= 1) e->flags &= ~TOOLBAR_FLASH;
        move_alpha(e->normalalpha, normal);
        move_alpha(e->pressedalpha, pressed);
        ver_normal.draw(X, 0, W, H, 0, e->vtop, 1, e->vbottom, true, e->normalalpha);
        ver_pressed.draw(X, 0, W, H, 0, e->vtop, 1, e->vbottom, true, e->pressedalpha);
    }

    if (help_screen.is_valid()) {
        // The help fades in over about 20 draws and out over 7, since 1 / 0.15 is just under 7.
        help_alpha = HelpScreenActive ? std::min(help_alpha + 0.05f, 1.0f) : std::max(help_alpha - 0.15f, 0.0f);
        const float k = float(QTV_VIRTUAL_HEIGHT) / 728.0f;
        help_screen.draw(float(QTV_VIRTUAL_POSX), float(QTV_VIRTUAL_POSY), help_screen.width * k,
                         help_screen.height * k, 0, 0, 1, 1, false, help_alpha);
        if (help_screen_right.is_valid() && help_screen_right.height > 0) {
            // Fits the side picture to the window height and keeps its proportions: 200 by 768 in
            // a 1536 high window becomes 400 wide.
            const float w = H * help_screen_right.width / help_screen_right.height;
            help_screen_right.draw(float(QTV_WIDTH) - w, 0, w, H, 0, 0, 1, 1, false, help_alpha);
        }
        if (help_screen_left.is_valid() && help_screen_left.height > 0) {
            const float w = H * help_screen_left.width / help_screen_left.height;
            help_screen_left.draw(0, 0, w, H, 0, 0, 1, 1, false, help_alpha);
        }
        // The pictures are released only once they are invisible, so closing the help can still
        // fade them. A newly opened help is at 0.05 or more by now and is not caught by this.
        if (help_alpha <= 0)
            for (qtv_sprite* s : {&help_screen, &help_screen_left, &help_screen_right})
                if (s->is_valid()) s->terminate();
    }

    qtv_finger_display_render();

    // Closes the help when the screen or map mode changes beneath it. This takes the same path as
    // the help button and so also sends its key.
    if (HelpScreenActive && (AktKep != qtv_help_AktKep || int32_t(StarmapPlanetInfoMod) != qtv_help_StarmapPlanetInfoMod ||
                             int32_t(StarmapProductMode) != qtv_help_StarmapProductMode ||
                             StarmapMode != qtv_help_StarmapMode))
        help_callback(0);
}

// A screen change that was requested but not yet made counts as done, so the buttons show the
// target at once. 0 means that no request is pending.
eScreen GetSelectedScreen() { return AktKepKell != 0 ? AktKepKell : AktKep; }

bool GetScreenCanBeChanged(eScreen s) {
    if (!DEBUGX) {
        // Battles, and an options screen opened from the main menu or during a ground battle, lock
        // the other screens unless DEBUGX is set. The test further down holds even then.
        if (AktKep == SCREEN_SPACE_BATTLE || ground_battle()) return false;
        if (AktKep == SCREEN_OPTIONS && (OptionsCsakLoadLehet || OptionsHarcFolyik)) return false;
    }
    if (s == SCREEN_OPTIONS && OptionsCsakLoadLehet) return false;
    return s < SCREEN_MULTIPLAYER_SETUP;
}

bool manual_available() { return AktKep >= SCREEN_GALAXY_MAP && AktKep <= SCREEN_SPACE_BATTLE; }

bool help_new_available() {
    if ((AktKep >= SCREEN_COLONY && AktKep <= SCREEN_INFORMATION) || AktKep == SCREEN_SPACE_BATTLE) return true;
    // On the galaxy map the fleet and transfer modes have no help pictures; there the help button
    // sends F1 instead.
    return AktKep == SCREEN_GALAXY_MAP && !StarmapFleetMode && !StarmapTransferMode;
}

int help_state_callback(int, eScreen, bool, eScreen) {
    if (HelpScreenActive || AktKep == SCREEN_HELP) return 2;
    return manual_available() ? 1 : 0;
}

void help_press_f1() {
    // On the help screen the key sent is Escape, to leave it; elsewhere it is F1.
    const int32_t key = AktKep == SCREEN_HELP ? SDLK_ESCAPE : SDLK_F1;
    push_key_event(SDL_KEYDOWN, key);
    push_key_event(SDL_KEYUP, key);
}

void help_callback(int) {
    if (HelpScreenActive) {
        // Cleared before the key goes out. The pictures stay loaded, and the render fades and
        // releases them.
        HelpScreenActive = false;
        help_press_f1();
        return;
    }
    if (AktKep == SCREEN_HELP || !help_new_available()) {
        help_press_f1();
        return;
    }
    help_pictures_t p{};
    if (!help_pictures(p)) return;
    // Remembers what the pictures belong to before the help is switched on; stale values would
    // make the next draw close it at once.
    qtv_help_AktKep = AktKep;
    qtv_help_StarmapPlanetInfoMod = StarmapPlanetInfoMod;
    qtv_help_StarmapProductMode = StarmapProductMode;
    qtv_help_StarmapMode = StarmapMode;
    load_help(help_screen, p.main);
    load_help(help_screen_left, p.left);
    load_help(help_screen_right, p.right);
    IdoPause = true;
    HelpScreenActive = true;
}

int screen_button_state_callback(int, eScreen s, bool can_change, eScreen selected) {
    // The range test guards the table of locked screens; a number outside 0 to 19 counts as not
    // locked.
    if (HelpScreenActive || (s >= 0 && s < 20 && KepernyokLetiltva[s])) return 0;
    if (s == selected) return 2;
    // The options button stays usable when screen changes are barred, as in a battle.
    return can_change || s == SCREEN_OPTIONS ? 1 : 0;
}

bool space_war__enable_callback(int) { return AktKep == SCREEN_SPACE_BATTLE; }
bool colony_war__enable_callback(int) { return ground_battle(); }
bool colony_space_war__enable_callback(int a) { return space_war__enable_callback(a) || colony_war__enable_callback(a); }
bool starmap__colony_space_war__enable_callback(int a) {
    return AktKep == SCREEN_GALAXY_MAP || colony_space_war__enable_callback(a);
}

bool unit__starmap__colony_space_war__enable_callback(int) {
    if (AktKep == SCREEN_GALAXY_MAP) return galaxy_fleet_selected_own();
    // Planet numbers start at 1 and the Warfare array at 0. ground_battle has to come first, as it
    // confirms that a fight runs on this planet.
    if (ground_battle()) return Warfare[AktPlanet - 1].IsOwnTankSelected() == 1;
    if (AktKep == SCREEN_SPACE_BATTLE) return SpaceWarOwnShipsSelected();
    return false;
}

bool starmap__colony__enable_callback(int) {
    return AktKep == SCREEN_GALAXY_MAP || (AktKep == SCREEN_COLONY && !ground_battle());
}

bool starmap__colony_war__colony__enable_callback(int) {
    return AktKep == SCREEN_GALAXY_MAP || AktKep == SCREEN_COLONY;
}

bool options_screen_enabled_callback(int) {
    if (HelpScreenActive || AktKep == SCREEN_MAIN_MENU) return false;
    return !KepernyokLetiltva[SCREEN_OPTIONS];
}

void colony_space_war_group_callback(bool pressed, bool long_press, int group) {
    if (AktKep == SCREEN_SPACE_BATTLE) {
        spacewar_group_callback(pressed, long_press, group);
        return;
    }
    // The group buttons are enabled only in the two kinds of battle, so outside a space battle
    // this has to be a ground battle.
    LEGACY_CHECK(ground_battle(), ModulQtvToolbar);
    colony_group_callback(pressed, long_press, group);
}

namespace {
// Puts the globals of the bars, marks and help back to their start values; a new global needs a
// line here too. The tables return to their unscaled positions, so qtv_toolbar_initialise has to
// run again before the bars are used.
QTV_AT_START(Legacy_RegisterReset([] {
    qtv_finger_display_keep_ticks = 16;
    qtv_finger_display_frame_change_ticks = 4;
    qtv_finger_alpha_change_fade_out = 0.05f;
    for (qtv_finger_cursor_data& mark : qtv_finger_cursors)
        mark = qtv_finger_cursor_data();
    qtv_toolbar_initialised = false;
    finger_cursor_image = qtv_sprite();
    for (qtv_sprite* s : {&hor, &hor_normal, &hor_pressed, &ver, &ver_normal, &ver_pressed, &help_screen,
                          &help_screen_left, &help_screen_right})
        *s = qtv_sprite();
    initial_tables();
    qtv_toolbar_left_finger1_pressed = qtv_toolbar_left_finger2_pressed = false;
    qtv_toolbar_right_finger1_pressed = qtv_toolbar_right_finger2_pressed = false;
    qtv_toolbar_right_selected = nullptr;
    QTV_TOOLBAR_WIDTH = QTV_TOOLBAR_BUTTON_SIZE = QTV_TOOLBAR_EXTENSION = 0;
    HelpScreenActive = false;
    help_alpha = 0;
    qtv_help_AktKep = qtv_help_StarmapPlanetInfoMod = 0;
    qtv_help_StarmapProductMode = qtv_help_StarmapMode = 0;
}));
} // namespace
