// Loading entities from layout objects: the value forms and the keys in their order, incremental placement
// (reading leaves the document as it was), textures and the percentage scale, random angles, children by
// class name with bad elements skipped and reported, custom textures and constants, materials and passes.
#include "kxlib/Game/entity.h"

#include "kxlib/Game/entity_menu.h"
#include "kxlib/Game/entity_text.h"
#include "kxlib/JSON/JSON.h"
#include "kxlib/kx3d/material.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/entity_fixture.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kx3d::color8u;
using testsupport::entity_test;

namespace {

// Each test gets a fresh fixture, and with it an empty root. Tests about children load into root,
// while those about a single entity use a local one.
class EntityLoad : public entity_test {
  protected:
    // The tree under root is cleared first, so its children are gone while whatever the base
    // fixture set up is still in place.
    void TearDown() override {
        root.clear();
        entity_test::TearDown();
    }
    // Loads one layout object into a fresh plain entity.
    void load(entity& e, const std::string& json) { e.loadV(parse(json)); }
    entity root;
};

} // namespace

// Every row loads one object into its own entity, so nothing carries over between rows. The blend
// rows differ in a subtle way: "ADD" gives 2, an unmatched spelling such as "add" leaves the
// earlier 3 alone, but an object with no "blend" key at all puts the value back to 6.
TEST_F(EntityLoad, KeysAndValueFormsOfOneObject) {
    // In the colour rows the list form wins over the single channel keys, even when it is written
    // after them. Blank parts are skipped, so "10, ,20" fills red and green, channels without a
    // number stay at 255, and a fifth number is dropped. A channel keeps only the low eight bits:
    // 300 - 256 = 44.
    const struct {
        const char* json;
        // A nullptr here makes an empty function, which the loop tests before calling. Rows that
        // fill it in set a value beforehand to show whether loading keeps, resets or replaces it.
        std::function<void(entity&)> before;
        std::function<void(const entity&)> check;
    } cases[] = {
        {R"({"color": "255, 0 ,0"})", nullptr, [](const entity& e) { EXPECT_EQ(e.color.c, color8u(255, 0, 0, 255).c); }},
        {R"({"color.a": 300})", nullptr, [](const entity& e) { EXPECT_EQ(e.color.channel(3), 44); }},
        {R"({"color.r": 9, "color.g": "7", "color": "1,2"})", nullptr,
         [](const entity& e) { EXPECT_EQ(e.color.c, color8u(1, 2, 255, 255).c); }},
        {R"({"color": "10, ,20"})", nullptr, [](const entity& e) { EXPECT_EQ(e.color.c, color8u(10, 20, 255, 255).c); }},
        {R"({"color": "10,20,30,40,50"})", nullptr, [](const entity& e) { EXPECT_EQ(e.color.c, color8u(10, 20, 30, 40).c); }},
        {R"({"uvrect": "0.25, 0.5"})", nullptr, [](const entity& e) {
             // Two numbers are enough to set x and y, and z and w stay at 0 and 1. In the next row
             // a lone number is too few, so x stays 0.
             EXPECT_EQ(e.uvrect.x, 0.25f);
             EXPECT_EQ(e.uvrect.y, 0.5f);
             EXPECT_EQ(e.uvrect.z, 0);
             EXPECT_EQ(e.uvrect.w, 1);
         }},
        {R"({"uvrect": "0.25"})", nullptr, [](const entity& e) { EXPECT_EQ(e.uvrect.x, 0); }},
        {R"({"uvrect": "1,2,3,4"})", nullptr, [](const entity& e) { EXPECT_EQ(e.uvrect.w, 4); }},
        {R"({"angle": 90})", nullptr, [](const entity& e) { EXPECT_FLOAT_EQ(e.angle, 90 * 0.017453292f); }},
        {R"({"angle": "45", "randomangle": "0, 0"})", nullptr,
         [](const entity& e) { EXPECT_FLOAT_EQ(e.angle, 45 * 0.017453292f); }},
        {R"({"incrementalpos": true})", nullptr, [](const entity& e) { EXPECT_FALSE(e.incrementalpos); }},
        {R"({"status": "0"})", nullptr, [](const entity& e) { EXPECT_EQ(e.status, 0); }},
        {R"({"status": "3abc", "zsort": -2.9, "wraptexture": 1})", nullptr, [](const entity& e) {
             // Text is read up to the first character that is no digit, so "3abc" gives 3.
             // Fractions are cut toward zero, which makes -2.9 into -2 and not -3.
             EXPECT_EQ(e.status, 3);
             EXPECT_EQ(e.zsort, -2);
             EXPECT_EQ(e.wraptexture, 1);
         }},
        {R"({"status": "abc"})", nullptr, [](const entity& e) { EXPECT_EQ(e.status, 0); }},
        {R"({"blend": "ADD"})", nullptr, [](const entity& e) { EXPECT_EQ(e.blend, 2); }},
        {R"({"blend": "add"})", [](entity& e) { e.blend = 3; }, [](const entity& e) { EXPECT_EQ(e.blend, 3); }},
        {R"({"name": "plain"})", [](entity& e) { e.blend = 2; }, [](const entity& e) { EXPECT_EQ(e.blend, 6); }},
        {R"({"scale": "300, 200", "scale.x": 5})", nullptr, [](const entity& e) { EXPECT_EQ(e.scale, float2(300, 200)); }},
        {R"({"scale.x": 5, "scale.y": "6"})", nullptr, [](const entity& e) { EXPECT_EQ(e.scale, float2(5, 6)); }},
        {R"({"scale": "50%"})", [](entity& e) { e.scale = float2(7, 8); },
         [](const entity& e) { EXPECT_EQ(e.scale, float2(7, 8)); }},
        {R"({"pos": "10, 20", "pos.x": 99})", nullptr, [](const entity& e) {
             // The pair form hides "pos.x", so 99 is never seen. The next row has only "pos.x" and
             // ends with y at 0, not the earlier 60, because a load resets the position before it
             // reads the keys.
             EXPECT_EQ(e.pos, float2(10, 20));
             EXPECT_EQ(e.layoutpos, float2(10, 20));
         }},
        {R"({"pos.x": 3})", [](entity& e) { e.pos = float2(50, 60); }, [](const entity& e) { EXPECT_EQ(e.pos, float2(3, 0)); }},
        {R"({"screenscale": "2, 3"})", nullptr, [](const entity& e) {
             EXPECT_EQ(e.screenscale, float2(2, 3));
             EXPECT_EQ(e.layoutscreenscale, float2(2, 3));
         }},
        {R"({"name": "a"})", [](entity& e) { e.screenscale = float2(4, 4); },
         [](const entity& e) { EXPECT_EQ(e.layoutscreenscale, float2(1, 1)); }},
        {R"({"uvscale": "2, 3", "uvscale.x": 9, "opacity": "0.25", "zvalue": 1.5})", nullptr, [](const entity& e) {
             EXPECT_EQ(e.uvscale, float2(2, 3));
             EXPECT_EQ(e.opacity, 0.25f);
             EXPECT_EQ(e.zvalue, 1.5f);
         }},
        // Values of the wrong kind, and numbers that are not finite, are ignored.
        {R"({"name": 5, "opacity": [1], "zvalue": "nan", "color": 255, "pos": 3})",
         [](entity& e) { e.name = "kept"; }, [](const entity& e) {
             EXPECT_EQ(e.name, "kept");
             EXPECT_EQ(e.opacity, 1);
             EXPECT_EQ(e.zvalue, 0);
             EXPECT_EQ(e.color.c, color8u().c);
             EXPECT_EQ(e.pos, float2(0, 0));
         }},
    };
    for (const auto& c : cases) {
        // Names the row's JSON in a failure message, since all rows share the same loop.
        SCOPED_TRACE(c.json);
        entity e;
        if (c.before) c.before(e);
        load(e, c.json);
        c.check(e);
        e.clear();
    }
}

TEST_F(EntityLoad, AValueOfTheWrongKindIsReportedInOneLine) {
    testsupport::LogCapture log;
    entity e;
    load(e, R"({"opacity": true, "name": "ok"})");
    EXPECT_EQ(log.count("entity: layout key \"opacity\" holds a bool, which it does not take; ignored"), 1);
    // The rejected "opacity" does not stop the load; the other key is still read.
    EXPECT_EQ(e.name, "ok");
}

// The two documents say the same thing in two ways: a numeric "incrementalpos" flag, or a plus
// sign at the start of "pos", with or without a space after it. The flag is 1 and not true because
// a boolean is not accepted for it.
TEST_F(EntityLoad, IncrementalPositionsFollowThePreviousSibling) {
    for (const char* json : {
             R"([{"pos": "100, 0"}, {"incrementalpos": 1, "pos": "0, 40"}, {"incrementalpos": 1, "pos": "0, 40"},
                 {"incrementalpos": 1, "pos": "0, 40"}])",
             R"([{"pos": "100, 0"}, {"pos": "+0, 40"}, {"pos": "+0, 40"}, {"pos": "+ 0, 40"}])",
         }) {
        SCOPED_TRACE(json);
        const resptr<JSONValue> doc = parse(json);
        // A second load of the same document in memory places the entities the same way.
        for (int pass = 0; pass < 2; ++pass) {
            root.loadentities(doc, "entity");
            // Still four on the second pass, because loadentities drops the old children before
            // adding new ones.
            ASSERT_EQ(root.children.size(), 4u);
            // Each offset is added to the sibling's final position, not to its written one: (100,
            // 0) + (0, 40) = (100, 40), then (100, 80), then (100, 120).
            EXPECT_EQ(root.children[1]->pos, float2(100, 40));
            EXPECT_EQ(root.children[2]->pos, float2(100, 80));
            EXPECT_EQ(root.children[3]->pos, float2(100, 120));
            EXPECT_EQ(root.children[3]->layoutpos, float2(100, 120));
        }
    }
    // Reading left the document as written.
    const resptr<JSONValue> doc = parse(R"([{"pos": "+5, 5"}])");
    root.loadentities(doc, "entity");
    // The plus sign must survive in the stored string, or a second load of the same document would
    // take the offset as an absolute position.
    EXPECT_EQ(doc->AsArray()[0]->AsObject()["pos"]->AsString(), "+5, 5");
    // The first child of a parent never moves by incremental placement.
    EXPECT_EQ(root.children[0]->pos, float2(5, 5));
    // The flag is set even though there is no earlier sibling to add to.
    EXPECT_TRUE(root.children[0]->incrementalpos);
}

TEST_F(EntityLoad, TexturesComeFromTheAssetFolderAndScaleByPercentage) {
    write_texture("gfx/panel.png", 256, 128);
    entity e;
    // Only a .png was written, yet the .tga name finds it. The entity keeps the name as the layout
    // spelled it.
    load(e, R"({"texturename": "gfx/panel.tga", "scale": "50%"})");
    ASSERT_TRUE(e.texture);
    EXPECT_TRUE(e.texture->is_valid());
    EXPECT_EQ(e.texturename, "gfx/panel.tga");
    // Half of the 256 x 128 texture.
    EXPECT_EQ(e.scale, float2(128, 64));

    // A missing file leaves no texture; a later load without "texturename" loads the same name again.
    load(e, R"({"scale": "25%"})");
    EXPECT_TRUE(e.texture);
    // The percentage applies to the texture size, not to the current scale: a quarter of 256 x 128
    // is 64 x 32, whereas a quarter of the earlier 128 x 64 would be 32 x 16.
    EXPECT_EQ(e.scale, float2(64, 32));
    load(e, R"({"texturename": "gfx/missing.png", "scale": "50%"})");
    EXPECT_FALSE(e.texture);
    // With no texture there is no size to take a percentage of, so the previous scale stays.
    EXPECT_EQ(e.scale, float2(64, 32));
    load(e, R"({"texturename": ""})");
    EXPECT_FALSE(e.texture);
    e.clear();
}

TEST_F(EntityLoad, RandomAnglesDrawFromTheLibraryGenerator) {
    // This srand takes no seed and returns the next value. The numbers are successive powers of
    // 16807 modulo 2^31 - 1, starting from state 1.
    EXPECT_EQ(srand(), 16807u);
    EXPECT_EQ(srand(), 282475249u);
    EXPECT_EQ(srand(), 1622650073u);
    // Rewinds the generator so that the loads below draw the same three values again. Each load
    // must draw exactly once, or the later angles would not match.
    kx_set_rand_seed(1);
    // Each angle is -10 + (value & 65535) / 65535 x 20 degrees: 16807, 15089 and 44249.
    const float expected[] = {16807, 15089, 44249};
    for (float low16 : expected) {
        entity e;
        load(e, R"({"randomangle": "-10, 10", "angle": 80})");
        // The drawn angle replaces the fixed 80. For the first value, 16807 / 65535 x 20 is about
        // 5.13, which gives about -4.87 degrees before the conversion to radians.
        EXPECT_FLOAT_EQ(e.angle, (-10 + low16 / 65535.0f * 20) * 0.017453292f);
    }
}

TEST_F(EntityLoad, ASecondLoadResetsPlacementAndConvertsTheKeptAngleAgain) {
    entity e;
    load(e, R"({"angle": 90, "pos": "4, 4", "screenscale": "2, 2", "name": "n"})");
    load(e, R"({})");
    // Position and screen scale go back to their defaults when the keys are absent, while the name
    // is kept.
    EXPECT_EQ(e.pos, float2(0, 0));
    EXPECT_EQ(e.screenscale, float2(1, 1));
    EXPECT_EQ(e.name, "n");
    // The kept angle is already in radians and is multiplied once more: 90 becomes about 1.5708,
    // then about 0.0274.
    EXPECT_FLOAT_EQ(e.angle, 90 * 0.017453292f * 0.017453292f);
}

TEST_F(EntityLoad, ChildrenAreCreatedByClassWithTheParentsDefault) {
    load(root, R"({"defaultclass": "menuentity", "entities": [
        {"name": "a"}, {"class": "textentity", "name": "b"}, {"class": 5, "name": "c"},
        {"name": "d", "entities": [{"name": "d1"}]}]})");
    ASSERT_EQ(root.children.size(), 4u);
    EXPECT_EQ(root.children[0]->getClass(), &menuentity::EntityClass);
    EXPECT_EQ(root.children[1]->getClass(), &textentity::EntityClass);
    // A "class" that is not a string counts as absent, so the parent's default applies.
    EXPECT_EQ(root.children[2]->getClass(), &menuentity::EntityClass);
    // "defaultclass" applies to its own object's children only.
    ASSERT_EQ(root.children[3]->children.size(), 1u);
    EXPECT_EQ(root.children[3]->children[0]->getClass(), &entity::EntityClass);
    for (entity* child : root.children) EXPECT_EQ(child->parent, &root);
}

TEST_F(EntityLoad, UnknownClassesAndElementsThatAreNoObjectsAreSkippedAndReported) {
    testsupport::AssertionCapture checks;
    testsupport::LogCapture log;
    // The log messages quote the parent's name, so it has to be set before loading.
    root.name = "root";
    root.loadentities(parse(R"([{"class": "nosuch", "name": "a"}, 7, {"name": "b"}, null])"), "entity");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0]->name, "b");
    // Only the unknown class raises an assertion; the number and the null are just logged. The
    // indexes in the messages are positions in the array, with skipped elements counted.
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].condition, "it!=ClassRegistry.end()");
    EXPECT_EQ(log.count("entity: element 0 of \"root\" names the unknown class \"nosuch\"; skipped"), 1);
    EXPECT_EQ(log.count("entity: element 1 of \"root\" is not an object; skipped"), 1);
    EXPECT_EQ(log.count("entity: element 3 of \"root\" is not an object; skipped"), 1);
}

TEST_F(EntityLoad, EntitiesAsAnObjectAreIgnoredByLoadButReloadTheEntityInLoadentities) {
    load(root, R"({"entities": [{"name": "kept"}]})");
    ASSERT_EQ(root.children.size(), 1u);
    // The parsed document is a temporary that lives until the end of this statement, long enough
    // for load to read through the pointer.
    root.load(&parse(R"({"entities": {"name": "x"}})")->AsObject());
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0]->name, "kept");

    // Given an object, loadentities loads it into root itself, so the name changes and "new" takes
    // the place of "kept".
    root.loadentities(parse(R"({"name": "self", "entities": [{"name": "new"}]})"), "entity");
    EXPECT_EQ(root.name, "self");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0]->name, "new");

    // Anything but an array or an object only clears.
    root.loadentities(parse(R"("text")"), "entity");
    EXPECT_TRUE(root.children.empty());
}

TEST_F(EntityLoad, CustomTexturesAndConstantsAddEntries) {
    write_texture("fx/noise.png", 8, 8);
    entity e;
    load(e, R"({"customtextures": {"noise": "fx/noise.png", "empty": "", "number": 3},
                "customconstants": {"tint": {"x": 1, "y": "2", "w": 4}, "bare": 5}})");
    // The empty and the numeric value get entries too, not just the name that leads to a file.
    ASSERT_EQ(e.customtextures.size(), 3u);
    EXPECT_TRUE(e.customtextures[string_hash_t("noise")]);
    EXPECT_FALSE(e.customtextures[string_hash_t("empty")]);
    const float4 tint = e.customconstants[string_hash_t("tint")];
    EXPECT_EQ(tint.x, 1);
    EXPECT_EQ(tint.y, 0); // a string is no number here
    EXPECT_EQ(tint.z, 0);
    EXPECT_EQ(tint.w, 4);
    EXPECT_EQ(e.customconstants[string_hash_t("bare")].x, 0);
    // Entries stay across loads.
    load(e, R"({})");
    EXPECT_EQ(e.customtextures.size(), 3u);
    e.clear();
}

TEST_F(EntityLoad, AMissingMaterialSearchesToThePassLimitAndPassNamesSetAtMostFour) {
    entity e;
    load(e, R"({"materialname": "ui/missing.material"})");
    // A material object exists even though its file does not; the pass search then runs to its end
    // and leaves 31.
    ASSERT_TRUE(e.material);
    EXPECT_EQ(e.passordinals[0], 31u);

    entity named;
    load(named, R"({"materialname": "ui/missing.material", "passname": "P1, P2,P3,P4,P5"})");
    const uint32_t first = kx3d::material_t::get_pass_ordinal(string_hash_t("P1"));
    EXPECT_EQ(named.passordinals[0], first);
    EXPECT_EQ(named.passordinals[3], kx3d::material_t::get_pass_ordinal(string_hash_t("P4")));
    // The fifth name is dropped, so this slot still holds its unset marker.
    EXPECT_EQ(named.passordinals[4], 0xFFFFFFFFu);

    entity none;
    load(none, R"({"passname": "P1"})");
    EXPECT_FALSE(none.material);
    // Without a material the pass name is not looked up, and the first slot keeps the default
    // opaque pass.
    EXPECT_EQ(none.passordinals[0], kx3d::m_default_ordinal_opaque_pass);
}
