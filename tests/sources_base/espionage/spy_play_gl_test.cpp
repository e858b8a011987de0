// The espionage screen played as a user plays it on the generated data set, in this process: the program's own
// start-up and main loop, input only as platform events, the tables read back between frames. The screen is opened
// from the galaxy map by the top bar's screen menu. Silent Ledger's player starts without a spy (the scenario gives
// none): the dossier shows no one and the panel says that no spy serves yet, and when and how an agent comes; an
// agent who offers his service is hired by a click on the report's HIRE, and sent: the mission chosen from the list
// that opens while the button is held on the panel's line (its tooltip says so), the target empire likewise, and the
// spy sent by SEND; the panel then reads his mission and target, and the spy's record has them. Quiet Eyes' agent
// offers his service from the first day. A campaign's first spy is sent to training.
#include "sources_base/espionage/spy.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/colony/colony_economy.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/game_player.h"
#include "tests/support/playtest/playtest.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace spy_play_gl_test {
namespace {

using testsupport::player_t;
using testsupport::point_t;
using testsupport::read_frame;
using testsupport::save_screenshot;
using testsupport::zone_on;
using testsupport::zone_point;


std::string words(int group, int item) { return static_cast<const char*>(GetString(7, group, item)); }

// The share of the box's pixels that are written text in the frame.
double text_share(const std::vector<uint8_t>& frame, int x0, int y0, int x1, int y1) {
    return testsupport::gl_share(frame, x0, y0, x1, y1, [](int r, int g, int b) { return r > 110 && g > 110 && b > 110; });
}

void open_espionage(player_t& player, testsupport::LegacyHost& host) {
    ASSERT_TRUE(testsupport::choose_in_screen_menu(player, SCREEN_ESPIONAGE));
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_ESPIONAGE && !Atlepes && spyKINYITVA; }, 400))
        << "screen " << AktKep;
    player.move({320, 120});
    ASSERT_TRUE(player.until([] { return spyKiirSzinSzorzo >= 100; }, 200)) << "the texts faded in";
}

void back_to_the_map(player_t& player, testsupport::LegacyHost& host) {
    ASSERT_TRUE(testsupport::choose_in_screen_menu(player, SCREEN_GALAXY_MAP));
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 400)) << AktKep;
}

// Days on the galaxy map at the top speed until the condition holds; true when it did within the days.
bool days_until(player_t& player, const std::function<bool()>& done, int days) {
    const int32_t start = Ido;
    while (GameStarted && (Ido - start) / 50 < days) {
        player.frames(1, testsupport::days_frame_ms);
        if (done()) return true;
        testsupport::playtest_keep_game_running();
    }
    return done();
}

// A list of the panel worked as its tooltip says: the pointer over the zone reads the words of holding the button,
// the button held there opens the list (open() tells), the pointer goes down its rows until the entry is lit and
// is let go there; taken() tells the choice was taken.
void choose_from_list(player_t& player, int zone, const std::string& tooltip, const std::function<bool()>& open,
                      int wanted, const std::function<bool()>& taken, const std::string& shot) {
    ASSERT_TRUE(zone_on(zone)) << "zone " << zone;
    EXPECT_EQ(std::string(MouseSzoveg[zone + 30].szoveg), tooltip);
    EXPECT_EQ(tooltip.find("Hold the button"), 0u) << "the tooltip says how the list is worked: " << tooltip;
    player.press(zone_point(zone));
    ASSERT_TRUE(player.until(open, 20)) << "the list of zone " << zone << " opens while the button is held";
    const int x = spySelectX, y = spySelectY;
    const bool lit = player.sweep(x + 4, y, 100, 13, 1, 26, [wanted] { return spySelected == wanted; });
    save_screenshot(read_frame(), "_spy_" + shot);
    player.release();
    ASSERT_TRUE(lit) << "entry " << wanted << " of the list of zone " << zone;
    ASSERT_TRUE(player.until(taken, 20)) << "entry " << wanted << " taken";
}

// The current spy sent on the mission: its list, the target empire's when it needs one, then SEND; the record
// holds the order once the turn took it, the price is paid and the panel reads the mission.
void send_on_mission(player_t& player, int mission, int target, const std::string& where) {
    const int spy = AktKem;
    ASSERT_GE(spy, 1);
    ASSERT_TRUE(player.until([] { return SpyNewMissionMode && zone_on(16); }, 100)) << where << ": the panel";
    ASSERT_NO_FATAL_FAILURE(choose_from_list(player, 16, words(1, 7), [] { return SpyNewKuldetesMode; }, mission,
                                             [mission] { return SpyNewMissionKuldetes == mission; }, where + "_missions"));
    if (KemKuldetesek[mission].ElkapasEllenorzes) {
        ASSERT_NO_FATAL_FAILURE(choose_from_list(player, 17, words(1, 8), [] { return SpyNewRaceMode; }, target,
                                                 [target] { return SpyNewMissionCelFaj == target; },
                                                 where + "_empires"));
    }
    ASSERT_TRUE(player.until([] { return SpyNewMissionAr > 0 && zone_on(14); }, 50)) << where << ": SEND offered";
    const int32_t price = SpyNewMissionAr;
    const double money = MoneyMennyi(EN, 0);
    player.frames(10);
    save_screenshot(read_frame(), "_spy_" + where + "_chosen");
    player.click(zone_point(14));
    const KemTipus& s = Kemek[EN][spy];
    ASSERT_TRUE(player.until([&s] { return s.sStatusz == 3; }, 100)) << where << ": the spy left";
    EXPECT_EQ(int(s.sKuldetes), mission);
    if (target > 0) {
        EXPECT_EQ(int(s.sCelFaj), target);
    }
    EXPECT_LE(MoneyMennyi(EN, 0), money - price + 0.5) << "the price paid";
    player.move({320, 120});
    player.frames(20);
    const std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, "_spy_" + where + "_sent");
    // "On a mission:" and the mission's name, in the right panel.
    EXPECT_FALSE(SpyNewMissionMode);
    EXPECT_GT(text_share(frame, 470, 256, 630, 280), 0.04) << where << ": the panel reads the mission";
    EXPECT_GT(text_share(frame, 475, 428, 540, 440), 0.03) << where << ": RECALL on the left button";
}

class SpyPlay : public testsupport::program_here_test_t {
  protected:
    // A campaign of the developer's quick start, its espionage screen opened on its first spy.
    void open_the_campaigns_espionage() {
        restart("sound=0\ndebugmode=1\ncampaign=1\n");
        const std::string started = testsupport::quick_start_from_menu(*player, *host);
        ASSERT_TRUE(started.empty()) << started;
        player->frames(20);
        ASSERT_NO_FATAL_FAILURE(open_espionage(*player, *host));
        ASSERT_GE(AktKem, 1) << "the campaign's spy";
    }
};

// Silent Ledger: no spy at the start, an agent's offer taken, and the new spy sent to learn about the rival.
TEST_F(SpyPlay, SilentLedgersPlayerHiresAnAgentAndSendsHimOnAMissionByPointer) {
    const std::string started = testsupport::start_scenario_from_menu(*player, *host, "espion");
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    ASSERT_EQ(OsszHanyKem[EN], 0) << "the scenario gives the player no spy";
    ASSERT_NO_FATAL_FAILURE(open_espionage(*player, *host));
    // No one in the dossier: the panel says why nothing can be ordered.
    EXPECT_EQ(AktKem, 0) << "no spy is the current one";
    EXPECT_FALSE(SpyNewMissionMode);
    const std::vector<uint8_t> empty = read_frame();
    save_screenshot(empty, "_spy_silent_ledger_no_spy");
    EXPECT_GT(text_share(empty, 470, 256, 630, 300), 0.03) << "the words that no spy serves yet";
    // And when and how one comes.
    EXPECT_EQ(words(5, 31), "now and then, about once in");
    EXPECT_GT(text_share(empty, 470, 300, 630, 330), 0.03) << "the words of when an agent comes";
    EXPECT_LT(text_share(empty, 12, 256, 170, 310), 0.01) << "no dossier on the left";
    ASSERT_NO_FATAL_FAILURE(back_to_the_map(*player, *host));

    // The developer's console brings the next agent's offer on the next day (one comes by itself in time, some 300
    // days into this scenario); the player's money covers his price after a while.
    testsupport::console_line(*player, "dkem 3");
    ASSERT_TRUE(days_until(*player, [] { return KemHanyBeszolas > 0 && KemBeszolasok[1].MiTortent == 2; }, 30))
        << "an agent offers his service";
    testsupport::console_line(*player, "dkem 0");
    const int slot = KemBeszolasok[1].Kem;
    ASSERT_TRUE(days_until(*player, [slot] { return MoneyMennyi(EN, 0) >= Spy_MennyiPenzbeKerul(EN, slot) + 1000; },
                           300))
        << "his price and a mission's";
    ASSERT_NO_FATAL_FAILURE(open_espionage(*player, *host));
    ASSERT_TRUE(player->until([] { return SpyBeszolasMi == 2 && zone_on(30); }, 100)) << "the offer and its HIRE";
    save_screenshot(read_frame(), "_spy_silent_ledger_offer");
    player->click(zone_point(30));
    ASSERT_TRUE(player->until([slot] { return Kemek[EN][slot].sUjonnanJelentkezett == 0 && HanyKemVan[EN] == 1; }, 100))
        << "the agent hired";
    EXPECT_EQ(AktKem, slot) << "the new spy is the current one";
    int rival = 0;
    for (int e = 1; e <= 8 && !rival; ++e)
        if (e != EN && BirodalomEl[e] && BirodalomIsmeri[EN][e] && PlayerFaj[e] != 5) rival = e;
    ASSERT_GT(rival, 0);
    ASSERT_NO_FATAL_FAILURE(send_on_mission(*player, 2, rival, "silent_ledger"));
}

// Quiet Eyes, whose words promise a look at a rival's ways: the espionage screen opened in the first days holds an
// agent's offer, which HIRE takes, and the new spy is sent on a mission by pointer. Before, no offer came before day
// 510 of the 540 (an offer comes by itself some 250 days apart on average, and every new game draws alike).
TEST_F(SpyPlay, QuietEyesOffersAnAgentAtTheStartWhoIsHiredAndSentByPointer) {
    const std::string started = testsupport::start_scenario_from_menu(*player, *host, "spying");
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    ASSERT_EQ(KemHanyBeszolas, 1) << "an offer waits";
    ASSERT_EQ(int(KemBeszolasok[1].MiTortent), 2);
    const int slot = KemBeszolasok[1].Kem;
    ASSERT_GE(slot, 1);
    EXPECT_EQ(Kemek[EN][slot].sUjonnanJelentkezett, 1);
    ASSERT_NO_FATAL_FAILURE(open_espionage(*player, *host));
    ASSERT_TRUE(player->until([] { return SpyBeszolasMi == 2 && zone_on(30); }, 100)) << "the offer and its HIRE";
    save_screenshot(read_frame(), "_spy_quiet_eyes_offer");
    const double money = MoneyMennyi(EN, 0);
    const int price = Spy_MennyiPenzbeKerul(EN, slot);
    player->click(zone_point(30));
    ASSERT_TRUE(player->until([slot] { return Kemek[EN][slot].sUjonnanJelentkezett == 0 && HanyKemVan[EN] == 1; }, 100))
        << "the agent hired";
    EXPECT_LE(MoneyMennyi(EN, 0), money - price + 0.5) << "his price paid";
    EXPECT_EQ(AktKem, slot) << "the new spy is the current one";
    ASSERT_NO_FATAL_FAILURE(send_on_mission(*player, 1, 0, "quiet_eyes"));
}

// A campaign from the developer's quick start: its first spy, with no empire met yet, goes to training.
TEST_F(SpyPlay, ACampaignsFirstSpyIsSentToTrainingByPointer) {
    ASSERT_NO_FATAL_FAILURE(open_the_campaigns_espionage());
    save_screenshot(read_frame(), "_spy_campaign");
    ASSERT_NO_FATAL_FAILURE(send_on_mission(*player, 1, 0, "campaign"));
    EXPECT_EQ(int(Kemek[EN][AktKem].sCel), 1) << "the first level";
}

// The screen point of a node's centre as the last frame drew it.
point_t drawn_at(meshid node) {
    PONTTYPE c{}, s{};
    float radius = 0;
    GetObjCenter(&node, &c, &radius);
    if (c.z < 0) TransformPoint(&c, &s);
    return {int(s.x), int(s.y)};
}

// The current spy's figure stands at the front of the ring, drawn over the opened pages, and his name is read on
// the plate under it. The ring turns by itself to the current spy and stays there; before, it turned by positions
// that never moved, never settled, and the pages hid the figures while the names stood in a row on the paper.
TEST_F(SpyPlay, TheCurrentSpysFigureStandsInFrontOfThePagesWithHisNameReadable) {
    ASSERT_NO_FATAL_FAILURE(open_the_campaigns_espionage());
    ASSERT_TRUE(player->until([] { return AktKemKep >= 0 && RaalltKem == AktKemKep; }, 600))
        << "the ring settles on the current spy: place " << AktKemKep << ", settled " << RaalltKem;
    const KepernyonKemekTipus& place = KepernyonKemek[AktKemKep];
    EXPECT_TRUE(place.Latszik);
    EXPECT_LT(place.Atlatszosag, 0.01f) << "the front place is opaque";
    // The blinking name read while it is bright.
    ASSERT_TRUE(player->until([] { return KemNevVillogtato >= 70; }, 300));
    const std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, "_spy_figure");
    const point_t figure = drawn_at(place.Mesh);
    EXPECT_NEAR(figure.x, 320, 8) << "the current spy stands in the middle";
    // The coat against the paper of the same height on the left page, away from the ring.
    const auto pixel = [&frame](int x, int y) { // rows from the bottom
        const uint8_t* p = &frame[(size_t(479 - y) * 640 + size_t(x)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::array<int, 3> paper = pixel(60, figure.y);
    EXPECT_GT(paper[0] + paper[1] + paper[2], 500) << "paper beside the ring";
    // Two bands of the coat beside the dossier's spine, which runs behind the figure's middle.
    const auto not_paper = [&paper](int r, int g, int b) {
        return std::abs(r - paper[0]) + std::abs(g - paper[1]) + std::abs(b - paper[2]) > 90;
    };
    for (int side : {-1, 1}) {
        const int x0 = side < 0 ? figure.x - 20 : figure.x + 10;
        EXPECT_GT(testsupport::gl_share(frame, x0, figure.y - 20, x0 + 10, figure.y + 20, not_paper), 0.8)
            << "the figure is drawn where the paper was, side " << side;
    }
    // The name: light letters on the dark plate, centred two pixels right of its anchor.
    meshid ring_place, anchor;
    ASSERT_TRUE(GetSubMeshid(&SpyPalast, &ring_place, AktKemKep));
    ASSERT_TRUE(GetSubMeshid(&ring_place, &anchor, 0));
    const point_t name = drawn_at(anchor);
    EXPECT_NEAR(name.x, figure.x, 4) << "the name under the figure";
    EXPECT_GT(name.y, figure.y + 30) << "the name under the figure";
    const int half = int(std::strlen(Kemek[EN][AktKem].sNev)) * 3;
    const int x0 = name.x + 2 - half, x1 = name.x + 2 + half;
    EXPECT_GT(text_share(frame, x0, name.y - 2, x1, name.y + 3), 0.1) << "the letters of the name";
    const double plate = testsupport::gl_share(frame, x0, name.y - 5, x1, name.y - 3,
                                               [](int r, int g, int b) { return r + g + b < 200; });
    EXPECT_GT(plate, 0.6) << "a dark plate behind the name";
}

} // namespace
} // namespace spy_play_gl_test
