// The wording of the storyline chapters 841 to 850: their messages and keyed texts, written out with the other story
// messages by story_messages.cpp. Our own wording.
#include "tools/datagen/story_messages.h"

namespace datagen {

const std::vector<story_message_t>& line841_story_messages() {
    static const std::vector<story_message_t> list = {
        // 841: invention 6 made cheap.
        {8410, "Science council", "A shortcut",
         "Old notes from a ruined laboratory halve the work on one of our projects.", {}},
        {8412, "Science council", "The shortcut worked", "The project the old notes spoke of is complete.", {}},
        // 842: two new planets after the first coloniser.
        {8420, "Colonial office", "Our first coloniser",
         "Our first colony ship is ready. The council asks for two new worlds before the time runs out.", {}},
        {8421, "Colonial office", "Two new worlds",
         "Two new worlds carry our flag. The people celebrate.", {}},
        {8429, "Colonial office", "Too slow", "The time the council gave us has passed without two new worlds.", {}},
        // 843: empire 10's three fleets.
        {8431, "Fleet command", "They got away",
         "Empire 10's fleets have left the region. We could not stop them in time.", {}},
        // 844: the raider and the convoy.
        {8441, "Fleet command", "A raider",
         "A raider of empire 10 has been seen at the edge of our space. It will cross our worlds.", {}},
        {8442, "Intelligence", "The raider's mission",
         "The raider crossed our space unhindered. It scouted the route of a convoy from the #1# to the #2#.", {}},
        {8443, "Intelligence", "The raider's papers",
         "The raider is destroyed. Its logs speak of a convoy from the #1# to the #2#, guarded by empire 9.", {}},
        {8444, "Fleet command", "The convoy is ours",
         "Empire 9's convoy is destroyed, and its cargo fills our treasury.", {}},
        // 850: the income deal with a friendly empire.
        {5310, "Trade envoy", "An offer",
         "The #4# know of the troubles on #1#, #2# and #3#. Let us carry their losses, and we pay you more than "
         "they lose.",
         {{2, "We agree.", "Our worlds are yours to help."}, {3, "No.", "We keep our own troubles."}}},
        {5311, "Trade envoy", "A generous offer",
         "The #4# wish to work on #1#, #2# and #3#. What your worlds lose, we repay with a tenth more.",
         {{2, "We agree.", "Our worlds are yours to help."}, {3, "No.", "We do not need your help."}}},
        {5320, "Espionage office", "A suspicion",
         "The deal with the #1# is too good to be honest. #2# offers to find out what they really do on our worlds.",
         {{2, "Go ahead.", "Find out the truth."}, {3, "No.", "Leave our partners in peace."}}},
        {5321, "Espionage office", "The truth",
         "#2# has found it: the #1# poison the minds of our soldiers on the worlds of the deal. The deal is over.",
         {}},
        {5322, "Espionage office", "Too late",
         "#2# has found what the #1# did: it was they who drove our soldiers mad.", {}},
        {5328, "Ground command", "Madness",
         "Our own soldiers have turned on each other. Nobody knows why.", {}},
        {5329, "Ground command", "The madness is over",
         "The madness has passed, but the care of our soldiers has cost us dearly.", {}},
        {8112, "Trade envoy", "A year of the deal",
         "A year has passed. A tenth of your losses came to #3# a month; we paid you #4#. Shall we go on?",
         {{2, "Go on.", "Another year, then."}, {3, "Enough.", "We end the deal here."}}},
    };
    return list;
}

const std::vector<story_keyed_t>& line841_story_keyed() {
    static const std::vector<story_keyed_t> list = {
        // Chapter 843's three fleets are named by keyed texts 8340 to 8342, which they share with chapter 834's
        // waves (story_messages_line830.cpp).
        {8441, "Empire 9 convoy"},
        {8443, "Empire 10 raider"},
        // The deal's monthly ticker line: the 10-percent base, then the payment.
        {8501, "Partner deal: base %d, paid %d"},
        // The spy offer's name when the player has no spy to send.
        {8502, "an agent of ours"},
    };
    return list;
}

} // namespace datagen
