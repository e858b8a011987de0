// The wording of the storyline chapters 801 to 807: their messages and keyed texts, written out with the other
// story messages by story_messages.cpp. Our own wording.
#include "tools/datagen/story_messages.h"

namespace datagen {

// Fills the vector on the first call and hands out that same object on every later one, because
// the list is a function-local static; C++11 guarantees that the filling happens once even when
// threads race to it. The caller gets a const reference, so it has to copy the list before sorting
// or adding to it. Entries are grouped by chapter, not sorted by number: 9020 stands between 8020
// and 8021, and 6820 follows 9228. A binary search by number would therefore miss entries; scan
// the list or index it first.
const std::vector<story_message_t>& line801_story_messages() {
    // An entry holds its number, sender, title, body and possible answers, where {} means none.
    // Chapter 802 has its messages in pairs 1000 apart, such as 8022 and 9022, with the same
    // placeholders and answer numbers in both wordings, so keep the two in step. Placeholder
    // numbers are fixed slots: 8008 uses #3# alone, for the new home that 8007 also calls #3#, and
    // it must not be renumbered to #1#. Answers carry their own numbers too, which do not follow
    // from their position: the first answer is 2 in 8020, 3 in 6841 and 4 in 6840.
    static const std::vector<story_message_t> list = {
        // 801: the evacuation of a doomed planet.
        {5001, "Astronomers", "A dying star",
         "People of the #1#: the star of #2# will collapse within a few years. Its people beg for ships to carry "
         "them away.",
         {}},
        {8002, "Colonists", "Boarding", "The first colonist ship is full. One more ship can still take people off.",
         {}},
        {8003, "Colonists", "New homes", "Another group of refugees has settled on #1#.", {}},
        {8004, "Colonists", "New homes", "The first refugees have landed on #1#. They thank you for their lives.", {}},
        {8005, "Colonists", "A new colony", "The refugees have founded a colony of their own on an empty world.", {}},
        {8007, "Astronomers", "The star collapsed",
         "#1# is gone. The refugees of the #2# will find a home on #3#.", {}},
        {8008, "Astronomers", "The star collapsed",
         "The star has collapsed, but the last ships got away in time. #3# welcomes the survivors.", {}},
        {8009, "Astronomers", "The star collapsed", "The star has collapsed. No one was saved.", {}},
        {8010, "Colonists", "Still waiting",
         "The refugees are still aboard their ships. Bring them to a world of ours soon, or they are lost.", {}},
        {8011, "Colonists", "Lost in space", "The refugee ships were never heard of again.", {}},
        // 802: the threatened planet, the spy search and invention 183.
        {8020, "Geologists", "A restless world",
         "The crust of #1# is growing unstable. Someone may be behind this. Shall our spies find out who?",
         {{2, "Send the spies.", "Find out who is doing this."}, {3, "Not now.", "We will wait and see."}}},
        {9020, "Geologists", "A restless world",
         "The ground of #1# trembles. A foreign hand may be at work. Shall our spies look into it?",
         {{2, "Send the spies.", "Find out who is doing this."}, {3, "Not now.", "We will wait and see."}}},
        {8021, "Geologists", "Spies sent", "We have sent spies to find who threatens #1#.", {}},
        {9021, "Geologists", "Spies sent", "Our spies are looking for whoever threatens #1#.", {}},
        {8022, "Spy report", "The culprit",
         "The machines that shake our world are run from #1#. Take that planet within 30 days.", {}},
        {9022, "Spy report", "The culprit", "The quakes are caused from #1#. Take it within 30 days.", {}},
        {8023, "Geologists", "Too late", "The enemy fleet is gone. #1# will have to endure what comes.", {}},
        {9023, "Geologists", "Too late", "The enemy has left. #1# must face what comes.", {}},
        {8024, "Geologists", "Good news", "The enemy's machines are silent. #1# may yet be saved.", {}},
        {9024, "Geologists", "Good news", "The machines are stopped. There is hope for #1#.", {}},
        {8028, "Scientists", "A way to help", "With #1# we could calm the crust for good.", {}},
        {9028, "Scientists", "A way to help", "Develop #1# and the crust can be calmed.", {}},
        {8029, "Geologists", "Saved", "The crust of #1# has settled. Its people celebrate.", {}},
        {9029, "Geologists", "Saved", "#1# is quiet again. Its people rejoice.", {}},
        {8224, "Scientists", "Stabilisers ready", "The stabilisers are in place. The eruption will not come.", {}},
        {9224, "Scientists", "Stabilisers ready", "The stabilisers are working. The danger is over.", {}},
        {8226, "Scientists", "Knowledge gained", "What we learned from the enemy's machines speeds our research.", {}},
        {9226, "Scientists", "Knowledge gained", "The captured machines teach our scientists much.", {}},
        {8227, "Geologists", "Eruption", "The eruption has struck, but it is over now.", {}},
        {9227, "Geologists", "Eruption", "The volcanoes have spoken. The worst is behind us.", {}},
        {8228, "Geologists", "Eruption", "The eruption has struck. The enemy's machines still run somewhere.", {}},
        {9228, "Geologists", "Eruption", "The volcanoes erupted; the culprits are still at large.", {}},
        // 806: the infiltrated planet.
        {6820, "Police", "A syndicate",
         "A crime syndicate has taken hold of #1#. It spreads from building to building.", {}},
        {8061, "Police", "The syndicate is broken",
         "The syndicate is broken. Its hidden laboratory gave us #1#.", {}},
        {8062, "Police", "The planet is lost", "The syndicate has handed #1# to our enemies.", {}},
        {8063, "Police", "The syndicate is back", "The syndicate has returned, this time on #1#.", {}},
        {8068, "Police", "Out of our hands", "The syndicate's planet is no longer ours.", {}},
        // 807: the meeting at planet 8070.
        {6840, "Stranger", "A proposal",
         "An empire that wishes to stay unnamed would like to meet you in secret. Will you hear more?",
         {{4, "Tell us more.", "We are listening."},
          {5, "No.", "We do not meet strangers."},
          {6, "Never contact us again.", "Leave us alone."}}},
        {6841, "Stranger", "The meeting",
         "Bring a small fleet to a place we will name, in a year's time.",
         {{3, "We will come.", "Name the place."}, {4, "No.", "We will not come."}}},
        {8070, "Stranger", "The place", "Come to #1# in one year. Come with few ships.", {}},
        {8071, "Stranger", "Nobody came", "You did not come. We will not ask again.", {}},
        {8072, "Stranger", "Too many ships", "You came with a war fleet. We do not trust you.", {}},
        {8074, "Stranger", "Well fought",
         "You beat our test. Now choose: join us against the raiders, or go your own way.",
         {{3, "We join you.", "Together against the raiders."},
          {4, "We go our own way.", "We owe you nothing."},
          {5, "Send us help first.", "Show us your goodwill."}}},
        {8075, "Stranger", "A gift", "Our ships are yours now. Use them well.", {}},
        {8079, "Stranger", "Too weak", "You were too weak. We have no use for you.", {}},
    };
    // The reference outlives the call only because the list is static; with an ordinary local
    // vector it would dangle as soon as the function returned.
    return list;
}

// Short texts filed under a number, built once in the same way as the messages. Their numbers form
// a space of their own: 8010 is "Refugee ark" here but the "Still waiting" message in
// line801_story_messages(), and 8070 is "Ambushers" here but "The place" there. One table keyed by
// the number alone could not hold both lists without one text displacing the other.
const std::vector<story_keyed_t>& line801_story_keyed() {
    // A pair is just a number and its text, with no sender, title or answers. 8040 and 8041 have
    // no message of the same number in the list above, so a missing counterpart is normal and not
    // a sign of a lost entry. No number occurs twice here; keep it so, since a second text under
    // the same number would make the result depend on how the list is read.
    static const std::vector<story_keyed_t> list = {
        {8010, "Refugee ark"},     {8011, "Laden ark"},    {8020, "Quake makers"},   {8040, "Raider van"},
        {8041, "Raider wing"},     {8070, "Ambushers"},    {8072, "Avengers"},       {8074, "Friendly squadron"},
    };
    return list;
}

} // namespace datagen
