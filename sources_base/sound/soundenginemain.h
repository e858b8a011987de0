// The legacy sound engine: the legacy game names every sound by an integer handle, which this engine turns into
// a sound of the library's sound module. 0 to 99999 are wave slots (samples loaded whole), 100000 + slot are
// stream slots (decoded while playing, on the music channels), 400000 is the one music track; callers keep -1
// for "no sound". Legacy game thread only (start-up and shut-down on the main thread): no lock.
#pragma once

#include "kxlib/kxres/resource.h"

#include <string>

namespace kxsnd {
class sound_t;
}

// Result codes of the handle operations.
enum : int { SE_OK = 0, SE_OUT_OF_MEMORY = 4 };

// Handle ranges.
enum : int { SE_FIRST_STREAM = 100000, SE_MUSIC_HANDLE = 400000 };

// Bits of LoadWave's flags; the other bits are the caller's own.
enum : int { SE_LOAD_STREAM = 2, SE_LOAD_MUSIC = 0x10 };

class SE_Wave {
public:
    SE_Wave() = default;
    SE_Wave(const SE_Wave&) = delete;
    SE_Wave& operator=(const SE_Wave&) = delete;
    virtual ~SE_Wave();

    resptr<kxsnd::sound_t> SoundRef; // empty for a sound that could not be made
    int Volume = 128;                // engine volume 0..128 used at the next play
    bool AutoRelease = false;        // Poll releases the wave once it has finished
};

class SE_Stream : public SE_Wave {
public:
    ~SE_Stream() override;

    bool Stopped = false;     // set by Stop, cleared by Play: a stopped stream survives Poll
    char* FileName = nullptr; // the mapped file name, owned
};

class SE_Music {
public:
    SE_Music() = default;
    SE_Music(const SE_Music&) = delete;
    SE_Music& operator=(const SE_Music&) = delete;
    ~SE_Music();

    resptr<kxsnd::sound_t> SoundRef;
    int Volume = 128; // the last engine volume given (it sets the "music" category)
};

// The legacy name rule applied to every loaded name: lower case, '/' separators, and the first ".wav" (else the
// first ".mp2") replaced by ".ogg", which ends the name. The result lives in the shared buffer of
// KXL_GetRealName; null when the name cannot be mapped (512 characters or more).
char* SE_GetRealName(const char* name);

// The file LoadWave opens for a name loaded with the flags: the mapped name, under "dataraw/" for waves and
// streams, as it stands for the music track; empty when the name cannot be mapped.
std::string sound_file_name(const char* name, int flags);

class SoundEngine {
public:
    SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Both arguments are ignored. Prepares the categories "music" and "stream" and reserves music channel 0
    // for the video entity's sound.
    int Init(char* unused, int frequency);
    // Releases every sound and frees the slot tables.
    void DeInit();

    int LoadWave(const char* name, int flags, int* handle);
    // A new wave that shares the samples of the wave src, with its volume and release mark.
    int Duplicate(int* src, int* dst);
    int Play(int* handle, int release);
    int Stop(int* handle);
    int SetVolume(int* handle, int volume);
    int SetPan(int* handle, int pan);
    int Restart(int* handle);
    // 2 while the sound plays, else 1.
    int GetStatus(int* handle, int* status);
    // The caller's handle variable is left as it was.
    int ReleaseWave(int* handle);
    // Releases every finished sound marked for automatic release.
    int Poll(unsigned char unused);

    // Slot numbers, not handles. The stream's own copy of its name, valid while the slot holds that stream; null
    // for a free slot.
    char* GetStreamName(int slot);
    void DeleteStream(int slot);

    static const int MaxVolume = 128;

    SE_Wave** Waves;
    SE_Music* Music;
    unsigned char* WaveInUse;
    int NumWaves;
    SE_Stream** Streams;
    int NumStreams;
    unsigned char* StreamInUse;

private:
    // The live object behind a handle, or null: a handle outside its range is reported, a released one is
    // no sound.
    SE_Wave* WaveOf(int handle, const char* operation);
    SE_Stream* StreamOf(int handle, const char* operation);
    SE_Wave* WaveOrStreamOf(int handle, const char* operation);
    void FreeWaveSlot(int slot);
    void FreeStreamSlot(int slot);
};

extern SoundEngine SE;
