// Stand-in for the input and text-input bridge until it lands: the text-input state the game screen resets
// when it starts, the per-frame poll of the platform's text input and the event hooks (which pass everything on).
#pragma once

#include <cstdint>
#include <string>

extern int32_t qtv_input_mode;
extern int32_t qtv_input_state;
extern std::string qtv_input_text;

// Polls the platform's text-input dialog (nothing yet).
void qtv_poll_text_input();
