// The interactive entity; see the header.
#include "kxlib/Game/entity_menu.h"

#include "kxlib/Game/game.h"
#include "kxlib/JSON/JSON.h"
#include "kxlib/Tools/ResourceLoader.h"
#include "kxlib/kx3d/texture.h"

#include <cmath>

using namespace entitylayout;

namespace {

// Gives an entity its pointer behaviour, its active and inactive looks and its place against the
// window edges. The root's handleTouchEvents lists the taking-part entities of its tree, offers
// each record to them from the last listed to the first, and queues what their handlers report in
// events. A click needs a press remembered by onTouch and a release that hits again, and both hit
// tests use the transform of the last render. Clicks and hovers lead to setActive, which swaps
// texture and colour and tells children and listeners. Placement runs apart from this: load does
// it once, and recalculateEdgePosition repeats it for another window or alignment.
const float two_pi = 6.2831855f;

// The order mirrors edgesnap_t from 1 on, because load stores the index plus one: "EDGE_SNAP_LEFT"
// at index 3 becomes 4. Reordering one without the other would snap entities to the wrong edge.
const char* const edgesnap_names[] = {
    "EDGE_SNAP_TOPLEFT", "EDGE_SNAP_TOP",        "EDGE_SNAP_TOPRIGHT", "EDGE_SNAP_LEFT",
    "EDGE_SNAP_RIGHT",   "EDGE_SNAP_BOTTOMLEFT", "EDGE_SNAP_BOTTOM",   "EDGE_SNAP_BOTTOMRIGHT",
};

} // namespace

EntityClassItem menuentity::EntityClass("menuentity", &menuentity::Create);

entity* menuentity::Create() { return new menuentity(); }

menuentity::menuentity() = default;

menuentity::menuentity(const std::string& name_, const float2& pos_, const float2& size, kx3d::color8u color_,
                       const std::string& texturename_) {
    name = name_;
    pos = pos_;
    scale = size;
    color = color_;
    loadTexture(texturename_);
}

menuentity::~menuentity() = default;

// Classes are told apart by the address of their static item, and each level passes an unknown
// item on to its base.
bool menuentity::isInstanceOf(EntityClassItem& entityclass) {
    return &entityclass == &EntityClass || entity::isInstanceOf(entityclass);
}

// With null members only the base part runs: no unit conversion, no texture request and no
// placement.
void menuentity::load(map* members) {
    entity::load(members);
    if (!members) return;
    map& m = *members;

    // 1: a number turns smoothly; "speed, step" turns in steps.
    if (const resptr<JSONValue>* v = find(m, "anglespeed"); v && *v && (*v)->IsString()) {
        std::vector<std::string> pieces;
        read_list(m, "anglespeed", pieces);
        // "90, 45" turns 90 degrees a second in jumps of 45. A string with fewer than two pieces
        // sets the speed alone and leaves the step as it was.
        if (pieces.size() >= 2)
            anglespeed = float2(float(to_number(pieces[0])), float(to_number(pieces[1])));
        else
            read_float(m, "anglespeed", anglespeed.x);
    } else {
        read_float(m, "anglespeed", anglespeed.x);
    }

    // 2-5: the pointer area, enabling and the active state's behaviour and looks.
    read_float(m, "sensext.x", sensext.x);
    read_float(m, "sensext.y", sensext.y);
    read_float(m, "sensradius", sensradius);
    read_int(m, "enabled", enabled);
    read_flag(m, "managechildren", managechildren);
    read_flag(m, "renderifactive", renderifactive);
    read_flag(m, "renderifinactive", renderifinactive);
    read_flag(m, "activateonhover", activateonhover);
    read_flag(m, "activateonclick", activateonclick);
    read_flag(m, "deactivateonclick", deactivateonclick);
    read_flag(m, "activestatus", activestatus);
    read_string(m, "meta", meta);
    read_string(m, "texturename_active", texturename_active);
    read_color(m, "color_active", color_active);

    // 6: the first setActive takes the texture then in place as the inactive one.
    if (!texturename_active.empty())
        ResourceLoader::AddResource(&entity::Loader_Texture_Entity, texturename_active, &texture_active, this);
    texture_inactive = nullptr;
    inactivetexturepending = true;

    // 7: layouts give degrees.
    anglespeed = anglespeed * degrees;

    // 8-9: snapping to a screen edge, alignment and padding.
    std::string snap;
    if (read_string(m, "edgesnap", snap)) {
        // A name not in the table ends as no snapping, while a missing key keeps the earlier
        // value.
        edgesnap = EDGE_SNAP_NONE;
        for (int i = 0; i < 8; ++i)
            if (snap == edgesnap_names[i]) edgesnap = i + 1;
    }
    read_int(m, "screenwidthalign", screenwidthalign);
    std::vector<std::string> padding;
    // Fewer than two entries are ignored and those past the fourth are dropped; two entries set
    // left and right and leave top and bottom alone.
    if (read_list(m, "screenpadding", padding) && padding.size() >= 2) {
        for (size_t i = 0; i < padding.size() && i < 4; ++i) screenpadding[int(i)] = float(to_number(padding[i]));
    }
    read_int(m, "stretchpos", stretchpos);

    // 10: placed for the current screen.
    recalculateEdgePosition(true, float2(1, 1), SCREENALIGN_NONE, float2(0, 0));
}

void menuentity::update(float seconds) {
    entity::update(seconds);
    // In step mode the turn is saved up in angleaccum and released in whole steps. With a step of
    // 0.5 and 1.2 saved, n is 2, the angle moves by 1.0 and 0.2 stays for later frames, so the
    // average speed is kept. The direction comes from the speed; the sign of the step is ignored.
    if (anglespeed.y != 0) {
        angleaccum += anglespeed.x * seconds;
        const float step = std::fabs(anglespeed.y);
        if (std::fabs(angleaccum) > step) {
            const float n = std::floor(std::fabs(angleaccum) / step);
            const float turn = angleaccum > 0 ? n * step : -n * step;
            angle += turn;
            angleaccum -= turn;
        }
    } else {
        angle += anglespeed.x * seconds;
    }
    // One correction per update is enough as long as a single update turns less than a full
    // circle.
    if (angle > two_pi) angle -= two_pi;
    if (angle < -two_pi) angle += two_pi;
}

void menuentity::render(const float2& ppos, const float2& pscale, float pangle, float popacity) {
    // Drawing is skipped only when exactly one of the two flags is set and it belongs to the other
    // state; with equal flags the entity draws in both states. Pointer dispatch does not look at
    // this, only at enabled.
    if (activestatus == renderifactive || activestatus != renderifinactive)
        entity::render(ppos, pscale, pangle, popacity);
}

void menuentity::clear() {
    entity::clear();
    texture_active = nullptr;
}

bool menuentity::intersect(const int2& p) {
    // Both extensions scale with renderscale.y, as does the radius below.
    float hw = 0.5f * rendersize.x + sensext.x * renderscale.y;
    float hh = 0.5f * rendersize.y + sensext.y * renderscale.y;
    const float theta = renderangle;
    if (theta != 0) {
        if (anglecache.x != theta) anglecache = float3(theta, std::sin(theta), std::cos(theta));
        const float s = anglecache.y, c = anglecache.z;
        // The half extents of the box around the turned rectangle, capped at the longer original
        // half extent. Half extents 10 and 2 at a quarter turn become 2 and 10; a square of 10 at
        // 45 degrees would need 14.1 but is held at 10.
        const float a = std::fmax(std::fabs(hw * c - hh * s), std::fabs(hw * c + hh * s));
        const float b = std::fmax(std::fabs(hh * c + hw * s), std::fabs(hw * s - hh * c));
        const float m = std::fmax(hw, hh);
        hw = std::fmin(a, m);
        hh = std::fmin(b, m);
    }
    const float x = float(p.x), y = float(p.y);
    if (renderpos.x - hw <= x && x <= renderpos.x + hw && renderpos.y - hh <= y && y <= renderpos.y + hh)
        return true;
    // Outside the box a point can still hit the circle around the centre. The strict comparison
    // makes a radius of 0 add nothing.
    const float dx = x - renderpos.x, dy = y - renderpos.y;
    const float r = sensradius * renderscale.y;
    return dx * dx + dy * dy < r * r;
}

void menuentity::setActive(bool state) {
    // Comes before the early return, so even a call that changes nothing captures the inactive
    // texture.
    if (inactivetexturepending) {
        inactivetexturepending = false;
        texture_inactive = texture;
    }
    if (state == activestatus) return;
    activestatus = state;
    // Without a usable active texture the picture stays and only the colour changes.
    if (texture_active && texture_active->is_valid()) texture = state ? texture_active : texture_inactive;
    // Must precede the next line, which overwrites color. Taking it at each activation keeps
    // colour changes made while inactive; those made while active are lost on deactivation.
    if (state) inactivecolor = color;
    color = state ? color_active : inactivecolor;
    // A child already in the wanted state returns early, so its own children are not visited
    // through it.
    if (managechildren)
        for (entity* child : children)
            if (auto* m = dynamic_cast<menuentity*>(child)) m->setActive(state);
    // Listeners run last and see the new state on this entity and its managed children. They must
    // not add to or remove from this vector, which would invalidate the loop.
    for (const std::function<void(bool)>& listener : activationlisteners)
        if (listener) listener(state);
}

int menuentity::onTouch(const pointer_t& p) {
    const bool hit = intersect(p.pos);
    touchedinside = hit;
    touchpos = p.pos;
    captured = hit && capturespointer;
    if (activateonhover) setActive(hit);
    return 0;
}

// The press point is tested again against the current transform, so an entity that has moved away
// from it since the press gives no click. The press state is cleared before listeners run.
int menuentity::onRelease(const pointer_t& p) {
    const bool pressed = touchedinside && intersect(touchpos);
    captured = false;
    touchedinside = false;
    touchpos = int2(0, 0);
    const bool clicked = intersect(p.pos) && pressed;
    if (!clicked) return 0;
    for (const std::function<void()>& listener : clicklisteners)
        if (listener) listener();
    // Listeners above still see the old activestatus. The else lets one click flip the state only
    // once when both flags are set.
    if (activateonclick && !activestatus)
        setActive(true);
    else if (deactivateonclick && activestatus)
        setActive(false);
    return MENUEVENT_CLICK;
}

int menuentity::onMove(const pointer_t& p) {
    if (activateonhover) setActive(intersect(p.pos));
    return 0;
}

void menuentity::reset() {
    // Runs after each release through resetControls, so a hovered entity turns inactive until the
    // next press or move hits it.
    if (activateonhover) setActive(false);
    touchedinside = false;
    captured = false;
}

// Parents are listed before their children, so the backward walk of the dispatch reaches children
// first. A child that is not a menuentity ends the descent, along with whatever lies below it.
void menuentity::buildEntityList(std::vector<menuentity*>& list) {
    if (enabled < 0) return;
    if (enabled > 0) list.push_back(this);
    for (entity* child : children)
        if (auto* m = dynamic_cast<menuentity*>(child)) m->buildEntityList(list);
}

void menuentity::handleTouchEvents(const pointer_t& p) {
    // Events last for one record only and must be read before the next dispatch.
    events.clear();
    entitylist.clear();
    buildEntityList(entitylist);
    for (size_t i = entitylist.size(); i-- > 0;) {
        menuentity* e = entitylist[i];
        // While an entity holds the pointer, presses and moves go to it alone. Releases skip this
        // test so that each entity forgets its press.
        const bool allowed = !capturedentity || e == capturedentity;
        int result = 0;
        switch (p.type) {
        case pointer_move:
            if (allowed) result = e->onMove(p);
            break;
        case pointer_down:
            if (allowed) result = e->onTouch(p);
            break;
        case pointer_up: result = e->onRelease(p); break;
        default: break;
        }
        if (result != 0) insertEvent(menueventtype(result), e);
        // Takes effect within the same pass: once an entity captures a press, those still to come
        // are no longer offered it.
        if (e->captured) capturedentity = e;
    }
    if (p.type == pointer_up) resetControls(&entitylist);
}

void menuentity::resetControls(std::vector<menuentity*>* list) {
    // A separate list leaves entitylist intact if a handler calls this with null during a
    // dispatch.
    std::vector<menuentity*> own;
    if (!list) {
        buildEntityList(own);
        list = &own;
    }
    for (menuentity* e : *list) e->reset();
    capturedentity = nullptr;
}

void menuentity::insertEvent(menueventtype type, menuentity* reporter) { events.push_back({type, reporter}); }

void menuentity::recalculateEdgePosition(bool recurse, const float2& spacescale, entity::align_t mode,
                                         const float2& refsize) {
    // Children come first, so the early return below cannot cut them off. They get this entity's
    // layoutscreenscale in place of the passed scale.
    if (recurse)
        for (entity* child : children)
            if (auto* m = dynamic_cast<menuentity*>(child))
                m->recalculateEdgePosition(true, layoutscreenscale, mode, refsize);

    const float left = screenpadding.x, right = screenpadding.y, top = screenpadding.z, bottom = screenpadding.w;
    if (edgesnap == EDGE_SNAP_NONE && left == 0 && right == 0 && top == 0 && bottom == 0 && stretchpos == 0)
        return;

    const float W = float(game::m_logical_window_width);
    const float H = float(game::m_logical_window_height);
    const bool has_ref = refsize.x * refsize.x + refsize.y * refsize.y != 0;
    const float rx = has_ref ? refsize.x : 1024.0f, ry = has_ref ? refsize.y : 1024.0f;
    // True means the width is the fixed side and the height follows from the window's shape. The
    // layout's screenwidthalign decides only in the default case; the named modes override or
    // ignore it.
    bool side = screenwidthalign != 0;
    float w = W, h = H;
    switch (mode) {
    case SCREENALIGN_NONE: break;
    case SCREENALIGN_WIDTH:
        w = h = rx;
        side = true;
        break;
    case SCREENALIGN_HEIGHT:
        w = h = ry;
        side = false;
        break;
    case SCREENALIGN_COVER:
    case SCREENALIGN_FIT: {
        const float window_aspect = H != 0 ? W / H : 1.0f;
        const float reference_aspect = rx > 0 ? rx / ry : 1.0f;
        // FIT fixes the side that fills the window first, COVER the other one. For a 1024 x 768
        // reference in a 1600 x 900 window, FIT fixes the height and shows about 1365 x 768, while
        // COVER fixes the width and shows 1024 x 576.
        side = reference_aspect > window_aspect;
        if (mode == SCREENALIGN_COVER) side = !side;
        w = h = side ? refsize.x : refsize.y;
        break;
    }
    default:
        w = rx;
        h = ry;
        break;
    }

    // Half extents of the visible area around a centre origin, in the units of the space being
    // placed in; spacescale must not be zero.
    float x1 = w / 2 / spacescale.x, y1 = h / 2 / spacescale.y;
    if (mode != SCREENALIGN_NONE) {
        if (side)
            y1 *= H / W;
        else
            x1 *= W / H;
    }
    const float x0 = -x1, y0 = -y1;

    if (edgesnap != EDGE_SNAP_NONE) {
        // Starting from the layout position keeps repeated calls from adding up; that position
        // acts as an offset from the snapped edge.
        pos = layoutpos;
        const float o = scale.x * screenscale.x / 2, r = scale.y * screenscale.y / 2;
        switch (edgesnap) {
        case EDGE_SNAP_TOPLEFT: pos += float2(x0 + o, y0 + r); break;
        case EDGE_SNAP_TOP: pos += float2(0, y0 + r); break;
        case EDGE_SNAP_TOPRIGHT: pos += float2(x1 - o, y0 + r); break;
        case EDGE_SNAP_LEFT: pos += float2(x0 + o, 0); break;
        case EDGE_SNAP_RIGHT: pos += float2(x1 - o, 0); break;
        case EDGE_SNAP_BOTTOMLEFT: pos += float2(x0 + o, y1 - r); break;
        case EDGE_SNAP_BOTTOM: pos += float2(0, y1 - r); break;
        case EDGE_SNAP_BOTTOMRIGHT: pos += float2(x1 - o, y1 - r); break;
        default: break;
        }
    }
    // Padding replaces size and position on its axis, snapping included. With x1 at 400, left 100
    // and right 20, the width is 680 and the centre 40, spanning -300 to 380.
    if (left != 0 || right != 0) {
        scale.x = x1 - x0 - left - right;
        pos.x = (left - right) / 2;
    }
    if (top != 0 || bottom != 0) {
        scale.y = y1 - y0 - top - bottom;
        pos.y = (top - bottom) / 2;
    }
    // Bit 1 stretches x and bit 2 stretches y, by visible size over reference size: 256 of 1024
    // becomes 341.3 when 1365.3 is visible. The call in load passes a zero reference, so nothing
    // is stretched there.
    if ((stretchpos & 1) && refsize.x > 0) pos.x = layoutpos.x * 2 * x1 / refsize.x;
    if ((stretchpos & 2) && refsize.y > 0) pos.y = layoutpos.y * 2 * y1 / refsize.y;
}
