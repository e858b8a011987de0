// The names the text tables give the research tree and the template designs: every invention 1 to 192 (the
// colony's building list, the research screen, the design screen's hulls and equipment read them) and the 47
// template designs each empire starts a game with. Inventions that no race can reach still get a name of their
// area, so that no screen ever shows an empty one.
#include "tools/datagen/datagen.h"

#include <iterator>

namespace datagen {

namespace {

// Inventions 1 to 192 in research-area order, 16 to an area; at most 16 characters each.
constexpr const char* invention_names[192] = {
    // 1 to 16: spaceships
    "Fighter", "Advanced Fighter", "Interceptor", "Heavy Fighter", "Destroyer", "Heavy Destroyer", "Corvette",
    "Heavy Corvette", "Cruiser", "Heavy Cruiser", "Battleship", "Transport", "Colony ship", "Terraformer ship",
    "Satellite", "Spy Satellite",
    // 17 to 32: weapons
    "Light laser", "Quad laser", "Pulse laser", "Beam laser", "Turbo laser", "Neutron gun", "Impulse gun",
    "Photon blaster", "Meson gun", "Paralyser", "Ship manipulator", "Anti-matter ray", "Destructor ray", "Cargo pod",
    "Enh. cargo pod", "Tractor beam",
    // 33 to 48: radars and electronic warfare
    "Radar array", "Enhanced radar", "Deep space radar", "Stealth radar", "Battle computer", "Long range scan",
    "Computer jammer", "ECM", "Advanced ECM", "Anti ECM", "Sensor net", "Signal decoder", "Probe launcher",
    "Scanner link", "Ghost scanner", "Quantum scanner",
    // 49 to 64: shields and drives
    "Energy shield", "Kinetic shield", "Inertia shield", "Magnetic shield", "Gravity shield", "Deflector shield",
    "Combat cloaking", "Fleet cloaking", "Hyperdrive Mk 1", "Hyperdrive Mk 2", "Hyperdrive Mk 3", "Hyperdrive Mk 4",
    "Hyperdrive Mk 5", "Warp stabiliser", "Jump drive", "Phase shield",
    // 65 to 80: bombs, torpedoes and space bases
    "Torpedo", "Adv. torpedo", "Heavy torpedo", "Napalm bomb", "Neutron bomb", "Virus bomb", "Plasma bomb",
    "Graviton bomb", "Orbital mine", "Space dock", "Orbital yard", "Star fortress", "Space base", "Adv. space base",
    "Heavy space base", "Mobile base",
    // 81 to 96: civilian buildings
    "Colony hub", "Small house", "Large house", "Food factory", "Auto food fact.", "Hospital", "Police station",
    "Fire brigade", "Water plant", "Park", "Bar", "Recreation cent.", "Stadium", "Library", "Arcology",
    "Garden dome",
    // 97 to 112: research and production buildings
    "Ship research", "Tank research", "Building lab", "Spaceship fact.", "Adv. ship fact.", "Tank factory",
    "Adv. tank fact.", "Production impr.", "Spy centre", "Listening post", "Data centre", "Test range", "Academy",
    "Archive", "Think tank", "Prototype lab",
    // 113 to 128: military buildings
    "Planetary gun 1", "Planetary gun 2", "Planetary gun 3", "Planetary gun 4", "Rocket fortress",
    "Machine gun fort", "Laser fortress", "Heavy fortress", "Planet shield", "Adv. planet shld", "Distortion shld",
    "Bunker", "Missile silo", "Self-destruct", "Barracks", "Shield tower",
    // 129 to 144: trade and power plants
    "Trade centre", "Bank", "Trade port", "Fusion plant", "Solar plant", "Magma plant", "Meson plant",
    "Fission plant", "Tidal plant", "Wind farm", "Geothermal plant", "Hydrogen plant", "Plasma plant",
    "Antimatter plant", "Orbital mirror", "Zero point plant",
    // 145 to 160: tanks and their equipment
    "Wheeled tank", "Tracked tank", "Anti-grav tank", "Mega tracked", "Mine-layer", "Missile jammer",
    "Radar jammer", "Range extension", "Suspensor", "Detonator", "Devastator", "Air strike pod", "Laser strike pod",
    "Repair pod", "Holo-projector", "Advanced radar",
    // 161 to 176: turrets and mines
    "Machine gun", "Cannon turret", "Laser turret", "Heavy turret", "Ion turret", "Rocket turret",
    "Rocket turret 2", "Paralyser turret", "Tank manipulator", "Mine", "Fusion mine", "Machine gun mine",
    "Laser mine", "Flak turret", "Plasma turret", "Sonic turret",
    // 177 to 192: special inventions
    "Planetary X-ray", "Cloning machine", "Crystal decoder", "Crystal decoder2", "Teleporter 1", "Teleporter 2",
    "Thermo-cooler", "Transporting", "Stasis field", "Gravity well", "Time dilator", "Mind shield", "Cloning vat",
    "Star gate", "Nova device", "Lost science",
};
static_assert(std::size(invention_names) == 192);

// Template designs 0 to 46 (the hull of each is the built-in table's): at most 16 characters each, the width of the
// design list, so that no two read the same there.
constexpr const char* design_names[47] = {
    "None",
    // 1 to 23: one design on each hull
    "Fighter", "Advanced Fighter", "Interceptor", "Heavy Fighter", "Destroyer", "Heavy Destroyer", "Corvette",
    "Heavy Corvette", "Cruiser", "Heavy Cruiser", "Battleship", "Transport", "Colony ship", "Terraformer",
    "Space base", "Adv. space base", "Heavy space base", "Mobile base", "Wheeled tank", "Tracked tank",
    "Anti-grav tank", "Mega tank", "Mine-layer",
    // 24 to 40: further warship and tank variants
    "Destroyer B", "Heavy Destr. B", "Corvette B", "Heavy Corvette B", "Gate carrier", "Destroyer C",
    "Heavy Destr. C", "Corvette C", "Heavy Corvette C", "Cruiser B", "Heavy Cruiser B", "Battleship B",
    "Wheeled tank B", "Tracked tank B", "Anti-grav tank B", "Mega tank B", "Mine-layer B",
    // 41 to 46: the starting tanks, warships and second colony ship
    "Scout tank", "Guard tank", "Patrol destroyer", "Escort destroyer", "Home corvette", "Settler",
};
static_assert(std::size(design_names) == 47);

} // namespace

const char* invention_name(int n) { return n >= 1 && n <= 192 ? invention_names[n - 1] : "None"; }

const char* design_template_name(int d) { return d >= 0 && d <= 46 ? design_names[d] : ""; }

} // namespace datagen
