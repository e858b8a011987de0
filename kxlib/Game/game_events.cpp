// Event dispatch: the mouse and finger filters of the flag word, the raw offer to the screens from the top
// layer down, quitting, window events, keyboard and user events, and mouse and finger pointers in logical
// coordinates with the table of fingers held down. See the header.
#include "kxlib/Game/game.h"

#include "kxlib/Game/game_internal.h"
#include "kxlib/Game/screen.h"
#include "kxlib/Multiplatform/AdManager.h"
#include "kxlib/Multiplatform/Social.h"
#include "kxlib/kx3d/kx3d.h"

#include <SDL.h>

#include <algorithm>

namespace game {

// A record enters this table on a finger's down event and leaves once its up event has been
// offered to the screens. While it is held, its SDL id and its index are each unique, because a
// repeated down is ignored and a new finger gets an unused index.
std::vector<pointer_t> fingers;
bool updateWhileScreenOff = true;

namespace {

// One window in units of 1/32768.
constexpr uint32_t finger_units = 32768;

// A mouse coordinate scaled from window pixels to `to`. Signed: while a button is held SDL keeps reporting
// the mouse outside the window, with negative coordinates.
int32_t scale(int32_t value, uint32_t to, uint32_t from) {
    // A window reported with size 0 maps everything to 0 instead of dividing by zero.
    if (from == 0) return 0;
    // The product is formed in 64 bits so it cannot overflow, and the division rounds toward zero.
    // With an 800 pixel window and 1024 logical pixels, 400 becomes 512 and -10 becomes -12.
    return int32_t(int64_t(value) * int64_t(to) / int64_t(from));
}

bool is_mouse(uint32_t type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP;
}
bool is_finger(uint32_t type) {
    return type == SDL_FINGERMOTION || type == SDL_FINGERDOWN || type == SDL_FINGERUP;
}

// The mouse event as finger -1 of touch device 0.
void mouse_to_finger(SDL_Event* event) {
    int32_t x = 0, y = 0;
    uint32_t type = SDL_FINGERMOTION;
    if (event->type == SDL_MOUSEMOTION) {
        x = event->motion.x;
        y = event->motion.y;
    } else {
        x = event->button.x;
        y = event->button.y;
        type = event->type == SDL_MOUSEBUTTONDOWN ? SDL_FINGERDOWN : SDL_FINGERUP;
    }
    SDL_Event finger;
    SDL_zero(finger);
    finger.tfinger.type = type;
    finger.tfinger.touchId = 0;
    // All buttons share this one id, so handleTouchEvents ignores a second button pressed while
    // the first is held, and the first release of either ends the finger. Motion with no button
    // down finds no record and is dropped.
    finger.tfinger.fingerId = -1;
    finger.tfinger.x = float(scale(x, finger_units, kx3d::m_window_width)) / float(finger_units);
    finger.tfinger.y = float(scale(y, finger_units, kx3d::m_window_height)) / float(finger_units);
    *event = finger;
}

// SDL gives a finger's position as a fraction of the window; the dispatch works in 1/32768 units.
uint32_t finger_position(float fraction) {
    if (!(fraction > 0)) return 0; // NaN too
    // Clamping keeps the conversion to unsigned in range. The far edge yields 32768, which maps to
    // the full logical size, one past the last pixel.
    if (fraction >= 1) return finger_units;
    return uint32_t(fraction * float(finger_units));
}

// Top-down offer of an event until a screen consumes it.
void offer_event(SDL_Event* event, void (screen::*handler)(SDL_Event*)) {
    // A handler consumes the event by setting its type to 0, which ends the walk here and leads
    // handlemessage to its empty case. Inactive screens are passed over.
    for_each_screen(false, [event, handler](screen* s) {
        if (event->type == 0) return false;
        if (s->active) (s->*handler)(event);
        return event->type != 0;
    });
}

// Top-down offer of a pointer until a screen returns false.
void offer_pointer(const pointer_t& pointer, bool (screen::*handler)(const pointer_t&)) {
    // An inactive screen counts as having returned true, so the pointer goes on to the screens
    // below it.
    for_each_screen(false, [&pointer, handler](screen* s) { return !s->active || (s->*handler)(pointer); });
}

void window_event(SDL_Event* event) {
    switch (event->window.event) {
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // Negative sizes become 0 before the cast, which would otherwise turn them into huge
        // unsigned values.
        kx3d::resize(uint32_t(std::max(event->window.data1, 0)), uint32_t(std::max(event->window.data2, 0)));
        if (!m_manual_logical_window) {
            m_logical_window_width = kx3d::m_window_width;
            m_logical_window_height = kx3d::m_window_height;
        }
        demandRender(2);
        const uint32_t width = kx3d::m_window_width, height = kx3d::m_window_height;
        for_each_screen_registered([width, height](screen* s) { s->screenSizeChanged(width, height); });
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        // With rendering and updates both off, the frame loop sleeps 100 ms a pass instead of
        // pacing frames.
        activeRender = false;
        setactive(false);
        AdManager::Minimized();
        break;
    case SDL_WINDOWEVENT_RESTORED:
        activeRender = true;
        setactive(true);
        demandRender(2);
        AdManager::Restored();
        Social::Restored();
        break;
    default:
        break;
    }
    // Screens get the raw window event last, so on a resize the logical size and screenSizeChanged
    // have already been dealt with.
    for_each_screen_registered([event](screen* s) { s->windowEvent(event); });
}

} // namespace

void handlemessages() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handlemessage(&event);
}

void handlemessage(SDL_Event* event) {
    // The filters test the type as it arrived, while the switch below reads it again. A mouse
    // event turned into a finger therefore passes even with flag_ignore_touch set. The wheel is
    // never converted.
    const uint32_t type = event->type;
    if (is_mouse(type)) {
        if (kxgameflags & flag_ignore_mouse) return;
        if (kxgameflags & flag_mouse_as_touch) mouse_to_finger(event);
    } else if (type == SDL_MOUSEWHEEL) {
        if (kxgameflags & flag_ignore_mouse) return;
    } else if (is_finger(type)) {
        if (kxgameflags & flag_ignore_touch) return;
    }

    // Filtered events have returned before this point, so no screen sees them. A screen that
    // consumes an event here also stops its default handling, SDL_QUIT included.
    offer_event(event, &screen::anyEvent);

    switch (event->type) {
    case 0:
        break;
    case SDL_QUIT:
        exitloop();
        break;
    case SDL_WINDOWEVENT:
        window_event(event);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
        offer_event(event, &screen::keyboardEvent);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        handleMouseEvents(event);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        handleTouchEvents(event);
        break;
    case SDL_USEREVENT:
        for_each_screen_registered([event](screen* s) { s->userEvent(event); });
        break;
    default:
        break;
    }
}

void handleMouseEvents(SDL_Event* event) {
    // The pointer is built anew for each event, so startpos and starttime are filled in only for a
    // press and stay 0 for moves, releases and the wheel.
    pointer_t pointer(pointer_source_mouse, 1, 1);
    switch (event->type) {
    case SDL_MOUSEMOTION:
        pointer.type = pointer_move;
        pointer.pos = int2(scale(event->motion.x, m_logical_window_width, kx3d::m_window_width),
                           scale(event->motion.y, m_logical_window_height, kx3d::m_window_height));
        break;
    case SDL_MOUSEBUTTONDOWN:
        pointer.type = pointer_down;
        pointer.button = event->button.button;
        pointer.pos = int2(scale(event->button.x, m_logical_window_width, kx3d::m_window_width),
                           scale(event->button.y, m_logical_window_height, kx3d::m_window_height));
        pointer.startpos = pointer.pos;
        // Events are handled before the frame advances its time, so this is the active time of the
        // previous frame.
        pointer.starttime = acttime;
        break;
    case SDL_MOUSEBUTTONUP:
        pointer.type = pointer_up;
        pointer.button = event->button.button;
        pointer.pos = int2(scale(event->button.x, m_logical_window_width, kx3d::m_window_width),
                           scale(event->button.y, m_logical_window_height, kx3d::m_window_height));
        break;
    case SDL_MOUSEWHEEL:
        pointer.type = pointer_wheel;
        pointer.pos = int2(event->wheel.x, event->wheel.y);
        break;
    default:
        return;
    }
    offer_pointer(pointer, &screen::mouseEvent);
}

void handleTouchEvents(SDL_Event* event) {
    // Positions are multiplied in 32 bits below, which holds for logical sizes under 131072. For a
    // width of 1024, a fraction of 0.5 gives 16384 and then pixel 512.
    const uint32_t fx = finger_position(event->tfinger.x);
    const uint32_t fy = finger_position(event->tfinger.y);
    const int2 position(int(m_logical_window_width * fx / finger_units),
                        int(m_logical_window_height * fy / finger_units));
    const int64_t id = event->tfinger.fingerId;
    pointer_t* record = findFingerSDL(id);
    switch (event->type) {
    case SDL_FINGERDOWN: {
        if (record) return;
        const uint32_t index = getFreeFingerid();
        // Lost up events could fill the table; an index must fit its byte.
        if (index > 255) {
            SDL_Log("handleTouchEvents: no free pointer index for finger %lld\n", (long long)id);
            return;
        }
        pointer_t finger(pointer_source_finger, uint8_t(index), id);
        finger.type = pointer_down;
        finger.startpos = position;
        finger.starttime = acttime;
        fingers.push_back(finger);
        // The pointer is taken again after the push, since growing the vector may move its
        // records.
        record = &fingers.back();
        break;
    }
    case SDL_FINGERUP:
        if (!record) return;
        record->type = pointer_up;
        break;
    case SDL_FINGERMOTION:
        if (!record) return;
        record->type = pointer_move;
        break;
    default:
        return;
    }
    // Only the position and type change after the press, so moves and releases still carry the
    // startpos and starttime of the down event.
    record->pos = position;
    // A copy: the table may change under a screen that handles the pointer.
    const pointer_t pointer = *record;
    offer_pointer(pointer, &screen::touchEvent);
    // Removal waits until the screens have seen the release, so they can still find the finger
    // during touchEvent. It goes by type, not through record, which may no longer be valid.
    std::erase_if(fingers, [](const pointer_t& f) { return f.type == pointer_up; });
}

// The result points into the table and holds only until a finger is added or removed.
pointer_t* findFinger(uint8_t index) {
    for (pointer_t& f : fingers)
        if (f.index == index) return &f;
    return nullptr;
}

pointer_t* findFingerSDL(int64_t fingerid) {
    for (pointer_t& f : fingers)
        if (f.fingerid == fingerid) return &f;
    return nullptr;
}

uint32_t getFreeFingerid() {
    uint32_t index = 1;
    // The lowest unused index from 1 is chosen: with 1 and 3 held the next finger gets 2. Once
    // finger 1 lifts, the next press becomes the primary pointer. With 1 to 255 all taken the
    // result is 256, which the caller rejects.
    while (std::any_of(fingers.begin(), fingers.end(), [index](const pointer_t& f) { return f.index == index; }))
        ++index;
    return index;
}

} // namespace game
