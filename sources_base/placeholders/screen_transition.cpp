// Stand-in for the legacy side's screen activation; see the header.
#include "sources_base/placeholders/screen_transition.h"

int32_t KX_screen_transition_time = 0;
