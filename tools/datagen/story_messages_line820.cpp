// The wording of the storyline chapters 820, 821 and 824: their messages and keyed texts, written out with the other
// story messages by story_messages.cpp. Our own wording.
#include "tools/datagen/story_messages.h"

namespace datagen {

// The numbers rise through the whole list although chapter 821 comes before 820, so a new entry
// has a place by number as well as by chapter. What a placeholder stands for depends on the
// message: #1# is a sum of credits in 8201 and 8205 but a place in 8203. Text moved from one
// message to another needs its slots checked again.
const std::vector<story_message_t>& line820_story_messages() {
    // Throughout chapter 824, #1# is the partner empire and #2# the planet, while #3# changes: the
    // agent in 8245 to 8247, a rival bidder in 8252. Slots may appear in any order, as in 8248,
    // which names #2# before #1#. Answer numbers can skip: 8251 and 8252 offer 2, 4 and 5, so the
    // second answer is 4, not 3. The same number also changes its meaning, since 4 refuses the job
    // in 8241 but hands the planet back in 8251. An answer can be read only together with its
    // message number.
    static const std::vector<story_message_t> list = {
        // 821: the envoy and the hunters.
        {8201, "Guild of Envoys", "Envoy lost",
         "Our envoy was destroyed while visiting your worlds. The guild holds you to its bond: #1# credits.", {}},
        {8202, "Guild of Envoys", "Envoy safe",
         "Our envoy was attacked near your worlds and lived. The raiders have turned back to their base.", {}},
        // 820: the hidden base.
        {8203, "Fleet report", "Raider base found",
         "Our sensors have found the hidden raider base at #1#. Take it and its hoard is ours.", {}},
        {8205, "Fleet report", "Raider base taken",
         "The raider base is ours. Its hoard of #1# credits has gone to the treasury.", {}},
        {8206, "Intelligence", "A hidden base",
         "Raiders have been seen slipping away from our trade lanes. They must have a base close by.", {}},
        // 824: the guarded planet of the partner empire.
        {8241, "Ambassador", "A favour between friends",
         "The #1# thank you for your help. One more favour: #2# has been fortified by traitors, who rigged it to blow "
         "itself up if attacked. Will you take it for us?",
         {{3, "We will take it.", "Our agents will prepare the attack."},
          {4, "No.", "This is not our fight."}}},
        {8242, "Ambassador", "A job for you",
         "The #1# need #2# back from the traitors who hold it. It is rigged to blow itself up if attacked. Will you "
         "take the job?",
         {{3, "We will take it.", "Our agents will prepare the attack."},
          {4, "No.", "This is not our fight."}}},
        {8243, "Ambassador", "No answer", "The #1# take your silence as a refusal.", {}},
        {8244, "Ambassador", "No answer", "The #1# take your silence as an insult. We are at war.", {}},
        {8245, "Spy report", "The way in",
         "#3# has found the way into the defences of #2#, held against the #1#. The attack can be planned in #4# "
         "days.",
         {}},
        {8246, "Spy report", "Sabotage", "#3# has sabotaged the fortress of #2#. Its alarm will not warn it in time.",
         {}},
        {8247, "Spy report", "The charges",
         "#3# has slowed the self-destruct charges of #2#. Our troops will have time to take it.", {}},
        {8248, "Ambassador", "Too close",
         "Your fleet came too close to #2#. Its guards took fright and fled; the planet is lost to the #1#.", {}},
        {8249, "Ambassador", "Too close",
         "Your fleet came too close to #2# before the sabotage. Its guards fled; the planet is lost to the #1#.", {}},
        {8250, "Ambassador", "Failed", "The attack failed and the planet is lost to all of us. The #1# are disappointed.",
         {}},
        {8251, "Ambassador", "The planet is yours",
         "You took #2#. The #1# ask for it back, as agreed.",
         {{2, "We keep it.", "It is ours now."},
          {4, "Take it, and share your laboratories.", "Your scientists shall work with ours."},
          {5, "Take it as a gift.", "Our friendship is enough."}}},
        {8252, "Ambassador", "The planet is yours",
         "You took #2# from the traitors. The #1# want it back; the #3# have offered you a great deal for it.",
         {{2, "We keep it.", "The planet is ours, and so is the quarrel."},
          {4, "Take it, and share your laboratories.", "Your scientists shall work with ours."},
          {5, "Take it back.", "It was always yours."}}},
        {8253, "Ambassador", "Too late",
         "You have not taken #2# in time. The #1# no longer trust you. We are at war.", {}},
        {8254, "Ambassador", "The share ends", "The #1# close their laboratories to your scientists again.", {}},
    };
    return list;
}

// Each number in this list is also a message number above, with an unrelated text: 8206 is "Guild
// envoy" here and the report of "A hidden base" there. The two lists have to stay apart for both
// to be found.
const std::vector<story_keyed_t>& line820_story_keyed() {
    // Only 8242 needs arguments; the other texts are complete as they stand. Both of its slots are
    // %s, so a rewording that puts the planet first would still format without complaint and
    // quietly swap the two names unless the caller's arguments are swapped as well.
    static const std::vector<story_keyed_t> list = {
        {8201, "Raider base guard"},
        {8202, "Raider hunters"},
        {8206, "Guild envoy"},
        {8241, "Partner's gift"},
        // A ticker line: the giving empire's name, then the planet the gift fleet waits at.
        {8242, "A gift of the %s waits at %s"},
    };
    return list;
}

} // namespace datagen
