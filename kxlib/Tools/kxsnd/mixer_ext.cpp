// The mixer's device, sample chunks, sample channels and the mixing pass; music channels are in mixer_music.cpp.
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/Tools/kxsnd/mixer_internal.h"

#include "kxlib/stdh/clock.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kxmixer {

// These settings are read by make_chunk, so a change affects chunks loaded afterwards and leaves
// existing ones as they are. This one stores every loaded chunk with a single channel, whatever
// the source holds.
int KXlib_Mixer_Wav_forcemono = 0;
// Applies only to sources that are mono already; stereo data keeps the device's channel count
// unless forcemono is set.
int KXlib_Mixer_Wav_allowmono = 1;
// A chunk stored with one channel has its rate halved until it is no higher than this, within the
// bounds set in make_chunk.
int KXlib_Mixer_Wav_freqLimit = 100000;
// Permits one more halving when the source's own rate is below the rate chosen so far.
int KXlib_Mixer_Wav_allowhalffreq = 1;
int ms_per_step = 0;

namespace detail {

device_t device;

// With no device id there is no audio thread to exclude, and locking does nothing. SDL lets the
// thread that holds this lock take it again, which the functions below rely on when they call one
// another.
void lock_audio() {
    if (device.id) SDL_LockAudioDevice(device.id);
}
void unlock_audio() {
    if (device.id) SDL_UnlockAudioDevice(device.id);
}
bool device_playing() { return device.id && SDL_GetAudioDeviceStatus(device.id) == SDL_AUDIO_PLAYING; }

namespace {
size_t rw_read(void* ptr, size_t size, size_t nmemb, void* source) {
    // SDL takes the stream first and the buffer second, while the Ogg callback receives the stream
    // last.
    return SDL_RWread(static_cast<SDL_RWops*>(source), ptr, size, nmemb);
}
int rw_seek(void* source, ogg_int64_t offset, int whence) {
    // SDL returns the new position, but the Ogg library expects 0 for success, so any position
    // that is not negative becomes 0.
    return SDL_RWseek(static_cast<SDL_RWops*>(source), offset, whence) < 0 ? -1 : 0;
}
// ov_clear calls this. Doing nothing keeps the SDL stream open, so whoever passed it in still
// decides when it is closed.
int rw_close(void*) { return 0; }
long rw_tell(void* source) { return long(SDL_RWtell(static_cast<SDL_RWops*>(source))); }
} // namespace

ov_callbacks rwops_callbacks() { return ov_callbacks{rw_read, rw_seek, rw_close, rw_tell}; }

// Walks the chunk headers and compares each claimed size with the bytes that remain, without
// reading the contents. The stream is put back where it started, so the loader can read it from
// there.
bool wave_chunks_fit(SDL_RWops* src) {
    const Sint64 start = SDL_RWtell(src), size = SDL_RWsize(src);
    // A stream that cannot tell its size is left to SDL.
    if (start < 0 || size < 0) return true;
    auto chunk_size = [](const Uint8* header) {
        // Each byte is widened before the shift, so a size with its top bit set stays positive
        // instead of turning into a negative 32-bit number.
        return Sint64(header[4]) | Sint64(header[5]) << 8 | Sint64(header[6]) << 16 | Sint64(header[7]) << 24;
    };
    bool fits = true;
    Uint8 header[12];
    // The RIFF chunk itself may claim more than the file holds (SDL reads to the file's end); its chunks may not.
    if (SDL_RWread(src, header, 1, 12) == 12) {
        Sint64 at = start + 12;
        while (fits && SDL_RWread(src, header, 1, 8) == 8) {
            // The size field does not count the 8 header bytes. In a 100-byte file, a chunk at
            // offset 36 has 100 - 44 = 56 bytes left, so a claim of 60 is refused.
            const Sint64 claimed = chunk_size(header), left = size - (at + 8);
            if (claimed > left) {
                // The chunk id has no terminating zero, so the precision of 4 is what stops the
                // print at its end.
                SDL_SetError("WAVE chunk \"%.4s\" claims %lld bytes, the file holds %lld after it", header,
                             static_cast<long long>(claimed), static_cast<long long>(left));
                fits = false;
            }
            // Chunks are padded to an even size.
            at += 8 + claimed + (claimed & 1);
            if (SDL_RWseek(src, at, RW_SEEK_SET) < 0) break;
        }
    }
    SDL_RWseek(src, start, RW_SEEK_SET);
    return fits;
}

} // namespace detail

using detail::audio_lock;
using detail::device;

namespace {

// The same udata goes to both callbacks. The done callback may be null; the effect callback may
// not, and Mix_RegisterEffect refuses it.
struct effect_t {
    Mix_EffectFunc_t callback;
    Mix_EffectDone_t done_callback;
    void* udata;
};

struct channel_t {
    Mix_Chunk* chunk = nullptr;
    // Counts stored bytes, not output bytes: with replication, one stored sample yields several
    // output samples.
    int playing = 0; // bytes left to play
    // The tick at which the channel was paused, or 0 while it is not. Mix_Resume uses it to move
    // the expiry on.
    Uint32 paused = 0;
    // Points into the chunk's abuf and is not owned here, so a chunk must be detached from its
    // channels before its memory goes.
    Uint8* samples = nullptr;
    int volume_right = MIX_MAX_VOLUME;
    int volume_left = MIX_MAX_VOLUME;
    // Repetitions still to start after the current one. A negative value is never counted down and
    // so repeats without end.
    int looping = 0;
    int tag = -1;
    // The tick after which the channel is stopped, or 0 for no limit.
    Uint32 expire = 0;
    Uint32 start_time = 0;
    Mix_Fading fading = MIX_NO_FADING;
    int fade_volume_right = MIX_MAX_VOLUME;
    int fade_volume_left = MIX_MAX_VOLUME;
    int fade_volume_reset_right = MIX_MAX_VOLUME;
    int fade_volume_reset_left = MIX_MAX_VOLUME;
    Uint16 phase = 0; // output samples already made from the next stored sample
    Uint32 fade_length = 0;
    Uint32 ticks_fade = 0;
    std::vector<effect_t> effects;
};

// The audio thread walks this table during a pass, so changes are made under the device lock.
// Resizing can move the elements, so a reference to one does not outlive it.
std::vector<channel_t> mix_channel;
// Channels below this index are skipped when a caller asks for any free channel, but can still be
// played by number.
int reserved_channels = 0;
void (*channel_done_callback)(int) = nullptr;
std::vector<Uint8> effect_buffer; // the copy effects work on; grows to the largest run seen

SDL_version linked_version{1, 2, 13};
int initialised_flags = 0;

// The largest decoded sample data accepted from a file (about 25 minutes of 44.1 kHz stereo); beyond it, and
// wherever a conversion's size would not fit SDL's int lengths, loading fails as out of memory.
constexpr Uint32 max_sample_bytes = 256u << 20;

int num_channels() { return int(mix_channel.size()); }
bool valid_channel(int which) { return which >= 0 && which < num_channels(); }

void remove_all_effects(int which) {
    std::vector<effect_t> effects;
    // The list is emptied before any callback runs, so a callback that registers or removes
    // effects on this channel cannot disturb the loop.
    effects.swap(mix_channel[size_t(which)].effects);
    for (const effect_t& e : effects)
        if (e.done_callback) e.done_callback(which, e.udata);
}

// The channel callback comes first, while the effects are still registered. Neither step touches
// playing or looping; the callers look after those.
void done_playing(int which) {
    if (channel_done_callback) channel_done_callback(which);
    remove_all_effects(which);
}

// The low byte of replication is the number of output samples made from one stored sample. A zero
// counts as 1, which keeps the divisions in mix_run valid.
Uint32 chunk_g(const Mix_Chunk* c) {
    const Uint32 g = c->replication & 0xFF;
    return g ? g : 1;
}
// The second byte is the size of a stored sample in bytes. Mix_QuickLoad_RAW leaves it zero, so
// its data is counted byte by byte.
Uint32 chunk_h(const Mix_Chunk* c) {
    const Uint32 h = (c->replication >> 8) & 0xFF;
    return h ? h : 1;
}

// A chunk plays whole device frames only; false when not one is left.
bool trim_to_frames(Mix_Chunk* chunk) {
    const int frame = detail::bytes_per_sample(device.format) * device.channels;
    if (frame <= 0) return false;
    // For 16-bit stereo a frame is 4 bytes, so a length of 1003 becomes 1000. The chunk itself is
    // shortened, so a second call changes nothing.
    chunk->alen -= chunk->alen % Uint32(frame);
    return chunk->alen != 0;
}

Uint8* run_effects(int which, Uint8* samples, int len) {
    channel_t& c = mix_channel[size_t(which)];
    if (c.effects.empty()) return samples;
    if (effect_buffer.size() < size_t(len)) effect_buffer.resize(size_t(len));
    // Effects write in place. Working on a copy keeps the chunk's own samples unchanged for its
    // next repetition and for other channels that play it.
    std::memcpy(effect_buffer.data(), samples, size_t(len));
    // Effects run in the order they were registered, each on the result of the one before.
    for (const effect_t& e : c.effects) e.callback(which, effect_buffer.data(), len, e.udata);
    // The result lies in the shared buffer and lasts only until the next call, so it must be mixed
    // at once.
    return effect_buffer.data();
}

// Mixes stored samples from src (avail bytes of them) into out, at most room bytes of output, and moves src,
// avail and phase on by what was used. The phase already spent on the first stored sample is taken into account,
// so a run that starts mid-sample never reads past the stored bytes. Returns the output bytes.
int mix_run(int which, Uint8* out, int room, int right, int left, Uint32 g, Uint32 h, Uint8*& src, int& avail,
            Uint16& phase) {
    // With avail = 10, h = 2, g = 2 and phase = 1, five stored samples make ten outputs, one of
    // which is already spent, so nine are left.
    const Sint64 outputs_left = Sint64(Uint32(avail) / h) * g - phase;
    if (outputs_left <= 0) {
        // Less than one stored sample remains. Clearing avail tells the caller that the data is
        // finished.
        avail = 0;
        return 0;
    }
    const int n = int(std::min<Sint64>(outputs_left * h, room));
    // Only with g = 1 do input and output have the same number of bytes. Effects need that, so
    // replicated chunks are mixed without them.
    const Uint8* input = g == 1 ? run_effects(which, src, n) : src;
    SDL_MixAudio2(out, input, Uint32(n), right, left, g | (Uint32(phase) << 16));
    // To go on with the example above, room = 8 gives four outputs: produced is 1 + 4 = 5,
    // consumed is 2, src moves 4 bytes, avail becomes 6 and phase stays 1.
    const Uint32 produced = phase + Uint32(n) / h;
    const Uint32 consumed = produced / g;
    src += consumed * h;
    avail -= int(consumed * h);
    phase = Uint16(produced % g);
    return n;
}

void set_channel_volumes(channel_t& c, int right, int left) {
    // A negative volume leaves that side as it is, so one side can be set alone; larger values are
    // capped.
    if (right >= 0) c.volume_right = std::min(right, MIX_MAX_VOLUME);
    if (left >= 0) c.volume_left = std::min(left, MIX_MAX_VOLUME);
}

void mix_sample_channel(int i, Uint8* stream, int len, Uint32 now) {
    channel_t& c = mix_channel[size_t(i)];
    // A paused channel leaves before the expiry and fade checks, so neither can end it during the
    // pause.
    if (c.paused) return;
    if (c.expire > 0 && c.expire < now) {
        // The state is cleared before done_playing, so a callback that asks about this channel
        // finds it stopped.
        c.playing = 0;
        c.looping = 0;
        c.fading = MIX_NO_FADING;
        c.expire = 0;
        done_playing(i);
    } else if (c.fading != MIX_NO_FADING) {
        // Unsigned subtraction gives the right elapsed time even if the tick counter wraps round
        // between the two readings.
        const Uint32 t = now - c.ticks_fade;
        // A zero fade length ends at once (it would divide by zero below).
        if (t > c.fade_length || c.fade_length == 0) {
            set_channel_volumes(c, c.fade_volume_reset_right, c.fade_volume_reset_left);
            if (c.fading == MIX_FADING_OUT) {
                c.playing = 0;
                c.looping = 0;
                c.expire = 0;
                done_playing(i);
            }
            c.fading = MIX_NO_FADING;
        } else if (c.fading == MIX_FADING_OUT) {
            // The volume falls in a straight line from its level when the fade began: from 128, at
            // 250 of 1000 ms, it is 128 * 750 / 1000 = 96.
            set_channel_volumes(c, int(Uint32(c.fade_volume_right) * (c.fade_length - t) / c.fade_length),
                                int(Uint32(c.fade_volume_left) * (c.fade_length - t) / c.fade_length));
        } else {
            // The rise mirrors the fall: towards 128, at 250 of 1000 ms, it is 128 * 250 / 1000 =
            // 32.
            set_channel_volumes(c, int(Uint32(c.fade_volume_right) * t / c.fade_length),
                                int(Uint32(c.fade_volume_left) * t / c.fade_length));
        }
    }
    if (c.playing <= 0 || !c.chunk) return;

    Mix_Chunk* chunk = c.chunk;
    const Uint32 g = chunk_g(chunk), h = chunk_h(chunk);
    // Channel and chunk volumes multiply, with 128 as full: 64 on both gives 64 * 64 / 128 = 32.
    const int right = c.volume_right * chunk->volume_right / MIX_MAX_VOLUME;
    const int left = c.volume_left * chunk->volume_left / MIX_MAX_VOLUME;
    int used = 0;
    while (c.playing > 0 && used < len) {
        const int n = mix_run(i, stream + used, len - used, right, left, g, h, c.samples, c.playing, c.phase);
        // A run that yields nothing cannot make progress, so the data is treated as finished and
        // the loop ends.
        if (n == 0) c.playing = 0;
        used += n;
        // The end is reported only when no repetition is due, so a looping sound does not announce
        // each pass through its data.
        if (c.playing == 0 && c.looping == 0) done_playing(i);
    }
    // A looping chunk shorter than the rest of the buffer plays whole repetitions back to back.
    while (c.looping && used < len) {
        Uint8* src = chunk->abuf;
        int avail = int(chunk->alen);
        Uint16 phase = 0;
        // The run works on local copies that start at the beginning of the chunk with phase 0; the
        // channel takes over the positions afterwards.
        const int n = mix_run(i, stream + used, len - used, right, left, g, h, src, avail, phase);
        // Starting a repetition uses up one loop, so looping = 2 at the start plays the chunk
        // three times in all.
        if (c.looping > 0) --c.looping;
        c.samples = src;
        c.playing = avail;
        c.phase = phase;
        // A chunk too short for a single sample yields nothing on every repetition, and an endless
        // loop count would never leave this loop.
        if (n == 0) break;
        used += n;
    }
    // Data that ended exactly at the end of the buffer still has its loops to play.
    if (c.playing == 0 && c.looping) {
        if (c.looping > 0) --c.looping;
        c.samples = chunk->abuf;
        c.playing = int(chunk->alen);
        c.phase = 0;
    }
}

// Sets everything that depends on the open device, with an open count of 1. When a real device is
// open the caller holds its lock, so no pass sees a half-written state.
void reset_state(int frequency, Uint16 format, int channels, int samples, SDL_AudioDeviceID id) {
    device.open_count = 1;
    device.id = id;
    device.frequency = frequency;
    device.format = format;
    device.channels = channels;
    device.samples = samples;
    // Unsigned 8-bit audio is silent at its midpoint; the other formats are silent at zero.
    device.silence = format == AUDIO_U8 ? 0x80 : 0x00;
    // The duration of one buffer in whole milliseconds: 1024 samples at 44100 Hz give 1024000 /
    // 44100 = 23. The product is 64-bit so that it cannot overflow.
    ms_per_step = frequency > 0 ? int(Sint64(samples) * 1000 / frequency) : 0;
    music_loop_point = 0;
    detail::reset_music_channels();
    // Every channel starts afresh, so volumes, effects and chunks from an earlier open do not
    // carry over.
    mix_channel.assign(MIX_CHANNELS, channel_t{});
    reserved_channels = 0;
}

// SDL2_mixer keeps its device id to itself: the one that opened during its open is it.
SDL_AudioDeviceID find_new_device(const std::vector<bool>& open_before) {
    for (SDL_AudioDeviceID id = 1; id < open_before.size(); ++id)
        if (!open_before[id] && SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    // Device ids start at 1, so 0 means none was found. The locks then do nothing.
    return 0;
}

// Decoded audio on its way from a loader to make_chunk, which takes over data and either stores it
// in the chunk or frees it.
struct pcm_t {
    Uint8* data = nullptr; // SDL_malloc'd
    Uint32 len = 0;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
};

bool load_wave(SDL_RWops* src, pcm_t& pcm) {
    SDL_AudioSpec spec;
    // The chunk sizes are checked first, and SDL is called only if they fit. The 0 keeps SDL from
    // closing src, which Mix_LoadWAV_RW does itself when asked.
    if (!detail::wave_chunks_fit(src) || !SDL_LoadWAV_RW(src, 0, &spec, &pcm.data, &pcm.len)) return false;
    pcm.frequency = spec.freq;
    pcm.format = spec.format;
    pcm.channels = spec.channels;
    return true;
}

bool load_ogg(SDL_RWops* src, pcm_t& pcm) {
    OggVorbis_File vf;
    if (ov_open_callbacks(src, &vf, nullptr, 0, detail::rwops_callbacks()) != 0) {
        SDL_SetError("OGG bitstream is not valid Vorbis stream!");
        return false;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    // The channel count is later passed on as a Uint8 and the rate is used in conversions, so both
    // are checked here before any decoding.
    if (!info || info->channels < 1 || info->channels > 8 || info->rate < 1) {
        ov_clear(&vf);
        SDL_SetError("OGG bitstream is not valid Vorbis stream!");
        return false;
    }
    std::vector<Uint8> bytes;
    char block[4096];
    int bitstream = 0;
    bool ok = true;
    for (;;) {
        const long got = ov_read(&vf, block, sizeof block, &bitstream);
        if (got == 0) break;
        // OV_HOLE reports a gap in the data. Decoding can go on after it, so it does not end the
        // load.
        if (got == OV_HOLE) continue;
        if (got < 0) {
            // Damage after some audio keeps what decoded; damage before any is a failed load.
            if (bytes.empty()) {
                SDL_SetError("Ogg Vorbis decoding failed");
                ok = false;
            }
            break;
        }
        // The size is tested before the block is added, so the buffer never grows past the limit,
        // however long the stream is.
        if (bytes.size() + size_t(got) > max_sample_bytes) {
            SDL_SetError("Out of memory");
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    // info belongs to vf, so its values are copied out before ov_clear releases them.
    pcm.frequency = int(info->rate);
    pcm.channels = info->channels;
    pcm.format = AUDIO_S16SYS;
    ov_clear(&vf);
    if (!ok) return false;
    if (bytes.empty()) {
        SDL_SetError("Ogg Vorbis stream holds no audio");
        return false;
    }
    pcm.len = Uint32(bytes.size());
    // The samples move to SDL_malloc memory because make_chunk and Mix_FreeChunk release them with
    // SDL_free.
    pcm.data = static_cast<Uint8*>(SDL_malloc(pcm.len));
    if (!pcm.data) {
        SDL_SetError("Out of memory");
        return false;
    }
    std::memcpy(pcm.data, bytes.data(), pcm.len);
    return true;
}

// AIFF and Creative voice files come decoded by SDL2_mixer, already in the device's format.
bool load_by_sdl_mixer(SDL_RWops* src, pcm_t& pcm) {
    ::Mix_Chunk* chunk = ::Mix_LoadWAV_RW(src, 0);
    if (!chunk) return false;
    pcm.len = chunk->alen;
    // An empty chunk still asks for one byte, so a null result can only mean that the allocation
    // failed.
    pcm.data = static_cast<Uint8*>(SDL_malloc(pcm.len ? pcm.len : 1));
    if (pcm.data) std::memcpy(pcm.data, chunk->abuf, pcm.len);
    ::Mix_FreeChunk(chunk);
    if (!pcm.data) {
        SDL_SetError("Out of memory");
        return false;
    }
    // The samples already match the device, so make_chunk converts them only if it chooses mono
    // storage or a lower rate.
    pcm.frequency = device.frequency;
    pcm.format = device.format;
    pcm.channels = device.channels;
    return true;
}

// Stores decoded samples as a chunk: mono where allowed, at a reduced rate where allowed, with the replication
// that expands it back to the device's frames while mixing.
Mix_Chunk* make_chunk(pcm_t& pcm) {
    // g collects every factor by which storage is reduced. Mono 22050 Hz data on a 44100 Hz stereo
    // device gets 2 for the channels and 2 for the halved rate, so g = 4.
    Uint32 g = 1;
    int rate = device.frequency;
    int channels = device.channels;
    if (KXlib_Mixer_Wav_forcemono || (KXlib_Mixer_Wav_allowmono && pcm.channels == 1)) {
        g *= Uint32(device.channels);
        channels = 1;
    }
    if (channels == 1) {
        // g lives in 8 bits: a limit below a few hundred Hz stops halving there.
        while (rate > KXlib_Mixer_Wav_freqLimit && rate > 1 && g <= 64) {
            rate /= 2;
            g *= 2;
        }
        if (KXlib_Mixer_Wav_allowhalffreq && pcm.frequency < rate && g <= 64) {
            rate /= 2;
            g *= 2;
        }
    }
    // Data that already has the stored form is not copied; its buffer becomes the chunk's own.
    if (pcm.format != device.format || pcm.channels != channels || pcm.frequency != rate) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, pcm.format, Uint8(pcm.channels), pcm.frequency, device.format, Uint8(channels),
                              rate) < 0) {
            SDL_free(pcm.data);
            return nullptr;
        }
        // SDL_AudioCVT counts bytes in int. The product is tested in 64 bits before the buffer is
        // sized from it.
        if (Sint64(pcm.len) * cvt.len_mult > INT_MAX) {
            SDL_free(pcm.data);
            SDL_SetError("Out of memory");
            return nullptr;
        }
        cvt.len = int(pcm.len);
        // SDL converts in place, and intermediate steps may need more room than the result, so the
        // buffer holds len * len_mult bytes whatever the final length is.
        cvt.buf = static_cast<Uint8*>(SDL_malloc(size_t(cvt.len) * size_t(cvt.len_mult)));
        if (!cvt.buf) {
            SDL_free(pcm.data);
            SDL_SetError("Out of memory");
            return nullptr;
        }
        std::memcpy(cvt.buf, pcm.data, pcm.len);
        SDL_free(pcm.data);
        if (SDL_ConvertAudio(&cvt) < 0) {
            SDL_free(cvt.buf);
            return nullptr;
        }
        pcm.data = cvt.buf;
        // len_cvt is the length after conversion, which can be far below the size allocated.
        pcm.len = Uint32(cvt.len_cvt);
    }
    auto* chunk = new Mix_Chunk;
    // Marks abuf as owned by the chunk, so Mix_FreeChunk releases it too.
    chunk->allocated = 1;
    chunk->abuf = pcm.data;
    chunk->alen = pcm.len;
    chunk->volume_right = MIX_MAX_VOLUME;
    chunk->volume_left = MIX_MAX_VOLUME;
    // Packs both factors as chunk_g and chunk_h read them: g = 4 with 16-bit samples gives 4 | 2
    // << 8 = 0x204.
    chunk->replication = g | (Uint32(detail::bytes_per_sample(device.format)) << 8);
    pcm.data = nullptr;
    return chunk;
}

// Plays a chunk on a channel (or the first free unreserved one for -1) with the fields common to both starts.
int start_chunk(int which, Mix_Chunk* chunk, int loops, int ticks, bool fade_in, int fade_ms) {
    audio_lock lock;
    if (which == -1) {
        // The search starts after the reserved channels. If all are reserved it ends at once with
        // the same error as when all are busy.
        int i = reserved_channels;
        while (i < num_channels() && mix_channel[size_t(i)].playing > 0) ++i;
        if (i == num_channels()) {
            SDL_SetError("No free channels available");
            return -1;
        }
        which = i;
    }
    if (!valid_channel(which)) {
        SDL_SetError("Invalid channel number");
        return -1;
    }
    const Uint32 now = kxclock::ticks();
    // Starting on a busy channel ends its old sound, so that end is reported first, while the
    // channel still holds the old chunk.
    if (Mix_Playing(which)) done_playing(which);
    channel_t& c = mix_channel[size_t(which)];
    c.samples = chunk->abuf;
    c.playing = int(chunk->alen);
    // This counts the repetitions after the first playing: 0 plays once and -1 repeats until
    // stopped.
    c.looping = loops;
    c.chunk = chunk;
    c.paused = 0;
    c.phase = 0;
    c.fading = MIX_NO_FADING;
    c.start_time = now;
    c.expire = ticks > 0 ? now + Uint32(ticks) : 0;
    if (fade_in) {
        c.fading = MIX_FADING_IN;
        // The present volume becomes both the goal of the fade and the level restored when it
        // ends; the channel itself starts silent.
        c.fade_volume_right = c.fade_volume_reset_right = c.volume_right;
        c.fade_volume_left = c.fade_volume_reset_left = c.volume_left;
        c.volume_right = c.volume_left = 0;
        // A negative time counts as 0, and the next pass then ends the fade at once with the full
        // volume.
        c.fade_length = Uint32(fade_ms > 0 ? fade_ms : 0);
        c.ticks_fade = now;
    }
    return which;
}

} // namespace

const SDL_version* Mix_Linked_Version() { return &linked_version; }

int Mix_Init(int flags) {
    // An unsupported format sets the SDL error, and its bit is absent from the result. Callers
    // must compare the returned flags with those they asked for.
    if (flags & MIX_INIT_FLAC) SDL_SetError("Mixer not built with FLAC support");
    if (flags & MIX_INIT_MOD) SDL_SetError("Mixer not built with MOD support");
    if (flags & MIX_INIT_MP3) SDL_SetError("Mixer not built with MP3 support");
    if (flags & MIX_INIT_FLUIDSYNTH) SDL_SetError("Mixer not built with FluidSynth support");
    initialised_flags |= flags & MIX_INIT_OGG;
    // A call with no flags changes nothing in the set, but it does free the music scratch memory.
    if (flags == 0) detail::free_music_scratch();
    return initialised_flags;
}

void Mix_Quit() {
    detail::free_music_scratch();
    initialised_flags = 0;
}

namespace {

// The audio thread mixes the channel table and the music records: on every way out of the process, exit() from a
// library included, the device stops before their static destructors run. Registered after they were built.
void close_audio_at_exit() {
    while (device.open_count) Mix_CloseAudio();
}

// Another open of the open device with its format, counted under the device's lock (the pass reads the count).
bool count_another_open(Uint16 format, int channels) {
    // Only format and channels are compared. A request that differs just in frequency or buffer
    // size shares the open device as it is.
    if (format != device.format || channels != device.channels) return false;
    audio_lock lock;
    ++device.open_count;
    return true;
}

} // namespace

// A matching second open only raises the count. One that differs first closes the device
// completely, whatever the count was, and then opens it again.
int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    if (device.open_count) {
        if (count_another_open(format, channels)) return 0;
        while (device.open_count) Mix_CloseAudio();
    }
    // A function-local static is initialised once, so reopening the device does not register the
    // exit handler again.
    static const bool exit_handler = std::atexit(close_audio_at_exit) == 0;
    (void)exit_handler;
    // Notes which device ids are in use before the library opens its own, so that find_new_device
    // can tell the new one apart. Slot 0 is not used.
    std::vector<bool> open_before(17);
    for (SDL_AudioDeviceID id = 1; id < open_before.size(); ++id)
        open_before[id] = SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED;
    if (::Mix_OpenAudio(frequency, format, channels, chunksize) < 0) return -1;
    int freq = 0, chans = 0;
    Uint16 fmt = 0;
    ::Mix_QuerySpec(&freq, &fmt, &chans);
    const SDL_AudioDeviceID id = find_new_device(open_before);
    {
        if (id) SDL_LockAudioDevice(id);
        // The pass is hooked only after this, so by its first call the device and channel tables
        // are ready.
        reset_state(freq, fmt, chans, chunksize, id);
        if (id) SDL_UnlockAudioDevice(id);
    }
    ::Mix_HookMusic(mix_pass, nullptr);
    return 0;
}

int open_without_device(int frequency, Uint16 format, int channels, int samples) {
    if (device.open_count) {
        if (count_another_open(format, channels)) return 0;
        while (device.open_count) Mix_CloseAudio();
    }
    // Id 0 means that no device thread exists: locking does nothing, and output is made only when
    // mix_pass is called directly.
    reset_state(frequency, format, channels, samples, 0);
    return 0;
}

void Mix_CloseAudio() {
    if (device.open_count == 0) return;
    {
        audio_lock lock;
        if (device.open_count > 1) {
            // Every successful open needs its own close. Earlier closes only lower the count, and
            // the last one releases everything.
            --device.open_count;
            return;
        }
        // Effects are removed from every channel, including idle ones, so each done callback gets
        // the chance to release its udata.
        for (int i = 0; i < num_channels(); ++i) remove_all_effects(i);
        Mix_HaltMusic2(0);
        Mix_HaltChannel(-1);
    }
    // The lock is released by now. Closing waits for the audio thread, and that thread may need
    // the lock to finish its pass.
    if (device.id) {
        ::Mix_HookMusic(nullptr, nullptr);
        ::Mix_CloseAudio();
    }
    device = detail::device_t{};
    mix_channel.clear();
    ms_per_step = 0;
}

// The outputs are written only while the device is open, and a null pointer skips that value. The
// result is the open count, so 0 means closed.
int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    if (device.open_count) {
        if (frequency) *frequency = device.frequency;
        if (format) *format = device.format;
        if (channels) *channels = device.channels;
    }
    return device.open_count;
}

SDL_AudioDeviceID audio_device() { return device.id; }
void Mix_LockAudio() { detail::lock_audio(); }
void Mix_UnlockAudio() { detail::unlock_audio(); }

void mix_pass(void*, Uint8* stream, int len) {
    if (device.open_count == 0 || len <= 0) return;
    // The stream is overwritten, not added to. Music and sample channels are then mixed on top of
    // the silence.
    std::memset(stream, device.silence, size_t(len));
    detail::mix_music_channels(stream, len);
    // All sample channels share one reading of the clock, so expiries and fades are judged against
    // the same moment throughout a pass.
    const Uint32 now = kxclock::ticks();
    for (int i = 0; i < num_channels(); ++i) mix_sample_channel(i, stream, len, now);
}

int Mix_AllocateChannels(int numchans) {
    // A negative count is a query and changes nothing.
    if (numchans < 0 || numchans == num_channels()) return num_channels();
    audio_lock lock;
    for (int i = numchans; i < num_channels(); ++i) {
        // Channels about to disappear are emptied and halted first, so their callbacks run while
        // the index is still valid.
        remove_all_effects(i);
        Mix_HaltChannel(i);
    }
    // Added channels start with default state, and the surviving ones keep theirs. The lock
    // matters because the table may move in memory here.
    mix_channel.resize(size_t(numchans));
    if (reserved_channels > numchans) reserved_channels = numchans;
    return num_channels();
}

int Mix_ReserveChannels(int num) {
    audio_lock lock;
    reserved_channels = std::clamp(num, 0, num_channels());
    return reserved_channels;
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc) {
    if (!src) {
        SDL_SetError("Mix_LoadWAV_RW with NULL src");
        return nullptr;
    }
    // Every exit from here on goes through this, so src is closed exactly once when freesrc is
    // set, on failure as on success.
    auto finish = [&](Mix_Chunk* chunk) {
        if (freesrc) SDL_RWclose(src);
        return chunk;
    };
    if (device.open_count == 0) {
        SDL_SetError("Audio device hasn't been opened");
        return finish(nullptr);
    }
    char magic[4];
    if (SDL_RWread(src, magic, 1, 4) != 4) {
        SDL_SetError("Unrecognized sound file type");
        return finish(nullptr);
    }
    // The loaders expect the stream at its first byte, so the four bytes just read are given back.
    SDL_RWseek(src, -4, RW_SEEK_CUR);
    pcm_t pcm;
    bool ok = false;
    if (!std::memcmp(magic, "RIFF", 4) || !std::memcmp(magic, "WAVE", 4))
        ok = load_wave(src, pcm);
    else if (!std::memcmp(magic, "OggS", 4))
        ok = load_ogg(src, pcm);
    else if (!std::memcmp(magic, "FORM", 4) || !std::memcmp(magic, "Crea", 4)) {
        // SDL2_mixer decodes only for a device it opened itself.
        if (device.id)
            ok = load_by_sdl_mixer(src, pcm);
        else
            SDL_SetError("Audio device hasn't been opened");
    }
    else {
        SDL_SetError("Unrecognized sound file type");
        return finish(nullptr);
    }
    // Ogg data was limited while it was decoded; this applies the same limit to the other loaders.
    if (ok && pcm.len > max_sample_bytes) {
        SDL_free(pcm.data);
        SDL_SetError("Out of memory");
        ok = false;
    }
    if (!ok) return finish(nullptr);
    return finish(make_chunk(pcm));
}

Mix_Chunk* Mix_QuickLoad_RAW(Uint8* mem, Uint32 len) {
    if (device.open_count == 0) {
        SDL_SetError("Audio device hasn't been opened");
        return nullptr;
    }
    // The chunk refers to mem without copying it, so the caller must keep that memory until the
    // chunk is freed. Nothing is converted: the data has to be in the device's format already.
    return new Mix_Chunk{0, mem, len, MIX_MAX_VOLUME, MIX_MAX_VOLUME, 1};
}

void Mix_FreeChunk(Mix_Chunk* chunk) {
    if (!chunk) return;
    {
        audio_lock lock;
        for (channel_t& c : mix_channel)
            if (c.chunk == chunk) {
                // The channels are detached under the lock, so no pass reads the samples once they
                // are released below. Neither the channel callback nor the effect callbacks run
                // here.
                c.playing = 0;
                c.looping = 0;
                c.chunk = nullptr;
            }
    }
    if (chunk->allocated) SDL_free(chunk->abuf);
    delete chunk;
}

double Mix_GetChunkDuration(Mix_Chunk* chunk) {
    if (!chunk || device.open_count == 0 || device.frequency <= 0 || device.channels <= 0) return 0.0;
    const int bytes = detail::bytes_per_sample(device.format);
    // The stored length is first expanded by g. With g = 4, 88200 bytes on a 16-bit stereo device
    // at 44100 Hz last 88200 * 4 / 44100 / 2 / 2 = 2 seconds.
    return double(chunk->alen) * double(chunk_g(chunk)) / device.frequency / device.channels / bytes;
}

int Mix_Volume2(int which, int right, int left) {
    audio_lock lock;
    if (which == -1) {
        if (num_channels() == 0) return 0;
        int sum = 0;
        for (int i = 0; i < num_channels(); ++i) sum += Mix_Volume2(i, right, left);
        // For all channels the result is the average of their previous volumes, rounded down.
        // Passing -1 for both sides only reads it.
        return sum / num_channels();
    }
    // Channels below -1 are refused like those past the end: either would index outside the table.
    if (!valid_channel(which)) return 0;
    channel_t& c = mix_channel[size_t(which)];
    // One number stands for both sides, so the louder is returned: right 64 and left 128 give 128.
    const int previous = std::max(c.volume_right, c.volume_left);
    set_channel_volumes(c, right, left);
    return previous;
}

int Mix_Volume(int which, int volume) { return Mix_Volume2(which, volume, volume); }

int Mix_VolumeChunk2(Mix_Chunk* chunk, int right, int left) {
    if (!chunk) return -1;
    audio_lock lock; // the pass reads the volumes of a playing chunk
    // Returns the louder side as it was before the change; a negative argument leaves its side
    // alone.
    const int previous = std::max(chunk->volume_right, chunk->volume_left);
    if (right >= 0) chunk->volume_right = Uint8(std::min(right, MIX_MAX_VOLUME));
    if (left >= 0) chunk->volume_left = Uint8(std::min(left, MIX_MAX_VOLUME));
    return previous;
}

int Mix_VolumeChunk(Mix_Chunk* chunk, int volume) { return Mix_VolumeChunk2(chunk, volume, volume); }

int Mix_PlayChannelTimed(int which, Mix_Chunk* chunk, int loops, int ticks) {
    if (!chunk) {
        SDL_SetError("Tried to play a NULL chunk");
        return -1;
    }
    audio_lock lock; // the chunk may be playing on another channel already
    // Trimming alters the chunk's length, so it happens under the same lock that start_chunk takes
    // again, with no pass in between.
    if (!trim_to_frames(chunk)) {
        SDL_SetError("Tried to play a chunk with a bad frame");
        return -1;
    }
    return start_chunk(which, chunk, loops, ticks, false, 0);
}

int Mix_FadeInChannelTimed(int which, Mix_Chunk* chunk, int loops, int ms, int ticks) {
    if (!chunk) return -1;
    audio_lock lock; // the chunk may be playing on another channel already
    if (!trim_to_frames(chunk)) {
        SDL_SetError("Tried to play a chunk with a bad frame");
        return -1;
    }
    // Goes the same way as Mix_PlayChannelTimed, but the channel starts silent and rises over ms.
    // ticks still counts from the start, so the limit includes the fade.
    return start_chunk(which, chunk, loops, ticks, true, ms);
}

int Mix_Playing(int which) {
    audio_lock lock;
    if (which == -1) {
        int count = 0;
        for (const channel_t& c : mix_channel)
            if (c.playing > 0 || c.looping) ++count;
        return count;
    }
    if (!valid_channel(which)) return 0;
    const channel_t& c = mix_channel[size_t(which)];
    // A paused channel keeps its remaining bytes and so still counts as playing. So does one that
    // has run out of data but has loops left.
    return (c.playing > 0 || c.looping) ? 1 : 0;
}

void Mix_Pause(int which) {
    audio_lock lock;
    const Uint32 now = kxclock::ticks();
    for (int i = 0; i < num_channels(); ++i)
        if ((which == -1 || which == i) && mix_channel[size_t(i)].playing > 0) mix_channel[size_t(i)].paused = now;
}

void Mix_Resume(int which) {
    audio_lock lock;
    const Uint32 now = kxclock::ticks();
    for (int i = 0; i < num_channels(); ++i) {
        channel_t& c = mix_channel[size_t(i)];
        if ((which == -1 || which == i) && c.playing > 0 && c.paused) {
            // The time limit excludes the pause: expire 5000, paused at 2000 and resumed at 3500,
            // becomes 6500.
            if (c.expire > 0) c.expire += now - c.paused;
            c.paused = 0;
        }
    }
}

int Mix_Paused(int which) {
    audio_lock lock;
    if (which == -1) {
        int count = 0;
        for (const channel_t& c : mix_channel)
            if (c.paused) ++count;
        return count;
    }
    return valid_channel(which) && mix_channel[size_t(which)].paused ? 1 : 0;
}

int Mix_HaltChannel(int which) {
    audio_lock lock;
    if (which == -1) {
        for (int i = 0; i < num_channels(); ++i) Mix_HaltChannel(i);
        return 0;
    }
    if (!valid_channel(which)) return 0;
    channel_t& c = mix_channel[size_t(which)];
    if (c.playing) {
        // Unlike at the natural end of a sound, playing is still set during the callbacks and is
        // cleared after them.
        done_playing(which);
        c.playing = 0;
        c.looping = 0;
    }
    c.expire = 0;
    if (c.fading != MIX_NO_FADING) {
        // A fade-in cut short would leave the channel at a lowered volume, so the volumes saved by
        // start_chunk are put back.
        c.volume_right = c.fade_volume_reset_right;
        c.volume_left = c.fade_volume_reset_left;
    }
    c.fading = MIX_NO_FADING;
    return 0;
}

int Mix_FadeOutChannel(int which, int ms) {
    if (device.open_count == 0) return 0;
    audio_lock lock;
    if (which == -1) {
        int status = 0;
        for (int i = 0; i < num_channels(); ++i) status += Mix_FadeOutChannel(i, ms);
        return status;
    }
    if (!valid_channel(which)) return 0;
    channel_t& c = mix_channel[size_t(which)];
    // A channel that is idle, silent or already fading out is left alone and not counted, so a
    // repeated call does not restart the fade.
    if (c.playing && (c.volume_right > 0 || c.volume_left > 0) && c.fading != MIX_FADING_OUT) {
        // The fade starts from the present level, so one that interrupts a fade-in goes down from
        // wherever the rise had got to.
        c.fade_volume_right = c.volume_right;
        c.fade_volume_left = c.volume_left;
        c.fading = MIX_FADING_OUT;
        c.fade_length = Uint32(ms > 0 ? ms : 0);
        c.ticks_fade = kxclock::ticks();
        return 1;
    }
    return 0;
}

Mix_Fading Mix_FadingChannel(int which) {
    audio_lock lock;
    return valid_channel(which) ? mix_channel[size_t(which)].fading : MIX_NO_FADING;
}

int Mix_ExpireChannel(int which, int ticks) {
    audio_lock lock;
    int status = 0;
    const Uint32 now = kxclock::ticks();
    for (int i = 0; i < num_channels(); ++i)
        if (which == -1 || which == i) {
            // The limit counts from now, not from the start of the sound, and zero or less removes
            // it. Idle channels are set and counted as well.
            mix_channel[size_t(i)].expire = ticks > 0 ? now + Uint32(ticks) : 0;
            ++status;
        }
    return status;
}

Mix_Chunk* Mix_GetChunk(int which) {
    audio_lock lock;
    // This is the last chunk started on the channel. It stays after the sound ends, until another
    // is started or Mix_FreeChunk clears it.
    return valid_channel(which) ? mix_channel[size_t(which)].chunk : nullptr;
}

void Mix_ChannelFinished(void (*channel_finished)(int)) {
    audio_lock lock;
    // The callback can run on the audio thread during a pass, or on the thread that halts or
    // replaces a sound. A null pointer turns it off.
    channel_done_callback = channel_finished;
}

int Mix_RegisterEffect(int chan, Mix_EffectFunc_t f, Mix_EffectDone_t d, void* arg) {
    // Effects on the finished mix belong to SDL2_mixer, which applies them to its whole output;
    // the list here serves single channels.
    if (chan == MIX_CHANNEL_POST) return ::Mix_RegisterEffect(MIX_CHANNEL_POST, f, d, arg);
    if (!f) {
        SDL_SetError("NULL effect callback");
        return 0;
    }
    audio_lock lock;
    if (!valid_channel(chan)) {
        SDL_SetError("Invalid channel number");
        return 0;
    }
    // The effect lasts until the channel's current sound ends, when done_playing removes the whole
    // list. It has to be registered again for the next one.
    mix_channel[size_t(chan)].effects.push_back({f, d, arg});
    return 1;
}

int Mix_UnregisterEffect(int chan, Mix_EffectFunc_t f) {
    if (chan == MIX_CHANNEL_POST) return ::Mix_UnregisterEffect(MIX_CHANNEL_POST, f);
    audio_lock lock;
    if (!valid_channel(chan)) {
        SDL_SetError("Invalid channel number");
        return 0;
    }
    auto& effects = mix_channel[size_t(chan)].effects;
    // If the same function was registered more than once, only the earliest entry is removed by
    // each call.
    const auto it = std::find_if(effects.begin(), effects.end(), [f](const effect_t& e) { return e.callback == f; });
    if (it == effects.end()) {
        SDL_SetError("No such effect registered");
        return 0;
    }
    // Erasing invalidates the iterator, so the entry is copied first. Its done callback then runs
    // with the effect already off the list.
    const effect_t e = *it;
    effects.erase(it);
    if (e.done_callback) e.done_callback(chan, e.udata);
    return 1;
}

int Mix_UnregisterAllEffects(int chan) {
    if (chan == MIX_CHANNEL_POST) return ::Mix_UnregisterAllEffects(MIX_CHANNEL_POST);
    audio_lock lock;
    if (!valid_channel(chan)) {
        SDL_SetError("Invalid channel number");
        return 0;
    }
    // An empty list counts as success too; only an invalid channel number returns 0.
    remove_all_effects(chan);
    return 1;
}

} // namespace kxmixer
