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

// The voices: the soldiers' lines of the three speech tables (groups H, B and P, soldiers 1 to 3, voice 3 x group +
// soldier - 1) and the announcer of the ticker and the campaign start (human 9, brutal 10). Each voice says one of
// a few utterances; the game's many line files are copies of them (the sound step writes them).
constexpr int voice_count = 11;
constexpr int voice_utterances = 4;
// The encoded utterance: a path under the sound program's folder ("voices/..."), not a file of the set.
std::string voice_utterance_path(int voice, int utterance);

// Every sound of the set, in a fixed order.
const std::vector<sound_recipe_t>& sound_recipes();
// The samples of one recipe (frames x channels, interleaved, within -1..1); the same every run.
std::vector<float> sound_samples(const sound_recipe_t& recipe);
// Writes every sound under root with jobs threads (at least 1); false, after one line on stderr per failure,
// when a file could not be encoded or written. Only the sound program links it.
bool encode_sounds(const std::string& root, int jobs);

} // namespace datagen
