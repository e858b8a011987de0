// The legacy 3D engine's camera, point transform and primitives, and its mesh archive reader: the look-at and
// angle cameras; world-to-camera and camera-to-screen transforms, projected sizes, the screen ray onto a plane,
// near-plane clipping and the vertex fog helpers; the free primitives (textured strips, points, 2D lines,
// translucent, darkening and fader triangles, world-space triangles clipped at the near plane) with their render
// states; and the ".xv" archives read whole into memory with their entries found by name. Legacy thread.
#pragma once

#include "sources_base/draw3d/3drout.h"

#include <cstddef>
#include <cstdint>

struct _D3DTLVERTEX;
struct textureDescriptor_;

// --- Camera ------------------------------------------------------------------------------------------------------
// Camera space: x right, y down the screen, z towards the eye; points in front have z < 0.
// Look-at camera: kamerapont looks at forgaspont. Angle camera: the scene turns about forgaspont by the angles of
// elforgatas and is then shifted by -kamerapont.
extern PONTTYPE kamerapont, forgaspont, elforgatas;
// Outputs: camera point = cmatrix x (p - forg) - cam.
extern matrix33 cmatrix;
extern PONTTYPE forg, cam;
// The view box (corners +-1024, fourth words 3 or 15) and its camera-space image.
extern PONTTYPE kocka1[8], kocka2[8];

void CameraRotate(PONTTYPE eye, PONTTYPE target, float unused, PONTTYPE* in, PONTTYPE* out);
void CameraRotate2(PONTTYPE pivot, PONTTYPE offset, float ax, float ay, float az, PONTTYPE* in, PONTTYPE* out);

// --- Point transform, near-plane clipping and fog ----------------------------------------------------------------
extern float fov;        // projection scale in logical pixels, 600 x zoom
extern float zbm;        // near distance
// The light direction screens set for their scenes (no engine pass reads it).
extern float fxn, fyn, fzn;
extern float zclip;      // depth of the near plane, -(zbm x 1.05); z > zclip is on the eye's side
extern const float zclipadd; // added to a depth before a division by it

void RotatePoint(const PONTTYPE* in, PONTTYPE* out);
// Camera space to the screen; out.z untouched.
void TransformPoint(const PONTTYPE* in, PONTTYPE* out);
// World to the screen; out.z = the camera depth.
void RotateAndTransformPoint(const PONTTYPE* in, PONTTYPE* out);
// The on-screen length of a distance d at depth z.
float TransformTav(float d, float z);
// The fraction along a 3D segment (ends at depths z1, z2) that projects to fraction t of its screen image.
float vonalmetszespont3d(float z1, float z2, float t);
// The world point where the view ray through the screen point meets the plane whose first coordinate is value.
void SikMetszespont(const PONTTYPE* screen, float value, PONTTYPE* out);
// The point of the edge a-b on the near plane (a and b in camera space on either side).
void clip(const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, _D3DTLVERTEX* out);
// The point at fraction t of the edge a-b.
void clipl(const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, _D3DTLVERTEX* out, float t);
// Position-only clip; answers the fraction as 16.16.
int clipvertex(const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, _D3DTLVERTEX* out);
void setfog(int r, int g, int b, _D3DTLVERTEX* v);
void setfog2(_D3DTLVERTEX* v);
// Rotate3D's work record: each input (u, v, w) maps through the four corners into out.
struct rotate3d_t {
    int count;
    const PONTTYPE* in;
    PONTTYPE* out;
    PONTTYPE corners[4];
};
extern rotate3d_t Rotate3DData;
void Rotate3D();
// The projection of the primitives: a camera-space vertex to screen x, y, depth value and rhw.
void project_vertex(_D3DTLVERTEX* v);

// --- Primitive emission ------------------------------------------------------------------------------------------
// The current screen's fader pattern, null when none.
extern textureDescriptor_* fadertexture;

// n screen rectangles between the corners 2i and 2i + 1 (x, y screen, z camera depth), two triangles each.
void line3(_D3DTLVERTEX* vertices, textureDescriptor_* texture, int n, bool depth_test, bool additive);
void pixel(_D3DTLVERTEX* vertices, int n, bool depth_test, bool additive);
// n lines of two vertices each; alpha is the opacity.
void line2d(_D3DTLVERTEX* vertices, int n, bool depth_test, bool additive);
// One triangle, normally blended, without depth test; turns the caller's alpha bytes from transparency into
// opacity.
void polygon(_D3DTLVERTEX* vertices);
// n triangles with the bound texture: mode 0 normal, 1 additive (colours scaled by alpha), 2 darkening.
void polygons(_D3DTLVERTEX* vertices, int n, int mode);
// n triangles through the fader pattern without depth test.
void polygonsfader(_D3DTLVERTEX* vertices, int n, bool additive);
// World-space triangles (count vertices, a multiple of 3) clipped at the near plane; the caller's array is kept.
void polygons3d(_D3DTLVERTEX* vertices, int count, int mode);
// Binds the record's texture (loaded on first use), or none for null.
void setactivetexture(textureDescriptor_* texture);

// --- XV archive access -------------------------------------------------------------------------------------------
// A directory entry of an archive as the file holds it.
struct XVDirEntry {
    int32_t offset;  // of the entry's data from the start of the file
    char name[64];   // NUL-terminated; upper-cased when read
};
static_assert(sizeof(XVDirEntry) == 68);
static_assert(offsetof(XVDirEntry, name) == 4);

constexpr int XV_MAX_ENTRIES = 1399;

extern char* xvfiledata;          // the whole archive file; null when none is open
extern int32_t xvlen;             // its length
extern int32_t xvfilepos;         // the read position
extern XVDirEntry filenames[XV_MAX_ENTRIES + 1]; // the directory, then an entry at the directory's start
extern int32_t hanyfilename;      // entries
extern int32_t lastfile;          // the entry last found by openf
extern char mainobjectname[64];   // the archive's base name + "-": the prefix of its entry names
extern char xvfilename[64];       // the path of the open archive
extern char* objectfilename;      // the name as passed to openxv (500 characters)
extern char VectorDir[64];
extern int32_t osszhanybarmi;     // bytes requested from archives

// Opens the archive of name (flag 0: under VectorDir; otherwise a path of its own). An archive that is missing,
// damaged or whose name does not fit is opened empty: every openf answers -1.
void openxv(const char* name, int flag);
void closexv();
// Finds an entry regardless of case: 1 and its offset as the read position, or -1 and nothing changes.
int openf(const char* name);
// Copies n bytes from the read position and advances; 0 (nothing copied) when they are not all there.
int xvread(int unused, void* destination, int n);
// Origin 0 from the start, 1 from the position, 2 from the end (either sign of offset going back).
int xvlseek(int unused, int offset, int origin);
// True when the read position has reached the end of the entry last found.
bool filevege();
// The bytes between the read position and the end of the entry last found; 0 when none was found or the position
// is outside it. Loaders check their counts against it, so that no read runs into the next entry.
int64_t xventryleft();
int len(const char* text);
void addstring(char* destination, const char* source);
// Inserts source into the string in buffer before the character at position; a position beyond the string or a
// part behind it longer than 255 characters inserts nothing.
void ins(const char* source, char* buffer, int position);
