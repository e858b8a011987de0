// Speech lines and voice playback: the speaking directors that hold every recorded line of a screen by speaker and
// event, pick one at random when an event happens and keep that speaker's event quiet for a moment afterwards;
// and the plain voice helpers (a voice as a wave, the tutorial narration as a stream). Everything plays through
// the legacy sound engine SE and is fire-and-forget unless a caller takes the handle. Legacy game thread
// (registration on the main thread during the start-up).
#pragma once

// One recorded line: the file name (owned heap copy) and the next line.
class Speech {
public:
    char* FileName;
    Speech* Next;
};

// The lines of one speaker for one event, newest first.
class Speeches {
public:
    int Count;
    Speech* SpeechList;
    int Cooldown; // refresh ticks left before this set may speak again; 0 free
    int Event;
    Speeches* Next;
};

class Speaker {
public:
    Speeches* EventSets;
    int Number;
    Speaker* Next;

    // The set of that event, or null.
    Speeches* GetSpeeches(int event);
};

class SpeakingDirector {
public:
    SpeakingDirector() = default;
    SpeakingDirector(const SpeakingDirector&) = delete;
    SpeakingDirector& operator=(const SpeakingDirector&) = delete;
    // Frees every speaker, set and line.
    ~SpeakingDirector();

    // Registers a line; a missing speaker or set is created at the head of its list.
    void Add(const char* fileName, int speaker, int event);
    // Speaks one line of the speaker's voice (1 to 3, shifted to the local empire's voice group) for the event,
    // unless that set is cooling down.
    void Play(int speaker, int event);
    // Lowers every set's cooldown by 1, not below 0.
    void Refresh();
    // The speaker with that number, or null.
    Speaker* GetSpeaker(int number);
    // Frees everything (the destructor; the test reset).
    void Clear();

    Speaker* Speakers = nullptr;
};

// Refresh ticks a set stays silent after it spoke.
constexpr int SPEECH_COOLDOWN = 10;

// Colony and its ground battle, space battle, galaxy map.
extern SpeakingDirector ColonySpeaker;
extern SpeakingDirector SpaceWarSpeaker;
extern SpeakingDirector StarmapSpeaker;

// The speech switch: set to the sound switch when the colony registers its lines and when the colony screen is
// entered. While it is off no line, voice or narration call does anything.
extern bool KELLBESZED;

// Loads and plays a voice as a wave at the global sound volume (released by the engine when it ends if release is
// not 0). Answers its handle, -1 when speech is off or the load failed.
int PlayWav(const char* name, int release);
// Plays a voice as a stream with automatic release at the global sound volume.
void PlayMp2(const char* name);
// The tutorial narration: every loaded stream whose file name contains "tutorial". A paused one stays loaded;
// resuming plays it from the start of its file.
void PauseTutorialMp2();
void UnPauseTutorialMp2();
void ReleaseTutorialMp2();
// Whether any narration is loaded; false while speech is off.
bool ExistAnyTutorialMp2();
