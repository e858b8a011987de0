// Stand-in for the texture table; see the header.
#include "sources_base/placeholders/textures.h"

#include "sources_base/3dsystem.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

#include <deque>

namespace {
// A deque never moves its records.
std::deque<textureDescriptor_>& texture_vector() {
    static std::deque<textureDescriptor_> table;
    return table;
}
} // namespace

void textureDescriptor_::load_texture() {
    Placeholder_Record("load_texture");
    loaded |= 1;
    Init();
    Load(path.c_str(), false, requested_frames, false);
}

// Compares full paths one by one, so a repeated name shares one record and keeps the frame count
// of its first request: asking for 4 frames and later for 8 leaves 4. A null name gives TextureDir
// alone as the path.
textureDescriptor_* loadtexture(const char* name, int frames) {
    const std::string path = std::string(TextureDir) + (name ? name : "");
    for (textureDescriptor_& record : texture_vector())
        if (record.path == path) return &record;
    textureDescriptor_& record = texture_vector().emplace_back();
    record.path = path;
    record.requested_frames = frames;
    return &record;
}

void freealltexture() {
    Placeholder_Record("freealltexture");
    for (textureDescriptor_& record : texture_vector())
        if (record.loaded & 1) {
            record.Release();
            // Only bit 0 is cleared and the record stays in the table, so pointers to it remain
            // valid.
            record.loaded &= ~1;
        }
}

namespace {
// The reset destroys the records, so no pointer from loadtexture may be used after it.
const bool registered = (Legacy_RegisterReset([] { texture_vector().clear(); }), true);
} // namespace
