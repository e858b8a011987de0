// The diplomacy screen (screen 6): its life cycle with the opening and closing animations, the sub-tick
// animation values its drawing reads, the 3D view with the heads of the contacts, the text layer with the
// head picking and the dialogue control that composes and answers messages (the per-tick diplomacy and the
// new-game set-up are the rules', diplomac_state). Legacy thread. Messages and answers leave the screen only as commands of the turn; what only the watching
// player sees draws from the presentation generator.
#pragma once

#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/sound/sound.h"

#include <cstdint>
#include <string>

// --- Screen state
// ------------------------------------------------------------------------------------------------

extern bool dipKELLKINYITAS, dipKINYITVA, dipBECSUKAS, dipELINDULT;
extern float dipframe, dipmozgato, fejetransp, infotransp, mymstransp, thmstransp, dipkeringeto, Atfordulas,
    dipAtvaneFordulva, dipwireframe;
extern int32_t dipFrameValtozo;
extern bool VanSajatSzoveg, VanMasikSzoveg;
extern bool Szoveg1, Szoveg2, Szoveg3, Szoveg4, Szoveg5;
extern faderstruktura DipFejF;
extern Hang Dip_Hangok[3];
// The names the screen gives its sound table when it is entered.
extern const char* const diplomacy_sound_names[3];
extern char AnimNeve[50];

// --- The 3D view
// -------------------------------------------------------------------------------------------------

struct FejTipus {
    meshid FejMesh;
    XVBStruct* FejXVB;
    meshid KeretMesh;
    XVBStruct* KeretXVB;
    bool Jelolve[3];
    lightid JeloloFeny[3];
    float FejAtlatszosag;
    lightid KeretFeny[3];
    bool KeretFenyVan[3];
};
extern FejTipus Fejek[8];
extern const float GombPoziciok[6][3];
extern const char* const TexturaNevek[16];
extern meshid dipKorId, DipMainMesh, DipSubMesh, DipSubSubMesh, DipWireGomb, DipKozep;
extern meshid DiplomGfxCallbackHordozo1, DiplomGfxCallbackHordozo2, DiplomGfxCallbackHordozo3;
extern lightid KorLightId, Dip_MainLight1, Dip_MainLight2, Dip_MainLight3, Dip_MainLight4;

void Diplomacy3DInit();
void Diplomacy3DUpdate();
void JelolFej(int slot);
void JelolFej2(int slot);
void JelolFej3(int slot);
void UnJelolFej(int slot);
void UnJelolFej2(int slot);
void UnJelolFej3(int slot);
int Colorize(int slot);
bool CheckAndColorize(int slot);
void DipRarakFenytFejre(int slot, int r, int g, int b, int n);
void DipLeszedFenytFejrol(int slot, int n);
void DipInitFejFenyek();
void DipDeInitFejFenyek();
void DipRarakFenyekFejekre();
void dipOldalsoFenyekBe();
void dipMozgatMainFenyek();
void DiplomaciaInitGyuruk();
void dipSubMeshKiBe(int a, int b, bool show);
void dipSetObjTransparencyH(meshid* handle, float t);
void FrissitDiplomaciaAnim();

// --- Texts, picking and the dialogue
// -----------------------------------------------------------------------------

extern int32_t InfonevX, InfonevY, InfonevFont, InfoSzin1, InfoSzin2, PnevekFont, PnevekSzin2;
extern const int32_t DipFejX[6];
extern int32_t szovegmagassag, szovegy;
extern bool Exchangemodevolt, Csinaltmarvalamit;
extern int32_t ActValaszMenuTipus, ViszonyValtozo, MitKuldNeki;
extern char ParameterSzoveg1[100], ParameterSzoveg3[100], Prechar1[256], Prechar3[256], Prechar4[256];

// The text layer and head picking; runs twice a frame.
void DiplomGfx2D_2();
// The dialogue control of the selected contact; then the names under the heads.
void DiplomGfx2D_1();
// The words the text layer writes where the menus are worked, lines split by '\n': how a menu that opens only
// while the button is held is worked, or why no menu is shown (the answer awaited, the days until the next message);
// empty when none stands this frame.
std::string Diplomacy_MenuHint();
// The hint while the next message to an empire waits: its two lines for the days left ("1 day", "2 days").
std::string Diplomacy_NextMessageHint(int days);
// Drops the composition when the selection changes: nothing ready, no menu choice, no exchange step.
void Diplomacy_ClearDialogue();

// --- Life cycle and ticks
// ----------------------------------------------------------------------------------------

void Diplomacy_Belep();
void Diplomacy_Kilep();
void Diplomacy_Main();
void Diplomacy_MouseInit();
void Diplomacy_MouseInit2();
void GFX_Diplomacy();
// Every 10 ms while the diplomacy screen is current.
void FRISSIT_Diplomacy2();
