// The finger event converter; see the header.
#include "sources_base/shell/finger_converter.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/qtv_toolbar.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/main.h"

#include <cmath>
#include <cstring>

// Converts touches into mouse events and two-finger gesture samples. HandleEvent assigns SDL
// finger ids to finger 1 or 2, offers events to the toolbar while neither finger is marked down,
// and in touch mode calls the finger handlers. These use four deadlines to tell a tap, a held
// press, a double tap and a gesture apart; Update, run once per frame, acts on deadlines that pass
// without an event. Mouse events wait in m_Pending for their release frame and are fetched with
// GetEvent after Update. Gesture samples go into a separate ring read by GetGestureEvent.
cFingerEventConverter FingerEventConverter;

// The ids need the flags beside them, since no id value is set aside to mean that a slot is free.
int64_t qtvmain_lastfingerid1 = 0, qtvmain_lastfingerid2 = 0;
bool qtvmain_lastfingervalid1 = false, qtvmain_lastfingervalid2 = false;

namespace {

const char* const ModulFingerConverter = "../sources_base/fingereventconverter";

// The fraction unit of finger positions and deltas: 32768 is the whole width or height.
constexpr float finger_units = 32768.0f;

// Deadlines are plain 32-bit tick values; the comparisons are wrap-safe. A deadline that would come out as 0
// (which means "not armed") is moved on by 1 ms.
int32_t deadline_after(int32_t now, int32_t ms) {
    // Unsigned addition wraps where signed addition would be undefined: 2147483600 + 200 becomes
    // -2147483496.
    const int32_t deadline = int32_t(uint32_t(now) + uint32_t(ms));
    return deadline != 0 ? deadline : 1;
}
int32_t since_finger_converter(int32_t now, int32_t then) {
    // The wrapped difference is right as long as both times lie less than 2^31 ms, about 24.8
    // days, apart: from 2147483600 to -2147483496 it gives 200.
    return int32_t(uint32_t(now) - uint32_t(then));
}
bool within(int32_t now, int32_t deadline) {
    return since_finger_converter(now, deadline) <= 0;
}
// At the very millisecond of the deadline both this and within are true: a finger event handled
// then still counts as in time, while Update treats the deadline as passed.
bool reached(int32_t now, int32_t deadline) {
    return since_finger_converter(now, deadline) >= 0;
}

bool is_finger(uint32_t type) { return type == SDL_FINGERDOWN || type == SDL_FINGERUP || type == SDL_FINGERMOTION; }

vec2 finger_pos(const SDL_Event& event) { return vec2(event.tfinger.x, event.tfinger.y); }
vec2 finger_delta(const SDL_Event& event) { return vec2(event.tfinger.dx, event.tfinger.dy); }

// A platform fraction (0 to 1 of the touch area) in 1/32768 units, truncated. Out-of-range or broken values
// from the platform are limited first so the conversion to an integer stays defined.
int32_t to_finger_units(float fraction) {
    if (!(fraction > -2.0f)) fraction = fraction < 0.0f ? -2.0f : 0.0f; // NaN counts as 0
    if (fraction > 2.0f) fraction = 2.0f;
    return int32_t(fraction * finger_units);
}

// Gives whole pixels, cut towards zero: 16384 units on a width of 1920 are 960. Small deltas can
// vanish: 13 units are 0.76 pixels and become 0.
float to_pixels(int32_t units, int size) { return float(int32_t(float(units) * (float(size) / finger_units))); }

// The finger slots live outside the converter object and must be cleared with it, or an id from
// before the reset would keep its slot occupied.
void reset_finger_converter() {
    FingerEventConverter = cFingerEventConverter();
    qtvmain_lastfingerid1 = qtvmain_lastfingerid2 = 0;
    qtvmain_lastfingervalid1 = qtvmain_lastfingervalid2 = false;
}

QTV_AT_START(Legacy_RegisterReset(&reset_finger_converter));

} // namespace

// Brings an angle into the range above -pi up to pi: -3.5 becomes about 2.78, and -pi becomes pi.
// At most one turn is added or taken off, which is enough for the difference of two angles that
// are themselves within pi of zero.
float NormalizeAngle(float a) {
    const double pi = 3.14159265358979323846;
    const double angle = a;
    if (angle <= -pi) return float(angle + 2.0 * pi);
    if (angle > pi) return float(angle - 2.0 * pi);
    return a;
}

void convert_finger_screen_to_game(SDL_Event& event) {
    int32_t x = to_finger_units(event.tfinger.x);
    int32_t y = to_finger_units(event.tfinger.y);
    // A fraction of 1.0 gives 32768 units, which would land one pixel past the edge; with 32767 a
    // width of 1920 ends at pixel 1919. Deltas are not positions and need no such limit.
    if (x >= 32768) x = 32767;
    if (y >= 32768) y = 32767;
    const int32_t dx = to_finger_units(event.tfinger.dx);
    const int32_t dy = to_finger_units(event.tfinger.dy);
    event.tfinger.x = to_pixels(x, sdl_touch_width);
    event.tfinger.y = to_pixels(y, sdl_touch_height);
    event.tfinger.dx = to_pixels(dx, sdl_touch_width);
    event.tfinger.dy = to_pixels(dy, sdl_touch_height);
}

cFingerEventConverter::cFingerEventConverter() {
    m_CurrentTime = 0;
    m_Finger1Down = m_Finger2Down = false;
    m_GestureStartTimeOut = m_Release1TimeOut = m_Press2TimeOut = m_Release2TimeOut = 0;
    m_GestureMode = false;
    m_GestureDataTimeOut = 0;
    m_Finger1Moved = m_Finger2Moved = false;
    m_FrameNumber = 0;
    m_NextRelease = 1;
    m_NumReleased = 0;
    m_NumPending = 0;
    m_NumGestures = m_GestureRead = 0;
    std::memset(m_Released, 0, sizeof m_Released);
    std::memset(m_Pending, 0, sizeof m_Pending);
    std::memset(m_Gestures, 0, sizeof m_Gestures);
}

// --- Queue -------------------------------------------------------------------------------------------------------

SDL_Event* cFingerEventConverter::AllocEvent(bool) {
    LEGACY_CHECK(m_NumPending < MAX_PENDING, ModulFingerConverter);
    // A full queue drops the event rather than writing past the queue.
    if (m_NumPending >= MAX_PENDING) return nullptr;
    // The pointer handed out leads into the queue itself, so fill the event at once: Update shifts
    // the entries down.
    sEventSlot& slot = m_Pending[m_NumPending++];
    // Successive events get successive frames, so at most one new event falls due per frame. After
    // Update number 10 with an empty queue m_NextRelease is 11, and three events queued then get
    // frames 12, 13 and 14.
    slot.release = ++m_NextRelease;
    std::memset(&slot.event, 0, sizeof slot.event);
    return &slot.event;
}

// Folds the newest motion into the one before it when they are neighbours. A button event between
// them prevents this, which keeps the order of press, drag and release.
void cFingerEventConverter::MotionEventAdded() {
    if (m_NumPending < 2) return;
    sEventSlot& older = m_Pending[m_NumPending - 2];
    const sEventSlot& newest = m_Pending[m_NumPending - 1];
    if (older.event.type != SDL_MOUSEMOTION || newest.event.type != SDL_MOUSEMOTION) return;
    older.event.motion.x = newest.event.motion.x;
    older.event.motion.y = newest.event.motion.y;
    // Positions are absolute and simply replaced, but relative motion must be summed to keep the
    // whole distance travelled.
    older.event.motion.xrel += newest.event.motion.xrel;
    older.event.motion.yrel += newest.event.motion.yrel;
    --m_NumPending;
    // Gives back the frame of the removed entry: motions due at 12 and 13 become one at 12, and
    // the next event gets 13 again.
    m_NextRelease = older.release;
}

void cFingerEventConverter::queue_motion(const vec2& pos, const vec2& rel) {
    SDL_Event* event = AllocEvent(false);
    if (!event) return;
    event->type = SDL_MOUSEMOTION;
    event->motion.timestamp = uint32_t(m_CurrentTime);
    // SDL's own mark for mouse events that stem from a touch.
    event->motion.which = SDL_TOUCH_MOUSEID;
    event->motion.x = int32_t(pos.x);
    event->motion.y = int32_t(pos.y);
    event->motion.xrel = int32_t(rel.x);
    event->motion.yrel = int32_t(rel.y);
}

void cFingerEventConverter::queue_button(uint8_t button, bool pressed, const vec2& pos) {
    SDL_Event* event = AllocEvent(false);
    if (!event) return;
    event->type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event->button.timestamp = uint32_t(m_CurrentTime);
    event->button.which = SDL_TOUCH_MOUSEID;
    event->button.button = button;
    event->button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event->button.clicks = 1;
    event->button.x = int32_t(pos.x);
    event->button.y = int32_t(pos.y);
}

void cFingerEventConverter::queue_copy(const SDL_Event& source) {
    if (SDL_Event* event = AllocEvent(false)) *event = source;
}

// The motion goes first because the legacy handler takes the press position from its mouse state,
// not from the button event. The three events fall due in successive frames, so press and release
// are not handed over together.
void cFingerEventConverter::queue_left_click_at_finger1() {
    queue_motion(m_Finger1Pos, m_Finger1Motion);
    queue_button(SDL_BUTTON_LEFT, true, m_Finger1Pos);
    queue_button(SDL_BUTTON_LEFT, false, m_Finger1Pos);
}

// --- Intake ------------------------------------------------------------------------------------------------------

int cFingerEventConverter::HandleEvent(const SDL_Event& source) {
    // A copy is needed because the finger id and the coordinates are rewritten below.
    SDL_Event event = source;
    const uint32_t type = event.type;
    if (!is_finger(type) && type != SDL_MOUSEBUTTONDOWN && type != SDL_MOUSEBUTTONUP) return 0;

    int index = -1;
    if (is_finger(type)) {
        const int64_t id = event.tfinger.fingerId;
        if (type == SDL_FINGERDOWN) {
            // Slots are filled in order, so a touch arriving while only finger 2 is down becomes
            // finger 1 again and can rejoin a running gesture.
            if (!qtvmain_lastfingervalid1) {
                qtvmain_lastfingerid1 = id;
                qtvmain_lastfingervalid1 = true;
            } else if (!qtvmain_lastfingervalid2) {
                qtvmain_lastfingerid2 = id;
                qtvmain_lastfingervalid2 = true;
            }
        }
        if (qtvmain_lastfingervalid1 && id == qtvmain_lastfingerid1) {
            index = 0;
            // The slot is freed at once, but index still routes this last event to its finger.
            if (type == SDL_FINGERUP) qtvmain_lastfingervalid1 = false;
        } else if (qtvmain_lastfingervalid2 && id == qtvmain_lastfingerid2) {
            index = 1;
            if (type == SDL_FINGERUP) qtvmain_lastfingervalid2 = false;
        } else {
            return 0; // a third finger, or an up without a down
        }
        event.tfinger.fingerId = index;
        convert_finger_screen_to_game(event);
    }

    // A touch the converter has accepted is no longer offered to the toolbar, so a drag cannot be
    // taken over midway. The down flags are set further below, so the first touch itself is
    // offered; if the toolbar keeps it, the flags stay clear and its motion and lift are offered
    // too.
    if (QTV_TOOLBAR && !m_Finger1Down && !m_Finger2Down) {
        sToolbarData data;
        std::memset(&data, 0, sizeof data);
        data.event = event;
        qtv_toolbar_checkevent(data);
        // Limits the count to 0 to 8 before it is used as a loop bound over data.events.
        const int generated = data.count < 0 ? 0 : data.count > 8 ? 8 : data.count;
        for (int i = 0; i < generated; ++i) queue_copy(data.events[i]);
        if (!data.pass) return 0;
        event = data.event;
    }

    // Outside touch mode the work ends with finger tracking and the toolbar; the finger handlers
    // and their deadlines are not used.
    if (!ControlConfig.gesture_enabled) return 0;

    // Read once per event, so the checks and new deadlines in the handlers share the same time.
    m_CurrentTime = int32_t(kxclock::ticks());
    switch (type) {
    case SDL_FINGERDOWN:
        index == 0 ? Handle_Finger1_Down(event) : Handle_Finger2_Down(event);
        break;
    case SDL_FINGERMOTION:
        index == 0 ? Handle_Finger1_Motion(event) : Handle_Finger2_Motion(event);
        break;
    case SDL_FINGERUP:
        index == 0 ? Handle_Finger1_Up(event) : Handle_Finger2_Up(event);
        break;
    default:
        queue_copy(event);
        break;
    }
    return 0;
}

// --- One finger --------------------------------------------------------------------------------------------------

int cFingerEventConverter::Handle_Finger1_Down(const SDL_Event& event) {
    const vec2 pos = finger_pos(event);
    qtv_finger_display(0, int(pos.x), int(pos.y));
    LEGACY_CHECK(!m_Finger1Down, ModulFingerConverter);
    m_Finger1Down = true;

    // Finger 1 comes back while finger 2 has kept the gesture alive. No deadline is armed, so this
    // touch cannot turn into a tap or a press; only the sample being collected is restarted.
    if (m_GestureMode) {
        LEGACY_CHECK(m_Finger2Down, ModulFingerConverter);
        m_GestureDataTimeOut = 0;
        m_Finger1Moved = m_Finger2Moved = false;
        return 0;
    }

    if (m_Press2TimeOut && within(m_CurrentTime, m_Press2TimeOut)) {
        // The second touch of a double tap.
        m_Press2TimeOut = 0;
        m_Release2TimeOut = deadline_after(m_CurrentTime, ControlConfig.right_click_release2_time_out);
        // Kept apart from m_Finger1Pos, which still holds the first tap: a right click is placed
        // there.
        m_SecondTouchPos = pos;
        m_SecondTouchMotion = finger_delta(event);
        return 0;
    }
    if (m_Press2TimeOut) {
        // Too late for a double tap: the earlier tap is a left click.
        m_Press2TimeOut = 0;
        // Must run before m_Finger1Pos is overwritten below, since the click belongs to the
        // earlier tap.
        queue_left_click_at_finger1();
    }

    LEGACY_CHECK(!m_GestureStartTimeOut, ModulFingerConverter);
    LEGACY_CHECK(!m_Release1TimeOut, ModulFingerConverter);
    LEGACY_CHECK(!m_Release2TimeOut, ModulFingerConverter);
    // Two questions are open at once. With the default settings a lift within 150 ms makes a tap,
    // and a second finger within 200 ms starts a gesture.
    m_Release1TimeOut = deadline_after(m_CurrentTime, ControlConfig.right_click_release1_time_out);
    m_GestureStartTimeOut = deadline_after(m_CurrentTime, ControlConfig.gesture_start_time_out);
    m_Finger1Pos = pos;
    m_Finger1Motion = finger_delta(event);
    // Stays fixed while the finger moves; CalculateGesture measures the change of the finger
    // spread against it.
    m_Finger1Start = pos;
    return 0;
}

int cFingerEventConverter::Handle_Finger1_Motion(const SDL_Event& event) {
    const vec2 pos = finger_pos(event);
    qtv_finger_display(0, int(pos.x), int(pos.y));
    // Motion counts only once no timer decides what the touch is.
    if (m_GestureStartTimeOut || m_Release1TimeOut || m_Press2TimeOut || m_Release2TimeOut) return 0;

    if (m_GestureMode) {
        m_Finger1Pos = pos;
        // One finger may report several times before the other does, so its deltas add up until
        // CalculateGesture uses them.
        if (m_Finger1Moved)
            m_Finger1Motion = m_Finger1Motion + finger_delta(event);
        else
            m_Finger1Motion = finger_delta(event);
        m_Finger1Moved = true;
        // Only the first motion of a sample arms the wait; later ones do not extend it, so a
        // single moving finger cannot delay the sample forever.
        if (!m_GestureDataTimeOut)
            m_GestureDataTimeOut = deadline_after(m_CurrentTime, ControlConfig.gesture_data_time_out);
        CalculateGesture();
        return 0;
    }

    queue_motion(pos, finger_delta(event));
    // Lets a fast drag occupy one pending entry instead of a growing run that would lag behind the
    // finger.
    MotionEventAdded();
    return 0;
}

int cFingerEventConverter::Handle_Finger1_Up(const SDL_Event& event) {
    const vec2 pos = finger_pos(event);
    qtv_finger_display_remove(0);
    LEGACY_CHECK(m_Finger1Down, ModulFingerConverter);
    m_Finger1Down = false;
    m_SecondTouchPos = pos;
    m_SecondTouchMotion = finger_delta(event);
    m_GestureStartTimeOut = 0;

    if (m_GestureMode) {
        // Gesture mode lasts until both fingers are up. One finger may lift and return, and the
        // last lift makes no click.
        if (!m_Finger2Down) m_GestureMode = false;
        return 0;
    }

    if (m_Release1TimeOut) {
        if (within(m_CurrentTime, m_Release1TimeOut)) {
            // A tap: wait for a second one.
            m_Release1TimeOut = 0;
            // No click is queued yet: the tap becomes one when this deadline passes or a later
            // touch comes too late, while a touch in time starts the double tap.
            m_Press2TimeOut = deadline_after(m_CurrentTime, ControlConfig.right_click_press2_time_out);
        } else {
            // Held past the tap time but the update has not acted yet: a left click.
            queue_left_click_at_finger1();
            m_Release1TimeOut = 0;
        }
        return 0;
    }

    if (m_Release2TimeOut) {
        // The second touch of a double tap lifts: a right click in time, else a left click at the first touch
        // and another at the second.
        queue_motion(m_Finger1Pos, m_Finger1Motion);
        // With the default 150 ms, a second touch lifted after 120 ms gives one right click at the
        // first touch. Lifted after 160 ms, before Update has acted, it gives two left clicks, one
        // at each touch.
        const uint8_t button = within(m_CurrentTime, m_Release2TimeOut) ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
        m_Release2TimeOut = 0;
        queue_button(button, true, m_Finger1Pos);
        queue_button(button, false, m_Finger1Pos);
        if (button == SDL_BUTTON_LEFT) {
            queue_motion(m_SecondTouchPos, m_SecondTouchPos - m_Finger1Pos);
            queue_button(SDL_BUTTON_LEFT, true, m_SecondTouchPos);
            queue_button(SDL_BUTTON_LEFT, false, m_SecondTouchPos);
        }
        return 0;
    }

    // The touch had become a press.
    LEGACY_CHECK(!m_Press2TimeOut, ModulFingerConverter);
    queue_button(SDL_BUTTON_LEFT, false, pos);
    return 0;
}

// --- Two fingers -------------------------------------------------------------------------------------------------

int cFingerEventConverter::Handle_Finger2_Down(const SDL_Event& event) {
    LEGACY_CHECK(!m_Finger2Down, ModulFingerConverter);
    m_Finger2Down = true;
    // With no deadline armed m_GestureMode keeps its value, so finger 2 can lift and return within
    // a running gesture.
    if (m_GestureStartTimeOut) {
        m_GestureMode = within(m_CurrentTime, m_GestureStartTimeOut);
        // Either way finger 1 gets no synthesised press from here on.
        m_GestureStartTimeOut = 0;
        m_Release1TimeOut = 0;
        if (m_GestureMode) {
            LEGACY_CHECK(!m_Press2TimeOut, ModulFingerConverter);
            LEGACY_CHECK(!m_Release2TimeOut, ModulFingerConverter);
        }
    }
    if (!m_GestureMode) return 0; // a late second finger is ignored

    const vec2 pos = finger_pos(event);
    qtv_finger_display(1, int(pos.x), int(pos.y));
    m_Finger2Pos = pos;
    m_Finger2Start = pos;
    // Both motions start from zero, so movement from before the second finger came does not enter
    // the first sample.
    m_Finger2Motion.Null();
    m_Finger1Motion.Null();
    m_GestureDataTimeOut = 0;
    m_Finger1Moved = m_Finger2Moved = false;
    return 0;
}

int cFingerEventConverter::Handle_Finger2_Motion(const SDL_Event& event) {
    LEGACY_CHECK(m_Finger2Down, ModulFingerConverter);
    // Outside a gesture finger 2 moves nothing; the mouse follows finger 1 alone.
    if (!m_GestureMode) return 0;
    const vec2 pos = finger_pos(event);
    qtv_finger_display(1, int(pos.x), int(pos.y));
    m_Finger2Pos = pos;
    if (m_Finger2Moved)
        m_Finger2Motion = m_Finger2Motion + finger_delta(event);
    else
        m_Finger2Motion = finger_delta(event);
    m_Finger2Moved = true;
    if (!m_GestureDataTimeOut)
        m_GestureDataTimeOut = deadline_after(m_CurrentTime, ControlConfig.gesture_data_time_out);
    CalculateGesture();
    return 0;
}

int cFingerEventConverter::Handle_Finger2_Up(const SDL_Event&) {
    LEGACY_CHECK(m_Finger2Down, ModulFingerConverter);
    m_Finger2Down = false;
    qtv_finger_display_remove(1);
    if (m_GestureMode && !m_Finger1Down) m_GestureMode = false;
    return 0;
}

// Turns the motion collected since the last sample into one pan, zoom or rotation sample. The
// motion handlers call it after each move, and Update calls it so that a sample also comes out
// when the other finger stays still.
void cFingerEventConverter::CalculateGesture() {
    if (!m_Finger1Down || !m_Finger2Down) return;
    if (!m_Finger1Moved && !m_Finger2Moved) return;
    LEGACY_CHECK(m_GestureDataTimeOut, ModulFingerConverter);
    const bool timed_out = !m_GestureDataTimeOut || reached(m_CurrentTime, m_GestureDataTimeOut);
    // Waits for both fingers, because a sample from one alone would look like a rotation or zoom
    // even during a pan. Once the deadline is reached, the still finger enters with zero motion.
    if (!(m_Finger1Moved && m_Finger2Moved) && !timed_out) return;
    m_GestureDataTimeOut = 0;
    m_Finger1Moved = m_Finger2Moved = false;

    vec2 d1 = m_Finger1Motion;
    vec2 d2 = m_Finger2Motion;
    d1.Normalize();
    d2.Normalize();
    if (d1.IsNull() && d2.IsNull()) return;

    // The previous positions are not stored but recovered by taking the summed motion off the
    // current ones.
    const vec2 p1 = m_Finger1Pos - m_Finger1Motion;
    const vec2 p2 = m_Finger2Pos - m_Finger2Motion;
    const vec2 mPrev = (p1 + p2) * 0.5f;
    const vec2 mNow = (m_Finger1Pos + m_Finger2Pos) * 0.5f;

    // The product of two unit directions is the cosine of the angle between them, so fingers
    // within about 26 degrees of each other pan. A finger at rest has a null direction and gives
    // 0, which leads to zoom and rotation.
    const bool pan = d1 * d2 >= 0.9f;
    vec2 panning;
    if (pan) panning = mNow - mPrev;

    // Without a laid-out legacy area there is nothing to measure against: no sample rather than a division by 0.
    const float width = float(QTV_VIRTUAL_WIDTH);
    const float height = float(QTV_VIRTUAL_HEIGHT);
    const float diagonal = vec2(width, height).GetLength();
    if (width <= 0.0f || height <= 0.0f) {
        m_Finger1Motion.Null();
        m_Finger2Motion.Null();
        return;
    }

    // Compares the distances from finger to midpoint, half the finger distance, as a share of the
    // diagonal. Fingers going from 200 to 300 pixels apart on a diagonal of 1000 give (150 - 100)
    // / 1000 = 0.05; closing fingers give a negative value.
    const float zoom = pan ? 0.0f : ((mNow - m_Finger1Pos).GetLength() - (mPrev - p1).GetLength()) / diagonal;
    // Without normalising, crossing the end of the angle range would look like almost a full turn:
    // from 3.1 to -3.1 the raw difference is -6.2, the real one about 0.08.
    const float rotation =
        pan ? 0.0f : NormalizeAngle((m_Finger1Pos - m_Finger2Pos).GetAngle() - (p1 - p2).GetAngle());
    // Measured from where the fingers went down, not from the last sample. On a diagonal of 1000
    // zoom stays 0 until the spread differs by more than 40 pixels, which keeps a plain rotation
    // from zooming. Zoom held back this way is not made up later.
    const bool spread_changed = std::fabs(m_Finger1Pos.GetDist(m_Finger2Pos) / diagonal -
                                          m_Finger1Start.GetDist(m_Finger2Start) / diagonal) > 0.04f;

    LEGACY_CHECK(m_NumGestures < MAX_GESTURES, ModulFingerConverter);
    // A full ring drops the new sample and keeps the older ones.
    if (m_NumGestures < MAX_GESTURES) {
        sGestureData& sample = m_Gestures[(m_GestureRead + m_NumGestures) % MAX_GESTURES];
        // The centre is stored as a share of the legacy area, while the pan below stays in pixels.
        sample.center_x = mNow.x / width;
        sample.center_y = mNow.y / height;
        sample.pan_x = panning.x;
        sample.pan_y = panning.y;
        sample.zoom = spread_changed && std::fabs(zoom) > 1e-8f ? zoom : 0.0f;
        sample.rotation = std::fabs(rotation) > 1e-8f ? rotation : 0.0f;
        sample.type = 2;
        ++m_NumGestures;
    }
    // Cleared even when the ring was full, so the next sample covers only new motion.
    m_Finger1Motion.Null();
    m_Finger2Motion.Null();
}

// Returns null when no sample waits. The slot counts as free at once, so read the sample before
// further touch input is handled; a later one may overwrite it.
sGestureData* cFingerEventConverter::GetGestureEvent() {
    if (m_NumGestures <= 0) return nullptr;
    sGestureData* sample = &m_Gestures[m_GestureRead];
    m_GestureRead = (m_GestureRead + 1) % MAX_GESTURES;
    --m_NumGestures;
    return sample;
}

// --- Per frame ---------------------------------------------------------------------------------------------------

SDL_Event* cFingerEventConverter::GetEvent(int i) {
    // The result stays valid only until the next Update, which refills m_Released from the start.
    if (i < 0 || i >= m_NumReleased) return nullptr;
    return &m_Released[i].event;
}

int cFingerEventConverter::Update() {
    m_CurrentTime = int32_t(kxclock::ticks());
    ++m_FrameNumber;
    // Catches up after idle frames, so that a new event is not given a frame already past and
    // events queued together still come out one by one.
    if (m_NextRelease <= m_FrameNumber) m_NextRelease = m_FrameNumber + 1;

    m_NumReleased = 0;
    int taken = 0;
    while (taken < m_NumPending && m_NumReleased < MAX_RELEASED && m_Pending[taken].release <= m_FrameNumber)
        m_Released[m_NumReleased++] = m_Pending[taken++];

    if (ControlConfig.optimize_motion_events && m_NumReleased == 1 && m_Released[0].event.type == SDL_MOUSEMOTION) {
        int last = taken - 1;
        while (last + 1 < m_NumPending && m_Pending[last + 1].event.type == SDL_MOUSEMOTION) ++last;
        if (last > taken - 1) {
            // Release the newest motion of the run instead; the ones between are dropped with their motion.
            const int32_t gap = m_Pending[last].release - m_Released[0].release;
            // Later entries move forward by the frames saved. With motions due at 12, 13 and 14
            // and a press at 15, frame 12 releases the motion of 14, the gap is 2 and the press
            // becomes due at 13. Positions are absolute, so the pointer still ends in the right
            // place.
            m_Released[0] = m_Pending[last];
            taken = last + 1;
            for (int i = taken; i < m_NumPending; ++i) m_Pending[i].release -= gap;
        }
    }

    if (taken > 0) {
        // Source and target can overlap, which memmove allows and memcpy does not.
        std::memmove(m_Pending, m_Pending + taken, sizeof(sEventSlot) * size_t(m_NumPending - taken));
        m_NumPending -= taken;
    }

    // Runs after the release step, so events the toolbar makes here go out in a later frame.
    if (QTV_TOOLBAR) {
        sToolbarData data;
        std::memset(&data, 0, sizeof data);
        qtv_toolbar_update_control(data);
        const int generated = data.count < 0 ? 0 : data.count > 8 ? 8 : data.count;
        for (int i = 0; i < generated; ++i) queue_copy(data.events[i]);
    }

    // A gesture with a started sample skips the tap deadlines below; CalculateGesture itself
    // checks whether the wait for the other finger is over.
    if (m_GestureMode && m_GestureDataTimeOut) {
        CalculateGesture();
        return m_NumReleased;
    }

    if (m_GestureStartTimeOut && reached(m_CurrentTime, m_GestureStartTimeOut)) {
        // No second finger came in time.
        LEGACY_CHECK(m_Finger1Down && !m_Finger2Down && !m_GestureMode, ModulFingerConverter);
        // Clearing this is also what lets Handle_Finger1_Motion start passing motion on as a drag.
        m_GestureStartTimeOut = 0;
    }
    if (m_Release1TimeOut && reached(m_CurrentTime, m_Release1TimeOut)) {
        // The touch is held: press the left button.
        LEGACY_CHECK(m_Finger1Down, ModulFingerConverter);
        queue_motion(m_Finger1Pos, m_Finger1Motion);
        // Only the press is queued. With the deadline cleared below, Handle_Finger1_Up reaches its
        // last step and queues the matching release.
        queue_button(SDL_BUTTON_LEFT, true, m_Finger1Pos);
        m_Release1TimeOut = 0;
    }
    if (m_Press2TimeOut && reached(m_CurrentTime, m_Press2TimeOut)) {
        // No second tap: the tap is a left click.
        LEGACY_CHECK(!m_Finger1Down, ModulFingerConverter);
        queue_left_click_at_finger1();
        m_Press2TimeOut = 0;
    }
    if (m_Release2TimeOut && reached(m_CurrentTime, m_Release2TimeOut)) {
        // The second touch is held: a left click at the first touch, then a left press at the second.
        LEGACY_CHECK(m_Finger1Down, ModulFingerConverter);
        queue_left_click_at_finger1();
        queue_motion(m_SecondTouchPos, m_SecondTouchPos - m_Finger1Pos);
        queue_button(SDL_BUTTON_LEFT, true, m_SecondTouchPos);
        // The second touch takes over as finger 1, so the drag that may follow belongs to the
        // press just queued. This must come after the click and the motion above, which still need
        // the first position.
        m_Finger1Pos = m_SecondTouchPos;
        m_Finger1Motion = m_SecondTouchMotion;
        m_Release2TimeOut = 0;
    }
    return m_NumReleased;
}
