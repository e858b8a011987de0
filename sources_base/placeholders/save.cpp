// Stand-in for save games and the scenario list; see the header.
#include "sources_base/placeholders/save.h"

#include "sources_base/placeholders/call_log.h"

#include <SDL_stdinc.h>

void UnLoadScenarioList() { Placeholder_Record("UnLoadScenarioList"); }

char LoadSave_LastTitle[64];

void LoadSave(int slot, const char* title, int mode) {
    SDL_strlcpy(LoadSave_LastTitle, title ? title : "", sizeof LoadSave_LastTitle);
    Placeholder_Record("LoadSave", slot, mode);
}
