// The main menu's ring carousel: ten rings with their labels orbiting the view's axis, placed every frame at the
// ring distance that carries them out and back between menu levels, the label textures of each level, and the hot
// zones and direct clicks over the labels. Legacy thread only.
#pragma once

#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>

struct textureDescriptor_;

struct MainKorTipus {
    meshid kor;     // the ring
    meshid szoveg;  // its label
    float x, y, z;  // the position last computed
};
constexpr int MAIN_KOROK = 10;
extern MainKorTipus MainKorok[MAIN_KOROK];
extern int32_t AktKijelolt;  // the ring under the pointer, -1 none
extern meshid MainSubMesh;
// Label textures by level (1 main, 2 single player, 3 multiplayer, 4 difficulty, 5 tutorial), unselected and
// selected; entry [level - 1][ring].
extern textureDescriptor_* SzovegTexturak[5][6];
extern textureDescriptor_* KSzovegTexturak[5][6];
extern const char* const SzovegTexturaNevek[5][6];
extern const int SzovegTexturaSzamok[5]; // names per level

// Adds the ten rings and labels to the scene.
void HozzaadKorok();
// Loads the label textures of every level from the unselected and selected folders.
void LoadKorSzovegTexturak();
// One frame: placement, hot zones and clicks, label textures.
void MainKorokUpdate();
// The position of ring i of n at distance d and clock t.
PONTTYPE MainKorPozicio(int i, int n, float d, float t);
