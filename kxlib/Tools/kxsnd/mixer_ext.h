// The program's mixer. SDL2_mixer opens the device and runs our mixing pass as its music hook, so its post-mix
// effects and post-mix callback follow the pass; the pass itself is ours: sample channels with a right and a left
// volume whose chunks may be stored mono and at a reduced rate (expanded while mixing), and four music channels,
// each with its own music, player or hook, loops, fade, volumes and level meter. The calls keep SDL_mixer's names
// inside this namespace; a music call ending in 2 takes the music channel, its plain twin acts on channel 0.
#pragma once

#include <SDL_audio.h>
#include <SDL_version.h>

#include <cstdint>

struct SDL_RWops;

namespace kxmixer {

enum Mix_Fading { MIX_NO_FADING = 0, MIX_FADING_OUT = 1, MIX_FADING_IN = 2 };
enum Mix_MusicType { MUS_NONE = 0, MUS_CMD, MUS_WAV, MUS_MOD, MUS_MID, MUS_OGG, MUS_MP3 };
enum : int {
    MIX_INIT_FLAC = 0x01,
    MIX_INIT_MOD = 0x02,
    MIX_INIT_MP3 = 0x08,
    MIX_INIT_OGG = 0x10,
    MIX_INIT_FLUIDSYNTH = 0x20,
};
constexpr int MIX_MAX_VOLUME = 128;
constexpr int MIX_CHANNELS = 8;
constexpr int MIX_CHANNEL_POST = -2;
constexpr int MUSIC_CHANNELS = 4;

// A sample chunk. The replication word: bits 0-7 how many output samples each stored sample gives (g), bits
// 8-15 the bytes of one stored sample (h); 0 reads as 1 in both.
struct Mix_Chunk {
    int allocated;
    Uint8* abuf;
    Uint32 alen;
    Uint8 volume_right;
    Uint8 volume_left;
    Uint32 replication;
};

// Music: its type, its player and its fade state. Made by Mix_LoadMUS_RW, freed by Mix_FreeMusic.
struct Mix_Music;

using mix_func_t = void (*)(void* udata, Uint8* stream, int len);
using music_finished_t = void (*)(int music_channel);
using Mix_EffectFunc_t = void (*)(int chan, void* stream, int len, void* udata);
using Mix_EffectDone_t = void (*)(int chan, void* udata);

struct music_state_t {
    int active;           // 1 while the channel runs, 0 while paused
    int loops;            // restarts left; negative repeats without end
    double restart_position;
    Mix_Music* music;
    int volume_right;     // 0..128
    int volume_left;      // 0..128
    mix_func_t mix_func;  // the built-in player unless a hook is installed
    void* hook_data;
    music_finished_t finished_hook;
    float level;          // last measured level of the channel's output, 0..1
    int level_wanted;     // 1 once asked for: every pass then measures it
};
extern music_state_t music_state[MUSIC_CHANNELS];

extern int KXlib_Mixer_Wav_forcemono;
extern int KXlib_Mixer_Wav_allowmono;
extern int KXlib_Mixer_Wav_freqLimit;
extern int KXlib_Mixer_Wav_allowhalffreq;
// When not 0, where looping music on music channel 0 restarts (seconds).
extern double music_loop_point;
extern Uint8* musictempbuffer;
extern int musictemplength;
// Length of one mixing pass in whole milliseconds; 0 while the device is closed.
extern int ms_per_step;

const SDL_version* Mix_Linked_Version();
int Mix_Init(int flags);
void Mix_Quit();

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize);
void Mix_CloseAudio();
// Number of opens of the device, 0 when closed; the outputs are written only when open.
int Mix_QuerySpec(int* frequency, Uint16* format, int* channels);
// Does what Mix_OpenAudio does but opens no SDL device: nothing runs the pass unless the caller calls
// mix_pass. For tests and benchmarks, which mix on a format of their choosing without an audio thread.
int open_without_device(int frequency, Uint16 format, int channels, int samples);
// The mixing pass over one device buffer.
void mix_pass(void* udata, Uint8* stream, int len);
// The SDL device that SDL2_mixer opened, 0 when none (closed, or opened without a device).
SDL_AudioDeviceID audio_device();
// SDL's lock of the mixer's device, held around every pass: callers outside the mixer that read or write mixer
// state the pass uses (music channel records, hook data) take it. Recursive; nothing without a device.
void Mix_LockAudio();
void Mix_UnlockAudio();

int Mix_AllocateChannels(int numchans);
int Mix_ReserveChannels(int num);

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc);
Mix_Chunk* Mix_QuickLoad_RAW(Uint8* mem, Uint32 len);
void Mix_FreeChunk(Mix_Chunk* chunk);
// Length in seconds; 0 for no chunk or while the device is closed.
double Mix_GetChunkDuration(Mix_Chunk* chunk);

int Mix_Volume2(int channel, int right, int left);
int Mix_Volume(int channel, int volume);
int Mix_VolumeChunk2(Mix_Chunk* chunk, int right, int left);
int Mix_VolumeChunk(Mix_Chunk* chunk, int volume);

int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks);
int Mix_FadeInChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ms, int ticks);
int Mix_Playing(int channel);
void Mix_Pause(int channel);
void Mix_Resume(int channel);
int Mix_Paused(int channel);
int Mix_HaltChannel(int channel);
int Mix_FadeOutChannel(int channel, int ms);
Mix_Fading Mix_FadingChannel(int channel);
int Mix_ExpireChannel(int channel, int ticks);
Mix_Chunk* Mix_GetChunk(int channel);
void Mix_ChannelFinished(void (*channel_finished)(int channel));

// Effects of a sample channel run on a copy of its samples while it plays unreplicated chunks; MIX_CHANNEL_POST
// goes to SDL2_mixer's post-mix effects, which run after the pass on the device.
int Mix_RegisterEffect(int chan, Mix_EffectFunc_t f, Mix_EffectDone_t d, void* arg);
int Mix_UnregisterEffect(int chan, Mix_EffectFunc_t f);
int Mix_UnregisterAllEffects(int chan);

// Music reads from src while it plays; the caller keeps src open until the music is freed.
Mix_Music* Mix_LoadMUS_RW(SDL_RWops* src);
void Mix_FreeMusic(Mix_Music* music);
Mix_MusicType Mix_GetMusicType(const Mix_Music* music);
double Mix_GetMusicDuration(Mix_Music* music);

int Mix_VolumeMusic2(int right, int left, int music_channel);
int Mix_PlayMusic2(Mix_Music* music, int loops, int music_channel);
int Mix_FadeInMusic2(Mix_Music* music, int loops, int ms, int music_channel);
int Mix_FadeInMusicPos2(Mix_Music* music, int loops, int ms, int music_channel, double position);
int Mix_HaltMusic2(int music_channel);
int Mix_FadeOutMusic2(int ms, int music_channel);
Mix_Fading Mix_FadingMusic2(int music_channel);
void Mix_PauseMusic2(int music_channel);
void Mix_ResumeMusic2(int music_channel);
int Mix_PausedMusic2(int music_channel);
int Mix_PlayingMusic2(int music_channel);
void Mix_RewindMusic2(int music_channel);
int Mix_SetMusicPosition2(int music_channel, double position);
void Mix_HookMusic2(mix_func_t mix_func, void* arg, int music_channel);
void* Mix_GetMusicHookData2(int music_channel);
void Mix_HookMusicFinished2(music_finished_t music_finished, int music_channel);

int Mix_VolumeMusic(int volume);
int Mix_PlayMusic(Mix_Music* music, int loops);
int Mix_FadeInMusic(Mix_Music* music, int loops, int ms);
int Mix_FadeInMusicPos(Mix_Music* music, int loops, int ms, double position);
int Mix_HaltMusic();
int Mix_FadeOutMusic(int ms);
Mix_Fading Mix_FadingMusic();
void Mix_PauseMusic();
void Mix_ResumeMusic();
void Mix_RewindMusic();
int Mix_PausedMusic();
int Mix_PlayingMusic();
int Mix_SetMusicPosition(double position);
void Mix_HookMusic(mix_func_t mix_func, void* arg);
void* Mix_GetMusicHookData();
void Mix_HookMusicFinished(void (*music_finished)());

// Per-side mixing: adds len bytes of src into dst with the left volume on even and the right volume on odd
// samples (interleaved stereo starts with the left sample). replication: bits 0-15 the factor g (each source
// sample feeds g output samples), bits 16-31 the starting phase. Uses the open device's format; nothing when
// no device is open.
void SDL_MixAudio2(Uint8* dst, const Uint8* src, Uint32 len, int right, int left, Uint32 replication);
void SDL_MixAudioFormat2(Uint8* dst, const Uint8* src, SDL_AudioFormat format, Uint32 len, int right, int left,
                         Uint32 replication);
// Peak-to-peak level of a buffer in the device's format, 0..1; 0 when no device is open or len is 0.
float SDL_GetAudioBufferLevel(const Uint8* buffer, Uint32 len);

} // namespace kxmixer
