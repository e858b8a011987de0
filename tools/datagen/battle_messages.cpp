// The messages of the battles the local player fights out of his sight, of his planets lost and of the orders a
// battle ended (9401 to 9416, sources_base/galaxy/battle_news.h). Our own wording; #n# stands for parameter n of the
// message.
#include "tools/datagen/story_messages.h"

namespace datagen {

namespace {

// How the player sees such battles again, and why others are settled at once.
#define LOPSIDED_SPACE "To fight such battles yourself, switch off Skip lopsided space battles on the options screen."
#define LOPSIDED_GROUND "To fight such landings yourself, switch off Skip lopsided ground battles on the options screen."
#define SETTLED_SPACE                                                                                                 \
    "Space battles are settled at once while Space battles unseen is on, on the options screen, and in a network "   \
    "game unless two players fight them and the game's set-up allows it."
#define SETTLED_GROUND                                                                                                \
    "Landings are settled at once while Ground battles unseen is on, on the options screen, and in a network game "  \
    "unless both sides are players and the game's set-up allows it."
// A landing's survivors go back aboard when it ends, as every landing's do.
#define LANDED_NONE " To hold it, set troops down there with the Ground units button, or build them there."

} // namespace

const std::vector<story_message_t>& battle_messages() {
    static const std::vector<story_message_t> list = {
        // A space battle settled at once, one side far stronger (the overrun rule): won or lost (#0#), the other
        // side, then the ships and the strength each side lost of what it brought.
        {9401, "Fleet command", "Space battle #0#",
         "Our fleet was far stronger: the battle was settled at once.\nWe #0# it against the #1#.\nShips lost: ours "
         "#2#, theirs #3#.\nStrength lost: ours #4#, theirs #5#.\n" LOPSIDED_SPACE,
         {}},
        {9402, "Fleet command", "Space battle #0#",
         "The #1# were far stronger: the battle was settled at once.\nWe #0# it.\nShips lost: ours #2#, theirs "
         "#3#.\nStrength lost: ours #4#, theirs #5#.\n" LOPSIDED_SPACE,
         {}},
        // Landings settled at once, the attacker far stronger: the planet, the other side, then the landed troops
        // fallen of those that landed and the defenders fallen of those that stood there.
        {9403, "Planetary defence", "#1# lost",
         "The #2# landed on #1# with troops far stronger than its defence: the battle was settled at once, and the "
         "planet is theirs now.\nTheir troops fallen: #3#.\nOur defenders fallen: #4#.\n" LOPSIDED_GROUND,
         {}},
        {9404, "Planetary defence", "#1# held",
         "The #2# landed on #1# with troops far stronger than its defence: the battle was settled at once, and they "
         "were beaten all the same. The planet is still ours.\nTheir troops fallen: #3#.\nOur defenders fallen: "
         "#4#.\n" LOPSIDED_GROUND,
         {}},
        {9405, "Fleet command", "#1# taken",
         "Our troops were far stronger than the defence of #1#: the landing was settled at once, and we took it from "
         "the #2#.\nOur troops fallen: #3#. The rest are back aboard their fleet: #1# holds none of them." LANDED_NONE
         "\nIts defenders fallen: #4#.\n" LOPSIDED_GROUND,
         {}},
        {9406, "Fleet command", "Landing beaten",
         "Our troops were far stronger than the defence of #1#: the landing was settled at once, and the #2# beat "
         "them all the same.\nOur troops fallen: #3#.\nIts defenders fallen: #4#.\n" LOPSIDED_GROUND,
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
        // A space battle settled at once by the options or the network game, as 9401.
        {9411, "Fleet command", "Space battle #0#",
         "The battle against the #1# was settled at once, out of your sight, and we #0# it.\nShips lost: ours #2#, "
         "theirs #3#.\nStrength lost: ours #4#, theirs #5#.\n" SETTLED_SPACE,
         {}},
        // Beside the ships of 9401, 9402 or 9411: the fighters of each side, and the planet that fought, whose it
        // was (#0#), its space bases and its guns.
        {9412, "Fleet command", "What else fought",
         "The battle against the #1# counted more than ships.\nFighters lost: ours #2#, theirs #3#.\nThe planet that "
         "fought (#0#): space bases lost #4#, guns lost #5#.",
         {}},
        // The landings of 9403 to 9406 settled at once by the options or the network game.
        {9413, "Planetary defence", "#1# lost",
         "The #2# landed on #1#, and the battle was settled at once, out of your sight: the planet is theirs now."
         "\nTheir troops fallen: #3#.\nOur defenders fallen: #4#.\n" SETTLED_GROUND,
         {}},
        {9414, "Planetary defence", "#1# held",
         "The #2# landed on #1#, and the battle was settled at once, out of your sight: they were beaten, and the "
         "planet is still ours.\nTheir troops fallen: #3#.\nOur defenders fallen: #4#.\n" SETTLED_GROUND,
         {}},
        {9415, "Fleet command", "#1# taken",
         "Our troops landed on #1#, and the battle was settled at once, out of your sight: we took it from the "
         "#2#.\nOur troops fallen: #3#. The rest are back aboard their fleet: #1# holds none of them." LANDED_NONE
         "\nIts defenders fallen: #4#.\n" SETTLED_GROUND,
         {}},
        {9416, "Fleet command", "Landing beaten",
         "Our troops landed on #1#, and the battle was settled at once, out of your sight: the #2# beat them.\nOur "
         "troops fallen: #3#.\nIts defenders fallen: #4#.\n" SETTLED_GROUND,
         {}},
    };
    return list;
}

#undef LOPSIDED_SPACE
#undef LOPSIDED_GROUND
#undef SETTLED_SPACE
#undef SETTLED_GROUND
#undef LANDED_NONE

} // namespace datagen
