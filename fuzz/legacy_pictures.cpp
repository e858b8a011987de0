// The legacy 2D layer's own picture readers: the first byte picks the reader, the rest is its file. The RAW hit
// maps of the picture slots, read through the hit test's view of them, and the former device layer's decoders
// (filled pictures, 24-bit BMP, 32-bit TGA) with the halving and the 16-bit packing they feed.
#include "fuzz/fuzz_support.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"

#include <cstdlib>
#include <string>

namespace {

void read_hit_map() {
    SetKepName(31, "fuzz.raw");
    const uint8_t* map = GetMouseKepAddr(31);
    if (!map) return;
    // The hit test reads any pixel of the map's rows.
    volatile uint8_t corners = map[0] ^ map[MouseIkonKepSzelesseg - 1] ^ map[MouseIkonKepSzelesseg * 480 - 1];
    (void)corners;
}

void decode_picture() {
    DatFile file;
    file.dopen("pic\\fuzz.bin");
    int w = 0, h = 0, bits = 0;
    bool filled = false;
    uint8_t* pixels = LoadBitmap24(file, &w, &h, &bits, &filled);
    if (!pixels) return;
    if (bits == 24 && !filled) felez(pixels, w, h, w * 3);
    gl_flip_map(pixels, w, h, bits);
    std::free(pixels);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    fuzz::asset_files_t files;
    Legacy_ResetAll();
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        files.add("dataraw/screen/fuzz.raw", file);
        read_hit_map();
    } else {
        files.add("dataraw/pic/fuzz.bin", file);
        decode_picture();
    }
    Legacy_ResetAll();
    return 0;
}
