// The GL-like command handlers: each runs one queued legacy call on the main thread. They keep a small emulated
// fixed-function state (one state block, a texture table with a render pass per texture, three matrices, the fog
// colour, the shader variation bits) and draw through the renderer with the programs of "render/qtv.material".
#pragma once

#include "kxlib/Math/kxmath.h"
#include "kxlib/kxres/resource.h"
#include "sources_new/qtv_bridge.h"

#include <cstdint>
#include <map>

namespace kx3d {
class vertexbuffer_t;
class indexbuffer_t;
class stateblock_t;
class material_t;
class texture_t;
} // namespace kx3d

// A texture id's entry: the texture (empty for an id bound before it had one) and the pass that draws it.
struct qtv_texture_entry_t {
    resptr<kx3d::texture_t> texture;
    uint32_t pass = 0;
};

// The bridge's render state; made by qtv_render_initialise, released by qtv_render_terminate.
extern resptr<kx3d::vertexbuffer_t> qtv_vb; // dynamic, the 40-byte legacy vertex
extern resptr<kx3d::indexbuffer_t> qtv_ib;  // dynamic, 16-bit indices
extern resptr<kx3d::stateblock_t> qtv_sb;
extern bool qtv_sbchanged; // qtv_sb must be applied again before the next draw
extern resptr<kx3d::material_t> qtv_mat;
// Texture ids to entries; id 0 is the renderer's white texture with the opaque pass.
extern std::map<uint32_t, qtv_texture_entry_t> qtv_tx;
// The entry bound last: the texture and pass of the next draws.
extern qtv_texture_entry_t qtv_actx;
// Last texture id given out; ids count up from 1 and are never reused.
extern int32_t qtv_last_id;
extern uint32_t qtv_uvmul_ordinal;
extern uint32_t qtv_fog_ordinal;
// Fog red, green, blue, and 1 while fog is enabled, 0 while disabled.
extern float4 qtv_fog;
// Model-view (0), projection (1) and texture (2) matrices, and the index of the current one.
extern float4x4 qtv_matrix[3];
extern int32_t qtv_matrixmode;

// The packed format of the legacy vertex: x, y, z, rhw; diffuse and specular bytes; two texture coordinate pairs.
constexpr uint64_t qtv_vertex_format = 0xEDDDC3B31Full;
// Shader variation bits the bridge uses.
constexpr uint32_t qtv_variation_alpha_test = 1;
constexpr uint32_t qtv_variation_points = 2;
constexpr uint32_t qtv_variation_shadow_receiver = 4;
// The capability the legacy 3D engine enables around objects that receive the shadow.
constexpr uint32_t qtv_cap_shadow_receiver = 0xDEADBEEFu;

// Reserves the constants, makes the buffers, the state block and the white texture's entry, loads the material,
// and from then on runs batches on the renderer. Main thread, with the renderer running.
void qtv_render_initialise();
// Releases all of it and goes back to headless execution.
void qtv_render_terminate();
// The pass a loaded legacy picture draws in, from its normalised name.
uint32_t qtv_pass_for_picture(const char* normalised_name);

void command_glEnable(qtv_command_t& command);
void command_glDisable(qtv_command_t& command);
void command_glBlendFunc(qtv_command_t& command);
void command_glDepthMask(qtv_command_t& command);
void command_glActiveTexture(qtv_command_t& command);
void command_glBindTexture(qtv_command_t& command);
// p0 count, p1 pointer to count 32-bit ids, each written with a new id.
void command_glGenTextures(qtv_command_t& command);
// p0 offset of the name in the batch buffer; p1..p4 pointers to the id, width, height and has-alpha results (all 0 when no picture exists).
void command_glLoadTexture(qtv_command_t& command);
void command_glTexImage2D(qtv_command_t& command);
void command_glCopyTexSubImage2D(qtv_command_t& command);
// p0 count, p1 pointer to count 32-bit ids.
void command_glDeleteTextures(qtv_command_t& command);
void command_glSetPass(qtv_command_t& command);
void command_glVertexPointer(qtv_command_t& command);
void command_glDrawElements(qtv_command_t& command);
void command_glDrawArrays(qtv_command_t& command);
void command_glClear(qtv_command_t& command);
void command_glViewport(qtv_command_t& command);
void command_glMatrixMode(qtv_command_t& command);
void command_glLoadIdentity(qtv_command_t& command);
void command_glScalef(qtv_command_t& command);
void command_glTranslatef(qtv_command_t& command);
void command_glFogColor(qtv_command_t& command);
void command_glSetTarget(qtv_command_t& command);
// Marks the legacy game finished and no longer running.
void command_ExitGame(qtv_command_t& command);

// The headless answer to a picture load: no picture, all four results 0.
void qtv_headless_load_texture(qtv_command_t& command);
// Handlers that need no renderer and run as they are in headless execution.
bool qtv_runs_headless(qtv_handler_t handler);
// Back to the program-start state of the handlers (empty table, ids from 1, identity matrices), for tests.
void qtv_commands_reset();
