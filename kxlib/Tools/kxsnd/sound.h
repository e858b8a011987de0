// kxsnd::sound_t, the library's playable sound: a sample chunk loaded whole and shared through the resource
// registry, a music stream decoded while it plays, an external source fed with raw frames by the program, or an
// item of the platform's media player where the mixer is absent. It plays on channels found through the channel
// table (kxsnd.h) and can be stopped, paused, resumed, re-volumed and panned.
#pragma once

#include "kxlib/Tools/kxsnd/kxsnd.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct SDL_RWops;

namespace kxmixer {
struct Mix_Chunk;
struct Mix_Music;
} // namespace kxmixer

namespace kxsnd {

// Sample data shared by every sound of the same file name.
class sound_chunk_t : public resource_t {
    KXRES_RESOURCE()
public:
    sound_chunk_t() = default;
    sound_chunk_t(const sound_chunk_t&) = delete;
    sound_chunk_t& operator=(const sound_chunk_t&) = delete;
    ~sound_chunk_t() override;

    // Decodes the stream, or opens the context's name itself when the stream is null.
    void load_from(SDL_RWops* stream, meta_data_t* context) override;

    kxmixer::Mix_Chunk* chunk = nullptr; // owned; none when loading failed
};

// Platform media items (only without the mixer): a set of handles of the same audio.
class sound_minav_t : public resource_single_t {
public:
    sound_minav_t() = default;
    sound_minav_t(const sound_minav_t&) = delete;
    sound_minav_t& operator=(const sound_minav_t&) = delete;
    ~sound_minav_t() override;

    // Plays an item that is not playing (a clone of the first when all are); the channel or -1.
    int play(int channel, bool loop, int volume);

    std::set<int> handles;

protected:
    void load_item(meta_data_t* context, bool stream);
};

class sound_minav_chunk_t : public sound_minav_t {
    KXRES_RESOURCE()
public:
    void load_from(SDL_RWops* stream, meta_data_t* context) override;
};

class sound_minav_stream_t : public sound_minav_t {
    KXRES_RESOURCE()
public:
    void load_from(SDL_RWops* stream, meta_data_t* context) override;
};

// An open file and the music decoded from it, both owned.
struct sound_stream_t {
    sound_stream_t() = default;
    sound_stream_t(const sound_stream_t&) = delete;
    sound_stream_t& operator=(const sound_stream_t&) = delete;
    ~sound_stream_t() { close(); }
    void close();

    SDL_RWops* rw = nullptr;
    kxmixer::Mix_Music* music = nullptr;
};

// A frame is one stereo pair of 16-bit samples, copied unchanged.
struct sound_external_data_t {
    std::unique_ptr<std::vector<uint32_t>> current;
    std::deque<std::unique_ptr<std::vector<uint32_t>>> queue; // oldest first
    std::mutex queue_lock;                                    // the queue and the queued count
    std::mutex mix_lock;                                      // held by the mixer hook for a whole pass
    uint32_t readpos = 0;
    uint32_t delay = 0;   // frames of silence after a start or an underrun
    uint32_t counter = 0; // frames produced since the last underrun
    int queued = 0;
    uint32_t queuelimit = 0xFFFFFFFFu;
    int musicchannel = 0;
};

// Raw audio fed by the program (from any thread) and played through a music channel's hook.
class sound_external_t {
public:
    sound_external_t() = default;
    sound_external_t(const sound_external_t&) = delete;
    sound_external_t& operator=(const sound_external_t&) = delete;
    ~sound_external_t() { stop(); }

    void init(unsigned queue_ms);
    int play(int channel, int volume, int pan);
    void stop();
    void set_delay(uint32_t frames);
    void fill_audio(const void* bytes, unsigned length);
    // The mixer hook, on the audio thread.
    static void mixfunc(void* data, uint8_t* buffer, int length);

    std::unique_ptr<sound_external_data_t> data;
};

class sound_t : public resource_base_t {
public:
    enum : uint32_t {
        flag_loop = 1,
        flag_stream = 2,
        flag_single = 4,
        flag_external = 8,
        flag_platform = 0x100,
    };

    sound_t() = default;
    sound_t(const std::string& name, int volume, int pan, int flags, const string_hash_t& category);
    sound_t(const sound_t&) = delete;
    sound_t& operator=(const sound_t&) = delete;
    ~sound_t() override;

    void load(const std::string& name, int volume, int pan, int flags, const string_hash_t& category,
              unsigned queue_ms);
    // Starts the sound; the channel (0..11) or -1.
    int play(int fade_ms, int volume);
    void stop(int fade_ms);
    void pause();
    void resume();
    void setvol(int volume);
    void setpan(int pan);
    int calcvol() const;
    bool playing() const;
    int getnumplaying(bool all) const;
    float getactlevel() const;
    float getduration() const;
    // Stops the sound and detaches it from the channel table; the sound stays loaded.
    void clear() override;

    string_hash_t category{"default"};
    int volume = 100;
    int pan = 0;
    resptr<sound_chunk_t> chunk;
    resptr<sound_minav_t> minav;
    sound_stream_t stream;
    sound_external_t external;
    std::set<int> channels; // channels the sound was started on
    int distancevol = 100;
    int playvol = 100;
    bool paused = false;
    uint32_t flags = 0;
};

} // namespace kxsnd
