// The story messages ("uzenetek/uzenetek.txt" with a script "msg%04d.txt" and a text file "txt%04d.txt" per kind)
// and the stories' keyed texts ("text/s_story.txt": the names of the story fleets and the stories' other words).
// Our own wording, lines ended by CR LF; #n# stands for parameter n of the message.
#include "tools/datagen/datagen.h"
#include "tools/datagen/story_messages.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace datagen {

namespace {

using answer_t = story_answer_t;
using message_t = story_message_t;

// --- The heroes of the third campaign and the three bases' alarm ---------------------------------------------------
struct hero_words_t {
    // Times ten, this gives both the message kind of the offer and the number of the hero's keyed
    // name, so 220 yields kind 2200 and text 2200. The reminder takes the next kind, 2201.
    // Changing a story number therefore moves the script and text files and the keyed line
    // together.
    int story;
    // Goes into s_story.txt under story * 10. The offer messages don't contain it: they speak of
    // "my fleet" or "our ships" and identify the hero through the sender heading alone.
    const char* name;   // the hero fleet's keyed name
    // Becomes the first heading of the offer and of its reminder, where it is cut to 20 characters
    // without warning. The longest here, "Bounty hunter Oss", has 17.
    const char* sender; // who offers it
    // Also decides what the answer numbers mean. With a given fleet, answer 3 refuses; with a
    // hired one, answer 3 postpones and 4 refuses. Flipping the flag for a hero thus changes what
    // a story's test for answer 3 stands for.
    bool given;         // no price: take or refuse, no reminder
};
// One row a hero, read twice: with_hero_and_alarm_kinds makes the messages from it and
// write_story_messages the keyed names. Story 225 has no row, so kind 2250 is not made here. Row
// order does not matter to the output, because both results are sorted by number before they are
// written.
constexpr hero_words_t hero_words[] = {
    {220, "Iron Vow", "Captain Ardo", false},    {221, "Sable Lance", "Commander Vey", false},
    {222, "Free Wing", "Volunteer pilots", true}, {223, "Dust Runner", "Mercenary Kell", false},
    {224, "Storm Crown", "Admiral Teth", false},  {226, "Last Light", "Veterans' guild", true},
    {227, "Red Talon", "Bounty hunter Oss", false}, {228, "Quiet Blade", "Captain Morrow", false},
    {229, "Star Warden", "Marshal Ivane", false},
};

// Adds the messages that follow a pattern to the handwritten list: one for each given hero, two
// for each hired one, then the alarm offer. The nine rows of hero_words hold two given heroes and
// seven hired ones, which makes 2 + 14 + 1 = 17 messages. They go to the end regardless of kind,
// and all_messages puts them in place later.
std::vector<message_t> with_hero_and_alarm_kinds(std::vector<message_t> list) {
    for (const hero_words_t& h : hero_words) {
        // Ten kinds are reserved for each story: 221 gives 2210 for the offer and 2211 for the
        // reminder. The next story starts at 2220, so the kinds of neighbouring heroes can't meet.
        const int m = h.story * 10;
        if (h.given) {
            // A gift has two answers and no way to postpone it, which is why no message of kind m
            // + 1 follows. For the "Free Wing" of story 222 the single kind is 2220.
            list.push_back({m, h.sender, "A hero joins",
                            "Our ships and crews will sail under your banner, if you want us. We ask nothing but a "
                            "place in your fleet.",
                            {{2, "Welcome aboard.", "Your fleet is ours."}, {3, "We need no help.", "Go in peace."}}});
            // Skips the hiring messages below. Without it a given hero would get a second message
            // of the same kind m, and so a second entry in the kinds file and a second write to
            // the same text file name.
            continue;
        }
        // Named because the offer and the reminder carry the same three choices, each message
        // getting its own copy. The part numbers are what the story tests, so they have to mean
        // the same in both kinds: 2 hires, 3 postpones, 4 ends the matter.
        const std::vector<answer_t> answers = {{2, "We hire you.", "The payment is on its way."},
                                               {3, "Ask us again later.", "Not yet."},
                                               {4, "We do not need you.", "Find another master."}};
        // The first offer, kind m. Its text names no price and holds no #n# marker, so the same
        // wording serves all seven hired heroes and only the sender tells them apart.
        list.push_back({m, h.sender, "A hero for hire",
                        "My fleet has heard of your wars. For the right price it will fight them with you.", answers});
        // The reminder for a player who answered 3 to the offer. It repeats the full set of
        // answers, "Ask us again later." included, so the player can postpone here as well.
        list.push_back({m + 1, h.sender, "The offer stands",
                        "My fleet still waits for your word. Will you hire us now?", answers});
    }
    // The bases' alarm stands outside the hero pattern and is added once, after the loop. Its
    // answers are numbered 2 and 4 with no 3. The gap is part of the data: the numbers go
    // unchanged into the script and the text file, and closing it would alter what the story is
    // told.
    list.push_back({9031, "Base command", "Alarm for sale",
                    "#1#, for 20000 credits our sensors will warn you of every enemy fleet near your bases.",
                    {{2, "Install the alarm.", "Here are the credits."}, {4, "Not now.", "Ask again later."}}});
    // The parameter was taken by value, so this return moves the vector out and the long list of
    // messages is not copied again on its way into the static in messages().
    return list;
}

// Built once, on the first call, and handed out by reference afterwards; callers who want to
// change the list must copy it, as all_messages does. A kind names the files of its message, so it
// has to be unique across this list and the other groups' lists. The #n# markers pass through this
// step untouched, while '\n' in a text becomes a line break of the text file format.
const std::vector<message_t>& messages() {
    static const std::vector<message_t> list = with_hero_and_alarm_kinds({
        // Trader convoys.
        {1011, "Merchant guild", "Escort wanted",
         "Greetings to the #1#. A convoy of ours is bound for a world beyond your borders and would call at #2# "
         "first.\nWill your fleets see it safely across? The guild pays well for an escort.",
         {{2, "We will escort your convoy.", "Our fleets will be ready."},
          {3, "We have no ships to spare.", "Find your escort elsewhere."}}},
        {1019, "Merchant guild", "Convoy under way",
         "Our convoy has reached your world and sets out for #1#. Raiders are said to watch that route: keep your "
         "ships close to it.", {}},
        {1012, "Merchant guild", "Convoy delivered",
         "The convoy arrived whole. The guild thanks you: 10000 credits have been paid into your treasury.", {}},
        {1013, "Merchant guild", "Convoy delivered",
         "What is left of the convoy made it. We lost ships on the way; the guild pays you 3500 credits.", {}},
        {1016, "Merchant guild", "Convoy lost",
         "Our convoy was destroyed. The guild will remember who was there to protect it.", {}},
        {1021, "Merchant guild", "Convoy to #1#",
         "We are sending a convoy to the #1#. It will call at one of your worlds on the way. Will you protect it?",
         {{2, "We will guard it.", "Our fleets will watch over it."},
          {3, "Not this time.", "We cannot help you."}}},
        {1029, "Merchant guild", "Convoy under way",
         "The convoy leaves your world for the foreign border. Watch it until it is out of reach of the raiders.",
         {}},
        {1022, "Merchant guild", "Convoy delivered",
         "The convoy reached its market. 10000 credits for your trouble.", {}},
        {1026, "Merchant guild", "Convoy lost",
         "Raiders have taken our convoy. The guild is not pleased with its escort.", {}},
        {1081, "Merchant captain", "Raiders in pursuit",
         "Mayday! Raiders are on our heels near your world. Help us, and we will not forget it!", {}},
        {1082, "Merchant captain", "Rescued",
         "You drove the raiders off in time. Take #1# thousand credits with our gratitude.", {}},
        {1083, "Merchant captain", "Raiders destroyed",
         "The raiders are gone for good. Here are #1# thousand credits, with the guild's thanks.", {}},
        // Offers of peace and trade.
        {1161, "Envoy of #2#", "An offer of peace",
         "The #2# is weary of this war with the #1#. We offer to lay down our arms. Do you accept?",
         {{2, "We accept your peace.", "Let the guns fall silent."},
          {3, "The war goes on.", "Our answer is no."}}},
        {1171, "Envoy of #2#", "Trade agreement",
         "Our merchants would trade with the #1#. The #2# proposes an agreement of trade between our peoples.",
         {{2, "We sign the agreement.", "Let trade flow between us."},
          {3, "We decline.", "We do not need your goods."}}},
        {1181, "Fleet report", "Loot",
         "The trader's holds were full: our crews took goods worth #1# credits.", {}},
        {1191, "Merchant guild", "A price on your head",
         "Five of our convoys lost to your ships. Every trader in the galaxy now knows your colours.", {}},
        // Raiders hired by an enemy.
        {1241, "Intelligence", "Hired raiders",
         "Our agents report that raiders have been hired to strike at us. A merchant convoy is said to lead "
         "them.", {}},
        {1242, "Envoy of #1#", "Revenge",
         "You found the convoy; too late. The raiders in the pay of the #1# are on their way.", {}},
        {1243, "Envoy of #1#", "Revenge",
         "The raiders in the pay of the #1# have found your fleets. Nothing will save them now.", {}},
        // Intelligence.
        {1271, "Informant", "Secrets of #1#",
         "I can lead your agents to the secrets of the #1#. Send spies on my mission and they will learn much.",
         {}},
        {1272, "Spy report", "Mission accomplished",
         "I am back. I have seen their worlds and their laboratories; it is all in my report.", {}},
        {1273, "Spy report", "Agent lost",
         "Our agent was too green for this mission and was caught. We will not see him again.", {}},
        {1274, "Spy report", "Mission failed",
         "Too many of our agents were on the same trail: they gave each other away and came home empty-handed.",
         {}},
        // Lost research.
        {1281, "Explorer", "Lost research",
         "A research station lies abandoned near #1#, at #2#, #3#, #4#. For 10000 credits I will show you where.",
         {{2, "Here are 10000 credits.", "Take the money and show us the way."},
          {3, "Not interested.", "We have our own scientists."},
          {4, "Ask us again later.", "Not now; come back later."}}},
        {1287, "Explorer", "Lost research",
         "The station near #1# is still there, at #2#, #3#, #4#. My price is still 10000 credits.",
         {{2, "Here are 10000 credits.", "Take the money and show us the way."},
          {3, "Not interested.", "We have our own scientists."},
          {4, "Ask us again later.", "Not now; come back later."}}},
        {1286, "Fleet report", "The search begins",
         "Our fleet has reached the site. The search of the ruins will take some twenty days.", {}},
        {1282, "Fleet report", "Records found",
         "We have found the station's records. Our scientists are studying them.", {}},
        {1283, "Fleet report", "Nothing found",
         "The ruins were picked clean long ago. The search is over.", {}},
        {1284, "Science", "Records useless",
         "The records are too damaged to read. There is nothing to learn from them.", {}},
        {1285, "Science", "Discovery",
         "From the old records our scientists have rebuilt #1#.", {}},
        {1291, "Explorer", "A hidden world",
         "A world no chart shows, #1#, hides a laboratory. It lies at #2#, #3#, #4#. 3000 credits and it is yours.",
         {{2, "Here are 3000 credits.", "Show us the way."},
          {3, "Not interested.", "Keep your secret."}}},
        {1296, "Fleet report", "The search begins",
         "Our fleet has landed on the hidden world. The search will take some twenty days.", {}},
        {1292, "Fleet report", "Laboratory found",
         "The laboratory is intact. Our scientists are at work.", {}},
        {1293, "Fleet report", "Too late",
         "Others found the laboratory before us: nothing is left of it.", {}},
        {1295, "Science", "Discovery",
         "The hidden laboratory has given up its secret: #1#.", {}},
        // Transport of a research project.
        {1311, "Science", "A risky transport",
         "Our work on #3# cannot go on at #1#: it must be moved to #2#. Until it arrives, the research stops.", {}},
        {1314, "Science", "Transport under way",
         "The transport has set out for #1#. Raiders have been seen: protect it.", {}},
        {1312, "Science", "Transport arrived",
         "The research has arrived safely. Work resumes.", {}},
        {1313, "Science", "Transport lost",
         "The transport was destroyed. All the work done is lost.", {}},
        // Unknown planets.
        {1321, "Explorer", "An uncharted world",
         "I know of a world no chart shows: #1#, at #2#. For 1000 credits its position is yours.",
         {{2, "Here are 1000 credits.", "Give us the position."},
          {3, "Not interested.", "We chart our own worlds."}}},
        {1322, "Fleet report", "Uncharted world reached",
         "We have reached the uncharted world. It is free for the taking.", {}},
        {1331, "Explorer", "A world for sale",
         "A rich world, #1#, lies at #2#. Others are bidding for it. 3000 credits and you learn where it is; "
         "6000 and I tell no one else.",
         {{2, "3000 credits.", "Here is the money."},
          {3, "6000 credits, and silence.", "Here is the money; keep quiet."},
          {4, "Not interested.", "Sell it to someone else."}}},
        {1332, "Fleet report", "A free world",
         "The world is still unclaimed. Hurry: rival colonists are on their way.", {}},
        {1333, "Fleet report", "Too late",
         "Another empire has already settled the world.", {}},
        // Discoveries and encounters.
        {1341, "Explorer", "A new world", "Our charts now show a world we had never seen: #1#.", {}},
        {1342, "Fleet report", "New world reached", "Our fleet has reached the new world. Nobody has claimed it.",
         {}},
        {1361, "Pirate captain", "A secret for sale",
         "I know a world that is on none of your charts, #1#. Let me live, and I will lead you there.",
         {{2, "Lead us there.", "Show us the way, pirate."},
          {3, "Leave our space.", "Go, before we change our minds."}}},
        {1362, "Pirate captain", "What now?",
         "You have what you came for. Will you let an old pirate go his way?",
         {{2, "Seize his ship.", "Your ship is ours."},
          {3, "Arrest him.", "You will answer for your crimes."},
          {4, "Let him go in peace.", "Go in peace."}}},
        {1363, "Pirate captain", "A ransom",
         "The search is over. Now I want my share, or my friends will hear of this.",
         {{2, "Take 25000 and go.", "Here are 25000 credits."},
          {4, "Not a credit.", "You get nothing."},
          {5, "Take 30000 and go.", "Here are 30000 credits."},
          {6, "Take 50000 and be silent.", "Here are 50000 credits."}}},
        {1367, "Fleet report", "The pirate is gone",
         "We met the pirate again, but he slipped away and took his secret with him.", {}},
        {1368, "Fleet report", "Defeat", "The pirate beat our fleet and got away.", {}},
        {1369, "Fleet report", "Victory", "The pirate is no more.", {}},
        {1371, "Explorer", "A free world", "A free world lies just beyond our reach: #1#.", {}},
        {4371, "Explorer", "A free world", "Our scouts report a free world near our borders: #1#.", {}},
        {5371, "Explorer", "A free world", "There is a world for the taking near our borders: #1#.", {}},
        {1372, "Science", "Ancient knowledge", "On the free world we found the knowledge of #1#.", {}},
        {1375, "Fleet report", "Too late", "Another empire was there before us.", {}},
        {1381, "Explorer", "A strange world", "Something lives on #1# that changes its shape at will.", {}},
        {1382, "Shape changers", "An offer",
         "We have watched you. Two of us would serve you as spies. Will you take us?",
         {{2, "We accept.", "Welcome among us."}, {3, "No, thank you.", "We do not need you."}}},
        {1383, "Shape changers", "An offer",
         "One more of us would serve you as a spy. Will you take him?",
         {{2, "We accept.", "Welcome among us."}, {3, "No, thank you.", "We do not need you."}}},
        {1384, "Shape changers", "Come back later", "Two of us already serve you. Come back another time.", {}},
        {1391, "Colonists", "A new colony", "Free colonists on #1# have chosen to join our empire.", {}},
        {1421, "Science", "A wormhole", "Our ships have found one end of a wormhole.", {}},
        {4421, "Science", "A wormhole", "A wormhole! Where might its other end lead?", {}},
        {1423, "Fleet report", "Through the wormhole", "Our fleet has passed through a wormhole.", {}},
        {4423, "Fleet report", "Through the wormhole", "Our fleet came out of the wormhole far from home.", {}},
        {1425, "Fleet report", "Through the wormhole", "Our fleet came back through the wormhole unharmed.", {}},
        {1441, "Governor", "Unrest", "The people of #1# are restless. There may be a revolt.", {}},
        {1444, "Governor", "Revolt", "#1# has risen and fallen to the raiders.", {}},
        {1445, "Governor", "Revolt", "#1# has risen and joined the #2#.", {}},
        {1446, "Governor", "Calm again", "The unrest on #1# is over.", {}},
        // Planets changing hands, planets in trouble.
        {1451, "Merchant guild", "A world for sale",
         "The guild has taken #1# from the #2#. The planet is for sale to the best bidder.",
         {{2, "We offer 50000.", "Here are 50000 credits."},
          {3, "We offer 10000.", "Here are 10000 credits."},
          {4, "We do not buy.", "Keep your stolen world."}}},
        {1452, "Merchant guild", "Sold", "#1# now belongs to the #2#.", {}},
        {1453, "Fleet report", "The planet is ours", "The old owner's fleet is beaten; the planet is ours.", {}},
        {1461, "Governor", "Unrest", "There is unrest among the people of #1#.", {}},
        {1471, "Envoy of #1#", "A planet offered",
         "The #2# offers you a world. Our fleet will sail from #3# to #4#; meet it there.",
         {{2, "We accept.", "We will meet your fleet."}, {3, "We decline.", "We want no gifts."}}},
        {1479, "Envoy of #1#", "A planet offered",
         "The pirate spoke well of you. The #2# offers you a world: our fleet sails from #3# to #4#.",
         {{2, "We accept.", "We will meet your fleet."}, {3, "We decline.", "We want no gifts."}}},
        {1472, "Fleet report", "A trap", "It was a trap, but our fleet held its ground.", {}},
        {1481, "Envoy of #1#", "A reward",
         "The #1# will pay well if you stop our fleet from reaching #3# from #2#. Will you?",
         {{2, "We will.", "Our fleets will be waiting."}, {3, "Not our war.", "Fight your own battles."}}},
        {1482, "Fleet report", "Reward", "The fleet is stopped. 100000 credits are paid to us.", {}},
        {1484, "Fleet report", "Defeat", "Their fleet broke through ours.", {}},
        {1491, "Science", "Marked worlds", "Strange signs have appeared on #1#.", {}},
        {1492, "Science", "The signs are gone", "The last of the strange signs has faded.", {}},
        {1501, "Health", "Epidemic", "A disease has broken out on #1#.", {}},
        // The meteor.
        {1511, "Observatory", "Meteor", "A meteor is heading for #1#!", {}},
        {4511, "Observatory", "Meteor", "A meteor is on course for #1#. Our fleets may yet break it.", {}},
        {1512, "Observatory", "Meteor gone", "The meteor broke apart in space.", {}},
        {1513, "Fleet report", "Meteor hit", "The meteor lost #1# of its mass (#2# percent) against our ships.",
         {}},
        {4513, "Fleet report", "Meteor hit", "Our ships have chipped #1# off the meteor (#2# percent).", {}},
        {1514, "Fleet report", "Meteor destroyed",
         "The meteor is destroyed. We lost #1# ships and #2# tanks.", {}},
        {4514, "Fleet report", "Meteor destroyed", "The meteor is gone, at the price of #1# ships and #2# tanks.",
         {}},
        {1515, "Governor", "Meteor stopped", "Our defences destroyed the meteor before it struck.", {}},
        {4515, "Governor", "Meteor stopped", "The planet's guns shattered the meteor in the sky.", {}},
        {1516, "Governor", "Meteor impact",
         "The defences could not stop the meteor. #1# buildings destroyed, #2# damaged, #3# dead.", {}},
        {1517, "Governor", "Meteor impact",
         "What was left of the meteor struck. #1# buildings destroyed, #2# damaged, #3# dead.", {}},
        {1519, "Governor", "Meteor impact",
         "The meteor struck with all its might. #1# buildings destroyed, #2# damaged, #3# dead.", {}},
        {4519, "Governor", "Meteor impact",
         "The meteor struck unopposed. #1# buildings destroyed, #2# damaged, #3# dead.", {}},
        // Short world events and offers.
        {1521, "Governor", "Earthquake", "An earthquake has shaken #1#. Many buildings are damaged.", {}},
        {1531, "Science", "Output falls", "The plants on #1# have lost much of their output.", {}},
        {4531, "Science", "Output falls", "Something drains the plants on #1#.", {}},
        {1551, "Science", "Poorer ground", "The ground of #1# is poorer than we thought; the power plants suffer.",
         {}},
        {4551, "Science", "Poorer ground", "The riches of #1# are running out; the power plants suffer.", {}},
        {1552, "Science", "Poorer ground", "The ground of #1# is poorer than we thought.", {}},
        {4552, "Science", "Poorer ground", "The riches of #1# are running out.", {}},
        {1561, "Science", "Plants stopped", "The plants on #1# have stopped working.", {}},
        {4561, "Science", "Plants stopped", "Every plant on #1# has fallen silent.", {}},
        {1611, "Science", "Output rises", "The plants on #1# work better than ever.", {}},
        {4611, "Science", "Output rises", "Our engineers have improved the plants on #1#.", {}},
        {1631, "Science", "Breakthrough", "Our scientists have finished #1# at a stroke.", {}},
        {4631, "Science", "Breakthrough", "A sudden insight: #1# is ready.", {}},
        {1641, "Science", "Richer ground", "New deposits have been found on #1#.", {}},
        {4641, "Science", "Richer ground", "The ground of #1# holds more than we knew.", {}},
        {1651, "Council", "A grant",
         "The council pays 100000 credits for the power plants of #1# to be switched off for a while.", {}},
        {1661, "Governor", "A celebration", "The people of the #1# celebrate on #2#.", {}},
        {1691, "Council", "News", "All is quiet in the empire.", {}},
        {1701, "Trader", "An invention for sale", "I can sell you the secret of #1# for #2# credits.",
         {{2, "We buy it.", "Here is the money."}, {3, "Come back later.", "Not now."}}},
        {4701, "Trader", "An invention for sale", "The secret of #1# can be yours for #2# credits.",
         {{2, "We buy it.", "Here is the money."}, {3, "Come back later.", "Not now."}}},
        {1702, "Trader", "The offer stands", "My offer still stands: #1# for #2# credits.",
         {{2, "We buy it.", "Here is the money."}, {4, "No.", "We are not interested."}}},
        {4702, "Trader", "The offer stands", "Last chance: #1# for #2# credits.",
         {{2, "We buy it.", "Here is the money."}, {4, "No.", "We are not interested."}}},
        // --- The third campaign's event stories (230 to 239) and the fables (301 to 316) ---------------------------
        {2300, "Admiralty", "Prototype ships",
         "Our yards have a prototype able to poison the worlds of the #1#. Shall we build it?",
         {{2, "Build the prototype.", "Put it into production."}, {3, "No.", "We want no part of it."}}},
        {2301, "Admiralty", "The prototypes are spent",
         "The prototype programme is over. What is left of the ships has been stripped of its weapon.", {}},
        {2302, "Fleet report", "Strike",
         "Our prototype has struck. Half of the planet's people are gone.", {}},
        {2304, "Admiralty", "Programme closed",
         "The prototypes never reached their target. The programme has been closed.", {}},
        {2310, "Admiralty", "A planet breaker",
         "A new prototype could break #1# apart. Shall we build it?",
         {{3, "Build it.", "Begin the work."}, {4, "No.", "That is too much."}}},
        {2312, "Fleet report", "Target reached", "The prototype has reached its target. The end is near.", {}},
        {2320, "Explorers", "Star chart", "An old star chart has shown us worlds no one had mapped.", {}},
        {2330, "Governors", "Production drive",
         "The governors of #1#, #2# and #3# offer to drive production hard, at the cost of their people's mood.",
         {{2, "Do it.", "Drive them hard."}, {3, "No.", "Leave our people alone."}}},
        {2331, "Governors", "Drive over", "The production drive is over. The workers rest.", {}},
        {2340, "Science council", "A bargain",
         "An old race offers knowledge and calm for our people. Send them #1#, #2# or #3# of our citizens?",
         {{2, "Send the most.", "So be it."}, {3, "Send fewer.", "So be it."}, {4, "Send the fewest.", "So be it."}}},
        {2341, "Science council", "Calm", "The people are calmer since the old race's gift.", {}},
        {2342, "Science council", "Knowledge", "The old race has taught us #1#.", {}},
        {2350, "Admiralty", "A bargain",
         "An old race offers a fleet for our citizens. Send them #1#, #2# or #3# of our people?",
         {{2, "No deal.", "Keep your fleet."}, {3, "Take them now.", "Send the fleet soon."},
          {4, "Take them, and wait.", "Send a bigger fleet later."}}},
        {2351, "Admiralty", "The fleet arrives", "The old race's fleet has arrived near our worlds.", {}},
        {2360, "Colonists", "A new world",
         "Colonists on #1# want to settle a far world. They have raised 12000 credits for us.",
         {{2, "Let them stay.", "Not now."}, {3, "Let them search.", "Find us the world."},
          {4, "Stay, and be thanked.", "Your loyalty is noted."}}},
        {2361, "Colonists", "The world is found",
         "We have found the world. Shall we go?",
         {{2, "Go.", "Settle it."}, {3, "Wait.", "Later."}, {4, "Look further.", "Chart the way."}}},
        {2362, "Colonists", "Staying", "The colonists have settled down at home.", {}},
        {2363, "Colonists", "Charts", "The colonists' scouts have charted new worlds.", {}},
        {2370, "Intelligence", "Every fleet seen", "For some time we will see every fleet in the galaxy.", {}},
        {2371, "Intelligence", "Blind again", "We no longer see every fleet.", {}},
        {2380, "Science", "Radar boost", "We can boost our radars for two years.",
         {{2, "Boost them.", "Do it."}, {3, "No.", "Not now."}}},
        {2381, "Science", "Radar boost over", "Our radars are back to normal.", {}},
        {2390, "Admiralty", "A wormhole ship", "A ship able to open a wormhole waits at #1#. Shall we take it?",
         {{2, "Take it.", "Send it over."}, {3, "No.", "We do not need it."}}},
        {2391, "Admiralty", "Ship lost", "The wormhole ship was lost.", {}},
        {2392, "Admiralty", "Wormhole open", "A new wormhole has opened.", {}},
        {3011, "Merchant guild", "An avenger", "The #1# hunts your fleets for the loss of the #2#.", {}},
        {4011, "Merchant guild", "An avenger", "The #1# will make you pay for the #2#.", {}},
        {3021, "Intelligence", "A rich convoy", "The convoy #1# carries a fortune. Its loss would pay well.", {}},
        {4021, "Intelligence", "A rich convoy", "The convoy #1# is worth a fortune to anyone who stops it.", {}},
        {3022, "Intelligence", "Bounty", "The convoy is gone. 24000 credits are ours.", {}},
        {4022, "Intelligence", "Bounty", "The convoy is gone, and the bounty of 24000 credits paid.", {}},
        {3031, "Merchant captain", "Stranded", "The #1# is stranded near your worlds. Send a ship to help us.", {}},
        {3032, "Merchant captain", "Moving on", "No one came. We go on alone.", {}},
        {3033, "Merchant captain", "Thank you", "Your ship saved us. Take 10000 credits.", {}},
        {3041, "Intelligence", "A target", "Someone pays for the destruction of the convoy #1#.", {}},
        {4041, "Intelligence", "A target", "The convoy #1# is wanted; its end would pay well.", {}},
        {3042, "Intelligence", "Paid", "The convoy is destroyed. 36000 credits have been paid.", {}},
        {4042, "Intelligence", "Paid", "The convoy is no more. 36000 credits are ours.", {}},
        {3051, "Merchant captain", "For hire", "The #1# could serve you for 14000 credits and lend you its radar.",
         {{3, "Hire it.", "Here is the money."}, {4, "Later.", "Ask us again."}, {5, "No.", "We do not need you."}}},
        {3052, "Merchant captain", "Hire over", "The #1# has left your service.", {}},
        {3071, "Explorer", "A wormhole map", "I know where both ends of a wormhole lie. 12000 credits.",
         {{4, "Buy the map.", "Here is the money."}, {3, "No.", "Keep it."}, {5, "Never.", "Go away."}}},
        {3081, "Informant", "Listening posts", "For 2000 credits I will listen to the worlds of the #1#.",
         {{2, "Buy.", "Here is the money."}, {3, "No.", "We are not interested."}}},
        {3091, "Merchant", "Upgrades", "For 20000 credits my ships will refit your fleets.",
         {{2, "Buy.", "Here is the money."}, {3, "Later.", "Ask us again."}, {4, "No.", "Go away."}}},
        {3092, "Merchant", "An agent", "My agent would serve you as a spy, and my ships would refit your fleets.",
         {{2, "Accept.", "Welcome."}, {3, "No.", "We do not need you."}}},
        {3093, "Merchant", "The agent is dead", "My agent is dead. My ships leave you.", {}},
        {3094, "Merchant captain", "Raiders", "Raiders attack us near your world! Help!", {}},
        {3095, "Merchant captain", "Rescued", "You saved us. Shall my ships serve you, or will you take 13500 credits?",
         {{2, "Serve us.", "Welcome."}, {3, "The money.", "Thank you."}}},
        {3120, "Engineer", "An improvement", "For 2000 credits I can improve #1# for good.",
         {{2, "Buy.", "Here is the money."}, {3, "Later.", "Ask us again."}, {4, "No.", "Go away."}}},
        {3121, "Engineer", "An improvement", "My offer for #1# still stands: 2000 credits.",
         {{2, "Buy.", "Here is the money."}, {3, "Later.", "Ask us again."}, {4, "No.", "Go away."}}},
        {3130, "Governor", "A rich deposit", "A rich deposit has been found on #1#.", {}},
        {4130, "Governor", "A rich deposit", "Miners on #1# have struck a rich vein.", {}},
        {3140, "Governor", "Trouble", "#1# is in trouble. Its income will suffer for a while.", {}},
        {4140, "Governor", "Trouble", "There is unrest on #1#.", {}},
        {3141, "Governor", "Trouble over", "#1# is back to normal.", {}},
        {4141, "Governor", "Trouble over", "The unrest on #1# is over.", {}},
        {3150, "Science", "Setback", "An accident in our laboratories slows our research.", {}},
        {3151, "Science", "Repaired", "Our laboratories are back to full speed.", {}},
        {3160, "Governor", "Radar failure", "The radar of #1# has failed.", {}},
        {4160, "Governor", "Radar failure", "The radar of #1# is out.", {}},
        {3161, "Governor", "Radar repaired", "The radar of #1# works again.", {}},
        // The single scenarios' goals that lose the game (370 to 375), each telling what was missing: automatic
        // kinds, so that the messages screen opens on the reason before the defeat's videos.
        {3701, "High command", "The scenario is lost",
         "The #1# have fallen, and they had to stand. The scenario is lost.", {}, true},
        {3711, "High command", "Time is up",
         "Our #1# days are over, and the goal is not reached. The scenario is lost.", {}, true},
        {3712, "High command", "Time is up",
         "Our #1# days are over, and the #2# still stand: they hold #3# planets. The scenario is lost.", {}, true},
        {3713, "High command", "Time is up",
         "Our #1# days are over, and the #2# still stand. They hold no planet, but their fleets fly on, and an "
         "empire falls only when its last fleet is gone or a hundred days after its last world. The scenario is "
         "lost.",
         {},
         true},
        {3714, "High command", "Time is up",
         "Our #1# days are over, and #2# is not ours: the #3# hold it. The scenario is lost.", {}, true},
        {3715, "High command", "Time is up",
         "Our #1# days are over, and the #2# still flies. The scenario is lost.", {}, true},
        {3716, "Treasury", "Time is up",
         "Our #1# days are over. The treasury holds #2# credits, and more than #3# were needed. The scenario is "
         "lost.",
         {},
         true},
        {3717, "Colonial office", "Time is up",
         "Our #1# days are over. We hold #2# planets, and more than #3# were needed. The scenario is lost.", {}, true},
        {3721, "High command", "The scenario is lost",
         "The battle is over, and the #1# still flies. The scenario is lost.", {}, true},
        {3731, "Intelligence", "The scenario is lost",
         "The #1# have developed #2#. The scenario is lost.", {}, true},
        {3751, "High command", "The scenario is lost",
         "No planet of the #1# is left in our sight, but we hold only #2# planets, and more than #3# were needed. "
         "The scenario is lost.",
         {},
         true},
        // The single scenarios' goals that win the game, each telling what was reached: automatic kinds, so that
        // the messages screen opens on the reason before the victory's videos.
        {3609, "High command", "Victory", "The #1# flies again. The scenario is won.", {}, true},
        {3614, "High command", "Victory", "No empire stands in our way. The scenario is won.", {}, true},
        {3615, "High command", "Victory",
         "The #1# have fallen, and every other empire we had to defeat with them. The scenario is won.", {}, true},
        {3619, "High command", "Victory", "The #1# have fallen. The scenario is won.", {}, true},
        {3629, "High command", "Victory", "#1# is ours. The scenario is won.", {}, true},
        {3638, "High command", "Victory", "The fleet we were sent to destroy is gone. The scenario is won.", {}, true},
        {3639, "High command", "Victory", "The #1# is destroyed. The scenario is won.", {}, true},
        {3649, "High command", "Victory", "Our fleet has reached #1#. The scenario is won.", {}, true},
        {3659, "High command", "Victory", "We have explored #1#. The scenario is won.", {}, true},
        {3679, "Treasury", "Victory",
         "The treasury holds #1# credits, more than the #2# we needed. The scenario is won.", {}, true},
        {3689, "Colonial office", "Victory", "We hold #1# planets, more than the #2# we needed. The scenario is won.",
         {}, true},
        {3699, "Colonial office", "Victory",
         "#1# has #2# people, more than the #3# we needed. The scenario is won.", {}, true},
        {3729, "High command", "Victory",
         "The battle is over, and the fleet we had to destroy is gone. The scenario is won.", {}, true},
        {3749, "Ambassador", "Victory", "The #1# are our allies now. The scenario is won.", {}, true},
        // Goal 361 once the empire to fall holds no planet: what still keeps it standing (one message; the galaxy
        // map's list keeps the count).
        {3616, "High command", "Not fallen yet",
         "The #1# hold no planet and no fleet now. Their empire falls in #2# days.", {}},
        {3617, "High command", "Not fallen yet",
         "The #1# hold no planet now, but one of their fleets still flies, and an empire stands while it has a "
         "fleet: destroy it, and they fall within days. Left alone, they fall in #3# days, a hundred days after "
         "their last world, unless they take a planet back.",
         {}},
        {3618, "High command", "Not fallen yet",
         "The #1# hold no planet now, but #2# of their fleets still fly, and an empire stands while it has a "
         "fleet: destroy them, and they fall within days. Left alone, they fall in #3# days, a hundred days after "
         "their last world, unless they take a planet back.",
         {}},
        // A victory no story gave a reason for: every rival fallen, or, in a campaign, every empire left an ally.
        {9201, "High command", "Victory", "The #1# have fallen, the last of our rivals. The victory is ours.", {}, true},
        {9202, "Ambassador", "Victory", "Every empire left in the galaxy is our ally. The victory is ours.", {}, true},
        {9203, "High command", "Victory", "No rival empire is left in the galaxy. The victory is ours.", {}, true},
        // The campaign master stories: the last enemy's surrender offer (405), which answer 2 accepts.
        {9200, "Ambassador", "Surrender",
         "The #1# can fight no longer. They offer their surrender, and the war is yours if you take it.",
         {{2, "Accept the surrender.", "We accept. The war is over."}, {3, "Fight on.", "No terms. We fight on."}}},
    });
    // The entries stand in the order of their topics, not of their kinds: 1019 comes before 1012,
    // 3616 after 3749, and the heroes' 2200s after 9200. Anything that needs ascending kinds
    // should go through all_messages instead of reading this list directly.
    return list;
}

// The keyed texts of group 5 by number, in ascending order.
using keyed_t = story_keyed_t;
// The numbers share their range with the message kinds but live in a file of their own, so 1011 is
// "Guild convoy" here and the guild's request for an escort among the messages. The heroes' names
// are missing from the table because write_story_messages adds them from hero_words. It also sorts
// the joined list again, so a misplaced row here does no harm to the output.
constexpr keyed_t story_texts[] = {
    {1011, "Guild convoy"},   {1012, "Raiders"},        {1021, "Guild convoy"},   {1022, "Raiders"},
    {1081, "Merchant ship"},  {1082, "Raiders"},        {1241, "Hired raiders"},  {1242, "Merchant convoy"},
    {1291, "a lost design"},  {1311, "Research convoy"}, {1312, "Raiders"},       {1332, "Colonists"},
    {1333, "Colonists"},      {1362, "Raider"},          {1381, "Morphia"},        {1451, "Home fleet"},
    {1471, "Envoy fleet"},    {1481, "Envoy fleet"},     {1511, "Meteor"},
    // The third campaign's event stories and the fables.
    {2300, "Plague carrier"}, {2301, "Spent carrier"},   {2302, "The prototype programme has begun"},
    {2310, "Planet breaker"}, {2341, "nothing new"},     {2351, "Old race fleet"},  {2360, "Colony fleet"},
    {2361, "Colony escort"},  {2390, "Wormhole ship"},   {3081, "The listening posts are silent"},
    {3092, "Vesk Oran"},      {3111, "Raiders"},         {4041, "Upgrade merchant"},
};

// Makes a column of exactly width bytes: longer text loses its end, shorter text is filled with
// blanks, and empty text gives a column of blanks. "Bounty hunter Oss" at width 20 gets three
// blanks. The count is in bytes, so a character stored in several bytes would take more than one
// place and could be cut in half.
std::string fixed(const std::string& text, size_t width) {
    // Starting at 0 keeps substr within bounds even for an empty string, and a width beyond the
    // end simply takes what is there.
    std::string s = text.substr(0, width);
    // After the cut the string has at most width bytes, so the resize can only add blanks or leave
    // it as it is.
    s.resize(width, ' ');
    return s;
}

// Every story message: the groups' lists one after the other.
std::vector<message_t> all_messages() {
    // A copy, because the inserts and the sort below must not touch the static list behind
    // messages(). The whole collection is built anew on each call: write_story_messages causes
    // five builds, one for the kinds, three for the clip lists and one for its own loop. They
    // agree in content and order because the sources don't change in between.
    std::vector<message_t> list = messages();
    // Pointers keep the group lists from being copied into the initializer list; their messages
    // are copied once, by the insert. A new group has to be added here for its messages to be
    // written, and its keyed texts need a separate entry in write_story_messages. battle_messages
    // is the one group here without a keyed counterpart there.
    for (const std::vector<message_t>* group :
         {&opening_story_messages(), &late_side_story_messages(), &line801_story_messages(),
          &controller_story_messages(), &line808_story_messages(), &line820_story_messages(), &line830_story_messages(),
          &line841_story_messages(), &line852_story_messages(), &line860_story_messages(), &battle_messages()})
        list.insert(list.end(), group->begin(), group->end());
    // Brings all groups into ascending order of kind, so that the hero kinds 2200 to 2291 land
    // between the 1000s and 2300 although they were appended last. The sort is stable: should two
    // messages share a kind, the one from messages() stays ahead of one from a group, and earlier
    // groups ahead of later ones. Duplicates are kept, not merged.
    std::stable_sort(list.begin(), list.end(), [](const message_t& a, const message_t& b) { return a.kind < b.kind; });
    return list;
}

// A subject longer than a heading goes on in the third heading, broken at the last blank that fits; one that fits
// leaves the third heading empty, so the list shows each subject once.
std::pair<std::string, std::string> subject_headings(const std::string& subject) {
    // Has to match the 20 that kinds_file gives to the second column. With a larger value here,
    // fixed would cut off the end of the second heading, and those letters would appear in neither
    // heading.
    constexpr size_t width = 20;
    // A subject of exactly 20 characters still fits: "The scenario is lost" stays whole and leaves
    // the third heading empty. "An invention for sale" has 21 and goes on to be broken.
    if (subject.size() <= width) return {subject, ""};
    // The search starts at index 20, one past the last place in the column, and runs backwards. A
    // blank found exactly there means that the first 20 characters end on a whole word and can all
    // be used. In "The prototypes are spent" the last blank within reach is at index 18.
    const size_t blank = subject.rfind(' ', width);
    // With no blank in reach, or one only at the very start, breaking at a blank would give no
    // usable second heading, so the subject is cut hard after 20 characters. A single word of 25
    // letters would become 20 and 5.
    if (blank == std::string::npos || blank == 0) return {subject.substr(0, width), subject.substr(width)};
    // The blank itself is dropped, so the third heading starts with a letter: "The prototypes are
    // spent" becomes "The prototypes are" and "spent". The index blank + 1 can't pass the end,
    // since the blank lies inside the string; a subject ending in that blank gives an empty third
    // heading. The third part is not limited in length.
    return {subject.substr(0, blank), subject.substr(blank + 1)};
}

// Makes one line a message under a comment line that starts with ';'. The first flag is derived
// from the answers, not stored, so it can't disagree with the list. Kind 1012 starts "1012 -- --
// --", the lost scenario 3701 "3701 -- II --" and the surrender offer 9200 "9200 II -- --".
std::string kinds_file() {
    std::string s = "; Story messages: kind, dialogue, automatic, third flag, three headings.\r\n";
    // The loop runs over a temporary list, which the language keeps alive until the loop ends, so
    // the reference m stays valid. It must not be kept for use after that.
    for (const message_t& m : all_messages()) {
        // Room for seven characters and the closing zero. Four digits are what the columns count
        // on: a five-digit kind would still fit the buffer but push the rest of its line one place
        // to the right.
        char number[8];
        std::snprintf(number, sizeof number, "%04d", m.kind);
        // Splits the subject before the line is put together, because the second heading is padded
        // to a fixed column while the third ends the line and needs no padding.
        const auto [second, third] = subject_headings(m.subject);
        // With a four-digit kind the sender begins at column 14, the second heading at 35 and the
        // third at 56, counted from 0. The third flag is the same "--" for each message. The
        // second heading is padded even when no third follows, so those lines end in blanks before
        // the CR LF.
        s += std::string(number) + " " + (m.answers.empty() ? "--" : "II") + (m.automatic ? " II" : " --") +
             " -- " + fixed(m.sender, 20) + " " +
             fixed(second, 20) + " " + third + "\r\n";
    }
    return s;
}

// Text lines: '-' goes on with the output line, '+' starts a new one.
std::string text_lines(const std::string& text) {
    // The first line gets its '-' before any letter is read, so an empty text still gives one
    // valid line holding the mark and a blank.
    std::string s = "- ";
    for (char c : text) {
        if (c == '\n')
            s += "\r\n+ ";
        else
            s += c;
    }
    // Ends the last line, since the loop writes a line end only where another line follows. "a\nb"
    // comes out as "- a" and "+ b", each closed by CR LF. A text that itself ended in '\n' would
    // leave an empty '+' line at the end.
    return s + "\r\n";
}

// Writes one numbered part of a text file: a header line, then the text in marked lines. The words
// of the other party carry TE and the player's EN. Part 1 of a message begins "01 0000 10 TE -",
// the reply to answer 2 "02 0000 10 EN -". The number is the link to the script, whose lines name
// the same part.
std::string part(int number, bool player, const std::string& text) {
    char header[24];
    std::snprintf(header, sizeof header, "%02d 0000 10 %s -", number, player ? "EN" : "TE");
    return std::string(header) + "\r\n" + text_lines(text);
}

// A block offers at most four answers: a longer dialogue offers its first three and a choice of part 99 that opens
// block 02 with the rest.
constexpr size_t BlockAnswers = 4;
// The number 99 is reserved: a message with an answer of its own numbered 99 and more than four
// answers would hold two parts of that number. The text goes into the script as a choice and the
// reply into the text file, just as for an ordinary answer, so both script_file and text_file have
// to handle it.
constexpr answer_t MoreAnswers = {99, "Other choices.", "Let us weigh the other choices."};

// Writes one choice: the part it plays, the block that follows and the words to pick. A negative
// next is written as "-1", which names no block of the script; 2 gives "02" and other values "01".
// Answer 2 of kind 1161 becomes "- 02 -1 We accept your peace.". The calls here pass -1 for real
// answers and 2 for the choice that leads on.
std::string answer_line(int part, int next, const char* text) {
    // Holds the fixed front of the line alone, eight characters for a two-digit part. The text is
    // appended as a string afterwards, so its length is not bound by this buffer.
    char line[16];
    std::snprintf(line, sizeof line, "- %02d %s ", part, next < 0 ? "-1" : next == 2 ? "02" : "01");
    return std::string(line) + text + "\r\n";
}

// Builds the dialogue's script. Block 00 has a single line without words, which plays part 01, the
// message itself, and leads to block 01 with the answers. The answers keep the order of the
// message's list, so that is the order to arrange when a choice should stand higher. Called for
// messages with at least one answer; the others get no script.
std::string script_file(const message_t& m) {
    std::string s = "00 opening\r\n- 01 01 \r\n01 answers\r\n";
    // Exactly four answers still fit one block, as in the ransom of kind 1363 with its parts 2, 4,
    // 5 and 6. The split starts with the fifth.
    const bool split = m.answers.size() > BlockAnswers;
    for (size_t i = 0; i < m.answers.size(); ++i) {
        // Runs before the fourth answer is written, so the extra choice takes the fourth place of
        // block 01 and the answer itself opens block 02. Five answers numbered 2 to 6 give 2, 3, 4
        // and 99 in the first block, then 5 and 6 in the second. There is one split at most, so
        // seven answers, three and four, are the most that keep both blocks within the limit.
        if (split && i == BlockAnswers - 1) s += answer_line(MoreAnswers.part, 2, MoreAnswers.text) + "02 more\r\n";
        // Only the words to pick go into the script. The reply belongs to the text file, where
        // text_file stores it under the same part number.
        s += answer_line(m.answers[i].part, -1, m.answers[i].text);
    }
    return s;
}

// Collects all that is said in the dialogue: the message as part 1, then the player's reply to
// each answer under that answer's number. Because 1 is taken by the message, answers must be
// numbered from 2. A plain message gives a file with part 1 alone.
std::string text_file(const message_t& m) {
    std::string s = part(1, false, m.text);
    // The parts follow the order of the answers, which need not be ascending: the map offer 3071
    // lists 4, 3 and 5, and its text file holds the parts in that order too. They belong together
    // by number, not by position.
    for (const answer_t& a : m.answers) s += part(a.part, true, a.reply);
    // Must use the same condition as the split in script_file. If the two differed, the script
    // would offer a choice of part 99 with no words behind it, or the file would hold a part no
    // line leads to.
    if (m.answers.size() > BlockAnswers) s += part(MoreAnswers.part, true, MoreAnswers.reply);
    return s;
}

// The messages screen's clip list for a player of the race (1, 3 or 5): every message's first part, the words of
// the other party, is spoken by an adviser of the player's own race, the race's talking clip and then its waiting
// clip. No speaker number: an adviser needs no translation, so no alien voice plays under the clip.
std::string clip_list(int race) {
    // The first line is a comment, marked by ';' like those of the other lists, and describes the
    // format of the blocks below it.
    std::string s = "; Message clips: a line holding a message kind, then its parts: part, talking clip, waiting clip.\r\n";
    for (const message_t& m : all_messages()) {
        char block[96];
        // For race 1 and kind 1011 this gives the line "== 1011 ==" and then "01
        // !misc/race_01_loop!misc/race_01_wait", closed by a blank line. Part 01 is the one
        // listed; the player's replies get no clip line. The block takes 55 characters with a
        // four-digit kind and a two-digit race, well within the buffer.
        std::snprintf(block, sizeof block, "== %04d ==\r\n01 !misc/race_%02d_loop!misc/race_%02d_wait\r\n\r\n", m.kind,
                      race, race);
        // Blocks are appended in the ascending order of all_messages, the same in the three race
        // files, which differ in nothing but the clip names.
        s += block;
    }
    return s;
}

} // namespace

// Writes the list of kinds, the three clip lists, the files of each message and last the keyed
// texts. It stops at the first write that fails and returns false, so a failure leaves the later
// files unwritten, while nothing here takes back those already handed to out.
bool write_story_messages(output_t& out) {
    // The kinds are written first and from the same all_messages as the files below, so each line
    // of the list has its text file once the whole step has succeeded.
    if (!out.write("dataraw/uzenetek/uzenetek.txt", kinds_file())) return false;
    // The file name carries the race as a plain digit, "uzenetanim_1.txt", while the clip names
    // inside pad it to two, "race_01_loop". Each race gets a complete list of its own, covering
    // all messages.
    for (int race : {1, 3, 5})
        if (!out.write("dataraw/text/uzenetanim_" + std::to_string(race) + ".txt", clip_list(race))) return false;
    // Each message gets a text file, and a script as well if it has answers. Two messages of one
    // kind would arrive at the same names here, which is why kinds must not repeat across the
    // groups.
    for (const message_t& m : all_messages()) {
        // Used for both names of a message. With a four-digit kind each path takes 28 characters,
        // so the buffer has room to spare; a longer folder name would have to be checked against
        // its size, because snprintf cuts what does not fit.
        char name[40];
        std::snprintf(name, sizeof name, "dataraw/uzenetek/txt%04d.txt", m.kind);
        if (!out.write(name, text_file(m))) return false;
        // The same test sets the first flag in kinds_file: a message marked "II" there has a
        // script, one marked "--" has none. Change one place and the list would promise scripts
        // that don't exist, or leave some unannounced.
        if (m.answers.empty()) continue;
        std::snprintf(name, sizeof name, "dataraw/uzenetek/msg%04d.txt", m.kind);
        if (!out.write(name, script_file(m))) return false;
    }
    // Copies the constant table into a vector that can grow, since the groups' texts and the
    // heroes' names are to be joined to it before sorting.
    std::vector<keyed_t> texts(std::begin(story_texts), std::end(story_texts));
    // The same ten story groups as in all_messages, without the battle messages, which bring no
    // keyed texts. A group left out here would still have its messages written, but its names
    // would be missing from s_story.txt.
    for (const std::vector<keyed_t>* group :
         {&opening_story_keyed(), &late_side_story_keyed(), &line801_story_keyed(),
          &controller_story_keyed(), &line808_story_keyed(), &line820_story_keyed(), &line830_story_keyed(),
          &line841_story_keyed(), &line852_story_keyed(), &line860_story_keyed()})
        texts.insert(texts.end(), group->begin(), group->end());
    // Gives each hero fleet its name under the number of its first offer: story 220 adds 2200
    // "Iron Vow". Given and hired heroes are treated alike, and the reminder's number 2201 gets no
    // text.
    for (const hero_words_t& h : hero_words) texts.push_back({h.story * 10, h.name});
    // Puts the joined texts in ascending order, which moves the heroes' 2200s ahead of the table's
    // 2300. Texts with equal numbers would all be kept, in the order they were joined: the table,
    // the groups, then the heroes.
    std::stable_sort(texts.begin(), texts.end(), [](const keyed_t& a, const keyed_t& b) { return a.number < b.number; });
    std::string keyed = "; Keyed story texts: number, then the text.\r\n";
    // The number is written without padding, and the text runs from the first blank to the end of
    // the line. It may hold blanks itself, as in "3081 The listening posts are silent", but a line
    // break inside it would split the entry in two.
    for (const keyed_t& k : texts) keyed += std::to_string(k.number) + " " + k.text + "\r\n";
    // The result of this last write is the result of the whole step, since any earlier failure has
    // already returned.
    return out.write("dataraw/text/s_story.txt", keyed);
}

} // namespace datagen
