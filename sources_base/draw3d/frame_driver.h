// The legacy 3D engine's frame state: the engine's start-up, the per-frame scratch stack, the diffuse and specular
// light tables, the distance fog table and the fog of single positions, the side clip-plane constants of the
// view, gamma, and the extra lists of lines and triangles drawn after the scene. Legacy thread; unguarded.
#pragma once

#include "sources_base/draw3d/3drout.h"

#include <cstddef>
#include <cstdint>

struct XVOStruct;
struct VONALTYPE;
struct _D3DTLVERTEX;

// --- Frames ------------------------------------------------------------------------------------------------------
// The pick result handed to the caller of Update3D.
struct clicktype {
    float x, y, z;        // the picked point
    float best[3];        // the best hit's values, the third its depth key
    XVOStruct* mesh;      // null when nothing was hit
    int32_t face;
};
// One frame of the scene: prepares the pick of the screen point (null: no pick), renders the scene (mode 0: the
// orbit camera, else the look-at camera), hands the pick result to click (when given), counts the frame and, in
// debug mode, prints the engine's statistics.
void Update3D(const PONTTYPE* point, clicktype* click, int mode);
void renderscene(int mode);
// Builds cmatrix and the camera cube's image with the orbit camera, without rendering.
void createcameramatrix();
// Draws the extra triangle list.
void poligonok();
// The scene vertex dump and its write-back, and the pick of the line egyenes1 - egyenes2.
void dumpvertexlist();
void redumpvertexlist();
void vonalmetszes();

extern float screenaddx, screenaddy;   // the screen's shift of the projection centre during a frame
extern uint8_t jobb;                   // frame parity
extern PONTTYPE clickpoint;            // the screen point to pick
extern PONTTYPE clickpoint3d;          // the picked point; x 12345678 when nothing was hit
extern float clickpoint3df[3];         // the best hit so far, the third its depth key
extern XVOStruct* clickobjectxvo;
extern int32_t clickfaceindex;
extern int32_t framecount, lastframe, tickcount;
extern uint32_t lasttick;
extern float fps;
extern PONTTYPE egyenes1, egyenes2, egyenesmetszespont;
extern uint8_t egyenesmetszes;
// Statistics of the debug overlay (osszhanyegyebface: ddutil.h, osszhanybarmi: rotate.h).
extern int32_t osszhanyvertex, osszhanyface, osszhanybox, osszhanylathatobox,
    osszhanykirajzoltobject, osszhanykulonbozotipusuobject, osszusedtexturememory, osszusedtextures, usedvideomemory,
    hanytextura;
extern float osszpolygonterulet;

// Resets the engine's variables and builds the light and fog tables.
void Init3DVariables();

// --- Scratch stack -----------------------------------------------------------------------------------------------
// One block of 3 MiB taken on first use; blocks are released strictly in reverse order, stfree releasing the most
// recent whatever its argument. A request that does not fit is reported as an internal check and answers null:
// nothing is handed out past the block, and the caller skips its work (and does not release).
void* stmalloc(size_t size);
void stfree(void* block);
constexpr size_t STACKMEM_SIZE = 3145728;
extern void* stackmemblock;     // the block, freed by the shut-down (the next request takes a new one)
extern size_t stackmempointer;  // bytes in use
extern size_t stackmemsize;     // the block's size, 0 before the first request

// The scene vertex list (filled by the vertex dump of the colony screen) and its entries.
struct scenevertex {
    float x, y, z;      // world position
    XVOStruct* mesh;
    int32_t index;      // of the position in the mesh
};
extern void* scenevertexlist;       // scenevertex records
extern int32_t hanyscenevertex;

// --- Light and fog tables ----------------------------------------------------------------------------------------
// Diffuse and specular light by the squared distance of a normal from the light (8192 steps), as every material
// points at them.
extern uint16_t shadetable[8192];
extern uint16_t speculartable[8192];
// The fog value per whole unit of depth: 254 clear .. 0 fully fogged.
constexpr int FOG_TABLE_SIZE = 15000;
extern uint8_t globalfogtable[FOG_TABLE_SIZE];
extern float fogtavolsag;  // fog start, 100
extern float fogerosseg;   // fog range, 10000
extern uint32_t fogszin;   // fog colour

// Builds the fog table and the light tables; the specular curve is cos^(2^k) for every k < 3 x exponent. The
// second argument has no effect.
void SetLights(float exponent, float spare);
void calculatefogtable();
void setfogcolor(uint32_t colour);
// Fog from start; the table's 255 steps span (end - start) / 0.03.
void setfogrange(float start, float end);
// The fog of one position of a mesh: 255 x value (the emitters take the smaller of it and the table's); a
// position outside the mesh is ignored.
void setvertexfog(XVOStruct* mesh, int vertex, float value);

// --- Gamma -------------------------------------------------------------------------------------------------------
// The gamma of the options (GlobalGamma, options.h) last applied.
extern int32_t OldGlobalGamma;
extern uint8_t enablegammacorrection; // 0: gamma correction is off, and nothing turns it on
void setgammacorrection();

// --- Side clip planes --------------------------------------------------------------------------------------------
// A camera-space sphere of radius r at (x, y, z) lies outside the left plane when -x clipmulbal > -z + r
// clipmulbalz (right: x clipmuljobb, top: -y clipmulfel, bottom: y clipmulle, each with its companion).
extern float clipmulbal, clipmuljobb, clipmulfel, clipmulle;
extern float clipmulbalz, clipmuljobbz, clipmulfelz, clipmullez;
extern float clipmulhor, clipmulver, mulhor, mulver, clipdivhor, clipdivver, mulhorver;
extern float fov2;
// The near distance of the frame, zbm x 1.05: a camera-space point is behind the near plane when -z < zbmc.
extern float zbmc;
// The camera-space position of the world origin in the frame: the centre of the camera cube's image.
extern PONTTYPE Kozeppont;
// The transpose of cmatrix, camera to world rotation, for the frame.
extern matrix33 invcmatrix;
// From the clip rectangle, the projection centre and zoom.
void calculateclipplanes();

// --- Extra lists and the rest ------------------------------------------------------------------------------------
extern VONALTYPE* linepointer;
extern int32_t hanyline;
extern _D3DTLVERTEX* polypointer; // three vertices per triangle
extern int32_t hanypol;
void SetLinePointer(VONALTYPE* lines, int count);
void SetPolyPointer(_D3DTLVERTEX* triangles, int count);
// Every pointer type draws nothing.
void MousePointer();
// Releases every texture.
void Close3D();
// The scene renderer's rotate debug counter, stepped by the console.
extern int32_t rotatedebug;
