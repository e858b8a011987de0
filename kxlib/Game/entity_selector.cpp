// The selector; see the header.
#include "kxlib/Game/entity_selector.h"

#include "kxlib/Game/game.h"
#include "kxlib/kx3d/kx3d.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>

using namespace entitylayout;

namespace {

// The component along the selector's axis and the one across it.
float along(const float2& v, bool column) { return column ? v.y : v.x; }
float across(const float2& v, bool column) { return column ? v.x : v.y; }
int along(const int2& v, bool column) { return column ? v.y : v.x; }
int across(const int2& v, bool column) { return column ? v.x : v.y; }

// k modulo n in [0, n): a position below zero must not become a huge unsigned index.
uint32_t wrap_index(int64_t k, uint32_t n) {
    // The remainder keeps the sign of k, hence the second step: -1 modulo 5 gives -1, then 4. n
    // must not be zero.
    const int64_t m = int64_t(n);
    return uint32_t(((k % m) + m) % m);
}

// Integer part of a float as a 64-bit value; non-finite values count as 0.
int64_t trunc64(float v) {
    if (!std::isfinite(v)) return 0;
    // Limited before the cast, because converting a value outside the integer's range is
    // undefined. The cut is towards zero.
    return int64_t(std::clamp(double(v), -9.0e15, 9.0e15));
}

} // namespace

EntityClassItem selectorentity::EntityClass("selectorentity", &selectorentity::Create);

entity* selectorentity::Create() { return new selectorentity(); }

selectorentity::selectorentity() {
    // Lets a drag go on after the pointer leaves the selector's area.
    capturespointer = true;
    velocities.setMaxSize(3);
}

selectorentity::~selectorentity() = default;

bool selectorentity::isInstanceOf(EntityClassItem& entityclass) {
    return &entityclass == &EntityClass || menuentity::isInstanceOf(entityclass);
}

void selectorentity::load(map* members) {
    menuentity::load(members);
    if (members) {
        map& m = *members;
        int32_t visible = 0;
        if (read_int(m, "selectorNumVisibleThumbs", visible)) {
            // A negative count would become some four billion thumbnails to place at every render.
            if (visible < 0)
                SDL_Log("entity: layout key \"selectorNumVisibleThumbs\" is negative (%d); ignored\n",
                        int(visible));
            else
                selectorNumVisibleThumbs = uint32_t(visible);
        }
        read_float(m, "selectorSize.x", selectorSize.x);
        read_float(m, "selectorSize.y", selectorSize.y);
        read_float(m, "selectorMaxSpeed", selectorMaxSpeed);
        read_float(m, "selectorSlowDownFactor", selectorSlowDownFactor);
        read_float(m, "selectorClickTolerance", selectorClickTolerance);
        read_float(m, "selectorQuantifyForce", selectorQuantifyForce);
        read_float(m, "selectorQuantifySlowDownFactor", selectorQuantifySlowDownFactor);
        read_float(m, "selectorQuantifySlowDownRange", selectorQuantifySlowDownRange);
        read_float(m, "selectorBoundForce", selectorBoundForce);
        read_int(m, "selectorSelectCenterOnly", selectorSelectCenterOnly);
        read_int(m, "selectorBlockMovement", selectorBlockMovement);
        read_float(m, "selectorListMin", selectorListMin);
        read_float(m, "selectorListMax", selectorListMax);
        read_float(m, "selectorStepLeftForce", selectorStepLeftForce);
        read_float(m, "selectorStepRightForce", selectorStepRightForce);
        read_float(m, "selectorSelectionWidth", selectorSelectionWidth);
        read_float(m, "selectorStepDetectionWidth", selectorStepDetectionWidth);
        read_int(m, "selectorScissor", selectorScissor);
        std::string alignment;
        read_string(m, "alignment", alignment);
        // Any other value, or a missing key, means horizontal.
        vertical = alignment == "vertical" ? 1 : 0;
    }
    // Needs the list bounds read above, as the position is clamped to them.
    stopMovement();
    rebuildThumbs();
}

// thumbs holds the children without null entries and without those whose status has bit 2, so an
// index into one list need not fit the other. It goes stale when children change, until update
// rebuilds it.
void selectorentity::rebuildThumbs() {
    thumbs.clear();
    for (entity* child : children)
        if (child && !(child->status & 2)) thumbs.push_back(child);
}

// Lets x pass the limit with growing resistance, by 0.25 / 0.6 (about 0.42) at most. For limit 4
// and x 4.5, e is 0.3, the result 4.35 and factor 0.4. factor is the slope of the curve, so a
// speed multiplied by it slows in step with the position. Within the limit factor is not written,
// so callers start it at 1.
float selectorentity::softClamp(float x, float limit, float& factor) {
    const float e = (x - limit) * 0.6f;
    if (e <= 0) return x;
    if (e < 0.5f) {
        factor = 1 - 2 * e;
        return limit + e * (1 - e) / 0.6f;
    }
    factor = 0;
    return limit + 0.25f / 0.6f;
}

void selectorentity::update(float seconds) {
    menuentity::update(seconds);
    // Capping the frame at 150 ms keeps a long pause from throwing the list far along. Speeds are
    // in thumbnails per millisecond.
    const float ms = std::min(seconds, 0.15f) * 1000.0f;
    const uint32_t n = uint32_t(children.size());
    if (n > 0 && !captured && selectorBlockMovement == 0) {
        // A positive speed lowers the position; the spring below and the drag samples in onMove
        // rely on this sign.
        selectorPos -= speed * ms;
        // A position or speed that is no number any more (an infinite speed set by code) would never settle.
        if (!std::isfinite(selectorPos) || !std::isfinite(speed)) {
            SDL_Log("selectorentity: \"%s\" lost its position; back to the selected thumbnail\n", name.c_str());
            stopMovement();
        }
        if (bounded()) {
            float factor = 1;
            // The lower bound reuses the same curve by mirroring: with a minimum of 0, -0.5
            // becomes 0.5, is softened to 0.35 and ends as -0.35.
            selectorPos = -softClamp(-selectorPos, -selectorListMin, factor);
            selectorPos = softClamp(selectorPos, selectorListMax, factor);
            speed *= factor;
        } else {
            const float length = float(n);
            // Far off, stepping by n would not change the float at all: bring it near first.
            if (std::fabs(selectorPos) > 4 * length) selectorPos = std::fmod(selectorPos, length);
            while (selectorPos < 0) selectorPos += length;
            while (selectorPos > length) selectorPos -= length;
        }

        // The nearest whole position, towards which the list is drawn when no bound is crossed.
        float target = std::floor(0.5f + selectorPos);
        float force = selectorQuantifyForce;
        if (bounded() && (selectorPos < selectorListMin || selectorPos > selectorListMax)) {
            // Past a bound the list springs back to the bound itself, with its own force.
            target = std::clamp(target, selectorListMin, selectorListMax);
            force = selectorBoundForce;
        }
        const float d = selectorPos - target;
        speed -= speed * selectorSlowDownFactor * ms;
        // Extra damping close to the target lets the list settle instead of swinging about it.
        if (std::fabs(d) < selectorQuantifySlowDownRange) speed -= speed * selectorQuantifySlowDownFactor * ms;
        // At 2.3 with target 2, d is 0.3, so the speed rises and the next update lowers the
        // position towards 2.
        speed += d * force * ms * 0.001f;
        // Wraps at the end of the list: position 4.7 with 5 children gives 5, which becomes 0.
        selected = wrap_index(trunc64(0.5f + selectorPos), n);
    }
    rebuildThumbs();
}

void selectorentity::render(const float2& ppos, const float2& pscale, float pangle, float popacity) {
    // Bit 1 is cleared on each child and set again below only on the thumbnails given a place.
    for (entity* child : children)
        if (child) child->status &= ~1;

    const int64_t N = int64_t(thumbs.size());
    const int64_t V = int64_t(selectorNumVisibleThumbs);
    if (N > 0 && std::isfinite(selectorPos)) {
        // Adding N after fmod makes the value positive whatever the sign of the position, so the
        // cast below rounds to the nearest.
        const float f = std::fmod(selectorPos, float(N)) + float(N);
        const int64_t g = int64_t(0.5f + f);
        // The last two terms cancel for an odd V and shift the row by half a slot for an even one.
        const float frac = f - float(g) + float(V % 2) * 0.5f - 0.5f;
        const int64_t first = (g - V / 2) % N;
        for (int64_t i = first; i < first + V; ++i) {
            if (i < 0) continue;
            const float slot = float(i - first - V / 2);
            entity* thumb = thumbs[size_t(i % N)];
            thumb->status |= 1;
            // Higher indices lie towards negative offsets. With 5 thumbnails, 3 visible and
            // position 1.25, f is 6.25, g 6 and first 0, so thumbnails 0, 1 and 2 sit at 1.25,
            // 0.25 and -0.75 slots.
            const float offset = frac - slot;
            thumb->pos = vertical ? float2(0, offset * selectorSize.y) : float2(offset * selectorSize.x, 0);
        }
    }

    if (selectorScissor) {
        const float2 s = scalemul(screenscale, pscale);
        const float2 p = scalemul(pos, pscale) + ppos;
        const float2 z = scalemul(scale, s);
        // The vertical origin is counted from the window's lower edge, hence the subtraction. The
        // area is set before the subtree is drawn and switched off after it, so later entities are
        // not clipped.
        kx3d::set_scissor(true, int(p.x - z.x / 2), int(kx3d::m_window_height) - int(p.y + z.y / 2),
                          uint32_t(int(z.x)), uint32_t(int(z.y)));
    }
    menuentity::render(ppos, pscale, pangle, popacity);
    if (selectorScissor) kx3d::set_scissor(false, 0, 0, 0, 0);
    // The slot size on screen, which onMove and onRelease use to turn pixels into thumbnails.
    thumbscreensize = scalemul(selectorSize, renderscale);
}

void selectorentity::clear() {
    menuentity::clear();
    clearSelectorThumbs();
}

void selectorentity::clearSelectorThumbs() {
    thumbs.clear();
    children.clear();
    selected = 0;
}

void selectorentity::insertSelectorThumb(entity* e, int index) {
    if (!e) return;
    e->parent = this;
    // A negative index, or one at or past the end, appends. thumbs does not follow until the next
    // rebuild.
    if (index < 0 || size_t(index) >= children.size())
        children.push_back(e);
    else
        children.insert(children.begin() + index, e);
}

void selectorentity::stopMovement() {
    selectorPos = float(selected);
    speed = 0;
    if (bounded()) selectorPos = std::clamp(selectorPos, selectorListMin, selectorListMax);
}

// The same resistance as in update, but the factor is dropped because a drag sets the position
// directly.
void selectorentity::clampSelectorPos() {
    if (!bounded()) return;
    float factor = 1;
    selectorPos = -softClamp(-selectorPos, -selectorListMin, factor);
    selectorPos = softClamp(selectorPos, selectorListMax, factor);
}

void selectorentity::setSelectorSelected(unsigned child) {
    if (thumbs.empty()) rebuildThumbs();
    if (thumbs.empty()) return;
    size_t index = 0;
    // child counts all children while selected counts thumbnails, so the eligible ones ahead of it
    // are counted. With the second of three children left out, child 2 becomes index 1.
    for (size_t i = 0; i < children.size() && i < child; ++i)
        if (children[i] && !(children[i]->status & 2)) ++index;
    if (index >= thumbs.size()) return;
    selected = uint32_t(index);
    stopMovement();
}

void selectorentity::setSelectorPos(float p) {
    // Not limited here; a position out of bounds is pulled in by update.
    selectorPos = p;
    speed = 0;
}

int selectorentity::onTouch(const pointer_t& p) {
    const int result = menuentity::onTouch(p);
    if (captured) {
        speed = 0;
        dragstartpos = selectorPos;
        dragstartpointer = lastpointerpos = p.pos;
        lastmovetime = game::acttime;
        velocities.clear();
    }
    return result;
}

int selectorentity::onMove(const pointer_t& p) {
    const int result = menuentity::onMove(p);
    if (!captured) return result;
    const bool column = vertical != 0;
    const float pitch = along(thumbscreensize, column);
    // Before the first render (or with a zero pitch) there is no scale to turn pixels into thumbnails.
    const bool measured = pitch != 0 && std::isfinite(pitch);
    if (selectorBlockMovement == 0 && measured) {
        // Computed from the start of the drag rather than the last move, so rounding and the
        // softened bounds do not pile up. With a pitch of 100, a drag of 50 pixels from position 2
        // gives 2.5.
        selectorPos = dragstartpos + float(along(p.pos, column) - along(dragstartpointer, column)) / pitch;
        clampSelectorPos();
    }

    const uint32_t now = game::acttime;
    // Unsigned subtraction stays right when the counter wraps. A zero dt is left out below, where
    // it would be a divisor.
    const uint32_t dt = now - lastmovetime;
    lastmovetime = now;
    const float W = float(column ? game::m_logical_window_height : game::m_logical_window_width);
    // On a window side of 1000 pixels the margins end at 30 and 970.
    const int lo = int(W * 0.03f), hi = int(W * 0.97f);
    const int x = along(p.pos, column), lastx = along(lastpointerpos, column);
    const bool inside = lo < x && x < hi;
    const bool lastinside = lo < lastx && lastx < hi;
    // A move into the margin at a window edge is not sampled: a drag off the screen would look like a stop.
    if (dt != 0 && measured && (inside || !lastinside))
        velocities.add(-float(x - lastx) / pitch / float(dt));
    lastpointerpos = p.pos;
    return result;
}

int selectorentity::onRelease(const pointer_t& p) {
    // Saved first because the base handler clears captured. The base's result is dropped, since
    // clicks are decided below, but its listeners and activation still run.
    const bool held = captured;
    menuentity::onRelease(p);
    if (!held) return 0;
    const bool column = vertical != 0;
    const uint32_t N = uint32_t(thumbs.size());

    // The mean of the two newest samples of this drag; a single sample counts alone and none leaves the
    // speed as the press set it. Samples of an earlier drag never count.
    if (velocities.size() >= 2)
        speed = (velocities[1] + velocities[2]) / 2;
    else if (velocities.size() == 1)
        speed = velocities[1];
    speed = std::clamp(speed, -selectorMaxSpeed, selectorMaxSpeed);

    const float H = float(column ? game::m_logical_window_width : game::m_logical_window_height);
    // A distance in pixels each way: a side of 600 and a setting of 0.05 give 15. Only press and
    // release points are compared, so a drag that returns to its start counts as a tap.
    const float tolerance = H * selectorClickTolerance / 2;
    const bool tap = float(std::abs(dragstartpointer.x - p.pos.x)) < tolerance &&
                     float(std::abs(dragstartpointer.y - p.pos.y)) < tolerance;
    int result = 0;
    if (tap) {
        speed = 0;
        const float pitch = along(thumbscreensize, column);
        const bool onrow =
            std::fabs(across(renderpos, column) - float(across(p.pos, column))) < across(thumbscreensize, column) / 2;
        if (onrow && N > 0) {
            const float d = along(renderpos, column) - float(along(p.pos, column));
            const float rs = column ? renderscale.y : renderscale.x;
            // Here only the middle can be clicked, and a strip on each side nudges the list. With
            // a width of 100, a step width of 60 and scale 1, a tap within 50 pixels clicks, one
            // between 50 and 110 sets a step speed, and one further out does nothing.
            if (selectorSelectCenterOnly != 0) {
                const float width = selectorSelectionWidth * rs;
                const float half = width > 0 ? width / 2 : pitch / 2;
                const float step = selectorStepDetectionWidth * rs;
                if (std::fabs(d) < half)
                    result = MENUEVENT_CLICK;
                else if (half < d && d < half + step)
                    speed = selectorStepLeftForce;
                else if (half < -d && -d < half + step)
                    speed = selectorStepRightForce;
            } else if (pitch != 0) {
                // Finds the thumbnail under the pointer. With 5 thumbnails, position 2 and a pitch
                // of 100, a tap 100 pixels before the centre gives 8.5, cut to 8 and wrapped to 3.
                // Adding N keeps the sum positive so that the cut rounds properly. selectorPos
                // stays put, so an update that moves the list computes selected afresh; read it
                // before then.
                selected = wrap_index(trunc64(selectorPos + d / pitch + 0.5f + float(N)), N);
                result = MENUEVENT_CLICK;
            }
        }
    }
    lastpointerpos = int2(-1, -1);
    return result;
}

void selectorentity::reset() {
    // speed is left alone on purpose of order: resetControls calls this right after onRelease, and
    // the throw set there has to go on.
    menuentity::reset();
    lastpointerpos = int2(-1, -1);
}
