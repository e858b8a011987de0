// The data generator's tutorial and demo: the tutorial's chapters and their worlds (".scn"), the demo's script
// (".tut"), its recorded pointer walk (".mou"), the pictures its screen-change overlay shows and its plate models.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/mesh_builder.h"
#include "tools/datagen/scenario_worlds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

namespace {

// One chapter for each of the main menu's five chapter rings: 1 the galaxy map and its fleets, 2 the colony, 3
// research and design, 4 the other empires (diplomacy, espionage and trade), 5 the information and messages screens
// with the pause and game speed; each ends back in the main menu. A running script reads no keys of the player's:
// the player acts only while it waits for an event, so every task is a WAITFOREVENT for what the player does, and
// a screen the chapter shows without a task to do there is opened by the script itself (GOTO SCREEN), then left
// up for the 16-second event. A wait comes after the text is typed out: a paused run types nothing. COUNT counts
// from the run's start, so a pause late in a chapter, and the last words before the menu, wait for that event too.
// Chapter 3 develops the quad laser its design task fits; chapter 4 brings the player into contact with empire 2,
// for the diplomacy screen opens only with an empire known. Chapter 2 keeps its window on the left, clear of the
// planet information panel whose tax arrows it asks for.
constexpr const char* main_script = R"(/* The tutorial. The main menu starts chapter n: SEEKCHAPTER jumps to its marker. */
<SEEKCHAPTER>

<Chapter 1>
<DISABLE AI> <DISABLE TRADERS> <GAMESPEED 1>
<AT 398 220>
<TYPE "#C5#Welcome, commander.#C1# This is the galaxy map: every star you know of and every fleet you can see.">
<TYPE "Take the pointer to the edge of the screen, or click the radar map, to move the view. #C5#+#C1# and #C5#-#C1# zoom.">
<CENTERPLANET> <WAITFORTEXT>
<TYPE "Your home world is selected. Press #C5#F3#C1# to visit its colony.">
<WAITFORTEXT> <WAITFOREVENT "gotocolony">
<TYPE "#C5#Well done.#C1# Here your people live and build. Go back to the galaxy map with #C5#F2#C1#.">
<WAITFORTEXT> <WAITFOREVENT "gotostarmap">
<CENTERFLEET>
<TYPE "#C5#Fleets.#C1# Your home fleet is selected. A right click on the map sends it there: send it far out, beyond your radar.">
<WAITFORTEXT> <WAITFOREVENT "movefleet">
<TYPE "#C5#Good.#C1# The fleet is on its way. The next chapter shows your colony.">
<WAITFORTEXT> <WAITFOREVENT "15masodperc">
<RETURNTOMAINMENU>

<Chapter 2>
<DISABLE AI> <GAMESPEED 1>
<AT 20 190>
<TYPE "#C5#The colony.#C1# Every building you put down costs money and takes days to finish.">
<CENTERPLANET>
<TYPE "Open your colony with #C5#F3#C1#.">
<WAITFORTEXT> <WAITFOREVENT "gotocolony">
<TYPE "Use #C5#Page Up#C1# and #C5#Page Down#C1# to step through your planets.">
<WAITFORTEXT> <WAITFOREVENT "press pageupordown">
<TYPE "Click the planet's name at the bottom left for its information. The arrows beside the tax there set how much your people pay. Change the tax once.">
<WAITFORTEXT> <WAITFOREVENT "changetax">
<TYPE "#C5#Good.#C1# Higher taxes bring money but make people unhappy.">
<WAITFORTEXT> <WAITFOREVENT "15masodperc">
<RETURNTOMAINMENU>

<Chapter 3>
<DISABLE AI> <GAMESPEED 1> <ENABLE INVENTION 18>
<TYPE "#C5#Research and design.#C1# New inventions give new hulls, weapons and buildings.">
<WAITFORTEXT> <GOTO SCREEN 4> <WAITFORSCREEN 4> <WAITFORATLEPES>
<TYPE "The buttons under the ball choose an area. Click #C5#TURRETS#C1#, then #C5#Cannon turret#C1# in the list.">
<WAITFORTEXT> <WAITFOREVENT "click on tank turret 1.0">
<TYPE "#C5#START#C1# sets your scientists to work on the invention chosen; laboratories speed them up.">
<WAITFORTEXT> <WAITFOREVENT "15masodperc">
<GOTO SCREEN 5> <WAITFORSCREEN 5> <WAITFORATLEPES>
<TYPE "Here hulls are fitted with what you have invented. Your scientists have just made the #C5#Quad laser#C1#.">
<TYPE "Choose the #C5#Destroyer#C1#, change it and let the automatic fitting arm it with the new laser.">
<WAITFORTEXT> <WAITFOREVENT "equip laser 2.0">
<TYPE "#C5#Well done.#C1# Go back to the galaxy map with #C5#F2#C1#.">
<WAITFORTEXT> <WAITFOREVENT "gotostarmap">
<TYPE "New ships are built from your designs on the galaxy map's production panel.">
<WAITFORTEXT> <WAITFOREVENT "15masodperc">
<RETURNTOMAINMENU>

<Chapter 4>
<DISABLE AI> <GAMESPEED 1> <EXPLORE EMPIRE 2>
<TYPE "#C5#Other empires.#C1# A neighbouring empire has made contact. You can talk to it, spy on it and trade designs.">
<TYPE "Press #C5#F6#C1# for the diplomacy screen.">
<WAITFORTEXT> <WAITFOREVENT "changetodiplomacy">
<TYPE "Offers, threats and treaties are made here. Next comes the espionage screen, #C5#F7#C1#.">
<WAITFORTEXT> <WAITFOREVENT "15masodperc">
<GOTO SCREEN 7> <WAITFORSCREEN 7> <WAITFORATLEPES>
<TYPE "#V#Spies#C1# find out what others know and hunt the spies they send. The trade screen is #C5#F8#C1#.">
<WAITFORTEXT> <WAITFOREVENT "15masodperc">
<GOTO SCREEN 8> <WAITFORSCREEN 8> <WAITFORATLEPES>
<TYPE "Designs of other empires are bought here and delivered to a planet with a trade port. Return with #C5#F2#C1#.">
<WAITFORTEXT> <WAITFOREVENT "gotostarmap">
<TYPE "That is all about your neighbours.">
<WAITFORTEXT> <WAITFOREVENT "15masodperc">
<RETURNTOMAINMENU>

<Chapter 5>
<DISABLE AI> <GAMESPEED 1>
<TYPE "#C5#Keeping track.#C1# The information screen (#C5#F9#C1#) lists your planets, fleets and budget.">
<WAITFORTEXT> <GOTO SCREEN 9> <WAITFORSCREEN 9> <WAITFORATLEPES>
<TYPE "Click a row to open it; the charts compare you with the other empires.">
<WAITFORTEXT> <WAITFOREVENT "15masodperc">
<GOTO SCREEN 10> <WAITFORSCREEN 10> <WAITFORATLEPES>
<TYPE "The messages screen (#C5#F10#C1#) keeps every report your advisers sent. Return to the galaxy map with #C5#F2#C1#.">
<WAITFORTEXT> <WAITFOREVENT "gotostarmap">
<TYPE "#C5#Time.#C1# Days pass while you play. #C5#Space#C1# pauses, #C5#1#C1# to #C5#3#C1# set the speed, as the top bar's icons do.">
<PAUSE>
<TYPE "The game is paused now: nothing happens until you let time run again.">
<WAITFORTEXT> <WAITFOREVENT "15masodperc">
<UNPAUSE>
<TYPE "Time runs again: watch the date in the top bar.">
<TYPE "#C5#You are ready.#C1# Good luck, commander.">
<WAITFORTEXT> <WAITFOREVENT "15masodperc">
<RETURNTOMAINMENU>
)";

// The demo: rounds of a tour of the screens with a picture on each change, on each screen the pointer circling
// for four seconds, then the closing pictures and again from the start. The demo's new game has no galaxy: its
// world is the saved game in slot 23, the slot the game lists but never writes, loaded at each start; the demo's
// start puts the set's world there (step demo_world) when the slot has no file. The rounds keep one world going
// for well over five game minutes.
std::string demo_script() {
    std::string s = R"(/* The self-playing demo: chapter 0. */
<SEEKCHAPTER>
<Chapter 0>
<LOADSAVEGAME 23>
<DISABLE AI> <GAMESPEED 1> <DISABLE TEXTWINDOW>
)";
    struct stop_t {
        const char* picture;
        int screen;
    };
    constexpr stop_t tour[] = {
        {"01_galaxy.bmp", 2}, {"02_research.bmp", 4}, {"03_design.bmp", 5}, {"04_information.bmp", 9}};
    const auto visit = [&s](const char* picture, int screen) {
        const std::string n = std::to_string(screen);
        s += std::string("<TEXTURE \"") + picture + "\">\n<GOTO SCREEN " + n + "> <WAITFORSCREEN " + n +
             "> <WAITFORATLEPES>\n<PLAYMOUSE \"tour.mou\"> <WAITFORMOUSE>\n";
    };
    for (int round = 0; round < 30; ++round)
        for (const stop_t& stop : tour) visit(stop.picture, stop.screen);
    visit("18_qtv.bmp", 2);
    s += "<TEXTURE \"19_coming_soon.bmp\">\n<RESTART>\n";
    return s;
}

void put32(std::string& s, int32_t v) {
    for (int i = 0; i < 4; ++i) s += char(uint8_t(uint32_t(v) >> (8 * i)));
}

// Four seconds of the pointer circling the screen's centre, no buttons and no keys.
std::string tour_recording() {
    constexpr int records = 400;
    std::string s;
    put32(s, records);
    for (int i = 0; i < records; ++i) {
        const double a = 2 * 3.14159265358979 * i / records;
        put32(s, int32_t(320 + std::lround(150 * std::cos(a))));
        put32(s, int32_t(240 + std::lround(100 * std::sin(a))));
        s.append(5, '\0'); // buttons, modifiers, no keys
    }
    return s;
}

struct picture_t {
    const char* name;
    const char* text;
    uint32_t top, bottom;
};
constexpr picture_t pictures[] = {
    {"01_galaxy.bmp", "The galaxy", 0x102050ff, 0x000010ff},
    {"02_research.bmp", "Research", 0x104030ff, 0x001008ff},
    {"03_design.bmp", "Design", 0x403010ff, 0x100800ff},
    {"04_information.bmp", "Information", 0x301040ff, 0x080010ff},
    {"18_qtv.bmp", "Quorvane Tessaral II", 0x203860ff, 0x000000ff},
    {"19_coming_soon.bmp", "Coming soon", 0x602010ff, 0x100000ff},
};

// The overlay's model: one picture plate facing the camera once the overlay is turned upright, seen from both
// sides; its first child takes the picture the script chose. Its keys scale the plate by frame: the opening
// ("bumm", frames 0 to 20) shows the plate and then shrinks it away, so that the screen stands free once the
// effect is over; the closing ("mmub", "mmub2", frames 0 to 38) grows it in and holds it to the change of screen.
mesh_builder::model_t overlay_model(const std::string& base, int frames, float (*plate_scale)(int frame)) {
    using namespace mesh_builder;
    mesh_t mesh;
    const uint16_t m = mesh.material("plate");
    const corner_t a{{-1, 0, -0.75f}, 0, 1}, b{{1, 0, -0.75f}, 1, 1}, c{{1, 0, 0.75f}, 1, 0}, d{{-1, 0, 0.75f}, 0, 0};
    mesh.quad(a, b, c, d, {0, 1, 0}, m);
    mesh.quad(a, b, c, d, {0, -1, 0}, m);
    mesh.scale(1.0f / mesh.largest_half_size());
    model_t model{base, {}};
    writers::xvb_desc root = container({"m"});
    root.frameword = frames;
    for (int f = 0; f < frames; ++f) {
        // A key: the vertices' matrix, the normals' matrix, the child's place.
        const float k = plate_scale(f);
        const float key[21] = {k, 0, 0, 0, k, 0, 0, 0, k, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        root.keys.insert(root.keys.end(), std::begin(key), std::end(key));
    }
    model.add_root(root);
    model.add_mesh("m", mesh);
    model.add_material({"plate", "01_galaxy.bmp", "", 0});
    return model;
}

// Whole until frame 12, gone (a speck) at frame 20.
float opening_scale(int frame) { return frame <= 12 ? 1.0f : std::max(0.001f, float(20 - frame) / 8); }
// From a speck at frame 0 to whole at frame 16, whole to the end.
float closing_scale(int frame) { return frame >= 16 ? 1.0f : std::max(0.001f, float(frame) / 16); }

// The chapters' worlds, small enough to take in at a glance: the player's home and colony with their buildings and
// the home fleet, and a known neighbour (two for the chapter on other empires); no war fleet and no goal.
const scenario_world_t tutorial_worlds[] = {
    {"Tutorial: The galaxy map", nullptr, 1, {{1, 30000}, {3, 20000}}, 8, 0x7a7001, {}, false},
    {"Tutorial: The colony", nullptr, 1, {{1, 30000}, {3, 20000}}, 8, 0x7a7002, {}, false},
    {"Tutorial: Research and design", nullptr, 1, {{1, 30000}, {3, 20000}}, 8, 0x7a7003, {}, false},
    {"Tutorial: Other empires", nullptr, 1, {{1, 30000}, {3, 20000}, {2, 20000}}, 10, 0x7a7004, {}, false},
    {"Tutorial: Keeping track", nullptr, 1, {{1, 30000}, {3, 20000}}, 8, 0x7a7005, {}, false},
};

} // namespace

std::vector<file_t> tutorial_scenario_files() {
    std::vector<file_t> files;
    for (size_t n = 0; n < std::size(tutorial_worlds); ++n)
        files.push_back({"dataraw/tutorial/scn/tutorial" + std::to_string(n + 1) + ".scn",
                         scenario_world_file(tutorial_worlds[n])});
    return files;
}

std::string tutorial_main_script() { return main_script; }
std::string tutorial_demo_script() { return demo_script(); }

bool write_tutorial(output_t& out) {
    bool ok = out.write("dataraw/tutorial/main/script/main.tut", main_script);
    ok = out.write("dataraw/tutorial/main/script/demo.tut", demo_script()) && ok;
    ok = out.write("dataraw/tutorial/demo/tour.mou", tour_recording()) && ok;
    for (const picture_t& p : pictures) {
        canvas_t c(256, 256);
        c.gradient(0, 0, 256, 256, p.top, p.bottom);
        c.frame(8, 8, 240, 240, 0xc0d0ffff, 3);
        c.label(16, 100, 224, 56, p.text, 26, 0xffffffff);
        ok = out.write(texture_path("textures/demo/", p.name), c.pvr()) && ok;
    }
    std::vector<file_t> models;
    mesh_builder::add(models, "vector/demo/", overlay_model("bumm", 21, opening_scale));
    for (const char* base : {"mmub", "mmub2"}) mesh_builder::add(models, "vector/demo/", overlay_model(base, 39, closing_scale));
    ok = write_files(out, tutorial_scenario_files()) && ok;
    return write_files(out, models) && ok;
}

} // namespace datagen
