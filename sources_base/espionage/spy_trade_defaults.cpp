// The espionage and trade screens' start-up values; see the header.
#include "sources_base/espionage/spy_trade_defaults.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"

// Holds the label tables, head animation names and the scene and light handles of the espionage
// and trade screens, and puts them back to their start values. One reset routine fills the labels
// with built-in English texts and empties the handles; it is run directly at start and also
// registered as a legacy reset. The espionage screen's entry then lays the localised texts over
// label entries 1 to 5, so after a reset the English ones show until they are loaded again.
CString TrainingKuldetesSzoveg[6];
CString SpyCelTipusNevek[6];
const char* const KemFejNevek[17] = {"human.ani",   "ufo.ani",     "politikus.ani", "radioaktiv.ani", "brutal.ani",
                                     "dyno.ani",    "lamer.ani",   "tremor.ani",    "keresk.ani",     "keresk.ani",
                                     "kaloz.ani",   "scorpus.ani", "scorpus.ani",   "b5.ani",         "worm",
                                     "",            "ures.ani"};

meshid spyKorId, SpyKozep, SpyMainMesh, SpySubMesh, SpySubSubMesh, SpyWireGomb, SpyPalast;
meshid Spy_Status_Idk[12];
meshid SpyGfxCallbackHordozo1, SpyGfxCallbackHordozo2, SpyGfxCallbackHordozo3;
lightid Spy_MainLight1, Spy_MainLight2, Spy_MainLight3, Spy_MainLight4;
KepernyonKemekTipus KepernyonKemek[12];

meshid mainmeshidtradeobject, TraMainMesh, TraSubMesh, TraSubSubMesh, TraWireGomb;
meshid TradeGfxCallbackHordozo1, TradeGfxCallbackHordozo2, TradeGfxCallbackHordozo3;
lightid Tra_MainLight1, Tra_MainLight2, Tra_MainLight3, Tra_MainLight4;
TradeAlapTipus TradeAlap;

namespace {

// Only the handles are emptied; no mesh or light is removed from a scene through them.
void spydef_reset() {
    static const char* const training[6] = {"",
                                            "-Level 1 training",
                                            "-Level 2 training",
                                            "-Level 3 training",
                                            "-Level 4 training",
                                            "-Level 5 training"};
    static const char* const celok[6] = {
        "", "-Planet:  ", "-Building:", "-Ship:    ", "-Invent:  ", "-Level:   "};
    for (int i = 0; i < 6; ++i) {
        TrainingKuldetesSzoveg[i] = training[i];
        SpyCelTipusNevek[i] = celok[i];
    }
    for (meshid* h : {&spyKorId,
                      &SpyKozep,
                      &SpyMainMesh,
                      &SpySubMesh,
                      &SpySubSubMesh,
                      &SpyWireGomb,
                      &SpyPalast,
                      &SpyGfxCallbackHordozo1,
                      &SpyGfxCallbackHordozo2,
                      &SpyGfxCallbackHordozo3,
                      &mainmeshidtradeobject,
                      &TraMainMesh,
                      &TraSubMesh,
                      &TraSubSubMesh,
                      &TraWireGomb,
                      &TradeGfxCallbackHordozo1,
                      &TradeGfxCallbackHordozo2,
                      &TradeGfxCallbackHordozo3,
                      &TradeAlap.Mesh1,
                      &TradeAlap.Mesh2})
        *h = meshid();
    TradeAlap = TradeAlapTipus{};
    for (meshid& h : Spy_Status_Idk)
        h = meshid();
    for (lightid* l : {&Spy_MainLight1, &Spy_MainLight2, &Spy_MainLight3, &Spy_MainLight4, &Tra_MainLight1,
                       &Tra_MainLight2, &Tra_MainLight3, &Tra_MainLight4})
        *l = lightid();
    // A fresh place has KemSorszam -1, the mark of an empty place.
    for (KepernyonKemekTipus& k : KepernyonKemek)
        k = KepernyonKemekTipus();
}
// Registering alone would leave the labels empty until the first reset, so the routine is also
// called here.
QTV_AT_START(Legacy_RegisterReset(&spydef_reset), spydef_reset());

} // namespace

void Spy_LoadScreenTexts() {
    // Entry 0 stays empty in both tables. The texts come in two runs, items 1 to 5 for the
    // training levels and 6 to 10 for the target kinds, so i = 3 reads items 3 and 8.
    for (int i = 1; i <= 5; ++i) {
        TrainingKuldetesSzoveg[i] = GetString(7, 6, i);
        SpyCelTipusNevek[i] = GetString(7, 6, i + 5);
    }
}
