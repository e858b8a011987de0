// The GL-like command handlers and the bridge's render state; see the header.
#include "sources_new/qtv_commands.h"

#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/framebuffer.h"
#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kx3d/state_block.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "kxlib/kxres/kxres.h"
#include "sources_new/cutscene.h"
#include "sources_new/qtvscreen.h"

#include <GL/glew.h>
#include <SDL_log.h>

#include <cstring>
#include <string>

// Applies queued GL-like calls to a small emulated state and turns the draw calls into renderer
// draws. A bind copies a table entry into qtv_actx, a vertex pointer call fills qtv_vb, and a draw
// then takes its program from the bound entry's pass. Blend, cull and depth changes are gathered
// in qtv_sb and wait for the next draw, while matrices, fog and variation bits go to the renderer
// at once. The renderer objects exist between qtv_render_initialise and qtv_render_terminate,
// which also switch the executor, so handlers that need them run between the two.
resptr<kx3d::vertexbuffer_t> qtv_vb;
resptr<kx3d::indexbuffer_t> qtv_ib;
resptr<kx3d::stateblock_t> qtv_sb;
bool qtv_sbchanged = false;
resptr<kx3d::material_t> qtv_mat;
std::map<uint32_t, qtv_texture_entry_t> qtv_tx;
qtv_texture_entry_t qtv_actx;
// Shared by command_glGenTextures and command_glLoadTexture, so generated and loaded textures
// never get the same id.
int32_t qtv_last_id = 0;
uint32_t qtv_uvmul_ordinal = 0;
uint32_t qtv_fog_ordinal = 0;
float4 qtv_fog{0, 0, 0, 0};
float4x4 qtv_matrix[3];
int32_t qtv_matrixmode = 0;

namespace {

// State-block flag bits of the emulated capabilities.
constexpr uint8_t flag_blend = 0x01;
constexpr uint8_t flag_cull_face = 0x02;
constexpr uint8_t flag_depth_test = 0x08;
constexpr uint8_t flag_depth_mask = 0x10;

// Most ids one Gen or Delete may name; the legacy side asks for one at a time.
constexpr int64_t max_texture_count = 65536;

// Passes whose missing program was reported already (one line per pass and material).
uint64_t reported_passes = 0;

// Views the state block's flags as one byte, so a capability can be switched with a mask. The
// masks above must match the bit order of flags_t; the assertion checks its size alone. Needs a
// non-null qtv_sb, which set_sb_flag tests first.
uint8_t& sb_flags() {
    static_assert(sizeof(kx3d::stateblock_t::flags_t) == 1);
    return *reinterpret_cast<uint8_t*>(&qtv_sb->m_flags);
}

// Changes one flag and leaves the others: flags 0x09 with 0x02 switched on become 0x0B, and with
// 0x01 then switched off 0x0A. Nothing reaches the renderer here; draw() applies the block when it
// sees qtv_sbchanged. Without a state block the change is dropped.
void set_sb_flag(uint8_t bit, bool on) {
    if (!qtv_sb) return;
    uint8_t& flags = sb_flags();
    flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit);
    qtv_sbchanged = true;
}

// Reads the renderer's current bits and writes them back with one changed, so alpha test and
// shadow receiver can be switched independently.
void set_variation_bit(uint32_t bit, bool on) {
    const uint32_t bits = kx3d::get_shader_variation();
    kx3d::set_shader_variation(on ? bits | bit : bits & ~bit);
}

void publish_fog() { kx3d::set_constant(qtv_fog_ordinal, qtv_fog); }

// The model-view matrix goes to the view constant; projection and texture matrices to the projection constant.
void publish_matrix() {
    const uint32_t ordinal =
        qtv_matrixmode == 0 ? kx3d::m_default_ordinal_view_matrix : kx3d::m_default_ordinal_proj_matrix;
    kx3d::set_constant(ordinal, qtv_matrix[qtv_matrixmode]);
}

void enable(uint32_t capability, bool on) {
    switch (capability) {
    case GL_CULL_FACE: set_sb_flag(flag_cull_face, on); break;
    case GL_DEPTH_TEST: set_sb_flag(flag_depth_test, on); break;
    case GL_BLEND: set_sb_flag(flag_blend, on); break;
    case GL_FOG:
        // The colour stays in x, y and z, so fog that is disabled and enabled again keeps its
        // colour.
        qtv_fog.w = on ? 1.0f : 0.0f;
        publish_fog();
        break;
    case GL_ALPHA_TEST: set_variation_bit(qtv_variation_alpha_test, on); break;
    case qtv_cap_shadow_receiver: set_variation_bit(qtv_variation_shadow_receiver, on); break;
    default: break; // texturing, lighting and the rest have no emulated state
    }
}

// The count of a Gen or Delete, or 0 (after a log line) for one that names no ids or absurdly many.
uint32_t texture_count(const qtv_command_t& command, const char* handler) {
    // The low 32 bits are read as signed, so a count of 0xFFFFFFFF becomes -1 and is refused
    // instead of running over four billion ids. Callers loop up to the answer, so 0 also keeps
    // them from touching a null id pointer.
    const int64_t count = int64_t(int32_t(command.paramlist[0]));
    if (count < 1 || count > max_texture_count || !command.paramlist[1]) {
        SDL_Log("%s: %lld ids at %p refused", handler, static_cast<long long>(count),
                reinterpret_cast<void*>(command.paramlist[1]));
        return 0;
    }
    return uint32_t(count);
}

// The bytes [offset, offset + size) of the batch buffer, or null when they are not all inside it (a refused
// reservation answers an offset past any buffer).
const uint8_t* batch_bytes(uint64_t offset, uint64_t size) {
    // Compares the size with what is left after the offset, because offset + size could wrap
    // around: qtv_glbuffer_invalid plus 8 would be 7. With a buffer of 262144 bytes, 8 bytes at
    // 262140 are refused, as 4 remain there.
    if (offset > qtv_glbuffer.size() || size > qtv_glbuffer.size() - offset) return nullptr;
    return qtv_glbuffer.data() + offset;
}

// A power of two shares no bit with its predecessor: 64 & 63 is 0, while 12 & 11 is 8. Zero passes
// too.
bool is_pow2(uint32_t v) { return (v & (v - 1)) == 0; }

// The draws' common frame: state block, program of the active pass, point variation for one draw.
template <class Draw>
void draw(uint32_t mode, Draw&& issue) {
    const uint32_t pass = qtv_actx.pass;
    kx3d::shader_program_t* program =
        qtv_mat && pass < kx3d::material_t::max_passes ? qtv_mat->m_passes[pass].program : nullptr;
    if (!program || !program->is_valid()) {
        // Without the bridge material's program for the pass there is nothing to draw with.
        const uint64_t bit = pass < 64 ? uint64_t(1) << pass : uint64_t(1) << 63;
        if (!(reported_passes & bit)) {
            reported_passes |= bit;
            SDL_Log("qtv: no program for pass %u in render/qtv.material; its draws are skipped", pass);
        }
        return;
    }
    // Several state changes between two draws are applied once, here. A draw skipped above leaves
    // the flag set, so the change still reaches the next draw that has a program.
    if (qtv_sbchanged) {
        kx3d::invalidate_stateblock();
        kx3d::set_stateblock(qtv_sb);
        qtv_sbchanged = false;
    }
    kx3d::set_shader_program(program);
    const uint32_t variation = kx3d::get_shader_variation();
    // The point bit is added for this draw and the saved value is put back afterwards: variation 1
    // becomes 3 and then 1 again, so the alpha test stays on.
    if (mode == GL_POINTS) kx3d::set_shader_variation(variation | qtv_variation_points);
    issue();
    kx3d::set_shader_variation(variation);
    // Back to a scale of 1 and an offset of 0, so a uv_mul set for one draw does not leak into the
    // next.
    kx3d::set_constant(qtv_uvmul_ordinal, float4(1, 1, 0, 0));
}

// The texture a TexImage2D or CopyTexSubImage2D may write into: the active entry's, when it is a texture the
// legacy side was given and not the white texture every id-0 entry shares.
kx3d::texture_t* writable_active_texture(const char* handler) {
    kx3d::texture_t* texture = qtv_actx.texture;
    if (!texture || texture == kx3d::m_white_texture) {
        SDL_Log("%s: no texture of its own is bound; refused", handler);
        return nullptr;
    }
    return texture;
}

} // namespace

void qtv_render_initialise() {
    qtv_uvmul_ordinal = kx3d::get_constant_ordinal(string_hash_t("uv_mul"), 1);
    qtv_fog_ordinal = kx3d::get_constant_ordinal(string_hash_t("qtv_fog"), 1);
    qtv_vb.create();
    // Both buffers start empty; command_glVertexPointer and command_glDrawElements upload their
    // contents.
    qtv_vb->initialise(0, qtv_vertex_format, false, nullptr);
    qtv_ib.create();
    qtv_ib->initialise(0, 0, false, false, nullptr);
    qtv_sb.create();
    qtv_sb->m_depth_func = GL_LEQUAL;
    // Source times one plus destination times zero: until the first glBlendFunc, a blended draw
    // simply replaces what is there.
    qtv_sb->m_src_blend = GL_ONE;
    qtv_sb->m_dst_blend = GL_ZERO;
    qtv_sbchanged = true;
    const uint32_t opaque = kx3d::m_default_ordinal_opaque_pass;
    qtv_actx = {kx3d::m_white_texture, opaque};
    qtv_tx[0] = qtv_actx;
    qtv_mat = kxres::get_resource<kx3d::material_t>(string_hash_t(std::string("render/qtv.material")),
                                                     kxres::flag_load | kxres::flag_create_empty);
    reported_passes = 0;
    // Comes last, so no batch reaches the renderer's handlers before the objects they use exist.
    qtv_set_executor(&qtv_gl_executor);
}

void qtv_render_terminate() {
    // Comes first, so no later batch runs the renderer's handlers on released objects. qtv_actx
    // holds its own reference to a texture and is cleared along with the table. qtv_last_id stays,
    // so ids go on counting if the renderer is initialised again.
    qtv_set_executor(nullptr);
    qtv_actx = {};
    qtv_tx.clear();
    qtv_mat = nullptr;
    qtv_sb = nullptr;
    qtv_vb = nullptr;
    qtv_ib = nullptr;
}

// Looks for each part anywhere in the name, and the first match wins. The parts are spelled with
// underscores because command_glLoadTexture replaces dots first: "charset.bmp" arrives as
// "charset_bmp" and gets the FONT pass.
uint32_t qtv_pass_for_picture(const char* name) {
    static const struct {
        const char* part;
        const char* pass;
    } rules[] = {{"charset_bmp", "FONT"}, {"xx_bmf", "VIDEO"}, {"ethcldbp_bmp", "CLOUD"}};
    for (const auto& rule : rules)
        if (std::strstr(name, rule.part)) return kx3d::material_t::get_pass_ordinal(string_hash_t(rule.pass));
    return kx3d::m_default_ordinal_opaque_pass;
}

void command_glEnable(qtv_command_t& command) { enable(uint32_t(command.paramlist[0]), true); }
void command_glDisable(qtv_command_t& command) { enable(uint32_t(command.paramlist[0]), false); }

void command_glBlendFunc(qtv_command_t& command) {
    if (!qtv_sb) return;
    qtv_sb->m_src_blend = uint32_t(command.paramlist[0]);
    qtv_sb->m_dst_blend = uint32_t(command.paramlist[1]);
    qtv_sbchanged = true;
}

void command_glDepthMask(qtv_command_t& command) { set_sb_flag(flag_depth_mask, command.paramlist[0] != 0); }

// Has no effect: command_glBindTexture sets the diffuse texture whichever unit was selected.
void command_glActiveTexture(qtv_command_t&) {}

void command_glBindTexture(qtv_command_t& command) {
    // An unknown id gets an empty entry through operator[], and the white texture is set in its
    // place. qtv_actx is a copy, so a later change to the table entry is not seen until the id is
    // bound again.
    qtv_actx = qtv_tx[uint32_t(command.paramlist[1])];
    kx3d::texture_t* texture = qtv_actx.texture;
    kx3d::set_texture(kx3d::m_default_ordinal_diffuse_texture, texture ? texture : static_cast<kx3d::texture_t*>(kx3d::m_white_texture));
}

void command_glGenTextures(qtv_command_t& command) {
    const uint32_t count = texture_count(command, "command_glGenTextures");
    auto* ids = reinterpret_cast<uint32_t*>(command.paramlist[1]);
    for (uint32_t i = 0; i < count; ++i) {
        // Each id gets a texture object of its own, still without an image; command_glTexImage2D
        // fills it once the id is bound. The ids are written straight into the caller's memory,
        // which has to stay valid until the batch has run.
        qtv_texture_entry_t entry;
        entry.texture.create();
        entry.pass = kx3d::m_default_ordinal_opaque_pass;
        ids[i] = uint32_t(++qtv_last_id);
        qtv_tx[ids[i]] = entry;
    }
}

void command_glLoadTexture(qtv_command_t& command) {
    const char* legacy_name = qtv_glbuffer_text(command.paramlist[0]);
    resptr<kx3d::texture_t> texture;
    std::string name;
    if (legacy_name) {
        name = stringhelper::fixup(legacy_name);
        // The extension becomes part of the file name, so pictures that differ in it alone stay
        // apart: "logo.bmp" is looked up as "dataraw/logo_bmp.pvr".
        for (char& c : name)
            if (c == '.') c = '_';
        texture = kxres::get_resource<kx3d::texture_t>(string_hash_t("dataraw/" + name + ".pvr"), kxres::flag_load);
    }
    if (!texture) {
        // Without its picture every letter of a font, or a whole panel, draws as a solid block: say which file. A
        // RAW slot is a hit map, which has no picture to find.
        const bool hit_map = name.size() > 4 && name.compare(name.size() - 4, 4, "_raw") == 0;
        if (legacy_name && !hit_map) AssetHelper::ReportFileProblem("dataraw/" + name + ".pvr");
        // Tells the caller that there is no picture by answering 0 for all results; no id is used
        // up.
        qtv_headless_load_texture(command);
        return;
    }
    const uint32_t id = uint32_t(++qtv_last_id);
    qtv_tx[id] = {texture, qtv_pass_for_picture(name.c_str())};
    // The order matches slots 1 to 4. A null result pointer is skipped, so a caller may leave out
    // answers it does not need.
    const uint32_t results[4] = {id, texture->m_width, texture->m_height, texture->m_alpha ? 1u : 0u};
    for (int slot = 1; slot <= 4; ++slot)
        if (auto* out = reinterpret_cast<uint32_t*>(command.paramlist[slot])) *out = results[slot - 1];
}

void qtv_headless_load_texture(qtv_command_t& command) {
    for (int slot = 1; slot <= 4; ++slot)
        if (auto* out = reinterpret_cast<uint32_t*>(command.paramlist[slot])) *out = 0;
}

void command_glTexImage2D(qtv_command_t& command) {
    kx3d::texture_t* texture = writable_active_texture("command_glTexImage2D");
    if (!texture) return;
    // The slots follow glTexImage2D's argument order; target, level, internal format and border
    // are not read.
    const auto width = uint32_t(command.paramlist[3]), height = uint32_t(command.paramlist[4]);
    const auto format = uint32_t(command.paramlist[6]), type = uint32_t(command.paramlist[7]);
    const void* pixels = reinterpret_cast<const void*>(command.paramlist[8]);
    // An image of the same size, format and type is replaced in place, which spares making the
    // texture anew when a picture is updated repeatedly.
    if (texture->is_valid() && texture->m_width == width && texture->m_height == height &&
        texture->m_gl_format == format && texture->m_gl_type == type) {
        texture->update_from_memory(width, height, pixels, 0, 0);
        return;
    }
    // Mipmaps are made when both sides are powers of two: 256 by 128 gets them, 640 by 480 does
    // not.
    const bool mipmaps = is_pow2(width) && is_pow2(height);
    texture->create_from_memory(width, height, format, type, {pixels}, mipmaps, GL_REPEAT, GL_REPEAT, GL_LINEAR,
                                GL_LINEAR, 0, false, false);
}

void command_glCopyTexSubImage2D(qtv_command_t& command) {
    kx3d::texture_t* texture = writable_active_texture("command_glCopyTexSubImage2D");
    if (!texture) return;
    const uint64_t* p = command.paramlist;
    kx3d::gl->ActiveTexture(GL_TEXTURE0);
    kx3d::gl->BindTexture(GL_TEXTURE_2D, texture->m_gl_name);
    kx3d::gl->CopyTexSubImage2D(GLenum(p[0]), GLint(p[1]), GLint(p[2]), GLint(p[3]), GLint(p[4]), GLint(p[5]),
                                GLsizei(p[6]), GLsizei(p[7]));
    // The calls above bind the texture directly in GL, past the renderer, so its record of bound
    // textures must not be relied on afterwards.
    kx3d::invalidate_textures();
}

void command_glDeleteTextures(qtv_command_t& command) {
    const uint32_t count = texture_count(command, "command_glDeleteTextures");
    const auto* ids = reinterpret_cast<const uint32_t*>(command.paramlist[1]);
    // Deleting the bound id leaves qtv_actx alone: its copy keeps the texture and pass until the
    // next bind.
    for (uint32_t i = 0; i < count; ++i)
        if (ids[i] != 0) qtv_tx.erase(ids[i]); // entry 0 is the white texture's and stays
}

void command_glSetPass(qtv_command_t& command) {
    // Takes effect when the id is next bound, since draws read the copy in qtv_actx.
    qtv_tx[uint32_t(command.paramlist[0])].pass = uint32_t(command.paramlist[1]);
}

void command_glVertexPointer(qtv_command_t& command) {
    const uint64_t size = command.paramlist[2], offset = command.paramlist[3];
    const uint8_t* bytes = batch_bytes(offset, size);
    if (!bytes || !qtv_vb) {
        SDL_Log("command_glVertexPointer: %llu bytes at %llu are not in the batch", (unsigned long long)size,
                (unsigned long long)offset);
        return;
    }
    // The upload stays in place for all following draws until the next vertex pointer call; a
    // refused one above leaves the earlier vertices there.
    qtv_vb->upload(size, bytes);
}

void command_glDrawElements(qtv_command_t& command) {
    const auto mode = uint32_t(command.paramlist[0]);
    // The count is widened to 64 bits before it is doubled to bytes (6 indices take 12), so the
    // product cannot wrap. A count of -1 turns into 4294967295 indices, more than the batch buffer
    // may hold, and is refused.
    const uint64_t count = uint32_t(command.paramlist[1]), offset = command.paramlist[3];
    const uint8_t* indices = batch_bytes(offset, count * 2);
    if (!indices || !qtv_ib) {
        SDL_Log("command_glDrawElements: %llu indices at %llu are not in the batch", (unsigned long long)count,
                (unsigned long long)offset);
        return;
    }
    // The upload sits inside the callback, so a draw without a program does not touch the index
    // buffer.
    draw(mode, [&] {
        qtv_ib->upload(count * 2, indices);
        kx3d::set_vertexbuffer(qtv_vb);
        kx3d::set_indexbuffer(qtv_ib);
        kx3d::draw_indexed_primitives(mode, uint32_t(count), 0);
    });
}

void command_glDrawArrays(qtv_command_t& command) {
    const auto mode = uint32_t(command.paramlist[0]), count = uint32_t(command.paramlist[2]);
    draw(mode, [&] {
        kx3d::set_vertexbuffer(qtv_vb);
        kx3d::draw_primitives(mode, count);
    });
}

void command_glClear(qtv_command_t&) {}

void command_glViewport(qtv_command_t& command) {
    const uint64_t* p = command.paramlist;
    kx3d::gl->Viewport(GLint(p[0]), GLint(p[1]), GLsizei(p[2]), GLsizei(p[3]));
}

void command_glMatrixMode(qtv_command_t& command) {
    // Only the three matrices exist; any other mode would index past them.
    const uint64_t mode = command.paramlist[0];
    // GL numbers the three modes consecutively, 0x1700 to 0x1702, which gives indices 0 to 2.
    // Selecting a matrix publishes nothing; the next load, scale or translate does.
    if (mode >= GL_MODELVIEW && mode <= GL_TEXTURE) qtv_matrixmode = int32_t(mode - GL_MODELVIEW);
}

void command_glLoadIdentity(qtv_command_t&) {
    qtv_matrix[qtv_matrixmode] = float4x4();
    publish_matrix();
}

void command_glScalef(qtv_command_t& command) {
    qtv_matrix[qtv_matrixmode].scale(command.get_float(0), command.get_float(1), command.get_float(2));
    publish_matrix();
}

void command_glTranslatef(qtv_command_t& command) {
    float4x4 t;
    t.set_translate(float3(command.get_float(0), command.get_float(1), command.get_float(2)));
    float4x4& m = qtv_matrix[qtv_matrixmode];
    // The product needs a matrix of its own because m is one of its operands. The operand order
    // matters: swapped, a translation after a scale would give a different result.
    float4x4 product;
    product.mul(t, m);
    m = product;
    publish_matrix();
}

void command_glFogColor(qtv_command_t& command) {
    // Red is in the lowest byte and the top byte is ignored: 0x00FF8000 gives red 0, green 128/255
    // or about 0.5, and blue 1. The enable value in w is left as it is.
    const auto colour = uint32_t(command.paramlist[0]);
    qtv_fog.x = float(colour & 0xFF) / 255.0f;
    qtv_fog.y = float((colour >> 8) & 0xFF) / 255.0f;
    qtv_fog.z = float((colour >> 16) & 0xFF) / 255.0f;
    publish_fog();
}

void command_glSetTarget(qtv_command_t& command) {
    qtvscreen* screen = qtvscreen::instance;
    if (!screen) return;
    // 1 begins the shadow pass and any other value ends it. The two must alternate, because
    // savedprojection holds a single matrix and the framebuffer push needs its pop.
    if (command.paramlist[0] == 1) {
        screen->savedprojection = kx3d::m_proj_matrix;
        kx3d::push_framebuffer_viewport();
        // Without a shadow target (shadows off) the pass draws to the screen, still paired with its pop.
        if (kx3d::framebuffer_t* target = screen->shadowTarget()) kx3d::set_framebuffer(target, 0xFFFFFFFFu);
        kx3d::clear(kx3d::color4f(1, 1, 1, 1), 1.0f, 0,
                    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        float4x4 projection;
        // Maps 0 to 256 in x and y onto the clip range: 0/128 - 1 is -1 and 256/128 - 1 is 1.
        projection.scale(1.0f / 128, 1.0f / 128, 1);
        projection.set_translate(float3(-1, -1, 0));
        kx3d::set_transform_matrices(nullptr, nullptr, &projection, nullptr);
    } else {
        kx3d::pop_framebuffer_viewport();
        kx3d::set_transform_matrices(nullptr, nullptr, &screen->savedprojection, nullptr);
    }
}

void command_ExitGame(qtv_command_t&) {
    // qtv_finished ends the main thread's loop in qtv_lockstep::run, and qtv_running ends the
    // legacy game's own loop.
    qtv_finished = true;
    qtv_running = false;
}

bool qtv_runs_headless(qtv_handler_t handler) {
    // Handlers are recognised by function address. One belongs here only if it works without the
    // objects made by qtv_render_initialise. command_glLoadTexture is absent because it needs the
    // renderer's resources; qtv_headless_load_texture answers in its place.
    static const qtv_handler_t handlers[] = {command_glGenTextures, command_glDeleteTextures, command_glSetPass,
                                             command_glMatrixMode,  command_ExitGame,         command_SwapBuffers,
                                             command_OpenBink,      command_PlayBink,         command_CloseBink};
    for (qtv_handler_t h : handlers)
        if (h == handler) return true;
    return false;
}

void qtv_commands_reset() {
    // Releases the renderer objects and empties the table; the lines below reset what it leaves
    // behind. The values are assigned without being published, so no renderer constant is written.
    qtv_render_terminate();
    qtv_last_id = 0;
    qtv_fog = float4(0, 0, 0, 0);
    for (float4x4& m : qtv_matrix) m = float4x4();
    qtv_matrixmode = 0;
    qtv_sbchanged = false;
    reported_passes = 0;
}
