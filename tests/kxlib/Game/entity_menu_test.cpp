// The menu entity: hit tests, clicks, hover and capture through the dispatch of a root, the active and
// inactive looks, the render rule, rotation, and snapping, padding and stretching against the visible area.
#include "kxlib/Game/entity_menu.h"

#include "kxlib/JSON/JSON.h"
#include "tests/support/entity_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kx3d::color8u;
using testsupport::entity_test;

namespace {

using testsupport::pointer_at;

// Builds small menu trees by hand and drives them through their root, as a running menu would be
// driven. A test attaches buttons, draws once so that the entities have the screen positions and
// sizes the hit test reads, then sends pointer records to the root and checks the events,
// listeners and flags that result. Looks, rotation and layout are tested on single entities or
// loaded trees without any pointer. Drawing before the first pointer record is the order to keep.
class Menu : public entity_test {
  protected:
    // The tree is emptied before the base fixture's TearDown, so the entities go while what that
    // fixture set up still stands.
    void TearDown() override {
        root.clear();
        entity_test::TearDown();
    }
    // Links are made in both directions by hand, and the new entity belongs to the tree from then
    // on. The position is the centre of the button and is relative to the parent: {100, 100} with
    // size {40, 20} under the root covers x from 80 to 120.
    menuentity* button(entity& parent, const std::string& n, float2 p, float2 s) {
        auto* b = new menuentity();
        b->name = n;
        b->pos = p;
        b->scale = s;
        b->parent = &parent;
        parent.children.push_back(b);
        return b;
    }
    void draw() { root.render(float2(0, 0), float2(1, 1), 0, 1); }
    // The events of one press and release.
    std::vector<menuentity::menuevent> tap(int x0, int y0, int x1, int y1) {
        // Only the events present after the release are returned, as a copy, so a later dispatch
        // does not change a result that a test still holds.
        root.handleTouchEvents(pointer_at(x0, y0, pointer_down));
        root.handleTouchEvents(pointer_at(x1, y1, pointer_up));
        return root.events;
    }
    menuentity root;
};

} // namespace

// Half the width is 40 / 2 plus the extension 5 times the render scale 2, so 30: x from 70 to 130
// hits, edges included. The render size is not scaled again. The y extension is 0, so 110 is the
// last hit downwards.
TEST_F(Menu, TheSensitiveAreaIsTheScaledRectangleWithItsExtensionOrTheCircle) {
    menuentity e;
    e.renderpos = float2(100, 100);
    e.rendersize = float2(40, 20);
    e.renderscale = float2(2, 2);
    e.sensext = float2(5, 0);
    const struct {
        int x, y;
        bool hit;
    } rect[] = {{70, 100, true}, {130, 100, true}, {131, 100, false}, {69, 100, false}, {100, 110, true},
                {100, 111, false}};
    for (const auto& c : rect) EXPECT_EQ(e.intersect(int2(c.x, c.y)), c.hit) << c.x << "," << c.y;
    // A radius other than 0 replaces the rectangle. It is scaled too: 20 x 2 = 40 pixels, and here
    // the edge itself is outside, so distance 39 hits and 40 misses.
    e.sensradius = 20;
    EXPECT_TRUE(e.intersect(int2(100, 139)));
    EXPECT_FALSE(e.intersect(int2(100, 140)));

    // Turned a quarter, the rectangle's extents swap.
    e.sensradius = 0;
    e.sensext = float2(0, 0);
    e.renderangle = 1.5707964f;
    // Without the extension the half extents are 20 and 10. After the quarter turn 18 pixels along
    // y is inside and 15 along x is not, the reverse of the unturned rectangle.
    EXPECT_TRUE(e.intersect(int2(100, 118)));
    EXPECT_TRUE(e.intersect(int2(109, 100)));
    EXPECT_FALSE(e.intersect(int2(115, 100)));
    // The hit test leaves the angle it worked with in the cache.
    EXPECT_FLOAT_EQ(e.anglecache.x, 1.5707964f);
}

// The button spans 80 to 120 by 90 to 110, so the points at x = 200 are clear misses. The three
// cases run on the same button, which also shows that a half-finished click leaves no pressed
// state that the next case could complete.
TEST_F(Menu, AClickNeedsBothPressAndReleaseInside) {
    menuentity* b = button(root, "b", {100, 100}, {40, 20});
    int listened = 0;
    b->clicklisteners.push_back([&] { ++listened; });
    draw();
    const struct {
        const char* what;
        int x0, y0, x1, y1;
        size_t clicks;
    } cases[] = {
        {"inside, inside", 90, 100, 110, 105, 1},
        {"inside, outside", 90, 100, 200, 100, 0},
        {"outside, inside", 200, 100, 100, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<menuentity::menuevent> events = tap(c.x0, c.y0, c.x1, c.y1);
        // The assertion ends the test on a wrong count, which keeps events[0] below from reading
        // an empty vector.
        ASSERT_EQ(events.size(), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(events[0].type, menuentity::MENUEVENT_CLICK);
            EXPECT_EQ(events[0].entity, b);
        }
    }
    // Counted over all three cases: the listener ran for the one complete click and not for the
    // two broken ones.
    EXPECT_EQ(listened, 1);
}

// With both flags set a click flips the state. With activateonclick alone the first click
// activates, and later clicks have no way back.
TEST_F(Menu, ClickActivationTogglesOrSticks) {
    menuentity* toggle = button(root, "toggle", {100, 100}, {40, 20});
    toggle->activateonclick = toggle->deactivateonclick = true;
    menuentity* sticky = button(root, "sticky", {300, 100}, {40, 20});
    sticky->activateonclick = true;
    draw();
    // The states after the first, second and third click. Three are needed to show that the toggle
    // can be activated again after it was switched off.
    const bool expected_toggle[] = {true, false, true};
    for (bool state : expected_toggle) {
        tap(100, 100, 100, 100);
        tap(300, 100, 300, 100);
        EXPECT_EQ(toggle->activestatus, state);
        EXPECT_TRUE(sticky->activestatus);
    }
}

// The listener records the state passed with each change, so the final list proves both the order
// and that no change was reported twice.
TEST_F(Menu, HoverActivatesWhileOverAndAReleaseResets) {
    menuentity* b = button(root, "b", {100, 100}, {40, 20});
    b->activateonhover = true;
    std::vector<bool> changes;
    b->activationlisteners.push_back([&](bool s) { changes.push_back(s); });
    draw();
    root.handleTouchEvents(pointer_at(100, 100, pointer_move));
    EXPECT_TRUE(b->activestatus);
    root.handleTouchEvents(pointer_at(300, 100, pointer_move));
    EXPECT_FALSE(b->activestatus);
    // A press counts as being over the button even without a move before it. The release ends the
    // hover although the pointer is still inside, so a released pointer leaves nothing lit.
    root.handleTouchEvents(pointer_at(100, 100, pointer_down));
    EXPECT_TRUE(b->activestatus);
    root.handleTouchEvents(pointer_at(100, 100, pointer_up));
    EXPECT_FALSE(b->activestatus);
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(Menu, EnabledZeroPassesToTheChildrenAndBelowZeroSilencesThePanel) {
    menuentity* panel = button(root, "panel", {100, 100}, {200, 200});
    // At offset {0, 0} the inner button shares the panel's centre, so a tap at (100, 100) hits
    // both and the enabled value alone decides who reports.
    menuentity* inner = button(*panel, "inner", {0, 0}, {40, 20});
    draw();
    const struct {
        int enabled;
        std::vector<menuentity*> reporters;
    } cases[] = {
        {1, {inner, panel}}, // latest and deepest first
        {0, {inner}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enabled);
        // The value is changed without drawing again: the dispatch reads it directly, while the
        // positions from the single draw stay good.
        panel->enabled = c.enabled;
        const std::vector<menuentity::menuevent> events = tap(100, 100, 100, 100);
        std::vector<menuentity*> reporters;
        for (const auto& e : events) reporters.push_back(e.entity);
        EXPECT_EQ(reporters, c.reporters);
    }
}

// The knob covers 80 to 120 and the hover button 280 to 320, so a pointer at x = 300 is over the
// second while the first holds the capture. The knob does not click either, since its release
// comes from outside.
TEST_F(Menu, ACapturingEntityKeepsMovesAndPressesUntilTheRelease) {
    menuentity* knob = button(root, "knob", {100, 100}, {40, 40});
    knob->capturespointer = true;
    menuentity* hover = button(root, "hover", {300, 100}, {40, 40});
    hover->activateonhover = true;
    draw();

    root.handleTouchEvents(pointer_at(100, 100, pointer_down));
    EXPECT_EQ(root.capturedentity, knob);
    root.handleTouchEvents(pointer_at(300, 100, pointer_move));
    EXPECT_FALSE(hover->activestatus);
    // The release still reaches the button, which was not pressed and does not click.
    root.handleTouchEvents(pointer_at(300, 100, pointer_up));
    EXPECT_TRUE(root.events.empty());
    EXPECT_EQ(root.capturedentity, nullptr);
    EXPECT_FALSE(knob->captured);

    // The same move that had no effect during the capture now activates the button, which shows
    // that the capture alone had held it back.
    root.handleTouchEvents(pointer_at(300, 100, pointer_move));
    EXPECT_TRUE(hover->activestatus);
}

// Loading sets the active flag without going through an activation, so nothing has stored the
// loaded colour 200, 0, 0 as the inactive one. The first deactivation therefore brings the default
// white. An active colour given with three numbers gets alpha 255.
TEST_F(Menu, TheInactiveColourIsTakenOnlyOnActivation) {
    menuentity e;
    e.loadV(parse(R"({"activestatus": 1, "color": "200, 0, 0, 255", "color_active": "0, 9, 0"})"));
    EXPECT_TRUE(e.activestatus);
    e.setActive(false);
    EXPECT_EQ(e.color.c, color8u(255, 255, 255, 255).c);
    e.setActive(true);
    EXPECT_EQ(e.color.c, color8u(0, 9, 0, 255).c);
    e.setActive(false);
    EXPECT_EQ(e.color.c, color8u(255, 255, 255, 255).c);
}

TEST_F(Menu, AValidActiveTextureSwapsWithTheLoadedOneAndManagedChildrenFollow) {
    // Real files are written first, so that both texture names in the layout can be loaded.
    write_texture("ui/on.png", 4, 4);
    write_texture("ui/off.png", 4, 4);
    menuentity e;
    e.loadV(parse(R"({"texturename": "ui/off.png", "texturename_active": "ui/on.png", "managechildren": 1,
                      "entities": [{"class": "menuentity", "name": "c"}, {"name": "plain"}]})"));
    // Held separately because e.texture is about to be replaced; the later comparison needs the
    // original.
    const resptr<kx3d::texture_t> off = e.texture;
    // Without this check two null pointers would compare equal below and the swap would seem to
    // work.
    ASSERT_TRUE(e.texture_active);
    e.setActive(true);
    EXPECT_EQ(e.texture, e.texture_active);
    // Only the first child may be cast to menuentity. The second names no class and stands for a
    // child that activation has to pass over.
    EXPECT_TRUE(static_cast<menuentity*>(e.children[0])->activestatus);
    e.setActive(false);
    EXPECT_EQ(e.texture, off);
    EXPECT_FALSE(static_cast<menuentity*>(e.children[0])->activestatus);

    // Not valid: the texture stays, the colour still changes.
    menuentity f;
    f.texture_active.create();
    f.color_active = color8u(1, 2, 3, 4);
    f.setActive(true);
    EXPECT_FALSE(f.texture);
    EXPECT_EQ(f.color.c, color8u(1, 2, 3, 4).c);
    e.clear();
    EXPECT_FALSE(e.texture_active);
}

// Each flag allows drawing in its own state, but the last row is the exception: with neither flag
// set the entity draws in both states, just as with both set.
TEST_F(Menu, RenderingFollowsTheActiveAndInactiveSettings) {
    const struct {
        bool ifactive, ifinactive, active_renders, inactive_renders;
    } cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {false, true, false, true},
        {false, false, true, true},
    };
    for (const auto& c : cases) {
        menuentity e;
        e.texture = make_texture(2, 2);
        e.renderifactive = c.ifactive;
        e.renderifinactive = c.ifinactive;
        for (bool state : {true, false}) {
            // The flag is written directly instead of through setActive, so that only the render
            // rule is tested and no colour or texture changes hands.
            e.activestatus = state;
            // Emptied for each state, so that a sprite from the previous render cannot count for
            // this one.
            sprites.sprites.clear();
            e.render(float2(0, 0), float2(1, 1), 0, 1);
            EXPECT_EQ(!sprites.sprites.empty(), state ? c.active_renders : c.inactive_renders)
                << c.ifactive << c.ifinactive << state;
        }
    }
}

// The layout gives the speed in degrees per second, with an optional step after the comma. The
// member itself holds radians.
TEST_F(Menu, RotationTurnsSmoothlyOrInWholeSteps) {
    const float deg = 0.017453292f;
    menuentity smooth;
    smooth.loadV(parse(R"({"anglespeed": 90})"));
    smooth.update(0.5f);
    EXPECT_FLOAT_EQ(smooth.angle, 45 * deg);

    menuentity stepped;
    stepped.loadV(parse(R"({"anglespeed": "90,45"})"));
    stepped.update(0.4f); // 36 degrees gathered, not yet a step
    EXPECT_EQ(stepped.angle, 0);
    stepped.update(0.7f); // 99 gathered: two steps, 9 left over
    EXPECT_FLOAT_EQ(stepped.angle, 90 * deg);
    EXPECT_NEAR(stepped.angleaccum, 9 * deg, 1e-5f);

    menuentity fast;
    // Set in the member's own unit: one second at 7 radians passes a full turn, and the angle is
    // brought back to 7 - 2 pi, about 0.717.
    fast.anglespeed = float2(7, 0);
    fast.update(1);
    EXPECT_FLOAT_EQ(fast.angle, 7 - 6.2831855f);
}

// The visible area runs from -640 to 640 and from -360 to 360, with y growing downwards. The
// entity is placed with its edge on the border and pos is added as an offset: top left gives -640
// + 50 - 10 = -600 and -360 + 20 + 10 = -330. The middle leaves pos as it is.
TEST_F(Menu, EdgeSnapsMeasureFromTheVisibleAreasCornersAndEdges) {
    const struct {
        const char* snap;
        float2 pos;
    } cases[] = {
        {"EDGE_SNAP_TOPLEFT", {-600, -330}},   {"EDGE_SNAP_TOP", {-10, -330}},      {"EDGE_SNAP_TOPRIGHT", {580, -330}},
        {"EDGE_SNAP_LEFT", {-600, 10}},        {"EDGE_SNAP_RIGHT", {580, 10}},      {"EDGE_SNAP_BOTTOMLEFT", {-600, 350}},
        {"EDGE_SNAP_BOTTOM", {-10, 350}},      {"EDGE_SNAP_BOTTOMRIGHT", {580, 350}}, {"EDGE_SNAP_MIDDLE", {-10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snap);
        menuentity e;
        e.loadV(parse(std::string(R"({"scale": "100, 40", "pos": "-10, 10", "edgesnap": ")") + c.snap + "\"}"));
        EXPECT_EQ(e.pos, c.pos);
    }
}

TEST_F(Menu, PaddingStretchesToTheVisibleAreaAndStretchedPositionsScale) {
    game::m_logical_window_width = 1000;
    menuentity padded;
    // The pair pads left and right: the width becomes 1000 - 10 - 30 = 960 and the centre moves by
    // half the difference, (10 - 30) / 2 = -10. The height is not touched.
    padded.loadV(parse(R"({"scale": "100, 40", "screenpadding": "10,30"})"));
    EXPECT_EQ(padded.scale, float2(960, 40));
    EXPECT_EQ(padded.pos.x, -10);
    menuentity four;
    // With four values the last two pad top and bottom: 720 - 20 - 40 = 660 high, centre at (20 -
    // 40) / 2 = -10. Left and right are both 0, which leaves the width at 100 instead of
    // stretching it to the window.
    four.loadV(parse(R"({"scale": "100, 40", "screenpadding": "0, 0, 20, 40"})"));
    EXPECT_EQ(four.scale, float2(100, 660));
    EXPECT_EQ(four.pos.y, -10);

    // Stretched x against a 1024-wide reference in a fitted 1280 x 720 window.
    game::m_logical_window_width = 1280;
    menuentity stretched;
    stretched.loadV(parse(R"({"pos": "100, 50", "stretchpos": 1})"));
    stretched.recalculateEdgePosition(false, float2(1, 1), entity::SCREENALIGN_FIT, float2(1024, 768));
    // The height fits: x1 = 384 x 1280 / 720.
    EXPECT_FLOAT_EQ(stretched.pos.x, 100 * 2 * (384.0f * 1280 / 720) / 1024);
    EXPECT_EQ(stretched.pos.y, 50);
}

TEST_F(Menu, ChildrenMeasureInTheirParentsLayoutScale) {
    root.loadV(parse(R"({"screenscale": "2, 2", "entities": [
        {"class": "menuentity", "scale": "100, 40", "edgesnap": "EDGE_SNAP_RIGHT"}]})"));
    root.recalculateEdgePosition(true, float2(1, 1), entity::SCREENALIGN_NONE, float2(0, 0));
    ASSERT_EQ(root.children.size(), 1u);
    // The root's scale of 2 halves the visible area in the child's units: the right edge lies at
    // 640 / 2 = 320, and half the child's own width comes off. Dividing by the scale after the
    // snap would give another result.
    EXPECT_EQ(root.children[0]->pos, float2(320 - 50, 0));
}
