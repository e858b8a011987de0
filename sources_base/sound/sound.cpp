// The sound interface of the legacy screens; see the header.
#include "sources_base/sound/sound.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <SDL_log.h>
#include <SDL_rwops.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Connects the game's Hang records with the sound engine SE, which knows loaded sounds by integer
// handles; -1 in a record means nothing is loaded. Effects play on up to three voices a record.
// Music uses the single record Zene, and its fades and queued track changes advance only as
// FRISSIT2_SoundSystem is called. The spoken message has a record of its own, which turns into a
// plain timer when there is no voice to play. InitMainSound comes first, since it settles SOUND
// and MUSIC, starts the engine and prepares the global table.
constexpr const char* module_name_sound = "sources_base/sound";
constexpr int global_count = 11;
constexpr int music_count = 19;
// How long a message without a voice counts as spoken (ms).
constexpr unsigned message_timer_ms = 6000;

#define HANG(name, flags, volume) {name, -1, flags, -1, -1, volume, false, 0}
#define GLOBAL_HANGOK                                                                                          \
    {HANG("ingame/Click1.wav", 0, 90),       HANG("ingame/Click2.wav", 0, 100),                                \
     HANG("ingame/Click3.wav", 0, 100),      HANG("ingame/Click4.wav", 0, 100),                                \
     HANG("ingame/Cancel.wav", 0, 100),      HANG("ingame/benyilas1.wav", 0, 100),                             \
     HANG("ingame/Error1.wav", 0, 100),      HANG("ingame/Kiirashang.wav", HANG_LOOP, 40),                     \
     HANG("ingame/Kiirashang-elotti.wav", 0, 40), HANG("ingame/Kijeloles1.wav", 0, 100),                       \
     HANG("ingame/Click5.wav", 0, 70)}

const Hang global_hangok_start[global_count] = GLOBAL_HANGOK;
const Hang zene_start = HANG("", HANG_STREAM | HANG_LOOP, 100);
const Hang messageshang_start = HANG("", HANG_AUTORELEASE | HANG_STREAM, 100);

float debug_phase = 0.0f;

// The record's name; it is bounded even when a caller filled all 256 characters.
std::string name_of(const Hang& record) { return std::string(record.Name, strnlen(record.Name, sizeof record.Name)); }

void copy_name_sound(char (&target)[256], const char* source) {
    std::snprintf(target, sizeof target, "%s", source);
}

bool playing_sound(int* handle) {
    // Starts as a value other than 2, so a status call that fails without writing it counts as not
    // playing.
    int status = 1;
    GetStatus(handle, &status);
    return status == 2;
}

// The lookup of a file on the game's disc: copies the name and answers true.
bool KeresFileCDROMba(const char* source, char* target, size_t size) {
    std::snprintf(target, size, "%s", source);
    return true;
}

// Stops and releases a loaded message voice: it never releases itself, so losing its handle would leak it.
void release_message_voice() {
    // A handle of 0 is the timer mode set by PlayMessagesHang, not a loaded sound, so it must not
    // reach the engine.
    if (MessagesHang.Handle == -1 || MessagesHang.Handle == 0) return;
    if (playing_sound(&MessagesHang.Handle)) Stop(&MessagesHang.Handle);
    ReleaseWave(&MessagesHang.Handle);
    MessagesHang.Handle = -1;
}

void release_music_track() {
    if (Zene.Handle == -1) return;
    Stop(&Zene.Handle);
    ReleaseWave(&Zene.Handle);
    Zene.Handle = -1;
}

// Loads and plays the track named in Zene with the loop mark given.
void start_track(bool loop) {
    // Zene is reused for every track, so the mark left by the previous one has to be set or
    // cleared each time.
    if (loop)
        Zene.Flags |= HANG_LOOP;
    else
        Zene.Flags &= ~HANG_LOOP;
    // Both callers release the old track first, so the handle is -1 here; if the load writes
    // nothing, PlayMusic sees that and returns.
    InitMusic(&Zene, false);
    PlayMusic(&Zene);
}

void reset_sound_interface() {
    SOUND = true;
    MUSIC = true;
    GlobalSoundVolume = 100;
    GlobalMusicVolume = 100;
    std::copy(std::begin(global_hangok_start), std::end(global_hangok_start), std::begin(Global_Hangok));
    Zene = zene_start;
    KovetkezoZene[0] = 0;
    KovetkezoZeneLoopolt = false;
    ZeneHangero = 0.0f;
    ZeneHangeroCel = 100.0f;
    GlobalMusicVolumeCsokkento = 0;
    GlobalMusicVolumeCsokkentoReal = 0.0f;
    MainMusicPaused = false;
    MessagesHang = messageshang_start;
    SoundDebugX = 100;
    SoundDebugY = 100;
    debug_phase = 0.0f;
}

QTV_AT_START(Legacy_RegisterReset(reset_sound_interface));

} // namespace

bool SOUND = true;
bool MUSIC = true;
int GlobalSoundVolume = 100;
int GlobalMusicVolume = 100;
Hang Global_Hangok[11] = GLOBAL_HANGOK;
// The order is tied to the numbers used in routines_music.cpp: 3 to 11 are the strategic groups of
// three, 12 the menu, 13 to 15 ground battles and 16 to 18 space battles. Moving an entry changes
// what those functions play.
const char* ZeneNevek[19] = {
    "mfx/gwar1.ogg",   "mfx/gwar1.ogg",  "mfx/spwar1.ogg", "mfx/brutal1.ogg", "mfx/brutal2.ogg",
    "mfx/brutal3.ogg", "mfx/human1.ogg", "mfx/human2.ogg", "mfx/human3.ogg",  "mfx/pol1.ogg",
    "mfx/pol2.ogg",    "mfx/pol3.ogg",   "mfx/menu.ogg",   "mfx/gwar1.ogg",   "mfx/gwar2.ogg",
    "mfx/gwar3.ogg",   "mfx/spwar1.ogg", "mfx/spwar2.ogg", "mfx/spwar3.ogg",
};
Hang Zene = HANG("", HANG_STREAM | HANG_LOOP, 100);
char KovetkezoZene[256] = "";
bool KovetkezoZeneLoopolt = false;
float ZeneHangero = 0.0f;
float ZeneHangeroCel = 100.0f;
int GlobalMusicVolumeCsokkento = 0;
float GlobalMusicVolumeCsokkentoReal = 0.0f;
bool MainMusicPaused = false;
Hang MessagesHang = HANG("", HANG_AUTORELEASE | HANG_STREAM, 100);

// The sound table macros stay in this file (the library compiles in batches).
#undef GLOBAL_HANGOK
#undef HANG
int SoundDebugX = 100;
int SoundDebugY = 100;

int ConvertVolume(double percent) { return int(percent * SoundEngine::MaxVolume / 100); }

// --- engine wrappers

void CheckSoundError(int code, const char* context) {
    // Only logs: the wrappers below pass the code on and the game continues without the sound.
    if (code != SE_OK) SDL_Log("sound: code %d at %s", code, context ? context : "");
}

// The callers in this file ignore the returned code and test the handle instead, so it must hold
// -1 before the call.
int LoadWave(const char* name, int flags, int* handle) {
    const int code = SE.LoadWave(name, flags, handle);
    CheckSoundError(code, name);
    return code;
}

int SetVolume(int* handle, int volume) {
    const int code = SE.SetVolume(handle, volume);
    CheckSoundError(code, "SetVolume");
    return code;
}

int Play(int* handle, int release) {
    const int code = SE.Play(handle, release);
    CheckSoundError(code, "Play");
    return code;
}

int Duplicate(int* handle, int* newHandle) {
    const int code = SE.Duplicate(handle, newHandle);
    CheckSoundError(code, "Duplicate");
    return code;
}

int Stop(int* handle) {
    const int code = SE.Stop(handle);
    CheckSoundError(code, "Stop");
    return code;
}

int ReleaseWave(int* handle) {
    const int code = SE.ReleaseWave(handle);
    CheckSoundError(code, "ReleaseWave");
    return code;
}

int GetStatus(int* handle, int* status) {
    const int code = SE.GetStatus(handle, status);
    CheckSoundError(code, "GetStatus");
    return code;
}

int Restart(int* handle) {
    const int code = SE.Restart(handle);
    CheckSoundError(code, "Restart");
    return code;
}

void Poll(bool) { SE.Poll(0); }

// --- start-up and the per-screen tables

void InitMainSound() {
    SOUND = true;
    MUSIC = true;
    if (ConfigFile.IsParam("sound", "0")) SOUND = false;
    if (ConfigFile.IsParam("sound", "1")) SOUND = true;
    if (ConfigFile.IsParam("music", "0")) MUSIC = false;
    // The engine is started only with SOUND on, so music cannot run without it.
    if (!SOUND) MUSIC = false;
    MainMusicPaused = false;
    if (SOUND) {
        SE.Init(nullptr, 44100);
        InitSounds(Global_Hangok, global_count);
    }
}

// Handles are overwritten, not released: a table that still has loaded voices must go through
// DeInitSounds first.
void InitSounds(Hang* table, int count) {
    if (!SOUND || !table) return;
    for (int i = 0; i < count; ++i) {
        Hang& r = table[i];
        // An engine that cannot load leaves the handle unwritten: it must not keep an older value.
        r.Handle = -1;
        // Records without Preload keep -1 and are loaded by PlaySound on first use.
        if (r.Preload) LoadWave(("sounds/" + name_of(r)).c_str(), int(r.Flags), &r.Handle);
        r.Voice2 = -1;
        r.Voice3 = -1;
    }
}

void DeInitSounds(Hang* table, int count) {
    if (!SOUND || !table) return;
    for (int i = 0; i < count; ++i)
        for (int* voice : {&table[i].Handle, &table[i].Voice2, &table[i].Voice3}) {
            if (*voice == -1) continue;
            Stop(voice);
            ReleaseWave(voice);
            // A released handle left in the table would name whatever sound takes the slot next.
            *voice = -1;
        }
}

void HangTablaUres(Hang* table, int count) {
    for (int i = 0; i < count; ++i) {
        table[i] = Hang{};
        // -1 is the mark PlaySound looks for before loading and DeInitSounds looks for before
        // skipping a voice.
        table[i].Handle = table[i].Voice2 = table[i].Voice3 = -1;
    }
}

void HangTablaNevek(Hang* table, int count, const char* const* names, const int* volumes) {
    for (int i = 0; i < count; ++i) {
        Hang& h = table[i];
        // Both 0 and -1 pass as not loaded here. A loaded record keeps its old name and volume,
        // because clearing it would lose its handles.
        if (h.Handle > 0 || h.Voice2 > 0 || h.Voice3 > 0) continue; // still loaded
        HangTablaUres(&h, 1);
        std::snprintf(h.Name, sizeof h.Name, "%s", names[i]);
        h.VolumePercent = volumes[i];
    }
}

// Uses the first idle voice in the order Handle, Voice2, Voice3, and creates the extra two by
// duplication when first needed. If a wave is started four times in quick succession, three copies
// overlap and the fourth call restarts the main voice.
void PlaySound(Hang* record, bool nameAsGiven) {
    if (!SOUND || !record) return;
    Hang& r = *record;
    // A preloaded record whose load failed is not tried again and stays silent; other records try
    // again at every call.
    if (!r.Preload && r.Handle == -1) {
        const std::string name = (nameAsGiven ? std::string() : std::string("sounds/")) + name_of(r);
        LoadWave(name.c_str(), int(r.Flags), &r.Handle);
    }
    if (r.Handle == -1) return;

    // A record at 40 with GlobalSoundVolume at 50 plays at 20 percent. The level is applied as a
    // voice starts, so a later change of GlobalSoundVolume does not reach it by itself.
    const int volume = ConvertVolume(r.VolumePercent * GlobalSoundVolume / 100);
    const auto start = [&](int* voice) {
        SetVolume(voice, volume);
        Play(voice, int(r.Flags));
    };
    if (!playing_sound(&r.Handle)) {
        start(&r.Handle);
        return;
    }
    // The engine duplicates waves only: a stream has its main voice alone, which starts again.
    if (!(r.Flags & HANG_STREAM)) {
        for (int* voice : {&r.Voice2, &r.Voice3}) {
            if (*voice == -1) {
                // If duplication fails, the handle stays -1 and this play is dropped without
                // disturbing the main voice; the next call tries again.
                Duplicate(&r.Handle, voice);
                if (*voice != -1) start(voice);
                return;
            }
            if (!playing_sound(voice)) {
                start(voice);
                return;
            }
        }
    }
    Stop(&r.Handle);
    start(&r.Handle);
}

// Changes the main voice only, and only while it plays. The percentage is not scaled by
// GlobalSoundVolume, and the next PlaySound that starts this voice puts the record's own level
// back.
void SetEffectVolume(Hang* record, int percent) {
    if (!SOUND || !record || record->Handle == -1) return;
    if (playing_sound(&record->Handle)) SetVolume(&record->Handle, ConvertVolume(percent));
}

// --- the global interface sounds

namespace {
Hang* global_record(int i) {
    LEGACY_CHECK(i >= 0 && i < global_count, module_name_sound);
    // The range is tested again, so that an index outside 0 to 10 gives null and the callers do
    // nothing if the check above returns.
    return i >= 0 && i < global_count ? &Global_Hangok[i] : nullptr;
}
} // namespace

void PlaySoundGlobal(int i) {
    if (Hang* r = global_record(i)) PlaySound(r, false);
}

// Can be called repeatedly to keep a sound going: a playing main voice is left alone and no second
// voice is added. A loaded but stopped voice starts again at the volume it last had.
void PlayOrContinueSoundGlobal(int i) {
    if (!SOUND) return;
    Hang* r = global_record(i);
    if (!r) return;
    if (r->Handle == -1)
        PlaySoundGlobal(i);
    else if (!playing_sound(&r->Handle))
        Play(&r->Handle, int(r->Flags));
}

// The voices go on playing at volume 0, so UnMuteSoundGlobal brings them back without a restart.
void MuteSoundGlobal(int i) {
    if (!SOUND) return;
    if (Hang* r = global_record(i))
        for (int* voice : {&r->Handle, &r->Voice2, &r->Voice3})
            if (*voice != -1) SetVolume(voice, 0);
}

void UnMuteSoundGlobal(int i) {
    if (!SOUND) return;
    if (Hang* r = global_record(i)) {
        // Worked out afresh from the record, so a GlobalSoundVolume changed during the mute takes
        // effect here.
        const int volume = ConvertVolume(r->VolumePercent * GlobalSoundVolume / 100);
        for (int* voice : {&r->Handle, &r->Voice2, &r->Voice3})
            if (*voice != -1) SetVolume(voice, volume);
    }
}

void StopSoundGlobal(int i) {
    if (!SOUND) return;
    Hang* r = global_record(i);
    if (!r || r->Handle == -1) return;
    // The voices are stopped but stay loaded, so the next PlaySound needs no new load.
    for (int* voice : {&r->Handle, &r->Voice2, &r->Voice3})
        if (*voice != -1 && playing_sound(voice)) Stop(voice);
}

void SetGlobalSoundVolume(int) {}

// --- music

void SetGlobalMusicVolume(int setting) {
    if (!MUSIC || Zene.Handle == -1) return;
    const float level = float(ZeneHangero / 100 * setting);
    // The reduction is subtracted after the fade, so late in a fade the difference can drop below
    // zero and has to be held at 0.
    const int v = std::max(0, int(level - GlobalMusicVolumeCsokkentoReal));
    SetVolume(&Zene.Handle, ConvertVolume(v * 0.9));
}

void InitMusic(Hang* record, bool) {
    if (!MUSIC || !record) return;
    // Takes the name as it stands, without the "sounds/" prefix of the effects, and the music load
    // flag instead of the record's own flags. The record's old handle must already be released.
    LoadWave(name_of(*record).c_str(), SE_LOAD_MUSIC, &record->Handle);
}

void PlayMusic(Hang* record) {
    if (!record || record->Handle == -1) return;
    // The fade level ZeneHangero is left out here; during a fade FRISSIT2_SoundSystem corrects the
    // volume right after the start.
    const int v = std::max(0, int(GlobalMusicVolume - GlobalMusicVolumeCsokkentoReal));
    SetVolume(&record->Handle, ConvertVolume(v * 0.9));
    Play(&record->Handle, int(record->Flags));
}

void PauseMainMusic() {
    if (!MUSIC || MainMusicPaused || Zene.Handle == -1) return;
    MainMusicPaused = true;
    // The track stays loaded, so UnPauseMainMusic can play it again through the same handle.
    Stop(&Zene.Handle);
}

void UnPauseMainMusic() {
    if (!MainMusicPaused || Zene.Handle == -1) return;
    PlayMusic(&Zene);
    MainMusicPaused = false;
}

void PlayMusicGlobal(int i, bool, bool immediate, bool loop) {
    if (!MUSIC) return;
    LEGACY_CHECK(i >= 0 && i < music_count, module_name_sound);
    if (i < 0 || i >= music_count) return;
    // A new request ends a pause, otherwise a later UnPauseMainMusic would start the track a
    // second time.
    MainMusicPaused = false;
    if (Zene.Handle != -1 && !immediate) {
        // The playing track fades out first; FRISSIT2_SoundSystem then switches to the queued one.
        ZeneHangeroCel = 0.0f;
        // There is room for one queued track: another request during the fade overwrites it, and
        // the latest one is played.
        KovetkezoZeneLoopolt = loop;
        copy_name_sound(KovetkezoZene, ZeneNevek[i]);
        return;
    }
    // Setting both levels to 100 also cancels a fade in progress, which would otherwise end by
    // switching to the track queued earlier.
    ZeneHangero = 100.0f;
    ZeneHangeroCel = 100.0f;
    release_music_track();
    copy_name_sound(Zene.Name, ZeneNevek[i]);
    start_track(loop);
}

bool KeresMusicGlobal(int i) {
    char name[256];
    // The answer is true for every i, since the lookup only copies a name; the range test keeps
    // the index inside ZeneNevek.
    return KeresFileCDROMba(i >= 0 && i < music_count ? ZeneNevek[i] : "", name, sizeof name);
}

// Moves the message reduction by 0.5 and the track fade by 1 at each call, so the speed depends on
// how often it is called. A fade from 100 to 0 takes 100 calls, and a reduction from 0 to 33 takes
// 66.
void FRISSIT2_SoundSystem() {
    if (MUSIC && GlobalMusicVolumeCsokkentoReal != float(GlobalMusicVolumeCsokkento)) {
        // min and max below make the last step land exactly on the target, so the exact float
        // comparison above does come to an end.
        const float target = float(GlobalMusicVolumeCsokkento);
        if (GlobalMusicVolumeCsokkentoReal < target)
            GlobalMusicVolumeCsokkentoReal = std::min(target, GlobalMusicVolumeCsokkentoReal + 0.5f);
        else
            GlobalMusicVolumeCsokkentoReal = std::max(target, GlobalMusicVolumeCsokkentoReal - 0.5f);
        SetGlobalMusicVolume(GlobalMusicVolume);
    }
    if (ZeneHangero == ZeneHangeroCel) return;
    if (ZeneHangeroCel == 0.0f) {
        ZeneHangero -= 1.0f;
        if (ZeneHangero <= ZeneHangeroCel) {
            // The new track begins at level 0 with 100 as its target, so the following calls fade
            // it in.
            ZeneHangero = 0.0f;
            ZeneHangeroCel = 100.0f;
            release_music_track();
            copy_name_sound(Zene.Name, KovetkezoZene);
            start_track(KovetkezoZeneLoopolt);
        }
    } else {
        ZeneHangero = std::min(100.0f, ZeneHangero + 1.0f);
    }
    // Needed after a switch too: PlayMusic has just started the new track without the fade level,
    // and this lowers it to 0 in the same call.
    SetGlobalMusicVolume(GlobalMusicVolume);
}

// --- the spoken message voice

void PlayMessagesHang(const char* name, bool loop) {
    // Set before a voice is looked for, because the timer mode counts from here when none is
    // found.
    MessagesHang.StartTime = kxclock::ticks();
    // Replaces the flags whole, which drops HANG_AUTORELEASE from the starting record; the voice
    // then has to be released by release_message_voice.
    MessagesHang.Flags = loop ? HANG_STREAM | HANG_LOOP : HANG_STREAM;
    if (name && *name && Lang == 1) {
        const int n = std::snprintf(MessagesHang.Name, sizeof MessagesHang.Name, "dataraw/messagesounds/%d/%s", EN,
                                    name);
        if (n < 0 || size_t(n) >= sizeof MessagesHang.Name) {
            // A cut name would name another file: the message runs without its voice.
            SDL_Log("sound: message voice name too long: %.40s...", name);
            MessagesHang.Name[0] = 0;
        } else if (SDL_RWops* file = SDL_openfile(MessagesHang.Name, "r")) {
            // The file was opened only to learn whether it exists; the engine loads it by name.
            SDL_RWclose(file);
            // PlaySound loads only into a handle of -1. Without this call an earlier voice would
            // be replayed under the new name, and a timer mark of 0 would be taken for a loaded
            // sound.
            StopMessagesHang();
            // At a music volume of 100 the reduction is 33; FRISSIT2_SoundSystem moves towards it
            // step by step.
            GlobalMusicVolumeCsokkento = int(GlobalMusicVolume / 3);
            PlaySound(&MessagesHang, true);
            return;
        }
    }
    // Timer mode. A voice still loaded never releases itself: stop it before its handle is overwritten.
    release_message_voice();
    // 0 tells MessagesHangJatszikMeg to count time instead of asking the engine.
    MessagesHang.Handle = 0;
}

void StopMessagesHang() {
    // Ending the timer needs no engine call, and it comes before the language test because timer
    // mode is used in every language.
    if (MessagesHang.Handle == 0) {
        MessagesHang.Handle = -1;
        return;
    }
    if (Lang != 1 || MessagesHang.Handle == -1) return;
    release_message_voice();
}

bool MessagesHangJatszikMeg() {
    // A message started at tick 1000 counts as spoken up to tick 6999 and is over at 7000.
    if (MessagesHang.Handle == 0) return unsigned(kxclock::ticks() - MessagesHang.StartTime) < message_timer_ms;
    if (MessagesHang.Handle == -1) return false;
    return playing_sound(&MessagesHang.Handle);
}

// --- debug overlay

void KiirSoundDebug(Hang* table, int count) {
    // The smallest bitmap font; there is no font 0.
    constexpr int debug_font = 1;
    if (!SOUND || !table) return;
    // The table sways up to 10 pixels to either side; the phase grows by 0.05 a call, so a full
    // swing takes about 126 calls.
    const int x = SoundDebugX + int(10 * std::sin(debug_phase));
    debug_phase += 0.05f;
    for (int i = 0; i < count; ++i) {
        Hang& r = table[i];
        const int y = SoundDebugY + 14 * i;
        // The colour follows the main voice alone; a playing Voice2 or Voice3 does not change it.
        const int colour = r.Handle != -1 && playing_sound(&r.Handle) ? 2 : 6;
        KiirStr(name_of(r).c_str(), x, y, 0, debug_font, 0, colour);
        const int handles[] = {r.Handle, r.Voice2, r.Voice3};
        for (int k = 0; k < 3; ++k) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", handles[k]);
            KiirStr(text, x + 90 + 20 * k, y, 0, debug_font, 0, colour);
        }
    }
}
