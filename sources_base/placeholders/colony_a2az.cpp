// Stand-in for the colony module's article helper; see the header.
#include "sources_base/placeholders/colony_a2az.h"

#include "sources_base/qtvmain.h"
#include "sources_base/routines_texts.h"

namespace {
constexpr int language_hungarian = 4;
} // namespace

CString a2az(const char* text) { return Lang == language_hungarian ? Magyar_a2az_konverter(text) : CString(text); }
