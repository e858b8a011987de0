// Stand-in for the story script operations, data files and campaign set-up; see the header.
#include "sources_base/placeholders/story_operations.h"

#include "sources_base/placeholders/call_log.h"
#include "sources_base/story/story.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

void ReadFlottaData() { Placeholder_Record("ReadFlottaData"); }
void ReadValues() { Placeholder_Record("ReadValues"); }
void ReadBuildingData() { Placeholder_Record("ReadBuildingData"); }
void ReadDesignData() { Placeholder_Record("ReadDesignData"); }
int GetRndStoryLevel() { return 0; }

int st_GetRandomTradeTerv_Answer[2];
int st_GetTerv_Answer;

int st_GetRandomTradeTerv(int* hull) {
    Placeholder_Record("st_GetRandomTradeTerv");
    if (hull) *hull = st_GetRandomTradeTerv_Answer[1];
    return st_GetRandomTradeTerv_Answer[0];
}
int st_GetTerv(int e, int id, int) {
    Placeholder_Record("st_GetTerv", e, id);
    return st_GetTerv_Answer;
}
int st_GetTervSzin(int) { return 0; }
void st_SetTervSzin(int design, int r, int g, int b) {
    Placeholder_Record("st_SetTervSzin", design, (int64_t(r) << 16) | (int64_t(g) << 8) | int64_t(b));
}
void Debug_SaveTerv(int empire, int design) { Placeholder_Record("Debug_SaveTerv", empire, design); }

void InitStory(int mode) {
    Placeholder_Record("InitStory", mode);
    // The engine's part of the set-up; the storyline and map choice are the later issue's.
    Story_ClearLists();
}

int st_fSearch(int id, int mode) {
    Placeholder_Record("st_fSearch", id, mode);
    if (id <= 0) return 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (FlottaHasznalt(f) && Flottak[f].fAzonosito == id) return f;
    return 0;
}
void st_CheckAddShip() {}
void st_AddFleetToSpWar(int fleet) { Placeholder_Record("st_AddFleetToSpWar", fleet); }

void st_DisableKemKuldetes(int id) { Placeholder_Record("st_DisableKemKuldetes", id); }
void st_bSetExtra(int p, bool on) { Placeholder_Record("st_bSetExtra", p, on); }

bool st_bRakhatoNovabomb_Answer = false;
bool st_bRakhatoNovabomb(int) { return st_bRakhatoNovabomb_Answer; }
CString GetHosElkuldesStr(int, int design, bool) { return CString(("story:" + std::to_string(design)).c_str()); }

std::vector<std::string> st_ShowAnimLog;
void st_ShowAnim(const char* name) {
    st_ShowAnimLog.emplace_back(name ? name : "");
    Placeholder_Record("st_ShowAnim");
}
void st_BolygoDestroy(int planet) { Placeholder_Record("st_BolygoDestroy", planet); }
void Grwar8020hoz(int fleet) { Placeholder_Record("Grwar8020hoz", fleet); }
void st_CheckTradeTervAr(int slot) { Placeholder_Record("st_CheckTradeTervAr", slot); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    st_GetRandomTradeTerv_Answer[0] = st_GetRandomTradeTerv_Answer[1] = 0;
    st_GetTerv_Answer = 0;
    st_bRakhatoNovabomb_Answer = false;
    st_ShowAnimLog.clear();
}));
} // namespace
