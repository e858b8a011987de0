// Stand-in for the input and text-input bridge; see the header.
#include "sources_new/placeholders/input_bridge.h"

int32_t qtv_input_mode = 0;
int32_t qtv_input_state = 0;
std::string qtv_input_text;

void qtv_poll_text_input() {}
