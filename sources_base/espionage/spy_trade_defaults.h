// What the espionage screen (screen 7) and the trade screen (screen 8) hold before they are first entered:
// the built-in labels of the training missions and of the mission targets, the head animations by race, and
// their empty scene and light handles. Legacy thread.
#pragma once

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/world/cstr.h"

#include <cstdint>

extern CString TrainingKuldetesSzoveg[6]; // entry 0 empty, then the training missions by level
extern CString SpyCelTipusNevek[6]; // entry 0 empty, then the target kinds, each padded to ten characters
// The face animations under "anim/fejek/" by spy kind 1 to 16 (entry kind - 1; the races 1 to 8 take their own
// race's), and at entry 16 "ures.ani" for no current spy.
extern const char* const KemFejNevek[17];

extern meshid spyKorId, SpyKozep, SpyMainMesh, SpySubMesh, SpySubSubMesh, SpyWireGomb, SpyPalast;
extern meshid Spy_Status_Idk[12];
extern meshid SpyGfxCallbackHordozo1, SpyGfxCallbackHordozo2, SpyGfxCallbackHordozo3;
extern lightid Spy_MainLight1, Spy_MainLight2, Spy_MainLight3, Spy_MainLight4;

// One place of the espionage screen's ring.
struct KepernyonKemekTipus {
    meshid Mesh;             // the figure: child 0 of child 1 of the place's ring child
    bool VanFeny = false;    // a light is attached to the place
    bool Latszik = false;    // the place is on the front half of the ring
    lightid HelyFeny;        // the attached light
    int32_t KemSorszam = -1; // spy slot shown, -1 empty
    float Atlatszosag = 0;   // 0 opaque to 1
};
extern KepernyonKemekTipus KepernyonKemek[12];

extern meshid mainmeshidtradeobject, TraMainMesh, TraSubMesh, TraSubSubMesh, TraWireGomb;
extern meshid TradeGfxCallbackHordozo1, TradeGfxCallbackHordozo2, TradeGfxCallbackHordozo3;
extern lightid Tra_MainLight1, Tra_MainLight2, Tra_MainLight3, Tra_MainLight4;

// The trade screen's vehicle slot: the loaded hull model (Mesh1, under the vehicle container) with its turn and
// swing; the second model is never used.
struct TradeAlapTipus {
    meshid Mesh1, Mesh2;
    XVBStruct* model = nullptr;
    float forgatas[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool betoltve = false;    // a model is in the scene
    bool ujrainditas = false; // just loaded: the next frame starts its swing-in
    bool jobbra = false;      // swings to the right (up to 300) instead of the left (up to 200)
    bool megerkezett = true;  // no model change is pending
    float szog = 0;           // swing angle, 0 in place to pi/2 out
    float celszog = 0;        // the angle the swing moves toward
};
extern TradeAlapTipus TradeAlap;

// The espionage screen's entry replaces entries 1 to 5 of both label tables by the localised texts (7, 6, 1
// to 10).
void Spy_LoadScreenTexts();
