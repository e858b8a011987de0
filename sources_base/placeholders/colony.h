// Stand-in for the colony screen and the planet economy (screen 3) until its issue lands: the calls the legacy
// runtime makes, recorded in the call log.
#pragma once

#include <cstdint>

void Colony_Belep();
void Colony_Kilep();
void Colony_Main();
void Colony_MouseInit();
void Colony_MouseInit2();
void FRISSIT_Epuletek();
void FRISSIT_Colony();
void FRISSIT_Colony2();
void Frissit2_Colony();
void Colony_Autoscroll();
void INIT_AutoBuild();
void InitColonySpeech();
void InitHatterekEsTerepek();

// The planet economy pass; recorded with both arguments.
void FRISSIT_Planet(bool daily, int planet);

// A colony terrain and a colony background with the blocks the shut-down frees.
struct TerepTipus {
    void* adat;
};
struct HatterTipus {
    void* adat1;
    void* adat2;
};
extern TerepTipus* Terepek;
extern int32_t hanyterep;
extern HatterTipus* Hatterek;
extern int32_t hanyhatter;
