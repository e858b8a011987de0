// Queued resource loading and image resampling; see the header.
#include "kxlib/Tools/ResourceLoader.h"

#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/kx3d/texture_lookup.h"
#include "kxlib/stdh/clock.h"

#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

std::vector<ResourceLoader::resourceItem> ResourceLoader::resources;
unsigned ResourceLoader::resfront = 0;
bool ResourceLoader::ImmediateMode = true;

void ResourceLoader::AddResource(callback_t callback, const std::string& name, void* user, void* data) {
    if (ImmediateMode) {
        if (callback) callback(user, name, data);
        return;
    }
    resources.push_back({callback, name, user, data});
}

bool ResourceLoader::LoadResources(unsigned budget) {
    const uint32_t start = kxclock::ticks();
    uint32_t last = start;
    const unsigned first = resfront;
    while (resfront < resources.size() && last - start < budget) {
        // A copy: the callback may queue more items, which can move the queue.
        const resourceItem item = resources[resfront];
        if (item.callback) item.callback(item.user, item.name, item.data);
        const uint32_t now = kxclock::ticks();
        SDL_Log("ResourceLoader - resource '%s' has been loaded (%d ms)\n", item.name.c_str(),
                int(now - last));
        ++resfront;
        last = now;
    }
    SDL_Log("ResourceLoader - %d items loaded in %d ms (%d/%d)\n", int(resfront - first),
            int(kxclock::ticks() - start), int(resfront), int(resources.size()));
    return resfront >= resources.size();
}

void ResourceLoader::Reset() {
    resfront = 0;
    resources.clear();
}

void ResourceLoader::Loader_Texture(void* user, const std::string& name, void*) {
    if (!user) return;
    *static_cast<resptr<kx3d::texture_t>*>(user) = kx3d::try_texture(name, 1);
}

void ResourceLoader::Loader_Audio(void* user, const std::string& name, void*) {
    if (!user) return;
    *static_cast<kxmixer::Mix_Chunk**>(user) =
        kxmixer::Mix_LoadWAV_RW(AssetHelper::OpenFile(name, "rb", 0), 1);
}

void cResampler::Resample(char* src, int srcwidth, int srcheight, char* dst, int width, int height,
                          int channels, int dstwidth, int dstheight) {
    if (width <= 0 || height <= 0) return;
    // Without source pixels or channels there is nothing to read.
    if (!src || !dst || srcwidth <= 0 || srcheight <= 0 || channels <= 0) return;
    if (dstwidth <= 0) dstwidth = width;
    if (dstheight <= 0) dstheight = height;
    const int top = (dstheight - height) / 2;
    const int left = (dstwidth - width) / 2;
    const float step_x = float(srcwidth - 1) / float(width) * 0.99999f;
    const float step_y = float(srcheight - 1) / float(height) * 0.99999f;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(src);
    unsigned char* out = reinterpret_cast<unsigned char*>(dst);
    const auto at = [&](int x, int y, int c) {
        return float(in[(size_t(y) * size_t(srcwidth) + size_t(x)) * size_t(channels) + size_t(c)]);
    };
    for (int y = 0; y < height; ++y) {
        // A scaled image larger than the destination is cut to it rather than written around it.
        const int64_t row = int64_t(top) + y;
        if (row < 0 || row >= dstheight) continue;
        const float fy = step_y * float(y);
        const int y0 = int(std::floor(fy));
        const float b = fy - float(y0);
        // A one-pixel-high source has no row below; its weight is 0 there anyway.
        const int y1 = y0 + 1 < srcheight ? y0 + 1 : y0;
        for (int x = 0; x < width; ++x) {
            const int64_t column = int64_t(left) + x;
            if (column < 0 || column >= dstwidth) continue;
            const float fx = step_x * float(x);
            const int x0 = int(std::floor(fx));
            const float a = fx - float(x0);
            const int x1 = x0 + 1 < srcwidth ? x0 + 1 : x0;
            unsigned char* pixel = out + (size_t(row) * size_t(dstwidth) + size_t(column)) * size_t(channels);
            for (int c = 0; c < channels; ++c) {
                const float v = at(x0, y0, c) * (1 - a) * (1 - b) + at(x1, y0, c) * a * (1 - b) +
                                at(x0, y1, c) * (1 - a) * b + at(x1, y1, c) * a * b;
                const int truncated = int(v);
                pixel[c] = static_cast<unsigned char>(truncated > 255 ? 255 : truncated);
            }
        }
    }
}
