// The oscillator entity; see the header.
#include "sources_new/lfoentity.h"

#include "kxlib/JSON/JSON.h"
#include "kxlib/stdh/clock.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

// Radians in one degree: 90 degrees times this is about 1.5708.
const float degrees = 0.017453292f;

// A number key of an oscillator object: a JSON number, or nothing (absent or null keeps the field).
bool lfo_number(entity::map& members, const char* key, double& out) {
    const resptr<JSONValue>* v = entitylayout::find(members, key);
    if (!v || !*v || (*v)->IsNull()) return false;
    if (!(*v)->IsNumber()) {
        SDL_Log("lfoentity: oscillator key \"%s\" is not a number; ignored\n", key);
        return false;
    }
    out = std::as_const(**v).AsNumber();
    return true;
}

void lfo_float(entity::map& members, const char* key, float& out) {
    double v = 0;
    if (lfo_number(members, key, v)) out = float(v);
}

void lfo_int(entity::map& members, const char* key, int32_t& out) {
    double v = 0;
    if (lfo_number(members, key, v)) out = entitylayout::to_int(v);
}

struct wave_name_t {
    const char* name;
    int32_t type;
};
// Both sawtooth names select the same rising ramp. A name not listed here leaves the oscillator's
// type at 0, the sine.
const wave_name_t wave_names[] = {{"sine", 0}, {"triangle", 1}, {"sawtooth", 2}, {"sawtoothup", 2}};

// What a target modulates: a position or scale component, the angle or the opacity.
enum target_kind_t { target_pos_x, target_pos_y, target_scale_x, target_scale_y, target_angle, target_opacity,
                     target_none };

// Applies one output to one part of a transform.
void modulate(target_kind_t kind, float value, float2& pos, float2& scale, float& angle, float& opacity) {
    switch (kind) {
    case target_pos_x: pos.x += value; break;
    case target_pos_y: pos.y += value; break;
    // Scale is changed in proportion, so an output of 0 leaves it alone and 0.25 turns a scale of
    // 2 into 2.5.
    case target_scale_x: scale.x *= 1 + value; break;
    case target_scale_y: scale.y *= 1 + value; break;
    case target_angle: angle += value; break;
    // Opacity is multiplied by the output itself, not by 1 plus it: 1 leaves it unchanged and 0
    // makes the entity fully transparent.
    case target_opacity: opacity *= value; break;
    case target_none: break;
    }
}

} // namespace

EntityClassItem lfoentity::EntityClass("lfoentity", &lfoentity::Create);

entity* lfoentity::Create() { return new lfoentity(); }

lfoentity::lfo::lfo()
    : type(0), phase(0), frequency(0), amplitude(0), offset(0), target(nullptr), envelopeStartTime(0),
      starttime(0), envelopeDecay(0), value(0), envelope(0), inherited(0), copypos(0) {}

// Sets the tick at which the envelope begins to fall: t = 5000 with envelopeStartTime 200 gives
// 5200. The wave does not wait for it, since it runs on the entity's clock.
void lfoentity::lfo::restartLfo(uint32_t t) { starttime = t + uint32_t(envelopeStartTime); }

lfoentity::lfoentity() = default;

lfoentity::~lfoentity() = default;

bool lfoentity::isInstanceOf(EntityClassItem& entityclass) {
    return &entityclass == &EntityClass || menuentity::isInstanceOf(entityclass);
}

namespace {

// Recognises a target by its address among this entity's own fields, so that render can apply the
// same oscillator to a copy of the parent's transform. A pointer into another entity matches
// nothing and has no effect.
target_kind_t kind_of(const lfoentity& e, const float* target) {
    if (target == &e.pos.x) return target_pos_x;
    if (target == &e.pos.y) return target_pos_y;
    if (target == &e.scale.x) return target_scale_x;
    if (target == &e.scale.y) return target_scale_y;
    if (target == &e.angle) return target_angle;
    if (target == &e.opacity) return target_opacity;
    return target_none;
}

} // namespace

void lfoentity::load(map* members) {
    menuentity::load(members);
    clock = 0;
    lfos.clear();
    if (!members) return;
    const resptr<JSONValue>* list = entitylayout::find(*members, "lfo");
    if (!list || !*list || !(*list)->IsArray()) return;

    const struct {
        const char* name;
        float* member;
    } targets[] = {{"pos.x", &pos.x},     {"pos.y", &pos.y}, {"scale.x", &scale.x},
                   {"scale.y", &scale.y}, {"angle", &angle}, {"opacity", &opacity}};

    for (const resptr<JSONValue>& element : std::as_const(**list).AsArray()) {
        // The first element that is no object ends the list; oscillators read before it stay.
        if (!element || !element->IsObject()) break;
        map& m = element->AsObject();
        lfo o;
        lfo_float(m, "frequency", o.frequency);
        lfo_float(m, "amplitude", o.amplitude);
        lfo_float(m, "offset", o.offset);
        lfo_float(m, "phase", o.phase);
        lfo_int(m, "envelopeStartTime", o.envelopeStartTime);
        lfo_float(m, "envelopeDecay", o.envelopeDecay);
        lfo_int(m, "inherited", o.inherited);
        lfo_int(m, "copypos", o.copypos);
        if (const resptr<JSONValue>* t = entitylayout::find(m, "target"); t && *t && (*t)->IsString())
            for (const auto& candidate : targets)
                if ((*t)->AsString() == candidate.name) o.target = candidate.member;
        if (const resptr<JSONValue>* t = entitylayout::find(m, "type"); t && *t && (*t)->IsString())
            for (const wave_name_t& w : wave_names)
                if ((*t)->AsString() == w.name) o.type = w.type;

        // Must follow the reading of envelopeStartTime, which restartLfo adds to the current tick.
        o.restartLfo(kxclock::ticks());
        if (!o.target) continue;
        // Angle amplitudes are written in degrees in the layout, while the stored one is in
        // radians.
        if (o.target == &angle) o.amplitude *= degrees;
        lfos.push_back(o);

        // With copypos 1, a scale oscillator gets a twin that moves the position on the same axis
        // the opposite way. With scale.x 2 and amplitude 0.1, the twin's amplitude is -0.2: at the
        // wave's peak the scale becomes 2.2 and pos.x shifts by -0.2. The scale used is the one
        // held at load time.
        if (o.copypos == 1 && (o.target == &scale.x || o.target == &scale.y)) {
            const bool x = o.target == &scale.x;
            lfo companion = o;
            companion.target = x ? &pos.x : &pos.y;
            companion.amplitude *= -(x ? scale.x : scale.y);
            lfos.push_back(companion);
        }
    }
}

void lfoentity::update(float seconds) {
    menuentity::update(seconds);
    // The first update after a start only marks the clock as running; its frame time is not counted.
    if (clock == 0)
        clock = 1e-11f;
    else
        clock += seconds;

    const uint32_t now = kxclock::ticks();
    for (lfo& o : lfos) {
        if (!o.target) continue;
        if (o.envelopeDecay == 0) {
            o.envelope = 1;
        } else {
            // The envelope falls from 1 to 0 over envelopeDecay seconds: one second after the
            // start with a decay of 2 it is 0.5. Ticks become floats before the subtraction, so a
            // start still ahead gives a value above 1, clamped to 1, instead of an unsigned wrap.
            o.envelope = 1 - (float(now) - float(o.starttime)) / 1000.0f / o.envelopeDecay;
            o.envelope = std::clamp(o.envelope, 0.0f, 1.0f);
        }
        // A spent envelope leaves the output resting at its offset.
        if (o.envelope == 0) {
            o.value = o.offset;
            continue;
        }
        const float u = clock + o.phase;
        float w = 0;
        switch (o.type) {
        // Runs from 1 down to 0 and back within one cycle: at a quarter of it |0.5 - 1| = 0.5, at
        // half 0.
        case 1: w = std::fabs(std::fmod(u * o.frequency * 2, 2.0f) - 1); break;
        case 2: w = std::fmod(u * o.frequency, 1.0f); break;
        // One full turn per cycle, so frequency counts cycles per second; unlike the other two
        // shapes it swings between -1 and 1.
        default: w = std::sin(u * 360 * degrees * o.frequency); break;
        }
        o.value = w * o.amplitude * o.envelope + o.offset;
    }
}

void lfoentity::render(const float2& ppos, const float2& pscale, float pangle, float popacity) {
    if (!(status & 1)) return;
    // The oscillators write into the entity's own fields, so these are kept and put back after
    // drawing; otherwise each frame's output would pile up on the last.
    const float2 keptpos = pos, keptscale = scale;
    const float keptangle = angle, keptopacity = opacity;

    for (const lfo& o : lfos)
        if (o.target && o.inherited == 0) modulate(kind_of(*this, o.target), o.value, pos, scale, angle, opacity);

    // Oscillators with inherited 1 alter copies of the parent's transform instead, leaving the
    // caller's values untouched. Any value other than 0 or 1 applies to neither.
    float2 tpos = ppos, tscale = pscale;
    float tangle = pangle, topacity = popacity;
    for (const lfo& o : lfos)
        if (o.target && o.inherited == 1) modulate(kind_of(*this, o.target), o.value, tpos, tscale, tangle, topacity);

    menuentity::render(tpos, tscale, tangle, topacity);

    pos = keptpos;
    scale = keptscale;
    angle = keptangle;
    opacity = keptopacity;
}

void lfoentity::clear() {
    clock = 0;
    lfos.clear();
    menuentity::clear();
}

// t must be on the kxclock::ticks scale, because update compares it with that. Zeroing the clock
// makes the next update start the waves again from their phase.
void lfoentity::restartAllLfos(uint32_t t) {
    for (lfo& o : lfos) o.restartLfo(t);
    clock = 0;
}

void lfoentity::restartSubentityLfos(entity* e, uint32_t t) {
    if (!e) return;
    for (entity* child : e->children) {
        if (!child) continue;
        // Only entities made from the class record count; one built directly has no record.
        if (child->getClass() && child->getClass()->classname == "lfoentity")
            if (auto* oscillator = dynamic_cast<lfoentity*>(child)) oscillator->restartAllLfos(t);
        // Descends through every child, oscillator or not, so that oscillators nested under plain
        // entities are reached too.
        restartSubentityLfos(child, t);
    }
}

void lfoentity::restartAllAndSubentityLfos(uint32_t t) {
    // The walk below starts at the children, so this entity restarts itself first; the shared t
    // keeps all envelopes on one time base.
    restartAllLfos(t);
    restartSubentityLfos(this, t);
}
