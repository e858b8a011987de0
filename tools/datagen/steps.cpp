// The generation steps in the order a run takes them. A new asset family is a function in a file of its own,
// declared in datagen.h, and one line here.
#include "tools/datagen/datagen.h"

namespace datagen {

namespace {
constexpr step_t step_list[] = {
    {"loading_picture", write_loading_picture},
    {"font", write_bitmap_font},
    {"outline_font", write_outline_font},
    {"hit_maps", write_hit_maps},
    {"textures", write_textures},
    {"meshes", write_meshes},
    {"sounds", write_sounds},
    {"pictures", write_pictures},
    {"texts", write_texts},
    {"story_data", write_story_data},
    {"autobuild", write_autobuild},
    {"story_messages", write_story_messages},
    {"story_gameinfo", write_story_gameinfo},
    {"planet_marks", write_planet_marks},
    {"ticker_texts", write_ticker_texts},
    {"galaxy_map", write_galaxy_map_pictures},
    {"main_menu", write_main_menu_labels},
    {"research_screen", write_research_screen},
    {"design_screen", write_design_screen},
    {"space_battle", write_space_battle},
    {"help_screen", write_help_screen},
    {"messages_screen", write_messages_screen},
    {"info_screen", write_info_screen},
    {"game_start", write_game_start},
    {"diplomacy_screen", write_diplomacy_screen},
    {"spy_screen", write_spy_screen},
    {"face_animations", write_face_animations},
    {"trade_screen", write_trade_screen},
    {"colony_panels", write_colony_panels},
    {"colony_effects", write_colony_effects},
    {"colony_screen", write_colony_screen},
    {"tutorial", write_tutorial},
    {"scenarios", write_scenarios},
    {"campaign_maps", write_campaign_maps},
    {"lobby_screens", write_lobby_screens},
    {"demo_world", write_demo_world},
    {"videos", write_videos},
};
} // namespace

std::span<const step_t> steps() { return step_list; }

} // namespace datagen
