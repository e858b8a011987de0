// Words a newcomer reads whole and in their place, played as a user plays them on the generated data set in this
// process (the program's own start-up and main loop, input only as platform events), each text read back from the
// frame's text draws with its rectangle on the screen. The options screen's button and tab tooltips stand under their
// row, clear of the other buttons' captions. A production slot says that its design list opens while the button is
// held, and so does its tooltip. A fleet's name on the galaxy map stands clear of the planets' names and of the map's
// lines at the top left ("Months left"), and a click on the mark of a fleet parked on a planet selects the fleet. A
// planet's tax problem is named for what it is at any rate. (The race choice's text under the pointer: the screens'
// play test.)
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/drawn_words.h"
#include "tests/support/game_player.h"
#include "tests/support/generated_picture.h"
#include "tests/support/playtest/playtest.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace words_placed_play_gl_test {
namespace {

using testsupport::drawn_text_t;
using testsupport::drawn_words_t;
using testsupport::on_map;
using testsupport::point_t;
using testsupport::read_frame;
using testsupport::save_screenshot;

using WordsPlaced = testsupport::program_here_test_t;

// A text's rectangle on the screen: its first glyph's top left, as wide as its characters and as high as its font.
struct rect_t {
    float x0, y0, x1, y1;
    bool overlaps(const rect_t& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
rect_t rect(const drawn_text_t& t) {
    const testsupport::bitmap_font_t& f = testsupport::bitmap_fonts[t.font];
    return {t.x, t.y, t.x + float(t.text.size() * size_t(f.width)), t.y + float(f.height)};
}

constexpr const char* newcomer = "sound=0\n";
// The top bar's icons.
constexpr point_t top_speed{61, 10};

std::string words(int section, int group, int item) { return static_cast<const char*>(GetString(section, group, item)); }

// The frame's texts, read after a frame with every draw.
std::vector<drawn_text_t> texts_now(const drawn_words_t& texts, const std::string& shot = "") {
    const std::vector<uint8_t> frame = read_frame();
    if (!shot.empty()) save_screenshot(frame, shot);
    return texts.last_frame();
}

const drawn_text_t* find_text(const std::vector<drawn_text_t>& texts, const std::string& text) {
    for (const drawn_text_t& t : texts)
        if (t.text == text) return &t;
    return nullptr;
}

std::string overlapping(const std::vector<drawn_text_t>& texts, const drawn_text_t& one) {
    std::string out;
    const rect_t r = rect(one);
    for (const drawn_text_t& t : texts)
        if (&t != &one && rect(t).overlaps(r)) out += " \"" + t.text + "\"";
    return out;
}

int planet_named(const char* name) {
    for (int p = 1; p <= HanyBolygo; ++p)
        if (std::strcmp(Bolygok[p].pNev, name) == 0) return p;
    return 0;
}

std::string fleet_name(int f) { return std::string(Flottak[f].fNev, strnlen(Flottak[f].fNev, sizeof Flottak[f].fNev)); }

// "Quick Strike", Escape: the options screen over the galaxy map. The pointer on the save button, on the quit button
// and on the two tabs: each tooltip reads whole, under the row of the button or tab, over no other word of the screen
// (the save button's lay over QUIT).
TEST_F(WordsPlaced, TheOptionsScreensTooltipsStandUnderTheirRowClearOfTheOtherCaptions) {
    restart(newcomer);
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "quick"), "");
    drawn_words_t texts;
    player->key(SDLK_ESCAPE);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes && OptionsFelfadeles >= 100; },
                                   400));
    player->frames(20);
    struct {
        int zone, tooltip, row_bottom;
    } const cases[] = {{2, 2, 99}, {3, 3, 99}, {10, 5, 86}, {11, 7, 86}};
    for (const auto& c : cases) {
        const std::string tooltip = words(13, 1, c.tooltip);
        SCOPED_TRACE("zone " + std::to_string(c.zone) + ": " + tooltip);
        player->move(testsupport::zone_point(c.zone));
        std::vector<drawn_text_t> now;
        ASSERT_TRUE(player->until(
            [&] {
                now = texts.last_frame();
                return find_text(now, tooltip) != nullptr;
            },
            60))
            << "the tooltip is drawn whole";
        now = texts_now(texts, "_options_tooltip_" + std::to_string(c.zone));
        const drawn_text_t* t = find_text(now, tooltip);
        ASSERT_NE(t, nullptr);
        EXPECT_GT(t->y, float(c.row_bottom)) << "under the row";
        EXPECT_EQ(overlapping(now, *t), "") << "over no other word";
        for (const char* caption : {"SAVE", "QUIT", "SOUND", "GAME"})
            if (const drawn_text_t* other = find_text(now, caption)) {
                EXPECT_FALSE(rect(*other).overlaps(rect(*t))) << caption;
            }
    }
}

// "Quick Strike": the production panel of the home planet opened by its button. The first empty slot of each side
// says how a design is chosen (the list opens only while the button is held, a click shows only the tooltip), and
// the slot's tooltip says it too; a click opens no list, a press held on the slot opens it.
TEST_F(WordsPlaced, AProductionSlotSaysItsDesignListOpensWhileTheButtonIsHeld) {
    restart(newcomer);
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "quick"), "");
    drawn_words_t texts;
    ASSERT_TRUE(StarmapProductGomb) << "the production button offered";
    player->click(testsupport::zone_point(11));
    ASSERT_TRUE(player->until([] { return StarmapProductMode && !StarmapPModeIn; }, 400)) << "the panel opens";
    player->frames(20);
    const std::string first = words(2, 4, 26), second = words(2, 4, 27), tooltip = words(2, 1, 18);
    EXPECT_EQ(first, "Hold the button,");
    EXPECT_EQ(second, "let go on a design");
    EXPECT_EQ(tooltip, "Hold the button, let go on a design");
    std::vector<drawn_text_t> now = texts_now(texts, "_production_slots");
    const BolygoGyartasTipus& g = Bolygok[AktPlanet].pGyartas;
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE("side " + std::to_string(side));
        int slot = 0;
        while (slot < 4 && g.pProdTerv[side][slot] > 0) ++slot;
        ASSERT_LT(slot, 4) << "an empty slot";
        // The slot's zone: each line whole inside it.
        const MouseSzovegTipus& z = MouseSzoveg[(side ? 46 : 42) + slot + 30];
        const rect_t box{float(z.x), float(z.y), float(z.x + z.szelesseg), float(z.y + z.magassag)};
        int lines = 0;
        for (const drawn_text_t& t : now) {
            const rect_t r = rect(t);
            if ((t.text == first || t.text == second) && r.x0 >= box.x0 && r.x1 <= box.x1 && r.y0 >= box.y0 &&
                r.y1 <= box.y1)
                ++lines;
        }
        EXPECT_EQ(lines, 2) << "both lines whole in the slot";
    }
    // The tooltip of the first slot, then a click: no list; a press held: the list.
    const testsupport::point_t slot = testsupport::zone_point(42);
    player->move(slot);
    ASSERT_TRUE(player->until([&] { return find_text(texts.last_frame(), tooltip) != nullptr; }, 60)) << "the tooltip";
    player->click(slot);
    player->frames(4);
    EXPECT_FALSE(StarmapProductSelectMode) << "a click opens no list";
    player->press(slot);
    EXPECT_TRUE(player->until([] { return StarmapProductSelectMode; }, 20)) << "the held button opens the list";
    save_screenshot(read_frame(), "_production_list_held");
    player->move({320, 460});
    player->frames(2);
    player->release();
}

// The text of the words nearest to the point, drawn in the frame; null when none reads so.
const drawn_text_t* text_near(const std::vector<drawn_text_t>& texts, const std::string& text, point_t at) {
    const drawn_text_t* best = nullptr;
    float nearest = 1e9f;
    for (const drawn_text_t& t : texts) {
        if (t.text != text) continue;
        const rect_t r = rect(t);
        const float dx = (r.x0 + r.x1) / 2 - float(at.x), dy = (r.y0 + r.y1) / 2 - float(at.y);
        if (dx * dx + dy * dy < nearest) nearest = dx * dx + dy * dy, best = &t;
    }
    return nearest < 40 * 40 ? best : nullptr;
}

std::string where(const drawn_text_t& t) {
    return "\"" + t.text + "\" at (" + std::to_string(int(t.x)) + ", " + std::to_string(int(t.y)) + ")";
}

// Frames at the top speed until the fleet stands still within a step of the map point.
bool arrives(testsupport::player_t& player, int fleet, float x, float y) {
    player.click(top_speed);
    const auto stands = [&] {
        return Flottak[fleet].fMozgasTipus == 0 && std::abs(Flottak[fleet].fx - x) + std::abs(Flottak[fleet].fy - y) <= 3;
    };
    for (int i = 0; i < 2000 && !stands() && AktKep == SCREEN_GALAXY_MAP; ++i)
        player.frames(1, testsupport::catch_up_frame_ms);
    const bool there = stands();
    player.click({7, 10}); // pause
    player.frames(4);
    return there;
}

// Frames until the camera stands still (it glides to a place the radar map gave and follows on a while).
bool camera_still(testsupport::player_t& player) {
    float last[5] = {};
    return player.until(
        [&] {
            const float now[5] = {StarmapXStart, StarmapYStart, StarmapZoom, StarmapPitch, StarmapRotate};
            const bool same = std::equal(std::begin(now), std::end(now), std::begin(last));
            std::copy(std::begin(now), std::end(now), std::begin(last));
            return same && !TargetMozogj;
        },
        400);
}

// "Quick Strike": the home fleet sent by a right click to the point just above the "Months left" line at the top
// left, and then to a point a little above and right of its home planet: at each its name's usual place under its
// mark meets the line or the planet's name, and the map writes the name clear of them, beside its mark.
TEST_F(WordsPlaced, AFleetsNameStandsClearOfTheMapsLinesAndOfAPlanetsName) {
    restart(newcomer);
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "quick"), "");
    drawn_words_t texts;
    const int home = planet_named("Delthis"), fleet = testsupport::playtest_largest_fleet();
    ASSERT_GT(home, 0);
    ASSERT_GT(fleet, 0);
    ASSERT_EQ(Bolygok[home].pTulaj, EN);
    const std::string name = fleet_name(fleet), planet = Bolygok[home].pNev;
    std::vector<drawn_text_t> now = texts_now(texts, "_fleet_at_the_start");
    ASSERT_NE(text_near(now, name, on_map(Flottak[fleet].fx, Flottak[fleet].fy)), nullptr) << "the fleet's name";

    // Up under the countdown line.
    const auto countdown = [](const std::vector<drawn_text_t>& texts) -> const drawn_text_t* {
        for (const drawn_text_t& t : texts)
            if (t.text.rfind("Months left", 0) == 0) return &t;
        return nullptr;
    };
    ASSERT_TRUE(player->until([&] { return countdown(texts.last_frame()) != nullptr; }, 400)) << "the countdown line";
    now = texts_now(texts);
    const drawn_text_t* months = countdown(now);
    ASSERT_NE(months, nullptr);
    const rect_t line = rect(*months);
    ASSERT_NO_FATAL_FAILURE(testsupport::select_fleet_by_clicks(*player, fleet));
    // The radar map's point that brings the fleet near the line: the camera moved by what lies between the fleet and
    // the map point shown under the line (a move along the map's plane shifts its whole picture alike).
    const point_t under_line{int(line.x0) + 36, int(line.y0) - 8};
    float qx, qy, cx, cy;
    get_pos(under_line.x, under_line.y, &qx, &qy);
    get_pos(320, 240, &cx, &cy);
    const float nx = cx + Flottak[fleet].fx - qx, ny = cy + Flottak[fleet].fy - qy;
    player->click({int(std::lround(274 + 92 * (0.5f - nx / 600))), int(std::lround(388 + 65 * (0.5f + ny / 600)))});
    // (The radar map's point of a map position brings the camera over it.)
    ASSERT_TRUE(camera_still(*player)) << "the camera moved";
    ASSERT_EQ(AktFleet, fleet);
    player->click(under_line, SDL_BUTTON_RIGHT);
    ASSERT_EQ(Flottak[fleet].fMozgasTipus, 1) << "sent there";
    const float tx = Flottak[fleet].fCelX, ty = Flottak[fleet].fCelY;
    ASSERT_TRUE(arrives(*player, fleet, tx, ty))
        << "arrived at (" << tx << ", " << ty << "): at (" << Flottak[fleet].fx << ", " << Flottak[fleet].fy
        << "), moving " << Flottak[fleet].fMozgasTipus << ", day " << Ido / 50 << ", screen " << AktKep << ", speed "
        << IdoSpeed << ", paused " << IdoPause;
    now = texts_now(texts, "_fleet_under_the_lines");
    const point_t up = on_map(Flottak[fleet].fx, Flottak[fleet].fy);
    ASSERT_TRUE(up.found());
    ASSERT_LT(std::abs(up.y - int(line.y0)), 14) << "the fleet's mark by the line";
    const drawn_text_t* label = text_near(now, name, up);
    ASSERT_NE(label, nullptr) << "the fleet's name";
    // Its usual place, under the mark (the shadow a row lower), meets the line.
    const rect_t usual{label->x, float(up.y + 9), label->x + float(6 * name.size()), float(up.y + 15)};
    ASSERT_TRUE(usual.overlaps(rect(*countdown(now)))) << "the fleet's usual place meets the line";
    for (const drawn_text_t& t : now)
        if (t.text.rfind("Months left", 0) == 0) {
            EXPECT_FALSE(rect(*label).overlaps(rect(t))) << where(*label) << " over " << where(t);
        }

    // Beside its home planet, a little above and right of the planet's point, where its name's usual place under the
    // mark meets the planet's name.
    const auto radar_point = [](float x, float y) {
        return point_t{int(std::lround(274 + 92 * (0.5f - x / 600))), int(std::lround(388 + 65 * (0.5f + y / 600)))};
    };
    player->click(radar_point(Bolygok[home].px, Bolygok[home].py));
    ASSERT_TRUE(camera_still(*player)) << "the camera over the planet";
    ASSERT_EQ(AktFleet, fleet);
    point_t star = on_map(Bolygok[home].px, Bolygok[home].py);
    ASSERT_TRUE(star.found());
    player->click({star.x + 20, star.y - 3}, SDL_BUTTON_RIGHT);
    ASSERT_EQ(Flottak[fleet].fMozgasTipus, 1) << "sent beside the planet";
    ASSERT_EQ(Flottak[fleet].fCelTipus, 0) << "to a point in space";
    {
        const float tx = Flottak[fleet].fCelX, ty = Flottak[fleet].fCelY;
        ASSERT_TRUE(arrives(*player, fleet, tx, ty)) << "arrived";
    }
    now = texts_now(texts, "_fleet_beside_the_planet");
    point_t mark = on_map(Flottak[fleet].fx, Flottak[fleet].fy);
    star = on_map(Bolygok[home].px, Bolygok[home].py);
    label = text_near(now, name, mark);
    const drawn_text_t* planet_label = text_near(now, planet, star);
    ASSERT_NE(label, nullptr) << "the fleet's name";
    ASSERT_NE(planet_label, nullptr) << "the planet's name";
    {
        const float half = float(3 * name.size());
        const rect_t usual{float(mark.x + 1) - half, float(mark.y + 9), float(mark.x + 1) + half,
                                          float(mark.y + 15)};
        ASSERT_TRUE(usual.overlaps(rect(*planet_label))) << "the fleet's usual place meets the name";
    }
    EXPECT_FALSE(rect(*label).overlaps(rect(*planet_label)))
        << where(*label) << " over " << where(*planet_label);
    EXPECT_LT(std::abs(label->y - float(mark.y)), 24) << "beside its mark";
}

// "Quick Strike": the home fleet sent to its home planet by a right click on it and parked there, the camera over the
// planet and drawn back until a pixel of the fleet's mark lies over the planet's body or name: a click on the
// planet's name takes the planet, then a click on that pixel of the mark takes the fleet (it took the planet again:
// the fleet was reached only by its name).
TEST_F(WordsPlaced, AClickOnTheMarkOfAFleetParkedOnAPlanetTakesTheFleet) {
    restart(newcomer);
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "quick"), "");
    drawn_words_t texts;
    const int home = planet_named("Delthis"), fleet = testsupport::playtest_largest_fleet();
    ASSERT_GT(home, 0);
    ASSERT_GT(fleet, 0);
    ASSERT_EQ(Bolygok[home].pTulaj, EN);
    const std::string planet = Bolygok[home].pNev;
    const auto radar_point = [](float x, float y) {
        return point_t{int(std::lround(274 + 92 * (0.5f - x / 600))), int(std::lround(388 + 65 * (0.5f + y / 600)))};
    };
    ASSERT_NO_FATAL_FAILURE(testsupport::select_fleet_by_clicks(*player, fleet));
    const point_t star = on_map(Bolygok[home].px, Bolygok[home].py);
    ASSERT_TRUE(star.found());
    player->click(star, SDL_BUTTON_RIGHT);
    ASSERT_EQ(Flottak[fleet].fCelTipus, 1) << "sent to the planet";
    ASSERT_TRUE(arrives(*player, fleet, Bolygok[home].px, Bolygok[home].py)) << "parked on the planet";
    player->click(radar_point(Bolygok[home].px, Bolygok[home].py));
    ASSERT_TRUE(camera_still(*player)) << "the camera over the planet";
    // A step of the keypad's minus: the camera goes on drawing back for a while after the key.
    const auto draw_back = [&] {
        player->hold(SDLK_KP_MINUS, 2);
        ASSERT_TRUE(player->until([] { return KeyboardZoomKi2 == 0 && !KeyboardZoomKi; }, 200));
        ASSERT_TRUE(camera_still(*player));
    };
    // The mark's fill as the set draws it for the player's empire: its frame's pixel right of the point (brush 5,
    // frames of 30 x 22, 17 a row, the point at (14, 10)).
    const testsupport::rgba_picture_t marks =
        testsupport::generated_picture(std::string(QTV_GENERATED_SET) + "/dataraw/screen/star_pl_bmp.pvr");
    ASSERT_GE(marks.width, 17u * 30u);
    const uint8_t* fill = marks.at(30 * ((Flottak[fleet].fTulaj - 1) % 17) + 16, 10);
    point_t on_both;
    for (int step = 0; step < 40 && !on_both.found(); ++step) {
        ASSERT_NO_FATAL_FAILURE(draw_back());
        const std::vector<uint8_t> frame = read_frame();
        const point_t mark = on_map(Flottak[fleet].fx, Flottak[fleet].fy);
        if (!mark.found()) continue;
        for (int dy = -2; dy <= 2 && !on_both.found(); ++dy)
            for (int dx = -2; dx <= 5 && !on_both.found(); ++dx) {
                const point_t p{mark.x + dx, mark.y + dy};
                const uint8_t* q = &frame[(size_t(479 - p.y) * 640 + size_t(p.x)) * 4];
                const bool drawn = std::abs(q[0] - fill[0]) + std::abs(q[1] - fill[1]) + std::abs(q[2] - fill[2]) < 90;
                if (drawn && PlanetPickDistance(float(p.x), float(p.y), home) == 0) on_both = p;
            }
    }
    ASSERT_TRUE(on_both.found()) << "a pixel of the mark over the planet";
    const std::vector<drawn_text_t> now = texts_now(texts, "_fleet_mark_over_the_planet");
    const drawn_text_t* planet_label = text_near(now, planet, on_map(Bolygok[home].px, Bolygok[home].py));
    ASSERT_NE(planet_label, nullptr) << "the planet's name";

    // The planet by its name (clicks on a crowded spot step through the units there), then the fleet by its mark.
    for (int i = 0; i < 8 && !(StarmapMode == 1 && AktPlanet == home); ++i)
        player->click({int(planet_label->x) + 3, int(planet_label->y) + 2});
    ASSERT_EQ(StarmapMode, 1);
    ASSERT_EQ(AktPlanet, home) << "the planet's name takes the planet";
    player->click(on_both);
    EXPECT_EQ(StarmapMode, 2) << "the mark over the planet takes the fleet";
    EXPECT_EQ(AktFleet, fleet);
}

// "Quick Strike": the home planet's close-up opened from the short panel, its tax raised to High with the arrow and
// days passing: the tax problem (some 20 %) is listed in the close-up's problems by its name; the tax lowered to Low
// and days passing: it comes down to some 10 % (listed from 10 %), and nothing reads "High taxes" (the name the
// problem had at every rate).
TEST_F(WordsPlaced, ATaxProblemIsNamedForWhatItIsAtEveryRate) {
    restart(newcomer);
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "quick"), "");
    drawn_words_t texts;
    const int home = planet_named("Delthis");
    ASSERT_GT(home, 0);
    ASSERT_EQ(AktPlanet, home);
    ASSERT_EQ(StarmapMode, 1);
    player->click(testsupport::zone_point(8));
    ASSERT_TRUE(player->until([] { return StarmapPlanetInfoMod && testsupport::zone_on(92); }, 400)) << "the close-up";
    const std::string problem = static_cast<const char*>(Problemak_Nev[19]);
    EXPECT_EQ(problem, "Tax burden");
    // The arrows (zone 92 lowers, 93 raises) until the rate, then days at the top speed.
    const auto set_tax = [&](int rate) {
        for (int i = 0; i < 10 && Bolygok[home].pAdo != rate; ++i) {
            const int before = Bolygok[home].pAdo;
            player->click(testsupport::zone_point(before > rate ? 92 : 93));
            ASSERT_TRUE(player->until([&] { return Bolygok[home].pAdo != before; }, 200)) << "the tax changed";
        }
        ASSERT_EQ(Bolygok[home].pAdo, rate);
        player->click(top_speed);
        const int32_t start = Ido;
        ASSERT_TRUE(player->until([&] { return Ido - start >= 4 * 50; }, 4000)) << "days pass";
        player->click({7, 10});
        player->frames(4);
    };
    ASSERT_NO_FATAL_FAILURE(set_tax(4));
    EXPECT_GE(Bolygok[home].pProblemak[19] / 10000, 17) << "some 20 % at a high tax";
    std::vector<drawn_text_t> now = texts_now(texts, "_tax_problem_high");
    EXPECT_NE(find_text(now, static_cast<const char*>(AdoMertek_Nev[4])), nullptr) << "the tax rate reads High";
    EXPECT_NE(find_text(now, problem), nullptr) << "the problem listed by its name";

    ASSERT_NO_FATAL_FAILURE(set_tax(2));
    const int value = Bolygok[home].pProblemak[19] / 10000;
    EXPECT_LE(value, 13) << "some 10 % at a low tax";
    now = texts_now(texts, "_tax_problem_low");
    EXPECT_NE(find_text(now, static_cast<const char*>(AdoMertek_Nev[2])), nullptr) << "the tax rate reads Low";
    if (value >= 10) {
        EXPECT_NE(find_text(now, problem), nullptr) << "the problem listed by its name";
    }
    for (const drawn_text_t& t : now) EXPECT_EQ(t.text.find("High taxes"), std::string::npos) << t.text;
}

} // namespace
} // namespace words_placed_play_gl_test
