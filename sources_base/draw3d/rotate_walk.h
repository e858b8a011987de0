// The scene walk of the 3D engine: every 3D scene is drawn once a frame by one recursive walk of its tree from the
// root record the frame driver builds. The walk picks each node's level of detail, draws meshes (lighting, render
// state, face output), places, culls, orders and lights the children of containers, and draws their markers,
// particles, line lists and render callbacks. Also the render state of a mesh, the pick test of drawn triangles
// and the depth pinning of the face output. Legacy thread.
#pragma once

#include "sources_base/draw3d/3drout.h"

#include <cstdint>

struct _D3DTLVERTEX;
struct FenyforrasTipus;
struct spsorttype;
struct XVOStruct;

extern int32_t valtashatar;            // level-of-detail threshold of the first step
extern uint8_t shiti740;               // alpha-textured objects get no alpha test
// The frame's main light list (the first lit child's), and the flag that it is still to be filled.
constexpr int MAIN_LIGHTS = 20;
extern FenyforrasTipus* mainfenylista[MAIN_LIGHTS];
extern int32_t mainhanyfeny;
extern uint8_t beginrender;
extern int32_t maxszamlalo;            // the walk's counter, reset every frame
extern int32_t objectkirajzolt;        // meshes drawn (statistics)
// The most lights one node takes.
constexpr int NODE_LIGHTS = 15;

// Draws the subtree of the record's node; the record's projected size is changed.
void Kocka(spsorttype* record);
// The render state of a mesh through the render-state cache; may set bit 0x200 and clear bit 0x2000 of the record.
void renderstateallitas(spsorttype* record, const XVOStruct* mesh, uint8_t opacity);
// Tests the count / 3 drawn triangles against the pick point and keeps the nearest hit.
void pontteszt(_D3DTLVERTEX* vertices, int count, XVOStruct* mesh);
void shadowpontteszt(_D3DTLVERTEX* vertices, int count, XVOStruct* mesh);
// Pins depth and rhw of tlvd[first .. last - 1] to 0.5.
void nozbmbeallit(int first, int last);
void shadownozbmbeallit(int first, int last);
// Answer the flag.
bool tlvcheck(int first, int last, bool flag, spsorttype* record);
bool shadowtlvcheck(int first, int last, bool flag, spsorttype* record);
