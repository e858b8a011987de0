// kxsnd::sound_t and its sample, stream, external and platform parts; see the header.
#include "kxlib/Tools/kxsnd/sound.h"

#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/kxres/kxres.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

// Gives each sound one source and plays it on channels of a table shared by all sounds. load()
// settles the flags and fills the matching source; play() gets a channel for the sound's category,
// sets the volume, starts the source and records the channel both in the sound and in the table.
// Since another sound may take a channel over, stopping, pausing and volume changes touch it only
// while the table still names this sound. An external source is filled under one lock and drained
// by the mixer hook under another, and the hook must come off before its data is replaced or
// freed.
KXRES_RESOURCE_IMPL(kxsnd::sound_chunk_t, resource_t)
KXRES_RESOURCE_IMPL(kxsnd::sound_minav_chunk_t, resource_single_t)
KXRES_RESOURCE_IMPL(kxsnd::sound_minav_stream_t, resource_single_t)

namespace kxsnd {

namespace {

bool valid_channel(int channel) { return channel >= 0 && channel < channel_count; }

// Mix_QuerySpec returns 0 while no audio device is open, so null outputs are enough for the test.
bool audio_open() { return kxmixer::Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; }

// Frames a queue may hold per millisecond of queue time (the external source is fed at 44.1 kHz).
constexpr uint64_t external_rate = 44100;

} // namespace

// --- sample chunks

sound_chunk_t::~sound_chunk_t() { kxmixer::Mix_FreeChunk(chunk); }

// A given stream wins over the context's name. With neither, nothing is opened or reported and the
// chunk stays null, which play() turns into -1. A file that could not be opened is reported even
// without a device; a failed decode only with one.
void sound_chunk_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    resource_t::load_from(stream, context);
    const std::string name = context ? context->name : std::string();
    // Without a stream the chunk opens its file by name.
    SDL_RWops* own = !stream && context ? AssetHelper::OpenFile(name, "rb", 0) : nullptr;
    // The last argument hands over the stream: 1 lets the loader close the file opened here, 0
    // leaves the caller's stream open for the caller to close.
    if (stream || own) chunk = kxmixer::Mix_LoadWAV_RW(stream ? stream : own, own ? 1 : 0);
    // Without an open device no file decodes: the device's failure was logged once where it was opened, and calling
    // every sound damaged would send a player's report after the wrong cause.
    if (!chunk && (stream || context) && (!(stream || own) || audio_open()))
        AssetHelper::ReportFileProblem(name, stream || own ? SDL_GetError() : nullptr, "it plays nothing");
}

// --- platform media items

sound_minav_t::~sound_minav_t() {
    // The channel table may still name one of these handles, so its entries are zeroed before the
    // handles are released.
    for (channeldesc& c : channelcategories)
        if (c.platformhandle && handles.count(c.platformhandle)) c.platformhandle = 0;
    for (int h : handles) PlatformUtils::minav_clear(h);
}

void sound_minav_t::load_item(meta_data_t* context, bool stream) {
    const int handle = PlatformUtils::minav_loadaudio(context ? context->name : std::string(), stream);
    // A zero handle means the item did not load. It is not stored, so play() finds the set empty
    // and returns -1.
    if (handle) handles.insert(handle);
}

void sound_minav_chunk_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    sound_minav_t::load_from(stream, context);
    load_item(context, false);
}

void sound_minav_stream_t::load_from(SDL_RWops* stream, meta_data_t* context) {
    sound_minav_t::load_from(stream, context);
    load_item(context, true);
}

// Prefers an idle handle and clones only when all are busy, so the set grows to the largest number
// of overlapping plays and is released in the destructor. An invalid channel still plays, at full
// level and without a table entry.
int sound_minav_t::play(int channel, bool loop, int volume) {
    if (handles.empty()) return -1;
    if (valid_channel(channel)) mix_vol(channel, volume, 0);
    int handle = 0;
    for (int h : handles)
        if (!PlatformUtils::minav_isplaying(h)) {
            handle = h;
            break;
        }
    if (!handle) {
        handle = PlatformUtils::minav_clone(*handles.begin());
        if (!handle) return -1;
        handles.insert(handle);
    }
    float level = 1.0f;
    if (valid_channel(channel)) {
        channeldesc& c = channelcategories[channel];
        c.platformhandle = handle;
        // The player takes one level rather than a stereo pair, so the two sides are averaged and
        // scaled from 128 to 1.0: 96 and 32 give 0.5.
        level = float((c.rightvol + c.leftvol) * 0.5 / 128);
    }
    PlatformUtils::minav_play(handle, level, loop);
    return channel;
}

// --- streams

void sound_stream_t::close() {
    // The music was loaded from rw, so it is freed before the file is closed. Both pointers are
    // nulled because close() runs again from load() and the destructor.
    kxmixer::Mix_FreeMusic(music);
    music = nullptr;
    if (rw) SDL_RWclose(rw);
    rw = nullptr;
}

// --- external source

void sound_external_t::init(unsigned queue_ms) {
    // The hook holds a raw pointer to the old data, so it must be off before the next line frees
    // that data.
    stop();
    data = std::make_unique<sound_external_data_t>();
    // The product is taken in 64 bits and capped to fit the field: 100 ms gives 4410 frames. Zero
    // keeps the default limit, the largest 32-bit value.
    if (queue_ms) data->queuelimit = uint32_t(std::min<uint64_t>(queue_ms * external_rate / 1000, 0xFFFFFFFFu));
}

int sound_external_t::play(int channel, int volume, int pan) {
    if (!data) return -1;
    mix_vol(channel, volume, pan);
    // Hooks count music channels from 0, so the caller must pass a channel of the music range. The
    // number is kept for stop(), which looks up the hook by it.
    data->musicchannel = channel - first_music_channel;
    kxmixer::Mix_HookMusic2(mixfunc, data.get(), data->musicchannel);
    return channel;
}

void sound_external_t::stop() {
    if (!data) return;
    // Only this source's own hook comes off: a source that never played must not unhook someone else's.
    if (kxmixer::Mix_GetMusicHookData2(data->musicchannel) == data.get())
        kxmixer::Mix_HookMusic2(nullptr, nullptr, data->musicchannel);
    // Taking mix_lock waits for a hook pass that already holds it. The order, mix_lock before
    // queue_lock, is the same as in mixfunc; reversing it in one place could deadlock. The data
    // object itself stays, so the source can be filled and played again.
    std::lock_guard<std::mutex> mix(data->mix_lock);
    std::lock_guard<std::mutex> queue(data->queue_lock);
    data->queue.clear();
    data->current.reset();
    data->queued = 0;
}

void sound_external_t::set_delay(uint32_t frames) {
    if (!data) return;
    // The hook holds this lock for a whole pass, so a new delay takes effect between passes.
    std::lock_guard<std::mutex> mix(data->mix_lock);
    data->delay = frames;
}

void sound_external_t::fill_audio(const void* bytes, unsigned length) {
    // Only whole frames of 4 bytes are taken: 10 bytes give 2 frames and the last 2 bytes are
    // dropped.
    if (!data || !bytes || length / 4 == 0) return;
    // The copy is made before queue_lock is taken, so the audio thread does not wait for it.
    auto buffer = std::make_unique<std::vector<uint32_t>>(length / 4);
    std::memcpy(buffer->data(), bytes, buffer->size() * 4);
    std::lock_guard<std::mutex> queue(data->queue_lock);
    // The oldest buffers go first, and the test runs before the new one is added, so the queue can
    // exceed the limit by that buffer. With a limit of 4410 and buffers of 4096 frames, the second
    // brings it to 8192; the third drops one and brings it to 8192 again.
    while (!data->queue.empty() && uint32_t(data->queued) > data->queuelimit) {
        data->queued -= int(data->queue.front()->size());
        data->queue.pop_front();
    }
    data->queued += int(buffer->size());
    data->queue.push_back(std::move(buffer));
}

void sound_external_t::mixfunc(void* d, uint8_t* buffer, int length) {
    auto* data = static_cast<sound_external_data_t*>(d);
    std::lock_guard<std::mutex> mix(data->mix_lock);
    const int frames = length / 4;
    for (int i = 0; i < frames; ++i) {
        if (!data->current || data->readpos >= data->current->size()) {
            data->current.reset();
            std::lock_guard<std::mutex> queue(data->queue_lock);
            if (data->queue.empty()) {
                // Underrun: the rest of the pass is silence, for instance 412 frames when 100 of
                // 512 are done. Zeroing the counter makes the delay apply again once data arrives.
                std::memset(buffer + size_t(i) * 4, 0, size_t(frames - i) * 4);
                data->counter = 0;
                return;
            }
            data->current = std::move(data->queue.front());
            data->queue.pop_front();
            // queued counts only waiting buffers, so the one being played no longer weighs against
            // the limit.
            data->queued -= int(data->current->size());
            data->readpos = 0;
        }
        ++data->counter;
        // Silent frames do not advance readpos, so the delay postpones audio without skipping it:
        // with a delay of 2, the third frame is the first one read.
        const uint32_t frame = data->counter <= data->delay ? 0u : (*data->current)[data->readpos++];
        std::memcpy(buffer + size_t(i) * 4, &frame, 4);
    }
}

// --- sounds

sound_t::sound_t(const std::string& name, int volume, int pan, int flags, const string_hash_t& category) {
    load(name, volume, pan, flags, category, 0);
}

sound_t::~sound_t() {
    // Takes this sound out of the channel table, which would otherwise keep a pointer to a
    // destroyed object.
    clear();
    external.stop();
}

void sound_t::load(const std::string& name, int volume_, int pan_, int flags_, const string_hash_t& category_,
                   unsigned queue_ms) {
    flags = uint32_t(flags_);
    // The order of these tests matters, as each flag implies the next: external brings stream, and
    // stream brings single.
    if (name == ":external:") flags |= flag_external;
    if (flags & flag_external) flags |= flag_stream;
    if (flags & flag_stream) flags |= flag_single;
    if (!sdl_mixer_available()) flags |= flag_platform;
    category = category_;
    volume = volume_;
    pan = pan_;

    // Tested first, so without the mixer neither the external source nor the music stream is set
    // up.
    if (flags & flag_platform) {
        if (flags & flag_stream)
            minav = kxres::get_resource<sound_minav_stream_t>(string_hash_t(name), 35);
        else
            minav = kxres::get_resource<sound_minav_chunk_t>(string_hash_t(name), 35);
        return;
    }
    if (flags & flag_external) {
        external.init(queue_ms);
        return;
    }
    if (flags & flag_stream) {
        stream.close();
        stream.rw = AssetHelper::OpenStream(name.c_str(), false);
        if (stream.rw) stream.music = kxmixer::Mix_LoadMUS_RW(stream.rw);
        if (!stream.music) {
            // Music is asked for again whenever it is not playing: one line per file for the run.
            if (!stream.rw || audio_open())
                AssetHelper::ReportFileProblem(name, stream.rw ? SDL_GetError() : nullptr, "it plays nothing");
            // Closes the file left open by a failed decode; play() then finds no source and
            // returns -1.
            stream.close();
        }
        return;
    }
    chunk = kxres::get_resource<sound_chunk_t>(string_hash_t(name), 3);
    // A missing file leaves the empty chunk the registry made; a damaged one has said so while loading.
    if (chunk && !chunk->chunk && !AssetHelper::FileExists(name))
        AssetHelper::ReportFileProblem(name, nullptr, "it plays nothing");
}

int sound_t::play(int fade_ms, int vol) {
    if (!stream.music && !chunk && !external.data && !minav) return -1;
    // A stream has a single decoder, so a second play restarts it instead of overlapping. For an
    // external source this also empties the queue.
    if ((flags & flag_stream) && playing()) stop(0);
    category_t& cat = categories[category];
    const bool music = stream.music || external.data;
    const int c = findchannel(cat, music);
    if (c < 0) return c;

    paused = false;
    // vol is a percentage of the sound's own volume, and a negative one means all of it: volume 80
    // with vol 50 gives 40.
    playvol = vol < 0 ? volume : volume * vol / 100;
    const int v = calcvol();
    const int loops = (flags & flag_loop) ? -1 : 0;
    int result = -1;
    if (minav) {
        result = minav->play(c, (flags & flag_loop) != 0, v);
    } else if (stream.music) {
        // A category limit may hand back a sample channel; music plays only on music channels.
        if (c >= first_music_channel) {
            const int m = c - first_music_channel;
            mix_vol(c, v, pan);
            const int started = fade_ms > 0 ? kxmixer::Mix_FadeInMusic2(stream.music, loops, fade_ms, m)
                                            : kxmixer::Mix_PlayMusic2(stream.music, loops, m);
            // The music calls return 0 for success, not a channel, so the channel is filled in
            // here; the sample calls below return it themselves.
            if (started == 0) {
                mix_vol(c, v, pan);
                result = c;
            }
        }
    } else if (chunk) {
        if (chunk->chunk && c < first_music_channel) {
            mix_vol(c, v, pan);
            result = fade_ms > 0 ? kxmixer::Mix_FadeInChannelTimed(c, chunk->chunk, loops, fade_ms, -1)
                                 : kxmixer::Mix_PlayChannelTimed(c, chunk->chunk, loops, -1);
        }
    } else {
        if (c >= first_music_channel) result = external.play(c, v, pan);
    }
    if (result != -1) {
        channels.insert(result);
        registerchannel(cat, this, result);
    }
    return result;
}

void sound_t::stop(int fade_ms) {
    // Loops over a copy, so the loop holds even if stopping a channel alters the set.
    const std::set<int> list = channels;
    for (int c : list)
        if (valid_channel(c) && channelcategories[c].sound == this) stop_channel(c, fade_ms);
    // Takes effect at once whatever the fade time. With the set cleared, playing() is false even
    // while a channel still fades out.
    external.stop();
    channels.clear();
}

void sound_t::pause() {
    paused = true;
    for (int c : std::set<int>(channels))
        if (valid_channel(c) && channelcategories[c].sound == this) pause_channel(c);
}

void sound_t::resume() {
    paused = false;
    for (int c : std::set<int>(channels))
        if (valid_channel(c) && channelcategories[c].sound == this) resume_channel(c);
}

void sound_t::setvol(int vol) {
    // A negative vol keeps playvol and only reapplies it, which is how a new pan or distance
    // volume reaches running channels.
    if (vol >= 0) playvol = volume * vol / 100;
    for (int c : channels)
        if (valid_channel(c) && channelcategories[c].sound == this) mix_vol(c, calcvol(), pan);
}

void sound_t::setpan(int pan_) {
    if (flags & flag_platform) return;
    pan = pan_;
    setvol(-1);
}

int sound_t::calcvol() const {
    const auto it = categories.find(category);
    const int category_volume = it == categories.end() ? 100 : it->second.volume;
    // Three percentages multiplied before one division, so rounding down happens once: 80, 50 and
    // 50 give 200000 / 10000 = 20. A category not in the map counts as 100.
    return playvol * distancevol * category_volume / 10000;
}

bool sound_t::playing() const {
    for (int c : channels)
        if (valid_channel(c) && channelcategories[c].sound == this && channel_playing(c)) return true;
    return false;
}

int sound_t::getnumplaying(bool all) const {
    if (flags & flag_platform) return playing() ? 1 : 0;
    int count = 0;
    if (!all) {
        for (int c : channels)
            if (valid_channel(c) && channelcategories[c].sound == this && channel_playing(c)) ++count;
        return count;
    }
    for (int c = 0; c < channel_count; ++c) {
        const sound_t* other = channelcategories[c].sound;
        if (!other) continue;
        const bool same_music = stream.music && other->stream.music == stream.music;
        // Chunks are shared by file name, so this also counts other sounds of the same file. The
        // null test keeps two failed loads from matching.
        const bool same_chunk = chunk && chunk->chunk && other->chunk && other->chunk->chunk == chunk->chunk;
        if ((same_music || same_chunk) && channel_playing(c)) ++count;
    }
    return count;
}

float sound_t::getactlevel() const {
    if ((flags & flag_platform) || channels.empty()) return 0.0f;
    const int first = *channels.begin();
    if (first < first_music_channel || first >= channel_count) return 0.0f;
    // The audio thread uses the same state, so the request and the reads are done under the
    // mixer's lock.
    kxmixer::Mix_LockAudio();
    kxmixer::music_state_t& s = kxmixer::music_state[first - first_music_channel];
    s.level_wanted = 1;
    const int a = (s.volume_right + s.volume_left) / 2;
    const float level = s.level;
    kxmixer::Mix_UnlockAudio();
    // Divides the channel's volume back out: a level of 0.25 at an average volume of 64 gives 0.5.
    // A muted channel gives 0 instead of a division by zero.
    return a ? level * 128 / float(a) : 0.0f;
}

float sound_t::getduration() const {
    if (minav) return minav->handles.empty() ? 0.0f : PlatformUtils::minav_getduration(*minav->handles.begin());
    if (stream.music) return float(kxmixer::Mix_GetMusicDuration(stream.music));
    if (chunk && chunk->chunk) return float(kxmixer::Mix_GetChunkDuration(chunk->chunk));
    return 0.0f;
}

void sound_t::clear() {
    stop(0);
    // Scans the whole table, since stop() has emptied the sound's own channel set and a channel
    // may still name it.
    for (int c = 0; c < channel_count; ++c)
        if (channelcategories[c].sound == this) channelcategories[c].sound = nullptr;
}

} // namespace kxsnd
