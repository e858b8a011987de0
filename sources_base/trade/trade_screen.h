// The trade screen (screen 8): the ship and tank offers of the exchange side by side, the selected offer's design as
// a turning model with its data and equipment, the quantity, the destination among the own trade-port planets and
// the buy order (command 81), the shipments under way and a news ticker along the bottom.
//
// States, panels and input live in trade_screen.cpp; the exchange room, its lights and the vehicle model in
// trade_view.cpp. The quantity, the destination and the selection are screen state only. Legacy thread.
#pragma once

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/espionage/spy_trade_defaults.h"
#include "sources_base/sound/sound.h"

#include <cstdint>
#include <string>

// --- States, panels and input
// -------------------------------------------------------------------------------------

extern bool traKINYITVA, traBECSUKAS, traKELLKINYITAS, traELINDULT;
extern float traframe;
extern int32_t traKilepesHova, TradeElottiKep;
extern int32_t TradeWhichVehicleType, TradeWhichVehicle, TradeAktualisCucc;
extern int32_t TradeVehicleOld, TradeVehicleOldType;
extern int32_t TradeVehicleNum[2], TradeVehiclePos[2];
extern int32_t TradeVehicleMennyi, TradeVehicleMennyiOsszesen, TradeActVehiclePrice, TradeTotalVehiclePrice;
extern int32_t TradeSelectedPlanet, TradeSelectedPlanetTemp;
extern int32_t traSelectX, traSelectY, traSelectChr, traSelected;
extern bool Trade_GetPodListaMode;
extern int32_t Trade_GetPodListaX, Trade_GetPodListaY;
extern float TRADExa, TRADExacel;
constexpr float TRADEXAMAX = 185.0f;
extern int32_t Gombokx1, Gomboky1, Gombokx2, Gomboky2, SzallX;
extern char ScrollSorok[10][84];
extern int32_t ScrollQueue[100], ScrollQueueLength;
extern float ScrollHova;
extern int32_t ScrollHossz, ScrollFont;
// The delivery time copied when the destination was chosen.
extern int32_t AktEtaDays2;
extern Hang Trade_Hangok[2];
// The names the screen gives its sound table when it is entered.
extern const char* const trade_sound_names[2];

// No selection.
constexpr int32_t TRADE_NINCS = 50000;

void Trade_Belep();
void Trade_Kilep();
void Trade_MouseInit();
void Trade_MouseInit2();
void Trade_Main();
void TradeKeyboardHandler(int key, int ch, bool down);
void GFX_Trade();
void FRISSIT_Trade2();
void TozsdeScrollLoad();
void TozsdeScroll(int line, int count);
// The local player's trade-port planets (any owned planet in debug mode or with TradeCheat); while the list is
// drawn, their names too.
int HanyTradePortVanAkarmi(bool kiir = false);
void CheckKivalasztottTradePortosBolygoNemElfoglaltak();
// The first slot at or after start whose tTipus is kind, TradeHanyTradeCuccVan when none.
int TradeNextTerv(int kind, int start);
int KeresAktualisTervSorszamat();
void TradeIgazitShipPoz(int32_t& row);
void TradeIgazitTankPoz(int32_t& row);
void TradeSelectShip(int row);
void TradeSelectTank(int row);
void RanyomtakValamire();
void TradeGfx2D_1();
void TradeGfx2D_2();
void TradeGfx2D_3();
// What is drawn after the scene: the vehicle data block, the ticker and the equipment list.
void TradeUtanaRajzol();
// The exchange's hooks: new game (ticker reloaded, screen not open), an offer withdrawn, a buy order served.
void Trade_ScreenNewGame();
void Trade_AjanlatMegszunt(int slot);
void Trade_VasarlasFrissit(int slot);
// The production price the vehicle data block shows for an offer (the race rules of the design's race).
int TradeTervGyartasAr(int slot);

// --- Room and vehicle model
// ---------------------------------------------------------------------------------------

// TradeAlap (the vehicle slot), the room's, lights' and layers' handles and mainmeshidtradeobject are the defaults'
// (spy_trade_defaults.h).
extern XVBStruct* mainxvbtradeobject;
extern float trawireframe, trakeringeto, traLastTransparency;
extern float traInitPos1[3];
extern int32_t traOldTervmut;

void Trade3DInit();
void Trade3DUpdate();
void TradeLoadAlap(int hull, int race);
void RemoveTradeAlap();
void ForgatTradeAlap();
void traMeshKiBe(int n, bool on);
void traSubMeshKiBe(int n, int m, bool on);
void EltuntetGombok();
void traOldalsoFenyekBe();
void traOldalsoFenyekKi();
void traMozgatMainFenyek();
void traSetObjTransparencyH(meshid* h, float t);
// The swing of the model toward its target angle, 0.05 a sub-tick.
void TradeAlapLenget();
// The model change of a frame: once a swing out has reached its angle, the current selection's model is loaded.
void TradeAlapCsere();

// The model of a hull for a race: its file, folders and size factor; an empty name when there is none.
struct TradeModellFajl {
    std::string nev;
    const char* vector_dir = "";
    const char* texture_dir = "";
    float szorzo = 1;
};
TradeModellFajl TradeModellNeve(int hull, int race);
