// The sound interface of the legacy screens: the sound and music switches and volumes, the sound record Hang of
// the per-screen sound tables played on up to three voices, the global interface sounds, the music track with
// its queue, fades and ducking, and the spoken message voice. Everything goes to the sound engine SE. Legacy
// game thread only (InitMainSound runs on the main thread before that thread starts).
#pragma once

// One sound of a screen's table.
struct Hang {
    char Name[256];         // relative to "sounds/" unless the caller asks for the name as given
    int Handle;             // engine handle of the main voice; -1 not loaded
    unsigned int Flags;     // HANG_*
    int Voice2;             // a duplicate of the main voice; -1 none
    int Voice3;             // -1 none
    int VolumePercent;      // of GlobalSoundVolume
    bool Preload;           // load in InitSounds rather than at the first play
    unsigned int StartTime; // message voice only: when it was asked for (ms)
};

// Bits of Hang::Flags.
enum : unsigned int {
    HANG_AUTORELEASE = 1, // release after playing (the engine's release argument)
    HANG_STREAM = 2,
    HANG_LOOP = 4, // loop mark; the engine plays every sound once
};

extern bool SOUND;
extern bool MUSIC;
extern int GlobalSoundVolume; // percent
extern int GlobalMusicVolume; // percent
extern Hang Global_Hangok[11];
extern const char* ZeneNevek[19];
extern Hang Zene;                                   // the playing music track
extern char KovetkezoZene[256];                     // the queued track
extern bool KovetkezoZeneLoopolt;                   // its loop mark
extern float ZeneHangero;                           // fade level 0..100
extern float ZeneHangeroCel;                        // 100 fades in; 0 fades out and then switches to the queued track
extern int GlobalMusicVolumeCsokkento;              // ducking target, percentage points off the music volume
extern float GlobalMusicVolumeCsokkentoReal;        // current ducking, moving towards the target
extern bool MainMusicPaused;
extern Hang MessagesHang;                           // the spoken message voice: -1 idle, 0 timer mode, else loaded
extern int SoundDebugX;
extern int SoundDebugY;

// Percent to engine volume (0..128), truncated.
int ConvertVolume(double percent);

// Thin wrappers of the engine's operations; codes go to CheckSoundError.
int LoadWave(const char* name, int flags, int* handle);
int SetVolume(int* handle, int volume);
int Play(int* handle, int release);
int Duplicate(int* handle, int* newHandle);
int Stop(int* handle);
int ReleaseWave(int* handle);
int GetStatus(int* handle, int* status);
int Restart(int* handle);
void CheckSoundError(int code, const char* context);
void Poll(bool unused);

void InitMainSound();
void InitSounds(Hang* table, int count);
void DeInitSounds(Hang* table, int count);
// A screen's sound table: every record empty (no voice), or named with its volume where it is not still loaded.
void HangTablaUres(Hang* table, int count);
void HangTablaNevek(Hang* table, int count, const char* const* names, const int* volumes);
void PlaySound(Hang* record, bool nameAsGiven = false);
void SetEffectVolume(Hang* record, int percent);
void PlaySoundGlobal(int i);
void PlayOrContinueSoundGlobal(int i);
void MuteSoundGlobal(int i);
void UnMuteSoundGlobal(int i);
void StopSoundGlobal(int i);
void SetGlobalSoundVolume(int setting);
void SetGlobalMusicVolume(int setting);
void InitMusic(Hang* record, bool unused);
void PlayMusic(Hang* record);
void PauseMainMusic();
void UnPauseMainMusic();
void PlayMusicGlobal(int i, bool unused, bool immediate, bool loop);
bool KeresMusicGlobal(int i);
// The 10 ms music step: ducking and fades.
void FRISSIT2_SoundSystem();
void PlayMessagesHang(const char* name, bool loop);
void StopMessagesHang();
bool MessagesHangJatszikMeg();
void KiirSoundDebug(Hang* table, int count);
