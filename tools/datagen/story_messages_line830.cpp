// The wording of the storyline chapters 830 to 840 of the third campaign: their messages and keyed texts, written
// out with the other story messages by story_messages.cpp. Our own wording.
#include "tools/datagen/story_messages.h"

namespace datagen {

// No message in this list offers answers, not even 8310, where the scientists ask to join the
// race: the text informs, and the choice list is empty. Some entries are alternative reports of
// one event. 8301, 8306 and 8307 all tell that the doomed world was taken and differ in what
// became of the second colony, and 8302 and 8303 differ in whether anything was saved before the
// star exploded. A change to the shared opening of such a group should be made in each of its
// members.
const std::vector<story_message_t>& line830_story_messages() {
    // Three entries, 8321, 8341 and 8409, end with an extra true, and they are the ones whose text
    // declares the war or the empire lost. The others leave that value out and take the field's
    // default. Since it comes after the answers, the empty {} before it must stay, or true would
    // land in the place of the answer list. Slots are not always numbered from 1: 8350 uses only
    // #2#. In 8311 both slots are months, the rivals' in #1# and ours in #2#, so swapping them
    // would reverse the message without looking wrong.
    static const std::vector<story_message_t> list = {
        // 830: the planets of the coming supernova.
        {8300, "Astronomers", "The star is failing",
         "The star of the doomed world burns hotter each month. Its owners still hide a second colony nearby.", {}},
        {8301, "Fleet report", "The doomed world taken",
         "Our troops hold the doomed world. Its records show where its owners keep their second colony.", {}},
        {8302, "Astronomers", "Supernova",
         "The star has exploded and taken its planet with it. We took what we could from it before the end.", {}},
        {8303, "Astronomers", "Supernova",
         "The star has exploded and taken its planet with it, and all its secrets are lost.", {}},
        {8306, "Fleet report", "The doomed world taken",
         "Our troops hold the doomed world. Its owners' second colony is no longer theirs.", {}},
        {8307, "Fleet report", "The doomed world taken",
         "Our troops hold the doomed world. Its owners have fled to their second colony, which our sensors watch.",
         {}},
        {8308, "Fleet report", "A second colony",
         "Our sensors have found a colony of the doomed world's owners.", {}},
        {8309, "Astronomers", "A dying star",
         "Leaders of #1#: the star of #2# will explode within a few years. Whatever its owners keep there will "
         "burn with it.",
         {}},
        // 831: the research race.
        {8310, "Science council", "A race for knowledge",
         "Other empires are racing for a new field of science. Our scientists ask to join the race.", {}},
        {8311, "Science council", "The race is on",
         "Our rivals plan to finish within #1# months; we have #2#. Our scientists have found a short cut: the "
         "field's research now takes half the time.",
         {}},
        {8312, "Science council", "We won the race", "#1# is ours before anyone else's. The field is open to us.", {}},
        {8313, "Science council", "Too late", "We have the invention, but our rivals had it first.", {}},
        {8314, "Science council", "The race is lost",
         "Our rivals have finished first. Our research goes on at its old pace.", {}},
        {8315, "Science council", "The race is lost",
         "Our rivals have finished first; we never began. The short cut is lost.", {}},
        // 832: empire 13.
        {8320, "High command", "A dangerous neighbour",
         "Empire 13 arms its three worlds against us. Wipe it out before it is ready.", {}},
        {8321, "High command", "Too late",
         "Empire 13 is ready. Within three days its strike will fall on our worlds, and our empire will not survive "
         "it. This war is lost.",
         {},
         true},
        // 834: the planet held against five waves.
        {8340, "High command", "Hold the line",
         "Empire 1 is gathering fleets against our outpost. Keep a fleet at the planet to meet every wave.", {}},
        {8341, "High command", "The outpost is lost",
         "A wave of empire 1 found the planet undefended. The way to our worlds is open, and our empire cannot stand "
         "against it. This war is lost.",
         {},
         true},
        {8342, "High command", "The waves are broken", "Every wave of empire 1 is destroyed. The planet holds.", {}},
        // 835: the second-strongest enemy (8350 is the controller's call to arms).
        {8350, "High command", "A second enemy",
         "The #2# grow stronger every month. Wipe them out before they turn on us.", {}},
        {8352, "High command", "The enemy is gone",
         "The enemy has no world left that we know of. Our fleets regroup.", {}},
        {8353, "High command", "Regrouped",
         "Our fleets have regrouped around #1#, our strongest world. Empire 1 is watching it.", {}},
        // 836: empire 1 attacks the strongest planet (8360 is the controller's warning).
        {8360, "High command", "Empire 1 attacks", "Empire 1 sends its fleets against our strongest world.", {}},
        {8361, "High command", "The world is lost",
         "Our strongest world has fallen. The other empires are talking to each other.", {}},
        {8362, "High command", "Alone against all",
         "The empires have allied against us. Every one of them is at war with us.", {}},
        // 837: the domination of the known galaxy.
        {8370, "High command", "Masters of the galaxy",
         "We hold most of the known galaxy. A fleet of honour is on its way to #1#.", {}},
        // 839: the roaming fleet of empire 10.
        {8390, "Fleet report", "Raiders",
         "A raider fleet roams between three free planets. Destroy it and its hoard is ours.", {}},
        {8391, "Fleet report", "The raiders destroyed",
         "The raider fleet is destroyed. Its hoard of #1# credits is ours.", {}},
        // 840: five colonies in time.
        {8400, "Colonial office", "Five colonies",
         "The council asks for five new colonies within #1# years. Settlers are waiting.", {}},
        {8402, "Colonial office", "Cheap colony ships",
         "The shipyards build colony ships at half the price and in half the time.", {}},
        {8403, "Colonial office", "Rebellion",
         "We have not founded the colonies in time. Two of our worlds have risen against us.", {}},
        {8404, "Colonial office", "The rebels", "The rebels hold their worlds. Take them back within a few years.", {}},
        {8405, "Colonial office", "The rebels are beaten",
         "The rebel worlds are ours again. Loyal settlers have sent a fleet to help.", {}},
        {8408, "Colonial office", "Order restored", "The colonies are quiet again.", {}},
        {8409, "Colonial office", "The empire falls", "The rebellion has spread to every world. Our empire is lost.",
         {},
         true},
    };
    // Counts and deadlines written as words, such as the three days of 8321 or the five colonies
    // of 8400, leave here as fixed text. Only the #n# slots, like the years in 8400, can vary from
    // one use to the next.
    return list;
}

// Some of these texts serve other chapters too. 8340 to 8342 also name the three fleets of chapter
// 843, and 8560 is the log line that chapter 852's file refers to instead of listing its own.
// Rewording or removing one of them therefore changes what those chapters show, although nothing
// in their own files changes.
const std::vector<story_keyed_t>& line830_story_keyed() {
    // The runs of numbers match the story's counts: 8320 to 8322 are the guards of empire 13's
    // three worlds, 8340 to 8344 the five waves of chapter 834, and 8360 to 8362 three strikes.
    // Adding or dropping a wave means adjusting the run as well. A message with the same number
    // can say something quite different: 8341 is "Column" here but "The outpost is lost" above,
    // and 8322 or 8371 have no message at all.
    static const std::vector<story_keyed_t> list = {
        {8320, "First world guard"},
        {8321, "Second world guard"},
        {8322, "Third world guard"},
        {8340, "Vanguard"},
        {8341, "Column"},
        {8342, "Rearguard"},
        {8343, "Reserve"},
        {8344, "Last guard"},
        {8360, "First strike"},
        {8361, "Second strike"},
        {8362, "Third strike"},
        {8370, "Fleet of honour"},
        {8371, "We hold the known galaxy"},
        {8390, "Raider fleet"},
        {8401, "Loyal settlers"},
        {8560, "The mysterious planet has lost its owner"},
    };
    return list;
}

} // namespace datagen
