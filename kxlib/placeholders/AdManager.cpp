// Stand-in for the ads and analytics manager; see the header.
#include "kxlib/placeholders/AdManager.h"

void AdManager::Initialise(SDL_Window*) {}
void AdManager::Terminate() {}
void AdManager::Refresh() {}
void AdManager::Minimized() {}
void AdManager::Restored() {}
