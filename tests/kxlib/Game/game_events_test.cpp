// Event dispatch on hand-built SDL events: the mouse and finger filters, the raw offer and consumed events,
// quitting, window events, keyboard and user events, and mouse and finger pointers with the finger table.
#include "kxlib/Game/game.h"

#include "kxlib/Game/screen.h"
#include "kxlib/kx3d/kx3d.h"
#include "tests/support/game_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using EventDispatch = testsupport::game_test;
using testsupport::recording_screen;
using strings = std::vector<std::string>;

SDL_Event mouse_motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Coordinates are in window pixels, before any scaling to the logical window. The type picks press
// or release, so one helper serves both.
SDL_Event mouse_button(uint32_t type, uint8_t button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 across each axis, unlike the
// pixels of the mouse helpers. Values outside that range are passed on unchanged, which the edge
// test relies on.
SDL_Event finger(uint32_t type, int64_t id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// What data1 and data2 mean depends on the code: width and height for the two resize codes, a
// position for a move. Codes without data leave them at 0.
SDL_Event window(uint8_t code, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = code;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// For events whose type alone decides the outcome. A caller that needs more, such as wheel steps,
// fills in the fields afterwards.
SDL_Event of_type(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST_F(EventDispatch, FlagsDropMouseAndFingerEvents) {
    struct filter_case {
        uint32_t flags;
        uint32_t type;
        bool reaches; // the raw offer
        // The type the screen finds in the raw offer, after any conversion; it differs from the
        // sent type only where the mouse is turned into a finger. It is not read when the event is
        // dropped.
        uint32_t seen_as;
    };
    const filter_case cases[] = {
        {game::flag_ignore_mouse, SDL_MOUSEMOTION, false, 0},
        {game::flag_ignore_mouse, SDL_MOUSEBUTTONDOWN, false, 0},
        {game::flag_ignore_mouse, SDL_MOUSEBUTTONUP, false, 0},
        {game::flag_ignore_mouse, SDL_MOUSEWHEEL, false, 0},
        {game::flag_ignore_mouse, SDL_FINGERDOWN, true, SDL_FINGERDOWN},
        {game::flag_ignore_touch, SDL_FINGERDOWN, false, 0},
        {game::flag_ignore_touch, SDL_FINGERMOTION, false, 0},
        {game::flag_ignore_touch, SDL_FINGERUP, false, 0},
        {game::flag_ignore_touch, SDL_MOUSEBUTTONDOWN, true, SDL_MOUSEBUTTONDOWN},
        // Ignoring wins over converting.
        {game::flag_ignore_mouse | game::flag_mouse_as_touch, SDL_MOUSEBUTTONDOWN, false, 0},
        // Fingers made from the mouse are not fingers the touch flag drops.
        {game::flag_ignore_touch | game::flag_mouse_as_touch, SDL_MOUSEBUTTONDOWN, true, SDL_FINGERDOWN},
        {game::flag_mouse_as_touch, SDL_MOUSEMOTION, true, SDL_FINGERMOTION},
        {game::flag_mouse_as_touch, SDL_MOUSEBUTTONUP, true, SDL_FINGERUP},
        {game::flag_mouse_as_touch, SDL_MOUSEWHEEL, true, SDL_MOUSEWHEEL},
    };
    recording_screen* s = add("s", 0);
    for (const filter_case& c : cases) {
        game::kxgameflags = c.flags;
        s->event_types.clear();
        // Built anew for each case, because dispatch may change the event it is given: a consumed
        // one comes back with type 0.
        SDL_Event e = of_type(c.type);
        game::handlemessage(&e);
        // A press case leaves its finger in the table. Emptying it keeps that record from carrying
        // over into the next case.
        game::fingers.clear();
        // Must be an ASSERT, as the check below reads element 0.
        ASSERT_EQ(s->event_types.size(), c.reaches ? 1u : 0u) << c.flags << " " << c.type;
        if (c.reaches) {
            EXPECT_EQ(s->event_types[0], c.seen_as) << c.flags << " " << c.type;
        }
    }
}

TEST_F(EventDispatch, MouseAsFingerNeedsAButtonAndFreesItsIndexOnRelease) {
    game::kxgameflags = game::flag_mouse_as_touch;
    recording_screen* s = add("s", 0);
    // With no button held there is no finger to move, so the motion reaches the raw offer but
    // yields no pointer.
    SDL_Event e = mouse_motion(400, 300);
    game::handlemessage(&e);
    EXPECT_EQ(calls("anyEvent").size(), 1u);
    EXPECT_TRUE(s->pointers.empty());

    // A finger of the table holds index 1, so the mouse's finger takes 2.
    SDL_Event real = finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f);
    game::handlemessage(&real);
    e = mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 400, 300);
    game::handlemessage(&e);
    ASSERT_EQ(s->pointers.size(), 2u);
    // This reference points into the screen's vector and is good only until another pointer is
    // recorded, so all its checks come before the release is sent.
    const pointer_t& down = s->pointers[1];
    EXPECT_EQ(down.source, pointer_source_finger);
    // The mouse's finger goes by the id -1, which keeps it apart from the real finger 77 in the
    // same table.
    EXPECT_EQ(down.fingerid, -1);
    EXPECT_EQ(down.index, 2);
    EXPECT_EQ(down.type, pointer_down);
    // The logical window is 0.8 of the real one on each axis: 400 becomes 320 and 300 becomes 240.
    EXPECT_EQ(down.pos.x, 320);
    EXPECT_EQ(down.pos.y, 240);
    // The right button was pressed, yet a finger pointer carries no button.
    EXPECT_EQ(down.button, 0);

    e = mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 200, 150);
    game::handlemessage(&e);
    ASSERT_EQ(s->pointers.size(), 3u);
    EXPECT_EQ(s->pointers[2].type, pointer_up);
    EXPECT_EQ(s->pointers[2].pos.x, 160);
    // The release removes only the mouse's record; the real finger is still down and keeps its
    // own.
    EXPECT_EQ(game::findFingerSDL(-1), nullptr);
    EXPECT_NE(game::findFingerSDL(77), nullptr);
}

// Finger 1001 takes index 1 and 1002 takes 2. Lifting 1001 frees 1, so 1003 gets 1 and not 3. An
// index therefore stays with its finger while held, but is reused afterwards.
TEST_F(EventDispatch, FingerIndicesAreTheSmallestFree) {
    add("s", 0);
    SDL_Event e = finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f);
    game::handlemessage(&e);
    e = finger(SDL_FINGERDOWN, 1002, 0.25f, 0.25f);
    game::handlemessage(&e);
    e = finger(SDL_FINGERUP, 1001, 0.5f, 0.5f);
    game::handlemessage(&e);
    e = finger(SDL_FINGERDOWN, 1003, 0.75f, 0.75f);
    game::handlemessage(&e);
    ASSERT_EQ(game::fingers.size(), 2u);
    // The table is in order of arrival, not of index: 1002 moves to the front once 1001 is gone,
    // and 1003 is appended behind it.
    EXPECT_EQ(game::fingers[0].fingerid, 1002);
    EXPECT_EQ(game::fingers[0].index, 2);
    EXPECT_EQ(game::fingers[1].fingerid, 1003);
    EXPECT_EQ(game::fingers[1].index, 1);
    EXPECT_TRUE(game::fingers[1].is_primary());
    EXPECT_EQ(game::findFinger(2), &game::fingers[0]);
    EXPECT_EQ(game::findFinger(3), nullptr);
    // Indices 1 and 2 are both held here, so the next free one is 3.
    EXPECT_EQ(game::getFreeFingerid(), 3u);
}

TEST_F(EventDispatch, FingerRecordKeepsItsPressAndFollowsItsLatestEvent) {
    recording_screen* s = add("s", 0);
    game::acttime = 4321;
    SDL_Event e = finger(SDL_FINGERDOWN, 9, 0.5f, 0.25f);
    game::handlemessage(&e);
    // Time moves on after the press, so a start time overwritten by a later event would show as
    // 5000 instead of 4321.
    game::acttime = 5000;
    e = finger(SDL_FINGERMOTION, 9, 0.75f, 0.5f);
    game::handlemessage(&e);
    e = finger(SDL_FINGERUP, 9, 1.0f, 1.0f);
    game::handlemessage(&e);
    ASSERT_EQ(s->pointers.size(), 3u);
    const int types[] = {pointer_down, pointer_move, pointer_up};
    // Fractions times the logical size of 640 by 480: 0.5, 0.75 and 1.0 across give 320, 480 and
    // 640; 0.25, 0.5 and 1.0 down give 120, 240 and 480.
    const int xs[] = {320, 480, 640};
    const int ys[] = {120, 240, 480};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s->pointers[i].type, types[i]);
        EXPECT_EQ(s->pointers[i].pos.x, xs[i]);
        EXPECT_EQ(s->pointers[i].pos.y, ys[i]);
        EXPECT_EQ(s->pointers[i].startpos.x, 320);
        EXPECT_EQ(s->pointers[i].startpos.y, 120);
        EXPECT_EQ(s->pointers[i].starttime, 4321u);
        EXPECT_EQ(s->pointers[i].index, 1);
        EXPECT_EQ(s->pointers[i].source, pointer_source_finger);
    }
    // The record goes with the release, though the release pointer itself still carried the index
    // and the start values.
    EXPECT_TRUE(game::fingers.empty());
}

TEST_F(EventDispatch, StrayFingerEventsAreIgnored) {
    recording_screen* s = add("s", 0);
    SDL_Event e = finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    game::handlemessage(&e);
    e = finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f);
    game::handlemessage(&e);
    EXPECT_TRUE(s->pointers.empty());
    e = finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    game::handlemessage(&e);
    // A second press of an id already down is ignored: it makes no pointer, and the record stays
    // at 320 rather than moving to 64.
    e = finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f);
    game::handlemessage(&e);
    EXPECT_EQ(s->pointers.size(), 1u);
    ASSERT_EQ(game::fingers.size(), 1u);
    EXPECT_EQ(game::fingers[0].pos.x, 320);
    // Raw offers see them all the same.
    EXPECT_EQ(s->event_types.size(), 4u);
}

TEST_F(EventDispatch, FingerPositionsOutsideTheWindowAreHeldAtItsEdges) {
    recording_screen* s = add("s", 0);
    SDL_Event e = finger(SDL_FINGERDOWN, 1, -0.5f, 1.5f);
    game::handlemessage(&e);
    ASSERT_EQ(s->pointers.size(), 1u);
    EXPECT_EQ(s->pointers[0].pos.x, 0);
    // The lower limit is the full height, 480, not the last row 479. Unclamped, 1.5 would give
    // 720.
    EXPECT_EQ(s->pointers[0].pos.y, 480);
}

TEST_F(EventDispatch, ScreenThatStopsAPointerHidesItFromLowerScreensOnly) {
    // The screen with the higher order number is offered pointers first, so 3 lies above 0.
    recording_screen* top = add("top", 3);
    recording_screen* bottom = add("bottom", 0);
    top->pass_pointers = false;
    SDL_Event e = finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    game::handlemessage(&e);
    e = finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    game::handlemessage(&e);
    EXPECT_EQ(top->pointers.size(), 2u);
    EXPECT_TRUE(bottom->pointers.empty());
    // The finger table is kept up whatever the screens do with the pointer; a stopped release
    // still frees its finger.
    EXPECT_TRUE(game::fingers.empty());

    e = mouse_motion(10, 10);
    game::handlemessage(&e);
    EXPECT_EQ(top->pointers.size(), 3u);
    EXPECT_TRUE(bottom->pointers.empty());
}

TEST_F(EventDispatch, InactiveScreensAreSkippedByTheTopDownOffers) {
    recording_screen* hidden = add("hidden", 5, false);
    recording_screen* shown = add("shown", 0);
    // Were it active, this screen would be asked first and would keep both the raw event and the
    // pointer from the one below.
    hidden->consume_any = true;
    hidden->pass_pointers = false;
    SDL_Event e = mouse_motion(1, 1);
    game::handlemessage(&e);
    EXPECT_TRUE(hidden->pointers.empty());
    EXPECT_EQ(shown->pointers.size(), 1u);
    EXPECT_TRUE(hidden->event_types.empty());
}

TEST_F(EventDispatch, MousePointersAreScaledToTheLogicalWindow) {
    recording_screen* s = add("s", 0);
    game::acttime = 777;
    SDL_Event e = mouse_motion(400, 300);
    game::handlemessage(&e);
    e = mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 800, 600);
    game::handlemessage(&e);
    e = mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 50);
    game::handlemessage(&e);
    // Held buttons keep the mouse reported beyond the window's edges.
    e = mouse_motion(-10, -5);
    game::handlemessage(&e);
    SDL_Event wheel = of_type(SDL_MOUSEWHEEL);
    // Wheel steps arrive in the pointer's position as they are, without the scaling applied to
    // mouse coordinates.
    wheel.wheel.x = -1;
    wheel.wheel.y = 3;
    game::handlemessage(&wheel);

    ASSERT_EQ(s->pointers.size(), 5u);
    struct expected {
        int type, button, x, y, sx, sy;
        uint32_t starttime;
    };
    // Only the press carries a start position and time; the other mouse pointers leave them at 0.
    // The fourth row is negative because mouse positions, unlike finger ones, are not held at the
    // edges: -10 becomes -8.
    const expected want[] = {
        {pointer_move, 0, 320, 240, 0, 0, 0},
        {pointer_down, SDL_BUTTON_LEFT, 640, 480, 640, 480, 777},
        {pointer_up, SDL_BUTTON_LEFT, 80, 40, 0, 0, 0},
        {pointer_move, 0, -8, -4, 0, 0, 0},
        {pointer_wheel, 0, -1, 3, 0, 0, 0},
    };
    for (size_t i = 0; i < 5; ++i) {
        const pointer_t& p = s->pointers[i];
        EXPECT_EQ(p.source, pointer_source_mouse) << i;
        EXPECT_EQ(p.index, 1) << i;
        EXPECT_EQ(p.fingerid, 1) << i;
        EXPECT_EQ(p.type, want[i].type) << i;
        EXPECT_EQ(p.button, want[i].button) << i;
        EXPECT_EQ(p.pos.x, want[i].x) << i;
        EXPECT_EQ(p.pos.y, want[i].y) << i;
        EXPECT_EQ(p.startpos.x, want[i].sx) << i;
        EXPECT_EQ(p.startpos.y, want[i].sy) << i;
        EXPECT_EQ(p.starttime, want[i].starttime) << i;
    }
    EXPECT_TRUE(game::fingers.empty());
}

TEST_F(EventDispatch, ConsumedEventsGoNoFurther) {
    recording_screen* top = add("top", 2);
    recording_screen* bottom = add("bottom", 0);
    top->consume_any = true;
    SDL_Event key = of_type(SDL_KEYDOWN);
    game::handlemessage(&key);
    SDL_Event quit = of_type(SDL_QUIT);
    // A quit consumed in the raw offer never ends the loop, so done stays 0.
    game::handlemessage(&quit);
    EXPECT_EQ(calls("keyboardEvent").size(), 0u);
    EXPECT_TRUE(bottom->event_types.empty());
    EXPECT_EQ(game::done, 0);

    top->consume_any = false;
    top->consume_keyboard = true;
    key = of_type(SDL_TEXTINPUT);
    game::handlemessage(&key);
    EXPECT_EQ(calls("keyboardEvent"), strings{"top:keyboardEvent"});
    // Consuming the keyboard event does not affect the raw offer, which has already passed through
    // both screens.
    EXPECT_EQ(bottom->event_types.size(), 1u);

    game::handlemessage(&quit);
    EXPECT_EQ(game::done, 0); // the same event, consumed before: type 0
    quit = of_type(SDL_QUIT);
    game::handlemessage(&quit);
    EXPECT_EQ(game::done, 1);
}

TEST_F(EventDispatch, ResizeReachesEveryScreenAndTheRenderer) {
    game::m_manual_logical_window = false;
    game::renderOnDemand = true;
    game::renderRequestCounter = 0;
    add("on", 0);
    add("off", 1, false);
    log.clear();
    SDL_Event e = window(SDL_WINDOWEVENT_RESIZED, 1024, 768);
    game::handlemessage(&e);
    EXPECT_EQ(kx3d::m_window_width, 1024u);
    EXPECT_EQ(kx3d::m_window_height, 768u);
    EXPECT_EQ(game::m_logical_window_width, 1024u);
    EXPECT_EQ(game::m_logical_window_height, 768u);
    EXPECT_EQ(game::renderRequestCounter, 2);
    // The raw offer goes to the active screen alone, while the size change and the window event
    // also reach the inactive one. Every screen learns the new size before any gets the window
    // event.
    EXPECT_EQ(log, (strings{"on:anyEvent", "on:screenSizeChanged(1024,768)", "off:screenSizeChanged(1024,768)",
                            "on:windowEvent", "off:windowEvent"}));

    // With a logical size set by hand, a resize changes the renderer's window and leaves the
    // logical 1024 alone.
    game::m_manual_logical_window = true;
    e = window(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 200);
    game::handlemessage(&e);
    EXPECT_EQ(kx3d::m_window_width, 300u);
    EXPECT_EQ(game::m_logical_window_width, 1024u);
}

TEST_F(EventDispatch, MinimisingPausesAndRestoringResumes) {
    game::renderOnDemand = true;
    game::renderRequestCounter = 0;
    add("s", 0);
    log.clear();
    SDL_Event e = window(SDL_WINDOWEVENT_MINIMIZED);
    game::handlemessage(&e);
    EXPECT_FALSE(game::activeRender);
    EXPECT_FALSE(game::activeUpdate);
    e = window(SDL_WINDOWEVENT_RESTORED);
    game::handlemessage(&e);
    EXPECT_TRUE(game::activeRender);
    EXPECT_TRUE(game::activeUpdate);
    // Restoring asks for two frames, since rendering on demand would otherwise draw nothing new.
    EXPECT_EQ(game::renderRequestCounter, 2);
    EXPECT_EQ(calls("appStateChanged(0)").size(), 1u);
    EXPECT_EQ(calls("appStateChanged(1)").size(), 1u);
    // Other codes change nothing but still reach the screens.
    log.clear();
    e = window(SDL_WINDOWEVENT_MOVED, 5, 5);
    game::handlemessage(&e);
    EXPECT_EQ(log, (strings{"s:anyEvent", "s:windowEvent"}));
}

TEST_F(EventDispatch, UserEventsReachEveryScreen) {
    add("on", 0);
    add("off", 0, false);
    log.clear();
    SDL_Event e = of_type(SDL_USEREVENT);
    game::handlemessage(&e);
    // The inactive screen counts too, so one event gives two calls.
    EXPECT_EQ(calls("userEvent").size(), 2u);
}

TEST_F(EventDispatch, PendingEventsAreAllDispatched) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    // Drops events left in the queue, so that only the two pushed below are dispatched.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    add("s", 0);
    log.clear();
    SDL_Event e = of_type(SDL_USEREVENT);
    SDL_PushEvent(&e);
    // SDL copies the event into its queue, so the same object can be pushed twice.
    SDL_PushEvent(&e);
    game::handlemessages();
    EXPECT_EQ(calls("userEvent").size(), 2u);
    // SDL counts subsystem starts, so this gives back only the start made above.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
