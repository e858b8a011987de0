// The keyframed animation of one model: named clips, each a list of tracks, each track the position, rotation
// and scale keys of one model node. Key k of every track belongs to time k / rate. Models read it from the
// end of their file and pose their nodes from it. Main thread only.
#pragma once

#include "kxlib/Math/kxmath.h"
#include "kxlib/String/string_hash.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kx3d {

class animation_t : public resource_t {
    KXRES_RESOURCE()
  public:
    struct clip_t {
        struct track_t {
            uint32_t node = 0xFFFFFFFFu; // the model node it drives
            std::vector<float3> positions;
            std::vector<quat> rotations;
            std::vector<float3> scales;

            // False (logged) when a key count does not fit the bytes left.
            bool load_from(SDL_RWops* stream, meta_data_t* context);
            void save_to(SDL_RWops* stream) const;
            // The keys around the frame, blended; a component whose key vector is empty is left as it is.
            void sample(float frame, float3& position, quat& rotation, float3& scale) const;
        };

        float rate = 0;   // keys per unit of time
        float length = 0; // a looping clip wraps its time here
        std::vector<track_t> tracks;

        // Replaces the whole clip; false (logged) when a count does not fit the bytes left.
        bool load_from(SDL_RWops* stream, meta_data_t* context);
        void save_to(SDL_RWops* stream) const;
        // The frame sampled at a time: wrapped at length when looping, never below 0, and held at a frame
        // past every key for times beyond them.
        float get_frame(float time, bool loop) const;
    };

    void load_from(SDL_RWops* stream, meta_data_t* context) override;
    void save_to(SDL_RWops* stream) const override;
    // load_from without its last step: false (logged) when a count does not fit the bytes left, leaving the
    // animation partly read. load_from then clears it; the model reader refuses the whole model.
    bool read_chunk(SDL_RWops* stream, meta_data_t* context);

    // In ascending name-hash order; a clip name read twice keeps the later record.
    std::map<string_hash_t, clip_t> clips;
};

} // namespace kx3d
