// What the mixer's source files share: the device record, the audio lock and the music side of the pass.
#pragma once

#include "kxlib/Tools/kxsnd/mixer_ext.h"

#include <tremor/ivorbisfile.h>

namespace kxmixer::detail {

struct device_t {
    int open_count = 0;      // Mix_OpenAudio calls not yet closed
    SDL_AudioDeviceID id = 0; // 0 when opened without a device
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    int samples = 0;
    Uint8 silence = 0;
};
extern device_t device;

// SDL's lock of the device (recursive; SDL holds it around the pass). Without a device nothing runs the pass
// concurrently, so there is nothing to take.
void lock_audio();
void unlock_audio();
class audio_lock {
public:
    audio_lock() { lock_audio(); }
    ~audio_lock() { unlock_audio(); }
    audio_lock(const audio_lock&) = delete;
    audio_lock& operator=(const audio_lock&) = delete;
};
// True while the device exists and SDL runs it (not paused).
bool device_playing();

inline int bytes_per_sample(Uint16 format) { return SDL_AUDIO_BITSIZE(format) / 8; }

// Ogg Vorbis through Tremor, reading an SDL stream that the caller keeps open.
ov_callbacks rwops_callbacks();
// Whether every chunk of the RIFF/WAVE file at the stream's position fits the bytes the stream holds; the
// position is kept. SDL allocates what a chunk claims before it reads it: a header claiming gigabytes of a
// small file would have it allocate them. Sets SDL's error when a chunk does not fit.
bool wave_chunks_fit(SDL_RWops* src);

// Music side, in mixer_music.cpp.
void reset_music_channels();
void mix_music_channels(Uint8* stream, int len);
void free_music_scratch();

} // namespace kxmixer::detail
