// kxsnd::soundgroup_t; see the header.
#include "kxlib/Tools/kxsnd/soundgroup.h"

#include "kxlib/Game/game.h"
#include "kxlib/JSON/JSON.h"
#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Math/kxmath.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/kx3d/debug.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/stdh/clock.h"

#include <cmath>
#include <cstdlib>

namespace kxsnd {

namespace {

// The value under key, or null when it is absent or null.
const JSONValue* member(const JSONValue::JSONObject& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->second || it->second->IsNull()) return nullptr;
    return it->second;
}

// A number, or a string read as one; false (field unchanged) for anything else.
bool read_number(const JSONValue::JSONObject& object, const char* key, double& out) {
    const JSONValue* v = member(object, key);
    if (!v) return false;
    // Text that is not a number reads as 0 and still overwrites the field; an array or object
    // leaves it alone.
    if (v->IsNumber()) out = v->AsNumber();
    else if (v->IsString()) out = std::atof(v->AsString().c_str());
    else if (v->IsBool()) out = v->AsBool() ? 1.0 : 0.0;
    else return false;
    return true;
}

void read_int(const JSONValue::JSONObject& object, const char* key, int& field) {
    double v;
    // The fraction is cut off, so "12.9" gives 12.
    if (read_number(object, key, v)) field = int(v);
}

void read_flag(const JSONValue::JSONObject& object, const char* key, bool& field) {
    double v;
    if (read_number(object, key, v)) field = v != 0;
}

// "a,b": both fields from the first two parts; fewer parts leave them.
void read_pair(const JSONValue::JSONObject& object, const char* key, float& first, float& second) {
    const JSONValue* v = member(object, key);
    if (!v || !v->IsString()) return;
    std::vector<std::string> parts;
    stringhelper::explode(",", v->AsString(), parts);
    if (parts.size() < 2) return;
    first = float(std::atof(parts[0].c_str()));
    second = float(std::atof(parts[1].c_str()));
}

} // namespace

// Groups built on the same clock tick get the same seed and so the same order of random picks.
soundgroup_t::soundgroup_t() : m_random(kxclock::ticks() + 1u) {}

// Settings are read before the samples, because addsample() copies them into each sound it
// creates. Loading again replaces the samples and the category, but any other key missing from the
// new document keeps its earlier value.
void soundgroup_t::load(const resptr<JSONValue>& document, const std::string& selector) {
    samples.clear();
    if (!document || !document->IsObject()) return;
    const JSONValue::JSONObject& object = document->AsObject();

    read_int(object, "volume", volume);
    read_int(object, "pan", pan);
    double interval;
    if (read_number(object, "min_interval", interval)) min_interval = float(interval);
    read_flag(object, "loop", loop);
    read_flag(object, "muteoffscreen", muteoffscreen);
    read_flag(object, "streaming", streaming);
    read_flag(object, "random", random);
    read_flag(object, "singleplay", singleplay);
    read_pair(object, "range", nearrange, farrange);
    read_pair(object, "maxminvol", nearvol, farvol);

    const JSONValue* name = member(object, "category");
    category = name && name->IsString() ? string_hash_t(name->AsString()) : string_hash_t("default");

    const auto it = object.find("samples");
    if (it == object.end()) return;
    std::vector<std::string> entries;
    JSONFile::readArrayStr(it->second, entries);
    for (const std::string& entry : entries) {
        const size_t bar = entry.find('|');
        if (bar == std::string::npos) {
            // An entry without tags is taken whatever the selector is.
            addsample(entry);
            continue;
        }
        std::vector<std::string> tags;
        stringhelper::explode(",", entry.substr(bar + 1), tags);
        // For "rain.wav|day,wet" and the selector "d*", the tag "day" matches and "rain.wav" is
        // added. The loop ends at the first match, so a file with several matching tags is added
        // once.
        for (const std::string& tag : tags)
            if (stringhelper::match_pattern(tag, selector)) {
                addsample(entry.substr(0, bar));
                break;
            }
    }
}

void soundgroup_t::addsample(const std::string& name) {
    if (name.empty()) return;
    // The flags are fixed when the sound is created; changing the group's fields later does not
    // reach samples already in the list.
    uint32_t flags = 0;
    if (loop) flags |= sound_t::flag_loop;
    if (streaming) flags |= sound_t::flag_stream;
    if (singleplay) flags |= sound_t::flag_single;
    samples.emplace_back(new sound_t(name, volume, pan, int(flags), category));
}

// Without a position or matrix the distance volume is 100. When the position is off screen and
// that mutes the group, it returns before touching the samples, which keep their last distance
// volume.
bool soundgroup_t::set_distance_vol(const float3* position, const float4x4* matrix) {
    int d = 100;
    if ((muteoffscreen || farrange > nearrange) && position && matrix) {
        const float3 p = kx3d::project_float4(float4(*position, 1.0f), *matrix, false);
        if (muteoffscreen && (p.x < -1.0f || p.x > 1.0f || p.y < -1.0f || p.y > 1.0f)) return true;
        if (farrange > nearrange) {
            float x = p.x, y = p.y;
            const float w = float(kx3d::m_window_width), h = float(kx3d::m_window_height);
            // Both axes in the same screen units; an unknown window size leaves them as they are.
            if (w > 0 && h > 0) {
                // The longer side keeps its full range and the shorter is scaled down. In a 1600
                // by 900 window the right edge is at distance 1 and the top edge at 0.5625.
                if (w > h) y *= h / w;
                else x *= w / h;
            }
            const float r = std::sqrt(x * x + y * y);
            // The enclosing test ensures the divisor is above zero. With a range of 0.2 to 1.0 and
            // a distance of 0.6, t is 0.5, so volumes 100 and 20 give 60.
            const float t = kxclamp((r - nearrange) / (farrange - nearrange), 0.0f, 1.0f);
            // Truncated, allowing for the binary error of decimal ranges: 0.1 to 0.9 at 0.5 is 60, not 59.99.
            d = int(nearvol + (farvol - nearvol) * t + 1e-3f);
        }
    }
    // Only stored here; it is heard when a sample is next played or has its volume reapplied.
    for (resptr<sound_t>& s : samples) s->distancevol = d;
    return false;
}

int soundgroup_t::play(int fade_ms, int vol, const float3* position, const float4x4* matrix) {
    if (samples.empty()) return -1;
    if (game::acttime < nextplaytime) return -1;
    // Must come before the sample starts, since its volume is computed from the distance volume. A
    // play refused here uses up neither a turn nor the interval.
    if (set_distance_vol(position, matrix)) return -1;
    const uint32_t index = random ? uint32_t(m_random()) : nextindex++;
    // The index grows without a bound and is reduced here, so three samples play 0, 1, 2, 0, and a
    // changed sample count cannot put it out of range.
    sound_t& sample = *samples[index % samples.size()];
    // A negative interval is no interval (a negative float has no unsigned value).
    const float interval_ms = min_interval > 0 ? min_interval * 1000.0f : 0.0f;
    // At time 1000 an interval of 0.5 s allows the next play from 1500 on. It is set before the
    // sample starts, so a start that fails still uses up the interval.
    nextplaytime = game::acttime + uint32_t(interval_ms);
    return sample.play(fade_ms, vol);
}

void soundgroup_t::updatepos(const float3* position, const float4x4* matrix) {
    if (!position || !matrix || samples.empty()) return;
    // Samples stopped for being off screen do not restart when the position returns; that takes a
    // new play(). On screen, the new distance volume is reapplied and the play volume kept.
    const bool offscreen = set_distance_vol(position, matrix);
    for (resptr<sound_t>& s : samples) {
        if (offscreen)
            s->stop(0);
        else
            s->setvol(-1);
    }
}

void soundgroup_t::stop(int fade_ms) {
    for (resptr<sound_t>& s : samples) s->stop(fade_ms);
}

void soundgroup_t::pause() {
    for (resptr<sound_t>& s : samples) s->pause();
}

void soundgroup_t::resume() {
    for (resptr<sound_t>& s : samples) s->resume();
}

void soundgroup_t::setvol(int vol) {
    // Kept for samples added later. Existing ones take vol as a percentage of the volume they were
    // created with, so 50 on a sample of 80 plays at 40.
    volume = vol;
    for (resptr<sound_t>& s : samples) s->setvol(vol);
}

void soundgroup_t::setpan(int p) {
    pan = p;
    for (resptr<sound_t>& s : samples) s->setpan(p);
}

bool soundgroup_t::playing() const {
    for (const resptr<sound_t>& s : samples)
        if (s->playing()) return true;
    return false;
}

void soundgroup_t::clear() {
    // Dropping the references alone would not silence a sample that something else still holds, so
    // they are stopped first.
    stop(0);
    samples.clear();
}

} // namespace kxsnd
