// The rotary knob; see the header.
#include "kxlib/Game/entity_potmeter.h"

#include <cmath>

using namespace entitylayout;

namespace {

// Turns the movement of a captured pointer about the entity's centre into an angle held between
// two limits. A press stores the starting angle and pointer, each move adds the change of bearing
// to rawangle and derives the shown angle from it, and a release or reset marks the pointer as
// unknown. The base handlers run first because they decide whether the pointer is captured.
const float pi = 3.14159265f;

} // namespace

EntityClassItem potmeterentity::EntityClass("potmeterentity", &potmeterentity::Create);

entity* potmeterentity::Create() { return new potmeterentity(); }

potmeterentity::potmeterentity() { capturespointer = true; }

potmeterentity::~potmeterentity() = default;

bool potmeterentity::isInstanceOf(EntityClassItem& entityclass) {
    return &entityclass == &EntityClass || menuentity::isInstanceOf(entityclass);
}

void potmeterentity::load(map* members) {
    menuentity::load(members);
    if (members) {
        map& m = *members;
        read_int(m, "numlevels", numlevels);
        read_float(m, "minangle", minangle);
        read_float(m, "maxangle", maxangle);
        read_float(m, "innerradius", innerradius);
    }
    // Layouts give degrees; the conversion applies whether or not the keys were given.
    minangle *= degrees;
    maxangle *= degrees;
}

int potmeterentity::onTouch(const pointer_t& p) {
    const int result = menuentity::onTouch(p);
    if (captured) {
        // The drag goes on from the shown angle, so a remainder from an earlier drag cannot make
        // the knob jump.
        rawangle = angle;
        lastpointerpos = p.pos;
    }
    return result;
}

int potmeterentity::onMove(const pointer_t& p) {
    int result = menuentity::onMove(p);
    if (!captured) return result;
    if (lastpointerpos.x >= 0) {
        const float2 cur = float2(float(p.pos.x), float(p.pos.y)) - renderpos;
        const float2 prev = float2(float(lastpointerpos.x), float(lastpointerpos.y)) - renderpos;
        const float deadzone = innerradius * renderscale.y;
        // Both points must lie outside the zone, since near the centre a tiny movement swings the
        // bearing widely.
        if (cur.x * cur.x + cur.y * cur.y > deadzone && prev.x * prev.x + prev.y * prev.y > deadzone) {
            // Bearings measured from +y, so the knob follows the pointer's turn about the centre.
            float d = std::atan2(prev.x, prev.y) - std::atan2(cur.x, cur.y);
            // Takes the short way round where the bearing jumps: from 3.1 to -3.1 the difference
            // is 6.2, which becomes about -0.08.
            if (d < -pi) d += 2 * pi;
            if (d > pi) d -= 2 * pi;
            rawangle += d;
            // Overshoot is not stored, so turning back from a limit acts at once.
            if (rawangle > maxangle) rawangle = maxangle;
            if (rawangle < minangle) rawangle = minangle;

            const float old = angle;
            level = 0;
            if (numlevels != 0) {
                const float range = maxangle - minangle;
                // One level, or an empty range, would divide by zero: such a knob rests at its lowest angle.
                if (numlevels > 1 && range > 0) {
                    // Rounds to the nearest level. With 5 levels from 0 to 4 radians, a rawangle
                    // of 1.4 gives 1.9, cut to level 1, and 1.5 gives level 2. rawangle itself
                    // stays unrounded, so small moves add up.
                    level = int32_t(0.5f + float(numlevels - 1) * (rawangle - minangle) / range);
                    angle = float(level) / float(numlevels - 1) * range + minangle;
                } else {
                    angle = minangle;
                }
            } else {
                angle = rawangle;
            }
            if (angle != old) result = MENUEVENT_VALUECHANGED;
        }
    }
    lastpointerpos = p.pos;
    return result;
}

int potmeterentity::onRelease(const pointer_t& p) {
    const int result = menuentity::onRelease(p);
    lastpointerpos.x = -1;
    return result;
}

void potmeterentity::reset() {
    menuentity::reset();
    lastpointerpos.x = -1;
}

void potmeterentity::setLevel(int value) {
    // Expects 0 to numlevels - 1, as nothing here limits it. With one level or none the angle
    // stays as it is.
    level = value;
    if (numlevels > 1) setAngle((maxangle - minangle) * float(value) / float(numlevels - 1) + minangle);
}

void potmeterentity::setAngle(float value) {
    // Setting both keeps a drag in progress from returning to the old turn. level is not updated
    // and no event is reported.
    rawangle = value;
    angle = value;
}
