// The wording of the storyline chapters 860 to 868: their messages and keyed texts, written out with the other
// story messages by story_messages.cpp. Our own wording.
#include "tools/datagen/story_messages.h"

namespace datagen {

// Supplies two fixed tables for the late storyline: full messages with a sender, title, body and
// possible answers, and short texts looked up by number. Each function builds its table on the
// first call and returns the same read-only table after that, so the two can be called in any
// order and share no state. A message number is mostly the chapter followed by one digit, so 8613
// belongs to chapter 861. Some numbers occur in both tables with different wording, so a number
// identifies a text only together with its table.
const std::vector<story_message_t>& line860_story_messages() {
    // An entry with {} offers no choice. Where there are answers, each carries its own number,
    // which is not its position: the first answer of 8601 is 5, not 1, so adding or moving a row
    // must not renumber the others. 8622 and 8623 stand after 8624 under another chapter's
    // heading, so the list is not sorted and a binary search by number would fail. Long bodies are
    // adjacent literals joined without a separator, hence the space before each closing quote.
    static const std::vector<story_message_t> list = {
        // 860: the trade pact with empire 1.
        {8600, "Ambassador", "Trade with the empire",
         "The empire's merchants would trade with your worlds. Our envoys will bring an offer in due time.", {}},
        {8601, "Ambassador", "A trade pact",
         "Honoured #4# of the #5#: the empire offers a pact. #1#, #2# and #3# would send a share of their output to "
         "our markets, and we pay for it every month. How large a share? Without an answer, there is no pact.",
         {{5, "No pact.", "We keep our markets to ourselves."},
          {6, "A small share.", "Fifteen parts in a hundred."},
          {7, "A fair share.", "A quarter."},
          {8, "A large share.", "Thirty-five parts in a hundred."},
          {9, "Half.", "Half of it, and pay us well."}}},
        {8604, "Ambassador", "The pact is fulfilled",
         "The last month brought goods worth #1# and our payment of #2# credits. The pact is fulfilled.", {}},
        // 861: the spy mission and the choice of side.
        {8610, "Intelligence", "Two empires",
         "The two great empires eye each other. A spy in the right place could tell us whom to trust.", {}},
        {8611, "Intelligence", "Secret papers",
         "Our spy has copied the war plans of both empires. Either side would pay for them.",
         {{2, "Sell them.", "Send them to the highest bidder."},
          {3, "Keep them.", "We will read them ourselves."},
          {4, "Sell a copy.", "A copy will do for the buyers."},
          {5, "Burn them.", "No one shall have them."}}},
        {8612, "Intelligence", "Tension rises", "Border clashes between the two empires grow more frequent.", {}},
        {8613, "Ambassador", "Choose a side",
         "War is coming between the empire and the #1#. We must know where you stand.",
         {{2, "With the empire.", "We stand with you against them."},
          {3, "With its enemy.", "We stand with them."}}},
        // 862: the siege of empire 5's planet.
        {8620, "Fleet report", "A siege",
         "The rebels of #1# hold out against their own empire, whose fleet lies around the planet.", {}},
        {8621, "Fleet report", "The siege is lifted",
         "The empire's relief fleet has reached the besieged planet. It now flies the empire's banner.", {}},
        {8624, "Fleet report", "Landing refused",
         "Our troops could not land: the defenders of #1# destroyed every transport.", {}},
        // 865 and 866: the watchers of the alliances.
        {8622, "Intelligence", "Our ally has fallen",
         "The empire is no more. Its enemies will not talk of surrender for a while.", {}},
        {8623, "Intelligence", "The enemy has fallen", "The enemy empire is no more. The empire thanks you.", {}},
        // 863: the war against empire 5.
        {8630, "Ambassador", "Join the war",
         "The empire would sell you a war fleet for 500000 credits. Have the money ready within a year.", {}},
        {8631, "Ambassador", "Your fleet", "The fleet you paid for is on its way to the front.", {}},
        {8632, "Ambassador", "No money", "You lacked the money for the fleet. Fight with what you have.", {}},
        {8633, "Ambassador", "A target", "Take #1# from the enemy.", {}},
        {8634, "Ambassador", "Four targets", "Take #2#, #3#, #4# and #5# from the enemy.", {}},
        {8635, "Ambassador", "Well done", "The targets have fallen. More will follow.", {}},
        {8636, "Ambassador", "Victory", "The enemy empire has fallen. The empire will celebrate its allies.", {}},
        {8637, "Ambassador", "The celebration", "The celebration of the victory begins.", {}},
        // 864: the alliance with empire 5.
        {8640, "Ambassador", "An alliance", "Our alliance is sealed. We will call on you when we need you.", {}},
        {8641, "Ambassador", "A demand",
         "The #1# need money for the war. Will you pay your share?",
         {{2, "Three quarters.", "Take three quarters of our treasury."},
          {3, "Two fifths.", "Take two fifths of it."},
          {4, "Nothing.", "We cannot spare any."}}},
        {8644, "Ambassador", "A request",
         "Our fleets need a base near yours. Will you allow it?",
         {{2, "Yes.", "Our space is open to you."}, {3, "No.", "Keep your fleets at home."}}},
        {8645, "Ambassador", "Betrayal", "With the empire gone, the #1# no longer need you. We are at war.", {}},
        {8646, "Intelligence", "Our ally has fallen", "Our ally is no more. We stand alone.", {}},
        {8647, "Intelligence", "The empire has fallen", "The empire is no more.", {}},
        {8649, "Ambassador", "The alliance is broken", "You attacked us. The alliance is over.", {}},
    };
    // The reference stays valid after the return only because the list is static; a plain local
    // would be destroyed here and leave the caller with a dangling reference.
    return list;
}

// These texts use printf-style marks, while the messages use #n#. A #n# mark names its parameter,
// so 8601's message can mention #4# before #1#; a %d takes the next argument, so rewording a text
// here must keep the order of its marks.
const std::vector<story_keyed_t>& line860_story_keyed() {
    // With goods of 1200 and a payment of 900, the first row reads "Trade pact: goods 1200, paid
    // 900 credits". 8638 has no counterpart among the messages above, whereas 8601, 8621 and 8623
    // do.
    static const std::vector<story_keyed_t> list = {
        // A ticker line of chapter 860: the goods sent, then the payment.
        {8601, "Trade pact: goods %d, paid %d credits"},
        {8621, "Siege fleet"},
        {8623, "Relief fleet"},
        {8638, "Bought war fleet"},
    };
    // The whole list is handed over, with no search and no check for a number entered twice.
    return list;
}

} // namespace datagen
