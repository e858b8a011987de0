// Stand-in for the daily turn of the computer empires; see the header.
#include "sources_base/placeholders/mi.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

void FRISSIT_MI() { Placeholder_Record("FRISSIT_MI"); }

void INIT_MI() { Placeholder_Record("INIT_MI"); }

void FRISSIT_MI_DESIGN(int empire, bool all) { Placeholder_Record("FRISSIT_MI_DESIGN", empire, all); }
void FRISSIT_MI_FEJLESZTES(int empire) { Placeholder_Record("FRISSIT_MI_FEJLESZTES", empire); }

void INIT_MI_KIESETT(int empire) { Placeholder_Record("INIT_MI_KIESETT", empire); }

int32_t MiBirodalomKozeppontX[19], MiBirodalomKozeppontY[19];

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             for (int e = 0; e <= 18; ++e) MiBirodalomKozeppontX[e] = MiBirodalomKozeppontY[e] = 0;
                         }),
                         true);
} // namespace
