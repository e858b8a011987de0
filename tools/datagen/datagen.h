// The data generator: the game's own data set, drawn by program. Each asset family is one step, a function in a
// file of its own that writes its files through an output_t; the step list (steps.cpp) runs them in order. Every
// step is deterministic: the same bytes on every run, with its randomness from a random_t of a fixed seed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace datagen {

class canvas_t;

// The folder a run writes into (a folder of the build). Names are relative to it, with '/' between folders,
// in lower case as the asset layer looks them up (e.g. "dataraw/screen/star_m.raw").
class output_t {
public:
    explicit output_t(std::string folder) : folder_(std::move(folder)) {}

    // Writes the whole file, making its folders on the way; the file appears whole (written aside, then
    // renamed), so a link or an older file in its place is replaced, never written through. False, with one
    // log line, when it cannot be written.
    bool write(const std::string& name, const std::string& bytes);

    const std::string& folder() const { return folder_; }
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    unsigned files() const { return files_; }
    uint64_t bytes() const { return bytes_; }

private:
    std::string folder_;
    unsigned files_ = 0;
    uint64_t bytes_ = 0;
};

// One generation step: a name to show and select it by, and the function that writes its files (false when
// something could not be made; the run then fails).
struct step_t {
    const char* name;
    bool (*run)(output_t& out);
};

// The steps in the order a run takes them.
std::span<const step_t> steps();

// A small generator of the steps' randomness (splitmix64): the same numbers on every machine and library,
// which the standard distributions do not promise.
class random_t {
public:
    explicit random_t(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= value < limit (limit > 0).
    uint32_t below(uint32_t limit) { return uint32_t(next() % limit); }
    // 0 <= value < 1.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    uint64_t state_;
};

// The steps, one asset family each (one file each).
bool write_bitmap_font(output_t& out); // font.cpp: the glyph picture of the four bitmap fonts
bool write_hit_maps(output_t& out);    // hit_maps.cpp: the screens' RAW hit maps
bool write_textures(output_t& out);    // textures.cpp: the 3D engine's textures
bool write_meshes(output_t& out);      // meshes.cpp: the mesh archives
bool write_sounds(output_t& out);      // sound_step.cpp: the sounds and music, by the program qtv_datagen_sounds
bool write_pictures(output_t& out);    // pictures.cpp: brush sheets, pointer, panel corner mask and glow
bool write_texts(output_t& out);       // texts.cpp: the text tables' files
bool write_story_data(output_t& out);  // story_data.cpp: the story data files (fleets, designs, buildings, values)
bool write_autobuild(output_t& out);   // autobuild.cpp: the ten autobuild programmes ("text/autobldN.txt")
std::string autobuild_file_name(int programme); // autobuild.cpp: programme 1 to 10's file in the set
bool write_story_messages(output_t& out); // story_messages.cpp: the story messages and the stories' keyed texts
bool write_story_gameinfo(output_t& out); // story_gameinfo.cpp: the stories' game-information templates
bool write_face_animations(output_t& out); // face_animations.cpp: the talking heads ("anim/fejek/*.ani")
bool write_planet_marks(output_t& out);   // planet_marks.cpp: the planet marks' texts
bool write_ticker_texts(output_t& out);   // ticker_texts.cpp: the message line's templates ("text/uzenet.txt")
std::string ticker_templates_file();      // ticker_texts.cpp: that file's text
std::string star_group_names_file();   // texts.cpp: the keyed names of the star groups ("s_stname.txt")
bool write_galaxy_map_pictures(output_t& out); // galaxy_map.cpp: the sheets of the galaxy map's brushes
bool write_main_menu_labels(output_t& out); // main_menu.cpp: the main menu's ring labels
bool write_loading_picture(output_t& out);  // main_menu.cpp: the picture shown while the game loads
std::string loading_picture();              // main_menu.cpp: that picture as a PVR file
bool write_info_screen(output_t& out); // info_screen.cpp: the information screen's frame, markers, row planets, faces
bool write_spy_screen(output_t& out);   // spy_trade_screens.cpp: the espionage screen's dossier, ring, pages, figures, icons
bool write_trade_screen(output_t& out); // spy_trade_screens.cpp: the trade screen's exchange room and its textures
bool write_game_start(output_t& out);  // game_start.cpp: race heads, the skirmish picture, the race texts
std::string race_head_picture(int race, bool dim); // game_start.cpp: a race's 64 x 64 head, lit or dim
// game_start.cpp: that head painted side pixels wide at (x, y), its mouth from 0 (closed) to 1 (open).
void paint_race_head(canvas_t& canvas, int race, float x, float y, float side, bool dim, float mouth);
bool write_videos(output_t& out);          // videos.cpp: the cut-scene cards, story videos and message clips
// The words of the full-window cards the game opens by name: the legacy name without ".bik", the title, the line.
struct card_words_t {
    std::string name, title, line;
};
std::vector<card_words_t> video_card_words();
bool write_outline_font(output_t& out);    // outline_font.cpp: the text entities' TrueType font
std::string outline_font_file();           // outline_font.cpp: that font's bytes (empty when it cannot be made)
bool write_lobby_screens(output_t& out); // lobby_screens.cpp: the lobby's seat heads, default picture, texts
bool write_design_screen(output_t& out); // design_screen.cpp: the design screen's frame, hulls, pictures, hit map
bool write_research_screen(output_t& out); // research_screen.cpp: the research screen's models, pictures, hit map
                                           // and information texts
bool write_space_battle(output_t& out);    // space_battle.cpp: the space battle's formation files
bool write_help_screen(output_t& out);     // help_screen.cpp: the help index, pages and their pictures
bool write_diplomacy_screen(output_t& out); // diplomacy_screen.cpp: the diplomacy screen's models, pictures, texts
bool write_messages_screen(output_t& out); // messages_screen.cpp: the console model, its textures and the interlace
bool write_colony_panels(output_t& out);   // colony_panels.cpp: the colony screen's panels, buttons and radar noise
bool write_colony_screen(output_t& out);   // colony_screen.cpp: the colony's skies, fog plane, terrain, roads,
                                           // markers, their textures and the terrain description
bool write_colony_effects(output_t& out);  // colony_effects.cpp: the colony view's scaffold pieces and rubble
bool write_campaign_maps(output_t& out);  // campaign_maps.cpp: the nine campaign maps with their story planets
bool write_scenarios(output_t& out);      // scenarios.cpp: the single scenarios' files, descriptions, pictures and
                                           // default best times
bool write_tutorial(output_t& out);        // tutorial.cpp: the tutorial's and demo's scripts, the demo's recording and
                                           // pictures
bool write_demo_world(output_t& out);      // demo_world.cpp: the demo's world, a saved game of the game's own
std::string demo_world_save();             // demo_world.cpp: its bytes (empty when the game could not write it)
// sound_step.cpp: every voice line the game may play (its file under the set's root) with its voice and utterance.
struct voice_line_t {
    std::string path;
    int voice, utterance;
};
std::vector<voice_line_t> voice_lines();
std::vector<int> ticker_template_numbers(); // ticker_texts.cpp: the numbers of the ticker's templates
std::string tutorial_main_script();        // tutorial.cpp: the tutorial's chapters ("main.tut")
std::string tutorial_demo_script();        // tutorial.cpp: the demo's script ("demo.tut")
const char* invention_name(int n);         // names.cpp: the name of invention 1 to 192 ("None" outside)
const char* design_template_name(int d);   // names.cpp: the name of template design 0 to 46 ("" outside)

} // namespace datagen
