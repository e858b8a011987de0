// Stand-in for the legacy 2D drawing layer; see the header.
#include "sources_base/placeholders/grafika.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

// Captures text drawing instead of painting it: KiirStrAlap and KiirStr each append to a log of
// their own, while the other calls go to the call log. The clip edges and the brightness are
// globals read at the moment of each text call, so they must be set before it. The reset restores
// them and empties both text logs.
VagoTipus Vago = {0, 0, 0, 0};
int32_t HatarX1 = 0, HatarY1 = 0, HatarX2 = 639, HatarY2 = 479;
int32_t KiirStrSzinSzorzo = 100;
std::vector<KiirStrRecord> KiirStrAlap_Log;
std::vector<KiirStrRecord> KiirStr_Log;

void KiirStrAlap(const char* text, int x, int y, int field, int font, int flags, int colour) {
    std::string s = text ? text : "";
    // A field of 0 or less keeps the full text; a field of 3 cuts "ABCDE" to "ABC", and shorter
    // text is not padded.
    if (field > 0 && int(s.size()) > field) s.resize(size_t(field));
    std::string visible;
    // Only the bit of value 8 decides, so flags 12 clips and flags 4 does not.
    const bool clipped = (flags & 8) != 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const int left = x + int(i) * KIIRSTR_GLYPH_WIDTH;
        const int right = left + KIIRSTR_GLYPH_WIDTH - 1;
        // A glyph must fit whole between the left and right edges. With the right edge at 639, one
        // starting at 634 ends at 639 and stays, while one starting at 635 is dropped. The top and
        // bottom edges are not tested.
        if (!clipped || (left >= HatarX1 && right <= HatarX2)) visible += s[i];
    }
    KiirStrAlap_Log.push_back({s, visible, x, y, field, font, flags, colour, KiirStrSzinSzorzo});
}

void KiirStr(const char* text, int x, int y, int length, int font, int flags, int colour) {
    const std::string s = text ? text : "";
    // The length is logged but does not cut the text.
    KiirStr_Log.push_back({s, s, x, y, length, font, flags, colour, KiirStrSzinSzorzo});
}
void KiirInt(int value, int, int, int, int, int, int colour) { Placeholder_Record("KiirInt", value, colour); }
void Keret(int x, int y, int, int, int) { Placeholder_Record("Keret", x, y); }
void GetCharsetKepAddr(int slot) { Placeholder_Record("GetCharsetKepAddr", slot); }
void LockSurface() { Placeholder_Record("LockSurface"); }
void UnlockSurface() { Placeholder_Record("UnlockSurface"); }
void Frissit2_Grafika() { Placeholder_Record("Frissit2_Grafika"); }

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             Vago = {0, 0, 0, 0};
                             HatarX1 = HatarY1 = 0;
                             HatarX2 = 639;
                             HatarY2 = 479;
                             KiirStrSzinSzorzo = 100;
                             KiirStrAlap_Log.clear();
                             KiirStr_Log.clear();
                         }), true);
} // namespace

void KiszamolEloreLetaroltSzinek() { Placeholder_Record("KiszamolEloreLetaroltSzinek"); }
