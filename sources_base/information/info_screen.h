// The information screen (screen 9): one empire at a time, with the heads of the eight player empires along
// the top, a list of the shown empire's planets and fleets in four rows with a turning model each (one entry
// can be opened in a large view), the statistics charts or the star log at the right, the empire panel, and
// for the local player the budget triangle, the lower money limit and the settings of his planets.
//
// Flow and input (entry, exit, the sub-tick, the hot zones and their actions, the budget controls, the
// commands 91, 92 and 25 and the saved block) live in info_screen.cpp; the panels (empire names, empire
// panel, triangle texts, limit bar, translucent panels, thin lines, the planet and fleet list, rows and large
// views) in info_panels.cpp; the scene with its models, lights, buttons, picking and 2D layers in
// info_view.cpp. The screen changes nothing in the world itself: every change goes out as a command of the
// current turn. Legacy thread.
#pragma once

#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>
#include <initializer_list>
#include <string>

struct _D3DTLVERTEX;
struct textureDescriptor_;

// --- Commands
// ----------------------------------------------------------------------------------------------------

// The setting kinds of command 25 the screen sends: tax, automatic building, priority.
constexpr int INFO_SETTING_TAX = 8, INFO_SETTING_AUTOBUILD = 9, INFO_SETTING_PRIORITY = 10;

// A battle has been fought in this game (cleared by a new game).
extern bool VoltHarc;

// --- Animation and modes
// -----------------------------------------------------------------------------------------

// Play the opening and closing animation this visit; open; closing; drawn at least once this visit.
extern bool infoKELLKINYITAS, infoKINYITVA, infoBECSUKAS, infoELINDULT;
// The frame of the screen's 3D frame animation: 0 closed, 45 open with the charts, 75 open with the star log.
extern float infoframe;
extern const float infoMAXFRAMES;
// Brightness percent of the panel texts while they fade in (0 to 100).
extern float infoFelfadeles;
// Blink phase (+0.04 a sub-tick) and the slow phase of the lights and chart highlights (+0.0006).
extern float InfoVillogtato, infokeringeto;
// The right panel shows the star log (the charts' flag is Info_ChartMode, info_charts.h).
extern bool Info_StarLogMode;
// The developer view, toggled by the console command "infoold", and its pair of empires.
extern bool InfoKellenekOldDolgok;
extern int32_t Info_Bir1, Info_Bir2;

// --- Selection and list
// ------------------------------------------------------------------------------------------

// The empire shown (1 to 8).
extern int32_t InfoSelected;
// The list of the shown empire: HanyBolygoFlotta entries of two i32, kind (0 planet, 1 fleet) and its number;
// planets first. Rebuilt at entry and every frame.
extern int32_t* BolygoFlottaTomb;
extern int32_t HanyBolygoFlotta;
// The first entry of the four rows; the entry of the large view, its row when opened, and the number and kind
// it had then.
extern int32_t BolygoFlottaPointer, InfoBolygoFlottaSelected, InfoNKivalasztott;
extern int32_t Info_NagyInfoKivalasztott, Info_NagyInfoKivalasztottTip;
// The large view is shown; it is closing (its model travels back).
extern bool Info_NagyInfoMode, Info_KilepesNagyinforol;
// The first line and the number of lines of the large fleet view's design list (nine are shown).
extern int32_t InfoMaxTervekPtr, InfoMaxTervek;
// The planet's most severe problems (entries 1 to InfoProblemaHanyKiirt, descending) after
// InfoProblemaRendez.
extern int32_t InfoProblemaRendezo[20];
extern int32_t InfoProblemaHanyKiirt;

// --- Budget and planet settings
// ----------------------------------------------------------------------------------

// The budget point in screen pixels, inside the triangle (271.9, 50), (366.1, 50), (319, 50 + sqrt 2700).
extern int32_t InfoTriX, InfoTriY;
// The point is dragged; the triangle's grow animation (100 idle).
extern bool InfoHaromszogMegfogva;
extern float InfoHaromszogNovelo;
// Which planet-setting list is open; its highlighted item (-1 none) and its origin.
extern bool InfoSelectTax, InfoSelectAutoBuild, InfoSelectPriority;
extern int32_t infosmSelected, infoSelectX, infoSelectY;

// The x positions of the empire names and of the player names of empires 1 to 8.
extern const int32_t FajnevX[8];
extern const int32_t PlayernevX[8];

// The screen's animated panel sets: the heads and the panels.
extern faderstruktura InfoFejF, infof;

// --- Flow and input (info_screen.cpp)
// ----------------------------------------------------------------------------

void Info_Belep();
// Plays the closing animation unless the screen goes to messages, help or options (then a picture of it is
// kept for them). The loop also ends when the game is quitting.
void Info_Kilep();
void Info_MouseInit();
void Info_MouseInit2();
void Info_Main();
void GFX_Info();
void FRISSIT_Info2();
// Budget point positions: the start (309, 70) of a new game and the middle (319, 68) of a right click.
void Info_InitializeTriangleToStartPosition();
void Info_InitializeTriangleToMidPosition();
// The screen's block of the saved game: mode 2 writes, mode 1 reads. A read checks every value and changes
// nothing when one is out of range or the stream is short (false).
bool Info_Save(int mode);
// The signed distance of (px, py) from the line through a and b, in single precision.
float PontEgyenesTavolsaga(float ax, float ay, float bx, float by, float px, float py);
// Zone 29 and 32 actions (also used by tests): the triangle and the lower limit slider.
void Info_HaromszogKezel();
void Info_LimitKezel();
// The lower limit the slider sends for the pointer's x.
int Info_LimitErtek(int mouse_x);

// --- Panels (info_panels.cpp)
// ------------------------------------------------------------------------------------

// A localised text used as a format: "%d" and "%i" (with flags and width) take the next whole number, "%s"
// the next text, "%%" is a percent sign; a conversion without a fitting argument stays as written.
struct InfoArg {
    InfoArg(int v) : szam(v), szoveg(nullptr) {}
    InfoArg(const char* s) : szam(0), szoveg(s ? s : "") {}
    int szam;
    const char* szoveg;
};
std::string InfoFormaz(const char* format, std::initializer_list<InfoArg> args);

void KirakFajNeveket(int x, int y);
void KirakBirodalomInfo();
// The counts of the empire panel's "Known" line for empire s: its planets and fleets the local player knows.
void known_planets_and_fleets(int s, int& planets, int& fleets);
void PutHaromszog();
void PutLimitCucc();
void PutFaders();
void MeghuzIzeVonalak();
// How many of the limit bar's 96 steps a lower limit lights.
int Info_LimitVonalak(double limit);

void FeltoltBolygoFlottaTomb();
void KirakBolygoFlottakat(int x, int y);
void KirakBolygoInfo(int x, int y, int planet);
void KirakFlottaInfo(int x, int y, int fleet);
void InfoNagyKiirBolygo(int x, int y, int planet);
void InfoNagyKiirFlotta(int x, int y, int fleet);
void InfoProblemaRendez(int planet);
bool VanNagyProblema(int planet);
// The open planet-setting list.
void Info_PutSelectList();

// --- 3D view (info_view.cpp)
// -------------------------------------------------------------------------------------

// One list row's models.
struct BFKT {
    meshid bolygoMesh, flottaMesh;
    lightid pirosFeny;
    bool pirosFenyVan = false;
    XVBStruct* bolygoDoboz = nullptr;
    XVBStruct* flottaDoboz = nullptr;
    float bolygoMatrix[3][3] = {};
    float flottaMatrix[3][3] = {};
    float forgas = 0;
    float aktPos[3] = {}, alapPos[3] = {}, nagyPos[3] = {}, celPos[3] = {}, lepes[3] = {};
};
extern BFKT InfoBF[4];
// One race head: its face node and three light slots (0 selection, 1 state).
struct InfoFejTipus {
    meshid fejMesh;
    bool fenyVan[3] = {};
    lightid fenyek[3];
};
extern InfoFejTipus InfoFejek[9];

extern meshid InfoMainMesh, InfoKijelolesId, InfoHId;
extern meshid InfoGfxCallbackHordozo1, InfoGfxCallbackHordozo2, InfoGfxCallbackHordozo3;
extern textureDescriptor_* InfoTexturaDescriptorok[8];
extern textureDescriptor_* BaloldaliTexturaDescriptorok[8];
// Planet surfaces 1 to 9 at index type - 1 (type 9 shows type 1's); also the galaxy map's.
extern textureDescriptor_* BolygoTexturak[9];
// The button press: requested, which button (-1 none), its depth 0 to 10 and whether it returns.
extern bool InfoGombNew;
extern int32_t InfoMelyikGombot, InfoGombFrame;
extern bool InfoGombFrameCsokkent;
// The first shown entry moved by one: shift the orientations (MatrixCsereMire: down).
extern bool KellMatrixCsere, MatrixCsereMire;

void Infoing3DInit();
void Infoing3DUpdate();
void LoadBolygoUrhajok(int empire);
void RemoveBolygoUrhajok();
void RotateBolygoFlottak();
void RotateBolygoFlottak2();
// One movement step of the four models; true when a model's x came home from above (the large view ends).
bool InfoMozgatModellek();
// The large view's model: out to the large-view place, or back to its row.
void InfoModellKi(int row);
void InfoModellVissza(int row);
void InfoModellHelyere(int row);
void AtteszMatrixokat(bool down);
void RarakPirosFenytBolygora(int row);
void LeszedPirosFenytBolygorol(int row);
void RarakFenytFejre(int empire, int r, int g, int b, int slot);
void LeszedFenytFejrol(int empire, int slot);
void InitFejFenyek();
void DeInitFejFenyek();
void RarakFenyekFejekre();
void UnhideIsmertFajFejeket();
void infoOldalsoFenyekBe();
void infoMozgatMainFenyek();
void infoOldalsoFenyekKi();
void SetRegiTexturak();
void SetUresTexturak();
void SetScenDT();
void SetJobbAtl(float t);
void InfoShowSelectedGomb();
void LekezelGombok();
void infoSetGombFrame(int button, int frame);
void KisGolyokAtlatszosaga();
void SetObjTransparencyCaller(meshid* h, float t);
bool CheckCenterClick(meshid* h, int halfWidth, int halfHeight, bool left);
bool CheckMelyikFolottVan();
void InfoLoadBolygoTexturak();
// Appends one line (two screen vertices) to the list and counts it.
void InfoSzinesVonal(_D3DTLVERTEX* vertices, int* count, int x1, int y1, uint32_t colour1, int x2, int y2,
                     uint32_t colour2);
// Leaving by a click on a row's model: the galaxy map on a planet or fleet, or a planet's colony.
void CheckIfNeedAtlepesToStarmap();
// Starts the press animation of a button (0 to 18).
void InfoGombNyom(int button);
void InfoGfx2D_1();
void InfoGfx2D_2();
void InfoGfx2D_3();
