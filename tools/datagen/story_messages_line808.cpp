// The wording of the storyline chapters 808 to 818: their messages and keyed texts, written out with the other story
// messages by story_messages.cpp. Our own wording.
#include "tools/datagen/story_messages.h"

namespace datagen {

// One shared vector, filled the first time the function runs and destroyed at program exit, so
// code running in static destructors must not count on it. The list follows the chapters, and its
// numbers jump down as well as up: 8092 is followed by 6011, and 8142 by 5920. Chapter 852 relies
// on 6011, 6701, 6703 and 6709 from here, so their wording has to suit both chapters, and
// repeating them in line852_story_messages() would give each number two sources.
const std::vector<story_message_t>& line808_story_messages() {
    // 6800 and 6802 are plainer forms of 6601 and 6602: the answers are the same, but the bodies
    // have no placeholders and so name no empire. A reworded answer should change in both.
    // Adjacent string literals are joined with nothing between them, so the space that ends "a
    // gift of three " in 8081 is what keeps the text from reading "threetanks". The three tanks of
    // 8081 and the 100000 credits of 5920 are plain text, not placeholders, and do not follow if
    // the gift itself is changed.
    static const std::vector<story_message_t> list = {
        // 808: the ground strike.
        {8081, "Allied command", "The strike succeeded",
         "The targets on our world are destroyed and the world is ours again. The #1# thank you: a gift of three "
         "tanks awaits you on #2#.",
         {}},
        {8082, "Allied command", "The strike failed",
         "Your troops laid our world waste instead of freeing it. The #1# will remember this.", {}},
        {8083, "Allied command", "Too late",
         "You promised to strike, and the time has run out. The #1# no longer count on you.", {}},
        {8088, "Intelligence", "Reinforcements",
         "The defenders of the target world have been reinforced. Expect stronger resistance.", {}},
        // 809: the siege ship.
        {8090, "Fleet report", "The siege ship is gone",
         "The siege ship that starved our world has been destroyed.", {}},
        {8092, "Intelligence", "The siege bases",
         "The worlds that sent the siege ship are weakly held. Take them and no other ship will follow.", {}},
        // 810: the laboratory partnership.
        {6011, "Science council", "The partnership is over",
         "We are at war with the #1#: their laboratories are closed to us.", {}},
        {6601, "Science council", "A partnership",
         "The #1# greet #2# of the #3#. Let our laboratories work together, and both of our peoples gain.",
         {{2, "We accept.", "Our scientists will be glad."}, {3, "No.", "We keep our laboratories to ourselves."}}},
        {6602, "Science council", "The term ends",
         "The term of our partnership has ended. The #1# thank you for the shared years.",
         {{2, "Thank you.", "It was worth it."}, {3, "Farewell.", "Farewell."}}},
        {6603, "Science council", "Silence", "You did not answer us. We take it that our ways part.", {}},
        {6701, "Security office", "A warning",
         "Our partners' scientists ask too many questions. Shall we watch them?",
         {{2, "Watch them.", "Keep an eye on them."}, {3, "Leave them be.", "They are our partners."}}},
        {6702, "Security office", "Caught",
         "Scientists of the #1# were caught copying our research. Shall we act?",
         {{2, "Expel them.", "Send them home."}, {3, "Let it pass.", "We say nothing."}}},
        {6703, "Security office", "Suspicion",
         "Papers are missing from our laboratories. The #1# deny everything. Shall we act?",
         {{2, "Expel them.", "Send them home."}, {3, "Let it pass.", "We say nothing."}}},
        {6709, "Science council", "War",
         "You have thrown out our scientists. This insult means war.", {}},
        {6711, "Science council", "Betrayed",
         "You spied on us and now you wage war on the #1#. The partnership is over.", {}},
        {6800, "Science council", "A partnership",
         "Our offer still stands: let our laboratories work together.",
         {{2, "We accept.", "Our scientists will be glad."}, {3, "No.", "We keep our laboratories to ourselves."}}},
        {6802, "Science council", "The term ends", "The term of our partnership has ended.",
         {{2, "Thank you.", "It was worth it."}, {3, "Farewell.", "Farewell."}}},
        // 814: empire 10's planet with the self-destruct building.
        {8140, "Exchange council", "The captured world",
         "The world is yours, and its great machine still stands. What shall become of it?",
         {{2, "Give it to the exchange.", "Let the exchange have it."},
          {3, "Open the market.", "Let prices fall for everyone."},
          {4, "Sell its output.", "We will sell what it makes."}}},
        {8141, "Ground command", "The machine is destroyed", "The great machine lies in ruins.", {}},
        {8142, "Ground command", "Repelled",
         "Our troops were thrown back, but the great machine still stands.", {}},
        // 815: the deadly triangle.
        {5920, "Exchange council", "A reward",
         "The ways through the triangle are safe again. The traders send 100000 credits in thanks.", {}},
        {8151, "Fleet command", "A fleet lost",
         "One of our fleets vanished without a trace inside the marked triangle.", {}},
        {8152, "Science council", "The triangle",
         "Another fleet is lost. Only #1# can protect our ships inside the triangle: we must research it.", {}},
        {8153, "Science council", "The triangle is safe",
         "Our new invention protects our ships. The triangle has lost its terror.", {}},
        // 816: empire 10's outpost.
        {5614, "Intelligence", "The outpost stirs", "A fleet is being prepared at the outpost.", {}},
        {5615, "Fleet command", "The outpost's fleet",
         "We fought the fleet that left the outpost.", {}},
    };
    return list;
}

// Numbers here are separate from the message numbers even where they match: 8140 is a question
// with three answers in line808_story_messages() and a line about a sale in this list. Whoever
// asks for 8140 has to know which of the two lists is meant.
const std::vector<story_keyed_t>& line808_story_keyed() {
    // 8140 holds a printf-style %d, so it needs exactly one integer when it is formatted: 500
    // gives "The machine's output sold for 500 credits". The messages mark their slots as #1#
    // instead, and the two notations are not interchangeable. 8092 to 8094 share the text "Siege
    // base guard", so a text cannot be traced back to a single number.
    static const std::vector<story_keyed_t> list = {
        {8091, "Siege ship"},      {8092, "Siege base guard"}, {8093, "Siege base guard"},
        {8094, "Siege base guard"}, {8140, "The machine's output sold for %d credits"},
        {8170, "Raider"},           {8185, "Outpost fleet"},
    };
    return list;
}

} // namespace datagen
