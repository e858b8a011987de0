// The mixer's four music channels: music loading (Ogg Vorbis through Tremor, WAVE from memory), the built-in
// player with fades and loops, hooks, finished hooks and the level meter.
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/Tools/kxsnd/mixer_internal.h"

#include "kxlib/stdh/clock.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace kxmixer {

// Plays up to four pieces of music at once into the device's buffer. Mix_LoadMUS_RW picks a
// decoder by the data's first four bytes and wraps it with fade counters in a Mix_Music;
// Mix_FadeInMusicPos2, where the play calls lead, attaches that to a music_state record. In a
// pass, mix_music_channels walks the records and calls their mix_func, by default music_mixer,
// which advances the fade, pulls bytes from the decoder and restarts or halts it at its end. The
// audio thread uses the same records, so the public calls change them under the device lock. The
// device must be open before music starts, as the decoders convert to its format in play().
music_state_t music_state[MUSIC_CHANNELS];
double music_loop_point = 0;
Uint8* musictempbuffer = nullptr;
int musictemplength = 0;

using detail::audio_lock;
using detail::device;

namespace {

// One decoder. get_audio fills (or adds into) a buffer of device frames and answers the bytes it left unfilled.
class music_player_t {
public:
    virtual ~music_player_t() = default;
    virtual void play() { m_playing = true; }
    virtual void stop() { m_playing = false; }
    virtual bool playing() const { return m_playing; }
    void set_volume(int right, int left) {
        m_right = right;
        m_left = left;
    }
    virtual int get_audio(Uint8* stream, int len) = 0;
    // Moves to a position in seconds; false when the music cannot.
    virtual bool seek(double position) = 0;
    virtual double duration() const { return 0.0; }

protected:
    bool m_playing = false;
    int m_right = MIX_MAX_VOLUME;
    int m_left = MIX_MAX_VOLUME;
};

// Decodes block by block: refill() puts converted bytes in m_pending and get_audio() hands them
// out from m_pos, so a decoded block may span several passes.
class ogg_player_t : public music_player_t {
public:
    ~ogg_player_t() override {
        if (m_converter) SDL_FreeAudioStream(m_converter);
        if (m_opened) ov_clear(&m_file);
    }

    bool open(SDL_RWops* src) {
        if (ov_open_callbacks(src, &m_file, nullptr, 0, detail::rwops_callbacks()) != 0) return false;
        // Set before the stream's properties are checked, so that a stream rejected below is still
        // cleared by the destructor, while one that failed to open is not.
        m_opened = true;
        const vorbis_info* info = ov_info(&m_file, -1);
        if (!info || info->channels < 1 || info->channels > 8 || info->rate < 1) return false;
        m_channels = info->channels;
        m_rate = int(info->rate);
        return true;
    }
    bool opened() const { return m_opened; }

    // Also restarts a loop on the audio thread, where the converter is kept unless the device changed.
    void play() override {
        music_player_t::play();
        // The device's format is known only now; a stream of the device's own rate and layout needs no converter.
        if (m_made_for.freq != device.frequency || m_made_for.format != device.format ||
            m_made_for.channels != device.channels) {
            if (m_converter) SDL_FreeAudioStream(m_converter);
            m_converter = nullptr;
            // Tremor decodes to signed 16-bit samples in the machine's byte order, so the device
            // must match that format too before the bytes can be used as they are.
            if (device.format != AUDIO_S16SYS || device.channels != m_channels || device.frequency != m_rate)
                m_converter = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(m_channels), m_rate, device.format,
                                                 Uint8(device.channels), device.frequency);
            m_made_for.freq = device.frequency;
            m_made_for.format = device.format;
            m_made_for.channels = Uint8(device.channels);
        }
        // Without this, a restart would first play bytes left over from the previous run. It does
        // not move the decoder: callers seek after play().
        drop_pending();
    }

    int get_audio(Uint8* stream, int len) override {
        while (len > 0 && m_playing) {
            if (m_pos >= m_pending.size() && !refill()) {
                m_playing = false;
                break;
            }
            const int n = int(std::min<size_t>(size_t(len), m_pending.size() - m_pos));
            // At full volume the bytes replace what is in the buffer, otherwise they are added to
            // it. Both give the same sound only on a silent buffer, which is why
            // mix_music_channels sends further channels through a scratch buffer. The final 1
            // means one output sample per source sample, phase 0.
            if (m_right == MIX_MAX_VOLUME && m_left == MIX_MAX_VOLUME)
                std::memcpy(stream, m_pending.data() + m_pos, size_t(n));
            else
                SDL_MixAudio2(stream, m_pending.data() + m_pos, Uint32(n), m_right, m_left, 1);
            m_pos += size_t(n);
            stream += n;
            len -= n;
        }
        return len;
    }

    bool seek(double position) override {
        // Tremor counts time in whole milliseconds, so 1.5 seconds becomes 1500.
        if (ov_time_seek(&m_file, ogg_int64_t(position * 1000.0)) != 0) return false;
        // Bytes decoded at the old position, also those still inside the converter, must not be
        // heard after the jump.
        drop_pending();
        return true;
    }

    double duration() const override {
        // The total over all logical bitstreams, in milliseconds; a negative answer is an error
        // and reads as length 0. The cast is needed because Tremor takes a non-const pointer.
        const ogg_int64_t ms = ov_time_total(const_cast<OggVorbis_File*>(&m_file), -1);
        return ms > 0 ? double(ms) / 1000.0 : 0.0;
    }

private:
    void drop_pending() {
        m_pending.clear();
        m_pos = 0;
        // Must be cleared with the rest: while it is set, refill() no longer reads the file, so a
        // loop or seek after the end would stay silent.
        m_flushed = false;
        if (m_converter) SDL_AudioStreamClear(m_converter);
    }

    // Decodes until some converted frames are ready; false at the end of the stream or on damage.
    bool refill() {
        m_pending.clear();
        m_pos = 0;
        char block[4096];
        for (;;) {
            int bitstream = 0;
            // After the flush the decoder is not asked again; the loop just drains what the
            // converter still holds.
            const long got = m_flushed ? 0 : ov_read(&m_file, block, sizeof block, &bitstream);
            // OV_HOLE reports a gap in the data, after which decoding can go on; other negative
            // results end the music.
            if (got == OV_HOLE) continue;
            if (got < 0) return false;
            if (!m_converter) {
                if (got == 0) return false;
                m_pending.assign(block, block + got);
                return true;
            }
            if (got == 0) {
                // The converter keeps some samples back for resampling. Flushing at the end of the
                // file releases them, so the tail is not cut off. This may take one more refill()
                // to deliver before the next one answers false.
                if (!m_flushed) SDL_AudioStreamFlush(m_converter);
                m_flushed = true;
            } else if (SDL_AudioStreamPut(m_converter, block, int(got)) < 0) {
                return false;
            }
            const int ready = SDL_AudioStreamAvailable(m_converter);
            // A small block may yield nothing yet; the loop then decodes another one rather than
            // report the end.
            if (ready > 0) {
                m_pending.resize(size_t(ready));
                const int taken = SDL_AudioStreamGet(m_converter, m_pending.data(), ready);
                m_pending.resize(size_t(taken > 0 ? taken : 0));
                if (!m_pending.empty()) return true;
            }
            if (m_flushed) return false;
        }
    }

    OggVorbis_File m_file{};
    bool m_opened = false;
    int m_channels = 0;
    int m_rate = 0;
    SDL_AudioStream* m_converter = nullptr;
    SDL_AudioSpec m_made_for{};
    std::vector<Uint8> m_pending;
    size_t m_pos = 0;
    bool m_flushed = false;
};

// WAVE music is read whole and converted to the device's format when it starts.
class wav_player_t : public music_player_t {
public:
    // m_file was allocated by SDL's WAVE loader, so SDL has to free it; m_samples is a separate,
    // converted copy.
    ~wav_player_t() override { SDL_FreeWAV(m_file); }

    bool open(SDL_RWops* src) {
        // The check comes first because the loader allocates by the sizes in the header. The 0
        // leaves src open for the caller.
        return detail::wave_chunks_fit(src) && SDL_LoadWAV_RW(src, 0, &m_spec, &m_file, &m_file_len) != nullptr;
    }

    void play() override {
        music_player_t::play();
        m_pos = 0;
        // A loop or a second start on the same device format reuses the converted samples, which
        // keeps restarts on the audio thread cheap.
        if (m_converted_for.freq == device.frequency && m_converted_for.format == device.format &&
            m_converted_for.channels == device.channels)
            return;
        m_samples.clear();
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, m_spec.format, m_spec.channels, m_spec.freq, device.format,
                              Uint8(device.channels), device.frequency) < 0 ||
            Sint64(m_file_len) * cvt.len_mult > INT32_MAX) {
            m_playing = false;
            return;
        }
        m_samples.resize(size_t(m_file_len) * size_t(cvt.len_mult));
        // Converts a copy and keeps m_file as loaded, so the music can be converted again if the
        // device later opens with another format.
        std::memcpy(m_samples.data(), m_file, m_file_len);
        cvt.buf = m_samples.data();
        cvt.len = int(m_file_len);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            m_samples.clear();
            m_playing = false;
            return;
        }
        // The buffer was sized for the largest intermediate step; cut it to the real result, or
        // the excess would be played as sound.
        m_samples.resize(size_t(cvt.needed ? cvt.len_cvt : int(m_file_len)));
        m_converted_for.freq = device.frequency;
        m_converted_for.format = device.format;
        m_converted_for.channels = Uint8(device.channels);
    }

    int get_audio(Uint8* stream, int len) override {
        if (!m_playing) return len;
        const int n = int(std::min<size_t>(size_t(len), m_samples.size() - m_pos));
        // Both sides get the louder of the two volumes, so WAVE music has no balance: right 128
        // with left 40 plays both sides at 128.
        const int volume = std::max(m_right, m_left);
        SDL_MixAudio2(stream, m_samples.data() + m_pos, Uint32(n), volume, volume, 1);
        m_pos += size_t(n);
        // Cleared as the last byte is handed out, so the next halt_or_loop already sees the end
        // and no empty call is needed to find it.
        if (m_pos >= m_samples.size()) m_playing = false;
        return len - n;
    }

    bool seek(double position) override {
        // Only a return to the start is possible. In halt_or_loop the refusal is harmless, as
        // play() has already set m_pos to 0: a loop point has no effect on WAVE music.
        if (position > 0) return false;
        m_pos = 0;
        return true;
    }

private:
    SDL_AudioSpec m_spec{};
    Uint8* m_file = nullptr;
    Uint32 m_file_len = 0;
    std::vector<Uint8> m_samples;
    SDL_AudioSpec m_converted_for{};
    size_t m_pos = 0;
};

// No MIDI player is built: MIDI music starts without sound and counts as playing until it is halted.
class midi_player_t : public music_player_t {
public:
    // Ignores stop() and never ends by itself, so halt_or_loop neither uses up loops nor calls the
    // finished hook for it.
    bool playing() const override { return true; }
    // Answering the full length tells music_mixer that nothing was written, which ends its loop
    // for this pass.
    int get_audio(Uint8*, int len) override { return len; }
    bool seek(double) override { return false; }
};

} // namespace

// The fade state belongs to the music, not to the channel. fade_step counts the steps taken and
// fade_steps is the length of the fade, in mixing passes of ms_per_step each.
struct Mix_Music {
    Mix_MusicType type = MUS_NONE;
    std::unique_ptr<music_player_t> player;
    Mix_Fading fading = MIX_NO_FADING;
    int fade_step = 0;
    int fade_steps = 0;
};

namespace {

bool valid_music_channel(int m) {
    if (m >= 0 && m < MUSIC_CHANNELS) return true;
    SDL_SetError("Invalid music channel");
    return false;
}

void music_mixer(void* udata, Uint8* stream, int len);

// Detaches the music without freeing it; volumes, loops and hooks of the channel stay. The caller
// holds the audio lock. The finished hook is not called here: only a natural end and a completed
// fade-out call it, not a halt, a replacement or a free.
void halt_channel(int m) {
    music_state_t& s = music_state[m];
    if (s.music) {
        s.music->player->stop();
        s.music->fading = MIX_NO_FADING;
    }
    s.music = nullptr;
    s.level = 0;
    // A request for the level lasts for one piece of music and must be made again after the next
    // start.
    s.level_wanted = 0;
}

// True while the channel still plays: a finished player restarts while loops remain, else the channel halts.
bool halt_or_loop(int m) {
    music_state_t& s = music_state[m];
    if (!s.music) return false;
    if (s.music->player->playing()) return true;
    if (s.loops == 0) {
        halt_channel(m);
        // Called after the channel is emptied, so the hook sees it free and may start new music
        // there, which sounds from the next pass. It runs inside the pass, on the audio thread
        // with the device locked, and must not wait.
        if (s.finished_hook) s.finished_hook(m);
        return false;
    }
    // Negative counts are left alone and so repeat without end.
    if (s.loops > 0) --s.loops;
    const double restart = (m == 0 && music_loop_point != 0) ? music_loop_point : s.restart_position;
    music_player_t& player = *s.music->player;
    // play() must come before seek(): it readies the converter and drops old bytes, and seek()
    // then places the decoder.
    player.play();
    player.seek(restart);
    return true;
}

void music_mixer(void* udata, Uint8* stream, int len) {
    // For the built-in player udata holds the channel number itself, not a pointer;
    // mix_music_channels packs it the same way.
    const int m = int(reinterpret_cast<intptr_t>(udata));
    music_state_t& s = music_state[m];
    Uint8* out = stream;
    int room = len;
    // Music that ends inside the buffer restarts (or the channel halts) and fills the rest, one round per
    // restart; a loop rather than recursion, as very short music would otherwise nest deeply on the audio
    // thread's small stack.
    while (s.music && s.active) {
        Mix_Music& music = *s.music;
        if (music.fading != MIX_NO_FADING) {
            // Uses the count after the increment, so the first step is already audible. With
            // volume 128 and 4 steps a fade-in gives 32, 64, 96, 128 and a fade-out 96, 64, 32, 0;
            // the round after that ends the fade.
            const int step = music.fade_step++;
            if (step < music.fade_steps) {
                const int f = music.fade_step, steps = music.fade_steps;
                if (music.fading == MIX_FADING_OUT)
                    music.player->set_volume(s.volume_right * (steps - f) / steps, s.volume_left * (steps - f) / steps);
                else
                    music.player->set_volume(f * s.volume_right / steps, f * s.volume_left / steps);
            } else {
                if (music.fading == MIX_FADING_OUT) {
                    halt_channel(m);
                    if (s.finished_hook) s.finished_hook(m);
                    return;
                }
                // A fade-in shorter than one pass has no steps: without this it would stay silent.
                music.player->set_volume(s.volume_right, s.volume_left);
                music.fading = MIX_NO_FADING;
            }
        }
        // Catches music that ended exactly with the previous buffer before any bytes are asked
        // for.
        if (!halt_or_loop(m)) break;
        const int left = s.music->player->get_audio(out, room);
        // Stops when the buffer is full, or when the player wrote nothing, which would otherwise
        // loop forever on empty music. If 1000 of 4096 bytes were written, left is 3096 and the
        // next round continues 1000 bytes further on.
        if (left <= 0 || left >= room || !halt_or_loop(m)) break;
        out += room - left;
        room = left;
    }
    if (s.level_wanted == 1) s.level = SDL_GetAudioBufferLevel(stream, Uint32(len));
}

void (*single_finished_hook)() = nullptr;
void call_single_finished_hook(int) {
    if (single_finished_hook) single_finished_hook();
}

} // namespace

namespace detail {

void reset_music_channels() {
    // Forgets music still attached without stopping or freeing it. The values are positional and
    // must follow the field order of music_state_t.
    for (int m = 0; m < MUSIC_CHANNELS; ++m)
        music_state[m] = music_state_t{0, 0, 0.0, nullptr, MIX_MAX_VOLUME, MIX_MAX_VOLUME, music_mixer, nullptr,
                                       nullptr, 0.0f, 0};
}

void mix_music_channels(Uint8* stream, int len) {
    int mixed = 0;
    for (int m = 0; m < MUSIC_CHANNELS; ++m) {
        music_state_t& s = music_state[m];
        const bool builtin = s.mix_func == music_mixer;
        // Idle channels are skipped before they are counted, so the first one that sounds can
        // write straight to the stream. A hook runs regardless of music or pause.
        if (builtin && (!s.music || !s.active)) continue;
        void* udata = builtin ? reinterpret_cast<void*>(intptr_t(m)) : s.hook_data;
        // The built-in player applies the channel volumes itself, a hook does not. Each volume is
        // at most 128, so the sum is 256 only when both are full.
        const bool scaled = !builtin && s.volume_right + s.volume_left != 2 * MIX_MAX_VOLUME;
        // The first source writes directly into the device buffer. Later ones, and a hook that
        // needs scaling, fill the scratch buffer, which is then added, because a source may
        // overwrite its buffer instead of adding to it.
        if (mixed++ == 0 && !scaled) {
            s.mix_func(udata, stream, len);
            continue;
        }
        if (musictemplength < len) {
            auto* grown = static_cast<Uint8*>(SDL_realloc(musictempbuffer, size_t(len)));
            // If memory runs out, the old buffer stays valid and this channel is silent for the
            // pass.
            if (!grown) continue;
            musictempbuffer = grown;
            musictemplength = len;
        }
        std::memset(musictempbuffer, device.silence, size_t(len));
        s.mix_func(udata, musictempbuffer, len);
        SDL_MixAudio2(stream, musictempbuffer, Uint32(len), builtin ? MIX_MAX_VOLUME : s.volume_right,
                      builtin ? MIX_MAX_VOLUME : s.volume_left, 1);
    }
}

void free_music_scratch() {
    audio_lock lock;
    SDL_free(musictempbuffer);
    musictempbuffer = nullptr;
    // Zeroed together with the pointer: a stale length would make the next pass skip the
    // allocation and write through null.
    musictemplength = 0;
}

} // namespace detail

Mix_Music* Mix_LoadMUS_RW(SDL_RWops* src) {
    if (!src) {
        SDL_SetError("RWops pointer is NULL");
        return nullptr;
    }
    const Sint64 start = SDL_RWtell(src);
    char magic[4];
    if (SDL_RWread(src, magic, 1, 4) != 4) {
        SDL_SetError("Couldn't read from RWops");
        return nullptr;
    }
    // The players parse the file from its header, so the four bytes read for detection are given
    // back.
    SDL_RWseek(src, start, RW_SEEK_SET);
    auto music = std::make_unique<Mix_Music>();
    if (!std::memcmp(magic, "OggS", 4)) {
        auto player = std::make_unique<ogg_player_t>();
        if (!player->open(src)) {
            // Tremor takes no ownership of a stream it failed on, and ov_clear of an unopened file is harmless.
            SDL_SetError("Not an Ogg Vorbis audio stream");
            return nullptr;
        }
        music->type = MUS_OGG;
        music->player = std::move(player);
    } else if (!std::memcmp(magic, "RIFF", 4) || !std::memcmp(magic, "WAVE", 4)) {
        auto player = std::make_unique<wav_player_t>();
        if (!player->open(src)) return nullptr;
        music->type = MUS_WAV;
        music->player = std::move(player);
    } else if (!std::memcmp(magic, "MThd", 4)) {
        music->type = MUS_MID;
        music->player = std::make_unique<midi_player_t>();
    } else {
        SDL_SetError("Unrecognized music format");
        return nullptr;
    }
    return music.release();
}

// Waits for a fade-out of this music to end, then detaches it from its channels and deletes it.
// Call it without holding the audio lock: the lock is recursive, so the unlock in the wait would
// release one level only and the pass could never finish the fade.
void Mix_FreeMusic(Mix_Music* music) {
    if (!music) return;
    {
        audio_lock lock;
        for (int m = 0; m < MUSIC_CHANNELS; ++m) {
            if (music_state[m].music != music) continue;
            while (music->fading == MIX_FADING_OUT && detail::device_playing()) {
                detail::unlock_audio();
                kxclock::delay(100);
                detail::lock_audio();
            }
            // Checked again because the channel may have been emptied or given other music while
            // the lock was released.
            if (music_state[m].music == music) halt_channel(m);
        }
    }
    // No channel refers to the music any more, so the audio thread cannot reach it and the lock is
    // not needed.
    delete music;
}

Mix_MusicType Mix_GetMusicType(const Mix_Music* music) {
    if (music) return music->type;
    audio_lock lock;
    // Without an argument, answers for the highest channel that has music: with channels 0 and 2
    // in use, that of channel 2.
    for (int m = MUSIC_CHANNELS - 1; m >= 0; --m)
        if (music_state[m].music) return music_state[m].music->type;
    return MUS_NONE;
}

double Mix_GetMusicDuration(Mix_Music* music) {
    if (!music || music->type != MUS_OGG) return 0.0;
    audio_lock lock; // the audio thread may be decoding the same file
    return music->player->duration();
}

// Answers the louder of the two previous volumes. If either argument is negative nothing changes,
// so -1 serves as a query; values above 128 are cut to 128.
int Mix_VolumeMusic2(int right, int left, int m) {
    if (!valid_music_channel(m)) return 0;
    audio_lock lock;
    music_state_t& s = music_state[m];
    const int previous = std::max(s.volume_right, s.volume_left);
    if (right >= 0 && left >= 0) {
        s.volume_right = std::min(right, MIX_MAX_VOLUME);
        s.volume_left = std::min(left, MIX_MAX_VOLUME);
        // Heard from the next pass. During a fade the next step recomputes the player's volume
        // from the new channel volumes.
        if (s.music) s.music->player->set_volume(s.volume_right, s.volume_left);
    }
    return previous;
}

int Mix_PlayMusic2(Mix_Music* music, int loops, int m) { return Mix_FadeInMusicPos2(music, loops, 0, m, 0.0); }

int Mix_FadeInMusic2(Mix_Music* music, int loops, int ms, int m) {
    return Mix_FadeInMusicPos2(music, loops, ms, m, 0.0);
}

int Mix_FadeInMusicPos2(Mix_Music* music, int loops, int ms, int m, double position) {
    if (!valid_music_channel(m)) return -1;
    // Also protects the division by ms_per_step below.
    if (ms_per_step == 0) {
        SDL_SetError("Audio device hasn't been opened");
        return -1;
    }
    if (!music) {
        SDL_SetError("music parameter was NULL");
        return -1;
    }

    audio_lock lock;
    music_state_t& s = music_state[m];
    // A fade-out in progress is let finish, but only while the device runs: a paused device never ends it.
    while (s.music && s.music->fading == MIX_FADING_OUT && detail::device_playing()) {
        detail::unlock_audio();
        kxclock::delay(100);
        detail::lock_audio();
    }
    s.active = 1;
    // 1 is taken as 0, and both play once. Other positive values count restarts: 2 gives three
    // plays in all.
    s.loops = loops == 1 ? 0 : loops;
    s.level = 0;
    s.level_wanted = 0;
    // Must precede the fade setup: if the same music is being restarted, halting it afterwards
    // would clear its new fade.
    if (s.music) halt_channel(m);
    music->fading = ms ? MIX_FADING_IN : MIX_NO_FADING;
    music->fade_step = 0;
    // Rounds down: with 23 ms per pass, 1000 ms gives 43 steps and 10 ms gives 0, in which case
    // the first pass goes straight to full volume.
    music->fade_steps = ms / ms_per_step;
    s.music = music;
    music_player_t& player = *music->player;
    if (music->fading == MIX_FADING_IN)
        player.set_volume(0, 0);
    else
        player.set_volume(s.volume_right, s.volume_left);
    if (music->type != MUS_WAV && music->type != MUS_MID && music->type != MUS_OGG) {
        SDL_SetError("Can't play unknown music type");
        s.music = nullptr;
        return -1;
    }
    player.play();
    if (position > 0) {
        if (!player.seek(position)) {
            SDL_SetError("Position not implemented for music type");
            halt_channel(m);
            return -1;
        }
    } else {
        // play() does not rewind the decoder, so Ogg music that was played before would otherwise
        // go on from where it stopped.
        player.seek(0);
    }
    return 0;
}

int Mix_HaltMusic2(int m) {
    if (!valid_music_channel(m)) return 0;
    audio_lock lock;
    if (music_state[m].music) halt_channel(m);
    return 0;
}

int Mix_FadeOutMusic2(int ms, int m) {
    if (!valid_music_channel(m)) return 0;
    if (ms_per_step == 0) {
        SDL_SetError("Audio device hasn't been opened");
        return 0;
    }
    if (ms <= 0) {
        Mix_HaltMusic2(m);
        return 1;
    }
    audio_lock lock;
    Mix_Music* music = music_state[m].music;
    if (!music) return 0;
    // Rounds up, so even the shortest fade-out has one step: with 23 ms per pass, 1000 ms gives 44
    // steps and 10 ms gives 1.
    const int steps = (ms + ms_per_step - 1) / ms_per_step;
    const int old_steps = music->fade_steps;
    // Carries the progress of a running fade over to the new length, so the volume does not jump.
    // With 20 new steps, step 10 of a 40-step fade-out becomes step 5. Step 10 of a 40-step
    // fade-in, at a quarter of the volume, becomes 31 * 20 / 40 = 15, which leaves about a quarter
    // to fade. A fade-in with no steps starts over, which also avoids dividing by zero.
    if (music->fading == MIX_NO_FADING || old_steps <= 0)
        music->fade_step = 0;
    else if (music->fading == MIX_FADING_OUT)
        music->fade_step = music->fade_step * steps / old_steps;
    else
        music->fade_step = (old_steps - music->fade_step + 1) * steps / old_steps;
    music->fading = MIX_FADING_OUT;
    music->fade_steps = steps;
    return 1;
}

Mix_Fading Mix_FadingMusic2(int m) {
    if (!valid_music_channel(m)) return MIX_NO_FADING;
    audio_lock lock;
    return music_state[m].music ? music_state[m].music->fading : MIX_NO_FADING;
}

void Mix_PauseMusic2(int m) {
    if (!valid_music_channel(m)) return;
    audio_lock lock;
    // Stops the built-in player, and any fade with it; a hook on the channel keeps being called.
    music_state[m].active = 0;
    music_state[m].level = 0;
}

void Mix_ResumeMusic2(int m) {
    if (!valid_music_channel(m)) return;
    audio_lock lock;
    music_state[m].active = 1;
}

int Mix_PausedMusic2(int m) {
    if (!valid_music_channel(m)) return 0;
    audio_lock lock;
    // Looks only at the flag, so a channel that has not started anything since the reset also
    // counts as paused.
    return music_state[m].active == 0 ? 1 : 0;
}

int Mix_PlayingMusic2(int m) {
    if (!valid_music_channel(m)) return 0;
    audio_lock lock;
    const music_state_t& s = music_state[m];
    // While loops remain, a player that has just run out still counts, as the next pass restarts
    // it. Paused music counts as playing too.
    return s.music && (s.loops != 0 || s.music->player->playing()) ? 1 : 0;
}

void Mix_RewindMusic2(int m) { Mix_SetMusicPosition2(m, 0.0); }

int Mix_SetMusicPosition2(int m, double position) {
    if (!valid_music_channel(m)) return -1;
    audio_lock lock;
    Mix_Music* music = music_state[m].music;
    if (!music) {
        SDL_SetError("Music isn't playing");
        return -1;
    }
    // Accepts Ogg music only, so Mix_RewindMusic2 leaves WAVE and MIDI music as it is and sets
    // SDL's error.
    if (music->type == MUS_OGG && music->player->seek(position)) return 0;
    SDL_SetError("Position not implemented for music type");
    return -1;
}

void Mix_HookMusic2(mix_func_t mix_func, void* arg, int m) {
    if (!valid_music_channel(m)) return;
    audio_lock lock;
    // Null brings back the built-in player. Music attached to the channel stays there while a hook
    // is installed but does not advance, and goes on from the same place afterwards.
    music_state[m].mix_func = mix_func ? mix_func : music_mixer;
    music_state[m].hook_data = mix_func ? arg : nullptr;
}

void* Mix_GetMusicHookData2(int m) {
    if (!valid_music_channel(m)) return nullptr;
    audio_lock lock;
    return music_state[m].hook_data;
}

void Mix_HookMusicFinished2(music_finished_t music_finished, int m) {
    if (!valid_music_channel(m)) return;
    audio_lock lock;
    music_state[m].finished_hook = music_finished;
}

int Mix_VolumeMusic(int volume) { return Mix_VolumeMusic2(volume, volume, 0); }
int Mix_PlayMusic(Mix_Music* music, int loops) { return Mix_PlayMusic2(music, loops, 0); }
int Mix_FadeInMusic(Mix_Music* music, int loops, int ms) { return Mix_FadeInMusic2(music, loops, ms, 0); }
int Mix_FadeInMusicPos(Mix_Music* music, int loops, int ms, double position) {
    return Mix_FadeInMusicPos2(music, loops, ms, 0, position);
}
int Mix_HaltMusic() { return Mix_HaltMusic2(0); }
int Mix_FadeOutMusic(int ms) { return Mix_FadeOutMusic2(ms, 0); }
Mix_Fading Mix_FadingMusic() { return Mix_FadingMusic2(0); }
void Mix_PauseMusic() { Mix_PauseMusic2(0); }
void Mix_ResumeMusic() { Mix_ResumeMusic2(0); }
void Mix_RewindMusic() { Mix_RewindMusic2(0); }
int Mix_PausedMusic() { return Mix_PausedMusic2(0); }
int Mix_PlayingMusic() { return Mix_PlayingMusic2(0); }
int Mix_SetMusicPosition(double position) { return Mix_SetMusicPosition2(0, position); }
void Mix_HookMusic(mix_func_t mix_func, void* arg) { Mix_HookMusic2(mix_func, arg, 0); }
void* Mix_GetMusicHookData() { return Mix_GetMusicHookData2(0); }
void Mix_HookMusicFinished(void (*music_finished)()) {
    audio_lock lock;
    single_finished_hook = music_finished;
    // Locks again inside the lock held here, which works because it is recursive. The outer lock
    // keeps a pass from running between the change of the plain hook and that of its adapter.
    Mix_HookMusicFinished2(music_finished ? call_single_finished_hook : nullptr, 0);
}

} // namespace kxmixer
