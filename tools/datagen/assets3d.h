// The data generator's 3D half: the textures and mesh archives of the legacy 3D engine, drawn procedurally. Each
// list answers files with their path under the generated set's root and their bytes, the same every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

class output_t;

struct file_t {
    std::string path; // under the set's root, e.g. "dataraw/vector/starmap/b00.xv"
    std::string bytes;
};

// An image of 8-bit RGBA texels, rows from the top.
struct image_t {
    int width = 0, height = 0;
    bool alpha = false; // written with its alpha channel (RGBA 8888); otherwise as RGB 565
    std::vector<uint8_t> rgba;
};

// The file a texture name of the legacy engine is read from, by the bridge's rule: the texture folder and name
// as the engine joins them, lower case, every '.' turned into '_', under "dataraw/" with ".pvr"
// ("textures/starmap/" and "B00.bmp" give "dataraw/textures/starmap/b00_bmp.pvr").
std::string texture_path(const std::string& folder, const std::string& name);
// The PVR file of an image: one level, RGBA 8888, or RGB 565 (dithered) for an image without alpha.
std::string texture_file(const image_t& image);

// Every texture of the set: planet surfaces, clouds, star glows, the galaxy's sky, the particle and arrow
// pictures, panel gradients and the hull plating of the ships.
std::vector<file_t> texture_files();
// The outline tiles of the ground battle's landing zones (part of texture_files).
std::vector<file_t> landing_zone_files();
// The faces of the galaxy map's control bar buttons, each a pictogram of what it does (part of texture_files).
std::vector<file_t> control_bar_textures();
// Every mesh archive of the set: planets and their cloud shell, the sky sphere, radar spheres, the production
// panel and control buttons, the space stations, the info planet, the ship classes of each race, fighters,
// meteors and projectiles, and the main menu's galaxy and loading models.
std::vector<file_t> mesh_files();

// The game starts' pictures and texts: the eight race heads, the skirmish entry's picture, the race texts.
std::vector<file_t> game_start_files();

// The single scenarios: descriptions, scenario files, pictures, and the default best times ("fabscr.txt").
std::vector<file_t> scenario_files();
// The campaign maps of the three campaign types, and one map's file by its scenario number ("" for none).
std::vector<file_t> campaign_map_files();
std::string campaign_map_file(int number);
// The tutorial's chapter worlds ("tutorial/scn/tutorial1.scn" to 5), written by the scenarios' own writer.
std::vector<file_t> tutorial_scenario_files();
// The stories' game-information templates (story_gameinfo.cpp).
std::vector<file_t> story_gameinfo_files();

// The colony view's effect models (the ten scaffold pieces and the ruin's rubble) and their textures.
std::vector<file_t> colony_effect_files();

// Writes the files through the generator's output; false when one could not be written.
bool write_files(output_t& out, const std::vector<file_t>& files);
// Runs the sound program (qtv_datagen_sounds), which encodes the sounds of sounds.h under folder with two jobs;
// false, with one log line, when it cannot be started or fails.
bool run_sound_program(const std::string& folder);

} // namespace datagen
