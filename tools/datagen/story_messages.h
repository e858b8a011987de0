// The records of the story messages and keyed story texts, shared by the files that hold the stories' wording.
#pragma once

#include <vector>

namespace datagen {

struct story_answer_t {
    int part;          // the answer number the story tests
    const char* text;  // what the player picks
    const char* reply; // the player's words once picked
};

struct story_message_t {
    int kind;
    const char* sender;  // heading 1
    const char* subject; // heading 2
    const char* text;    // the other party's words; '\n' starts a new line; #n# stands for parameter n
    std::vector<story_answer_t> answers; // none: a plain message; beyond four, the fourth on go to a second block
    bool automatic = false; // shown at once: the messages screen opens for it as it comes (a game lost)
};

// A keyed text of group 5 (a story fleet's name or a story's other words).
struct story_keyed_t {
    int number;
    const char* text;
};

// The opening stories (1 to 24 and 51): story_messages_opening.cpp.
const std::vector<story_message_t>& opening_story_messages();
const std::vector<story_keyed_t>& opening_story_keyed();
// The hero stories, the contracts and the late side stories (171 to 199 and 242): story_messages_late.cpp.
const std::vector<story_message_t>& late_side_story_messages();
const std::vector<story_keyed_t>& late_side_story_keyed();
// The storyline chapters 801 to 807: story_messages_line801.cpp.
const std::vector<story_message_t>& line801_story_messages();
const std::vector<story_keyed_t>& line801_story_keyed();
// The storyline chapters 808 to 818: story_messages_line808.cpp.
const std::vector<story_message_t>& line808_story_messages();
const std::vector<story_keyed_t>& line808_story_keyed();
// The storyline chapters 820, 821 and 824: story_messages_line820.cpp.
const std::vector<story_message_t>& line820_story_messages();
const std::vector<story_keyed_t>& line820_story_keyed();
// The storyline chapters 830 to 840: story_messages_line830.cpp.
const std::vector<story_message_t>& line830_story_messages();
const std::vector<story_keyed_t>& line830_story_keyed();
// The storyline chapters 841 to 850: story_messages_line841.cpp.
const std::vector<story_message_t>& line841_story_messages(); // the chapters' messages
const std::vector<story_keyed_t>& line841_story_keyed();      // their fleet names and other words
// The storyline chapters 852 to 858: story_messages_line852.cpp.
const std::vector<story_message_t>& line852_story_messages();
const std::vector<story_keyed_t>& line852_story_keyed();
// The storyline chapters 860 to 868: story_messages_line860.cpp.
const std::vector<story_message_t>& line860_story_messages();
const std::vector<story_keyed_t>& line860_story_keyed();
// The battles' news: battles fought out of the player's sight, planets lost, orders a battle ended (9401 to 9416):
// battle_messages.cpp.
const std::vector<story_message_t>& battle_messages();
// The storyline controllers and their news (501 to 720): story_messages_controllers.cpp.
const std::vector<story_message_t>& controller_story_messages();
const std::vector<story_keyed_t>& controller_story_keyed();

} // namespace datagen
