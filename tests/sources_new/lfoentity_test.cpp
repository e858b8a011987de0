// The oscillator entity: the oscillators a layout gives (targets, wave names, degrees, companions), the waves
// and envelopes on frame time and the tick clock, the modulated draw that leaves the layout values as they
// were, and restarting the oscillators of a tree.
#include "sources_new/lfoentity.h"

#include "kxlib/JSON/JSON.h"
#include "tests/support/entity_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using testsupport::entity_test;

namespace {

// Radians in one degree (pi / 180). A layout's "angle": 10 is therefore expected in the entity as
// 10 * deg, about 0.1745.
const float deg = 0.017453292f;

// Holds one oscillator entity and the fake tick clock it reads. Two sources of time meet here: the
// seconds handed to update() drive the wave, while the ticks of the clock drive the envelope, so a
// test moves whichever it means to check.
class Oscillator : public entity_test {
  protected:
    void TearDown() override {
        // Cleared before the base teardown, so that the entity lets go of its texture and children
        // while the base fixture still stands.
        e.clear();
        entity_test::TearDown();
    }
    void load(const std::string& json) { e.loadV(parse(json)); }
    // One oscillator of the given kind on opacity at frequency 1, amplitude 1.
    static std::string one(const std::string& extra) {
        // The extra text lands inside the oscillator's object right behind its amplitude, so it
        // must be empty or begin with a comma, as in , "offset": 0.5.
        return R"({"lfo": [{"target": "opacity", "frequency": 1, "amplitude": 1)" + extra + "}]}";
    }
    // The output after the clock has run the given seconds (the first update only starts it).
    float value_at(float seconds) {
        // The restart puts the wave back to the start of its cycle, so calls on one loaded entity
        // do not add up: 0.25 followed by 0.75 reads the wave at 0.75, not at 1.0. The 0.5 of the
        // first update is not counted.
        e.restartAllLfos(clock.ticks());
        e.update(0.5f);
        e.update(seconds);
        return e.lfos[0].value;
    }

    // The start tick appears in the expected values below: an envelope start time of 1500 gives a
    // start at tick 6500.
    testsupport::FakeClock clock{5000};
    lfoentity e;
};

} // namespace

TEST_F(Oscillator, OscillatorsWithoutAKnownTargetAreDroppedAndTheRestKeepTheirOrder) {
    // Eight elements, of which the second has no target and the third an unsupported one. The
    // offsets number them, so the six left must carry 1, 4, 5, 6, 7 and 8.
    load(R"({"lfo": [{"target": "pos.x", "offset": 1}, {"offset": 2}, {"target": "color", "offset": 3},
                     {"target": "scale.y", "offset": 4}, {"target": "angle", "offset": 5},
                     {"target": "opacity", "offset": 6}, {"target": "pos.y", "offset": 7},
                     {"target": "scale.x", "offset": 8}]})");
    ASSERT_EQ(e.lfos.size(), 6u);
    // A target is a pointer to the entity's own member, which is why addresses inside e are
    // compared rather than names.
    const float* targets[] = {&e.pos.x, &e.scale.y, &e.angle, &e.opacity, &e.pos.y, &e.scale.x};
    const float offsets[] = {1, 4, 5, 6, 7, 8};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(e.lfos[i].target, targets[i]) << i;
        EXPECT_EQ(e.lfos[i].offset, offsets[i]) << i;
    }
}

TEST_F(Oscillator, TheArrayEndsAtItsFirstElementThatIsNoObject) {
    // The number 3 ends the reading, so the "angle" element behind it is not taken although it is
    // well formed.
    load(R"({"lfo": [{"target": "pos.x"}, {"target": "pos.y"}, 3, {"target": "angle"}]})");
    EXPECT_EQ(e.lfos.size(), 2u);
    // A second load replaces the two oscillators of the first. A single object where an array
    // belongs gives none.
    load(R"({"lfo": {"target": "pos.x"}})");
    EXPECT_TRUE(e.lfos.empty());
}

TEST_F(Oscillator, NumberKeysAreReadAsNumbersAndAStringLeavesTheField) {
    testsupport::LogCapture log;
    // The string "7" leaves the amplitude at 0 with one log line naming the key, and the null
    // phase also stays 0. The start time loses its fraction: 1500.9 becomes 1500.
    load(R"({"lfo": [{"target": "pos.x", "frequency": 2.5, "amplitude": "7", "phase": null, "offset": 0.25,
                     "envelopeStartTime": 1500.9, "envelopeDecay": 2, "inherited": 1, "copypos": 0}]})");
    ASSERT_EQ(e.lfos.size(), 1u);
    const lfoentity::lfo& o = e.lfos[0];
    EXPECT_EQ(o.frequency, 2.5f);
    EXPECT_EQ(o.amplitude, 0);
    EXPECT_EQ(o.phase, 0);
    EXPECT_EQ(o.offset, 0.25f);
    EXPECT_EQ(o.envelopeStartTime, 1500);
    EXPECT_EQ(o.envelopeDecay, 2);
    EXPECT_EQ(o.inherited, 1);
    // The load tick plus the envelope's start time: 5000 + 1500.
    EXPECT_EQ(o.starttime, 6500u);
    EXPECT_EQ(log.count("amplitude"), 1);
}

TEST_F(Oscillator, WaveShapesFollowTheirNames) {
    // Expected outputs at a quarter and at three quarters of a one-second cycle. The triangle
    // falls from 1 to 0 and climbs back, so it gives 0.5 at both points; the sawtooth equals the
    // elapsed share of the cycle.
    const struct {
        const char* type;
        float at_quarter, at_three_quarters;
    } cases[] = {
        {"sine", 1, -1}, {"triangle", 0.5f, 0.5f}, {"sawtooth", 0.25f, 0.75f},
        {"sawtoothup", 0.25f, 0.75f}, {"square", 1, -1}, {nullptr, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "no type");
        load(one(c.type ? std::string(R"(, "type": ")") + c.type + "\"" : std::string()));
        EXPECT_NEAR(value_at(0.25f), c.at_quarter, 1e-5);
        EXPECT_NEAR(value_at(0.75f), c.at_three_quarters, 1e-5);
    }
    // Triangle: 1 at the start of a cycle, 0 half-way.
    load(one(R"(, "type": "triangle")"));
    EXPECT_NEAR(value_at(0.5f), 0, 1e-5);
    EXPECT_NEAR(value_at(1.0f), 1, 1e-5);
}

TEST_F(Oscillator, SawtoothUpIsExactlyTheSawtooth) {
    // Both get the same odd frequency, phase and offset, so that the exact comparison below would
    // show any difference in how the two are computed.
    load(R"({"lfo": [{"target": "pos.x", "type": "sawtooth", "frequency": 1.7, "amplitude": 3, "offset": 1,
                     "phase": 0.1},
                    {"target": "pos.y", "type": "sawtoothup", "frequency": 1.7, "amplitude": 3, "offset": 1,
                     "phase": 0.1}]})");
    ASSERT_EQ(e.lfos.size(), 2u);
    EXPECT_EQ(e.lfos[0].type, 2);
    EXPECT_EQ(e.lfos[1].type, 2);
    // The first step only starts the clock; the other 49 make about 1.81 seconds, or three cycles
    // at 1.7 per second, so the jumps at the cycle ends are compared too.
    for (int i = 0; i < 50; ++i) {
        e.update(0.037f);
        EXPECT_EQ(e.lfos[0].value, e.lfos[1].value) << i;
    }
}

TEST_F(Oscillator, AnAngleAmplitudeIsGivenInDegreesButItsOffsetIsNot) {
    load(R"({"lfo": [{"target": "angle", "amplitude": 90, "offset": 0.5}]})");
    // 90 degrees become pi / 2. The offset stays 0.5 as written, so a layout has to give it in
    // radians.
    EXPECT_NEAR(e.lfos[0].amplitude, 1.5708f, 1e-4);
    EXPECT_EQ(e.lfos[0].offset, 0.5f);
}

TEST_F(Oscillator, AScaleOscillatorWithCopyposGetsAPositionCompanion) {
    // A companion stands directly behind its scale oscillator, which gives the order scale.y,
    // pos.y, angle, scale.x, pos.x. The angle oscillator asks for one as well but gets none, hence
    // five.
    load(R"({"scale": "20, 40", "lfo": [{"target": "scale.y", "amplitude": 0.1, "frequency": 2, "copypos": 1},
                                          {"target": "angle", "copypos": 1},
                                          {"target": "scale.x", "amplitude": 0.5, "copypos": 1}]})");
    ASSERT_EQ(e.lfos.size(), 5u);
    EXPECT_EQ(e.lfos[1].target, &e.pos.y);
    // The companion's amplitude is the negated scale amplitude times the entity's size on that
    // axis: 0.1 x 40 gives -4 here, and 0.5 x 20 gives -10 for x below.
    EXPECT_NEAR(e.lfos[1].amplitude, -4, 1e-5);
    EXPECT_EQ(e.lfos[1].frequency, 2);
    EXPECT_EQ(e.lfos[2].target, &e.angle);
    EXPECT_EQ(e.lfos[4].target, &e.pos.x);
    EXPECT_NEAR(e.lfos[4].amplitude, -10, 1e-5);
}

TEST_F(Oscillator, TheEnvelopeHoldsThenFallsToLeaveTheOffset) {
    // Loaded at tick 5000: full swing until 6000, then down to nothing over two seconds.
    load(one(R"(, "offset": 0.5, "envelopeDecay": 2, "envelopeStartTime": 1000)"));
    // The fall takes 2000 ticks from 6000 on: at 7500, 1500 of them have passed and a quarter is
    // left. Beyond 8000 the envelope stays at 0 and does not go negative.
    const struct {
        uint32_t tick;
        float envelope;
    } cases[] = {{5000, 1}, {6000, 1}, {7000, 0.5f}, {7500, 0.25f}, {8000, 0}, {20000, 0}};
    // Uses up the uncounted first update, so that each update in the loop moves the wave.
    e.update(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        clock.set(c.tick);
        e.update(0.25f);
        EXPECT_NEAR(e.lfos[0].envelope, c.envelope, 1e-6);
        // With the envelope at 0 the wave drops out whatever its phase, and the offset is left
        // exactly.
        if (c.envelope == 0) {
            EXPECT_EQ(e.lfos[0].value, 0.5f);
        }
    }
    // A restart begins the hold again from the given tick.
    e.restartAllLfos(20000);
    EXPECT_EQ(e.lfos[0].starttime, 21000u);
    EXPECT_EQ(e.clock, 0);
    e.update(0.25f);
    // The clock still stands at tick 20000, before the new start at 21000, so the envelope is back
    // at full.
    EXPECT_EQ(e.lfos[0].envelope, 1);
}

TEST_F(Oscillator, TheFirstUpdateAfterAStartDoesNotCountItsTime) {
    load(one(""));
    e.update(0.3f);
    // A started clock holds this tiny value instead of the 0 that a restart or clear() leaves. It
    // is too small to show in the 0.3 of the next step.
    EXPECT_FLOAT_EQ(e.clock, 1e-11f);
    e.update(0.3f);
    EXPECT_NEAR(e.clock, 0.3f, 1e-6);
}

TEST_F(Oscillator, RenderingModulatesTheDrawAndRestoresTheLayoutValues) {
    // No amplitude is given, so it stays 0 and each oscillator puts out just its offset, which
    // makes the drawn values exact.
    load(R"({"pos": "100, 50", "scale": "40, 20", "angle": 10, "opacity": 0.8,
             "lfo": [{"target": "pos.x", "offset": 5}, {"target": "scale.y", "offset": 0.5},
                     {"target": "angle", "offset": 0.25}, {"target": "opacity", "offset": 0.5},
                     {"target": "pos.y", "offset": 30, "inherited": 1},
                     {"target": "opacity", "offset": 0, "inherited": 2}]})");
    e.texture = make_texture(4, 4);
    e.update(0.1f);
    // The arguments are what a parent hands down: position, scale, angle and opacity. The entity's
    // own position and size are scaled by 2 before the handed-down position is added.
    e.render(float2(10, 20), float2(2, 2), 0, 1);
    ASSERT_EQ(sprites.sprites.size(), 1u);
    const testsupport::recorded_sprite_t& s = sprites.sprites[0];
    // Own values: x 100 + 5, height 20 x 1.5, angle + 0.25, opacity 0.8 x 0.5; the handed-down y moved by 30.
    EXPECT_FLOAT_EQ(s.pos.x, 10 + 105 * 2);
    // The oscillator with "inherited": 1 shifts the handed-down y itself, so its 30 is not doubled
    // by the scale as the own 50 is.
    EXPECT_FLOAT_EQ(s.pos.y, 20 + 30 + 50 * 2);
    EXPECT_FLOAT_EQ(s.size.x, 80);
    EXPECT_FLOAT_EQ(s.size.y, 60);
    EXPECT_NEAR(s.angle, 10 * deg + 0.25f, 1e-6);
    // Alpha is cut, not rounded, to a byte. The oscillator with "inherited": 2 puts out 0, yet
    // alpha stays at 0.4, so it has no part in this entity's own draw.
    EXPECT_EQ(s.colour.channel(3), uint8_t(int(0.4f * 255)));

    // The draw must not leave its changes in the members: with pos.x kept at 105, the next frame
    // would start from there and the entity would drift.
    EXPECT_EQ(e.pos, float2(100, 50));
    EXPECT_EQ(e.scale, float2(40, 20));
    EXPECT_FLOAT_EQ(e.angle, 10 * deg);
    EXPECT_FLOAT_EQ(e.opacity, 0.8f);
}

TEST_F(Oscillator, AHiddenEntityDrawsNothingWhileItsOscillatorsRun) {
    load(R"({"status": 0, "lfo": [{"target": "pos.x", "type": "sawtooth", "frequency": 1, "amplitude": 10}]})");
    e.texture = make_texture(4, 4);
    e.update(0);
    e.update(0.5f);
    e.render(float2(0, 0), float2(1, 1), 0, 1);
    EXPECT_TRUE(sprites.sprites.empty());
    // Half a cycle of the sawtooth times the amplitude of 10. Hiding stops the drawing but not the
    // clock, so an entity shown later is in the phase it would have had.
    EXPECT_NEAR(e.lfos[0].value, 5, 1e-5);
}

TEST_F(Oscillator, ClearDropsTheOscillators) {
    load(one(""));
    e.update(0.2f);
    e.clear();
    EXPECT_TRUE(e.lfos.empty());
    EXPECT_EQ(e.clock, 0);
}

TEST_F(Oscillator, RestartingATreeReachesOnlyOscillatorEntitiesMadeByClassName) {
    load(R"({"entities": [{"class": "lfoentity", "name": "a", "lfo": [{"target": "pos.x"}]},
                          {"class": "menuentity", "name": "m",
                           "entities": [{"class": "lfoentity", "name": "b", "lfo": [{"target": "pos.y"}]}]}],
             "lfo": [{"target": "angle", "envelopeStartTime": 100}]})");
    auto* a = dynamic_cast<lfoentity*>(e.getEntity("a", true));
    auto* b = dynamic_cast<lfoentity*>(e.getEntity("b", true));
    ASSERT_TRUE(a && b);
    // One built directly has no class record.
    auto* direct = new lfoentity();
    // Its oscillator is set up by hand, with a valid target, and the entity is linked both ways so
    // that the walk over the tree meets it.
    direct->lfos.emplace_back();
    direct->lfos[0].target = &direct->pos.x;
    direct->parent = &e;
    e.children.push_back(direct);
    // Moves the four clocks off 0, so that a 0 after the restart proves that the entity was
    // reached.
    for (lfoentity* x : {&e, a, b, direct}) x->update(0.5f);

    e.restartAllAndSubentityLfos(9000);
    // The restart tick plus this oscillator's envelope start of 100. The others have no start time
    // and take 9000 itself. Entity b lies below a plain menu entity, so the walk has to pass
    // through entities that have no oscillators.
    EXPECT_EQ(e.lfos[0].starttime, 9100u);
    EXPECT_EQ(a->lfos[0].starttime, 9000u);
    EXPECT_EQ(b->lfos[0].starttime, 9000u);
    // Neither its start time nor its clock changed: the walk goes by the class record, not by the
    // C++ type.
    EXPECT_EQ(direct->lfos[0].starttime, 0u);
    EXPECT_EQ(e.clock, 0);
    EXPECT_EQ(a->clock, 0);
    EXPECT_EQ(b->clock, 0);
    EXPECT_NE(direct->clock, 0);
}

TEST(PortEntityClasses, LayoutsFindTheOscillatorAndOnDemandTextClasses) {
    for (const char* name : {"lfoentity", "odtextentity"}) {
        // The factory hands over a new object, which the caller has to delete.
        entity* made = entityFactory::Get()->CreateObj(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->getClass()->classname, name);
        delete made;
    }
}
