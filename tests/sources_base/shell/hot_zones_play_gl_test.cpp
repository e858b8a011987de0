// Every screen's hot zones against what the screen draws there, played on the generated set in process: each screen
// opened by its key as a player opens it, the zone that takes a click at each pixel found by the hit test itself,
// and the screen's drawing found in a frame begun in magenta with the screen's view (the map, the ground) and
// backdrop taken out: what is not magenta there is a panel, a button or a word.
#include "sources_base/colony/colony_scene.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/help/help_screen.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/space_battle/spacewar_battles.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/trade/trade_screen.h"
#include "sources_base/world/routines.h"
#include "tests/support/game_player.h"
#include "tests/support/legacy_host.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace hot_zones_play_gl_test {
namespace {

using testsupport::read_frame;

constexpr int W = 640, H = 480;

const uint8_t* pixel(const std::vector<uint8_t>& frame, int x, int y) {
    return &frame[(size_t(H - 1 - y) * W + size_t(x)) * 4];
}

int difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y) {
    const uint8_t *p = pixel(a, x, y), *q = pixel(b, x, y);
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

// The slot the hit test answers at each pixel of the logical screen (0: none).
std::vector<int> zone_owners() {
    std::vector<int> owner(size_t(W) * H, 0);
    const int32_t x = Mouse_x, y = Mouse_y;
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            Mouse_x = px;
            Mouse_y = py;
            owner[size_t(py) * W + size_t(px)] = Mouse_Darabol();
        }
    Mouse_x = x;
    Mouse_y = y;
    return owner;
}

// The galaxy map's view: every model of its scene but the control bar and the planet of the panel under the map.
std::vector<BoxType*> galaxy_view() {
    std::vector<BoxType*> view;
    for (int i = 0; mainxvb && i < mainxvb->hanybox; ++i) {
        BoxType& box = mainxvb->boxes[i];
        if (!box.mesh || box.hidden) continue;
        const std::string name = box.mesh->name;
        if (name == "kezel.xvb" || name.rfind("bolygo_", 0) == 0) continue;
        view.push_back(&box);
    }
    return view;
}

BoxType* slot_of(const meshid& h) { return h.xvbp && h.mb >= 0 && h.mb < h.xvbp->hanybox ? &h.xvbp->boxes[h.mb] : nullptr; }

// The colony's view: the models of the scenes under its panels (the sky, the ground, the buildings) and the field
// of units drawn over them.
std::vector<BoxType*> colony_view() {
    std::vector<BoxType*> view;
    if (BoxType* field = slot_of(ColonyGfxCallbackHordozo0)) view.push_back(field);
    for (XVBStruct* scene : {mainxvb1, mainxvb2, mainxvb3})
        for (int i = 0; scene && i < scene->hanybox; ++i) {
            BoxType& box = scene->boxes[i];
            if (box.mesh && !box.hidden) view.push_back(&box);
        }
    return view;
}

// The models of the screen's scene drawn behind everything else: each mesh that, taken out, changes more than a
// quarter of the screen (the panel screens' backdrops, the galaxy map's sky).
std::vector<BoxType*> backdrop_meshes() {
    std::vector<BoxType*> found;
    std::set<XVBStruct*> seen;
    const std::vector<uint8_t> whole = read_frame();
    std::function<void(XVBStruct*)> walk = [&](XVBStruct* node) {
        if (!node || (node->obj & 1) || !seen.insert(node).second) return;
        for (int i = 0; i < node->hanybox; ++i) {
            BoxType& box = node->boxes[i];
            if (!box.mesh || box.hidden) continue;
            if (!(box.mesh->obj & 1)) {
                walk(box.mesh);
                continue;
            }
            box.hidden = 1;
            const std::vector<uint8_t> without = read_frame();
            box.hidden = 0;
            int changed = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) changed += difference(whole, without, x, y) > 8;
            if (changed > W * H / 4) found.push_back(&box);
        }
        walk(node->nextlevel);
    };
    walk(mainxvb);
    read_frame();
    return found;
}

// The space battle's view: every model of its scene but the control bar, the selection's close-up and the weapon
// and formation buttons (their icon, clock and bar) at the right edge.
std::vector<BoxType*> battle_view() {
    std::set<const BoxType*> buttons;
    std::set<const XVBStruct*> holding;
    for (const fegyverpaneltipus& panel : AktSpaceWarp->fegyverPanelek)
        for (const meshid* h : {&panel.iconMesh, &panel.clockMesh, &panel.barMesh})
            if (const BoxType* box = slot_of(*h)) {
                buttons.insert(box);
                for (const XVBStruct* up = h->xvbp; up; up = up->parent) holding.insert(up);
            }
    std::vector<BoxType*> view;
    std::function<void(XVBStruct*)> walk = [&](XVBStruct* node) {
        for (int i = 0; node && i < node->hanybox; ++i) {
            BoxType& box = node->boxes[i];
            if (!box.mesh || box.hidden || buttons.count(&box)) continue;
            const std::string name = box.mesh->name;
            if (node == mainxvb && (name == "kezel.xvb" || name.rfind("bolygo_", 0) == 0)) continue;
            if (holding.count(box.mesh)) walk(box.mesh);
            else view.push_back(&box);
        }
    };
    walk(mainxvb);
    return view;
}

struct screen_case_t {
    const char* name;
    SDL_Keycode key;
    int screen;
    std::function<bool()> open;
    // Zones that take no drawing of their own by design: the view itself (picking on the map, the ground), the click
    // beside the panels that closes the screen, the research text's place while it is typed.
    std::vector<int> view_zones;
    std::function<std::vector<BoxType*>()> view; // the models of the screen's view (the map, the ground)
};

class HotZones : public testsupport::program_here_test_t {
  protected:
    // What the screen draws: every pixel of a frame begun in a colour no screen draws, its view taken out, that
    // shows something else.
    std::vector<uint8_t> drawn(const std::vector<BoxType*>& view, const std::string& name) {
        // A model is hidden; a node that draws by its callback (the colony's field) is left without it.
        std::vector<void (*)()> callbacks;
        for (BoxType* box : view) {
            callbacks.push_back(std::exchange(box->renderother, nullptr));
            if (box->mesh) box->hidden = 1;
        }
        // The backdrop pictures: the panel screens' (52) and the screen kept behind the messages, help and options
        // screens (53, 54).
        bool loaded[3];
        for (int i = 0; i < 3; ++i) loaded[i] = std::exchange(Kepek[52 + i].loaded, false);
        host->clear_colour[0] = host->clear_colour[2] = 1;
        const std::vector<uint8_t> frame = read_frame();
        host->clear_colour[0] = host->clear_colour[2] = 0;
        for (int i = 0; i < 3; ++i) Kepek[52 + i].loaded = loaded[i];
        for (size_t i = 0; i < view.size(); ++i) {
            view[i]->renderother = callbacks[i];
            if (view[i]->mesh) view[i]->hidden = 0;
        }
        std::vector<uint8_t> mask(size_t(W) * H, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t* p = pixel(frame, x, y);
                mask[size_t(y) * W + size_t(x)] = !(p[0] > 200 && p[2] > 200 && p[1] < 24 && std::abs(p[0] - p[2]) < 24);
            }
        testsupport::save_screenshot(frame, "_undrawn_" + name);
        read_frame();
        return mask;
    }

    // Each zone against what is drawn where it lies: the pixels the hit test gives it, their bounding box, and the
    // drawing through the box's middle row and column (gaps of a few pixels, between the letters of a word,
    // bridged): the drawing there must reach the box's edges. Answers the zones found larger, as lines.
    std::vector<std::string> zones_larger_than_drawn(const screen_case_t& s) {
        std::vector<BoxType*> view = s.view ? s.view() : backdrop_meshes();
        const std::vector<uint8_t> mask = drawn(view, s.name);
        const auto at = [&](int x, int y) { return x >= 0 && x < W && y >= 0 && y < H && mask[size_t(y) * W + size_t(x)]; };
        const std::vector<int> owner = zone_owners();
        struct box_t {
            int x0 = W, y0 = H, x1 = -1, y1 = -1;
        };
        std::vector<box_t> boxes(MOUSESZOVEG_SLOTS);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (const int slot = owner[size_t(y) * W + size_t(x)]; slot > 0) {
                    box_t& b = boxes[size_t(slot)];
                    b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
                }
        constexpr int gap = 3, slack = 2;
        // From a drawn pixel, the farthest drawn pixel in the direction with gaps of `gap` bridged.
        const auto run = [&](int x, int y, int dx, int dy, int limit) {
            int last = 0;
            for (int k = 1; k <= limit; ++k)
                if (at(x + k * dx, y + k * dy)) last = k;
                else if (k - last > gap) break;
            return last;
        };
        std::vector<std::string> larger;
        for (int slot = 1; slot < MOUSESZOVEG_SLOTS; ++slot) {
            const box_t& b = boxes[size_t(slot)];
            if (b.x1 < 0) continue;
            const int zone = slot - 30;
            if (std::find(s.view_zones.begin(), s.view_zones.end(), zone) != s.view_zones.end()) continue;
            const int mx = (b.x0 + b.x1) / 2, my = (b.y0 + b.y1) / 2;
            // The drawn pixel nearest the middle along its row.
            int cx = -1;
            for (int d = 0; d <= gap && cx < 0; ++d)
                for (int x : {mx - d, mx + d})
                    if (cx < 0 && at(x, my)) cx = x;
            int cy = -1;
            for (int d = 0; d <= gap && cy < 0; ++d)
                for (int y : {my - d, my + d})
                    if (cy < 0 && at(mx, y)) cy = y;
            int left = W, right = -1, top = H, bottom = -1;
            if (cx >= 0) left = cx - run(cx, my, -1, 0, W), right = cx + run(cx, my, 1, 0, W);
            if (cy >= 0) top = cy - run(mx, cy, 0, -1, H), bottom = cy + run(mx, cy, 0, 1, H);
            const MouseSzovegTipus& z = MouseSzoveg[slot];
            char line[300];
            std::snprintf(line, sizeof line, "zone %d ('%.50s', key %d): takes %d..%d x %d..%d, drawn %d..%d x %d..%d",
                          zone, z.szoveg, z.szin, b.x0, b.x1, b.y0, b.y1, left, right, top, bottom);
            if (b.x0 < left - slack || b.x1 > right + slack || b.y0 < top - slack || b.y1 > bottom + slack)
                larger.push_back(line);
        }
        return larger;
    }

    // Zones whose drawing has holes (a ring, words beside it): the drawing inside each zone's box, its own pixels
    // only, must reach the box's edges.
    std::vector<std::string> drawing_inside_short_of(const std::vector<int>& zones, const std::vector<BoxType*>& view,
                                                     const std::string& name) {
        const std::vector<uint8_t> mask = drawn(view, name);
        const std::vector<int> owner = zone_owners();
        std::vector<std::string> larger;
        for (const int zone : zones) {
            const int slot = zone + 30;
            int x0 = W, y0 = H, x1 = -1, y1 = -1, left = W, top = H, right = -1, bottom = -1;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    if (owner[size_t(y) * W + size_t(x)] != slot) continue;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                    if (mask[size_t(y) * W + size_t(x)])
                        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
                }
            if (x1 < 0) continue;
            char line[300];
            std::snprintf(line, sizeof line, "zone %d ('%.50s'): takes %d..%d x %d..%d, drawn inside %d..%d x %d..%d", zone,
                          MouseSzoveg[slot].szoveg, x0, x1, y0, y1, left, right, top, bottom);
            constexpr int slack = 2;
            if (x0 < left - slack || x1 > right + slack || y0 < top - slack || y1 > bottom + slack) larger.push_back(line);
        }
        return larger;
    }

    void open(const screen_case_t& s) {
        if (AktKep != s.screen && AktKep != SCREEN_GALAXY_MAP) {
            player->key(SDLK_F2);
            ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 600)) << AktKep;
        }
        if (AktKep != s.screen) player->key(s.key);
        ASSERT_TRUE(host->frames_until([&] { return AktKep == s.screen && !Atlepes && s.open(); }, 600))
            << s.name << " not opened: " << AktKep;
        // The pointer rests where no zone is, so that no tooltip is drawn.
        player->move({639, 479});
        player->frames(5);
    }
};

TEST_F(HotZones, EveryZoneOfEveryScreenLiesOnWhatTheScreenDrawsThere) {
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "neighbors"), "");
    const std::vector<screen_case_t> screens = {
        {"galaxy_map", SDLK_F2, SCREEN_GALAXY_MAP, [] { return true; }, {53}, galaxy_view},
        {"colony", SDLK_F3, SCREEN_COLONY, [] { return true; }, {20}, colony_view},
        {"research", SDLK_F4, SCREEN_RESEARCH, [] { return resKINYITVA; }, {18}, nullptr},
        {"design", SDLK_F5, SCREEN_DESIGN, [] { return desKINYITVA; }, {}, nullptr},
        {"diplomacy", SDLK_F6, SCREEN_DIPLOMACY, [] { return dipKINYITVA; }, {}, nullptr},
        {"espionage", SDLK_F7, SCREEN_ESPIONAGE, [] { return spyKINYITVA; }, {}, nullptr},
        {"trade", SDLK_F8, SCREEN_TRADE, [] { return traKINYITVA; }, {}, nullptr},
        {"information", SDLK_F9, SCREEN_INFORMATION, [] { return infoKINYITVA; }, {}, nullptr},
        {"messages", SDLK_F10, SCREEN_MESSAGES, [] { return mesKINYITVA; }, {7, 8, 9}, nullptr},
        {"help", SDLK_F1, SCREEN_HELP, [] { return hlpKINYITVA; }, {}, nullptr},
        {"options", SDLK_ESCAPE, SCREEN_OPTIONS, [] { return OptionsFelfadeles >= 100; }, {18}, nullptr},
    };
    for (const screen_case_t& s : screens) {
        SCOPED_TRACE(s.name);
        open(s);
        if (HasFatalFailure()) return;
        for (const std::string& line : zones_larger_than_drawn(s)) ADD_FAILURE() << line;
    }
}

// The space battle's zones, in the first battle of Intruders as the explorer plays to it, its flight in over: the
// battle's view is every model of its scene but the control bar, the selection's close-up and the buttons.
TEST_F(HotZones, TheSpaceBattlesZonesLieOnWhatItDraws) {
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "intruders"), "");
    testsupport::explorer_play_t play(*player);
    ASSERT_TRUE(play.until(testsupport::battle_screen_opened, 360)) << "the raiders met in a space battle";
    ASSERT_TRUE(host->frames_until([] { return AktSpaceWarp && AktSpaceWarp->latszik && !AktSpaceWarp->entryFlight; },
                                   2000));
    // The formation buttons slide in from the right edge: the zones are measured where they come to rest.
    SpwC& s = *AktSpaceWarp;
    ASSERT_TRUE(host->frames_until([&] { return s.fegyverPanelek[9].appear == 50; }, 400)) << "the formations offered";
    player->move({639, 479});
    player->frames(10);
    // The map's own zone (46); the weapon and formation buttons (3 to 12) are a ring with words beside it, a drawing
    // with a hole in the middle that the measure through the middle cannot follow: BattlePlay's test finds the start
    // button drawn under its zone.
    std::vector<int> battle_own = {46};
    for (int z = 3; z <= 12; ++z) battle_own.push_back(z);
    const screen_case_t battle = {"space_battle", 0, SCREEN_SPACE_BATTLE, [] { return true; }, battle_own, battle_view};
    for (const std::string& line : zones_larger_than_drawn(battle)) ADD_FAILURE() << line;
    std::vector<int> buttons;
    for (int z = 3; z <= 12; ++z) buttons.push_back(z);
    for (const std::string& line : drawing_inside_short_of(buttons, battle_view(), "formations")) ADD_FAILURE() << line;
    // Started, the buttons turn to the weapon groups' (icon, clock and bar).
    player->click(testsupport::zone_point(s.hajoInfoPanel.zoneBase + 9));
    ASSERT_TRUE(player->until([&] { return !IdoPause && !s.felallasValasztas; }, 200)) << "the battle started";
    ASSERT_TRUE(host->frames_until([&] { return s.fegyverPanelek[9].appear == 50; }, 400)) << "the weapons offered";
    player->move({639, 479});
    player->frames(10);
    // The retreat button (12) shows a bar 13 pixels high beside its words, under the ring's place: left as it is.
    buttons.pop_back();
    for (const std::string& line : drawing_inside_short_of(buttons, battle_view(), "weapons")) ADD_FAILURE() << line;
}

// The top bar's pause and three speed icons, each clicked by the pointer in its zone: the icon lit is the one
// clicked, and the pixels its zone gives it are all on its own face, found as the pixels that change when it alone
// is lit (the speeds' zones reached a pixel onto the next icon's face, and the harness drew the icons of the
// toolbar's layout, twice as wide, under the zones of the screen without it).
TEST_F(HotZones, EachSpeedIconTakesClicksOnItsOwnFaceOnly) {
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    ASSERT_EQ(testsupport::quick_start_from_menu(*player, *host), "");
    constexpr int first_zone = -28, icons = 4;
    const auto lit = [] { return IdoPause ? 0 : int(IdoSpeed); };
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < icons; ++i) {
        player->click(testsupport::zone_point(first_zone + i));
        ASSERT_TRUE(host->frames_until([&] { return lit() == i; }, 100)) << "icon " << i << " clicked, " << lit() << " lit";
        player->move({320, 240});
        player->frames(2, 0);
        frames.push_back(read_frame());
    }
    const std::vector<int> owner = zone_owners();
    for (int i = 0; i < icons; ++i) {
        SCOPED_TRACE("icon " + std::to_string(i));
        int taken = 0, off_face = 0, face = 0, face_taken = 0;
        // The icons stand left of the money (x 78 on): the top bar's words change as the days pass.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 78; ++x) {
                bool own = true;
                for (int j = 0; j < icons; ++j)
                    if (j != i && difference(frames[size_t(i)], frames[size_t(j)], x, y) <= 8) own = false;
                const bool takes = owner[size_t(y) * W + size_t(x)] == first_zone + i + 30;
                face += own;
                taken += takes;
                face_taken += own && takes;
                off_face += takes && !own;
            }
        EXPECT_GT(face, 150) << "the icon's face";
        EXPECT_EQ(off_face, 0) << "of the " << taken << " pixels its zone takes";
        EXPECT_GT(face_taken, face * 3 / 4) << "of its face's " << face << " pixels";
    }
}

} // namespace
} // namespace hot_zones_play_gl_test
