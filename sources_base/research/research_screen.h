// The research screen (screen 4): the 16 inventions of one of 12 research areas shown as 3D models around a
// central ball, the ring of five area sectors and the area buttons, the panels that explain the chosen invention,
// list the area with its progress and show the running research. Flow and input (entry with its opening
// animation, exit with its closing one, the selection model, the selectors, hot zones and keys) live in
// research_screen.cpp; the scene, its per-frame update, the sub-tick animation, the 2D layers and the information
// texts in research_view.cpp. The screen changes nothing in the world: start, stop and urgency go out as commands
// (research.h). Legacy thread.
#pragma once

#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/research/research.h"
#include "sources_base/sound/sound.h"

#include <cstdint>

struct textureDescriptor_;

// --- Flow and selection ------------------------------------------------------------------------------------------

// The screen's sounds: opening, area change, area change while the ring is far from its target, closing.
extern Hang Res_Hangok[4];
// The names the screen gives its sound table when it is entered.
extern const char* const research_sound_names[4];
// Play the opening and closing animation; open (in research.h: resKINYITVA); closing; drawn at least once.
extern bool resKELLKINYITAS, resBECSUKAS, resELINDULT;
// The opening frame: 0 closed, 60 fully open.
extern float resframe;
// The screen shown before this one, and the one being left to.
extern int32_t ResearchElottiKep, resKilepesHova;
// The ring of areas 1 to 5, five sectors in their current order (sector 0 in front): hit-map colour key, area,
// button number, line target; and the copies the first three are restored from at every entry.
extern int32_t forgastabla[5], forgastabla2[5], forgastabla3[5], forgastabla4x[5], forgastabla4y[5];
extern const int32_t forgastablai[5], forgastabla2i[5], forgastabla3i[5];
// The ring's animation frame and its target (0 to 50), the turning direction, and whether it turns.
extern int32_t kezeloframe, kezeloframeto;
extern bool Balraforgat, ForgatasAlatt;
// The screen point the connection lines are drawn at.
extern int32_t ResLastGombX, ResLastGombY;
// The last key event was a press (the Enter and D keys act once per press).
extern bool ResElozoLenyomva;

void Research_Belep();
// Plays the closing animation (frames of its own) unless the screen goes to messages, help or options. The loop
// also ends when the game is quitting, so a quit never hangs in it.
void Research_Kilep();
void Research_Main();
void Research_MouseInit();
void Research_MouseInit2();
void ResearchKeyboardHandler(int key, int, bool pressed);
// Switches the selection to invention n (1 to 192) and its area; also from the quick-research menu of any screen.
void ResearchAtvaltTalalmanyra(int invention);
void TT_SpaceShips();
void TT_Weapons();
void TT_Radars();
void TT_Shields();
void TT_Bombs();
void TT_CivilianBuildings();
void TT_Research();
void TT_MilitaryBuildings();
void TT_PowerPlants();
void TT_Tanks();
void TT_TankTowers();
void TT_SpecialInventions();
// Chooses area 1 to 12 through its TT_ function; nothing for another number.
void ResearchValasztTerulet(int area);
// Turns the ring so that area b is in front; rotates the ring tables n steps.
void Forgotabla(int area);
void rotate_table(int n);
// Moves an area's chosen slot forward to the first invention the local player sees (-1 when there is none).
void IgazitTeruletAkt(int area);

// Days left and remaining cost of invention a for the local player, as the screen shows them.
int ResearchHatraNapok(int invention);
int ResearchHatraKoltseg(int invention);

// --- 3D view and drawing -----------------------------------------------------------------------------------------

constexpr float ADDZOOMMIN = 0.0f;
constexpr float ADDZOOMMAX = 0.785375f;

// One slot's model on screen.
struct KepernyonTalalmanyTipus {
    XVBStruct* xvb = nullptr; // the loaded model container
    meshid mesh;
    lightid light;            // the state light
    lightid light2;
    uint8_t shown = 0;
    uint8_t lit = 0;          // the state light exists
    uint8_t loaded = 0;
    int32_t index = 0;        // invention number - 1
    int32_t laststate = 0;
};
extern KepernyonTalalmanyTipus KepernyonTalalmanyok[17];
extern float AktPozX[17], AktPozY[17], AktPozZ[17];
extern float Kozelites[17];
extern int32_t KozelitesDirection[17];
extern float tox[17], toy[17];
extern float ResearchEredetiX[17], ResearchEredetiY[17], ResearchEredetiZ[17];
extern float ResearchTalalmanyForgas[17];
extern const float TPozX[17], TPozY[17], TPozZ[17];
// Model file name of each invention (entry n - 1 for invention n; empty for none, or for a model named elsewhere).
extern const char* const TTeruletek[192];
extern const float Research_MeretSzorzok[192];

extern meshid ResMainMesh, ResWireGomb, FociMesh;
extern meshid ResearchGfxCallbackHordozo1, ResearchGfxCallbackHordozo2, ResearchGfxCallbackHordozo3;
extern textureDescriptor_* ResStartTexture, *ResStopTexture, *ResEmptyTexture, *ResDoubleTexture,
    *ResDoubleUpTexture;
extern faderstruktura resf;

// The three information lines of every invention (1 to 189 read from the file).
extern char ResTalalmanyInfok[193][3][180];
// The typed-out count of each of the 16 list entries.
extern float maxhossz[16];

extern float AddZoom;
extern int32_t TalalmanyDir; // 1 zooming out, -1 zooming in, 0 settled
extern float resmozgato;
extern int32_t ResGombFrame;
extern bool ResGombFrameCsokkent, KeszALenyomas;
extern float KezdoZposok[7], p2initial;
extern float resGyX, resGyY;
extern bool ResearchGombMegfogva, Research_Talalmany_Megfogva;
extern float GombocTransparencyk[3], GombocTransparencykc[3];
extern float res_xy, resatlatszosag, atlatszosag2, reskeringeto, reswireframe;
extern float ResVonalkak[10];
extern int32_t ResVonalakNovelo;
extern bool ResKellVonalTavolodas;
// The area and invention drawn last (the view and the information lines restart when they change).
extern int32_t ResUtolsoTerulet, ResUtolsoTalalmany;

void Research3DInit();
void Research3DUpdate();
void GFX_Research();
void FRISSIT_Research2();
void LoadTalalmanyVectorok(int area);
void EltavolitTalalmanyok();
void UnHideMeglevoTalalmanyok();
void HideTalalmany(int slot);
void HideAllTalalmany();
void ElforgatTalalmanyok();
void SetTTransp(float t);
// The depth term of a model's transparency.
float GetAtlatszosag(meshid* h);
float GetAtlatszosagZ(float z);
void HideAlboxok(meshid* h, bool show);
void resSetObjTransparencyH(meshid* h, float t);
void FenyHozzarendel(int slot, int c1, int c2, int c3);
void KellMozgatni();
bool Vankinntalalmany();
void CheckIfTalalmanyokFolottVan();
void TalalmanyKivalasztva(int slot);
void GombfolottLenyomva();
void ForgatObjectek();
void InitKozepso();
void GetKezdoZposok();
void GetInitialZpos(int button);
void resSetGombFrame(int button, int frame);
// 0 start, 1 stop, 2 nothing to start.
void SetStartStopTexture(int face);
void SetDoubleTexture();
void DoubleGombFelenged();
void resOldalsoFenyekBe();
void resOldalsoFenyekKi();
void resMozgatMainFenyek();
void resInitNullBoxes();
void resRemoveNullBoxes();
void ResInitVonalkak();
void ResEltuntetVonalkak();
void ResFrissitVonalkak();
void ResDrawVonalak(int x, int y);
// Reads "text/res_info.txt" into ResTalalmanyInfok: blocks of four lines from invention 1, the last three of a
// block the invention's lines; stops at the end of the file or after invention 189. A line longer than 179
// characters is cut; a last line without its line end is taken as it stands.
void LoadTalalmanyInfok();
void LoadInfoFile(int invention);
// Copies up to the end of the line (CR, LF or the terminator), at most 179 characters; answers the characters
// taken from src including the line end.
int resAtteszSorvegeig(const char* src, char* dst);
void ResearchGfx2D_1();
void ResearchGfx2D_2();
void ResearchGfx2D_3();
// The model name and folder of invention a (1 to 192) for the local player: empty when the slot has no model.
struct ResModelNev {
    char name[64];
    const char* vector_dir;
    const char* texture_dir;
};
ResModelNev ResearchModelNeve(int invention);
