// Stand-in for the legacy 2D drawing layer; see the header.
#include "sources_base/placeholders/grafika.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

VagoTipus Vago = {0, 0, 0, 0};

void KiirStr(const char*, int, int, int, int, int, int) {}
void KiirInt(int value, int, int, int, int, int, int colour) { Placeholder_Record("KiirInt", value, colour); }
void Keret(int x, int y, int, int, int) { Placeholder_Record("Keret", x, y); }
void GetCharsetKepAddr(int slot) { Placeholder_Record("GetCharsetKepAddr", slot); }
void LockSurface() { Placeholder_Record("LockSurface"); }
void UnlockSurface() { Placeholder_Record("UnlockSurface"); }
void Frissit2_Grafika() { Placeholder_Record("Frissit2_Grafika"); }

namespace {
const bool registered = (Legacy_RegisterReset([] { Vago = {0, 0, 0, 0}; }), true);
} // namespace
