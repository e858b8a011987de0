// The messages and keyed texts of the opening stories (1 to 24 and 51). Our own wording; #n# stands for parameter
// n of the message.
#include "tools/datagen/story_messages.h"

namespace datagen {

// Holds the early stories' wording as two constant tables, one of full messages with their answers
// and one of short texts, each built when first asked for and then shared by its callers. Numbers
// are mostly the story followed by one digit: 41 is story 4, and 241 is story 24. Read that way,
// 51 belongs to story 5, while story 51 has only 511, which is in the short texts. Neither
// function depends on the other having run. Nothing here fills in parameters; the marks stay in
// the texts as written.
const std::vector<story_message_t>& opening_story_messages() {
    // Answer numbers have meaning only within their message: 3 postpones the agreement in 91 but
    // refuses it in 92, where 4 refuses for good. Parameters can stand in the sender as well as
    // the body, as #1# does in both of these. Units are part of the wording too: 102 says "#1#
    // thousand credits", so a parameter of 5 reads as 5 thousand, and passing 5000 would overstate
    // it a thousandfold. Sums such as the 7000 credits of 41 are plain text, repeated in its
    // answer, and do not follow a change made elsewhere.
    static const std::vector<story_message_t> list = {
        // 1: raids from a fortified planet.
        {11, "Fleet command", "Raider base found",
         "Our scouts have traced the raids to #1#. The raiders have fortified the planet: take it and the raids end.",
         {}},
        {12, "Fleet command", "Raider base taken",
         "The raiders' base has fallen. The grateful border worlds send 12000 credits.", {}},
        {13, "Fleet command", "A large raid",
         "A strong raider fleet has left its base. Every world near the border must be ready.", {}},
        // 4: the plague ship.
        {41, "Unknown ship", "A plague ship",
         "A ship carrying a plague is drifting towards your world. Its captain begs you for help and a place to "
         "land.\nFor 7000 credits we would turn it away for you.",
         {{4, "Let it come.", "We will meet the ship."},
          {6, "We will deal with it ourselves.", "Our fleets will watch for it."},
          {7, "Here are 7000 credits: turn it away.", "The ship will not come."}}},
        {42, "Fleet command", "Plague ship destroyed",
         "The plague ship was destroyed before it reached our world. The danger has passed.", {}},
        {44, "Health ministry", "Plague",
         "The plague ship has landed its sick. The plague is spreading on our world.", {}},
        {46, "Health ministry", "The plague recedes",
         "With the ship destroyed the plague has lost its source; it will soon be over.", {}},
        // 5: the hunter fleet.
        {51, "Intelligence", "A hunter fleet",
         "A hunter fleet of a foreign power has been sent against #1# and hunts our ships.", {}},
        {52, "Fleet command", "The hunters are beaten",
         "Our fleets have destroyed the hunters. The people cheer.", {}},
        {53, "Fleet command", "The hunters strike",
         "The hunter fleet has beaten our ships. It will be back.", {}},
        {54, "Fleet command", "A world lost",
         "The hunters have landed and taken one of our worlds.", {}},
        // 6: the base of empire 10.
        {61, "Intelligence", "A raider base",
         "Raiders have taken #1# and built a base there. Their ships will strike at our worlds.", {}},
        {62, "Merchant guild", "The base has fallen",
         "The raiders' base is gone. The guild pays 15000 credits to those who freed its routes.", {}},
        {63, "Intelligence", "A neighbour moves",
         "A neighbouring empire is sending a fleet against the raiders' base.", {}},
        {64, "Merchant guild", "The base has fallen",
         "The raiders' base is gone with our neighbour's help. The guild pays 10000 credits.", {}},
        // 7: the tank order.
        {71, "Army supply office", "Tanks wanted",
         "A buyer is looking for heavy tanks. We shall hear from him soon.", {}},
        {72, "Army supply office", "An order of tanks",
         "The buyer wants #1# tanks for #2# credits, to be left on #3# within #4# days. Shall we build them?",
         {{2, "We accept the order.", "The tanks will be built."},
          {3, "We decline.", "We will not build them."}}},
        {73, "Army supply office", "A further offer",
         "The buyer is pleased. He offers to double the price of our light ships on the market for a year.",
         {{2, "We accept.", "Agreed."}, {3, "No, thank you.", "We decline."}}},
        {74, "Army supply office", "The order is void",
         "The delivery time is over: the buyer has cancelled the order.", {}},
        // 8: a design on the exchange.
        {81, "Exchange", "A design on sale",
         "One of our designs has been put on the exchange at a third of its price.", {}},
        {82, "Exchange", "The offer is gone",
         "Our design has left the exchange.", {}},
        {83, "Exchange", "A design bought",
         "A buyer has taken the design we offered on the exchange.", {}},
        // 9: the trade agreement.
        {91, "Envoy of #1#", "A trade agreement",
         "The #1# proposes a trade agreement for a fee of #2# credits.",
         {{2, "We sign.", "Here is the fee."},
          {3, "Ask us again later.", "We will think about it."},
          {4, "No.", "We are not interested."}}},
        {92, "Envoy of #1#", "A trade agreement",
         "The #1# asks once more: a trade agreement for #2# credits?",
         {{2, "We sign.", "Here is the fee."},
          {3, "No.", "We are not interested."},
          {4, "Never.", "Do not ask again."}}},
        // 10 and 11: the new colony and the penalty for new colonies.
        {101, "Colonial office", "A new colony",
         "Our new colony on #1# must grow to #2# thousand people in time to earn the council's bonus.", {}},
        {102, "Colonial office", "The colony has grown",
         "The colony has reached its goal early: the council pays #1# thousand credits.", {}},
        {104, "Colonial office", "The colony is too small",
         "The time is over and the colony has not reached its goal. No bonus is paid.", {}},
        {111, "Colonial office", "New colonies",
         "The council is watching how our empire grows. Colonies founded in the coming years will be judged.", {}},
        {112, "Colonial office", "An unpopular colony",
         "The new colony was founded against the council's wishes. The people are unhappy.", {}},
        {113, "Colonial office", "The time is over",
         "The council no longer waits for new colonies.", {}},
        // 12: the research tip.
        {121, "Research council", "A research tip",
         "A visiting scholar has notes on #1#. Its research will now take a third of the time and cost.", {}},
        {122, "Research council", "Research done",
         "The scholar's tip has paid off: the research is done.", {}},
        // 19: sabotage.
        {191, "Security service", "Sabotage",
         "A saboteur is at work on our worlds. The latest strike was on #1#.", {}},
        {193, "Security service", "Saboteur caught",
         "Our agents have caught the saboteur. The strikes are over.", {}},
        // 20: the technology theft.
        {201, "Intelligence", "A new neighbour",
         "We have met the #1#, whose world #2# lies close to ours.", {}},
        {202, "Intelligence", "A chance to learn",
         "The #1# hides inventions we could use. Send a spy to list them.", {}},
        {203, "Intelligence", "A target",
         "Our spy has found #1#. Send a spy to steal it.", {}},
        {204, "Intelligence", "Invention stolen",
         "Our spy has brought the invention home.", {}},
        {205, "Intelligence", "No need to steal",
         "Our own scientists have finished the invention we meant to steal.", {}},
        {206, "Intelligence", "Nothing new",
         "The list holds nothing we lack. Try once more.", {}},
        {207, "Intelligence", "Nothing to steal",
         "Again nothing we lack. We give up the plan.", {}},
        // 21: the double agent.
        {211, "Security service", "A double agent",
         "One of our spies is suspected of working for another empire.", {}},
        {213, "Security service", "Secrets sold",
         "The double agent has sold our secrets for a year. The people lose heart.", {}},
        {214, "Security service", "The double agent is dead",
         "The double agent died on a mission. The leak is closed.", {}},
        {215, "Security service", "The double agent is gone",
         "The double agent has left our service. The leak is closed.", {}},
        // 22: the lost colony site.
        {221, "Colonial office", "A lost colony",
         "Old records speak of a lost colony, #1#. Send a ship to find it.", {}},
        {223, "Colonial office", "The colony is found",
         "Our ship has found #1#. The records earn us 20000 credits.", {}},
        {9221, "Colonial office", "A lost colony",
         "The archives name a lost colony, #1#. A ship should look for it.", {}},
        {9223, "Colonial office", "The colony is found",
         "We have found #1#, and 20000 credits in its vaults.", {}},
        // 23: the fugitive ship.
        {231, "Merchant captain", "A fugitive",
         "A ship on the run has entered our space. Its pursuers will not be far behind.", {}},
        {232, "Merchant captain", "The fugitive is caught",
         "The pursuers have caught the fugitive ship and lead it away.", {}},
        {233, "Merchant captain", "The fugitive is destroyed",
         "The fugitive ship is destroyed. Its pursuers pay 14000 credits.", {}},
        {234, "Merchant captain", "The fugitive is destroyed",
         "The fugitive ship is destroyed. A bounty of 25000 credits is paid.", {}},
        {235, "Merchant captain", "The fugitive is gone",
         "The fugitive ship has left our space.", {}},
        {236, "Merchant captain", "The pursuers are beaten",
         "The pursuers are destroyed; the fugitive goes on its way.", {}},
        // 24: the stranded trader.
        {241, "Merchant captain", "A stranded trader",
         "The trader #1# is stranded near our worlds and asks for help.", {}},
        {242, "Merchant captain", "Trader rescued",
         "Our ship has helped #1#. The trader pays 4000 credits.", {}},
        {243, "Merchant captain", "Trader gone",
         "#1# has repaired its ship alone and flies on.", {}},
    };
    // Titles do not identify a message: 62 and 64 share sender and title but name 15000 and 10000
    // credits, and 233 and 234 differ in the same way with 14000 and 25000. Only the number tells
    // them apart, and it occurs once in this list; the vector itself would accept a duplicate
    // without complaint. The numbers have gaps, such as 43 and 103, and 9221 and 9223 stand
    // between 223 and 231, so neither an index computed from the number nor a search that expects
    // sorted rows would find the right entry.
    return list;
}

// Most numbers here also name a message above, but the texts are not interchangeable: message 11
// reports a base that was found, while keyed text 11 is just "Raiders". 14, 69 and 511 exist only
// in this list, so looking them up among the messages finds nothing. Different numbers may carry
// the same words, as 11, 12 and 61 do, so a text cannot be traced back to one number. Changing the
// wording for one of them leaves the other two as they are.
const std::vector<story_keyed_t>& opening_story_keyed() {
    // Only 191 has marks to fill, and both are %s, so swapped arguments would still format without
    // an error and merely read wrongly. The thing sabotaged comes first and the place second:
    // "Mine" and "Aldera 3" give "Mine sabotaged on Aldera 3". In message 191 the world is
    // parameter 1, so the two parameter lists cannot be passed on unchanged from one to the other.
    // 51 and 511 are two separate keys, not one text and its variant.
    static const std::vector<story_keyed_t> list = {
        {11, "Raiders"},      {12, "Raiders"},         {14, "Raider fleet"}, {41, "Plague ship"},
        {51, "Hunters"},      {61, "Raiders"},         {63, "Raider"},       {69, "Liberators"},
        {191, "%s sabotaged on %s"}, {231, "Fugitive"}, {232, "Pursuers"},
        {511, "Our designers learn from the hunters."},
    };
    // Being const and never resized, the list keeps pointers and iterators to its rows valid until
    // the program ends. At exit, static objects are destroyed in reverse order of construction, so
    // the destructor of one completed before the first call here must not read this list.
    return list;
}

} // namespace datagen
