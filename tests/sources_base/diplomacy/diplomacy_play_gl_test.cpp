// The diplomacy screen played as a user plays it on the generated data set, in this process: the program's own
// start-up and main loop, input only as platform events, the tables read back between frames. From the galaxy map
// the screen is opened by the top bar's screen menu; where the main menu stands, the screen says how its lists are
// worked (the button held on a word, let go on the choice). A gift of credits, a greeting and a declaration of war
// are each composed by holding the button on the main menu's word and letting go on the choice, sent by a click on
// Send, and their answers read where the screen writes them: words of the answer the other empire gave, yes or no,
// that took effect in the world (the credits moved, the other ruler's view of the talks, the treaty state war).
// Between two messages the screen says when the next may go. In Silent Ledger, whose neighbour is known from the
// start, and in a campaign after its first contact.
#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/drawn_words.h"
#include "tests/support/game_player.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace diplomacy_play_gl_test {
namespace {

using testsupport::player_t;
using testsupport::point_t;
using testsupport::read_frame;
using testsupport::save_screenshot;

using DiplomacyPlay = testsupport::program_here_test_t;

// Text (6, group, item) of the diplomacy screen's words.
std::string words(int group, int item) { return static_cast<const char*>(GetString(6, group, item)); }

// The middle of entry i of a laid-out menu.
point_t menu_entry(int menu, int i) {
    const MenuElrendezes e = MenuElrendez(menu);
    const int rows = e.sorok > 0 ? e.sorok : 1;
    return {Menuk[menu].X + (i / rows) * e.oszlopszel + 8,
            Menuk[menu].Y + (i % rows) * e.sormagassag + e.sormagassag / 2 - 2};
}

// The entry of the menu whose code is the given one; -1 when none.
int entry_with_code(int menu, int code) {
    for (int i = 0; i < std::min(Menuk[menu].Hany, int(DIP_MENUPONT_MAX)); ++i)
        if (Menuk[menu].Pontok[i].Kod == code) return i;
    return -1;
}

// Whether the menu was laid out in the frame's first pass (the second writes the texts of those).
bool laid_out(int menu) {
    const int n = std::clamp(MenuHanyVan, 0, 10);
    return std::find(MenuKirakottak, MenuKirakottak + n, menu) != MenuKirakottak + n && Menuk[menu].Nyitva &&
           Menuk[menu].Hany > 0;
}

std::string block_text(const KirakoTombTipus& b) {
    std::string s;
    for (int i = 0; i < std::clamp(b.Hany, 0, int(DIP_SZOVEG_SOROK)); ++i) s += std::string(b.Sorok[i]) + " ";
    return s;
}

std::string squeezed(const std::string& s) {
    std::istringstream in(s);
    std::string word, out;
    while (in >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

// The paragraphs of the answers' text file (text slot 2, loaded while the screen shows) by their keys.
std::multimap<std::string, std::string> answer_paragraphs() {
    std::multimap<std::string, std::string> texts;
    const std::vector<char>& buffer = DiplomaciaFilePufferek[2];
    std::istringstream in(std::string(buffer.data(), strnlen(buffer.data(), buffer.size())));
    std::string line, key, paragraph;
    const auto close = [&] {
        if (!key.empty() && !paragraph.empty()) texts.emplace(key, squeezed(paragraph));
        paragraph.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line[0] == '-') {
            paragraph += " " + line.substr(2);
            continue;
        }
        close();
        key = !line.empty() && (line[0] == '#' || line[0] == 'A') ? line : "";
    }
    close();
    return texts;
}

std::string as_pattern(const std::string& paragraph) {
    std::string p;
    for (size_t i = 0; i < paragraph.size(); ++i) {
        if (paragraph.compare(i, 3, "#1#") == 0 || paragraph.compare(i, 3, "#2#") == 0 ||
            paragraph.compare(i, 3, "#3#") == 0) {
            p += ".+";
            i += 2;
        } else if (std::string("\\^$.|?*+()[]{}").find(paragraph[i]) != std::string::npos) {
            p += std::string("\\") + paragraph[i];
        } else {
            p += paragraph[i];
        }
    }
    return p;
}

// Whether the words are one of the answer file's texts for a yes (or a no) to a message of that kind and topic:
// those filed under the kind, the topic and the answer, or the general ones of the answer.
bool answers_as(const std::string& words, int kind, int topic, bool yes) {
    char own[16], general[8];
    std::snprintf(own, sizeof own, "#%03d/%03d/%03d", kind, topic, yes ? 1 : 0);
    std::snprintf(general, sizeof general, "A%03d/", yes ? 1 : 0);
    for (const auto& [key, paragraph] : answer_paragraphs())
        if ((key.rfind(own, 0) == 0 || key.rfind(general, 0) == 0) &&
            std::regex_match(squeezed(words), std::regex(as_pattern(paragraph))))
            return true;
    return false;
}

// The share of the box's pixels that are written text (light grey to white) in the frame.
double text_share(const std::vector<uint8_t>& frame, int x0, int y0, int x1, int y1) {
    return testsupport::gl_share(frame, x0, y0, x1, y1, [](int r, int g, int b) { return r > 150 && g > 150 && b > 150; });
}

// The gift list's sums (menu 2), in its order.
constexpr int gift_sums[6] = {10000, 20000, 50000, 100000, 200000, 400000};

class dialogue_t {
  public:
    dialogue_t(player_t& player, testsupport::LegacyHost& host, const std::string& where)
        : player_(player), host_(host), where_(where) {}

    DipPlayerTipus& contact() const { return AktPlayerek[PlayerSelected]; }
    int empire() const { return GetPlayerNr(PlayerSelected); }

    // The screen from the galaxy map by the top bar's screen menu, open with a contact selected and its main menu
    // shown; the words beside the menu say how it is worked.
    void open() {
        ASSERT_TRUE(testsupport::choose_in_screen_menu(player_, SCREEN_DIPLOMACY)) << where_;
        ASSERT_TRUE(host_.frames_until([] { return AktKep == SCREEN_DIPLOMACY && !Atlepes && dipKINYITVA; }, 400))
            << where_ << ": screen " << AktKep;
        ASSERT_TRUE(player_.until([] { return PlayerSelected >= 0 && Menuk[0].Hany == 6; }, 400))
            << where_ << ": a contact selected and the main menu";
        player_.move({320, 200});
        ASSERT_TRUE(player_.until([] { return SzinallitoDesignTablazat[9] >= 100; }, 400)) << "the menu faded in";
        EXPECT_EQ(Diplomacy_MenuHint(), words(11, 1) + "\n" + words(11, 2)) << where_;
        const std::vector<uint8_t> frame = read_frame();
        save_screenshot(frame, "_diplomacy_" + where_);
        EXPECT_GT(text_share(frame, 150, 425, 300, 445), 0.05) << where_ << ": the words beside the main menu";
    }

    // The main menu's entry held, the pointer moved along the lists it opens and let go on the last: the offer is
    // composed and shows as ready with its Send.
    void compose(int main_entry, const std::vector<std::pair<int, int>>& lists) {
        player_.press(menu_entry(0, main_entry));
        for (size_t k = 0; k < lists.size(); ++k) {
            const auto [menu, code] = lists[k];
            ASSERT_TRUE(player_.until([menu = menu] { return Menuk[menu].Nyitva && Menuk[menu].Hany > 0; }, 100))
                << where_ << ": list " << menu << " opens while the button is held";
            const int i = code < 0 ? 0 : entry_with_code(menu, code);
            ASSERT_GE(i, 0) << where_ << ": code " << code << " in list " << menu;
            // Over the last list the pointer goes down every entry and back up to the choice; the lists stay on the
            // screen under it and light the entry it is over.
            // The gift's sums beyond the treasury are greyed and never lit: the pointer passes over the others.
            std::vector<int> path;
            if (k + 1 == lists.size())
                for (int j = 0; j < Menuk[menu].Hany; ++j)
                    if (menu != 2 || j >= 6 || gift_sums[j] <= MoneyMennyi(EN, 0)) path.push_back(j);
            path.push_back(i);
            for (const int j : path) {
                player_.move(menu_entry(menu, j));
                player_.frames(4);
                ASSERT_TRUE(laid_out(menu) && Menuk[menu].Kivalasztott == j)
                    << where_ << ": list " << menu << " drawn with entry " << j << " lit under the pointer";
            }
        }
        EXPECT_EQ(Diplomacy_MenuHint(), "") << "no words over the lists while they are open";
        save_screenshot(read_frame(), "_diplomacy_" + where_ + "_list_" + std::to_string(lists.back().first));
        player_.release();
        ASSERT_TRUE(player_.until([] { return Keszazajanlat; }, 100)) << where_ << ": an offer composed";
        player_.frames(20);
        EXPECT_EQ(block_text(KeszAjanlat).find("Radio engineers"), std::string::npos) << block_text(KeszAjanlat);
        save_screenshot(read_frame(), "_diplomacy_" + where_ + "_composed_" + std::to_string(main_entry));
    }

    // Send clicked; the answer awaited (the screen says so) and read where it is written. Answers yes or no.
    bool send_and_read_answer(const std::string& what) {
        player_.click(menu_entry(40, 0));
        EXPECT_FALSE(Keszazajanlat) << what << " sent";
        if (contact().ValaszraVar) {
            EXPECT_EQ(Diplomacy_MenuHint(), words(11, 3) + "\n" + words(11, 4));
        }
        EXPECT_TRUE(player_.until([this] { return contact().ValaszVan != 0; }, 200)) << what << ": the answer";
        player_.move({320, 200});
        EXPECT_TRUE(player_.until([] { return Szoveg5 && thmstransp >= 127.0f; }, 200)) << what << ": written";
        player_.frames(2);
        const std::vector<uint8_t> frame = read_frame();
        save_screenshot(frame, "_diplomacy_" + where_ + "_" + what + "_answer");
        const int lines = std::clamp(ValaszSzoveg.Hany, 1, int(DIP_SZOVEG_SOROK));
        EXPECT_GT(text_share(frame, 10, 40, 430, 40 + 14 * lines), 0.02) << what << ": the answer written at the top";
        answer_ = block_text(ValaszSzoveg);
        const DiplomaciaiValaszTipus& v = contact().FogadottValasz;
        const bool yes = v.IgenVagyNem != 0;
        EXPECT_TRUE(answers_as(answer_, v.Tipus, v.Tipus >= 1 && v.Tipus <= 3 ? 0 : v.Data1, yes))
            << what << ": \"" << answer_ << "\" is no " << (yes ? "yes" : "no") << " of the answers' file";
        reason_ = v.Miert;
        // OK read: in a paused game the five days until the next message have not passed, and the screen says so.
        player_.click(menu_entry(47, 0));
        EXPECT_EQ(contact().ValaszVan, 0) << what;
        player_.frames(4);
        if (IdoPause) {
            const int days = (contact().UtolsoUzenetIdo + 250 - Ido + 49) / 50;
            EXPECT_EQ(Diplomacy_MenuHint(), words(11, 5) + "\n" + "can go in " + std::to_string(days) +
                                                (days == 1 ? " day." : " days."));
        }
        return yes;
    }

    // The days pass until the main menu is offered again.
    void until_free() {
        EXPECT_TRUE(player_.until([] { return Menuk[0].Hany == 6 && Diplomacy_MenuHint().rfind(words(11, 1), 0) == 0; },
                                  2000))
            << where_ << ": the main menu again after five days, not " << Diplomacy_MenuHint();
        player_.frames(10);
    }

    const std::string& answer() const { return answer_; }
    // The reason the answer gave: for talk, how the ruler took it (0 annoyed).
    int reason() const { return reason_; }

  private:
    player_t& player_;
    testsupport::LegacyHost& host_;
    std::string where_, answer_;
    int reason_ = -1;
};

int main_entry_of(int opens, int from = 0) {
    for (int i = from; i < Menuk[0].Hany; ++i)
        if (Menuk[0].Pontok[i].Almenu == opens) return i;
    return -1;
}

// The three messages on the screen opened from the galaxy map, each followed by its answer and its effect.
void gift_talk_and_treaty(player_t& player, testsupport::LegacyHost& host, const std::string& where) {
    dialogue_t d(player, host, where);
    ASSERT_NO_FATAL_FAILURE(d.open());
    const int s = d.empire();
    ASSERT_GE(s, 1);

    // A gift of 10.000 credits, sent and answered in a paused game: the credits move exactly when it is taken.
    player.key(SDLK_SPACE);
    ASSERT_TRUE(IdoPause) << "paused";
    const int gift = main_entry_of(1, 3);
    ASSERT_EQ(gift, 4) << "the main menu's fifth word gives";
    ASSERT_NO_FATAL_FAILURE(d.compose(gift, {{1, -1}, {2, -1}}));
    const double before = MoneyMennyi(EN, 0), theirs = MoneyMennyi(s, 0);
    const bool taken = d.send_and_read_answer("gift");
    EXPECT_EQ(MoneyMennyi(EN, 0), before - (taken ? 10000 : 0)) << d.answer();
    if (taken)
        EXPECT_GT(MoneyMennyi(s, 0), theirs) << d.answer();
    else
        EXPECT_EQ(MoneyMennyi(s, 0), theirs) << d.answer();
    player.key(SDLK_SPACE);
    ASSERT_FALSE(IdoPause);
    d.until_free();

    // Friendly talk while the game runs (greetings at war or in a ceasefire, praise otherwise): the other ruler's
    // view of friendly talks moves, whichever way he took it.
    const int greeted = Viszony[s][EN].vBaratiBeszelgetes;
    const int friendly = GetPlayerViszony(s) <= 2 ? 0 : 2;
    ASSERT_NO_FATAL_FAILURE(d.compose(main_entry_of(19), {{19, friendly}}));
    d.send_and_read_answer("talk");
    // Taken well, the ruler's count of friendly talks rose by 1000; taken ill, it fell by 500, not below 0 (less the
    // fading of the few days that passed, five a day).
    const int talks = Viszony[s][EN].vBaratiBeszelgetes;
    const int expected = d.reason() == 0 ? std::max(greeted - 500, 0) : greeted + 1000;
    EXPECT_LE(talks, expected) << d.answer();
    EXPECT_GE(talks, expected - 100) << d.answer();
    d.until_free();

    // War declared (paused): the treaty state is war both ways and the panel says so.
    player.key(SDLK_SPACE);
    ASSERT_NO_FATAL_FAILURE(d.compose(main_entry_of(41), {{41, 2}}));
    d.send_and_read_answer("war");
    EXPECT_EQ(Viszony[EN][s].vSzovetsegiAllapot, 1);
    EXPECT_EQ(Viszony[s][EN].vSzovetsegiAllapot, 1);
    EXPECT_EQ(GetPlayerViszony(s), 1) << "the panel's treaty line reads war";
    player.key(SDLK_SPACE);
}

// Silent Ledger from the scenario menu: its rival is known from the start.
// The gift list offers only what the treasury holds: the sums beyond it are drawn greyed and never lit under the
// pointer, and a let-go on one composes nothing and says why on the error line. Before, all six were offered, and a
// gift of 400.000 with some 26.000 in hand was sent.
TEST_F(DiplomacyPlay, TheGiftListGreysTheSumsBeyondTheTreasuryAndALetGoOnOneSaysWhy) {
    const std::string started = testsupport::start_scenario_from_menu(*player, *host, "espion");
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    dialogue_t d(*player, *host, "gift_list");
    ASSERT_NO_FATAL_FAILURE(d.open());
    player->key(SDLK_SPACE);
    ASSERT_TRUE(IdoPause) << "paused";
    const double money = MoneyMennyi(EN, 0);
    int affordable = 0;
    while (affordable < 6 && gift_sums[affordable] <= money) ++affordable;
    ASSERT_GE(affordable, 1) << money;
    ASSERT_LT(affordable, 6) << money;
    testsupport::drawn_words_t drawn;
    const int gift = main_entry_of(1, 3);
    player->press(menu_entry(0, gift));
    ASSERT_TRUE(player->until([] { return Menuk[1].Nyitva && Menuk[1].Hany > 0; }, 100));
    player->move(menu_entry(1, 0));
    player->frames(4);
    ASSERT_TRUE(player->until([] { return laid_out(2); }, 100)) << "the sums open";
    for (int j = 0; j < 6; ++j) {
        player->move(menu_entry(2, j));
        player->frames(4);
        const bool greyed = j >= affordable;
        EXPECT_EQ(Menuk[2].Kivalasztott == j, !greyed) << "sum " << gift_sums[j] << " lit under the pointer";
    }
    // The pointer on the last sum: the sums beyond the treasury are drawn alike, unlike the first.
    const auto colour_of = [&](int j) {
        for (const testsupport::drawn_text_t& t : drawn.last_frame())
            if (t.text == std::string(Menuk[2].Pontok[j].Szoveg)) return t.colour;
        return 0u;
    };
    ASSERT_NE(colour_of(5), 0u) << drawn.lines();
    EXPECT_EQ(colour_of(affordable), colour_of(5));
    EXPECT_NE(colour_of(0), colour_of(5)) << "a sum beyond the treasury drawn as an offered one";
    save_screenshot(read_frame(), "_diplomacy_gift_list_greyed");
    HibaUzenetSzoveg[0] = 0;
    player->move(menu_entry(2, 5));
    player->frames(2);
    player->release();
    player->frames(10);
    EXPECT_FALSE(Keszazajanlat) << "no gift composed";
    EXPECT_EQ(std::string(HibaUzenetSzoveg),
              "You hold " + std::to_string(int(money)) + " credits, too few to give 400000.");
    save_screenshot(read_frame(), "_diplomacy_gift_refused");
    // An offered sum still composes the gift.
    ASSERT_NO_FATAL_FAILURE(d.compose(gift, {{1, -1}, {2, -1}}));
}

TEST_F(DiplomacyPlay, SilentLedgersRivalTakesAGiftAGreetingAndAWarByPointer) {
    const std::string started = testsupport::start_scenario_from_menu(*player, *host, "espion");
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    ASSERT_GT(KigyujtPlayerek(), 0) << "the rival is a contact";
    gift_talk_and_treaty(*player, *host, "silent_ledger");
}

// A campaign from the developer's quick start, played by the explorer until an empire is met.
TEST_F(DiplomacyPlay, ACampaignsFirstContactTakesAGiftAGreetingAndAWarByPointer) {
    restart("sound=0\ndebugmode=1\ncampaign=1\n");
    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
    testsupport::explorer_play_t play(*player);
    ASSERT_TRUE(play.until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && KigyujtPlayerek() > 0; }, 360,
                           testsupport::catch_up_frame_ms))
        << "an empire met in the first year";
    player->frames(4);
    gift_talk_and_treaty(*player, *host, "campaign");
}

} // namespace
} // namespace diplomacy_play_gl_test
