// The finger event converter: on a touch screen one finger works as the legacy game's mouse (tap = left click,
// hold = left press, drag = motion, double tap = right click) and two fingers make pan, pinch and rotation
// samples for the galaxy map, the colony screen and the space battle. Synthesised mouse events wait in a queue
// and are released one per frame, so a press and its release fall into different legacy frames. Main thread,
// except GetGestureEvent (legacy thread, in the lock-step hand-over).
#pragma once

#include "sources_base/world/vec2.h"

#include <SDL_events.h>

#include <cstdint>

// One two-finger gesture sample.
struct sGestureData {
    float center_x;     // midpoint x / QTV_VIRTUAL_WIDTH
    float center_y;     // midpoint y / QTV_VIRTUAL_HEIGHT
    float pan_x, pan_y; // motion of the midpoint in window pixels; 0 unless both fingers moved the same way
    float zoom;         // change of the half-distance between the fingers / the virtual area's diagonal
    float rotation;     // change of the angle between the fingers, radians in (-pi, pi]
    int32_t type;       // always 2: two-finger gesture
};

// The platform's event record, copied whole into every queue slot.
static_assert(sizeof(SDL_Event) == 56, "an event slot holds the platform's 56-byte event union");

class cFingerEventConverter {
public:
    enum : int {
        MAX_RELEASED = 8,
        MAX_PENDING = 128,
        MAX_GESTURES = 64,
    };

    struct sEventSlot {
        int32_t release; // release number: the frame number at which the slot is released
        SDL_Event event;
    };

    cFingerEventConverter();

    // Takes one platform event (finger or mouse button) on a copy; always 0, converted events come out of Update.
    int HandleEvent(const SDL_Event& event);
    // Once per frame: releases the due event, runs the timers or the gesture sample; the count released.
    int Update();
    // The i-th event released by the last Update; null outside 0 .. count - 1.
    SDL_Event* GetEvent(int i);
    // Removes and returns the oldest gesture sample, null when none. Valid until new samples overwrite it.
    sGestureData* GetGestureEvent();
    // Appends a pending slot with the next release number; null (after a report) when the queue is full. The
    // argument has no effect.
    SDL_Event* AllocEvent(bool immediate);
    // Merges the motion just queued into a motion queued right before it.
    void MotionEventAdded();
    // Computes one gesture sample when it is due.
    void CalculateGesture();
    int GetNumFrameEvents() { return 0; }

    int Handle_Finger1_Down(const SDL_Event& event);
    int Handle_Finger1_Motion(const SDL_Event& event);
    int Handle_Finger1_Up(const SDL_Event& event);
    int Handle_Finger2_Down(const SDL_Event& event);
    int Handle_Finger2_Motion(const SDL_Event& event);
    int Handle_Finger2_Up(const SDL_Event& event);

    // State, in the record's order. Times are ms of the tick counter; a deadline of 0 is not armed.
    int32_t m_CurrentTime;
    bool m_Finger1Down;
    vec2 m_Finger1Start;
    vec2 m_Finger1Pos;
    vec2 m_Finger1Motion; // the last delta, or the sum of deltas while a gesture sample is collected
    int32_t m_GestureStartTimeOut;
    int32_t m_Release1TimeOut;
    int32_t m_Press2TimeOut;
    int32_t m_Release2TimeOut;
    vec2 m_SecondTouchPos; // the double tap's second touch, or finger 1's lift position
    vec2 m_SecondTouchMotion;
    bool m_Finger2Down;
    vec2 m_Finger2Start;
    vec2 m_Finger2Pos;
    vec2 m_Finger2Motion;
    bool m_GestureMode;
    int32_t m_GestureDataTimeOut;
    bool m_Finger1Moved, m_Finger2Moved;
    int32_t m_FrameNumber;
    int32_t m_NextRelease; // release number of the last event queued
    int32_t m_NumReleased;
    sEventSlot m_Released[MAX_RELEASED];
    int32_t m_NumPending;
    sEventSlot m_Pending[MAX_PENDING];
    sGestureData m_Gestures[MAX_GESTURES];
    int32_t m_NumGestures, m_GestureRead;

private:
    void queue_motion(const vec2& pos, const vec2& rel);
    void queue_button(uint8_t button, bool pressed, const vec2& pos);
    void queue_copy(const SDL_Event& event);
    // Motion, press and release of the left button at finger 1's position.
    void queue_left_click_at_finger1();
};

// The one converter of the run.
extern cFingerEventConverter FingerEventConverter;

// Platform finger ids of the first and second finger down, mapped to the finger indexes 0 and 1.
extern int64_t qtvmain_lastfingerid1, qtvmain_lastfingerid2;
extern bool qtvmain_lastfingervalid1, qtvmain_lastfingervalid2;

// An angle brought into (-pi, pi].
float NormalizeAngle(float a);
// A finger event's position and delta, fractions of the touch area, to window pixels (truncated).
void convert_finger_screen_to_game(SDL_Event& event);
