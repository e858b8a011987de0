// Speech lines and voice playback; see the header.
#include "sources_base/sound/speech.h"

#include "sources_base/shell/qtvmain.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <SDL_assert.h>

#include <cstdlib>
#include <cstring>

// Keeps recorded lines in three directors as nested linked lists, speaker to event set to line,
// and plays them through the sound engine SE. SpeakingDirector::Play finds the set, tests its
// cooldown, draws a line and passes the file name to play_line; a set that has spoken stays silent
// until Refresh has counted its cooldown down. The wave and narration helpers bypass the directors
// and work on engine handles and stream slots. KELLBESZED gates the sound itself, while
// registration, cooldowns and line draws go on with it off.
SpeakingDirector ColonySpeaker;
SpeakingDirector SpaceWarSpeaker;
SpeakingDirector StarmapSpeaker;
bool KELLBESZED = false;

namespace {

// The Lang value for which SpeakingDirector::Play stays silent; PlayWav and PlayMp2 do not test
// it.
constexpr int german = 3;

// Lines are a presentation-only choice: they draw from the presentation generator, never from the C generator
// that the new-game set-up draws from, so a voice heard on one peer cannot move the game's draws.
int draw_line(int count) { return presentation_random(count); }

// The director's internal checks, reported as the game always reported them.
void report(SDL_AssertData& data, int line) { SDL_ReportAssertion(&data, "Play", "../sources_base/speech", line); }

// Each empire hears its own voice group: speakers 1-3, 4-6 or 7-9.
int voice_group_shift(int empire) {
    // Play adds this shift to the caller's speaker: speaker 2 becomes 2 + 3 = 5 for empire 5 and 2
    // + 6 = 8 for empire 7. Any number not listed falls to the first group.
    switch (empire) {
        case 4:
        case 5: return 3;
        case 3:
        case 7:
        case 8: return 6;
        default: return 0;
    }
}

// A free function on purpose of scope: inside a SpeakingDirector method the unqualified name Play
// would find the member, not the engine's call. A failed load ends here silently, after the caller
// has already started the cooldown.
void play_line(const char* name) {
    if (!KELLBESZED) return;
    int handle = -1;
    if (LoadWave(name, 0, &handle) != SE_OK) return;
    Play(&handle, 1);
    SetVolume(&handle, ConvertVolume(GlobalSoundVolume));
}

bool is_tutorial_stream(int slot) {
    // The name may be null, so it is tested before the search. The match is case-sensitive and may
    // lie anywhere in the name.
    const char* name = SE.GetStreamName(slot);
    return name && std::strstr(name, "tutorial");
}

void reset_speech() {
    ColonySpeaker.Clear();
    SpaceWarSpeaker.Clear();
    StarmapSpeaker.Clear();
    KELLBESZED = false;
}

QTV_AT_START(Legacy_RegisterReset(&reset_speech));

} // namespace

// Add creates at most one set per event, so the first match is the only one.
Speeches* Speaker::GetSpeeches(int event) {
    for (Speeches* set = EventSets; set; set = set->Next)
        if (set->Event == event) return set;
    return nullptr;
}

SpeakingDirector::~SpeakingDirector() { Clear(); }

// Each list head is moved on before its node is deleted, so no freed node is read. Speakers ends
// up null, which makes a second call, such as the destructor after a reset, do nothing.
void SpeakingDirector::Clear() {
    while (Speaker* s = Speakers) {
        while (Speeches* set = s->EventSets) {
            while (Speech* line = set->SpeechList) {
                set->SpeechList = line->Next;
                // The name came from strdup and so goes back through free, while the nodes came
                // from new.
                std::free(line->FileName);
                delete line;
            }
            s->EventSets = set->Next;
            delete set;
        }
        Speakers = s->Next;
        delete s;
    }
}

Speaker* SpeakingDirector::GetSpeaker(int number) {
    for (Speaker* s = Speakers; s; s = s->Next)
        if (s->Number == number) return s;
    return nullptr;
}

void SpeakingDirector::Add(const char* fileName, int speaker, int event) {
    Speaker* s = GetSpeaker(speaker);
    if (!s) {
        s = new Speaker{nullptr, speaker, Speakers};
        Speakers = s;
    }
    Speeches* set = s->GetSpeeches(event);
    if (!set) {
        set = new Speeches{0, nullptr, 0, event, s->EventSets};
        s->EventSets = set;
    }
    // The new line takes the old head as its Next. Count must rise with it, because Play uses
    // Count as the bound of its draw. Duplicates are kept, so a file added twice has two chances.
    set->SpeechList = new Speech{strdup(fileName ? fileName : ""), set->SpeechList};
    ++set->Count;
}

void SpeakingDirector::Play(int speaker, int event) {
    if (speaker == 0 || Lang == german) return;
    speaker += voice_group_shift(EN);

    Speaker* s = GetSpeaker(speaker);
    if (!s) {
        // Static because SDL keeps reported assertion data in a list of its own, so the data must
        // outlive this call.
        static SDL_AssertData data = {0, 0, "s!=__null", nullptr, 0, nullptr, nullptr};
        report(data, 52);
        return;
    }
    Speeches* set = s->GetSpeeches(event);
    if (!set) {
        static SDL_AssertData data = {0, 0, "s!=__null", nullptr, 0, nullptr, nullptr};
        report(data, 94);
        return;
    }
    // A request while the set cools down is dropped, not queued.
    if (set->Cooldown != 0) return;
    // Set before the draw and the load, so the set rests even if nothing is heard. It becomes free
    // again after ten Refresh calls.
    set->Cooldown = SPEECH_COOLDOWN;

    const int speechnum = set->Count;
    if (speechnum <= 0) {
        static SDL_AssertData data = {0, 0, "speechnum!=0", nullptr, 0, nullptr, nullptr};
        report(data, 124);
        return;
    }
    Speech* line = set->SpeechList;
    // Steps n nodes from the head. With A, B and C added in that order the list runs C, B, A, so a
    // draw of 2 gives A. The test of Next keeps the walk on the last node if the list is shorter
    // than the draw.
    for (int n = draw_line(speechnum); n > 0 && line && line->Next; --n) line = line->Next;
    if (line && line->FileName) play_line(line->FileName);
}

void SpeakingDirector::Refresh() {
    for (Speaker* s = Speakers; s; s = s->Next)
        for (Speeches* set = s->EventSets; set; set = set->Next)
            if (set->Cooldown > 0) --set->Cooldown;
}

int PlayWav(const char* name, int release) {
    if (!KELLBESZED) return -1;
    int handle = -1;
    if (LoadWave(name, 0, &handle) != SE_OK) return -1;
    Play(&handle, release);
    SetVolume(&handle, ConvertVolume(GlobalSoundVolume));
    // With release 0 the engine does not free the wave when it ends, so the caller must keep this
    // handle.
    return handle;
}

void PlayMp2(const char* name) {
    if (!KELLBESZED) return;
    int handle = -1;
    if (LoadWave(name, SE_LOAD_STREAM, &handle) != SE_OK) return;
    Play(&handle, 1);
    SetVolume(&handle, ConvertVolume(GlobalSoundVolume));
}

void PauseTutorialMp2() {
    if (!KELLBESZED) return;
    for (int slot = 0; slot < SE.NumStreams; ++slot) {
        if (!is_tutorial_stream(slot)) continue;
        // PlayMp2 hands out no handle, so it is rebuilt from the slot: slot 2 is SE_FIRST_STREAM +
        // 2.
        int handle = SE_FIRST_STREAM + slot;
        Stop(&handle);
    }
}

void UnPauseTutorialMp2() {
    if (!KELLBESZED) return;
    for (int slot = 0; slot < SE.NumStreams; ++slot) {
        if (!is_tutorial_stream(slot)) continue;
        int handle = SE_FIRST_STREAM + slot;
        Play(&handle, 1);
    }
}

void ReleaseTutorialMp2() {
    if (!KELLBESZED) return;
    for (int slot = 0; slot < SE.NumStreams; ++slot)
        if (is_tutorial_stream(slot)) SE.DeleteStream(slot);
}

bool ExistAnyTutorialMp2() {
    if (!KELLBESZED) return false;
    for (int slot = 0; slot < SE.NumStreams; ++slot)
        if (is_tutorial_stream(slot)) return true;
    return false;
}
