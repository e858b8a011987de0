// The rotary knob: its layout keys, turning by the pointer's bearing about the centre through the menu
// dispatch (levels, limits, the dead zone) and setting its level by code.
#include "kxlib/Game/entity_potmeter.h"

#include "kxlib/JSON/JSON.h"
#include "tests/support/entity_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testsupport::entity_test;

namespace {

const float deg = 0.017453292f;

pointer_t at(int2 pos, uint8_t type) { return testsupport::mouse_pointer(pos, type); }

class Knob : public entity_test {
  protected:
    void SetUp() override {
        entity_test::SetUp();
        knob = new potmeterentity();
        knob->pos = float2(640, 360);
        knob->scale = float2(100, 100);
        knob->parent = &root;
        root.children.push_back(knob);
    }
    void TearDown() override {
        root.clear();
        entity_test::TearDown();
    }
    void configure(float minimum, float maximum, int levels) {
        knob->minangle = minimum * deg;
        knob->maxangle = maximum * deg;
        knob->numlevels = levels;
        root.render(float2(0, 0), float2(1, 1), 0, 1);
    }
    // The pointer at a bearing (degrees from +y, towards +x) and distance from the knob's centre.
    static int2 bearing(float degrees, float radius) {
        return int2(640 + int(std::lround(radius * std::sin(degrees * deg))),
                    360 + int(std::lround(radius * std::cos(degrees * deg))));
    }
    // The events of one dispatched pointer record.
    std::vector<menuentity::menuevent> send(int2 pos, uint8_t type) {
        root.handleTouchEvents(at(pos, type));
        return root.events;
    }
    int valuechanges(int2 pos) {
        int n = 0;
        for (const menuentity::menuevent& e : send(pos, pointer_move))
            if (e.type == menuentity::MENUEVENT_VALUECHANGED && e.entity == knob) ++n;
        return n;
    }

    menuentity root;
    potmeterentity* knob = nullptr;
};

} // namespace

TEST_F(Knob, LayoutsCreateItByClassNameWithItsAnglesInDegrees) {
    root.loadentities(parse(R"([{"class": "potmeterentity", "numlevels": "11", "minangle": -135,
                                "maxangle": "135", "innerradius": 25}])"),
                      "entity");
    ASSERT_EQ(root.children.size(), 1u);
    auto* k = dynamic_cast<potmeterentity*>(root.children[0]);
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->isInstanceOf(potmeterentity::EntityClass));
    EXPECT_TRUE(k->isInstanceOf(menuentity::EntityClass));
    EXPECT_TRUE(k->capturespointer);
    EXPECT_EQ(k->numlevels, 11);
    EXPECT_NEAR(k->minangle, -2.3561945f, 1e-6);
    EXPECT_NEAR(k->maxangle, 2.3561945f, 1e-6);
    EXPECT_EQ(k->innerradius, 25);
    EXPECT_EQ(k->lastpointerpos.x, -1);
}

TEST_F(Knob, ADragAcrossHalfALevelStepsToTheNextLevelOnce) {
    configure(-135, 135, 11);
    knob->setLevel(5);
    EXPECT_FLOAT_EQ(knob->angle, 0);

    send(bearing(0, 40), pointer_down);
    ASSERT_TRUE(knob->captured);
    // 14 degrees: 0.5 + 10 x 149 / 270 = 6.02.
    EXPECT_EQ(valuechanges(bearing(-14, 1000)), 1);
    EXPECT_EQ(knob->level, 6);
    EXPECT_NEAR(knob->angle, 27 * deg, 1e-5);
    EXPECT_NEAR(knob->rawangle, 14 * deg, 0.002);
    // Further within level 6: the shown angle stays, nothing is reported.
    EXPECT_EQ(valuechanges(bearing(-20, 1000)), 0);
    EXPECT_EQ(knob->level, 6);
    // Back below the half-way angle (13.5 degrees) returns to level 5.
    EXPECT_EQ(valuechanges(bearing(-12, 1000)), 1);
    EXPECT_EQ(knob->level, 5);
    EXPECT_NEAR(knob->angle, 0, 1e-6);

    send(bearing(-12, 1000), pointer_up);
    EXPECT_FALSE(knob->captured);
    EXPECT_EQ(knob->lastpointerpos.x, -1);
}

TEST_F(Knob, TheLimitsStopTheTurnAndNothingIsStoredBeyondThem) {
    configure(-90, 90, 0);
    send(bearing(0, 40), pointer_down);
    // Three quarter turns towards the maximum, a quarter at a time.
    for (float b : {-60.0f, -120.0f, -180.0f, -240.0f}) valuechanges(bearing(b, 500));
    EXPECT_NEAR(knob->angle, 90 * deg, 1e-6);
    EXPECT_EQ(knob->level, 0);
    // Back 30 degrees: the knob moves at once.
    EXPECT_EQ(valuechanges(bearing(-210, 500)), 1);
    EXPECT_NEAR(knob->angle, 60 * deg, 0.002);
}

TEST_F(Knob, MovesInsideTheDeadZoneAreRecordedButDoNotTurn) {
    configure(-90, 90, 0);
    // A dead zone of 50 pixels at a render scale of 2: 50 x 50 / 2.
    knob->innerradius = 1250;
    root.render(float2(0, 0), float2(1, 1), 0, 1);
    knob->renderscale = float2(2, 2);
    send(bearing(0, 40), pointer_down);
    EXPECT_EQ(valuechanges(bearing(-45, 500)), 0);
    EXPECT_EQ(knob->angle, 0);
    EXPECT_EQ(knob->lastpointerpos.x, bearing(-45, 500).x);
    EXPECT_EQ(knob->lastpointerpos.y, bearing(-45, 500).y);
    // From there, a turn outside the dead zone counts.
    EXPECT_EQ(valuechanges(bearing(-75, 500)), 1);
    EXPECT_NEAR(knob->angle, 30 * deg, 0.002);
}

TEST_F(Knob, ATapOnTheKnobStillClicks) {
    configure(-90, 90, 0);
    send(int2(650, 370), pointer_down);
    const std::vector<menuentity::menuevent> events = send(int2(650, 370), pointer_up);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, menuentity::MENUEVENT_CLICK);
    EXPECT_EQ(events[0].entity, knob);
    EXPECT_EQ(knob->angle, 0);
}

TEST_F(Knob, SettingALevelMovesTheAngleOnlyWithSeveralLevels) {
    const struct {
        int levels;
        float angle; // degrees after setLevel(3), from 10
    } cases[] = {{0, 10}, {1, 10}, {7, 0}, {10, -45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        configure(-135, 135, c.levels);
        knob->setAngle(10 * deg);
        knob->setLevel(3);
        EXPECT_EQ(knob->level, 3);
        EXPECT_NEAR(knob->angle, c.angle * deg, 1e-5);
        EXPECT_EQ(knob->rawangle, knob->angle);
    }
}

TEST_F(Knob, ASingleLevelOrAnEmptyRangeRestsAtTheLowestAngle) {
    const struct {
        float minimum, maximum;
        int levels;
    } cases[] = {{-90, 90, 1}, {30, 30, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        configure(c.minimum, c.maximum, c.levels);
        knob->setAngle(0);
        send(bearing(0, 40), pointer_down);
        valuechanges(bearing(-30, 1000));
        EXPECT_EQ(knob->level, 0);
        EXPECT_NEAR(knob->angle, c.minimum * deg, 1e-6);
        EXPECT_TRUE(std::isfinite(knob->angle));
        send(bearing(-30, 1000), pointer_up);
    }
}
