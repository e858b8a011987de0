// The built-in name tables shared by many legacy screens (races, empires, spy ranks and missions, colony terms,
// galaxy-map actions, money areas, the toolbar's screen names). They start with English defaults marked by a
// leading "-" and take their localised texts from the text table at start-up.
#pragma once

#include "sources_base/world/cstr.h"

#include <vector>

extern CString Faj_Nev[15];                                // 1 to 14, by race
extern CString Faj_Nev_Tobbes[15];                         // 1 to 14, plural
extern CString Birodalom_Nev[19];                          // 1 to 18, by empire
extern CString Rang_Nev[21];                               // 1 to 20, spy ranks
extern CString KemKuldetes_Nev[27];                        // 1 to 26, by spy mission
extern CString KemStatusz_Nev[5];                          // 1 to 4
extern CString KemBeszolas_Szoveg[6];                      // 1 to 5
extern CString KemCsaladtag_Nev[6];                        // 1 to 5
extern CString KemMitortentAFellazadtBolygoval_Szoveg[5];  // 1 to 4
extern CString Pod_Nev[10];                                // 1 to 9
extern CString DesignTorlesValasztasNev[4];                // 0 to 3
extern CString DesignModifyOkValasztasNev[3];              // 0 to 2
extern CString Epulet_Terulet_Nev[5];                      // 1 to 4
extern CString FastResearch_Terulet_Nev[4];                // 1 to 3
extern CString Problemak_Nev[20];                          // 0 to 19, by problem
extern CString Moral_Nev[10];                              // 0 to 9
extern CString Felszin_Nev[9];                             // 1 to 8, by surface
extern CString EcoState_Nev[5];                            // 1 to 4
extern CString AdoMertek_Nev[8];                           // 0 to 7
extern CString AutoBuild_Nev[11];                          // 0 to 10
extern CString BolygoPrioritas_Nev[4];                     // 0 to 3
extern CString RemoveSpaceBase_Nev[2];                     // 1: a format of a name (%s) and credits (%d)
extern CString StarmapRopIkon_Nev[19];                     // 1 to 18
extern CString MoneyTerulet_Nev[6];                        // 0 to 5
extern CString MoneyTerulet_MouseNev[6];                   // 0 to 5
extern CString SpyAreYouSure_Nev[3];                       // 0 to 2
extern CString OptionsAreYouSure_Nev[3];                   // 0 to 2
extern CString Gazdagsag_Nev;
extern CString FajBolygoViszony_Nev;
extern CString AlapFlottaNev;
extern CString MiFoFlottaNev;                              // a format of a name (%s)
extern CString Taskbar_Names[14];                          // 1 to 13, by screen

// The text-table entry and the English default (with its leading minus sign) of every row above, in load
// order; the data generator writes the text files from them.
struct builtin_text_t {
    int section, group, item;
    const char* text;
};
std::vector<builtin_text_t> BuiltinTextDefaults();

// Replaces every row above, and the names of the template designs and inventions, with its entry of the text
// table; a missing entry leaves the row empty. A format text whose placeholders do not fit its callers keeps
// its default. Part of StringReadAll.
void LocaliseBuiltinTexts();
