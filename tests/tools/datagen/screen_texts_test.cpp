// The texts the diplomacy screen looks up in the generated text files, found as the screen finds them: every offer
// the menus can compose, under every mood the composing rule gives it, every offer the computer players send, every
// answer with each of its reasons and the counter-offer, shows a text of its own instead of the line-fault notice.
// Every text the espionage and trade screens ask by number is in the generated tables. The messages screen's list
// shows each message's subject once.
#include "tools/datagen/datagen.h"

#include "sources_base/computer/mi.h"
#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/messages/messages.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/diplomacy_world.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <utility>

namespace screen_texts_test {
namespace {

namespace fs = std::filesystem;

// The contact whose standing the cases set: empire 2 of a world of five, the local player empire 1.
constexpr int other = 2;

// Every standing of the local player and the contact the rules tell apart: each treaty state, each side clearly the
// stronger or neither, and (for refusals) distrust, many spies caught and bad relations; each case calls the rule
// and gives what it returned.
template <typename Call> std::set<int> over_every_standing(Call call) {
    std::set<int> codes;
    for (int state = 0; state <= 5; ++state)
        for (int power : {3000, 5000, 7000})
            for (int grudge = 0; grudge < 4; ++grudge) {
                for (int a : {1, other})
                    for (int b : {1, other}) {
                        if (a == b) continue;
                        ViszonyTipus& v = Viszony[a][b];
                        v = testsupport::fresh_relation();
                        v.vSzovetsegiAllapot = uint8_t(state);
                        v.vEroviszony = power;
                        v.vMegbizhatatlan = grudge == 1 ? 2000 : 0;
                        v.vLebukottKemek = grudge == 2 ? 1000 : 0;
                        v.vViszony = grudge == 3 ? 1000 : 5000;
                    }
                codes.insert(call());
            }
    return codes;
}

bool line_fault(const KirakoTombTipus& b) {
    return b.Hany < 1 || std::strncmp(b.Sorok[0], "Radio engineers report", 22) == 0 ||
           std::strncmp(b.Sorok[0], "Due to a sabotage", 17) == 0;
}

std::string block_text(const KirakoTombTipus& b) {
    std::string s;
    for (int i = 0; i < std::min(b.Hany, 5); ++i) s += std::string(b.Sorok[i]) + " ";
    return s;
}

class GeneratedDiplomacyTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        Legacy_ResetAll();
        datagen::output_t out(data.dir.path());
        ASSERT_TRUE(datagen::write_diplomacy_screen(out));
        Diplomacy_LoadTexts();
        testsupport::build_diplomacy_world(5);
    }
    void TearDown() override {
        Diplomacy_FreeTexts();
        Legacy_ResetAll();
    }

    // The treaty proposals (menu 41) and talk topics (menu 19) the menus offer in some treaty state.
    static std::pair<std::set<int>, std::set<int>> menu_topics() {
        std::set<int> treaties, talks;
        FelfedezBirodalom(other, false);
        PlayerSelected = 0;
        FeltoltMenupontokPre();
        for (int state = 0; state <= 5; ++state)
            for (int trade = 0; trade < 2; ++trade)
                for (int month : {Honap, Honap % 12 + 1}) {
                    ViszonyOverrider1 = state;
                    Viszony[1][other].vTradeAgreement = uint8_t(trade);
                    BirodalmiEvfordulok[other] = month;
                    VoltmarUdvozloUzenetEbbenAzEvben[other] = 0;
                    FeltoltMenupontok();
                    for (int i = 0; i < Menuk[41].Hany; ++i) treaties.insert(Menuk[41].Pontok[i].Kod);
                    for (int i = 0; i < Menuk[19].Hany; ++i) talks.insert(Menuk[19].Pontok[i].Kod);
                }
        ViszonyOverrider1 = -1;
        return {treaties, talks};
    }

    static std::string looked_up(int file, int kind, int topic, int third, int fourth, bool fallback) {
        KirakoTombTipus b{};
        GetSzoveg(file, b, kind, topic, third, fourth, "Solarian", "the Shinari", "a planet", fallback, -1);
        if (line_fault(b)) return "";
        return block_text(b);
    }

    testsupport::LegacyDataDir data;
};

TEST_F(GeneratedDiplomacyTexts, EveryOfferTheMenusComposeFindsItsOwnText) {
    const auto [treaties, talks] = menu_topics();
    // The menus offer every treaty topic but none in state 0, and the talk of every topic but 5 and 7.
    EXPECT_EQ(treaties, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(talks, (std::set<int>{0, 1, 2, 3, 4, 6, 8, 9}));
    // The screen takes the mood of treaties and talk as for kind 0 and of everything with items as for kind 3.
    const std::set<int> talk_moods =
        over_every_standing([] { return MiertValaszoltAztAmitValaszolt(1, other, 2, DIP_SZERZODES, false); });
    const std::set<int> item_moods =
        over_every_standing([] { return MiertValaszoltAztAmitValaszolt(1, other, 2, DIP_AJANDEK, false); });
    EXPECT_EQ(talk_moods.size(), 3u);
    EXPECT_EQ(item_moods.size(), 7u);
    const struct {
        int kind;
        std::set<int> topics;
        const std::set<int>& moods;
    } offers[] = {{DIP_SZERZODES, treaties, talk_moods},
                  {DIP_BESZELGETES, talks, talk_moods},
                  {DIP_CSERE, {0}, item_moods},
                  {DIP_KOVETELES, {0}, item_moods},
                  {DIP_AJANDEK, {0}, item_moods}};
    for (const auto& o : offers)
        for (int topic : o.topics)
            for (int mood : o.moods) {
                const std::string text = looked_up(0, o.kind, topic, mood, -1, false);
                EXPECT_NE(text, "") << "offer of kind " << o.kind << ", topic " << topic << ", mood " << mood;
                EXPECT_NE(text.find("Solarian"), std::string::npos) << text;
                EXPECT_EQ(text.find("#1#"), std::string::npos) << text;
            }
}

TEST_F(GeneratedDiplomacyTexts, EveryOfferTheComputerPlayersSendFindsItsText) {
    // The computer players propose every treaty topic and talk of topics 1 to 4, 6 and 8, each with the mood the rule
    // gives its own kind.
    const struct {
        int kind;
        std::set<int> topics;
    } offers[] = {{DIP_SZERZODES, {0, 1, 2, 3, 4, 5, 6, 7, 8}}, {DIP_BESZELGETES, {1, 2, 3, 4, 6, 8}}};
    for (const auto& o : offers) {
        const int kind = o.kind;
        const std::set<int> moods =
            over_every_standing([kind] { return MiertValaszoltAztAmitValaszolt(other, 1, 2, kind, false); });
        for (int topic : o.topics)
            for (int mood : moods)
                EXPECT_NE(looked_up(1, kind, topic, mood, -1, false), "")
                    << "message of kind " << kind << ", topic " << topic << ", mood " << mood;
    }
}

TEST_F(GeneratedDiplomacyTexts, EveryAnswerFindsATextWithItsReason) {
    const struct {
        int kind;
        std::set<int> topics;
    } answered[] = {{DIP_SZERZODES, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                    {DIP_CSERE, {0}},
                    {DIP_KOVETELES, {0}},
                    {DIP_AJANDEK, {0}},
                    {DIP_BESZELGETES, {0, 1, 2, 3, 4, 6, 8, 9}}};
    std::set<std::string> refusals;
    for (const auto& a : answered)
        for (bool yes : {true, false}) {
            const int kind = a.kind;
            const std::set<int> reasons = over_every_standing(
                [kind, yes] { return MiertValaszoltAztAmitValaszolt(1, other, 3, kind, yes); });
            for (int topic : a.topics)
                for (int reason : reasons) {
                    const std::string text = looked_up(2, kind, topic, yes ? 1 : 0, reason, true);
                    EXPECT_NE(text, "") << "answer to kind " << kind << ", topic " << topic << ", "
                                        << (yes ? "yes" : "no") << ", reason " << reason;
                    // The general answers serve every kind: a pact proposed or a gift is not answered as a demand.
                    if (kind != DIP_KOVETELES) {
                        EXPECT_EQ(text.find("demand"), std::string::npos)
                            << "answer to kind " << kind << ", topic " << topic << ": " << text;
                    }
                    if (!yes && kind == DIP_KOVETELES) refusals.insert(text);
                }
        }
    // Each reason of a refusal reads differently.
    EXPECT_EQ(refusals.size(), 6u);
}

// A counter-offer is put to the player with its race and its two items: the screen asks the counter-offer answers
// for the one key it has, with the party's name and the items filled in.
TEST_F(GeneratedDiplomacyTexts, ACounterOfferFindsItsTextWithItsItems) {
    KirakoTombTipus b{};
    GetSzoveg(3, b, 0, 0, -1, -1, "Solarian", "500 credits", "a planet", false, 0);
    ASSERT_FALSE(line_fault(b)) << block_text(b);
    const std::string text = block_text(b);
    for (const char* part : {"Solarian", "500 credits", "a planet"}) EXPECT_NE(text.find(part), std::string::npos) << text;
    EXPECT_EQ(text.find('#'), std::string::npos) << text;
}

// Every text of the espionage and trade screens' tables that their sources ask for by number exists in the
// generated text files: the helpers that look a text up by group and item, the pairs of the reports' lines, the
// tooltips of their zones by item, the items counted on from a number (each of a loop's four), and the spy
// screen's training and target names.
TEST(GeneratedScreenTexts, EveryEspionageAndTradeLookupFindsItsText) {
    Legacy_ResetAll();
    testsupport::LegacyDataDir data;
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_texts(out));
    StringReadAll();
    const fs::path sources = fs::path(QTV_DATA_DIR).parent_path() / "sources_base";
    const struct {
        int section;
        const char* folder;
    } screens[] = {{7, "espionage"}, {8, "trade"}};
    // A group and an item as numbers, optionally "+ i" for the four of a loop; the pairs' second ones after them.
    const std::regex single(R"((?:spyview_text|spyview_format|spyscr_text|trascr_text|trascr_cimke)\((\d+), (\d+)( \+ i)?)");
    const std::regex pair(R"(\b(?:ket|formatos)\((\d+), (\d+), \d+, (\d+), (\d+))");
    const std::regex failure(R"(spyview_kudarc\((\d+), (\d+), (\d+), (\d+))");
    const std::regex zone(R"((?:spyscr_zone|\bzone)\(\d+, [^,;]+, [^,;]+, [^,;]+, [^,;]+, (\d+), (?:true|false)\))");
    int asked = 0;
    const auto expect = [&asked](int section, int group, int item, const std::string& where) {
        ++asked;
        const bool in_table = group >= 1 && group <= STRING_GROUPS && item >= 1 && item <= STRING_ITEMS;
        EXPECT_TRUE(in_table && std::string(GetString(section, group, item)) != "")
            << "text " << section << " " << group << " " << item << " asked in " << where;
    };
    for (const auto& screen : screens)
        for (const auto& entry : fs::directory_iterator(sources / screen.folder)) {
            if (entry.path().extension() != ".cpp") continue;
            std::ifstream in(entry.path());
            const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string where = entry.path().filename().string();
            const auto each = [&code](const std::regex& r, const auto& take) {
                for (auto m = std::sregex_iterator(code.begin(), code.end(), r); m != std::sregex_iterator(); ++m)
                    take(*m);
            };
            each(single, [&](const std::smatch& m) {
                for (int d = 0; d < (m[3].matched ? 4 : 1); ++d)
                    expect(screen.section, std::stoi(m[1]), std::stoi(m[2]) + d, where);
            });
            for (const std::regex* r : {&pair, &failure})
                each(*r, [&](const std::smatch& m) {
                    expect(screen.section, std::stoi(m[1]), std::stoi(m[2]), where);
                    expect(screen.section, std::stoi(m[3]), std::stoi(m[4]), where);
                });
            each(zone, [&](const std::smatch& m) { expect(screen.section, 1, std::stoi(m[1]), where); });
        }
    for (int i = 1; i <= 10; ++i) expect(7, 6, i, "the training and target names");
    // The scan found the screens' lookups (over a hundred and fifty of them).
    EXPECT_GT(asked, 150);
    Legacy_ResetAll();
}

// The diplomacy screen's wait until the next message is counted in words that fit the count.
TEST(GeneratedScreenTexts, TheWaitForTheNextDiplomaticMessageReadsInDays) {
    Legacy_ResetAll();
    testsupport::LegacyDataDir data;
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_texts(out));
    StringReadAll();
    EXPECT_EQ(Diplomacy_NextMessageHint(1), "Your next message to them\ncan go in 1 day.");
    EXPECT_EQ(Diplomacy_NextMessageHint(4), "Your next message to them\ncan go in 4 days.");
    Legacy_ResetAll();
}

// The messages screen lists each message by its sender (heading 1) over its subject (heading 2) and a third line:
// the third line never repeats the subject.
TEST(GeneratedMessageHeadings, EveryKindListsItsSubjectOnce) {
    Legacy_ResetAll();
    testsupport::LegacyDataDir data;
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_story_messages(out));
    LoadMessagesFile();
    ASSERT_GT(HanyUzenetFajta, 100);
    const auto heading = [](const auto& h) {
        std::string s(h, strnlen(h, 20));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    for (int i = 0; i < HanyUzenetFajta; ++i) {
        const UzenetFajtaTipus& k = UzenetFajtak[i];
        SCOPED_TRACE("kind " + std::to_string(k.Szam));
        EXPECT_NE(heading(k.Fejlec1), "");
        EXPECT_NE(heading(k.Fejlec2), "");
        EXPECT_NE(heading(k.Fejlec3), heading(k.Fejlec2));
    }
    Legacy_ResetAll();
}

} // namespace
} // namespace screen_texts_test
