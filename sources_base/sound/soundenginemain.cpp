// The legacy sound engine; see the header.
#include "sources_base/sound/soundenginemain.h"

#include "kxlib/Tools/kxsnd/kxsnd.h"
#include "kxlib/Tools/kxsnd/sound.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// Turns integer handles into library sounds kept in two growing slot tables, one for waves and one
// for streams, plus a single music object. A load builds the sound object, puts it in a slot and
// hands back the slot number plus the base of its range; later operations use the range of the
// handle to find the object again. Play sets the release mark and Poll, called regularly, frees
// marked sounds that no longer play. Slots are emptied but never moved, so the handles of other
// sounds stay valid until DeInit drops both tables.
SoundEngine SE;

namespace {

constexpr const char* module_name_soundenginemain = "sources_base/soundenginemain";

constexpr int max_wave_slots = SE_FIRST_STREAM;                     // wave handles stay below the streams
// 400000 - 100000 gives 300000 stream slots, so the highest stream handle is 399999.
constexpr int max_stream_slots = SE_MUSIC_HANDLE - SE_FIRST_STREAM; // stream handles stay below the music

// The hash is made at the first call, so it does not depend on the order in which global objects
// of different source files are initialised. The same holds for the two functions below.
const string_hash_t& category_default() {
    static const string_hash_t h("default");
    return h;
}
const string_hash_t& category_stream() {
    static const string_hash_t h("stream");
    return h;
}
const string_hash_t& category_music() {
    static const string_hash_t h("music");
    return h;
}

// A handle that no slot was ever issued for, or of no kind at all: the caller's variable is corrupt.
void report_bad_handle(int handle, const char* operation) {
    SDL_Log("SE: %s: handle %d names no sound slot", operation, handle);
    const bool handle_in_range = false;
    LEGACY_CHECK(handle_in_range, module_name_soundenginemain);
}

// The first free slot of a table, or a new one at its end; -1 when the table is full or cannot grow (the count
// is then unchanged).
template <class T> int take_slot_soundenginemain(T**& table, unsigned char*& inuse, int& count, int limit) {
    // The lowest free slot is taken first, so the number of a released sound comes back with a
    // later load. A handle therefore stands for its sound only until it is released.
    for (int i = 0; i < count; ++i)
        if (!inuse[i]) return i;
    if (count >= limit) {
        // One more slot would give a handle of the next kind's range.
        SDL_Log("SE: all %d sound slots of the kind are in use", limit);
        LEGACY_CHECK(count < limit, module_name_soundenginemain);
        return -1;
    }
    T** grown = static_cast<T**>(std::realloc(table, sizeof(T*) * size_t(count + 1)));
    if (!grown) return -1;
    // Stored at once, because realloc has already given up the old block. If the second realloc
    // then fails, the pointer table is merely one entry longer than count says, and the next call
    // asks for the same size again.
    table = grown;
    unsigned char* grown_inuse = static_cast<unsigned char*>(std::realloc(inuse, size_t(count + 1)));
    if (!grown_inuse) return -1;
    inuse = grown_inuse;
    table[count] = nullptr;
    inuse[count] = 0;
    // The count rises only after both arrays have the new entry. With 3 slots all in use, the call
    // returns 3 and leaves count at 4.
    return count++;
}

// Stores item in a free slot of its table and returns the slot; -1 (with the item deleted) when there is none.
template <class T>
int store_in_slot(T* item, T**& table, unsigned char*& inuse, int& count, int limit) {
    // Ownership of item passes to this function in every case, so callers must not delete it after
    // a -1.
    const int slot = take_slot_soundenginemain(table, inuse, count, limit);
    if (slot < 0) {
        delete item;
        return -1;
    }
    table[slot] = item;
    inuse[slot] = 1;
    return slot;
}

// A new library sound behind ref, loaded from name unless it is null (then it stays silent); false when
// there is no memory for it.
bool make_sound(resptr<kxsnd::sound_t>& ref, const std::string* name, int flags, const string_hash_t& category) {
    kxsnd::sound_t* s = new (std::nothrow) kxsnd::sound_t();
    if (!s) return false;
    // The reference takes the sound before anything is loaded into it, so from here on the sound
    // belongs to the wave, stream or music object that holds ref.
    ref = s;
    s->category = category;
    if (name) s->load(*name, 100, 0, flags, category, 0);
    return true;
}

// Waves and streams live under "dataraw/"; the music track's name is used as mapped.
std::string data_name(const char* mapped, int flags) {
    // The stream bit wins when both bits are set, matching the order of the tests in LoadWave.
    if ((flags & SE_LOAD_MUSIC) && !(flags & SE_LOAD_STREAM)) return mapped;
    // A name already under the folder is not prefixed twice: "sounds/a.ogg" becomes
    // "dataraw/sounds/a.ogg", and that result would pass unchanged.
    if (std::strncmp(mapped, "dataraw", 7) == 0) return mapped;
    return std::string("dataraw/") + mapped;
}

// The legacy reset empties the engine through DeInit, which leaves null tables and zero counts,
// the same state the constructor sets, so loading can start again from slot 0.
QTV_AT_START(Legacy_RegisterReset([] { SE.DeInit(); }));

} // namespace

SE_Wave::~SE_Wave() = default;

// Pairs with the malloc in LoadWave. FileName may still be null when a load gave up early, which
// free accepts.
SE_Stream::~SE_Stream() { std::free(FileName); }

SE_Music::~SE_Music() = default;

// Returns a copy, so the result outlives the shared buffer that the next name mapping overwrites.
std::string sound_file_name(const char* name, int flags) {
    const char* mapped = SE_GetRealName(name);
    return mapped ? data_name(mapped, flags) : std::string();
}

char* SE_GetRealName(const char* name) {
    char* real = KXL_GetRealName(name);
    if (!real) return nullptr;
    char* extension = std::strstr(real, ".wav");
    if (!extension) extension = std::strstr(real, ".mp2");
    // Old and new extension have the same length, so the write stays inside the name. Anything
    // after the extension is cut off: "a.wav.bak" becomes "a.ogg".
    if (extension) std::memcpy(extension, ".ogg", 5); // the extension's 4 characters and the end of the name
    return real;
}

SoundEngine::SoundEngine()
    : Waves(nullptr), Music(nullptr), WaveInUse(nullptr), NumWaves(0), Streams(nullptr), NumStreams(0),
      StreamInUse(nullptr) {}

int SoundEngine::Init(char*, int) {
    kxsnd::category_t& music = kxsnd::categories[category_music()];
    music.maximum = 1;
    music.priority = 1;
    kxsnd::categories[category_stream()];
    kxsnd::reserve_music_channel(0);
    return SE_OK;
}

// The sounds go before the tables that point to them. Clearing pointers and counts afterwards
// makes a second call harmless and lets realloc start the tables afresh.
void SoundEngine::DeInit() {
    for (int i = 0; i < NumWaves; ++i)
        if (WaveInUse[i]) FreeWaveSlot(i);
    for (int i = 0; i < NumStreams; ++i)
        if (StreamInUse[i]) FreeStreamSlot(i);
    delete Music;
    Music = nullptr;
    std::free(Waves);
    std::free(WaveInUse);
    std::free(Streams);
    std::free(StreamInUse);
    Waves = nullptr;
    WaveInUse = nullptr;
    Streams = nullptr;
    StreamInUse = nullptr;
    NumWaves = 0;
    NumStreams = 0;
}

SE_Wave* SoundEngine::WaveOf(int handle, const char* operation) {
    if (handle < 0 || handle >= NumWaves) {
        report_bad_handle(handle, operation);
        return nullptr;
    }
    // A released slot: the caller kept its old handle. No sound.
    return WaveInUse[handle] ? Waves[handle] : nullptr;
}

SE_Stream* SoundEngine::StreamOf(int handle, const char* operation) {
    // Stream handles carry the base of their range: 100003 is slot 3.
    const int slot = handle - SE_FIRST_STREAM;
    if (handle < SE_FIRST_STREAM || slot >= NumStreams) {
        report_bad_handle(handle, operation);
        return nullptr;
    }
    return StreamInUse[slot] ? Streams[slot] : nullptr;
}

SE_Wave* SoundEngine::WaveOrStreamOf(int handle, const char* operation) {
    if (handle >= 0 && handle < SE_FIRST_STREAM) return WaveOf(handle, operation);
    if (handle >= SE_FIRST_STREAM && handle < SE_MUSIC_HANDLE) return StreamOf(handle, operation);
    report_bad_handle(handle, operation);
    return nullptr;
}

void SoundEngine::FreeWaveSlot(int slot) {
    delete Waves[slot];
    Waves[slot] = nullptr;
    WaveInUse[slot] = 0;
}

void SoundEngine::FreeStreamSlot(int slot) {
    delete Streams[slot];
    Streams[slot] = nullptr;
    StreamInUse[slot] = 0;
}

// Stores the handle only on success; on SE_OUT_OF_MEMORY the caller's variable keeps its old
// value. SE_OK means that a slot exists, not that the file could be read, since the outcome of the
// load is not looked at.
int SoundEngine::LoadWave(const char* name, int flags, int* handle) {
    LEGACY_CHECK(handle, module_name_soundenginemain);
    if (!handle) return SE_OK;
    const std::string file = sound_file_name(name, flags);
    // The legacy name rule refuses such a name: the sound is treated as a file that cannot be read.
    if (file.empty())
        SDL_Log("SE: sound name too long (%zu characters), played silent", name ? std::strlen(name) : size_t(0));
    const std::string* source = file.empty() ? nullptr : &file;

    if (flags & SE_LOAD_STREAM) {
        SE_Stream* s = new (std::nothrow) SE_Stream;
        if (!s) return SE_OUT_OF_MEMORY;
        s->FileName = static_cast<char*>(std::malloc(file.size() + 1));
        // Either failure is undone by deleting the stream, whose destructor also frees the name.
        if (!s->FileName || !make_sound(s->SoundRef, source, kxsnd::sound_t::flag_stream,
                                        category_stream())) {
            delete s;
            return SE_OUT_OF_MEMORY;
        }
        std::memcpy(s->FileName, file.c_str(), file.size() + 1);
        const int slot = store_in_slot(s, Streams, StreamInUse, NumStreams, max_stream_slots);
        if (slot < 0) return SE_OUT_OF_MEMORY;
        *handle = SE_FIRST_STREAM + slot;
        return SE_OK;
    }

    if (flags & SE_LOAD_MUSIC) {
        // The legacy callers stop and release the old track first; a second load replaces it all the same.
        delete Music;
        // If this allocation fails, Music ends up null rather than pointing to the deleted track.
        Music = new (std::nothrow) SE_Music;
        if (!Music) return SE_OUT_OF_MEMORY;
        if (!make_sound(Music->SoundRef, source, kxsnd::sound_t::flag_stream, category_music())) {
            delete Music;
            Music = nullptr;
            return SE_OUT_OF_MEMORY;
        }
        *handle = SE_MUSIC_HANDLE;
        return SE_OK;
    }

    SE_Wave* w = new (std::nothrow) SE_Wave;
    if (!w) return SE_OUT_OF_MEMORY;
    if (!make_sound(w->SoundRef, source, 0, category_default())) {
        delete w;
        return SE_OUT_OF_MEMORY;
    }
    const int slot = store_in_slot(w, Waves, WaveInUse, NumWaves, max_wave_slots);
    if (slot < 0) return SE_OUT_OF_MEMORY;
    *handle = slot;
    return SE_OK;
}

int SoundEngine::Duplicate(int* src, int* dst) {
    LEGACY_CHECK(src && dst, module_name_soundenginemain);
    if (!src || !dst) return SE_OK;
    if (*src < 0 || *src >= SE_FIRST_STREAM) {
        // Only waves are duplicated; the legacy callers pass nothing else.
        report_bad_handle(*src, "Duplicate");
        return SE_OK;
    }
    // A released source gives a silent duplicate, which the caller releases like any other.
    const SE_Wave* from = WaveOf(*src, "Duplicate");
    SE_Wave* w = new (std::nothrow) SE_Wave;
    if (!w) return SE_OUT_OF_MEMORY;
    if (from) {
        w->Volume = from->Volume;
        w->AutoRelease = from->AutoRelease;
    }
    // Made without a name, so nothing is read from disk; the samples come from the source further
    // down.
    if (!make_sound(w->SoundRef, nullptr, 0, category_default())) {
        delete w;
        return SE_OUT_OF_MEMORY;
    }
    if (from && from->SoundRef) {
        // A sound of its own over the same counted samples, so each voice starts and stops by itself.
        const kxsnd::sound_t& o = *from->SoundRef;
        kxsnd::sound_t& d = *w->SoundRef;
        d.category = o.category;
        d.volume = o.volume;
        d.pan = o.pan;
        d.flags = o.flags;
        d.chunk = o.chunk;
        d.minav = o.minav;
    }
    const int slot = store_in_slot(w, Waves, WaveInUse, NumWaves, max_wave_slots);
    if (slot < 0) return SE_OUT_OF_MEMORY;
    *dst = slot;
    return SE_OK;
}

int SoundEngine::Play(int* handle, int release) {
    LEGACY_CHECK(handle, module_name_soundenginemain);
    if (!handle) return SE_OK;
    if (*handle == SE_MUSIC_HANDLE) {
        // Played at full level because the loudness of the music is set on its category by
        // SetVolume.
        if (Music && Music->SoundRef) Music->SoundRef->play(0, 100);
        return SE_OK;
    }
    SE_Wave* w = WaveOrStreamOf(*handle, "Play");
    if (!w) return SE_OK;
    // Each Play decides the mark anew, so a release of 0 cancels an earlier 1. A marked wave that
    // does not start counts as finished and goes at the next Poll.
    w->AutoRelease = (release & 1) != 0;
    if (*handle >= SE_FIRST_STREAM) static_cast<SE_Stream*>(w)->Stopped = false;
    // Engine volume to percent in whole numbers: 128 gives 100, 64 gives 50, and 1 gives 0.
    if (w->SoundRef) w->SoundRef->play(0, w->Volume * 100 / MaxVolume);
    return SE_OK;
}

int SoundEngine::Stop(int* handle) {
    LEGACY_CHECK(handle, module_name_soundenginemain);
    if (!handle) return SE_OK;
    if (*handle == SE_MUSIC_HANDLE) {
        if (Music && Music->SoundRef) Music->SoundRef->stop(0);
        return SE_OK;
    }
    SE_Wave* w = WaveOrStreamOf(*handle, "Stop");
    if (!w) return SE_OK;
    if (w->SoundRef) w->SoundRef->stop(0);
    // Only streams remember being stopped. A stopped wave with the release mark is freed by the
    // next Poll, and its handle then names no sound.
    if (*handle >= SE_FIRST_STREAM) static_cast<SE_Stream*>(w)->Stopped = true;
    return SE_OK;
}

int SoundEngine::SetVolume(int* handle, int volume) {
    LEGACY_CHECK(handle, module_name_soundenginemain);
    if (!handle) return SE_OK;
    // The zero is also stored as the volume, so the sound stays silent at later plays until
    // SetVolume is called again with the switch off.
    if (HACK_DisableSound) volume = 0;
    if (*handle == SE_MUSIC_HANDLE) {
        if (Music) Music->Volume = volume;
        // Done even with no track loaded, so a volume set beforehand applies to the next track.
        kxsnd::set_volume(category_music(), volume * 100 / MaxVolume);
        return SE_OK;
    }
    SE_Wave* w = WaveOrStreamOf(*handle, "SetVolume");
    if (!w) return SE_OK;
    w->Volume = volume;
    // A sound that is not playing needs no call here, since Play passes the stored volume.
    if (w->SoundRef && w->SoundRef->playing()) w->SoundRef->setvol(volume * 100 / MaxVolume);
    return SE_OK;
}

int SoundEngine::SetPan(int*, int) { return SE_OK; }

int SoundEngine::Restart(int* handle) {
    LEGACY_CHECK(handle, module_name_soundenginemain);
    if (!handle || *handle == SE_MUSIC_HANDLE) return SE_OK;
    SE_Wave* w = WaveOrStreamOf(*handle, "Restart");
    // Only a sound that is still playing starts over; a finished or stopped one is left alone.
    if (!w || !w->SoundRef || !w->SoundRef->playing()) return SE_OK;
    Stop(handle);
    // The 0 clears the release mark, so Poll no longer frees the sound and the caller has to
    // release it.
    return Play(handle, 0);
}

// A released, silent or missing sound reports 1, just like a finished one, so callers cannot tell
// these apart.
int SoundEngine::GetStatus(int* handle, int* status) {
    LEGACY_CHECK(handle && status, module_name_soundenginemain);
    if (!handle || !status) return SE_OK;
    *status = 1;
    const kxsnd::sound_t* s = nullptr;
    if (*handle >= SE_MUSIC_HANDLE) {
        if (Music) s = Music->SoundRef;
    } else if (const SE_Wave* w = WaveOrStreamOf(*handle, "GetStatus")) {
        s = w->SoundRef;
    }
    if (s && s->playing()) *status = 2;
    return SE_OK;
}

int SoundEngine::ReleaseWave(int* handle) {
    LEGACY_CHECK(handle, module_name_soundenginemain);
    if (!handle) return SE_OK;
    const int h = *handle;
    if (h == SE_MUSIC_HANDLE) {
        delete Music;
        Music = nullptr;
    } else if (h >= 0 && h < SE_FIRST_STREAM) {
        // The lookup serves as a test: it gives null for a slot already released, so a repeated
        // release does nothing unless the slot has been taken by a new sound.
        if (WaveOf(h, "ReleaseWave")) FreeWaveSlot(h);
    } else if (h >= SE_FIRST_STREAM && h < SE_MUSIC_HANDLE) {
        if (StreamOf(h, "ReleaseWave")) FreeStreamSlot(h - SE_FIRST_STREAM);
    } else {
        report_bad_handle(h, "ReleaseWave");
    }
    return SE_OK;
}

// Releasing inside the loops is fine because a freed slot keeps its place and the counts do not
// shrink. The music track is not covered; it lasts until it is released, replaced or dropped by
// DeInit.
int SoundEngine::Poll(unsigned char) {
    for (int i = 0; i < NumStreams; ++i) {
        // The Stopped test keeps a stream that was halted on purpose, which GetStatus alone would
        // report as finished.
        if (!StreamInUse[i] || !Streams[i]->AutoRelease || Streams[i]->Stopped) continue;
        int h = SE_FIRST_STREAM + i;
        int status = 1;
        GetStatus(&h, &status);
        if (status != 2) ReleaseWave(&h);
    }
    for (int i = 0; i < NumWaves; ++i) {
        if (!WaveInUse[i] || !Waves[i]->AutoRelease) continue;
        int h = i;
        int status = 1;
        GetStatus(&h, &status);
        if (status != 2) ReleaseWave(&h);
    }
    return SE_OK;
}

char* SoundEngine::GetStreamName(int slot) {
    if (slot < 0 || slot >= NumStreams) {
        // The slot is turned back into a handle, so the log shows the number that callers of the
        // other operations use.
        report_bad_handle(SE_FIRST_STREAM + slot, "GetStreamName");
        return nullptr;
    }
    return StreamInUse[slot] ? Streams[slot]->FileName : nullptr;
}

void SoundEngine::DeleteStream(int slot) {
    if (slot < 0 || slot >= NumStreams) {
        report_bad_handle(SE_FIRST_STREAM + slot, "DeleteStream");
        return;
    }
    // Frees the stream whether or not it is playing or marked for release; a free slot is passed
    // over silently.
    if (StreamInUse[slot]) FreeStreamSlot(slot);
}
