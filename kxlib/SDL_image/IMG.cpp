// The typed image loader: SDL2_image's fixed list of formats, in its order, with our PNG and JPEG entries in
// place of its own and only the formats the program uses compiled in.
#include "kxlib/SDL_image/kximage.h"

#include <SDL.h>
#include <SDL_image.h>

namespace kximage {
namespace {

struct format_t {
    const char* type;
    int (*is)(SDL_RWops* src); // null: the format has no magic and is chosen by the type hint alone
    SDL_Surface* (*load)(SDL_RWops* src);
};

const format_t formats[] = {
    {"TGA", nullptr, ::IMG_LoadTGA_RW},
    {"CUR", ::IMG_isCUR, ::IMG_LoadCUR_RW},
    {"ICO", ::IMG_isICO, ::IMG_LoadICO_RW},
    {"BMP", ::IMG_isBMP, ::IMG_LoadBMP_RW},
    {"JPG", ::IMG_isJPG, kximage::IMG_LoadJPG_RW},
    {"PNG", kximage::IMG_isPNG, kximage::IMG_LoadPNG_RW},
};

} // namespace

SDL_Surface* IMG_LoadTyped_RW(SDL_RWops* src, int freesrc, const char* type) {
    if (!src) {
        SDL_SetError("Passed a NULL data source");
        return nullptr;
    }
    if (SDL_RWseek(src, 0, RW_SEEK_CUR) < 0) {
        SDL_SetError("Can't seek in this data source");
        if (freesrc) SDL_RWclose(src);
        return nullptr;
    }
    for (const format_t& f : formats) {
        if (f.is ? !f.is(src) : !type || SDL_strcasecmp(type, f.type) != 0) continue;
        SDL_Surface* image = f.load(src);
        if (freesrc) SDL_RWclose(src);
        return image;
    }
    if (freesrc) SDL_RWclose(src);
    SDL_SetError("Unsupported image format");
    return nullptr;
}

} // namespace kximage
