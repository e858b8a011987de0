// Stand-in for the story engine's switch that shows every fleet and its design-name colours.
#include "sources_base/placeholders/story.h"

#include "sources_base/world/at_start.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/legacy_reset.h"

#include <string>
#include "sources_base/placeholders/call_log.h"
#include "sources_base/space_battle/spwc.h"

// Answers the story engine's calls without running any story rules. Commands are written to the
// call log, and some also append to a log of their own where the call log would lose arguments.
// Queries return values from globals that can be set beforehand, and st_vSet and st_vGet share one
// table. Registered resets, one for each group of globals, bring answers, logs and counters back
// to zero or empty.
int32_t Story_Minden_Flotta_Latszik;

int st_GetTervSzin(int) { return 0; }

StoryVodorClass StoryVodor[256];
StoryVodorClass HistoryVodor, OlvasasVodor, VegzesVodor, StartVodor, TalalmanyVodor;

StoryAdatTipus StoryAdat;
std::vector<StorySpecialRecord> Story_SpecialLog;
int st_vGet_Answer[2000];
std::vector<std::string> st_ShowAnimLog;

void Story_Special(int event, int a, int b, int c, int d, int e, int f, int g) {
    // Keeps all eight arguments, while the call log line below carries only the event and its
    // first argument.
    Story_SpecialLog.push_back({{event, a, b, c, d, e, f, g}});
    Placeholder_Record("Story_Special", event, a);
}
void Story_Diplomacy_Special(int id, int empire) { Placeholder_Record("Story_Diplomacy_Special", id, empire); }
// An id outside 0 to 1999 reads as 0, the same answer as a variable that was never set.
int st_vGet(int id) { return id >= 0 && id < 2000 ? st_vGet_Answer[id] : 0; }
void StartStory(int id, bool now) { Placeholder_Record("StartStory", id, now); }
void st_ShowAnim(const char* name) {
    st_ShowAnimLog.emplace_back(name ? name : "");
    Placeholder_Record("st_ShowAnim");
}

void FRISSIT_Story() { Placeholder_Record("FRISSIT_Story"); }
void MULTIGET_Story() {}
void StoryVodorClass::Clear() { Placeholder_Record("StoryVodorClass::Clear"); }
std::vector<int32_t> StoryVodorClass::Azonositok() const { return {}; }
int GetRndStoryLevel() { return 0; }

namespace {
// The trailing () calls the outer lambda on the spot, which performs the registration; the inner
// lambda is the reset itself.
QTV_AT_START([] {
    Legacy_RegisterReset([] {
        Story_Minden_Flotta_Latszik = 0;
        StoryAdat = {};
        Story_SpecialLog.clear();
        // Also wipes what st_vSet stored, since both use this table.
        for (int& v : st_vGet_Answer)
            v = 0;
        st_ShowAnimLog.clear();
    });
}());
} // namespace

void NEWGAME_Story() { Placeholder_Record("NEWGAME_Story"); }
void Story_Generate() { Placeholder_Record("Story_Generate"); }
void InitStory(int type) { Placeholder_Record("InitStory", type); }

// --- What the console uses ------------------------------------------------------------------------------------

int32_t Story_SkipFirst;
sSzamlaloTipus sSzamlalok[301];
int32_t sHanySzamlalo;
void WIN(int id, bool record) { Placeholder_Record("WIN", id, record); }
void st_BolygoDestroy(int planet) { Placeholder_Record("st_BolygoDestroy", planet); }
void st_szStart(int id, int days) { Placeholder_Record("st_szStart", id, days); }
void st_SetTervSzin(int design, int r, int g, int b) {
    // Packs the colour into one number, red highest: r 1, g 2, b 3 gives 65536 + 512 + 3 = 66051.
    // Each part must lie in 0 to 255, or its bits run into the neighbouring part.
    Placeholder_Record("st_SetTervSzin", design, (int64_t(r) << 16) | (int64_t(g) << 8) | int64_t(b));
}
void Debug_SaveTerv(int empire, int design) { Placeholder_Record("Debug_SaveTerv", empire, design); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    Story_SkipFirst = 0;
    // Taken by reference so that the table's own entries are cleared, not copies.
    for (sSzamlaloTipus& s : sSzamlalok)
        s = {};
    sHanySzamlalo = 0;
}));
} // namespace

// --- What the message system calls ---------------------------------------------------------------------------------

void Story_MessageMegnezes(int kind) { Placeholder_Record("Story_MessageMegnezes", kind); }
void Story_LetiltasCheck(int kind, int block) { Placeholder_Record("Story_LetiltasCheck", kind, block); }
void Story_MessageSelected(int kind, int part) { Placeholder_Record("Story_MessageSelected", kind, part); }
void Story_MessageElevules(int kind) { Placeholder_Record("Story_MessageElevules", kind); }

// --- What the galaxy creation uses ---------------------------------------------------------------------------

void st_bAddNewAzonosito(int planet, int id) {
    // Planet 0 means no planet, so the call returns before it is recorded. For other planets the
    // pair is only logged; st_bSearch_Azonositok gains no entry.
    if (planet == 0) return;
    Placeholder_Record("st_bAddNewAzonosito", planet, id);
}
void st_vSet(int id, int value) {
    Placeholder_Record("st_vSet", id, value);
    // Same bounds as in st_vGet: after st_vSet(5, 7), st_vGet(5) answers 7, whereas st_vSet(2000,
    // 7) is logged but stores nothing.
    if (id >= 0 && id < 2000) st_vGet_Answer[id] = value;
}

// --- What the strategic tick uses --------------------------------------------------------------------------------

#include "sources_base/placeholders/spacewar.h"

int32_t Story_SpWarTiltas, Story_SpWarSimulateTiltas, Story_GrWarSimulateTiltas;
int32_t Story_UtalokBarkacsolniDeNeLegyenGrwarFrissitesEzenABolygon = 0;
// A null unit is logged as slot -1.
void StoryMadTankFrissit(WF_Tank* unit) { Placeholder_Record("StoryMadTankFrissit", unit ? unit->slot : -1); }
std::vector<bool> Story_GroundBattleFinishedLog;
std::vector<std::vector<spwsflotta>> Story_SpaceBattleFinishedLog;

void Story_ArrivedToRadarRangeFleet(int fleet) { Placeholder_Record("Story_ArrivedToRadarRangeFleet", fleet); }
void Story_ArrivedToRadarRangeBolygo(int planet) { Placeholder_Record("Story_ArrivedToRadarRangeBolygo", planet); }
void Story_FleetArrivedSave(int fleet) { Placeholder_Record("Story_FleetArrivedSave", fleet); }
void Story_FleetArrivedCheck() { Placeholder_Record("Story_FleetArrivedCheck"); }
void Story_SpaceBattleFinishedCheck() { Placeholder_Record("Story_SpaceBattleFinishedCheck"); }
void Story_GroundBattleFinishedCheck() { Placeholder_Record("Story_GroundBattleFinishedCheck"); }
void Story_SpaceBattleStarted() { Placeholder_Record("Story_SpaceBattleStarted"); }
void Story_GroundBattleSimulateCheck(int fleet, int planet) {
    Placeholder_Record("Story_GroundBattleSimulateCheck", fleet, planet);
}
void Story_GroundBattleStarted(int fleet, int planet) { Placeholder_Record("Story_GroundBattleStarted", fleet, planet); }
void Story_GroundBattleFinishedSave(int fleet, int planet, bool attackerWon) {
    // The outcome is kept only here; the call log line has just the fleet and the planet. Both are
    // appended in call order, which is how an outcome is matched to its battle.
    Story_GroundBattleFinishedLog.push_back(attackerWon);
    Placeholder_Record("Story_GroundBattleFinishedSave", fleet, planet);
}

int32_t StoryUrharcViszony[19];
int32_t StoryUrharcBaratBirodalom;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (int32_t& v : StoryUrharcViszony)
        v = 0;
    StoryUrharcBaratBirodalom = 0;
}));
} // namespace

void Story_SpaceBattleFinished(spwsflotta* records, int count, int check) {
    // Copies the records, so the log does not depend on the caller's array afterwards. A zero or
    // negative count adds an empty entry, which keeps one entry per call; the raw count still goes
    // to the call log.
    Story_SpaceBattleFinishedLog.emplace_back(records, records + (count > 0 ? count : 0));
    Placeholder_Record("Story_SpaceBattleFinished", count, check);
}
void Grwar8020hoz(int fleet) { Placeholder_Record("Grwar8020hoz", fleet); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    Story_SpWarTiltas = Story_SpWarSimulateTiltas = Story_GrWarSimulateTiltas = 0;
    Story_UtalokBarkacsolniDeNeLegyenGrwarFrissitesEzenABolygon = 0;
    Story_GroundBattleFinishedLog.clear();
    Story_SpaceBattleFinishedLog.clear();
}));
} // namespace

int st_GetRandomTradeTerv_Answer[2];
int st_GetTerv_Answer;

int st_GetRandomTradeTerv(int* hull) {
    Placeholder_Record("st_GetRandomTradeTerv");
    // Element 1 is the hull and element 0 the returned design. A caller that does not need the
    // hull may pass null.
    if (hull) *hull = st_GetRandomTradeTerv_Answer[1];
    return st_GetRandomTradeTerv_Answer[0];
}
int st_GetTerv(int e, int id, int) {
    Placeholder_Record("st_GetTerv", e, id);
    // The same answer for every empire and id; the third argument is neither used nor logged.
    return st_GetTerv_Answer;
}
void st_CheckTradeTervAr(int slot) { Placeholder_Record("st_CheckTradeTervAr", slot); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    st_GetRandomTradeTerv_Answer[0] = st_GetRandomTradeTerv_Answer[1] = 0;
    st_GetTerv_Answer = 0;
}));
} // namespace

int32_t StoryKemParameterek[14];
bool StoryEredmenyKemElkapasa_Answer, StoryEredmenyKemSikeres_Answer;

// Only the first two of the fourteen parameters reach the log; the others have to be read from
// StoryKemParameterek itself.
void Story_KemEsemeny() { Placeholder_Record("Story_KemEsemeny", StoryKemParameterek[0], StoryKemParameterek[1]); }
// The outcome comes from the preset flag, false after a reset, whatever the arguments; only the
// empire and slot are logged.
bool StoryEredmenyKemElkapasa(int empire, int slot, int, int, int, int) {
    Placeholder_Record("StoryEredmenyKemElkapasa", empire, slot);
    return StoryEredmenyKemElkapasa_Answer;
}
bool StoryEredmenyKemSikeres(int empire, int slot, int, int, int, int) {
    Placeholder_Record("StoryEredmenyKemSikeres", empire, slot);
    return StoryEredmenyKemSikeres_Answer;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (int32_t& v : StoryKemParameterek)
        v = 0;
    StoryEredmenyKemElkapasa_Answer = StoryEredmenyKemSikeres_Answer = false;
}));
} // namespace

bool st_bRakhatoNovabomb_Answer = false;
// Asks nothing about the planet and, unlike the queries above, leaves no record of the call.
bool st_bRakhatoNovabomb(int) { return st_bRakhatoNovabomb_Answer; }

namespace {
QTV_AT_START(Legacy_RegisterReset([] { st_bRakhatoNovabomb_Answer = false; }));
} // namespace

// Design 12 gives "story:12"; the other two arguments do not affect the text. The temporary string
// lives until the end of the full expression, so its pointer stays valid while the CString is
// built.
CString GetHosElkuldesStr(int, int design, bool) { return CString(("story:" + std::to_string(design)).c_str()); }
