// One asset file through the decoding layer (plain, "neXk", "pcXk" or "ecXk"), read whole and then in
// pieces around seeks, as the renderer's readers do.
#include "fuzz/fuzz_support.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    fuzz::asset_files_t files;
    files.add("gfx/file.bin", std::string(reinterpret_cast<const char*>(data), size));
    fuzz::drain(AssetHelper::OpenFile("gfx/file.bin", "rb", 0));

    SDL_RWops* rw = AssetHelper::OpenFile("gfx/file.bin", "rb", 0);
    if (!rw) return 0;
    const Sint64 length = SDL_RWsize(rw);
    unsigned char piece[5000];
    for (Sint64 at : {length / 2, Sint64(4000), length - 3, Sint64(0)}) {
        SDL_RWseek(rw, at, RW_SEEK_SET);
        SDL_RWread(rw, piece, 1, sizeof piece);
    }
    SDL_RWseek(rw, 7, RW_SEEK_END);
    SDL_RWread(rw, piece, 3, 3);
    SDL_RWclose(rw);
    return 0;
}
