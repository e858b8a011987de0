// What the espionage screen (screen 7) and the trade screen (screen 8) hold before they are first entered:
// the built-in labels of the training missions and of the mission targets, the head animations by race, and
// their empty scene and light handles. Legacy thread.
#pragma once

#include "sources_base/3dsystem.h"
#include "sources_base/cstr.h"

extern CString TrainingKuldetesSzoveg[6]; // entry 0 empty, then the training missions by level
extern CString SpyCelTipusNevek[6]; // entry 0 empty, then the target kinds, each padded to ten characters
// The head animation of each race 1 to 8 (entry race - 1), under "anim/fejek/".
extern const char* const KemFejNevek[8];

extern meshid spyKorId, SpyKozep, SpyMainMesh, SpySubMesh, SpySubSubMesh, SpyWireGomb, SpyPalast;
extern meshid Spy_Status_Idk[12];
extern meshid SpyGfxCallbackHordozo1, SpyGfxCallbackHordozo2, SpyGfxCallbackHordozo3;
extern lightid Spy_MainLight1, Spy_MainLight2, Spy_MainLight3, Spy_MainLight4;

struct KepernyonKemekTipus {
    meshid Mesh;
    lightid Feny;
};
extern KepernyonKemekTipus KepernyonKemek[12];

extern meshid mainmeshidtradeobject, TraMainMesh, TraSubMesh, TraSubSubMesh, TraWireGomb;
extern meshid TradeGfxCallbackHordozo1, TradeGfxCallbackHordozo2, TradeGfxCallbackHordozo3;
extern lightid Tra_MainLight1, Tra_MainLight2, Tra_MainLight3, Tra_MainLight4;

struct TradeAlapTipus {
    meshid Mesh1, Mesh2;
};
extern TradeAlapTipus TradeAlap;

// The espionage screen's entry replaces entries 1 to 5 of both label tables by the localised texts (7, 6, 1
// to 10).
void Spy_LoadScreenTexts();
