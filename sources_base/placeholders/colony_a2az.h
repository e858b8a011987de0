// Stand-in for the colony module's article helper until the colony issue lands.
#pragma once

#include "sources_base/cstr.h"

// The text with the Hungarian article a/az fitted to the next word when the language is Hungarian, else unchanged.
CString a2az(const char* text);
