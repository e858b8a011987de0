// The main menu's 3D scene: built once when the menu is entered (the loading picture, the galaxy backdrop, three
// meteors, eight ships, the race choice and the ring carousel, the lights) and drawn every frame behind the menu,
// the lobby, the chat and the load-only options screen; the leave animation's loading picture, the scene sounds,
// the carriers of the menu's 2D layers, and the small loaders of the panel texts and scenario pictures. Legacy
// thread only.
#pragma once

#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>

struct textureDescriptor_;

// --- Scene objects -----------------------------------------------------------------------------------------------
extern meshid LoadingMesh1, LoadingMesh2;           // the two halves of the loading picture
extern XVBStruct *LoadingPointer1, *LoadingPointer2;
extern textureDescriptor_* LoadingTexturak[3];     // the loading pictures of races 0 to 2
extern meshid Meteorok[3];
extern PONTTYPE MeteorPosok[3];
extern PONTTYPE MeteorForgasok[3];                 // spin added per frame about x, y, z
extern float MeteorSebessegek[3];                  // speed along z per tick
extern bool MeteorVoltHangjamar[3];
extern meshid Urhajok[8];
extern PONTTYPE UrhajoPosok[8], UrhajoKezdoPosok[8], UrhajoCelPontok[8], UrhajoSebessegek[8];
extern float UrhajoElforgatasok[8];                // roll
extern float UrhajoAtlatszosagok[8];               // 0..1
extern bool UrhajoForoghate[8], UrhajoForoghate2[8];
extern lightid UrhajoFenyek[8];
extern bool UrhajoVoltHangjamar[8];
extern lightid Main_MainLight1, Main_MainLight2;
extern bool oldalsofenyek_status;                  // the side lights exist
extern meshid MainScrGfxCallbackHordozo1, MainScrGfxCallbackHordozo2, MainScrGfxCallbackHordozo3;
extern int MeteorHangHandlek[3][3], UrhajoHangHandlek[8][3];
extern bool mainsoundinited;

// --- Scene state -------------------------------------------------------------------------------------------------
extern float MainScrMozgato;                       // scene clock, +0.1 per 10 ms tick
extern float GlobalTransparency;                   // scene fade, 0 invisible .. 1 shown
constexpr float GlobalTransparencyNovelo = 0.003f; // fade-in step per tick
extern int32_t MainUrhajoTimer, MainAszteroidaTimer; // ticks since the last ship route, meteor respawn
extern bool MainElindult;                          // the scene has drawn at least once
extern float IrcMainAtlatszosaga;                  // the chat screen's fade
constexpr float METMAX = -50000, METKOZ = -48000;  // far end of the meteors' path, start of their fade zone
extern int32_t MainMouseOldX, MainMouseOldY;       // the pointer at the previous tick
// The camera's world position as the tick last refreshed it (GetKameraPos).
extern PONTTYPE MainKameraPos;

// --- Panel texts -------------------------------------------------------------------------------------------------
extern char ScenarioNehezsegNevek[5][20];          // entries 1 to 4 used
extern char ScenarioTechnologyNevek[4][20];
extern char ScenarioPopulationNevek[4][20];

// --- Operations --------------------------------------------------------------------------------------------------
void Main3DInit();
void Mainscreen_Update3D();
void HandleLoadingMesh();
void GenerateUrhajoPosok(int ship);
PONTTYPE GetKameraPos();
// The 640 x 480 screen position of an object (placed in camera space).
PONTTYPE MainGetMeshCenter(meshid* h);
void mainOldalsoFenyekBe();
void mainOldalsoFenyekKi();
void Forgat(float ax, float ay, float az, meshid* m, float angle);
// Loads the six sounds once (and their copies for each meteor and ship); nothing more while they are loaded.
void MainInitSounds();
void MainDeInitSounds();
// Plays a meteor's or ship's sound variant; the first play loads the sounds.
void MainPlaySound(bool meteor, int index, int variant);
void MainSetSoundPan(bool meteor, int index, float x, float y, float z);
int MainLoadSound(const char* name);
// The scene's meteor and passing-ship sounds, three of each.
extern const char* const main_menu_meteor_sounds[3];
extern const char* const main_menu_ship_sounds[3];
void MainScrInitNullBoxes();
void MainScrRemoveNullBoxes();
void Mainscr_LoadStrings();
void InitScenarioValasztas();
void LoadScenarioKep();
void LoadScenarioValasztasFejek();
// The meteor's transparency at depth z under the fade gt (1 hidden .. 0 opaque); the hidden test is z <= METMAX.
float MainMeteorAtlatszosag(float z, float gt);
