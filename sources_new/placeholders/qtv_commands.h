// Stand-in for the bridge's GL-like command handlers until the game-screen work brings the renderer side: the
// handlers exist so the legacy side can name them in its records. They draw nothing; the texture commands answer
// as the renderer would without any picture files: new ids count up from 1, a picture load finds nothing.
#pragma once

#include "sources_new/qtv_bridge.h"

#include <cstdint>

// Last texture id given out; ids count up from 1 and are never reused.
extern int32_t qtv_last_id;

void command_glEnable(qtv_command_t& command);
void command_glDisable(qtv_command_t& command);
void command_glDepthMask(qtv_command_t& command);
void command_glBlendFunc(qtv_command_t& command);
void command_glFogColor(qtv_command_t& command);
void command_glMatrixMode(qtv_command_t& command);
void command_glLoadIdentity(qtv_command_t& command);
void command_glScalef(qtv_command_t& command);
void command_glTranslatef(qtv_command_t& command);
void command_glViewport(qtv_command_t& command);
void command_glClear(qtv_command_t& command);
void command_glActiveTexture(qtv_command_t& command);
void command_glBindTexture(qtv_command_t& command);
void command_glVertexPointer(qtv_command_t& command);
void command_glDrawElements(qtv_command_t& command);
void command_glDrawArrays(qtv_command_t& command);
void command_glSetTarget(qtv_command_t& command);
void command_glCopyTexSubImage2D(qtv_command_t& command);
void command_glSetPass(qtv_command_t& command);
// p0 count, p1 pointer to a u32: writes the next id.
void command_glGenTextures(qtv_command_t& command);
// p0 name, p1..p4 pointers to id, width, height, alpha: writes 0 to all four (no picture exists).
void command_glLoadTexture(qtv_command_t& command);
void command_glTexImage2D(qtv_command_t& command);
void command_glDeleteTextures(qtv_command_t& command);
// Marks the legacy game finished and no longer running.
void command_ExitGame(qtv_command_t& command);
