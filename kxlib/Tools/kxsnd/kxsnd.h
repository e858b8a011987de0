// kxsnd, the library's sound module: every sound plays on one of twelve channels of the mixer (0 to 7 the sample
// channels, 8 to 11 the music channels 0 to 3). This is the channel bookkeeping: the fixed channel table, the
// sound categories with their volume, limit and priority, the choice of a channel for a new sound, per-side
// volumes from a percentage and a pan, muting, reserving channels for other users of the mixer, and stopping,
// pausing and resuming channels. Main thread and legacy game thread, never both at once: no lock.
#pragma once

#include "kxlib/String/string_hash.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kxsnd {

class sound_t;

struct category_t {
    std::vector<int> channels; // channels registered to the category, oldest registration first
    uint32_t maximum = 0;      // most channels held at once; 0 means no limit
    int volume = 100;          // percentage applied to every sound of the category
    uint32_t priority = 0;     // a sound may take a busy channel whose category's priority is not higher
};

struct channeldesc {
    category_t* category = nullptr; // none: the channel is free
    sound_t* sound = nullptr;
    uint32_t starttime = 0; // clock ticks (ms) when the sound was registered
    int index = 0;          // the record's own position, written when the channel order is built
    int rightvol = 128;     // last volumes given to the mixer
    int leftvol = 128;
    bool reserved = false;  // belongs to another user of the mixer
    int platformhandle = 0; // platform media item on the channel (only without the mixer)
};

constexpr int channel_count = 12;
constexpr int first_music_channel = 8;

extern channeldesc channelcategories[channel_count];
// Every lookup creates a missing category with the defaults.
extern std::map<string_hash_t, category_t> categories;
// The records, to visit from the oldest start time to the newest.
extern std::vector<channeldesc*> channelorder;
// 128; 0 while muted.
extern int real_mix_max_volume;
// 0 until asked, 1 when the mixer answers, 2 when it does not.
extern int sdl_mixer_status;

bool sdl_mixer_available();
// Sends a volume percentage (negative: full) and a pan (-100 left .. 100 right) to a channel's two sides.
void mix_vol(int channel, int volume, int pan);
// A paused channel counts as playing.
bool channel_playing(int channel);
bool muted();
void mute_all();
void unmute_all();
bool compare_channels(const channeldesc* a, const channeldesc* b);

void reserve_mixer_channel(int channel);
void free_reserved_mixer_channel(int channel);
void reserve_music_channel(int n);
void free_reserved_music_channel(int n);

// Unlinks a channel from its category and its sound; the mixer is not touched.
void clearchannel(int channel);
// A channel for a new sound of the category (a music channel when music is true); -1 when none may be taken.
int findchannel(category_t& category, bool music);
void registerchannel(category_t& category, sound_t* sound, int channel);

void stop_channel(int channel, int fade_ms);
void pause_channel(int channel);
void resume_channel(int channel);
void stop_all();
void stop_channels(const string_hash_t& category, int fade_ms);
void set_volume(const string_hash_t& category, int volume);
void clear_categories();

void initialise();
// Removes every category, empties the channel order and resets the channel table.
void terminate();

} // namespace kxsnd
