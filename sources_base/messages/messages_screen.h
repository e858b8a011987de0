// The messages screen (screen 10): a 3D console unfolds over a darkened capture of the screen before; once open,
// the list of queued messages stands on its left, the current message is typed out on its right with the answers
// below, and a clip of the speaker plays between them under an interlace overlay while an ambient alien sound
// loops. This module holds the screen's life cycle, scene, clips and sub-tick step (messages_screen.cpp) and what
// the open console draws and how the player acts on it (messages_console.cpp). The message logic itself (queue,
// scripts, answers, dialogue text, clip list) is the messages module's. Legacy thread.
#pragma once

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/sound/sound.h"

#include <cstdint>

struct textureDescriptor_;

// --- Scene, flow and clips -------------------------------------------------------------------------------------

extern float mesframe;               // console animation: 0 closed, 15 open, 30 fully unfolded
extern bool mesKELLKINYITAS;         // the opening and closing animation runs
extern bool mesKINYITVA;             // the console is open
extern bool KELLKINYITAS2;           // the second phase (15 to 30) is wanted: a message is shown
extern bool mesBECSUKAS;             // closing
extern bool ELINDULT1;               // drawn at least once since entry
extern bool MessagesKellKepMentes;   // the next drawn frame is captured into slot 54
extern int32_t MessagesElottiScreen; // the screen to return to
extern bool MessagesOldIdoPause;
extern int32_t AnimAkt;              // clip: 0 talking, 1 waiting, 2 end
extern bool MesHangIndult;           // the spoken text of the part was started
extern bool Translating;             // an ambient alien sound plays
extern int32_t MesMelyikGomb, MesMelyikGombOld; // list button animated now and before (-1 none)
extern int32_t MesGombFrame;         // its press frame 0..10
extern bool MesGombFrameCsokkent;    // on its way back
extern bool MesGombNew;              // a new press was registered
extern int32_t LenyomasValtozo;      // sub-ticks since the last list-arrow press, up to 5
extern int32_t MessagesGyorsito;     // sub-ticks of the slower checks
extern bool MessagesMostKell;        // the screen's own switch; cleared with the new-game state
extern int32_t SkipAll;              // the skip switch; cleared when a message opens

constexpr int MES_HANGOK = 19;
extern Hang Mes_Hangok[MES_HANGOK];
// The name the screen gives record i of its sound table; null beyond the table.
const char* messages_sound_name(int i);
// Stock speaker clips by override race 1 to 14: talking and waiting clip (races 9 to 12: none).
extern const char* const RandomUzenetTablazat[15][2];

extern meshid MesMainMesh;
extern lightid Mes_MainLight1, Mes_MainLight2, Mes_MainLight3, Mes_MainLight4;
extern textureDescriptor_* interlacetexture;
extern float lmin, lmax;     // texture coordinates of the interlace overlay
extern float meskeringeto;   // phase of the side lights' ellipse (never advanced)
extern meshid MessagesGfxCallbackHordozo1, MessagesGfxCallbackHordozo2, MessagesGfxCallbackHordozo3;

// The clip window.
constexpr int MES_ANIM_X = 201, MES_ANIM_Y = 204, MES_ANIM_W = 334, MES_ANIM_H = 188;

void Messages_Belep();
// With the animation, draws frames itself until one is drawn closed (also ends when the game is quitting).
void Messages_Kilep();
void GFX_Messages();
void FRISSIT_Messages2();
void Messages3DInit();
void Messages3DUpdate();
void MessagesAnimFrissit();
void DrawAnimInterlace();
void StartAnim();
void VegeAzElsoAnimnak();
void StartAnim_EndOfMessage();
void PlayHalkAlienHang();
void StopHalkAlienHang();
// Mutes the typing sound (global sound 7).
void NemitKiirasHang();
void mesSetGombFrame(int button, float frame);
void mesSubMeshKiBe(int child, int grandchild, bool show);
void mesOldalsoFenyekBe();
void mesGombKiBe(int button, bool show);
void mesMeshKiBe(int child, bool show);
void mesSetObjTransparencyH(meshid* h, float t);
void mesMozgatMainFenyek();
// The ambient sound row of a speaker number (-1 none).
int MesAlienHangSor(int speaker);
// The speaker number the ambient sound is chosen by for the current clip (-1 none).
int MesAlienBeszelo();
// The speaker race override of the message shown (0 none).
int MesFajOverride();

// --- The open console --------------------------------------------------------------------------------------------

constexpr int UBAX = 3, UBAY = 352;
constexpr int UBAFont2 = 3, UBAFont1 = 2;
constexpr int UBASzin1 = 1, UBASzin4 = 34, UBASzin2 = 2;
constexpr int UBAXSz = 0, UBAYSz = 218, UBAXSzsz = 157, UBAYSzsz = 176;
constexpr int AnswX = 210, AnswY = 430, AnswXSz = 340, AnswYSz = 46;
constexpr int AnswFont = 2;
constexpr int AnswSzin = 2, AnswSzin2 = 6, AnswSzin3 = 1;
constexpr int MsgFont = 2;
constexpr int MsgStartX = 210, MsgStartY = 18;
constexpr int MsgYKoz = 4;
constexpr int MsgXBekezd = 10;
constexpr int MES_SOROK = 13; // rows of the text window

extern int32_t MsgSzin;             // current text colour
extern int32_t ParbeszTyperPtr;     // characters revealed
extern int32_t ParbeszTyperPtrAct;  // drawing position
extern int32_t ParbeszKezdoSor;     // first line shown
extern int32_t MsgX, MsgY;          // drawing column and row
extern float MsgElteltMp;           // elapsed time not yet spent on characters, in units of 500 ms
extern uint32_t MsgOldTime, MsgActTime;
extern bool KiirtaMar;              // the text is fully shown
extern int32_t AktValasz0to3;       // the chosen answer, -1 none
extern int32_t AktValasz0to3x;      // the answer under the mouse, -1 none
extern int32_t PlayBackValtozo;     // replay position of a finished dialogue
extern int32_t PlayBack;            // the replay switch

void Messages_Main();
void Messages_MouseInit();
void Messages_MouseInit2();
void MessagesKeyboardHandler(int code, int character, bool pressed);
void MessagesGfx2D_1();
void MessagesGfx2D_2();
void MessagesGfx2D_3();
void Melyikvalaszfolottvanazeger();
void ValaszKivalasztva();
// The answer (0 to 3) a point of the answer area stands for by its quarter, when that many answers are open;
// -1 otherwise.
int MesValaszNegyed(int y);
// The message (list start + row offset 0 to 3) a point of the list area stands for; -1 for an empty row.
int MesListaNegyed(int y);
// Offset of the first byte of display line n of the dialogue text.
int MesParbeszSorKezdet(int n);
// One typewriter step: reveals a character or runs the end steps.
void MesIroLepes();
