// The design screen (screen 5): the local player's designs as a list beside a 3D view of the shown design's hull
// with its slot markers, the slot panel, the item ring that fills a slot, and the pop-ups that start, accept, sell
// and change designs. Flow and input (entry with its opening animation, exit with its closing one, the design list,
// the menus, the hot zones, the keys, the design commands) live in design_screen.cpp; the scene, the hull models
// and slot picking, the item ring, the per-frame update and the 2D layers in design_view.cpp. The screen changes
// the world only through the design commands (design.h); the edited design is the screen's own record. Legacy
// thread.
#pragma once

#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/inter_records.h"

#include <cstdint>

struct textureDescriptor_;

// --- Screen constants ----------------------------------------------------------------------------------------------

constexpr int Kord1X = 15, Kord1Y = 100, Kord2X = 15, Kord2Y = 375, Kord2Y2 = 390, Kord2Y3 = 405, Kord3X = 62;
constexpr int podkezdx = 508, podkezdy = 80, PodMode2x = 400, CsuszkaX = 137, CsuszkaY = 92;
// The hull zoom's top.
constexpr float ADDZOOMMAXDES = 321;
// The name field's text-input id.
constexpr int DESIGN_IO_AZONOSITO = 51;

// --- State and flow ------------------------------------------------------------------------------------------------

extern bool desKELLKINYITAS, desELINDULT, desKINYITVA, desBECSUKAS;
// The opening frame: 0 closed, 60 open.
extern float desframe;
extern int32_t DesignElottiKep, desKilepesHova;
// The design list: entries 1 to AktHanyTerv hold design numbers of the local player sorted by hull; entry 0 holds
// 0. Grown with the local player's design table.
extern int32_t* DesignRendezo;
extern int32_t AktHanyTerv, AktTervMutato, AktTerv, DesignTervKezdet;
// 0 nothing edited, 1 new on a chosen hull, 2 derived from the selected design, 3 change of the selected design.
extern int32_t DesignTervezesMod;
// The design being edited (design index 0 or below of the design operations).
extern TervTipus DesignTervTervezett;
extern bool CanModify;
// The current slot of the shown design, 1 to 12; 0 none.
extern int32_t DesignAktPod;
// Open pop-ups: item pop-up, item drop-down, hull pop-up, sell pop-up, confirmation of a change.
extern bool DesigndSelectPodMode, DesigndSelectPodMode2, DesigndSelectAlapMode, DesigndSelectDeleteMode,
    DesigndSelectRedesignOkMode;
extern int32_t dSelected, dSelectX, dSelectY, dSelectM;
// Per text row, its brightness in percent (the fade-in).
extern int32_t DesignSzinallitoDesignTablazat[15];
// The button to blink (0 new/accept, 1 decrease, 2 increase, 3 derive/cancel, 4 change/automatic, 5 sell/clear;
// -1 none), the previous one, and a new blink requested.
extern int32_t DesMelyikGombot, DesMelyikGombotOld;
extern bool DesGombNew;
// Hull type shown and hull type loaded (-1 none).
extern int32_t AktAlap, OldAlap;
extern Hang Des_Hangok[4];
// The names the screen gives its sound table when it is entered.
extern const char* const design_sound_names[4];
// The screen's brushes: 1, 2 the enabled count buttons, 3, 4 the disabled ones (entry 0 unused).
extern BrushTipus DesignBrushok[5];
// The name a console command or a text gives a design list counter (kept with the game).
extern int32_t DesignTervSorszam;
// Any equipment may go on tanks (a developer switch).
extern bool DesignBarmiRarakhato;
// The first frame after a return from help, messages or options.
extern bool desMessagesUtaniLegelsoBejoves;

void Design_Belep();
// Plays the closing animation unless the screen goes to messages, help or options; the loop also ends when the
// game is quitting.
void Design_Kilep();
void GFX_Design();
void FRISSIT_Design2();
void FRISSIT_Design();
void NEWGAME_Design();
void Design_UjraRendez();
// The list position 1 to AktHanyTerv of a design, 0 when it is not listed.
int TervRendezoKeres(int design);
void DesignENValtozott();
void SetFirstMenu();
void SetSecondMenu();
void DesignSetKiirStrSzorzo(int row);
// The list scroll bar's thumb height for the listed designs (the whole track, 234, for 15 or fewer).
int DesignCsuszkaMeret();
// The shown design: the edited one while editing, else the selected design of the local player; null when there
// is none.
TervTipus* DesignMutatott();

// --- Input ---------------------------------------------------------------------------------------------------------

void Design_MouseInit();
void Design_MouseInit2();
void Design_Main();
void DesignTervezesOk(bool keep);
void RedesignPlan();
void ModifyPlan();
void DesignCancel();
void DesignKeyboardHandler(int key, int character, bool down);
void DesignKeyboardEscPressed();
void DesignEntertNyomott();
// The version suffix of a changed design: a name ending in "v" or "V" and the digits of n > 0, the letter not
// its first character, ends in "v" and n + 1 instead (at most 21 characters); other names stay.
void DesignVerzioNoveles(char* name, int size);

// --- Item ring -----------------------------------------------------------------------------------------------------

struct AktpodCuccokTipus {
    uint8_t shown = 0;
    int32_t talalmany = 0;
    meshid mesh;
    XVBStruct* xvb = nullptr;
    lightid light;
    uint8_t lit = 0;
    uint8_t loaded = 0;
};
extern AktpodCuccokTipus AktpodCuccai[40];
extern int32_t Osszhanycucc, OsszhanycuccLathato, KivalasztottTalalmany;
extern bool VannakBetoltveTalalmanyok, VoltmarkijelolveEbbenaframeban, DesignPodKiuritomod;
extern float SubZoomDes, SubZoom2Des, DelayVar, deskeringeto, des_xy, deswireframe, desatlatszosag;
extern int32_t SubZoomDirDes;
extern bool SubZoom2Lecsokkentve, InitiateDelay;
extern int32_t DesignAktPodListabolkivalasztott;
extern bool VoltPodEbbenaframeban;

bool VannakTalalmanyok();
bool VannakTalalmanyokAPodon(int slot);
void BetoltHozzavaloTalalmanyok();
void RemoveHozzavaloTalalmanyok();
void MegkeresHozzavaloTalalmanyok();
void CheckIfTalalmanyfolottvan();
void KijelolTalalmany(int index);
void UnJelolTalalmany(int index);
void UnjelolMindet();
void KiszamolErtek();
void PodKiurito();
// The model of an offered invention: name and folders ("bugos!.xvb" from the main folders when it has none).
struct DesModelNev {
    char name[64];
    const char* vector_dir;
    const char* texture_dir;
};
DesModelNev DesignTalalmanyModelNeve(int invention);

// --- Hull models and slot picking --------------------------------------------------------------------------------

struct AlapLeiroTipus {
    XVBStruct* xvb = nullptr;
    meshid mesh;
    uint8_t shown = 0;
    uint8_t loaded = 0;
    matrix33 orientation{};
    bool oriented = false; // the orientation was kept once
    lightid podlights[20];
    uint8_t podlight_on[20] = {};
};
extern AlapLeiroTipus AlapLeirok[25];
extern const char* const AlapNevek[25];
extern const float AlapAranyok[25];
extern int32_t SelectedPod, OldPod, PodLightIndex;
extern meshid AktPodMesh;
extern bool desLenyomta;
extern float desGyX, desGyY;
extern float AddZoomDes;
extern int32_t AddZoomDirDes;
extern bool LEGELSOBEJOVES, NemkellTexturaCsere;

// The hull model's file name and folders for the hull type and race (empty name: none).
struct DesAlapNev {
    char name[64];
    const char* texture_dir;
    float size;
};
DesAlapNev DesignAlapModelNeve(int hull, int race);
void LoadAlapVektor(int hull);
void InitAlapok();
void InitAlapok2();
void RemovePodLightok();
void HideAlap(int hull);
void UnHideAlap(int hull);
void SzinezPodok(int race, int hull);
void KijelolPod(int hull, int index, meshid* marker, bool noItems, int strength, bool current);
void PodElsotetito(int race);
void PodKivalaszto(int race);
bool AlapfolottLenyomva();
void UnjelolPod();
// The hull's turn after the scene is drawn: drag end, drag turn, coasting and the idle turn.
void DesignAlapForgatas();

// --- 3D view and 2D layers -----------------------------------------------------------------------------------------

extern meshid DesMainMesh, DesWireGomb, DesSubMesh, DesSubSubMesh, DesStartStopMesh;
extern meshid DesignGfxCallbackHordozo1, DesignGfxCallbackHordozo2;
extern lightid DesDes_MainLight1, DesDes_MainLight2, DesDes_MainLight3, DesDes_MainLight4;
extern XVMStruct dGombok[6];
extern XVMStruct* Gombokp[6];
extern textureDescriptor_* MainText1, *MainText2, *MainText3;
extern faderstruktura desf;
extern int32_t DesGombFrame;
extern bool DesGombFrameCsokkent;
// Panel rectangles 0 to 4.
extern float design_fader_x[5], design_fader_y[5], design_fader_sz[5], design_fader_ma[5];

void Design3DInit();
void Design3DUpdate();
void desInitNullBoxes();
void desRemoveNullBoxes();
void desMeshKiBe(int child, bool show);
void desSetObjTransparencyH(meshid* object, float t);
void desOldalsoFenyekBe();
void desOldalsoFenyekKi();
void desMozgatMainFenyek();
void desSetGombFrame(int button, int frame);
void FrissitGombTexturak();
void DesignGetFaderCoordinates();
// Gives each button a copy of the first button's material of its own, keeping the materials they had; and puts
// those back (when the screen is left). Saving again first puts back what an earlier save kept.
void desGombAnyagMentes();
void desGombAnyagVissza();
void DesignGfx2D_1();
void DesignGfx2D_2();
