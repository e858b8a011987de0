// The game-information templates ("text/gameinfo.txt"): the lines that stories show in the list over the galaxy
// map's message log, "id text" per line ended CR LF, each "%s" taking one of the story's texts in turn. Our own
// wording.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"

#include <string>

namespace datagen {

namespace {

struct template_t {
    int id;
    const char* text;
};

// The scenario goals' countdown and the multiplayer modes' lines.
constexpr template_t goal_and_mode_templates[] = {
    {3711, "Years left: %s"},
    {3712, "Months left: %s"},
    {3713, "Days left: %s"},
    {10011, "Hold %s to win"},
    {10012, "You hold %s: %s days to go"},
    {10013, "%s is held: %s days to go"},
    {10021, "Hold %s to spend your time"},
    {10022, "You hold %s: %s days left"},
    {10023, "%s is held: %s days left"},
    {10031, "Take all three bases"},
    {10032, "Alarm: %s %s at %s"},
    {10033, "Alarm: %s %s at %s"},
    {10034, "Alarm: %s %s at %s"},
    {10051, "%s"},
};

} // namespace

std::vector<file_t> story_gameinfo_files() {
    std::string file;
    for (const template_t& t : goal_and_mode_templates) file += std::to_string(t.id) + " " + t.text + "\r\n";
    return {{"dataraw/text/gameinfo.txt", file}};
}

bool write_story_gameinfo(output_t& out) { return write_files(out, story_gameinfo_files()); }

} // namespace datagen
