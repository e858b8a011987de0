// Stand-in for the picture slots and the texture record; see the header.
#include "sources_base/placeholders/d3dtex.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

#include <cstring>

// Turns picture loading into log entries: each call is recorded with its slot where it has one,
// and no picture data is read. Only LefoglalKep changes the slot table, and the reset puts it
// back.
void LoadKepToMemory(int slot) { Placeholder_Record("LoadKepToMemory", slot); }
void UnLoadKep(int slot) { Placeholder_Record("UnLoadKep", slot); }
void D3DTexture::Release() { Placeholder_Record("D3DTexture::Release"); }

KEPLEIROTIPUS Kepek[107];

void LefoglalKep(int slot, int, int) {
    Placeholder_Record("LefoglalKep", slot);
    // Slot 0 and slots from 107 up are recorded but leave the table alone.
    if (slot > 0 && slot < 107) Kepek[slot].loaded = true;
}

namespace {
void KepekReset() {
    std::memset(static_cast<void*>(Kepek), 0, sizeof Kepek);
    // Runs after the memset, which would otherwise wipe the -1 marks.
    for (KEPLEIROTIPUS& kep : Kepek) kep.hit_map_width = kep.hit_map_pixel_size = -1;
}
const bool registered = (KepekReset(), Legacy_RegisterReset(&KepekReset), true);
} // namespace
