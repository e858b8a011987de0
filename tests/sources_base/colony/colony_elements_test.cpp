/*
 * Drives an element list, a value interpolator, the blink markers built on the list and a text
 * helper directly, and reads the results back from their public fields. The list tests use
 * elements that write to a shared log, so the order of refreshes and deletions can be compared as
 * plain strings. The interpolator tests feed it values, speeds and time steps and look at its
 * position, value and speed. Some of the marker tests and the text test work on program-wide
 * globals, which the fixture resets around each test.
 */
#include "sources_base/colony/colony_elements.h"

#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

class Elements : public ::testing::Test {
protected:
    // Resetting on both sides keeps what a test leaves in globals such as Lang and
    // EpuletekVillogok from reaching the next one.
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }
};

// An element that records its refreshes and its deletion by name, and finishes when told.
struct Probe : Element {
    // The log is held by reference and the destructor still writes to it, so it must outlive the
    // probe. The tests therefore declare the log before the list.
    Probe(std::string n, bool d, std::vector<std::string>& l) : name(std::move(n)), dies(d), log(l) {}
    ~Probe() override { log.push_back("delete " + name); }
    bool Refresh() override {
        log.push_back("refresh " + name);
        // True means finished: the list then deletes the element in the same pass.
        return dies;
    }
    void Update() override { log.push_back("update " + name); }
    std::string name;
    bool dies;
    std::vector<std::string>& log;
};

std::vector<std::string> names(const ElementList& list) {
    std::vector<std::string> out;
    // The cast is unchecked, so this may only be given lists that hold nothing but probes.
    for (Element* e = list.head; e; e = e->next) out.push_back(static_cast<Probe*>(e)->name);
    return out;
}

TEST_F(Elements, APlainElementDiesAtTheFirstRefreshAMarkerNever) {
    ElementList list;
    // The marker goes in first, so the plain element ends up at the head and its removal must
    // leave the marker behind it linked.
    list.Add(new EpuletVillogo(1, 2, 3, false));
    list.Add(new Element);
    ASSERT_EQ(list.Count(), 2);
    list.Refresh();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_NE(dynamic_cast<EpuletVillogo*>(list.head), nullptr);
    list.Refresh();
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(Elements, RefreshDeletingHeadMiddleAndTailKeepsTheListWhole) {
    std::vector<std::string> log;
    ElementList list;
    // Added last first: the list reads a b c d e from the head.
    for (const auto& [name, dies] : std::vector<std::pair<const char*, bool>>{
             {"e", true}, {"d", false}, {"c", true}, {"b", false}, {"a", true}})
        list.Add(new Probe(name, dies, log));
    list.Refresh();
    // Every element was refreshed in this one pass, each finished one deleted at once.
    EXPECT_EQ(log, (std::vector<std::string>{"refresh a", "delete a", "refresh b", "refresh c", "delete c",
                                             "refresh d", "refresh e", "delete e"}));
    EXPECT_EQ(names(list), (std::vector<std::string>{"b", "d"}));
    // With the tail deleted, the last survivor must end the chain instead of pointing at freed
    // memory.
    EXPECT_EQ(list.head->next->next, nullptr);

    log.clear();
    list.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"update b", "update d"}));
    log.clear();
    // The log shows deletions only: elements go from the head onwards without a last refresh,
    // whether finished or not.
    list.RemoveAll();
    EXPECT_EQ(log, (std::vector<std::string>{"delete b", "delete d"}));
    EXPECT_EQ(list.head, nullptr);
}

TEST_F(Elements, GetCountsFromTheHeadAndAnswersNullPastTheEnd) {
    std::vector<std::string> log;
    ElementList list;
    EXPECT_EQ(list.Get(0), nullptr);
    EXPECT_EQ(list.Count(), 0);
    Element* first = list.Add(new Probe("first", false, log));
    Element* second = list.Add(new Probe("second", false, log));
    // Add puts the new element at the head, so an index is no lasting handle: each Add moves the
    // older elements up by one.
    EXPECT_EQ(list.Get(0), second);
    EXPECT_EQ(list.Get(1), first);
    EXPECT_EQ(list.Get(2), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
}

// --- The value interpolator ------------------------------------------------------------------------------------

TEST_F(Elements, AnExponentMapsThePositionIntoTheRange) {
    // The value is 100 + 1000 x position squared. So 600 gives (600 - 100) / 1000 = 0.5 and a
    // position of sqrt(0.5), and the default 300 gives sqrt(0.2).
    cValueInterpolator2 zoom(10, 5, 2, 0, 100, 1100, 2, 300);
    zoom.SetValue(600);
    EXPECT_FLOAT_EQ(zoom.position, std::sqrt(0.5f));
    zoom.Refresh(1.0f / 30); // standing still keeps the value
    EXPECT_NEAR(zoom.GetValue(), 600.0f, 1e-3f);
    // Beyond either end the position is held at 0 or 1.
    zoom.SetValue(50);
    EXPECT_EQ(zoom.position, 0.0f);
    zoom.SetValue(5000);
    EXPECT_EQ(zoom.position, 1.0f);
    // The speed pushes outward from the upper end, so this checks that Refresh holds the position
    // too, not just SetValue.
    zoom.SetTargetSpeed(3);
    zoom.Refresh(1);
    EXPECT_EQ(zoom.position, 1.0f);
    EXPECT_FLOAT_EQ(zoom.GetValue(), 1100.0f);
    // Reset takes the default value, standing still.
    zoom.Reset();
    EXPECT_FLOAT_EQ(zoom.GetValue(), 300.0f);
    EXPECT_FLOAT_EQ(zoom.position, std::sqrt(0.2f));
    EXPECT_EQ(zoom.GetSpeed(), 0.0f);
}

TEST_F(Elements, APeriodWrapsThePositionKeepingItsSign) {
    const float tau = 2 * std::numbers::pi_v<float>;
    cValueInterpolator2 rotation(100, 0, 0, tau, 0, 0, 0, 0);
    for (float impulse : {20.0f, -40.0f}) {
        SCOPED_TRACE(impulse);
        rotation.SetTargetSpeed(impulse);
        for (int i = 0; i < 30; ++i) {
            rotation.Refresh(1.0f / 30);
            // Checked after every step, because a full turn has to be taken off in the same
            // Refresh that completes it.
            EXPECT_GT(rotation.GetValue(), -tau);
            EXPECT_LT(rotation.GetValue(), tau);
        }
    }
    EXPECT_LT(rotation.GetValue(), 0.0f); // the backward turn went below 0 and stays negative
}

TEST_F(Elements, ImpulsesAreHeldAtTheMaximumSpeedAndDecayToRest) {
    // The first argument limits the speed in both directions and the third is the loss per second:
    // 12 / 6 = 2 seconds, or 60 steps of 1/30.
    cValueInterpolator2 move(12, 0, 6, 0, 0, 0, 0, 0);
    move.SetTargetSpeed(1000);
    EXPECT_EQ(move.GetSpeed(), 12.0f);
    move.SetTargetSpeed(-5000);
    EXPECT_EQ(move.GetSpeed(), -12.0f);
    float before = move.GetValue();
    // Two seconds at 6 per second bring it to rest (a step more for the float sum); it never turns back.
    for (int i = 0; i < 61; ++i) move.Refresh(1.0f / 30);
    EXPECT_EQ(move.GetSpeed(), 0.0f);
    EXPECT_LT(move.GetValue(), before);
    before = move.GetValue();
    // A whole second at rest would expose a slowdown that carries on past zero and drives the
    // value back.
    move.Refresh(1);
    EXPECT_EQ(move.GetValue(), before);
}

TEST_F(Elements, AZeroMaximumSpeedFreezesTheValue) {
    cValueInterpolator2 frozen(0, 0, 1, 0, 0, 0, 0, 0);
    // With the range and exponent at zero the value is kept as it is, neither mapped nor held
    // between ends.
    frozen.SetValue(42);
    // Written straight to the field, bypassing the limiting in SetTargetSpeed, so that a nonzero
    // speed meets a zero maximum. Refresh then neither moves the value nor slows the speed.
    frozen.speed = 7;
    frozen.Refresh(1);
    EXPECT_EQ(frozen.GetValue(), 42.0f);
    EXPECT_EQ(frozen.GetSpeed(), 7.0f);
    // Setup changes the settings only.
    frozen.Setup(5, 1, 1, 0, 0, 10, 1, 3);
    // 42 lies above the new upper end of 10, yet Setup neither pulls it in nor takes the new
    // default of 3.
    EXPECT_EQ(frozen.GetValue(), 42.0f);
    EXPECT_EQ(frozen.range, 10.0f);
}

// --- Blink markers ---------------------------------------------------------------------------------------------

std::vector<int> selected(const EpuletVillogok& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(static_cast<EpuletVillogo*>(list.Get(i))->markerSelected);
    return out;
}

TEST_F(Elements, ANewMarkerIsSelectedAtTheHeadWithoutMovingAnySynchronisedStream) {
    // Each marker gets a scattered place within 60 of the centre. Drawing it from RandSeed would
    // shift the later numbers of everything else that uses those streams, so all of them are
    // compared byte for byte.
    uint32_t seeds[std::size(RandSeed)];
    std::memcpy(seeds, RandSeed, sizeof seeds);
    EpuletVillogok& list = EpuletekVillogok[3];
    for (int i = 0; i < 20; ++i) list.Add();
    EXPECT_EQ(std::memcmp(seeds, RandSeed, sizeof seeds), 0);
    ASSERT_EQ(list.Count(), 20);
    const std::vector<int> marks = selected(list);
    EXPECT_EQ(marks[0], 1);
    // Each Add must clear the earlier selection, or 20 additions would leave several markers
    // selected.
    EXPECT_EQ(std::count(marks.begin(), marks.end(), 1), 1);
    for (int i = 0; i < 20; ++i) {
        const auto* m = static_cast<EpuletVillogo*>(list.Get(i));
        EXPECT_GE(m->markerX, -60.0f);
        EXPECT_LE(m->markerX, 60.0f);
        EXPECT_GE(m->markerY, -60.0f);
        EXPECT_LE(m->markerY, 60.0f);
        EXPECT_EQ(m->markerZ, -200.0f);
    }
}

TEST_F(Elements, TheSelectionStepsThroughTheMarkersAndWraps) {
    EpuletVillogok list;
    for (int i = 0; i < 3; ++i) list.Add();
    EXPECT_EQ(selected(list), (std::vector<int>{1, 0, 0}));
    list.SelectNext();
    EXPECT_EQ(selected(list), (std::vector<int>{0, 1, 0}));
    list.SelectNext();
    list.SelectNext(); // from the last back to the head
    EXPECT_EQ(selected(list), (std::vector<int>{1, 0, 0}));
    list.SelectPrev(); // from the head to the last
    EXPECT_EQ(selected(list), (std::vector<int>{0, 0, 1}));
    list.SelectPrev();
    EXPECT_EQ(selected(list), (std::vector<int>{0, 1, 0}));
    // With two selected the last in list order moves; with none nothing does.
    static_cast<EpuletVillogo*>(list.Get(0))->markerSelected = 1;
    // The marks are 1 1 0 before this step. The one at index 1 moves to index 2 and the one at
    // index 0 stays, giving 1 0 1.
    list.SelectNext();
    EXPECT_EQ(selected(list), (std::vector<int>{1, 0, 1}));
    list.DeSelectAll();
    list.SelectNext();
    list.SelectPrev();
    EXPECT_EQ(selected(list), (std::vector<int>{0, 0, 0}));
}

TEST_F(Elements, StoringTheMarkersLeavesAnExistingFileAsItWas) {
    testsupport::LegacyDataDir folder;
    const std::string stored = "markers a developer kept";
    // Both paths are filled beforehand, so a write to either of them would show.
    folder.write("colony/EpuletVillogoPos.dat", stored);
    folder.write("dataraw/colony/epuletvillogopos.dat", stored);
    // Gives the save something to store; with no markers, untouched files would prove little.
    EpuletekVillogok[0].Add();
    SaveBlinkMarkers();
    for (const char* name : {"colony/EpuletVillogoPos.dat", "dataraw/colony/epuletvillogopos.dat"}) {
        EXPECT_EQ(testsupport::read_file(folder.dir.file(name)), stored) << name;
    }
}

TEST_F(Elements, TheArticleFollowsTheNextWordOnlyInHungarian) {
    // With Lang 4 the \x95 byte after the article becomes a z, because "alma" begins with a vowel.
    // With Lang 1 the text comes back unchanged, that byte included.
    Lang = 4;
    EXPECT_STREQ(static_cast<const char*>(a2az("a\x95 alma")), "az alma");
    Lang = 1;
    EXPECT_STREQ(static_cast<const char*>(a2az("a\x95 alma")), "a\x95 alma");
}

} // namespace
