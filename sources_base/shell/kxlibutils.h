// The legacy side's small doors into the library: file opens through the asset layer, stream sizes, the legacy
// file-name rule, the platform message window, the user data folder and the capture of a screen for its
// transition.
#pragma once

#include <cstdint>

struct SDL_RWops;

// Opens a file through the asset layer; ":direct:" names pass unchanged, others are lower-cased with '\' turned
// into '/'. Null when nothing could be opened. The caller closes the stream.
SDL_RWops* SDL_openfile(const char* name, const char* mode);
// The stream's size (its own size operation; -1 when it cannot tell).
int64_t SDL_filelength(SDL_RWops* stream);
// Asks the platform for a message window with one "OK" button; does not wait.
void KXL_MessageBox(const char* text, char* title);
// The name lower-cased (A to Z) with '\' turned into '/', in one static buffer that the next call overwrites;
// null for a name of 512 characters or more.
char* KXL_GetRealName(const char* name);
// ":direct:" + the user data folder of that storage type + "/", in a static buffer per type that the next call
// of the same type overwrites.
const char* KX_GetDataDir(bool external);
// Captures the current frame into the capture slot of the screen (picture slot 51 + screen), reallocating its
// texture after a window resize. After a frame's swap and before anything more is drawn the window holds nothing:
// a slot that has a picture keeps it then (only marked loaded, LefoglalKep).
void SaveScreen(int screen);
// The same copy of the frame under way, before its swap (UpdateFrameKept), without the scheduler pass of marking the
// slot: the SaveScreen that follows the frame marks it and keeps the picture.
void KeepWindowBeforeSwap(int screen);
