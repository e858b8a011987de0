// The wording of the storyline controllers (stories 501, 502, 530, 550, 560, 680, 710 and 720) and their news:
// the messages they post between the chapters, written out with the other story messages by story_messages.cpp.
// Our own wording.
#include "tools/datagen/story_messages.h"

namespace datagen {

// Hands out one fixed table of message records, built on the first call and shared by every later
// one. Callers get a const reference, so they can read the records but not change or own them; the
// text pointers refer to string literals, which live as long as the program. The records are
// grouped by the story that posts them, not sorted by kind: 5031 comes before 5021, and 7240
// stands last. A lookup by kind therefore has to scan the list or build its own index.
const std::vector<story_message_t>& controller_story_messages() {
    // Each record is filled by position: kind, sender, subject, text, answers. The automatic flag
    // is left out throughout and so stays false. An answer's first value is the number the story
    // tests, not its place in the list: 6300 starts at 2, 8039 runs from 3 to 6, and 5540 and 5541
    // both use 4 and 5. Renumbering from 1 would break that link. 8039 already has four answers; a
    // fifth would move the fourth to a second block.
    static const std::vector<story_message_t> list = {
        // 501: the news of the first campaign's storylines.
        {8550, "News service", "Unrest on the rim", "Traders report raids on the outer colonies.", {}},
        {8551, "News service", "Quakes", "Unexplained quakes shake several worlds of the sector.", {}},
        {8552, "News service", "Crime", "A crime syndicate is said to buy its way into colony councils.", {}},
        {8553, "News service", "Laboratories", "Scientists of several empires talk of working together.", {}},
        {8554, "News service", "A secret meeting", "Envoys of an unnamed empire were seen near our borders.", {}},
        {8555, "News service", "Raiders", "The raiders' fleets grow bolder every month.", {}},
        {8556, "News service", "Quiet", "The sector holds its breath.", {}},
        // 502: the news of the second campaign's storylines.
        {8590, "News service", "A rival stirs", "The first empire arms its frontier worlds.", {}},
        {8594, "News service", "A rival grows", "The first empire has doubled its fleets this year.", {}},
        {8595, "News service", "A rival waits", "The first empire's envoys travel from court to court.", {}},
        // 530: the planet offered for chapter 808, the settlers and their leaving.
        {6300, "Envoy", "An offer",
         "The #1# offer you a share of #2#, whose new works they have just finished. Will you talk?",
         {{2, "We accept the share.", "We will take our share of #2#."},
          {3, "We want more.", "A share is not enough for us."}}},
        {6301, "Envoy", "No answer", "You did not answer the #1#. They will act without you.", {}},
        {8037, "Intelligence", "A raider", "A raider fleet has been sighted heading for our worlds.", {}},
        {8038, "Intelligence", "A raider", "The settlers stayed, and a raider fleet follows them.", {}},
        {8039, "Settlers", "A demand",
         "The settlers you took in demand land of their own, or payment for their work. What do you answer?",
         {{3, "Nothing.", "You have what we gave you."},
          {4, "Pay them 500000.", "Take the money and go in peace."},
          {5, "Send them away.", "Leave our worlds."},
          {6, "Ignore them.", "We will not answer."}}},
        {5031, "Intelligence", "The raider", "The raider fleet is still on its way.", {}},
        // 550: the outpost, the planet of chapter 814.
        {5021, "Intelligence", "An outpost", "Empire 10 has built an outpost on a world near us.", {}},
        {5532, "Intelligence", "The outpost is gone", "The outpost has fallen. Its garrison scattered.", {}},
        {5540, "Traders", "A contract",
         "The traders of #1# will pay 200000 for an escort. Will you take the contract?",
         {{4, "We take it.", "Our ships will escort you."}, {5, "No.", "We have no ships to spare."}}},
        {5541, "Traders", "A contract again",
         "The traders of #1# ask once more for an escort, for 200000.",
         {{4, "We take it.", "Our ships will escort you."}, {5, "No.", "We have no ships to spare."}}},
        // 560: the outpost or the offensive, its end, the video.
        {5610, "Science council", "Our research slows",
         "Empire 10 has taken #1#, and our laboratories there are lost to us.", {}},
        {5611, "Intelligence", "An offensive", "Empire 10 has taken three worlds and gathers its fleets there.", {}},
        {5612, "Science council", "Research restored", "The outpost is ours; our laboratories work again.", {}},
        {5613, "Science council", "A bitter loss", "The outpost was not taken back. Our research stays slow.", {}},
        {5617, "Science council", "The outpost is gone", "The outpost has been destroyed.", {}},
        {5691, "Intelligence", "A signal", "A strange signal reaches us from deep space.", {}},
        // 680: the outpost.
        {6833, "Intelligence", "An outpost", "Empire 10 has seized a world near our borders for an outpost.", {}},
        // 710 and 720: the third campaign's storylines.
        {8330, "Intelligence", "Trouble", "Our watchers report a threat from an unexpected side.", {}},
        {7250, "Intelligence", "A raider", "A raider fleet has left its hiding place.", {}},
        // 8350 and 8360, which open chapters 835 and 836, are worded with them: story_messages_line830.cpp.
        {8599, "Intelligence", "Old enemies", "The first empire gathers its fleets again.", {}},
        {7310, "Intelligence", "An outpost", "Empire 10 has seized a world for an outpost.", {}},
        {7320, "Intelligence", "An offensive", "Empire 10 has taken three worlds and gathers its fleets there.", {}},
        {7330, "Intelligence", "The offensive is broken", "The worlds of empire 10's offensive have fallen.", {}},
        {7240, "Intelligence", "A new enemy", "The #2# prepare for war against us.", {}},
    };
    // The reference stays valid after the return only because the list is static; with a plain
    // local it would dangle.
    return list;
}

// Companion to the message table for keyed texts of group 5. These controllers have none, so the
// result is an empty list, and a caller can walk it like the other stories' keyed lists without a
// special case.
const std::vector<story_keyed_t>& controller_story_keyed() {
    // The empty braces give a vector of size zero. A new entry would be a number and its text, in
    // that order.
    static const std::vector<story_keyed_t> list = {};
    // A loop over this result runs zero times, but front() or index 0 must not be used without
    // checking the size first.
    return list;
}

} // namespace datagen
