// The battles a player does not see, played headless in the program's own main loop on the generated set
// (tests/support/playtest): what he reads of them on the ticker and in his messages.
#include "sources_base/galaxy/battle_news.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "tests/support/playtest/playtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace battle_news_play_test {
namespace {

bool generated_set_missing() {
    return !std::filesystem::exists(std::filesystem::path(QTV_GENERATED_SET) / "datagen.stamp");
}

std::string planet_name(int p) { return std::string(Bolygok[p].pNev, strnlen(Bolygok[p].pNev, sizeof Bolygok[p].pNev)); }

// Scylla Passage as a player who gives no orders meets it: the hive's troops overrun his outlying planets, each
// landing settled at once (its troops five times the planet's defence). Each loss is told on the ticker as an
// overrun (it read "The attack on Arvek was crushed" as Arvek fell) and by a message that stays, naming the planet
// and the empire that took it (the planets turned to the enemy with no message). The attackers keep their troops:
// a landing that wins takes its units back aboard, as a landing does.
TEST(BattleNewsPlay, ScyllaPassagesPlanetsOverrunOutOfSightAreToldOnTheTickerAndByAMessage) {
    if (generated_set_missing()) GTEST_SKIP() << "the generated set is not written";
    struct lost_t {
        std::string planet, taker;
        int day;
        bool troops_aboard; // a fleet of the taker's by the planet still carries troops
    };
    std::vector<lost_t> lost;
    std::vector<int> owners;
    std::vector<std::string> ticker, queued;
    testsupport::playtest_options_t o;
    o.scenario = "scylla";
    o.days = 330;
    o.set = QTV_GENERATED_SET;
    o.script = [&](int day) {
        if (owners.empty()) owners.assign(size_t(HanyBolygo) + 1, -1);
        for (int p = 1; p <= HanyBolygo; ++p) {
            const int owner = Bolygok[p].pTulaj;
            if (owners[size_t(p)] == EN && owner != EN) {
                bool aboard = false;
                for (int f = 1; f <= OsszHanyFlotta; ++f)
                    aboard = aboard || (FlottaHasznalt(f) && Flottak[f].fTulaj == owner && Flottak[f].fHanyTank > 0 &&
                                        std::abs(Flottak[f].fx - Bolygok[p].px) + std::abs(Flottak[f].fy - Bolygok[p].py) < 6);
                lost.push_back({planet_name(p), BattleNewsEmpire(owner), day, aboard});
            }
            owners[size_t(p)] = owner;
        }
        for (int i = 0; i < UzenetekSzama; ++i) {
            const std::string m = std::string(Uzenetek[i].Param[1]) + " / " + Uzenetek[i].Param[2];
            if (Uzenetek[i].Fajta == BATTLE_NEWS_PLANET_LOST && std::find(queued.begin(), queued.end(), m) == queued.end())
                queued.push_back(m);
        }
        for (int i = 1; i <= std::min(int(UzenetekDbHistory), 10); ++i) {
            const std::string line(ScrollUzenetekHistory[i].szoveg, strnlen(ScrollUzenetekHistory[i].szoveg, 56));
            if (std::find(ticker.begin(), ticker.end(), line) == ticker.end()) ticker.push_back(line);
        }
    };
    const testsupport::playtest_result_t r = testsupport::play_headless(o);
    ASSERT_TRUE(r.started);
    ASSERT_GE(lost.size(), 2u) << "the hive takes planets of the player's in its first year";
    std::string seen;
    for (const std::string& line : ticker) seen += "\n  " + line;
    for (const lost_t& l : lost) {
        SCOPED_TRACE(l.planet + ", day " + std::to_string(l.day));
        EXPECT_NE(std::find(ticker.begin(), ticker.end(), l.planet + " was overrun by the enemy"), ticker.end())
            << "the ticker's lines:" << seen;
        EXPECT_EQ(std::find(ticker.begin(), ticker.end(), "The attack on " + l.planet + " was crushed"), ticker.end());
        EXPECT_NE(std::find(queued.begin(), queued.end(), l.planet + " / " + l.taker), queued.end())
            << "a message names the planet and the " << l.taker;
        EXPECT_TRUE(l.troops_aboard) << "the landing's units back aboard their fleet";
    }
    EXPECT_EQ(queued.size(), lost.size()) << "one message a planet lost";
    EXPECT_EQ(std::count_if(r.messages.begin(), r.messages.end(),
                            [](const testsupport::playtest_message_t& m) { return m.kind == BATTLE_NEWS_PLANET_LOST; }),
              long(lost.size()));
}

} // namespace
} // namespace battle_news_play_test
