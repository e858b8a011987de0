// The messages of the battles the local player fights out of his sight, of his planets lost and of the orders a
// battle ended (9401 to 9410, sources_base/galaxy/battle_news.h). Our own wording; #n# stands for parameter n of the
// message.
#include "tools/datagen/story_messages.h"

namespace datagen {

const std::vector<story_message_t>& battle_messages() {
    static const std::vector<story_message_t> list = {
        // A space battle settled at once: the other side, then the ships and the strength each side lost.
        {9401, "Fleet command", "Space battle won",
         "Our forces met the #1# in a battle fought out of your sight, and won it.\nWe lost #2# ships (strength "
         "#4#), they lost #3# (strength #5#).",
         {}},
        {9402, "Fleet command", "Space battle lost",
         "Our forces met the #1# in a battle fought out of your sight, and lost it.\nWe lost #2# ships (strength "
         "#4#), they lost #3# (strength #5#).",
         {}},
        // A landing settled at once: the planet, the other side.
        {9403, "Planetary defence", "#1# lost",
         "Troops of the #2# landed on #1# and took it in a battle fought out of your sight. The planet is theirs "
         "now.",
         {}},
        {9404, "Planetary defence", "#1# held",
         "Troops of the #2# landed on #1# and were beaten in a battle fought out of your sight. The planet is still "
         "ours.",
         {}},
        {9405, "Fleet command", "#1# taken",
         "Our troops landed on #1# and took it from the #2# in a battle fought out of your sight.", {}},
        {9406, "Fleet command", "Landing beaten",
         "Our troops landed on #1# and were beaten by its defenders, the #2#, in a battle fought out of your sight.",
         {}},
        // A ground battle the player watched: the planet and who holds it now.
        {9407, "Planetary defence", "#1# lost", "#1# has fallen to the #2#.", {}},
        // A battle that met the player's fleet on its way: the fleet, the other side, where it was bound.
        {9408, "Fleet command", "Orders ended",
         "#1# met the #2# on its way to #3#, and the battle ended its orders.\nIt waits for new orders where it "
         "fought.",
         {}},
        {9409, "Fleet command", "Orders ended",
         "#1# met the #2# on its way, and the battle ended its orders.\nIt waits for new orders where it fought.",
         {}},
        // A planet of the player's whose last building fell in a battle.
        {9410, "Planetary defence", "#1# lost",
         "The battle left nothing standing on #1#: the planet belongs to no one now.", {}},
    };
    return list;
}

} // namespace datagen
