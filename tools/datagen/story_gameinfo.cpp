// The game-information templates ("text/gameinfo.txt"): the lines that stories show in the list over the galaxy
// map's message log, "id text" per line ended CR LF, each "%s" taking one of the story's texts in turn. Our own
// wording.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"

#include <span>
#include <string>

namespace datagen {

namespace {

struct template_t {
    int id;
    const char* text;
};

// The scenario goals' lines (what goal 361 still misses, the countdown) and the multiplayer modes' lines.
constexpr template_t goal_and_mode_templates[] = {
    {3616, "%s: no planet, no fleet"},
    {3617, "%s: no planet, 1 fleet left"},
    {3618, "%s: no planet, %s fleets left"},
    {3711, "More than %s years left"},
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

// The opening stories' lines, each filled with the texts its story gives, in that order.
constexpr template_t opening_templates[] = {
    {11, "Retake %s from the raiders"},
    {41, "A plague ship nears %s"},
    {42, "%s is infected: find a cure"},
    {51, "Hunters are on their way to %s"},
    {61, "Raider base at %s"},
    {71, "Tanks for %s: %s days left"},
    {73, "Destroyers sell at double price"},
    {81, "Our design is on the exchange"},
    {101, "%s months left to grow %s"},
    {102, "%s days left to grow %s"},
    {103, "Build a colony ship"},
    {104, "Found a new colony"},
    {105, "%s awaits its first building"},
};

// The side stories' lines: the empire to spy on, the convoy's two planets, the meteor's target.
constexpr template_t side_story_templates[] = {
    {1271, "Spy mission against %s"},
    {1311, "Convoy from %s to %s"},
    {1511, "A meteor is heading for %s"},
};

// The third campaign's events: the strike's target empire, the planet to destroy, and the time all fleets show.
constexpr template_t third_campaign_templates[] = {
    {2301, "Prototype strike on %s"},
    {2311, "Destroyer of worlds: target %s"},
    {2371, "Every fleet is in sight"},
};

// The storyline chapters 801 to 807: the doomed planet (801), the spy search and the eruption (802), the
// offensive (804), the syndicate's planet (806) and the meeting's place and date (807).
constexpr template_t line801_templates[] = {
    {8011, "A star is dying: evacuate its planet"},
    {8012, "Bring the refugees to a new home"},
    {8021, "Find who shakes our world"},
    {8022, "Take the planet of the quake makers"},
    {8023, "Develop the crust stabilisers"},
    {8041, "Break empire 10's offensive"},
    {8061, "A syndicate holds %s"},
    {8071, "Meeting at %s on %s"},
};

// The storyline chapters 808 to 817: the strike's empire and target, the siege, the partner empire, the machine's
// planet and its sold output, the triangle, the outpost and the raider.
constexpr template_t line808_templates[] = {
    {8081, "The %s ask us to strike %s"},
    {8091, "A siege ship starves one of our worlds"},
    {8092, "Take the siege bases"},
    {8101, "Laboratory partnership with the %s"},
    {8140, "The machine's output is sold monthly"},
    {8141, "Take %s and its machine"},
    {8151, "Keep our fleets out of the triangle"},
    {8152, "Research a shield against the triangle"},
    {8161, "An outpost at %s"},
    {8171, "A raider is on its way"},
};

// Chapter 824: the guarded planet's three stages, then the laboratory share with the partner.
constexpr template_t line824_templates[] = {
    {8241, "Prepare the attack on %s"},
    {8242, "Sabotage the defences of %s"},
    {8243, "Take %s"},
    {8244, "Laboratories shared: %s"},
};

// The storyline chapters 830 to 840 of the third campaign.
constexpr template_t line830_templates[] = {
    {8301, "Take the doomed world before its star explodes"},
    {8302, "Take the second colony of the doomed world"},
    {8311, "Win the research race"},
    {8321, "Wipe out empire 13"},
    {8341, "Hold the outpost against empire 1"},
    {8351, "Wipe out: %s"},
    {8361, "Defend %s"},
    {8390, "Destroy the raider fleet"},
    {8401, "Colonies to found: %s"},
    {8402, "Colonies to found: %s"},
    {8403, "Take back the rebel worlds"},
};

// The storyline chapters 841 to 843: the cheap invention, the two new planets and empire 10's leaving fleets.
constexpr template_t line841_templates[] = {
    {8411, "Research of %s at half the cost"},
    {8421, "Build a colony ship"},
    {8422, "Settle one more planet"},
    {8431, "Stop empire 10's fleets leaving their world"},
};

// The storyline chapters 852 to 858: the rebelling planet (854), the strange planet (856), the alliance's empire
// (857) and empire 5's planet to take, then the empires to win over (858).
constexpr template_t line852_templates[] = {
    {8541, "Mutiny on %s"},
    {8561, "Explore %s"},
    {8571, "Buy the alliance of the %s"},
    {8581, "Take %s from empire 5"},
    {8582, "Win the empires over against empire 5"},
};

// The storyline chapters 861 to 863: the spy mission, the siege, the fleet's deadline and the targets of the war.
constexpr template_t line860_templates[] = {
    {8611, "Spy on the two empires"},
    {8621, "The siege of %s"},
    {8631, "A fleet for sale until %s"},
    {8632, "Take %s"},
    {8633, "Take %s"},
};

} // namespace

std::vector<file_t> story_gameinfo_files() {
    std::string file;
    for (const std::span<const template_t> list : {std::span<const template_t>(opening_templates),
                             std::span<const template_t>(side_story_templates),
                             std::span<const template_t>(third_campaign_templates),
                             std::span<const template_t>(line801_templates),
                             std::span<const template_t>(line808_templates),
                             std::span<const template_t>(line824_templates),
                             std::span<const template_t>(line830_templates),
                             std::span<const template_t>(line841_templates),
                             std::span<const template_t>(line852_templates),
                             std::span<const template_t>(line860_templates),
                             std::span<const template_t>(goal_and_mode_templates)})
        for (const template_t& t : list) file += std::to_string(t.id) + " " + t.text + "\r\n";
    return {{"dataraw/text/gameinfo.txt", file}};
}

bool write_story_gameinfo(output_t& out) { return write_files(out, story_gameinfo_files()); }

} // namespace datagen
