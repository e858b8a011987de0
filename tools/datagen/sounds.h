// The data generator's sounds: short tones and noises for the interface and scene sounds, and looping pieces for
// the music slots, as float samples. The sound program (sounds_main.cpp) encodes them to Ogg Vorbis; it is a
// program of its own because libvorbis must not share a process with the library's decoder.
#pragma once

#include <string>
#include <vector>

namespace datagen {

constexpr int sound_rate = 22050;

struct sound_recipe_t {
    std::string path; // under the set's root, e.g. "dataraw/sounds/ingame/click1.ogg"
    int channels;     // 1, or 2 for the music
    int milliseconds;
};

// Every sound of the set, in a fixed order.
const std::vector<sound_recipe_t>& sound_recipes();
// The samples of one recipe (frames x channels, interleaved, within -1..1); the same every run.
std::vector<float> sound_samples(const sound_recipe_t& recipe);
// Writes every sound under root with jobs threads (at least 1); false, after one line on stderr per failure,
// when a file could not be encoded or written. Only the sound program links it.
bool encode_sounds(const std::string& root, int jobs);

} // namespace datagen
