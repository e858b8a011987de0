// The GL-like command layer of the legacy drawing: KXL_ wrappers, render-state cache, frame start and end, and
// the drawing layer's start-up.
#include "sources_base/draw2d/ddutil.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_commands.h"

#include <bit>
#include <cstring>
#include <type_traits>

// The cache behind the setrenderstate_ setters: each compares the wanted value with its field and
// queues a command only on a difference. The KXL_ wrappers don't touch these fields, so a direct
// call puts the cache out of step. For example, with 5 cached in renderstate_TEXTUREHANDLE, a
// direct KXL_glBindTexture to 7 makes a later setrenderstate_TEXTUREHANDLE(5) queue nothing, and
// drawing goes on with 7.
bool renderstate_FOGENABLE;
bool renderstate_SPECULARENABLE;
int32_t renderstate_CULLMODE;
bool renderstate_ZWRITEENABLE;
bool renderstate_ZENABLE;
uint32_t renderstate_SRCBLEND, renderstate_DESTBLEND;
uint32_t renderstate_TEXTUREHANDLE;
bool renderstate_COLORKEYENABLE;
uint32_t renderstate_FOGCOLOR;
bool renderstate_ALPHABLENDENABLE;
bool renderstate_ALPHATESTENABLE;
int32_t renderstate_ALPHAFUNC;
// No setter below turns these into commands. They are only filled in bulk through
// device_layer_entries, with 0 by reset_cache and -1 by gl_set_defaults.
int32_t renderstate_TEXTUREMIN1, renderstate_TEXTUREMAG1, renderstate_TEXTUREMIN2, renderstate_TEXTUREMAG2,
    renderstate_TEXTUREHANDLE2, renderstate_TEXCOORDINDEX, renderstate_TEXCOORDINDEX2, renderstate_COLORARG1,
    renderstate_COLORARG2, renderstate_COLOROP, renderstate_ALPHAARG1, renderstate_ALPHAARG2, renderstate_ALPHAOP,
    renderstate_COLORARG12, renderstate_COLORARG22, renderstate_COLOROP2, renderstate_ALPHAARG12,
    renderstate_ALPHAARG22, renderstate_ALPHAOP2, renderstate_ADDRESS;

int32_t osszhanyegyebface = 0;
float xcenter = 0, ycenter = 0, zoom = 0;
char DeviceName[128];
// Bit 0 decides whether start-up succeeds: Init3D tests it, DDSetMode fails without it, and DDInit
// then shows its message.
int Init3DState_Answer = 1;

namespace {

D3DTexture Texture;

// Whether the window holds anything drawn since the last frame was handed over: right after the swap it holds
// nothing of the frame shown. Before the first swap it is taken as it stands.
bool window_drawn = true;

// Pointers to the int32_t fields that are reset and preset as a block. A field left out of this
// table would keep its old value through both; the count asserted below has to change together
// with the table.
int32_t* const device_layer_entries[] = {
    &renderstate_ALPHAFUNC,      &renderstate_TEXTUREMIN1,    &renderstate_TEXTUREMAG1,    &renderstate_TEXTUREMIN2,
    &renderstate_TEXTUREMAG2,    &renderstate_TEXTUREHANDLE2, &renderstate_TEXCOORDINDEX,  &renderstate_TEXCOORDINDEX2,
    &renderstate_COLORARG1,      &renderstate_COLORARG2,      &renderstate_COLOROP,        &renderstate_ALPHAARG1,
    &renderstate_ALPHAARG2,      &renderstate_ALPHAOP,        &renderstate_COLORARG12,     &renderstate_COLORARG22,
    &renderstate_COLOROP2,       &renderstate_ALPHAARG12,     &renderstate_ALPHAARG22,     &renderstate_ALPHAOP2,
    &renderstate_ADDRESS,
};
static_assert(std::size(device_layer_entries) == 21);

// One argument into its slot: integers and enumerants widened to 64 bits, pointers as they are, floats in the
// slot's first four bytes.
template <typename T>
void put(qtv_command_t& command, int slot, T value) {
    // The floating-point test has to come first, because is_signed_v is also true for float and
    // would turn 0.5 into the integer 0. The signed branch sign-extends: an int of -1 fills all 64
    // bits, while a uint32_t of 0xFFFFFFFF leaves the upper half 0.
    if constexpr (std::is_floating_point_v<T>)
        command.set_float(slot, float(value));
    else if constexpr (std::is_pointer_v<T>)
        command.paramlist[slot] = uint64_t(reinterpret_cast<uintptr_t>(value));
    else if constexpr (std::is_signed_v<T>)
        command.paramlist[slot] = uint64_t(int64_t(value));
    else
        command.paramlist[slot] = uint64_t(value);
}

template <typename... Args> void queue_ddutil(qtv_handler_t handler, Args... args) {
    qtv_command_t& command = qtv_newcommand(handler);
    // The comma fold runs left to right, so slot numbers follow argument order: KXL_glBlendFunc
    // puts source in slot 0 and destination in slot 1. Swapping arguments in a wrapper therefore
    // changes what its handler reads.
    int slot = 0;
    (put(command, slot++, args), ...);
}

template <typename... Args>
void hand_over(qtv_handler_t handler, Args... args) {
    // Flushing right after queueing sends this command together with whatever was queued before
    // it. Pointer arguments travel as bare addresses, so what they point to must stay valid until
    // the handler has used it.
    queue_ddutil(handler, args...);
    qtv_flushcommands();
}

// Puts the fields back to their start-up values without queueing any command, so afterwards they
// say nothing about the state the bridge really holds. gl_set_defaults is what brings the two
// together again.
void reset_cache() {
    window_drawn = true;
    renderstate_FOGENABLE = false;
    renderstate_SPECULARENABLE = false;
    renderstate_CULLMODE = 0;
    renderstate_ZWRITEENABLE = false;
    renderstate_ZENABLE = false;
    renderstate_SRCBLEND = renderstate_DESTBLEND = 0;
    renderstate_TEXTUREHANDLE = 0;
    renderstate_COLORKEYENABLE = false;
    renderstate_FOGCOLOR = 0;
    renderstate_ALPHABLENDENABLE = false;
    renderstate_ALPHATESTENABLE = false;
    for (int32_t* entry : device_layer_entries) *entry = 0;
    osszhanyegyebface = 0;
    xcenter = ycenter = zoom = 0;
    Init3DState_Answer = 1;
}

QTV_AT_START(Legacy_RegisterReset(&reset_cache));

} // namespace

void KXL_glEnable(uint32_t capability) {
    queue_ddutil(command_glEnable, capability);
}
void KXL_glDisable(uint32_t capability) {
    queue_ddutil(command_glDisable, capability);
}
void KXL_glDepthMask(int flag) {
    queue_ddutil(command_glDepthMask, flag);
}
void KXL_glBlendFunc(uint32_t source, uint32_t destination) {
    queue_ddutil(command_glBlendFunc, source, destination);
}
void KXL_glFogColor(uint32_t colour) {
    queue_ddutil(command_glFogColor, colour);
}
void KXL_glMatrixMode(uint32_t mode) {
    queue_ddutil(command_glMatrixMode, mode);
}
void KXL_glLoadIdentity() {
    queue_ddutil(command_glLoadIdentity);
}
void KXL_glScalef(float x, float y, float z) {
    queue_ddutil(command_glScalef, x, y, z);
}
void KXL_glTranslatef(float x, float y, float z) {
    queue_ddutil(command_glTranslatef, x, y, z);
}
void KXL_glViewport(int x, int y, int width, int height) {
    queue_ddutil(command_glViewport, x, y, width, height);
}
void KXL_glClear(uint32_t mask) {
    queue_ddutil(command_glClear, mask);
}
void KXL_glActiveTexture(uint32_t unit) {
    queue_ddutil(command_glActiveTexture, unit);
}
void KXL_glBindTexture(uint32_t target, uint32_t name) {
    queue_ddutil(command_glBindTexture, target, name);
}

// The third argument is the size of the whole vertex block, not the distance between vertices, and
// offset is a position in the batch buffer, not an address.
void KXL_glVertexPointer(int components, uint32_t type, int bytes, uint64_t offset) {
    queue_ddutil(command_glVertexPointer, components, type, bytes, offset);
}

void KXL_glDrawElementsAsync(uint32_t mode, int count, uint32_t type, uint64_t offset) {
    // The mark is set on queueing, whatever target KXL_glSetTarget chose last.
    window_drawn = true;
    queue_ddutil(command_glDrawElements, mode, count, type, offset);
}

void KXL_glDrawArraysAsync(uint32_t mode, int first, int count) {
    window_drawn = true;
    queue_ddutil(command_glDrawArrays, mode, first, count);
}
void KXL_glSetTarget(int target) {
    queue_ddutil(command_glSetTarget, target);
}

void KXL_glCopyTexSubImage2D(uint32_t target, int level, int xoffset, int yoffset, int x, int y, int width,
                             int height) {
    queue_ddutil(command_glCopyTexSubImage2D, target, level, xoffset, yoffset, x, y, width, height);
}

void KXL_glSetPass(uint32_t name, int pass) {
    queue_ddutil(command_glSetPass, name, pass);
}
void KXL_glGenTextures(int count, uint32_t* names) { hand_over(command_glGenTextures, count, names); }

void KXL_glTexImage2D(uint32_t target, int level, int internalformat, int width, int height, int border,
                      uint32_t format, uint32_t type, const void* pixels) {
    hand_over(command_glTexImage2D, target, level, internalformat, width, height, border, format, type, pixels);
}

void KXL_glLoadTexture(const char* path, uint32_t* name, int32_t* width, int32_t* height, int32_t* alpha) {
    // The name travels in the batch buffer: the caller frees it on return, before a recorded batch is replayed.
    const uint64_t at = path ? qtv_allocgl_copy(std::strlen(path) + 1, path) : qtv_glbuffer_invalid;
    // The copied length includes the terminating zero, so "abc" takes 4 bytes. A null path is
    // passed on as qtv_glbuffer_invalid in slot 0, and the command is still sent.
    hand_over(command_glLoadTexture, at, name, width, height, alpha);
}

void KXL_glDeleteTextures(int count, const uint32_t* names) { hand_over(command_glDeleteTextures, count, names); }

void KXL_glDrawElements(uint32_t mode, int count, uint32_t type, uint64_t offset) {
    window_drawn = true;
    hand_over(command_glDrawElements, mode, count, type, offset);
}

void KXL_glDrawArrays(uint32_t mode, int first, int count) {
    window_drawn = true;
    hand_over(command_glDrawArrays, mode, first, count);
}
void KXL_SwapBuffers() {
    window_drawn = false;
    hand_over(command_SwapBuffers);
}
bool KXL_WindowDrawn() { return window_drawn; }
// Lets a caller put back a value read earlier with KXL_WindowDrawn, for instance around draws that
// did not go to the window.
void KXL_KeepWindowDrawn(bool drawn) { window_drawn = drawn; }
void KXL_ExitGame() { hand_over(command_ExitGame); }

namespace {

// The draw of vertices already in the batch at offset: n indices (copied into the batch) or n vertices from vertex 0.
void draw_batch_vertices(uint32_t mode, int vertexBytes, uint64_t offset, int n, const uint16_t* indices) {
    KXL_glVertexPointer(4, GL_FLOAT, vertexBytes, offset);
    // With indices, n counts indices of two bytes each, so 6 indices copy 12 bytes; without them,
    // n counts vertices.
    if (indices)
        KXL_glDrawElementsAsync(mode, n, GL_UNSIGNED_SHORT, qtv_allocgl_copy(uint64_t(n) * 2, indices));
    else
        KXL_glDrawArraysAsync(mode, 0, n);
}

} // namespace

void gl_draw_tlv(uint32_t mode, const _D3DTLVERTEX* vertices, int vertexCount, int n, const uint16_t* indices) {
    // A negative count widened to a byte count would ask the bridge for an impossible copy: draw nothing.
    if (vertexCount < 0 || n < 0) return;
    // vertexCount sizes the copy and n sizes the draw: an indexed quad passes 4 and 6. Nothing
    // checks that the indices, or n when there are none, stay within vertexCount.
    const int vertexBytes = vertexCount * int(sizeof(_D3DTLVERTEX));
    draw_batch_vertices(mode, vertexBytes, qtv_allocgl_copy(uint64_t(vertexBytes), vertices), n, indices);
}

bool gl_draws_read() { return qtv_executor->reads_draws(); }

// First half of a two-step draw: the caller writes its vertices straight into the batch buffer and
// then passes the room to gl_draw_tlv_room. The pointer leads into the buffer itself, so the room
// must be filled and drawn before the batch is flushed. A count of 0 or less, or a failed
// reservation, gives an empty room, which the second step ignores.
tlv_room_t gl_tlv_room(int count) {
    if (count <= 0) return {};
    const uint64_t offset = qtv_allocgl(uint64_t(count) * sizeof(_D3DTLVERTEX));
    if (offset == qtv_glbuffer_invalid) return {};
    return {reinterpret_cast<_D3DTLVERTEX*>(qtv_glbuffer.data() + offset), offset};
}

void gl_draw_tlv_room(const tlv_room_t& room, uint32_t mode, int vertexCount, int n, const uint16_t* indices) {
    if (!room.vertices) return;
    const int vertexBytes = vertexCount > 0 ? vertexCount * int(sizeof(_D3DTLVERTEX)) : 0;
    // Gives back the unused tail: a room for 100 vertices with 40 written keeps the bytes of 40,
    // and a count of 0 or less keeps none. This has to come before the draw, which copies the
    // indices into the same buffer. vertexCount must not exceed the count the room was made for.
    qtv_allocgl_trim(room.offset, uint64_t(vertexBytes));
    if (vertexBytes == 0 || n < 0) return;
    draw_batch_vertices(mode, vertexBytes, room.offset, n, indices);
}

void setrenderstate_BLEND(uint32_t source, uint32_t destination) {
    // One command sets both factors, so a change in either sends both.
    if (renderstate_SRCBLEND == source && renderstate_DESTBLEND == destination) return;
    renderstate_SRCBLEND = source;
    renderstate_DESTBLEND = destination;
    KXL_glBlendFunc(source, destination);
}

void setrenderstate_TEXTUREHANDLE(uint32_t name) {
    // A single name is cached with no note of the texture unit, so the comparison holds only while
    // the same unit stays active; gl_set_defaults selects unit 0.
    if (renderstate_TEXTUREHANDLE == name) return;
    renderstate_TEXTUREHANDLE = name;
    KXL_glBindTexture(GL_TEXTURE_2D, name);
}

namespace {
// The cache discipline of one flag: the command only when the cached value differs.
void set_capability(bool& cached, bool wanted, uint32_t capability) {
    if (cached == wanted) return;
    cached = wanted;
    if (wanted)
        KXL_glEnable(capability);
    else
        KXL_glDisable(capability);
}
} // namespace

void setrenderstate_FOG(bool on) { set_capability(renderstate_FOGENABLE, on, GL_FOG); }
void setrenderstate_ZTEST(bool on) { set_capability(renderstate_ZENABLE, on, GL_DEPTH_TEST); }
void setrenderstate_ALPHABLEND(bool on) { set_capability(renderstate_ALPHABLENDENABLE, on, GL_BLEND); }
void setrenderstate_ALPHATEST(bool on) { set_capability(renderstate_ALPHATESTENABLE, on, GL_ALPHA_TEST); }

void setrenderstate_ZWRITE(bool on) {
    if (renderstate_ZWRITEENABLE == on) return;
    renderstate_ZWRITEENABLE = on;
    KXL_glDepthMask(on ? 1 : 0);
}

// With depth writing and testing off, later pictures cover earlier ones in call order. Blending,
// alpha test and texture stay as they were.
void setrenderstate_2D() {
    setrenderstate_ZWRITE(false);
    setrenderstate_ZTEST(false);
    setrenderstate_FOG(false);
}

void gl_set_defaults() {
    // Preset every field to a value that makes the request below issue its command.
    renderstate_FOGENABLE = true;
    renderstate_SPECULARENABLE = true;
    renderstate_CULLMODE = -1;
    renderstate_ZWRITEENABLE = false;
    renderstate_ZENABLE = false;
    renderstate_SRCBLEND = renderstate_DESTBLEND = uint32_t(-1);
    // No real texture name is expected here, so the bind below is sent even if nulltexture is 0.
    renderstate_TEXTUREHANDLE = uint32_t(-1);
    renderstate_COLORKEYENABLE = true;
    renderstate_FOGCOLOR = 0;
    renderstate_ALPHABLENDENABLE = false;
    renderstate_ALPHATESTENABLE = true;
    for (int32_t* entry : device_layer_entries) *entry = -1;

    setrenderstate_FOG(false);
    setrenderstate_ZWRITE(true);
    setrenderstate_ZTEST(true);
    setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setrenderstate_TEXTUREHANDLE(nulltexture);
    // The preset of 0 makes this test hold on each call. Fog colour has no setter, so the cache is
    // updated here by hand.
    if (renderstate_FOGCOLOR != 0xFFFFFF) {
        renderstate_FOGCOLOR = 0xFFFFFF;
        KXL_glFogColor(0xFFFFFF);
    }
    setrenderstate_ALPHABLEND(true);
    setrenderstate_ALPHATEST(false);
    renderstate_ALPHAFUNC = GL_ALWAYS;

    // These calls bypass the cache, but the setters above have already recorded alpha test and fog
    // as off, so the fields still agree.
    KXL_glDisable(GL_ALPHA_TEST);
    KXL_glDisable(GL_LIGHTING);
    KXL_glDisable(GL_FOG);
    KXL_glDisable(GL_SPECULAR);
    KXL_glEnable(GL_TEXTURE_2D);
    KXL_glDisable(GL_CULL_FACE);
    KXL_glMatrixMode(GL_PROJECTION);
    KXL_glLoadIdentity();
    // Ends on the model-view matrix, so later scale and translate calls act on it and not on the
    // projection.
    KXL_glMatrixMode(GL_MODELVIEW);
    KXL_glLoadIdentity();
    KXL_glActiveTexture(GL_TEXTURE0);
}

void DDClearZbuffer3d() {
    KXL_glViewport(0, 0, sdl_width, sdl_height);
    // Must come before the clear: OpenGL ignores a depth clear while depth writing is off, which
    // is how setrenderstate_2D leaves it. The defaults turn it on again.
    gl_set_defaults();
    KXL_glClear(GL_DEPTH_BUFFER_BIT);
    qtv_render_first();
}

void DDLapoz() { KXL_SwapBuffers(); }

int Init3DState() { return Init3DState_Answer; }

bool Init3D() { return (Init3DState() & 1) != 0; }

bool DDSetMode(int, int, int) {
    if (!Init3D()) return false;
    // The centre of the 640 x 480 screen. The arguments play no part, and on failure all three
    // values keep what they had.
    xcenter = 320.0f;
    ycenter = 240.0f;
    zoom = 1.0f;
    return true;
}

void DDTerm() { Texture.Release(); }

bool DDInit(char*) {
    // Releasing first lets start-up run again without keeping the earlier texture.
    DDTerm();
    if (DDSetMode(640, 480, 0)) return true;
    CString text = GetString(17, 1, 5);
    char title[] = "Quorvane2";
    KXL_MessageBox(text, title);
    return false;
}

bool DDInitProc() { return DDInit(DeviceName); }

// Counts the bits that are set: 0xF0 gives 4, 0 gives 0.
int hanybitset(uint32_t value) { return std::popcount(value); }
void CopytoSurface() {}
void DDQuitProc() {}
void CheckError(int, const char*, int) {}
int _IDirect3DViewport3::SetViewport2(void*) { return 0; }
