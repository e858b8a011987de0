// The wording of the storyline chapters 852 to 858: their messages and keyed texts, written out with the other
// story messages by story_messages.cpp. Chapter 852 shares the partnership's kinds 6011, 6701, 6703 and 6709 with
// chapter 810 (story_messages_line808.cpp). Our own wording.
#include "tools/datagen/story_messages.h"

namespace datagen {

// The chapter's shared partnership messages are absent from this list on purpose of numbering:
// code that needs 6011 or 6701 for chapter 852 has to search line808_story_messages() as well.
// Within the list the numbers rise from 6429 to 8589. 8542 and 8545 share the title "Calm returns"
// but give different causes, police stations in one and barracks in the other, so a title does not
// identify a message.
const std::vector<story_message_t>& line852_story_messages() {
    // Answers stand in the order they are written, which need not be the order of their numbers:
    // 8563 lists 5, 6, 7, 3 and 4. Sorting them would move "Leave the planet." away from the end.
    // That same answer is 4 in 8563, 2 in 8564 and 3 in 8567, so its number cannot be shared
    // between the three. In 8562 each price is written twice, in the body and in the answer's
    // second text, and both places need the same sum. Slots shift as well: #1# is the empire in
    // 8570 to 8572 but the credits in 8573, where the empire is #2#.
    static const std::vector<story_message_t> list = {
        // 852: the laboratory pact.
        {6429, "Science council", "The pact ends",
         "The term of our laboratory pact has ended. The #1# close their laboratories to us again.", {}},
        {6708, "Science council", "Betrayed",
         "The #1# have found out what our spy took from them. They declare war.", {}},
        // 854: the garrison uprisings.
        {8540, "Governor", "The uprising is over",
         "The mutineers of #1# have been beaten. The garrison is ours again, but the unrest is not over.", {}},
        {8541, "Governor", "Another uprising beaten",
         "Once more the mutineers of #1# have been beaten. Only more police stations will calm the planet.", {}},
        {8542, "Governor", "Calm returns",
         "The police stations of #1# keep order now. The garrison will not rise again.", {}},
        {8543, "Governor", "The unrest fades",
         "The mutinies have burnt themselves out. The garrisons obey again.", {}},
        {8545, "Governor", "Calm returns",
         "The barracks of #1# house every soldier now. The garrison will not rise again.", {}},
        // 856: the expedition to the mysterious planet.
        {8559, "Expedition", "No one came back",
         "Not one of our fighters came back from the surface. The planet keeps its secret for now.", {}},
        {8560, "Science council", "A strange world",
         "Our astronomers have found a planet that no settler can keep. Something on it drives them away.", {}},
        {8561, "Science council", "Signals",
         "The strange planet sends signals. Its surface hides something old and powerful.", {}},
        {8562, "Science council", "An expedition",
         "We could send an expedition to the strange planet. A full one costs 50,000, a small one 30,000.",
         {{2, "Send a full expedition.", "Pay the 50,000."},
          {3, "Send a small expedition.", "Pay the 30,000."},
          {4, "Only show us the planet.", "We go on our own."}}},
        {8563, "Expedition", "In orbit",
         "Our fleet is in orbit over the strange planet. How shall we land?",
         {{5, "Five fighters.", "Five fighters go down."},
          {6, "Twenty fighters.", "Twenty fighters go down."},
          {7, "Every fighter.", "Every fighter goes down."},
          {3, "Ships and fighters together.", "All of us go down."},
          {4, "Leave the planet.", "We turn back."}}},
        {8564, "Expedition", "In orbit",
         "Our fleet is in orbit over the strange planet, but it carries no fighters to land.",
         {{2, "Leave the planet.", "We turn back."}, {3, "Search from low orbit.", "The ships go down."}}},
        {8565, "Expedition", "The search",
         "Our ships searched the surface and found nothing. #1# of them were lost.", {}},
        {8566, "Expedition", "The secret",
         "Our fighters found the builders' plans on the surface. #1# of them were lost.", {}},
        {8567, "Expedition", "In orbit",
         "Our fleet is in orbit over the strange planet, without the expedition's gear.",
         {{2, "Land anyway.", "We go down as we are."}, {3, "Leave the planet.", "We turn back."}}},
        {8568, "Expedition", "The secret",
         "The landing found the builders' plans. #1# fighters and #2# ships were lost.", {}},
        {8569, "Intelligence", "A guard",
         "A fleet of empire 5 is on its way to the strange planet.", {}},
        // 857: the bought alliance.
        {8570, "Treasury", "Not enough money",
         "We do not have the money the #1# ask for their alliance.", {}},
        {8571, "Foreign office", "Too late",
         "The #1# are gone, and no one else will sell us an alliance.", {}},
        {8572, "Foreign office", "Conquered",
         "The #1# hold no world we know of. Their alliance is no longer needed.", {}},
        {8573, "Ambassador", "An alliance for sale",
         "For #1# credits the #2# will stand with you against empire 5. Make the offer on the diplomacy screen.",
         {}},
        {8574, "Foreign office", "Allies",
         "We are allied with the #1#. Empire 5 stands alone.", {}},
        {8579, "Foreign office", "The empire fell",
         "The empire we courted has fallen. We must face empire 5 alone.", {}},
        // 858: the final campaign against empire 5.
        {8580, "War council", "The last campaign",
         "Empire 5 holds #1# lightly. Take it and the other empires will rise against it.", {}},
        {8581, "War council", "Taken",
         "The planet is ours. Empire 5 reels, and the other empires are asked to join us.", {}},
        {8582, "War council", "The end is near",
         "Empire 5 still stands. Destroy it and the war is won.", {}},
        {8589, "War council", "Victory",
         "Empire 5 is no more. The galaxy is ours.", {}},
    };
    // Empire 5 is spelled out in the bodies instead of filling a slot, so chapters 856 to 858 can
    // be told about that empire alone unless the texts are rewritten.
    return list;
}

// All three numbers also belong to messages above, and the texts can even point in opposite
// directions: 8541 announces a mutiny here, while message 8541 reports that another uprising has
// been beaten. Picking the wrong list would show a plausible but false line.
const std::vector<story_keyed_t>& line852_story_keyed() {
    // None of these texts has a slot to fill, so they can be shown as they are. 8561 and 8581 both
    // name forces of empire 5, the guard that chapter 856 sends to the strange planet and the home
    // guard of chapter 858; if the enemy empire changes, they must change along with the message
    // bodies.
    static const std::vector<story_keyed_t> list = {
        {8541, "Mutiny in the garrison!"},
        // The log line 8560 of a settler losing the strange planet is chapter 834's too: story_messages_line830.cpp.
        {8561, "Empire 5's guard"},
        {8581, "Empire 5 home guard"},
    };
    return list;
}

} // namespace datagen
