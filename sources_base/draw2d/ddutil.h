// The legacy drawing layer's GL-like command layer: every drawing call of the legacy game, 2D and 3D, becomes a
// command record for the main thread (the KXL_ wrappers); the render-state cache keeps redundant state commands
// out of the queue; the one vertex format of all legacy drawing; the start and end of a legacy frame and the
// start-up of the drawing layer. Legacy thread, except where a comment says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

// The GL enumerants the legacy layer sends, spelled as the GL headers spell them (so either may come first).
#ifndef GL_FOG
#define GL_FOG 0x0B60
#endif
#ifndef GL_DEPTH_TEST
#define GL_DEPTH_TEST 0x0B71
#endif
#ifndef GL_BLEND
#define GL_BLEND 0x0BE2
#endif
#ifndef GL_ALPHA_TEST
#define GL_ALPHA_TEST 0x0BC0
#endif
#ifndef GL_LIGHTING
#define GL_LIGHTING 0x0B50
#endif
#ifndef GL_CULL_FACE
#define GL_CULL_FACE 0x0B44
#endif
#ifndef GL_TEXTURE_2D
#define GL_TEXTURE_2D 0x0DE1
#endif
#ifndef GL_SPECULAR
#define GL_SPECULAR 0x1202
#endif
#ifndef GL_ONE
#define GL_ONE 1
#endif
#ifndef GL_ZERO
#define GL_ZERO 0
#endif
#ifndef GL_ONE_MINUS_SRC_COLOR
#define GL_ONE_MINUS_SRC_COLOR 0x0301
#endif
#ifndef GL_SRC_ALPHA
#define GL_SRC_ALPHA 0x0302
#endif
#ifndef GL_ONE_MINUS_SRC_ALPHA
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#endif
#ifndef GL_ALWAYS
#define GL_ALWAYS 0x0207
#endif
#ifndef GL_MODELVIEW
#define GL_MODELVIEW 0x1700
#endif
#ifndef GL_PROJECTION
#define GL_PROJECTION 0x1701
#endif
#ifndef GL_TEXTURE0
#define GL_TEXTURE0 0x84C0
#endif
#ifndef GL_RGB
#define GL_RGB 0x1907
#endif
#ifndef GL_UNSIGNED_BYTE
#define GL_UNSIGNED_BYTE 0x1401
#endif
#ifndef GL_FLOAT
#define GL_FLOAT 0x1406
#endif
#ifndef GL_UNSIGNED_SHORT
#define GL_UNSIGNED_SHORT 0x1403
#endif
#ifndef GL_DEPTH_BUFFER_BIT
#define GL_DEPTH_BUFFER_BIT 0x00000100
#endif
#ifndef GL_POINTS
#define GL_POINTS 0x0000
#endif
#ifndef GL_LINES
#define GL_LINES 0x0001
#endif
#ifndef GL_TRIANGLES
#define GL_TRIANGLES 0x0004
#endif

// The vertex of all legacy drawing, laid out as the bridge's dynamic vertex buffer reads it.
struct _D3DTLVERTEX {
    float x, y;        // logical pixels of the 640 x 480 screen
    float z, rhw;      // depth and reciprocal w for 3D faces; 2D drawers and text put their own values here
    uint32_t diffuse;  // bytes R, G, B, A (0xAABBGGRR)
    uint32_t specular; // 0 in every 2D drawer
    float tu1, tv1;
    float tu2, tv2;
};
static_assert(sizeof(_D3DTLVERTEX) == 40);
static_assert(offsetof(_D3DTLVERTEX, x) == 0);
static_assert(offsetof(_D3DTLVERTEX, y) == 4);
static_assert(offsetof(_D3DTLVERTEX, z) == 8);
static_assert(offsetof(_D3DTLVERTEX, rhw) == 12);
static_assert(offsetof(_D3DTLVERTEX, diffuse) == 16);
static_assert(offsetof(_D3DTLVERTEX, specular) == 20);
static_assert(offsetof(_D3DTLVERTEX, tu1) == 24);
static_assert(offsetof(_D3DTLVERTEX, tv1) == 28);
static_assert(offsetof(_D3DTLVERTEX, tu2) == 32);
static_assert(offsetof(_D3DTLVERTEX, tv2) == 36);

// --- Render-state cache ------------------------------------------------------------------------------------------
// What the bridge was last told. A field holding -1 (or the opposite of the wanted flag) stands for a state not
// yet sent, so the next request issues its command.
extern bool renderstate_FOGENABLE;
extern bool renderstate_SPECULARENABLE;
extern int32_t renderstate_CULLMODE;
extern bool renderstate_ZWRITEENABLE;
extern bool renderstate_ZENABLE;
extern uint32_t renderstate_SRCBLEND, renderstate_DESTBLEND;
extern uint32_t renderstate_TEXTUREHANDLE;
extern bool renderstate_COLORKEYENABLE;
extern uint32_t renderstate_FOGCOLOR; // 0x00BBGGRR
extern bool renderstate_ALPHABLENDENABLE;
extern bool renderstate_ALPHATESTENABLE;
extern int32_t renderstate_ALPHAFUNC;
// Kept from the former device layer: the reset sets them to -1 and no drawer reads them.
extern int32_t renderstate_TEXTUREMIN1, renderstate_TEXTUREMAG1, renderstate_TEXTUREMIN2, renderstate_TEXTUREMAG2,
    renderstate_TEXTUREHANDLE2, renderstate_TEXCOORDINDEX, renderstate_TEXCOORDINDEX2, renderstate_COLORARG1,
    renderstate_COLORARG2, renderstate_COLOROP, renderstate_ALPHAARG1, renderstate_ALPHAARG2, renderstate_ALPHAOP,
    renderstate_COLORARG12, renderstate_COLORARG22, renderstate_COLOROP2, renderstate_ALPHAARG12,
    renderstate_ALPHAARG22, renderstate_ALPHAOP2, renderstate_ADDRESS;

// The texture drawers bind when they draw without a picture: the bridge's plain white texture.
constexpr uint32_t nulltexture = 0;
// Triangles drawn outside the meshes; the 3D engine's debug statistics read and reset it.
extern int32_t osszhanyegyebface;
// The projection centre and zoom of the legacy 3D point transform, set by DDSetMode.
extern float xcenter, ycenter, zoom;
// Passed to DDInit; not used.
extern char DeviceName[128];

// --- The KXL_ wrappers -------------------------------------------------------------------------------------------
// Each queues one command with its arguments in call order. The ones marked "hands over" then flush the queue:
// on the legacy thread they wait until the main thread has executed it.
void KXL_glEnable(uint32_t capability);
void KXL_glDisable(uint32_t capability);
void KXL_glDepthMask(int flag);
void KXL_glBlendFunc(uint32_t source, uint32_t destination);
void KXL_glFogColor(uint32_t colour);
void KXL_glMatrixMode(uint32_t mode);
void KXL_glLoadIdentity();
void KXL_glScalef(float x, float y, float z);
void KXL_glTranslatef(float x, float y, float z);
void KXL_glViewport(int x, int y, int width, int height);
void KXL_glClear(uint32_t mask);
void KXL_glActiveTexture(uint32_t unit);
void KXL_glBindTexture(uint32_t target, uint32_t name);
// offset: of the vertices in the batch byte buffer.
void KXL_glVertexPointer(int components, uint32_t type, int bytes, uint64_t offset);
// offset: of the 16-bit indices in the batch byte buffer.
void KXL_glDrawElementsAsync(uint32_t mode, int count, uint32_t type, uint64_t offset);
void KXL_glDrawArraysAsync(uint32_t mode, int first, int count);
// 1 = shadow-map target, 0 = screen.
void KXL_glSetTarget(int target);
void KXL_glCopyTexSubImage2D(uint32_t target, int level, int xoffset, int yoffset, int x, int y, int width,
                             int height);
void KXL_glSetPass(uint32_t name, int pass);
// Hands over: writes the new texture name (never 0).
void KXL_glGenTextures(int count, uint32_t* names);
// Hands over: the main thread reads the pixels during the hand-over.
void KXL_glTexImage2D(uint32_t target, int level, int internalformat, int width, int height, int border,
                      uint32_t format, uint32_t type, const void* pixels);
// Hands over: writes the name (0 when there is no such picture), the size and the alpha flag.
void KXL_glLoadTexture(const char* path, uint32_t* name, int32_t* width, int32_t* height, int32_t* alpha);
// Hands over: releases the texture registered under *names.
void KXL_glDeleteTextures(int count, const uint32_t* names);
// Hand over: the queued draws executed at once.
void KXL_glDrawElements(uint32_t mode, int count, uint32_t type, uint64_t offset);
void KXL_glDrawArrays(uint32_t mode, int first, int count);
// Hands over: ends the legacy frame.
void KXL_SwapBuffers();
// Whether anything was drawn since the last KXL_SwapBuffers: after the swap the window holds nothing of the frame
// shown until the next draws.
bool KXL_WindowDrawn();
// The main thread's own draws over a legacy frame (the pointer, the toolbars) come after its swap command and go out
// with that frame: they put the drawn state back as the legacy frame left it, else a copy of the window taken next
// would read the next picture, cleared.
void KXL_KeepWindowDrawn(bool drawn);
// Hands over: asks the bridge to end the legacy game.
void KXL_ExitGame();

// Draws an array of vertices: copies vertexCount vertices into the batch, then draws n indices (copied too) or,
// without indices, n vertices from vertex 0. The caller may reuse both arrays as soon as it returns. A negative
// count draws nothing.
void gl_draw_tlv(uint32_t mode, const _D3DTLVERTEX* vertices, int vertexCount, int n, const uint16_t* indices);
// The same draw from vertices written in place: a drawer of thousands of vertices a frame writes them into the batch
// rather than into an array of its own that gl_draw_tlv then copies. The room holds count vertices at the end of the
// batch (null when the batch cannot hold them, or count is 0) and stays valid while nothing else is put in the batch.
// gl_draw_tlv_room draws the first vertexCount vertices of the room and gives back the rest: the batch is the same
// as gl_draw_tlv's with those vertices. With vertexCount 0 it gives back the whole room and draws nothing.
struct tlv_room_t {
    _D3DTLVERTEX* vertices = nullptr;
    uint64_t offset = 0;
};
tlv_room_t gl_tlv_room(int count);
void gl_draw_tlv_room(const tlv_room_t& room, uint32_t mode, int vertexCount, int n, const uint16_t* indices);
// Whether the executor reads draws: false in a headless run that keeps no batch, where a drawer whose only output
// is draws (a particle emitter) leaves them out.
bool gl_draws_read();

// Queue a blend or bind command only when it changes the cached state.
void setrenderstate_BLEND(uint32_t source, uint32_t destination);
void setrenderstate_TEXTUREHANDLE(uint32_t name);
// The same discipline for the switches: the enable, disable or depth-mask command only on a change.
void setrenderstate_FOG(bool on);
void setrenderstate_ZWRITE(bool on);
void setrenderstate_ZTEST(bool on);
void setrenderstate_ALPHABLEND(bool on);
void setrenderstate_ALPHATEST(bool on);
// Depth writes off, depth test off, fog off, in that order: how every 2D drawer starts.
void setrenderstate_2D();

// --- Frames and start-up -----------------------------------------------------------------------------------------
// Forgets the cached state and sends the default state: runs at the start of each legacy frame and, through the
// bridge, on the main thread before the first batch of a frame.
void gl_set_defaults();
// Start of a legacy frame that draws the 3D scene: whole-window viewport, default state, depth clear, then the
// logical projection and the game-area viewport.
void DDClearZbuffer3d();
// End of a legacy frame: hands the frame's batch to the main thread.
void DDLapoz();

// Starts the drawing layer (once, from the legacy start-up on the main thread); false when it cannot.
bool DDInitProc();
bool DDInit(char* name);
bool DDSetMode(int width, int height, int depth);
bool Init3D();
// Always 1 in the game; tests set Init3DState_Answer to 0 to take the failure path no device can cause any more.
int Init3DState();
extern int Init3DState_Answer;
// Releases the drawing layer's texture record.
void DDTerm();

// Inert helpers of the former device layer.
int hanybitset(uint32_t value);
void CopytoSurface();
void DDQuitProc();
void CheckError(int result, const char* file, int line);
struct _IDirect3DViewport3 {
    int SetViewport2(void* viewport);
};
