// Stand-in for the social services client; see the header.
#include "kxlib/placeholders/Social.h"

void Social::Initialise(SDL_Window*) {}
void Social::Terminate() {}
void Social::Refresh() {}
void Social::Restored() {}
