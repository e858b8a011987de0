// A Normal campaign's start on the generated set, played headless in the program's own main loop: the player orders
// a squadron of fighters, then a warship of the starting designs, then a colony ship on the home planet's ship line,
// one after the other, as a user does from the production panel. Each costs money and takes days, and a starting
// empire can pay for all three with money to spare.
#include "sources_base/design/design.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "tests/support/playtest/playtest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A design of the player that is listed and whose hull the player has developed, chosen by its role.
int starting_design(bool (*role)(const TervTipus&)) {
    for (int d = 1; d <= OsszHanyTerv[EN]; ++d) {
        const TervTipus& t = Tervek[EN][d];
        if (t.tTipus < 0 || !(t.tLathato & 1) || t.tAlapTalalmany < 1 || t.tAlapTalalmany > 192) continue;
        if (Talalmanyok[t.tAlapTalalmany].rProjectAllapot[EN] == 5 && role(t)) return d;
    }
    return 0;
}

struct order_t {
    const char* what;
    bool (*role)(const TervTipus&);
    int least_days, most_days; // how long it may take on the home planet
    int design = 0, price = 0, time = 0, ordered = -1, delivered = -1;
    double money_before = 0, money_after = 0;
};

TEST(ProductionPlay, AStartingEmpireAffordsAndBuildsItsFirstDesignsInDaysAndWeeks) {
    if (!std::filesystem::exists(std::filesystem::path(QTV_GENERATED_SET) / "datagen.stamp"))
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    std::vector<order_t> orders = {
        {"fighters", [](const TervTipus& t) { return t.tVadasz != 0; }, 1, 7},
        {"warship", [](const TervTipus& t) {
             return t.tTipus == 1 && !t.tVadasz && !t.tKolonizalo && !t.tTerraformalo && !t.tUrbazis && t.tEro > 0;
         }, 7, 28},
        {"colony ship", [](const TervTipus& t) { return t.tKolonizalo != 0; }, 1, 14},
    };
    double start_money = 0;
    size_t next = 0;
    testsupport::playtest_options_t o;
    o.campaign = 1;
    o.difficulty = 2;
    o.days = 60;
    o.set = QTV_GENERATED_SET;
    o.script = [&](int day) {
        const int home = testsupport::playtest_home();
        if (home == 0) return;
        if (day == 0) {
            start_money = Money[EN];
            for (order_t& r : orders) {
                r.design = starting_design(r.role);
                if (r.design == 0) continue;
                r.price = Tervek[EN][r.design].tAr;
                r.time = Tervek[EN][r.design].tGyartasIdo;
            }
        }
        if (next < orders.size() && orders[next].ordered >= 0 &&
            HanyHajoVanATervbol(EN, 0, orders[next].design) > 0) {
            orders[next].delivered = day;
            orders[next].money_after = Money[EN];
            ++next;
        }
        if (next < orders.size() && orders[next].ordered < 0 && orders[next].design > 0 &&
            Bolygok[home].pGyartas.pProdTerv[0][0] == 0) {
            orders[next].ordered = day;
            orders[next].money_before = Money[EN];
            testsupport::playtest_build_ship(home, orders[next].design);
        }
    };
    const testsupport::playtest_result_t r = testsupport::play_headless(o);
    ASSERT_TRUE(r.started);

    EXPECT_EQ(start_money, 80000) << "a Normal campaign's starting money";
    int total = 0;
    for (const order_t& x : orders) {
        ASSERT_GT(x.design, 0) << "a starting design for the " << x.what;
        EXPECT_GT(x.price, 0) << x.what << " cost money";
        EXPECT_GT(x.time, 0) << x.what << " take work";
        total += x.price;
        ASSERT_GE(x.delivered, 0) << x.what << " built within " << o.days << " days";
        const int days = x.delivered - x.ordered;
        EXPECT_GE(days, x.least_days) << x.what;
        EXPECT_LE(days, x.most_days) << x.what;
    }
    // The line pays for a unit as it works on it; the fighters come before the month's first income.
    EXPECT_LE(orders[0].money_after, orders[0].money_before - 0.9 * orders[0].price) << "the fighters were paid for";
    EXPECT_LE(total, start_money / 4) << "the first three units take no more than a quarter of the starting money";
}

} // namespace
