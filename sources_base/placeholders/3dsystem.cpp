// Stand-in for the legacy 3D engine; see the header.
#include "sources_base/placeholders/3dsystem.h"

#include "sources_base/placeholders/call_log.h"

void* scenevertexlist = nullptr;
void* stackmemblock = nullptr;

void Init3DSystem() { Placeholder_Record("Init3DSystem"); }
void FreeMainXVB() { Placeholder_Record("FreeMainXVB"); }

#include "sources_base/legacy_reset.h"

int32_t rotatedebug;

namespace {
const bool console_registered = (Legacy_RegisterReset([] { rotatedebug = 0; }), true);
} // namespace
