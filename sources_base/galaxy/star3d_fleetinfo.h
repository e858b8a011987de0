// The galaxy map's fleet contents panel and the transfer panel's models: the designs of the active fleet (or of
// the two sides of a transfer) as slowly turning models in a two-column grid of eight, the enlarged model of the
// chosen design, the panel frames with the scroll bar, and the fleet panel's texts with the design data that the
// ground-unit panel lays out too. Legacy thread only.
#pragma once

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/shell/view_state.h"

#include <cstdint>
#include <vector>

struct faderstruktura;
struct TervTipus;

// --- Fleet contents panel ----------------------------------------------------------------------------------------

// One design of the active fleet: its units' indexes (ships in Hajok; a tank stack's index once per tank).
struct FlottaInfTipus {
    int32_t terv = 0;
    int32_t darab = 0;
    std::vector<int32_t> indexek;
};
extern std::vector<FlottaInfTipus> FlottaInf;
extern int32_t StarmapInfoHanyHely; // entries of FlottaInf

// Model slots, one per list entry; entries past the last slot get no model.
constexpr int INFO_OBJ_SLOTS = 200;
extern meshid InfoObjs[INFO_OBJ_SLOTS];
extern XVBStruct* InfoObjPointers[INFO_OBJ_SLOTS];
extern float InfoObjSizes[INFO_OBJ_SLOTS];
extern int32_t FlottaInfoSzinesAlapOld;

// The chosen entry, the grid cell clicked this frame (-1 none), the entry shown enlarged.
extern int32_t ActInfoItem, ClickedInfoItem, ActInfoItem2;
// Open, list built, models in the scene, contents may have changed, models and list to be dropped.
extern bool StarmapFleetMode, StarmapFleetCalculated, StarmapFleetObjLoaded, StarmapFleetModify, StarmapFleetUnload;
// The panel frames' fader set (the fleet contents, transfer and ground-unit panels share it).
extern faderstruktura fifo;

// The base models by a design's tAlap: file name ("" none) and folder kind (0, 2 inventions, 1 space battle,
// 3 colony).
struct TransfAlapTipus {
    const char* nev;
    int32_t fajta;
};
constexpr int TRANSF_ALAP_SOROK = 25;
extern const TransfAlapTipus TransfAlap[TRANSF_ALAP_SOROK];

void CopyFleets();
int getterv(int design);
void AddShip(int ship);
void AddTank(int stack);
// Negative: a before b (ships before tanks, other ships before fighters, then by design index).
int FlottaRendezo(const FlottaInfTipus& a, const FlottaInfTipus& b);
void InfoBetoltAlap(int i);
void ArrangeFleetInfo();
void FlottaInfoText2d();

// --- Shared by the model panels ------------------------------------------------------------------------------------

// Loads the base model of a design (tAlap) from its folder, with the hull digit of warship hulls (1 to 8), and
// leaves the folders at that model's; null for a base without a model. The caller restores the folders.
XVBStruct* StarmapLoadAlapModel(int alap, int digit);
// Gives a tank model's first child the tank texture of its chassis, numbered by the empire (capped at 10).
void StarmapTankTexture(meshid* h, int alap, int empire);
// Places a panel model at its grid start: turned upright, absolute, at (x, y, z), tilted towards the eye.
void StarmapPanelModelPose(meshid* h, float x, float y, float z);
// The per-frame turn of a grid model.
void StarmapPanelModelTurn(meshid* h, float angle);
// The grid cell k (0 to 7)'s model position.
float StarmapGridX(int k);
float StarmapGridY(int k);
// The scroll bar's thumb for n entries with first shown: position p under the track's top and height h.
void StarmapScrollThumb(int n, int first, int* p, int* h);
// One panel of the model panels in their colours.
void StarmapPanelFader(int n, float x, float y, float w, float h);
// Panels 0 to n - 1 of a model panel at their rectangles, then panel n the scroll bar's track and thumb.
struct StarmapPanelRect {
    int x, y, w, h;
};
void StarmapPanelFrames(const StarmapPanelRect* panels, int n, int entries, int first);
// The design data at the right of the fleet contents panel (ground_units: the ground-unit panel's layout).
void StarmapDesignData(const TervTipus& t, bool ground_units);

// --- Transfer panel models ---------------------------------------------------------------------------------------

struct TransferTervTipus {
    int32_t alap;          // tAlap of the design
    int32_t bal, jobb;     // units on the left and right side
    int32_t eredetitulaj;  // tEredetiTulaj of the design
};
constexpr int TRANSFER_SLOTS = 200;
extern TransferTervTipus TransferTerv[TRANSFER_SLOTS];
extern int32_t hanytransferobj;
extern meshid TransferObjs[TRANSFER_SLOTS][2];
extern XVBStruct* TransferPointer[TRANSFER_SLOTS];
// Whether the transfer panel is open (StarmapTransferMode) is the view state's.
extern bool StarmapTransferUnload, StarmapTransferObjLoaded, StarmapTransferCalculated, StarmapTransferModify,
    StarmapTransferTankMode;
// A ship transfer moves the units one by one: its list has no entries.
extern int32_t StarmapTransferEgyesMode;
// The first entry shown (shared with the fleet contents panel) and the entries for the scroll bar.
extern int32_t StarmapTransferKezdet, StarmapTransferHanyHely;

// The designs taking part, in the order of the list (ordinary ships, fighters, tanks).
int TransferPanelCount();
// The design of entry e (1-based) of the transfer list, 0 for none.
int TransferPanelDesign(int e);
// The change check, the unload and the list of this frame.
void TransferPanelList();
// Loads the models of a new list and places the visible ones.
void TransferPanelModels();
// The transfer panel's frames and scroll bar.
void TransferPanelFrames();
