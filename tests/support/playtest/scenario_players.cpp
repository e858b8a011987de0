// The players fit for a single scenario's goal (see playtest.h): the striker, who gathers one strike force with tanks
// and sends it against what the goal names, and the trader, who settles as the explorer does and runs its planets
// as the money goal's words say.
#include "tests/support/playtest/playtest.h"

#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

// The money the striker keeps for its planets' upkeep when it orders ships and tanks.
constexpr int32_t striker_reserve = 5000;
// Units a production order asks for at most: the line is busy for weeks with that many.
constexpr int striker_order = 10;
// The force sets out once gathered, not before this day: the first orders of the home fleets take a few days.
constexpr int striker_first_day = 12;
// The tanks a taken planet keeps, and the home.
constexpr int striker_garrison = 10;
// Fewer tanks aboard than this take no planet: the force goes home for more.
constexpr int striker_fewest_tanks = 10;

float distance_between(float x1, float y1, float x2, float y2) { return std::hypot(x1 - x2, y1 - y2); }

// The tanks of a design at a place: a fleet, or minus a planet.
int tanks_at(int place, int design) {
    int n = 0;
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTerv == design && Tankok[k].kTulaj == place) n += Tankok[k].kDarab;
    return n;
}

bool goal_running(int id) { return st_Story(id, 0) != 0; }

// The planet of the player's a story planet id binds, when another empire holds it: 0 when none.
int planet_to_take(int id) {
    const int p = st_bBinding(id);
    return p >= 1 && p <= playtest_planets() && Bolygok[p].pTulaj != EN ? p : 0;
}

// The fleet of a story fleet id, when the player sees it: 0 when none.
int fleet_in_sight(int id) {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (playtest_foreign_fleet_seen(f) && Flottak[f].fAzonosito == id) return f;
    return 0;
}

} // namespace

int playtest_striker_t::main_fleet() {
    int best = 0;
    for (int f : playtest_player_fleets())
        if (best == 0 || Flottak[f].fOsszEro > Flottak[best].fOsszEro) best = f;
    return best;
}

// What the goal names, as its words name it: the planet to take (goals 362 and 364); the empire to fall (goal
// 361): its planet nearest the home, or once it holds none its fleet in sight nearest the home; the fleet to
// destroy (goal 363) once in sight. A planet, minus a fleet, or 0.
int playtest_striker_t::goal_target() const {
    if (goal_running(362))
        if (const int p = planet_to_take(3621)) return p;
    if (goal_running(364))
        if (const int p = planet_to_take(3641)) return p;
    const BolygoTipus* home = home_ ? &Bolygok[home_] : nullptr;
    const auto from_home = [home](float x, float y) {
        return home ? distance_between(x, y, home->px, home->py) : 0.0f;
    };
    if (goal_running(361))
        for (int v = 3611; v <= 3617; ++v) {
            const int e = st_vGet(v);
            if (e < 1 || e > 18 || e == EN || !BirodalomEl[e]) continue;
            int best = 0;
            float nearest = 1e30f;
            for (int p = 1; p <= playtest_planets(); ++p)
                if (Bolygok[p].pTulaj == e && from_home(Bolygok[p].px, Bolygok[p].py) < nearest)
                    nearest = from_home(Bolygok[p].px, Bolygok[p].py), best = p;
            if (best) return best;
            for (int f = 1; f <= OsszHanyFlotta; ++f)
                if (playtest_foreign_fleet_seen(f) && Flottak[f].fTulaj == e && Flottak[f].fHanyHajo > 0 &&
                    from_home(Flottak[f].fx, Flottak[f].fy) < nearest)
                    nearest = from_home(Flottak[f].fx, Flottak[f].fy), best = -f;
            if (best) return best;
        }
    if (goal_running(363))
        if (const int f = fleet_in_sight(3631)) return -f;
    return 0;
}

void playtest_striker_t::produce() {
    const BolygoGyartasTipus& g = Bolygok[home_].pGyartas;
    // The designs of the hulls developed by now.
    ship_design_ = playtest_strongest_design(1);
    tank_design_ = playtest_strongest_design(2);
    const int ships = playtest_affordable(ship_design_, striker_order, striker_reserve);
    if (ships > 0 && g.pProdTerv[0][0] == 0) playtest_build_ship(home_, ship_design_, ships);
    // Tanks enough to fill the force twice over: one load to land, one waiting at home.
    const int main = main_fleet();
    const int wanted = main ? 2 * Flottak[main].fMaxTank + striker_garrison : striker_garrison;
    const int held = tanks_at(-home_, tank_design_) + (main ? Flottak[main].fHanyTank : 0);
    const int tanks = std::min(playtest_affordable(tank_design_, striker_order, striker_reserve), wanted - held);
    if (tanks > 0 && g.pProdTerv[1][0] == 0) playtest_build_ship(home_, tank_design_, tanks);
}

void playtest_striker_t::day() {
    ++day_;
    playtest_read_messages();
    if (!GameStarted) return;
    if (home_ == 0 || Bolygok[home_].pTulaj != EN) home_ = playtest_home();
    if (home_ == 0) return;
    if (day_ == 1) playtest_automatic_battles();
    produce();

    const int main = main_fleet();
    if (main == 0) return;
    const FlottaTipus& m = Flottak[main];
    const BolygoTipus& h = Bolygok[home_];
    const bool at_home = distance_between(m.fx, m.fy, h.px, h.py) < 20;
    // The other fleets of warships join it before it sets out and whenever it is at home; new ships wait there
    // meanwhile.
    bool gathered = true;
    for (int f : playtest_player_fleets()) {
        if (f == main) continue;
        gathered = false;
        if (Flottak[f].fMozgasTipus == 0 && (!set_out_ || at_home)) playtest_send_fleet_to_fleet(f, main);
    }
    // At home the tanks waiting there go aboard, a garrison left behind: an empty home falls to the first enemy
    // fleet with a tank aboard.
    const int spare = tanks_at(-home_, tank_design_) - striker_garrison;
    if (at_home && spare > 0 && m.fHanyTank < m.fMaxTank)
        playtest_transfer(-home_, main, tank_design_, std::min(spare, m.fMaxTank - m.fHanyTank));
    // A planet taken keeps a garrison of the force's tanks.
    for (int p = 1; p <= playtest_planets(); ++p)
        if (Bolygok[p].pTulaj == EN && p != home_ && Bolygok[p].pTankEro < 40 && m.fHanyTank > striker_garrison &&
            distance_between(m.fx, m.fy, Bolygok[p].px, Bolygok[p].py) < 10)
            playtest_transfer(main, -p, tank_design_, striker_garrison);

    // The target is kept until it is taken or gone.
    const bool holds = current_ > 0 ? Bolygok[current_].pTulaj == current_owner_ && current_owner_ != EN
                                    : current_ < 0 && playtest_foreign_fleet_seen(-current_) &&
                                          Flottak[-current_].fTulaj == current_owner_;
    if (!holds) {
        current_ = goal_target();
        current_owner_ = current_ > 0 ? Bolygok[current_].pTulaj : current_ < 0 ? Flottak[-current_].fTulaj : 0;
    }
    if (day_ < striker_first_day || (!gathered && !set_out_) || (m.fFlags & fCsataban)) return;
    set_out_ = set_out_ || current_ != 0;
    const bool attacking = m.fMozgasTipus == 2;
    if (current_ > 0) {
        // A planet is taken by the tanks landed: without them the force fetches more from home first.
        if (m.fHanyTank < striker_fewest_tanks && tanks_at(-home_, tank_design_) > striker_garrison) {
            if (!at_home && !(m.fMozgasTipus == 1 && m.fCelTipus == 1 && int(m.fCelX) == home_))
                playtest_send_fleet(main, home_);
            return;
        }
        if (!(attacking && m.fCelTipus == 1 && int(m.fCelX) == current_)) playtest_send_fleet(main, current_, true);
    } else if (current_ < 0) {
        if (!(attacking && m.fCelTipus == 2 && int(m.fCelX) == -current_)) playtest_attack_fleet(main, -current_);
    } else if (!at_home && m.fMozgasTipus == 0) {
        playtest_send_fleet(main, home_);
    }
}

void playtest_trader_t::day() {
    explorer_.peaceful_day();
    if (!GameStarted) return;
    // The words' tax rate and programme on every planet, set again each month for the planets settled since.
    if (day_++ % 30 != 0) return;
    playtest_set_tax(playtest_money_hint.tax);
    playtest_set_autobuild(playtest_money_hint.programme);
}

} // namespace testsupport
