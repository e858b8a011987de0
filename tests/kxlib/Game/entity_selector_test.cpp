// The selector: which thumbnails a position shows and where, free motion (inertia, friction, the spring to the
// nearest thumbnail, soft limits, wrapping), drags, flings and taps through the menu dispatch, the layout keys,
// and the small ring of velocity samples.
#include "kxlib/Game/entity_selector.h"

#include "kxlib/JSON/JSON.h"
#include "tests/support/entity_fixture.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using testsupport::entity_test;

namespace {

using testsupport::pointer_at;

// Drives one selector in the middle of a root through positions, time steps and pointer records,
// on a clock that the tests move by hand. Thumbnails are inserted as children, an update gathers
// them into the thumbs list, and a draw places them and gives the pitch that turns pixels into
// positions. Drags take their times from game::acttime, while free motion takes the step passed to
// update, so a test advances the one its case depends on. The selector belongs to the root's tree.
class Selector : public entity_test {
  protected:
    void SetUp() override {
        entity_test::SetUp();
        // The clock is global, so its value is kept before being overwritten and put back in
        // TearDown; other tests would otherwise start from the time left here.
        saved_acttime_ = game::acttime;
        game::acttime = 1000;
        sel = new selectorentity();
        sel->name = "selector";
        sel->pos = float2(640, 360);
        sel->scale = float2(800, 100);
        sel->parent = &root;
        root.children.push_back(sel);
    }
    void TearDown() override {
        root.clear();
        game::acttime = saved_acttime_;
        entity_test::TearDown();
    }
    // n thumbnails named t0, t1, ...; the selector drawn once so it knows its pitch in pixels (100 x 50).
    void build(int n) {
        // Index -1 appends, so thumbnail and child indices agree until a test excludes a child.
        for (int i = 0; i < n; ++i) {
            auto* t = new entity();
            t->name = "t" + std::to_string(i);
            sel->insertSelectorThumb(t, -1);
        }
        // A step of zero gathers the thumbnails without moving the row. It has to come before the
        // draw, which places them.
        sel->update(0);
        draw();
    }
    void draw() { root.render(float2(0, 0), float2(1, 1), 0, 1); }
    // The names of the shown children with their x (or y) offsets in pitches, in children order.
    std::vector<std::pair<std::string, float>> shown(bool column = false) const {
        std::vector<std::pair<std::string, float>> out;
        // Bit 1 of status tells whether a child is shown. Dividing by the layout pitch makes the
        // expected numbers independent of the thumbnail size. Children order also explains why a
        // wrapped window lists t0 before t9.
        for (entity* c : sel->children)
            if (c->status & 1)
                out.emplace_back(c->name, column ? c->pos.y / sel->selectorSize.y : c->pos.x / sel->selectorSize.x);
        return out;
    }
    std::vector<menuentity::menuevent> send(int x, int y, uint8_t type) {
        root.handleTouchEvents(pointer_at(x, y, type));
        return root.events;
    }
    int clicks(const std::vector<menuentity::menuevent>& events) const {
        int n = 0;
        // Counts clicks of the selector alone, so other kinds of event and other entities do not
        // disturb the result.
        for (const menuentity::menuevent& e : events)
            if (e.type == menuentity::MENUEVENT_CLICK && e.entity == sel) ++n;
        return n;
    }
    void run(float seconds, float step = 1.0f / 60) {
        // Small fixed steps make the motion repeatable. The pointer clock does not advance here.
        for (float t = 0; t < seconds; t += step) sel->update(step);
    }

    menuentity root;
    selectorentity* sel = nullptr;

  private:
    uint32_t saved_acttime_ = 0;
};

void expect_shown(const std::vector<std::pair<std::string, float>>& got,
                  const std::vector<std::pair<std::string, float>>& want) {
    // The assertion leaves this helper only, not the calling test. It is enough to keep the loop
    // from indexing past the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first);
        EXPECT_NEAR(got[i].second, want[i].second, 1e-4) << got[i].first;
    }
}

} // namespace

TEST_F(Selector, ThePositionShowsAWindowOfThumbnailsAboutTheCentre) {
    build(10);
    const struct {
        uint32_t visible;
        float position;
        std::vector<std::pair<std::string, float>> shown;
    } cases[] = {
        {3, 4, {{"t3", 1}, {"t4", 0}, {"t5", -1}}},
        {3, 4.3f, {{"t3", 1.3f}, {"t4", 0.3f}, {"t5", -0.7f}}},
        {4, 4, {{"t2", 1.5f}, {"t3", 0.5f}, {"t4", -0.5f}, {"t5", -1.5f}}},
        {3, 9.8f, {{"t0", -0.2f}, {"t1", -1.2f}, {"t9", 0.8f}}},
        {1, 0, {{"t0", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        sel->selectorNumVisibleThumbs = c.visible;
        sel->setSelectorPos(c.position);
        draw();
        expect_shown(shown(), c.shown);
    }
}

TEST_F(Selector, AColumnPlacesAlongYAndChildrenMarkedAsNoThumbnailStayHidden) {
    build(4);
    sel->vertical = 1;
    // Bit 2 takes a child out of the list. The update is needed for the list to be gathered anew;
    // from then on t2 has index 1, which is why position 1 centres it.
    sel->children[1]->status |= 2;
    sel->update(0);
    ASSERT_EQ(sel->thumbs.size(), 3u);
    sel->setSelectorPos(1);
    draw();
    // The thumbnails are t0, t2, t3; t1 is not one of them.
    expect_shown(shown(true), {{"t0", 1}, {"t2", 0}, {"t3", -1}});
    EXPECT_EQ(sel->children[1]->status & 1, 0);
    EXPECT_EQ(sel->children[0]->pos.x, 0);
}

// Positions outside the list are brought into one round first: -1.2 becomes 8.8 and selects 9,
// 23.1 becomes 3.1 and selects 3. At 9.8 the nearest whole position is 10, which is thumbnail 0
// again.
TEST_F(Selector, AWrappingListSelectsTheThumbnailNearestItsPosition) {
    build(10);
    const struct {
        float position;
        uint32_t selected;
    } cases[] = {{9.8f, 0}, {4.4f, 4}, {-0.3f, 0}, {-1.2f, 9}, {23.1f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        sel->setSelectorPos(c.position);
        // Selection and wrapping are checked after an update, and the short step lets the spring
        // pull without reaching another thumbnail.
        sel->update(0.016f);
        EXPECT_EQ(sel->selected, c.selected);
        EXPECT_GE(sel->getSelectorPos(), 0);
        EXPECT_LE(sel->getSelectorPos(), 10);
    }
}

TEST_F(Selector, AFreeRowSettlesOnTheNearestThumbnail) {
    build(10);
    sel->setSelectorPos(4.3f);
    // The row starts at rest, so the spring alone moves it; five seconds are ample for it to die
    // down.
    run(5);
    EXPECT_NEAR(sel->getSelectorPos(), 4, 0.01);
    EXPECT_EQ(sel->selected, 4u);
}

TEST_F(Selector, ABoundedListIsSoftlyLimitedAndSettlesInsideItsBounds) {
    build(10);
    // Setting both ends turns the endless list into a bounded one. An overshoot is then compressed
    // at the end instead of appearing at the other side.
    sel->setSelectorListMin(0);
    sel->setSelectorListMax(9);
    sel->setSelectorPos(-0.2f);
    sel->update(1.0f / 60);
    // Compressed at once (0.12 x 0.88 / 0.6 = 0.176), then drawn back.
    EXPECT_GT(sel->getSelectorPos(), -0.2f);
    EXPECT_LT(sel->getSelectorPos(), 0);
    run(5);
    EXPECT_NEAR(sel->getSelectorPos(), 0, 0.01);
    EXPECT_EQ(sel->selected, 0u);

    // Flung hard past the far end, it never passes 9 + 0.25 / 0.6 and comes back.
    sel->speed = -5;
    // The maximum is tracked over every step, because the final position would look right even if
    // the row had shot far past the end in between. Negative speeds lead to larger positions.
    float furthest = 0;
    for (int i = 0; i < 300; ++i) {
        sel->update(1.0f / 60);
        furthest = std::max(furthest, sel->getSelectorPos());
    }
    EXPECT_LE(furthest, 9 + 0.25f / 0.6f + 1e-4f);
    EXPECT_NEAR(sel->getSelectorPos(), 9, 0.01);
    EXPECT_EQ(sel->selected, 9u);
}

// The overshoot is multiplied by 0.6 and called t here: the result is limit + t (1 - t) / 0.6, the
// factor 1 - 2t. For 1.5, t is 0.3, giving 1.35 and 0.4. For 3, t would be 1.2 and is held at 0.5,
// so the result stops at about 1.417 and the factor at 0.
TEST_F(Selector, TheSoftLimitCompressesAnOvershootSmoothly) {
    const struct {
        float x, limit, result, factor;
    } cases[] = {
        {0.5f, 1, 0.5f, 7},               // inside: the factor is left as it was
        {1.5f, 1, 1 + 0.3f * 0.7f / 0.6f, 0.4f},
        {3, 1, 1 + 0.25f / 0.6f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // A value that no case computes, so an untouched factor can be told from a written one.
        float factor = 7;
        EXPECT_NEAR(selectorentity::softClamp(c.x, c.limit, factor), c.result, 1e-6);
        EXPECT_NEAR(factor, c.factor, 1e-6);
    }
}

TEST_F(Selector, AFlingHandsOverTheMeanOfTheTwoNewestSamples) {
    build(10);
    send(640, 360, pointer_down);
    ASSERT_TRUE(sel->captured);
    // 10, 20 and 30 pixels each 50 ms apart at a pitch of 100 pixels: -0.002, -0.004, -0.006 per ms.
    const int xs[] = {650, 670, 700};
    for (int x : xs) {
        // The clock moves before the record is sent, since a sample is the distance divided by the
        // time since the previous record.
        game::acttime += 50;
        send(x, 360, pointer_move);
    }
    // The row followed the pointer for 60 pixels at 100 per thumbnail. Dragging towards +x raises
    // the position while the speed is negative.
    EXPECT_NEAR(sel->getSelectorPos(), 0.6f, 1e-5);
    EXPECT_EQ(clicks(send(700, 360, pointer_up)), 0);
    // The mean of -0.004 and -0.006; with the oldest sample included it would be -0.004.
    EXPECT_NEAR(sel->speed, -0.005f, 1e-7);

    // Moving on towards larger positions, 1 % slower per millisecond.
    sel->update(0.001f);
    // One millisecond at 0.005 per millisecond adds 0.005. Friction takes 0.00005 from the speed,
    // five times the tolerance below, so its absence would be noticed.
    EXPECT_NEAR(sel->getSelectorPos(), 0.605f, 1e-5);
    EXPECT_NEAR(sel->speed, -0.005f * 0.99f, 1e-5);
    EXPECT_LT(sel->speed, -0.0049f);
}

TEST_F(Selector, ReleaseSpeedsAreLimitedAndOnlyThisDragsSamplesCount) {
    build(10);
    sel->selectorMaxSpeed = 0.001f;
    send(640, 360, pointer_down);
    // 60 pixels in 10 ms would be -0.006 per millisecond, six times the limit. The limit applies
    // to the size of the speed and keeps its direction.
    game::acttime += 10;
    send(700, 360, pointer_move);
    send(700, 360, pointer_up);
    EXPECT_FLOAT_EQ(sel->speed, -0.001f);

    // One sample in a new drag: it alone gives the speed.
    sel->selectorMaxSpeed = 5;
    // The press discards the old samples. With the -0.006 of the previous drag still counted, the
    // mean would be -0.001 instead of 0.004.
    send(640, 360, pointer_down);
    game::acttime += 100;
    send(600, 360, pointer_move);
    send(600, 360, pointer_up);
    EXPECT_NEAR(sel->speed, 0.004f, 1e-7);

    // No sample (the moves came within one millisecond): the speed stays as the press left it.
    send(640, 360, pointer_down);
    // No time has passed since the press, so a speed would need a division by zero. The press had
    // already stopped the row, which clears the 0.004 left by the second drag.
    send(740, 360, pointer_move);
    send(740, 360, pointer_up);
    EXPECT_EQ(sel->speed, 0);
}

TEST_F(Selector, AMoveIntoTheWindowEdgeMarginIsNotSampled) {
    build(10);
    // As wide as the window, so that the positions near the right edge still lie on the selector.
    sel->scale = float2(1280, 100);
    draw();
    send(640, 360, pointer_down);
    game::acttime += 50;
    send(1100, 360, pointer_move); // inside: sampled
    game::acttime += 50;
    send(1250, 360, pointer_move); // from inside into the right 3 % (above 1241): not sampled
    EXPECT_EQ(sel->velocities.size(), 1u);
    game::acttime += 50;
    send(1260, 360, pointer_move); // within the margin: sampled again
    EXPECT_EQ(sel->velocities.size(), 2u);
    // The newest sample covers 1250 to 1260 only. The move that was not sampled still updated the
    // last pointer position; otherwise this one would measure from 1100.
    EXPECT_NEAR(sel->velocities[1], -10.0f / 100 / 50, 1e-7);
}

TEST_F(Selector, ATapSelectsTheTappedThumbnail) {
    build(10);
    sel->setSelectorPos(4);
    draw();
    // One pitch towards -x from the centre is thumbnail 5.
    send(540, 365, pointer_down);
    // A drift of 1 pixel across and 6 down stays within the tolerance, so the release still counts
    // as a tap.
    const std::vector<menuentity::menuevent> events = send(541, 366, pointer_up);
    EXPECT_EQ(clicks(events), 1);
    EXPECT_EQ(sel->selected, 5u);
    EXPECT_EQ(sel->speed, 0);
    // An x of -1 marks that no drag is in progress.
    EXPECT_EQ(sel->lastpointerpos.x, -1);

    // A drag longer than the tolerance (720 x 0.05 / 2 = 18 pixels) reports nothing.
    send(640, 360, pointer_down);
    EXPECT_EQ(clicks(send(659, 360, pointer_up)), 0);
    // Wrapping: two pitches towards +x from position 0.
    sel->setSelectorPos(0);
    draw();
    // Two pitches towards +x is position 0 - 2 = -2, which wraps to thumbnail 8 of 10.
    send(840, 360, pointer_down);
    EXPECT_EQ(clicks(send(840, 360, pointer_up)), 1);
    EXPECT_EQ(sel->selected, 8u);
}

// A tap within half a pitch of the centre, 50 pixels, is accepted as a click. Further out, but
// within the detection width, it reports nothing and gives the row the force of its side as speed.
// 110 and 120 pixels are near enough for that, 240 is not.
TEST_F(Selector, CentreOnlyModeAcceptsTheCentreAndStepsForANeighbour) {
    build(10);
    sel->selectorSelectCenterOnly = 1;
    sel->selectorStepLeftForce = 0.01f;
    sel->selectorStepRightForce = -0.01f;
    sel->selectorStepDetectionWidth = 150;
    sel->setSelectorPos(4);
    draw();
    const struct {
        int x, clicks;
        float speed;
    } cases[] = {{640, 1, 0}, {600, 1, 0}, {530, 0, 0.01f}, {760, 0, -0.01f}, {400, 0, 0}, {880, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // Each press stops the row first, so the speed checked comes from this tap and not from
        // the case before. No update runs in between, and the row stays at 4.
        send(c.x, 360, pointer_down);
        EXPECT_EQ(clicks(send(c.x, 360, pointer_up)), c.clicks);
        EXPECT_FLOAT_EQ(sel->speed, c.speed);
    }
    // A selection width narrower than a pitch: 40 pixels at the centre.
    sel->selectorSelectionWidth = 40;
    // Half of 40 is 20 pixels: 19 from the centre is still accepted. At 25 the tap counts as one
    // beside the centre and steps, although it lies on the middle thumbnail.
    send(621, 360, pointer_down);
    EXPECT_EQ(clicks(send(621, 360, pointer_up)), 1);
    send(615, 360, pointer_down);
    EXPECT_EQ(clicks(send(615, 360, pointer_up)), 0);
    EXPECT_FLOAT_EQ(sel->speed, 0.01f);
}

TEST_F(Selector, BlockedMovementKeepsTheRowStillButTapsStillSelect) {
    build(10);
    sel->selectorBlockMovement = 1;
    sel->setSelectorPos(4.4f);
    sel->speed = 0.01f;
    // Neither the speed nor the spring may act: the row would otherwise run on or settle at a
    // whole position.
    run(1);
    EXPECT_FLOAT_EQ(sel->getSelectorPos(), 4.4f);
    send(640, 360, pointer_down);
    game::acttime += 50;
    send(740, 360, pointer_move);
    EXPECT_FLOAT_EQ(sel->getSelectorPos(), 4.4f);
    send(740, 360, pointer_up);
    // One pitch from 4.4 is 5.4, and the nearest thumbnail is 5. The tap is measured from the
    // position where the row stands, even between two thumbnails.
    send(540, 360, pointer_down);
    EXPECT_EQ(clicks(send(540, 360, pointer_up)), 1);
    EXPECT_EQ(sel->selected, 5u);
}

TEST_F(Selector, ALayoutSetsTheKeysAndStartsAtTheSelectedThumbnail) {
    // Numbers may come as strings or as numbers, and the fraction of 1.7 is dropped for a
    // whole-number key. Child b has bit 2 in its status and is not taken as a thumbnail, so c
    // becomes the second.
    root.loadentities(parse(R"([{"class": "selectorentity", "selectorNumVisibleThumbs": "5",
        "selectorSize.x": 120, "selectorSize.y": "60", "selectorMaxSpeed": 2, "selectorListMin": 2,
        "selectorListMax": 6, "selectorSelectCenterOnly": 1.7, "selectorScissor": 1, "alignment": "vertical",
        "selectorStepDetectionWidth": 300, "entities": [{"name": "a"}, {"name": "b", "status": 3}, {"name": "c"}]}])"),
                      "entity");
    // Cleared here because the pointer would otherwise refer to an entity that no longer exists.
    sel = nullptr; // the load cleared the tree
    ASSERT_EQ(root.children.size(), 1u);
    auto* s = dynamic_cast<selectorentity*>(root.children[0]);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isInstanceOf(selectorentity::EntityClass));
    EXPECT_TRUE(s->capturespointer);
    EXPECT_EQ(s->getSelectorNumVisibleThumbs(), 5u);
    EXPECT_EQ(s->getSelectorSize(), float2(120, 60));
    EXPECT_EQ(s->selectorMaxSpeed, 2);
    EXPECT_EQ(s->selectorSelectCenterOnly, 1);
    EXPECT_EQ(s->selectorScissor, 1);
    EXPECT_EQ(s->selectorStepDetectionWidth, 300);
    EXPECT_EQ(s->vertical, 1);
    // Bounded 2..6: the start (thumbnail 0) is clamped into the bounds.
    EXPECT_EQ(s->getSelectorPos(), 2);
    ASSERT_EQ(s->thumbs.size(), 2u);
    EXPECT_EQ(s->thumbs[1]->name, "c");
}

TEST_F(Selector, ANegativeNumberOfVisibleThumbnailsIsRefused) {
    // The capture has to exist before the load, so that the message is caught.
    testsupport::LogCapture log;
    sel->loadV(parse(R"({"selectorNumVisibleThumbs": -2, "alignment": "horizontal"})"));
    // The count is unsigned, and -2 would turn into a huge number. It keeps its default of 3, with
    // a single message that names the key; the rest of the layout is still read.
    EXPECT_EQ(sel->getSelectorNumVisibleThumbs(), 3u);
    EXPECT_EQ(sel->vertical, 0);
    EXPECT_EQ(log.count("selectorNumVisibleThumbs"), 1);
}

TEST_F(Selector, SelectingAChildCountsOnlyThumbnailsAndStopsTheRowThere) {
    build(5);
    sel->children[1]->status |= 2;
    sel->update(0);
    sel->speed = 0.3f;
    // The argument counts children, the selection counts thumbnails: the excluded child 1 lies
    // before t3, so 3 becomes 2.
    sel->setSelectorSelected(3); // child t3 is thumbnail 2
    EXPECT_EQ(sel->selected, 2u);
    EXPECT_EQ(sel->getSelectorPos(), 2);
    EXPECT_EQ(sel->speed, 0);
    // With five children, 5 is the first index past the end. Both calls leave the selection as it
    // was.
    sel->setSelectorSelected(5); // no such child
    sel->setSelectorSelected(9);
    EXPECT_EQ(sel->selected, 2u);
}

TEST_F(Selector, ThumbnailsAreInsertedInPlaceAndLetGoWithoutDeletion) {
    build(2);
    // Lives on the stack, so deleting it from the selector would be an error. The list has to let
    // go of it before the test ends, since clearing the root would otherwise reach it.
    entity extra;
    extra.name = "x";
    sel->insertSelectorThumb(&extra, 1);
    sel->update(0);
    ASSERT_EQ(sel->thumbs.size(), 3u);
    EXPECT_EQ(sel->thumbs[1], &extra);
    // Copied before the clearing, as the selector gives up its pointers without deleting and the
    // test has to free the entities from build itself.
    std::vector<entity*> kept = sel->children;
    sel->selected = 2;
    sel->clearSelectorThumbs();
    EXPECT_TRUE(sel->children.empty());
    EXPECT_TRUE(sel->thumbs.empty());
    // The old selection 2 would point past the end of the empty list.
    EXPECT_EQ(sel->selected, 0u);
    for (entity* e : kept)
        if (e != &extra) delete e;
}

TEST_F(Selector, TheScissorClipsTheDrawingToTheSelector) {
    build(3);
    sel->selectorScissor = 1;
    const uint32_t saved_height = kx3d::m_window_height;
    // GL counts the scissor box from the bottom of the window, so the height enters the result:
    // the selector's lower edge at 360 + 50 = 410 becomes 720 - 410 = 310. The left edge is 640 -
    // 400 = 240.
    kx3d::m_window_height = 720;
    // Drops the calls made while building, so that the list holds those of one draw.
    gl.reset();
    draw();
    kx3d::m_window_height = saved_height;
    std::vector<testsupport::gl_call_t> scissor;
    for (const testsupport::gl_call_t& c : gl.take())
        if (c.name == "Scissor" || c.name == "Enable" || c.name == "Disable") scissor.push_back(c);
    // The order matters as much as the values: the test is enabled for the selector's drawing and
    // disabled afterwards, so that later drawing is not clipped.
    EXPECT_EQ(scissor, (std::vector<testsupport::gl_call_t>{testsupport::gl_call("Enable", GL_SCISSOR_TEST),
                                                            testsupport::gl_call("Scissor", 240, 310, 800, 100),
                                                            testsupport::gl_call("Disable", GL_SCISSOR_TEST)}));
}

TEST(CircularBuffer, ElementOneIsTheNewestAndClearKeepsTheValues) {
    CircularBuffer<float> ring;
    ring.setMaxSize(3);
    // The fourth value overwrites the first, leaving 4, 2, 3 in the slots. Indices count back from
    // the write position, so 1 is the value just written and 2 the one before.
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f}) ring.add(v);
    EXPECT_EQ(ring.size(), 3u);
    EXPECT_EQ(ring[1], 4);
    EXPECT_EQ(ring[2], 3);
    EXPECT_EQ(ring[0], 2); // the slot the next add overwrites
    ring.clear();
    EXPECT_EQ(ring.size(), 0u);
    // Writing starts over at the first slot; the slot before it still holds 3.
    ring.add(5);
    // Clearing resets the count and the write position but not the slots, which now hold 5, 2, 3.
    // A reader has to go by size(), since an index beyond it returns an old value.
    EXPECT_EQ(ring[1], 5);
    EXPECT_EQ(ring[2], 3);
}
