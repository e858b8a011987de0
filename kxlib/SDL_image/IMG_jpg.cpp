// The JPEG entry of the image loader: the whole file handed to the jpgd layer, which decodes straight into the
// pixels of a new 32-bit surface.
#include "kxlib/SDL_image/jpgd.h"
#include "kxlib/SDL_image/kximage.h"

#include <SDL.h>

#include <climits>
#include <cstdint>
#include <vector>

extern "C" unsigned char* decompress_jpeg_image_from_memory_c(const unsigned char* data, int size, int* width,
                                                             int* height, int* components, int requested,
                                                             unsigned char* out) {
    return jpgd::decompress_jpeg_image_from_memory(data, size, width, height, components, requested, out);
}

namespace kximage {

SDL_Surface* IMG_LoadJPG_RW(SDL_RWops* src) {
    if (!src) return nullptr;
    const Sint64 start = SDL_RWtell(src);
    const Sint64 end = SDL_RWseek(src, 0, RW_SEEK_END);
    if (start < 0 || end <= start || end - start > INT_MAX) return nullptr;
    int size = int(end - start);

    const unsigned char* data = nullptr;
    std::vector<unsigned char> copy;
    if (src->type == SDL_RWOPS_MEMORY || src->type == SDL_RWOPS_MEMORY_RO) {
        data = src->hidden.mem.base + start;
    } else {
        if (SDL_RWseek(src, start, RW_SEEK_SET) != start) return nullptr;
        copy.resize(size_t(size));
        size = int(SDL_RWread(src, copy.data(), 1, copy.size()));
        data = copy.data();
    }

    unsigned char* const header_only = reinterpret_cast<unsigned char*>(uintptr_t(1));
    int width = 0, height = 0, components = 0;
    if (jpgd::decompress_jpeg_image_from_memory(data, size, &width, &height, &components, 4, header_only) !=
        header_only)
        return nullptr;
    if (width <= 0 || height <= 0 || uint32_t(width) > max_image_dimension ||
        uint32_t(height) > max_image_dimension)
        return nullptr;

    // The pixels are decoded into memory of our own before a surface takes them: a surface would be cleared
    // whole first, and a file of a few bytes may claim a gigabyte of pixels before its data runs out. Pages the
    // decoder never reaches are never touched.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    unsigned char* pixels = static_cast<unsigned char*>(SDL_malloc(bytes));
    if (!pixels) return nullptr;
    SDL_Surface* surface = nullptr;
    if (jpgd::decompress_jpeg_image_from_memory(data, size, &width, &height, &components, 4, pixels) == pixels)
        surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        SDL_free(pixels);
        return nullptr;
    }
    // The surface owns the pixels from here: SDL_FreeSurface releases them with SDL_free.
    surface->flags &= ~Uint32(SDL_PREALLOC);
    return surface;
}

} // namespace kximage
