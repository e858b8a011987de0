// Animations: the clip file form and the sampling of a clip's keys; see the header.
#include "kxlib/kx3d/animation.h"

#include "kxlib/kx3d/chunk_stream.h"

#include <SDL.h>

#include <cmath>

KXRES_RESOURCE_IMPL(kx3d::animation_t, resource_t)

namespace kx3d {

using namespace chunk;

namespace {

// Bytes of the smallest records: a clip with an empty name and no tracks; a track without keys.
constexpr uint64_t min_clip_bytes = 16;
constexpr uint64_t min_track_bytes = 16;
// Beyond any key index a u32 count allows; also keeps the integer conversion of a huge frame defined.
constexpr float last_frame = 4294967296.0f;

static_assert(sizeof(float3) == 12 && sizeof(quat) == 16, "key blocks are read and written whole");

template <class T>
void write_keys(SDL_RWops* stream, const std::vector<T>& keys) {
    write_u32(stream, uint32_t(keys.size()));
    if (!keys.empty()) SDL_RWwrite(stream, keys.data(), sizeof(T), keys.size());
}

// Keys min(i, n - 1) and min(i + 1, n - 1); false for an empty vector, which has nothing to sample.
template <class T>
bool key_pair(const std::vector<T>& keys, uint64_t i, const T*& a, const T*& b) {
    if (keys.empty()) return false;
    const uint64_t last = keys.size() - 1;
    a = &keys[size_t(i < last ? i : last)];
    b = &keys[size_t(i + 1 < last ? i + 1 : last)];
    return true;
}

} // namespace

// ---- track ---------------------------------------------------------------------------------------------

bool animation_t::clip_t::track_t::load_from(SDL_RWops* stream, meta_data_t*) {
    node = read_u32(stream);
    return read_records(stream, positions, read_u32(stream), "Animation position keys") &&
           read_records(stream, rotations, read_u32(stream), "Animation rotation keys") &&
           read_records(stream, scales, read_u32(stream), "Animation scale keys");
}

void animation_t::clip_t::track_t::save_to(SDL_RWops* stream) const {
    write_u32(stream, node);
    write_keys(stream, positions);
    write_keys(stream, rotations);
    write_keys(stream, scales);
}

void animation_t::clip_t::track_t::sample(float frame, float3& position, quat& rotation, float3& scale) const {
    const uint64_t i = uint64_t(frame);
    const float u = frame - float(i);
    // An empty key vector would be read at index -1 (wrapped): that component is skipped instead.
    const float3 *pa, *pb;
    if (key_pair(positions, i, pa, pb)) position = lerp(*pa, *pb, u);
    const quat *ra, *rb;
    if (key_pair(rotations, i, ra, rb)) rotation = slerp(*ra, *rb, u);
    if (key_pair(scales, i, pa, pb)) scale = lerp(*pa, *pb, u);
}

// ---- clip ----------------------------------------------------------------------------------------------

bool animation_t::clip_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    float values[2];
    if (read_floats(stream, values, 1)) rate = values[0];
    if (read_floats(stream, values + 1, 1)) length = values[1];
    tracks.clear();
    const uint32_t count = read_u32(stream);
    if (!count_fits(stream, count, min_track_bytes, "Animation tracks")) return false;
    tracks.resize(count);
    for (track_t& track : tracks)
        if (!track.load_from(stream, context)) return false;
    return true;
}

void animation_t::clip_t::save_to(SDL_RWops* stream) const {
    write_floats(stream, &rate, 1);
    write_floats(stream, &length, 1);
    write_u32(stream, uint32_t(tracks.size()));
    for (const track_t& track : tracks)
        track.save_to(stream);
}

float animation_t::clip_t::get_frame(float time, bool loop) const {
    if (loop) time = std::fmod(time, length);
    const float frame = time * rate;
    // Not greater than 0 also catches the NaN of a looping clip of length 0.
    if (!(frame > 0)) return 0;
    return frame < last_frame ? frame : last_frame;
}

// ---- animation -----------------------------------------------------------------------------------------

bool animation_t::read_chunk(SDL_RWops* stream, meta_data_t* context) {
    resource_t::load_from(stream, context);
    if (!stream) return true;
    const uint32_t count = read_u32(stream);
    if (!count_fits(stream, count, min_clip_bytes, "Animation clips")) return false;
    for (uint32_t c = 0; c < count; ++c) {
        string_hash_t name;
        name.load_from(stream);
        if (!clips[name].load_from(stream, context)) return false;
    }
    return true;
}

void animation_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    sized_stream_t sized(stream);
    if (!read_chunk(sized.get(), context)) clear();
}

void animation_t::save_to(SDL_RWops* stream) const {
    write_u32(stream, uint32_t(clips.size()));
    for (const auto& [name, clip] : clips) {
        name.save_to(stream);
        clip.save_to(stream);
    }
}

} // namespace kx3d
