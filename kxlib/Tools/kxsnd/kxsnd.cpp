// kxsnd: the channel table and the categories; see the header.
#include "kxlib/Tools/kxsnd/kxsnd.h"

#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/Tools/kxsnd/sound.h"
#include "kxlib/stdh/clock.h"

#include <SDL_assert.h>

#include <algorithm>

// Reports a broken invariant through SDL's assertion handler and goes on, in every build.
#define KXSND_CHECK(condition)                                                                                 \
    do {                                                                                                       \
        if (!(condition)) {                                                                                    \
            static SDL_AssertData assert_data = {0, 0, #condition, nullptr, 0, nullptr, nullptr};              \
            SDL_ReportAssertion(&assert_data, SDL_FUNCTION, SDL_FILE, SDL_LINE);                               \
        }                                                                                                      \
    } while (0)

namespace kxsnd {

// Keeps the bookkeeping that ties the twelve channels to sounds and categories. A new sound gets
// its channel from findchannel, which unlinks finished channels and may take a busy one;
// registerchannel then writes the links that clearchannel later undoes. The channel table, the
// category map and the age-ordered list are shared state. Playback calls go to the mixer or, when
// it does not answer, to the platform's media items. Reserved channels are passed over by the
// search and by stopping, pausing and mix_vol.
channeldesc channelcategories[channel_count];
std::map<string_hash_t, category_t> categories;
std::vector<channeldesc*> channelorder;
int real_mix_max_volume = 128;
int sdl_mixer_status = 0;

namespace {

bool valid(int channel) { return channel >= 0 && channel < channel_count; }
bool is_music(int channel) { return channel >= first_music_channel; }

void resend_volumes() {
    for (channeldesc& c : channelcategories)
        if (c.sound) c.sound->setvol(-1);
}

void build_channel_order() {
    // A full list is kept as the last sort left it. Its pointers stay good because the table is a
    // fixed array, and index is stored since a place in the sorted list no longer tells the
    // channel number.
    if (channelorder.size() == size_t(channel_count)) return;
    channelorder.clear();
    for (int i = 0; i < channel_count; ++i) {
        channelcategories[i].index = i;
        channelorder.push_back(&channelcategories[i]);
    }
}

} // namespace

bool sdl_mixer_available() {
    // The mixer is asked once; the answer is remembered as 1 or 2 until the process ends.
    if (sdl_mixer_status == 0) sdl_mixer_status = kxmixer::Mix_Linked_Version() ? 1 : 2;
    return sdl_mixer_status == 1;
}

void mix_vol(int channel, int volume, int pan) {
    // Callers pass 0..11; anything else would index outside the table.
    if (!valid(channel)) return;
    channeldesc& c = channelcategories[channel];
    if (c.reserved) return;
    const int v = volume < 0 ? real_mix_max_volume : real_mix_max_volume * volume / 100;
    // The pan only lowers the far side, because the clamp stops the near one at v. Volume 50 and
    // pan 40 at full scale give v = 64 and d = 25, so right stays 64 and left becomes 39. While
    // muted, v is 0 and so are both sides.
    const int d = pan * v / 100;
    c.rightvol = std::clamp(v + d, 0, v);
    c.leftvol = std::clamp(v - d, 0, v);
    if (sdl_mixer_available()) {
        if (is_music(channel))
            kxmixer::Mix_VolumeMusic2(c.rightvol, c.leftvol, channel - first_music_channel);
        else
            kxmixer::Mix_Volume2(channel, c.rightvol, c.leftvol);
    } else if (c.platformhandle) {
        // The platform takes one volume, so the two sides are averaged and scaled by 128: 64 and
        // 39 give about 0.40.
        PlatformUtils::minav_setvol(c.platformhandle, float((c.rightvol + c.leftvol) * 0.5 / 128));
    }
}

bool channel_playing(int channel) {
    if (!valid(channel)) return false;
    if (!sdl_mixer_available()) {
        const int handle = channelcategories[channel].platformhandle;
        return handle && PlatformUtils::minav_isplaying(handle);
    }
    if (is_music(channel)) return kxmixer::Mix_PlayingMusic2(channel - first_music_channel) != 0;
    return kxmixer::Mix_Playing(channel) != 0;
}

bool muted() { return real_mix_max_volume == 0; }

void mute_all() {
    real_mix_max_volume = 0;
    resend_volumes();
}

void unmute_all() {
    real_mix_max_volume = 128;
    resend_volumes();
}

bool compare_channels(const channeldesc* a, const channeldesc* b) { return a->starttime < b->starttime; }

void reserve_mixer_channel(int channel) {
    if (valid(channel)) channelcategories[channel].reserved = true;
}
void free_reserved_mixer_channel(int channel) {
    if (valid(channel)) channelcategories[channel].reserved = false;
}
void reserve_music_channel(int n) { reserve_mixer_channel(n + first_music_channel); }
void free_reserved_music_channel(int n) { free_reserved_mixer_channel(n + first_music_channel); }

// Cuts the links from both ends, so neither the category's list nor the sound's channel set still
// names this channel. Calling it on a free channel is harmless.
void clearchannel(int channel) {
    if (!valid(channel)) return;
    channeldesc& c = channelcategories[channel];
    if (c.category) {
        std::vector<int>& list = c.category->channels;
        const auto it = std::find(list.begin(), list.end(), channel);
        if (it != list.end()) list.erase(it);
        c.category = nullptr;
    }
    if (c.sound) {
        c.sound->channels.erase(channel);
        c.sound = nullptr;
    }
    c.platformhandle = 0;
}

int findchannel(category_t& category, bool music) {
    build_channel_order();
    const int first = music ? first_music_channel : 0;
    const int last = music ? channel_count : first_music_channel;

    // Every finished channel of the kind is unlinked; the lowest free one is the candidate.
    int firstfree = -1;
    for (int i = first; i < last; ++i) {
        channeldesc& c = channelcategories[i];
        // This test comes first so that another user's channel is neither unlinked nor offered.
        if (c.reserved) continue;
        // A registered sound that is not playing by the next search counts as finished and loses
        // its channel.
        if (!channel_playing(i)) clearchannel(i);
        if (!c.category && firstfree < 0) firstfree = i;
    }

    // A category at its limit gives up its oldest channel, even when a free one exists.
    if (category.maximum && category.channels.size() >= category.maximum) {
        int oldest = -1;
        for (int ch : category.channels)
            if (valid(ch) && (oldest < 0 || channelcategories[ch].starttime < channelcategories[oldest].starttime))
                oldest = ch;
        if (oldest >= 0) {
            clearchannel(oldest);
            return oldest;
        }
    }

    if (firstfree >= 0) {
        KXSND_CHECK(!channelcategories[firstfree].sound);
        return firstfree;
    }

    // With no free channel left, the oldest one of equal or lower priority is taken. If a priority
    // 5 sound started at 100 and a priority 2 sound at 200, a new priority 3 sound skips the first
    // and takes the second.
    std::stable_sort(channelorder.begin(), channelorder.end(), compare_channels);
    for (channeldesc* c : channelorder) {
        if (is_music(c->index) != music || !c->category || c->reserved) continue;
        if (c->category->priority <= category.priority) {
            const int taken = c->index;
            clearchannel(taken);
            return taken;
        }
    }
    return -1;
}

// Expects a channel that findchannel has just unlinked, since an older link would be overwritten
// without leaving its category's list. The category's address is kept, so the object must stay in
// place; map nodes do until they are erased.
void registerchannel(category_t& category, sound_t* sound, int channel) {
    if (channel < 0 || !valid(channel)) return;
    category.channels.push_back(channel);
    channeldesc& c = channelcategories[channel];
    c.category = &category;
    c.starttime = kxclock::ticks();
    KXSND_CHECK(!c.sound);
    c.sound = sound;
}

void stop_channel(int channel, int fade_ms) {
    if (!valid(channel) || channelcategories[channel].reserved) return;
    if (sdl_mixer_available()) {
        if (is_music(channel)) {
            const int m = channel - first_music_channel;
            // A second fading stop on a channel that is already fading halts it at once, as does a
            // fade of 0.
            if (fade_ms && !kxmixer::Mix_FadingMusic2(m))
                kxmixer::Mix_FadeOutMusic2(fade_ms, m);
            else
                kxmixer::Mix_HaltMusic2(m);
        } else {
            if (fade_ms && !kxmixer::Mix_FadingChannel(channel))
                kxmixer::Mix_FadeOutChannel(channel, fade_ms);
            else
                kxmixer::Mix_HaltChannel(channel);
        }
    } else {
        channeldesc& c = channelcategories[channel];
        if (c.platformhandle) PlatformUtils::minav_stop(c.platformhandle);
        c.platformhandle = 0;
    }
    // The links go immediately, even while a fade is still being heard.
    clearchannel(channel);
}

void pause_channel(int channel) {
    if (!valid(channel) || channelcategories[channel].reserved) return;
    // Without the mixer a pause is a stop: the channel is unlinked, and resume_channel has nothing
    // to bring back.
    if (!sdl_mixer_available())
        stop_channel(channel, 100);
    else if (is_music(channel))
        kxmixer::Mix_PauseMusic2(channel - first_music_channel);
    else
        kxmixer::Mix_Pause(channel);
}

void resume_channel(int channel) {
    if (!valid(channel) || channelcategories[channel].reserved) return;
    if (!sdl_mixer_available()) return;
    if (is_music(channel))
        kxmixer::Mix_ResumeMusic2(channel - first_music_channel);
    else
        kxmixer::Mix_Resume(channel);
}

void stop_all() {
    for (int c = 0; c < channel_count; ++c) stop_channel(c, 0);
}

void stop_channels(const string_hash_t& name, int fade_ms) {
    // Stopping unlinks each channel from the list, so the list is walked from a copy.
    const std::vector<int> list = categories[name].channels;
    for (auto it = list.rbegin(); it != list.rend(); ++it) stop_channel(*it, fade_ms);
}

void set_volume(const string_hash_t& name, int volume) {
    category_t& category = categories[name];
    // Stored even when nothing plays, and the lookup creates a missing category, so a volume can
    // be set before the first sound.
    category.volume = volume;
    const std::vector<int> list = category.channels;
    for (int ch : list)
        if (valid(ch) && channelcategories[ch].sound) channelcategories[ch].sound->setvol(-1);
}

void clear_categories() {
    // Channels hold pointers into the map, so they have to be unlinked before it is emptied.
    stop_all();
    // Reserved channels are not stopped; they must not keep a pointer into the emptied map either.
    for (int c = 0; c < channel_count; ++c)
        if (channelcategories[c].category) clearchannel(c);
    categories.clear();
}

void initialise() {
    KXSND_CHECK(categories.empty());
    KXSND_CHECK(channelorder.empty());
}

void terminate() {
    categories.clear();
    // The reset below zeroes each index, so the order must be emptied too; otherwise
    // build_channel_order would see a full list and leave the indexes at 0.
    channelorder.clear();
    for (channeldesc& c : channelcategories) c = channeldesc{};
}

} // namespace kxsnd
