// PNG files through our decoder.
#include "fuzz/fuzz_support.h"
#include "kxlib/SDL_image/kximage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    // SDL makes no stream of zero bytes, so an empty input ends here.
    if (!rw) return 0;
    // SDL_FreeSurface ignores null, so a load that yields no surface needs no check.
    if (kximage::IMG_isPNG(rw)) SDL_FreeSurface(kximage::IMG_LoadPNG_RW(rw));
    SDL_RWclose(rw);
    return 0;
}
