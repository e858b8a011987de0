// Stand-in for the bridge's GL-like command handlers; see the header.
#include "sources_new/placeholders/qtv_commands.h"

#include "sources_new/qtvscreen.h"

// Answers the renderer's commands without drawing: most handlers do nothing, while those whose
// caller reads a result or relies on a state change still give one. The counter is raised before
// it is handed out, so starting at 0 makes the first id 1.
int32_t qtv_last_id = 0;

void command_glEnable(qtv_command_t&) {}
void command_glDisable(qtv_command_t&) {}
void command_glDepthMask(qtv_command_t&) {}
void command_glBlendFunc(qtv_command_t&) {}
void command_glFogColor(qtv_command_t&) {}
void command_glMatrixMode(qtv_command_t&) {}
void command_glLoadIdentity(qtv_command_t&) {}
void command_glScalef(qtv_command_t&) {}
void command_glTranslatef(qtv_command_t&) {}
void command_glViewport(qtv_command_t&) {}
void command_glClear(qtv_command_t&) {}
void command_glActiveTexture(qtv_command_t&) {}
void command_glBindTexture(qtv_command_t&) {}
void command_glVertexPointer(qtv_command_t&) {}
void command_glDrawElements(qtv_command_t&) {}
void command_glDrawArrays(qtv_command_t&) {}
void command_glSetTarget(qtv_command_t&) {}
void command_glCopyTexSubImage2D(qtv_command_t&) {}
void command_glSetPass(qtv_command_t&) {}

// One call yields one id whatever count the first parameter holds, and a null target still uses up
// an id.
void command_glGenTextures(qtv_command_t& command) {
    auto* id = reinterpret_cast<uint32_t*>(command.paramlist[1]);
    ++qtv_last_id;
    if (id) *id = uint32_t(qtv_last_id);
}

// Each of the four outputs may be null and is then skipped.
void command_glLoadTexture(qtv_command_t& command) {
    for (int slot = 1; slot <= 4; ++slot)
        if (auto* out = reinterpret_cast<uint32_t*>(command.paramlist[slot])) *out = 0;
}

void command_glTexImage2D(qtv_command_t&) {}
void command_glDeleteTextures(qtv_command_t&) {}

void command_ExitGame(qtv_command_t&) {
    qtv_finished = true;
    qtv_running = false;
}
