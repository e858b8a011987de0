// kxsnd::soundgroup_t: interchangeable samples described by a JSON object. Each play picks one in turn or at
// random, no more often than a minimum interval, at a volume that falls with the distance of a 3D position
// from the screen's centre, optionally silent while the position is off screen.
#pragma once

#include "kxlib/Tools/kxsnd/sound.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class JSONValue;
struct float3;
struct float4x4;

namespace kxsnd {

class soundgroup_t {
public:
    soundgroup_t();
    soundgroup_t(const soundgroup_t&) = delete;
    soundgroup_t& operator=(const soundgroup_t&) = delete;
    ~soundgroup_t() { clear(); }

    // Samples are "file" or "file|tag,tag"; a tagged file is taken when one of its tags matches the selector,
    // a wildcard pattern ("*" and "?").
    void load(const resptr<JSONValue>& document, const std::string& selector);
    void addsample(const std::string& name);
    // The channel, or -1 (no samples, too soon, or off screen).
    int play(int fade_ms, int volume, const float3* position, const float4x4* matrix);
    void updatepos(const float3* position, const float4x4* matrix);
    // Sets every sample's distance volume; true when the position is off screen (and that mutes the group).
    bool set_distance_vol(const float3* position, const float4x4* matrix);
    void stop(int fade_ms);
    void pause();
    void resume();
    void setvol(int volume);
    void setpan(int pan);
    bool playing() const;
    void clear();

    string_hash_t category{"default"};
    int volume = 100;
    float min_interval = 0.0f; // seconds
    std::vector<resptr<sound_t>> samples;
    uint32_t nextplaytime = 0; // active time (ms)
    bool loop = false;
    bool muteoffscreen = false;
    float nearrange = 0.0f; // screen distance at and below which the near volume applies
    float farrange = 0.0f;  // ... and at and above which the far volume applies
    float nearvol = 100.0f;
    float farvol = 100.0f;
    uint32_t nextindex = 0;
    int pan = 0;
    bool streaming = false;
    bool random = false;
    bool singleplay = false;

private:
    // Random picks are presentation only: they must never move the C library's generator, whose draws the
    // game keeps in step between peers.
    std::minstd_rand m_random;
};

} // namespace kxsnd
