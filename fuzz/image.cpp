// The typed image loader: the first byte picks the type hint (TGA has no magic and needs it), the rest is
// the file; BMP, icons, cursors and TGA reach Debian's SDL2_image only past our header check.
#include "fuzz/fuzz_support.h"
#include "kxlib/SDL_image/kximage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 1) return 0;
    static const char* const hints[] = {"tga", "bmp", "ico", "cur", "png", "jpg", nullptr};
    const char* hint = hints[data[0] % (sizeof hints / sizeof hints[0])];
    SDL_RWops* rw = SDL_RWFromConstMem(data + 1, int(size - 1));
    if (!rw) return 0;
    SDL_FreeSurface(kximage::IMG_LoadTyped_RW(rw, 1, hint));
    return 0;
}
