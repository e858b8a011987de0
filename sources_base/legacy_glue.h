// The legacy side's small doors into the library: file opens through the asset layer, stream sizes and the
// legacy file-name rule.
#pragma once

#include <cstdint>

struct SDL_RWops;

// Opens a file through the asset layer; ":direct:" names pass unchanged, others are lower-cased with '\' turned
// into '/'. Null when nothing could be opened. The caller closes the stream.
SDL_RWops* SDL_openfile(const char* name, const char* mode);
// The stream's size (its own size operation; -1 when it cannot tell).
int64_t SDL_filelength(SDL_RWops* stream);
// The name lower-cased (A to Z) with '\' turned into '/', in one static buffer that the next call overwrites;
// null for a name of 512 characters or more.
char* KXL_GetRealName(const char* name);
