// Stand-in for the drawing of one legacy frame; see the header.
#include "sources_base/placeholders/frame_drawing.h"

#include "sources_base/ddutil.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

bool MouseKirajzolasLetiltva = false;
int32_t Mouse_Tipus = 0;

void UpdateFrame() {
    Placeholder_Record("UpdateFrame");
    DDLapoz();
}

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             MouseKirajzolasLetiltva = false;
                             Mouse_Tipus = 0;
                         }),
                         true);
} // namespace
