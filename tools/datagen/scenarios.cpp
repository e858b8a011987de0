// The single scenarios of the scenario menu: fourteen of our own design, one for each of the menu's fixed names,
// each a scenario file (".scn") with its game settings, empires, planets with their buildings and garrisons, fleets
// and goal, its description (".dsc") and its picture; and the default best-times tables ("fabscr.txt") that the menu's highscore table shows.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/scenario_worlds.h"
#include "tools/writers/scenario_menu_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace datagen {

namespace {

// The home buildings of a colony (hub, farms, power, factories, defences) and of an outpost.
constexpr int home_buildings[] = {1, 2, 2, 4, 6, 19, 52, 52, 14, 10};
constexpr int outpost_buildings[] = {1, 2, 4};

const char* const name_starts[] = {"Ke", "Os", "Va", "Tir", "Mo", "Del", "Ar", "Su", "Pha", "Lo", "Ny", "Cor"};
const char* const name_ends[] = {"this", "sar", "lune", "dor", "ra", "vek", "mis", "ton", "ria", "quen", "bal", "ux"};

std::string decimal(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(v));
    return text;
}

std::string row(const char* keyword, const std::vector<int>& values) {
    std::string line = keyword;
    for (int v : values) line += " " + std::to_string(v);
    return line;
}

} // namespace

// Homes on a circle, the other planets spread within the world's disc, the world's spacing apart.
std::vector<scenario_place_t> scenario_galaxy(const scenario_world_t& s) {
    random_t rnd(s.seed);
    std::vector<scenario_place_t> places;
    const int empires = int(s.empires.size());
    const float turn = float(rnd.unit() * 6.283185307179586);
    for (int e = 1; e <= empires; ++e) {
        const float a = turn + 6.2831853f * float(e - 1) / float(empires);
        places.push_back({std::round(s.home_radius * std::cos(a)), std::round(s.home_radius * std::sin(a)), e, true, {}});
    }
    const int r = int(s.radius);
    while (int(places.size()) < s.planets) {
        const float x = float(int(rnd.below(uint32_t(2 * r + 1))) - r), y = float(int(rnd.below(uint32_t(2 * r + 1))) - r);
        if (x * x + y * y > s.radius * s.radius) continue;
        bool clear = true;
        for (const scenario_place_t& p : places)
            clear = clear && (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) >= s.spacing * s.spacing;
        if (clear) places.push_back({x, y, 0, false, {}});
    }
    for (size_t i = 0; i < places.size(); ++i)
        places[i].name = std::string(name_starts[rnd.below(12)]) + name_ends[(i * 5 + rnd.below(3)) % 12];
    if (s.target) places[1].name = s.target;
    // Each empire also holds the free planets nearest its home, taking turns.
    for (int k = 0; k < s.holdings; ++k)
        for (int e = 1; e <= empires; ++e) {
            const scenario_place_t& home = places[size_t(e - 1)];
            int best = -1;
            float nearest = 1e9f;
            for (size_t i = 0; i < places.size(); ++i) {
                const float d = (places[i].x - home.x) * (places[i].x - home.x) + (places[i].y - home.y) * (places[i].y - home.y);
                if (places[i].owner == 0 && d < nearest) nearest = d, best = int(i);
            }
            if (best >= 0) places[size_t(best)].owner = e;
        }
    return places;
}

std::string scenario_world_file(const scenario_world_t& s) {
    const std::vector<scenario_place_t> places = scenario_galaxy(s);
    random_t rnd(s.seed ^ 0x5c3aull);
    const int empires = int(s.empires.size());
    // An empire takes its race's number, as a local game numbers them: the game names an empire by its number and
    // its fleets and people by its race, so the two agree only so. Places and the world's lists count the empires
    // 1 to n in the world's order; number() is what the file and the game call each.
    const auto number = [&s](int index) { return s.empires[size_t(index - 1)].race; };
    const int player = number(1);
    std::vector<std::string> lines = {std::string("TITLE ") + s.title, ""};

    // Settings: the player is the world's first empire; traders (9) and pirates (10) live on as in every new game.
    lines.push_back("EN " + std::to_string(player));
    std::vector<int> money(18, 0), controller(18, 2), race(18, 0), alive(18, 0);
    // The races a local game gives the empires that the scenario does not name.
    for (int e = 1; e <= 18; ++e) race[size_t(e - 1)] = e == 15 || e == 18 ? 1 : e == 16 ? 3 : e == 17 ? 2 : e;
    for (int e = 1; e <= empires; ++e) {
        const size_t at = size_t(number(e) - 1);
        money[at] = s.empires[size_t(e - 1)].money;
        race[at] = s.empires[size_t(e - 1)].race;
        alive[at] = 1;
    }
    controller[size_t(player - 1)] = 1;
    alive[8] = alive[9] = 1;
    lines.push_back(row("Money", money));
    lines.push_back("ProgramMode 0");
    lines.push_back("ProgramDifficulty " + std::to_string(s.difficulty));
    lines.push_back(row("PlayerKi", controller));
    lines.push_back(row("PlayerFaj", race));
    for (int e = 1; e <= empires; ++e) {
        // The player knows its neighbours from the start; the others know the player.
        std::vector<int> known(18, 0);
        for (int k = 1; k <= empires; ++k) known[size_t(number(k) - 1)] = 1;
        char text[16];
        std::snprintf(text, sizeof text, "%3d", number(e));
        lines.push_back(row((std::string("BirodalomIsmeri ") + text + "  ").c_str(), known));
    }
    lines.push_back("AktPlanet 1");
    // The galaxy map opens on the player's home in the side view a new game frames its planets with (the camera's
    // y runs opposite to the map's).
    lines.push_back("StarmapXStart " + decimal(places[0].x));
    lines.push_back("StarmapYStart " + decimal(-places[0].y));
    lines.push_back("StarmapRotate 0");
    lines.push_back("StarmapPitch -0.95");
    lines.push_back("StarmapZoom 400");
    lines.push_back(row("BirodalomEl", alive));
    // The planet counts, as a saved game carries them: the game recounts them only at its next relations pass.
    std::vector<int> owned(18, 0);
    for (const scenario_place_t& p : places)
        if (p.owner) ++owned[size_t(number(p.owner) - 1)];
    lines.push_back(row("BirodalomHanyBolygo", owned));
    lines.push_back("");

    // The second empire's planets that hold its garrison: the nearest the player's home.
    std::vector<size_t> rivals;
    for (size_t i = 0; i < places.size(); ++i)
        if (places[i].owner == 2) rivals.push_back(i);
    const auto from_player = [&](size_t i) { return std::hypot(places[i].x - places[0].x, places[i].y - places[0].y); };
    std::stable_sort(rivals.begin(), rivals.end(), [&](size_t a, size_t b) { return from_player(a) < from_player(b); });
    rivals.resize(std::min(rivals.size(), size_t(std::max(0, s.rival_garrisoned))));

    // Planets: homes with a full colony and a garrison, colonies with an outpost, the rest free.
    for (size_t i = 0; i < places.size(); ++i) {
        const scenario_place_t& p = places[i];
        lines.push_back("PLANET");
        lines.push_back(" pNev " + p.name);
        lines.push_back(" px " + decimal(p.x));
        lines.push_back(" py " + decimal(p.y));
        const int surface = 1 + int(rnd.below(8));
        lines.push_back(" pFelszin " + std::to_string(surface));
        lines.push_back(" pMap " + std::to_string(1 + rnd.below(6)));
        lines.push_back(" pGazdagsag " + std::to_string(p.home ? 100 : 50 + 25 * int(rnd.below(4))));
        const int color = int(0x808080 + (rnd.below(128) << 16) + (rnd.below(128) << 8) + rnd.below(128));
        lines.push_back(" szin " + std::to_string(color));
        lines.push_back(" bolygomeret " + std::to_string(rnd.below(100)));
        lines.push_back(" csillagmeret " + std::to_string(5 + rnd.below(5)));
        lines.push_back(" SpinSpeed " + std::to_string(8 + rnd.below(8)));
        lines.push_back(" Yaw " + std::to_string(rnd.below(100)));
        lines.push_back(" Dist " + std::to_string(20 + rnd.below(80)));
        lines.push_back(" Speed " + std::to_string(50 + rnd.below(50)));
        const float from_home = std::hypot(p.x - places[0].x, p.y - places[0].y);
        if (p.owner == 0) {
            std::vector<int> surveyed(18, 0);
            surveyed[size_t(player - 1)] = 1;
            if (from_home <= s.known_radius) lines.push_back(row(" pFelderites", surveyed));
            lines.push_back("");
            continue;
        }
        const scenario_empire_t& owner = s.empires[size_t(p.owner - 1)];
        lines.push_back(" pTulaj " + std::to_string(number(p.owner)));
        lines.push_back(" pFaj " + std::to_string(owner.race));
        lines.push_back(" pLakossag " + std::to_string(p.home ? 21000 : 6000));
        lines.push_back(" pHangulat 500");
        lines.push_back(" pAdo 3");
        lines.push_back(" pAutoBuild " + std::to_string(p.owner == 1 ? s.player_programme : 1));
        lines.push_back(" pPrioritas 2");
        std::vector<int> explored(18, 0);
        explored[size_t(number(p.owner) - 1)] = 1000;
        int& seen_by_player = explored[size_t(player - 1)];
        if ((s.target_known && i == 1) || from_home <= s.known_radius) seen_by_player = std::max(seen_by_player, 1);
        lines.push_back(row(" pFelderites", explored));
        if (p.home && p.owner == 2) lines.push_back(" pAzon 3621");
        const bool garrisoned = std::find(rivals.begin(), rivals.end(), i) != rivals.end();
        const int troops = std::max(p.home ? 4 : 0, garrisoned ? s.rival_garrison : 0);
        if (troops > 0) lines.push_back(" pTank 19 " + std::to_string(troops));
        std::vector<int> types = p.home ? std::vector<int>(std::begin(home_buildings), std::end(home_buildings))
                                        : std::vector<int>(std::begin(outpost_buildings), std::end(outpost_buildings));
        if (p.home && p.owner == 1)
            types.insert(types.end(), s.player_home_buildings.begin(), s.player_home_buildings.end());
        // The player's buildings stand round the middle of the colony's ground, where the terrain's own site for a
        // first building lies; the load moves each onto a free site from there. At the grid's corner (cell 20) the
        // colony filled the ground buildings may take towards it, and the ground the view showed around it was off
        // it: a building placed there was refused. (The other empires' colonies keep their corner.)
        const int corner = p.owner == 1 ? 94 : 20, corner_y = p.owner == 1 ? 96 : 20;
        for (size_t slot = 0; slot < types.size(); ++slot) {
            lines.push_back("   BUILDING");
            lines.push_back("   eTipus " + std::to_string(types[slot]));
            lines.push_back("   eTulaj " + std::to_string(number(p.owner)));
            lines.push_back("   ex " + decimal(float(corner + 4 * int(slot % 4))));
            lines.push_back("   ey " + decimal(float(corner_y + 4 * int(slot / 4))));
            lines.push_back("   ez 0.00");
            lines.push_back("   eAktiv 1");
        }
        lines.push_back("");
    }

    // Fleets: each empire's home fleet, the enemy's strike fleet (the swarm's hive), and a trader convoy. In a world
    // at war from the start a home fleet stands within the 15 in which a fleet guards its planet (at 15 an attack on
    // the home met no guard and, without troops, started no battle at all); in a peaceful one 15 off, as the worlds
    // whose goals are money and planets were balanced.
    const float fleet_off = s.war.empty() ? 15 : 10;
    for (int e = 1; e <= empires; ++e) {
        const scenario_place_t& home = places[size_t(e - 1)];
        lines.push_back("FLEET " + decimal(home.x) + ", " + decimal(home.y - fleet_off) + " " + std::to_string(number(e)));
        std::vector<int> seen(18, 0);
        seen[size_t(number(e) - 1)] = 1;
        lines.push_back(row(" fLathato", seen));
        lines.push_back(" fNeveLatszik 1");
        lines.push_back(" fShip 24 " + std::to_string(e == 1 ? 3 : 2));
        lines.push_back(" fShip 25 1");
        if (e == 1)
            for (const auto& [design, count] : s.player_ships)
                lines.push_back(" fShip " + std::to_string(design) + " " + std::to_string(count));
        lines.push_back(" fTank 19 " + std::to_string(6 + (e == 1 ? s.player_tanks : 0)));
        lines.push_back("");
    }
    if (s.strike_fleet) {
        const scenario_place_t& enemy = places[1];
        const scenario_place_t& home = places[0];
        using order_t = scenario_world_t::strike_order_t;
        // The target: the player's home, or its colony farthest from the home (planets are numbered in file order).
        size_t target = 0;
        if (s.strike_order == order_t::attacks_colony) {
            float farthest = -1;
            for (size_t i = 1; i < places.size(); ++i) {
                const float d = (places[i].x - home.x) * (places[i].x - home.x) + (places[i].y - home.y) * (places[i].y - home.y);
                if (places[i].owner == 1 && d > farthest) farthest = d, target = i;
            }
        }
        const scenario_place_t& aim = places[target];
        const bool waits = s.strike_order == order_t::waits;
        const float x = waits ? enemy.x * s.strike_at : enemy.x + (aim.x - enemy.x) * s.strike_at;
        const float y = waits ? enemy.y * s.strike_at : enemy.y + (aim.y - enemy.y) * s.strike_at;
        lines.push_back("FLEET " + decimal(x) + ", " + decimal(y) + " " + std::to_string(number(2)));
        lines.push_back(std::string(" fNev ") + s.strike_name);
        lines.push_back(" fAzonosito 3631");
        if (!waits) {
            lines.push_back(" fMozgasTipus 2");
            lines.push_back(" fCelTipus 1");
            lines.push_back(" fCelX " + std::to_string(target + 1));
        }
        lines.push_back(" fNeveLatszik 1");
        lines.push_back(" fShip 26 " + std::to_string(s.strike_ships > 0 ? s.strike_ships : 1 + s.difficulty));
        lines.push_back(" fShip 24 2");
        if (s.strike_tanks > 0) lines.push_back(" fTank 19 " + std::to_string(s.strike_tanks));
        lines.push_back("");
    }
    lines.push_back("FLEET 0.00, 0.00 9");
    lines.push_back(" fAzonosito 10001");
    lines.push_back(" fShip 43 1");
    lines.push_back("");

    // At war: the treaty state of both relation records of each pair.
    for (int e : s.war)
        for (const auto& [a, b] : {std::pair{player, number(e)}, std::pair{number(e), player}}) {
            lines.push_back("VISZONY " + std::to_string(a) + " " + std::to_string(b));
            lines.push_back(" vSzovetsegiAllapot 1");
        }
    if (!s.war.empty()) lines.push_back("");
    lines.insert(lines.end(), s.lines.begin(), s.lines.end());

    // The goal and the difficulty; "{n}" in a goal's line stands for the number of the world's n-th empire.
    lines.push_back("Nehezseg " + std::to_string(s.difficulty));
    for (const std::string& goal : s.goal) {
        std::string line = goal;
        for (size_t at = line.find('{'); at != std::string::npos; at = line.find('{', at)) {
            const size_t end = line.find('}', at);
            const int index = end == std::string::npos ? 0 : std::atoi(line.c_str() + at + 1);
            const std::string empire = index >= 1 && index <= empires ? std::to_string(number(index)) : "0";
            line.replace(at, end == std::string::npos ? 1 : end - at + 1, empire);
        }
        lines.push_back(line);
    }
    return writers::crlf_lines(lines) + "\r\n";
}

namespace {

// One scenario: its menu entry and its world.
struct scenario_design_t {
    const char* key; // one of the fixed description files' names
    scenario_world_t world;
    std::vector<std::string> desc;
    uint32_t sky, glow; // the picture's colours
    std::vector<writers::default_highscore_t> best;
};

using order_t = scenario_world_t::strike_order_t;

// How the treasury grows, in a money goal's words, as the planet panel names its settings: taxes month by month,
// most at High (beyond, the people's morale falls and with it their numbers), and traders at a planet's trade
// centres, which the Trade programme builds with banks and a trade port; new colonies add taxes.
#define MONEY_HINT "Taxes and trade fill the treasury:", "settle free worlds, and on each planet's", \
                   "panel set Tax rate High, Building Trade."

// Each world is small enough to cross in a few months (fleets make about 27 a month) and shows its goal's target
// where the text puts it. Every goal has a time limit, so that every scenario can be lost as well as won; where the
// text speaks of raiders, a hive or an enemy, that empire starts at war with the player and its strike group comes
// as the text says.
const scenario_design_t scenario_designs[] = {
    {"attack",
     {.title = "Border Assault", .target = "Kethis Gate", .difficulty = 1, .empires = {{1, 40000}, {4, 15000}},
      .planets = 14, .seed = 0x5eed01, .goal = {"vSet 3711 360", "story 362", "story 371"}, .home_radius = 30,
      .radius = 90, .spacing = 20, .strike_order = order_t::attacks_colony, .strike_at = 0.0f, .strike_tanks = 6,
      .war = {2}, .target_known = true},
     {"The Iberon raiders hold Kethis Gate,", "the only lane into our border", "systems. Take the planet back.", "",
      "Goal: capture Kethis Gate", "within 360 days."},
     0x301018ffu, 0xe05a30ffu,
     {{"attack", "Adm. Voss", 40}, {"attack", "Lt. Quint", 55}, {"attack", "Cdt. Oruno", 80}}},
    {"neighbors",
     {.title = "Quiet Neighbours", .target = nullptr, .difficulty = 2,
      .empires = {{3, 30000}, {2, 30000}, {6, 30000}}, .planets = 18, .seed = 0x5eed02,
      .goal = {"vSet 3681 6", "vSet 3711 540", "story 368", "story 371"}, .strike_fleet = false, .home_radius = 55,
      .radius = 100, .spacing = 20, .known_radius = 60},
     {"Three young empires share one", "small cluster. Grow faster than", "the Antarii and the Godans,", "without a war.",
      "", "Goal: hold more than six planets", "within 540 days."},
     0x0c2a20ffu, 0x50d090ffu,
     {{"neighbors", "Envoy Lise", 120}, {"neighbors", "Gov. Abe", 160}}},
    {"ring",
     {.title = "The Ring of Seven", .target = nullptr, .difficulty = 2, .empires = {{5, 35000}, {7, 25000}},
      .planets = 8, .seed = 0x5eed03, .goal = {"vSet 3611 {2}", "vSet 3711 540", "story 361", "story 371"},
      .strike_fleet = false, .home_radius = 35, .radius = 60, .spacing = 20, .holdings = 3, .war = {2},
      .target_known = true, .player_ships = {{26, 4}, {12, 12}}, .player_tanks = 24, .player_home_buildings = {21},
      .rival_garrison = 8},
     {"Worlds circle a dead star, and", "the Cheblons will not share them", "with anyone.", "",
      "Goal: the Cheblon Clans must fall", "within 540 days."},
     0x101c3cffu, 0xc0c8ffffu,
     {{"ring", "Msh. Tebe", 90}, {"ring", "Capt. Irsa", 130}, {"ring", "Pilot Nox", 200}}},
    {"swarm",
     {.title = "Swarm Tide", .target = nullptr, .difficulty = 3, .empires = {{1, 50000}, {8, 60000}, {4, 20000}},
      .planets = 20, .seed = 0x5eed04, .goal = {"vSet 3711 360", "story 363", "story 371"}, .home_radius = 50,
      .radius = 100, .spacing = 20, .strike_order = order_t::attacks_home, .strike_at = 0.25f, .strike_ships = 8,
      .strike_name = "Hive Swarm", .war = {2}, .player_ships = {{26, 8}}},
     {"The Toluen Empire's Hive Swarm", "drifts toward our core worlds.", "Find it and break it before a",
      "year is out.", "", "Goal: destroy the Hive Swarm", "within 360 days."},
     0x1a1006ffu, 0xf0b030ffu,
     {{"swarm", "Cdre. Hale", 150}}},
    {"espion",
     {.title = "Silent Ledger", .target = nullptr, .difficulty = 4, .empires = {{3, 10000}, {2, 80000}},
      .planets = 12, .seed = 0x5eed05, .goal = {"vSet 3671 125000", "vSet 3711 720", "story 367", "story 371"},
      .strike_fleet = false, .home_radius = 45, .radius = 90, .spacing = 20, .player_programme = 0},
     {"A merchant house with empty", "vaults and rich Antarian rivals.", "Trade, tax and scheme your way", "to a fortune.",
      MONEY_HINT, "", "Goal: more than 125000 credits", "within 720 days."},
     0x14142affu, 0x9080f0ffu,
     {{"espion", "Quill", 400}, {"espion", "Auditor Sen", 520}}},
    {"hands",
     {.title = "Many Hands", .target = nullptr, .difficulty = 1, .empires = {{3, 30000}, {6, 20000}},
      .planets = 18, .seed = 0x5eed06, .goal = {"vSet 3681 8", "vSet 3711 540", "story 368", "story 371"},
      .strike_fleet = false, .home_radius = 45, .radius = 85, .spacing = 18, .known_radius = 60},
     {"Settlers wait on every dock.", "Give them worlds to live on", "before the Godans take them.", "",
      "Goal: hold more than eight planets", "within 540 days."},
     0x10281affu, 0x80e060ffu,
     {{"hands", "Gov. Marra", 100}, {"hands", "Elder Tum", 150}}},
    {"intruders",
     {.title = "Intruders", .target = nullptr, .difficulty = 3, .empires = {{1, 40000}, {8, 50000}},
      .planets = 16, .seed = 0x5eed07, .goal = {"vSet 3711 360", "story 363", "story 371"}, .home_radius = 45,
      .radius = 95, .spacing = 20, .strike_order = order_t::attacks_colony, .strike_at = 0.7f,
      .strike_name = "Raider Fleet", .war = {2}, .player_ships = {{26, 6}}},
     {"A Toluen Raider Fleet slipped", "past the border pickets and", "burns our outer colonies.", "",
      "Goal: destroy the Raider Fleet", "within 360 days."},
     0x280a0affu, 0xff4040ffu,
     {{"intruders", "Capt. Brann", 70}}},
    {"lightheart",
     {.title = "Light Hearts", .target = nullptr, .difficulty = 1, .empires = {{1, 60000}, {2, 10000}},
      .planets = 12, .seed = 0x5eed08, .goal = {"vSet 3671 135000", "vSet 3711 540", "story 367", "story 371"},
      .strike_fleet = false, .home_radius = 45, .radius = 90, .spacing = 20, .player_programme = 0},
     {"A rich Solarian guild on a calm", "frontier. Spend well and the", "credits come back twofold.", MONEY_HINT, "",
      "Goal: more than 135000 credits", "within 540 days."},
     0x2a2010ffu, 0xffe080ffu,
     {{"lightheart", "Factor Ivo", 90}, {"lightheart", "Dame Orsa", 140}}},
    {"protect",
     {.title = "The Shield Line", .target = nullptr, .difficulty = 2,
      .empires = {{1, 35000}, {4, 30000}, {7, 20000}}, .planets = 24, .seed = 0x5eed09,
      .goal = {"vSet 3681 8", "vSet 3711 540", "story 368", "story 371"}, .strike_fleet = false, .home_radius = 50,
      .radius = 90, .spacing = 18, .known_radius = 60},
     {"The Iberons and the Cheblons", "press on our frontier. Settle", "the line before they do.", "",
      "Goal: hold more than eight planets", "within 540 days."},
     0x0a1a30ffu, 0x40a0ffffu,
     {{"protect", "Gen. Aldo", 210}, {"protect", "Maj. Senn", 300}}},
    {"quick",
     {.title = "Quick Strike", .target = "Ardent Reach", .difficulty = 2, .empires = {{3, 30000}, {4, 20000}},
      .planets = 12, .seed = 0x5eed0a, .goal = {"vSet 3711 180", "story 362", "story 371"}, .strike_fleet = false,
      .home_radius = 25, .radius = 80, .spacing = 20, .holdings = 0, .war = {2}, .target_known = true,
      .player_ships = {{12, 8}}, .player_tanks = 14, .rival_garrison = 5},
     {"The Iberons hold Ardent Reach", "lightly, for a few months only.", "Strike before its garrison", "returns.", "",
      "Goal: capture Ardent Reach", "within 180 days."},
     0x301a08ffu, 0xffa040ffu,
     {{"quick", "Cdr. Yale", 60}}},
    {"scylla",
     {.title = "Scylla Passage", .target = nullptr, .difficulty = 4, .empires = {{1, 30000}, {8, 80000}, {6, 40000}},
      .planets = 12, .seed = 0x5eed0b, .goal = {"vSet 3611 {2}", "vSet 3711 720", "story 361", "story 371"},
      .strike_fleet = false, .home_radius = 45, .radius = 75, .spacing = 20, .holdings = 3, .war = {2},
      .target_known = true, .player_ships = {{26, 6}, {12, 15}}, .player_tanks = 30, .player_home_buildings = {21},
      .rival_garrison = 8, .rival_garrisoned = 2},
     {"The Toluen worlds guard the only", "passage to the inner stars.", "They will not bargain.", "",
      "Goal: the Toluen Empire must fall", "within 720 days."},
     0x1a0a28ffu, 0xc060ffffu,
     {{"scylla", "Adm. Koro", 300}}},
    {"snowball",
     {.title = "Snowball", .target = nullptr, .difficulty = 3, .empires = {{5, 15000}, {3, 40000}},
      .planets = 30, .seed = 0x5eed0c, .goal = {"vSet 3681 10", "vSet 3711 720", "story 368", "story 371"},
      .strike_fleet = false, .home_radius = 50, .radius = 105, .spacing = 18, .holdings = 0, .known_radius = 60},
     {"One poor world and a long", "winter ahead. Grow from almost", "nothing.", "",
      "Goal: hold more than ten planets", "within 720 days."},
     0x1a2430ffu, 0xe0f0ffffu,
     {{"snowball", "Warden Pell", 260}, {"snowball", "Hask", 330}}},
    {"spying",
     {.title = "Quiet Eyes", .target = nullptr, .difficulty = 3, .empires = {{3, 25000}, {2, 50000}},
      .planets = 14, .seed = 0x5eed0d, .goal = {"vSet 3671 105000", "vSet 3711 540", "story 367", "story 371"},
      .strike_fleet = false, .home_radius = 45, .radius = 90, .spacing = 20,
      // The words promise a look at the Antarii's ways: an agent offers his service from the first day, for the
      // price of his rank (an offer comes by itself only some 250 days apart on average, the first here on day 510).
      .lines = {"SPY 3", " sNev Sable", " sStatusz 1", " sFaj 3", " sKep 1", " sUjonnanJelentkezett 1",
                " sTudas 2 1 1 1", " sXP 700", " sRang 1", ""},
      .player_programme = 0},
     {"The Antarii grow rich on trade we", "cannot see. Learn their ways and", "outdo them.", MONEY_HINT, "",
      "Goal: more than 105000 credits", "within 540 days."},
     0x101418ffu, 0x60c0c0ffu,
     {{"spying", "Agent Moll", 350}}},
    {"tactical",
     {.title = "Last Stand", .target = nullptr, .difficulty = 4, .empires = {{1, 20000}, {4, 60000}},
      .planets = 14, .seed = 0x5eed0e, .goal = {"vSet 3711 360", "story 363", "story 371"}, .home_radius = 45,
      .radius = 90, .spacing = 20, .strike_order = order_t::attacks_home, .strike_at = 0.0f,
      .strike_name = "Battle Group", .war = {2}, .player_ships = {{26, 6}}},
     {"An Iberon Battle Group is on its", "way to our home. Our yards have a", "few months to answer it.", "",
      "Goal: destroy the Battle Group", "within 360 days."},
     0x200c0cffu, 0xff8060ffu,
     {{"tactical", "Msh. Dorn", 200}}},
};
#undef MONEY_HINT

// The menu's picture of a scenario, 380 x 238 in the corner of a 512 x 256 texture: its sky, a star field, the
// empires' home worlds and the title.
std::string scenario_picture(const scenario_design_t& s) {
    canvas_t p(512, 256);
    p.gradient(0, 0, 380, 238, s.sky, 0x000000ffu);
    random_t rnd(s.world.seed ^ 0x91c7ull);
    for (int i = 0; i < 140; ++i)
        p.disc(float(1 + rnd.below(378)), float(1 + rnd.below(236)), 0.5f + float(rnd.below(3)) * 0.3f, 0xd8dcffffu);
    const std::vector<scenario_place_t> places = scenario_galaxy(s.world);
    for (const scenario_place_t& planet : places) {
        const float x = 190 + planet.x * 0.9f, y = 112 + planet.y * 0.75f;
        const float r = planet.home ? 9.0f : planet.owner ? 5.0f : 3.0f;
        if (planet.owner) p.disc(x, y, r + 3, (s.glow & 0xffffff00u) | 0x60u);
        p.disc(x, y, r, planet.owner == 1 ? 0x60b0ffffu : planet.owner ? s.glow : 0xa0a0a0ffu);
    }
    p.frame(0, 0, 380, 238, 0x4a6a90ffu, 2);
    p.label(0, 196, 380, 40, s.world.title, 26, 0xffffffffu);
    return p.pvr();
}

} // namespace

std::vector<file_t> scenario_files() {
    std::vector<file_t> files;
    std::vector<writers::default_highscore_t> best;
    for (const scenario_design_t& s : scenario_designs) {
        writers::scenario_description_t d;
        d.title = s.world.title;
        d.difficulty = s.world.difficulty;
        d.race = s.world.empires[0].race;
        d.picture = std::string("pic\\") + s.key + ".bmp";
        d.desc = s.desc;
        files.push_back({std::string("dataraw/scenario/") + s.key + ".dsc", writers::scenario_description_file(d)});
        files.push_back({std::string("dataraw/scenario/") + s.key + ".scn", scenario_world_file(s.world)});
        files.push_back({texture_path("scenario/pic/", std::string(s.key) + ".bmp"), scenario_picture(s)});
        best.insert(best.end(), s.best.begin(), s.best.end());
    }
    files.push_back({"dataraw/text/fabscr.txt", writers::default_highscores_file(best)});
    return files;
}

bool write_scenarios(output_t& out) { return write_files(out, scenario_files()); }

} // namespace datagen
