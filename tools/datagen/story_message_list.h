// The records the story message step writes, shared by the files that list them (one file a story family).
#pragma once

#include <vector>

namespace datagen::story_text {

struct answer_t {
    int part;          // the answer number the story tests
    const char* text;  // what the player picks
    const char* reply; // the player's words once picked
};

struct message_t {
    int kind;
    const char* sender;  // heading 1
    const char* subject; // heading 2
    const char* text;    // the other party's words; '\n' starts a new line
    std::vector<answer_t> answers; // none: a plain message
};

// A keyed text of group 5 by number.
struct keyed_t {
    int number;
    const char* text;
};

// The opening stories' messages and keyed texts (story_messages_opening.cpp).
const std::vector<message_t>& opening_messages();
const std::vector<keyed_t>& opening_texts();

} // namespace datagen::story_text
