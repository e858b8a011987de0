// The entity node: class records and the factory, the tree's lookups and clearing, alignment to the logical
// window, update, and rendering (transform, opacity, sprite, order), with a recorder in place of the sprite
// renderer; one draw goes through the real 2D layer on the recording GL.
#include "kxlib/Game/entity.h"

#include "kxlib/Game/entity_menu.h"
#include "kxlib/Game/entity_text.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/entity_fixture.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using kx3d::color8u;
using testsupport::entity_test;

namespace {

// A tree built by hand: each node a plain entity with a name, owned by the root.
entity* add(entity& parent, const std::string& name) {
    // The node lives on the heap because the parent's clear() deletes its children. Callers hold a
    // borrowed pointer that is good until the tree is cleared, and the order of the add calls is
    // the layout order.
    entity* e = new entity();
    e->name = name;
    e->parent = &parent;
    parent.children.push_back(e);
    return e;
}

// Each element is dereferenced, so the list must hold no null; the search results passed in rely
// on searchEntities leaving null children out.
std::vector<std::string> names(const std::vector<entity*>& list) {
    std::vector<std::string> out;
    for (entity* e : list) out.push_back(e->name);
    return out;
}

// Notes its clear and its deletion in a shared log.
class logging_entity : public entity {
  public:
    // The name belongs to the base class, so it is set in the body and not in the initialiser
    // list. The log is borrowed and must outlive the entity, whose destructor still writes to it.
    logging_entity(std::string n, std::vector<std::string>* log) : log_(log) { name = std::move(n); }
    ~logging_entity() override { log_->push_back(name + ":delete"); }
    void clear() override {
        // Noted before the base clears the children, so a parent's entry stands ahead of those of
        // its subtree.
        log_->push_back(name + ":clear");
        entity::clear();
    }

  private:
    std::vector<std::string>* log_;
};

// Frees the hand-built tree on the way out of a test, also when an ASSERT returns early. The
// destructor body runs before the root member is destroyed, so the root is still whole when it
// clears.
struct owned_root {
    entity root;
    ~owned_root() { root.clear(); }
};

} // namespace

// ---- class records and factory --------------------------------------------------------------------------

TEST(EntityClasses, TheLibraryClassesAreCreatedByNameWithTheirRecords) {
    // A class is identified by the address of its record, so the table holds pointers to the
    // static records themselves and the test compares pointers.
    const struct {
        const char* name;
        EntityClassItem* record;
    } cases[] = {
        {"entity", &entity::EntityClass},
        {"menuentity", &menuentity::EntityClass},
        {"textentity", &textentity::EntityClass},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // CreateObj returns a raw pointer that the caller must delete; the virtual destructor of
        // entity lets the unique_ptr do so for the derived classes too.
        std::unique_ptr<entity> e(entityFactory::Get()->CreateObj(c.name));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->getClass(), c.record);
        EXPECT_TRUE(e->isInstanceOf(*c.record));
        EXPECT_TRUE(e->isInstanceOf(entity::EntityClass));
    }
}

TEST(EntityClasses, ATextEntityIsAMenuEntityButNotTheOtherWayRound) {
    textentity text;
    menuentity menu;
    entity plain;
    EXPECT_TRUE(text.isInstanceOf(textentity::EntityClass));
    EXPECT_TRUE(text.isInstanceOf(menuentity::EntityClass));
    EXPECT_FALSE(menu.isInstanceOf(textentity::EntityClass));
    EXPECT_TRUE(menu.isInstanceOf(entity::EntityClass));
    EXPECT_FALSE(plain.isInstanceOf(menuentity::EntityClass));
    // Built directly, not by the factory.
    EXPECT_EQ(plain.getClass(), nullptr);
    // isInstanceOf gave the right answers above although getClass is null here, so the class test
    // does not depend on the record that the factory notes in the objects it makes.
    EXPECT_EQ(text.getClass(), nullptr);
}

TEST(EntityClasses, AnUnknownNameIsReportedAndCreatesNothing) {
    // The capture has to exist before the call, so that the failed check ends up in its reports.
    testsupport::AssertionCapture checks;
    EXPECT_EQ(entityFactory::Get()->CreateObj("Entity"), nullptr); // names are case-sensitive
    ASSERT_EQ(checks.reports().size(), 1u);
    // The report carries the text of the checked expression and the name of the function around
    // it, so rewording that check or renaming the function breaks these two expectations.
    // CreateObj does its lookup through getClass, hence the name.
    EXPECT_EQ(checks.reports()[0].condition, "it!=ClassRegistry.end()");
    EXPECT_EQ(checks.reports()[0].function, "getClass");
}

namespace {
// A record takes a plain function pointer, which can carry no state, so the creator leaves its
// mark in a variable at namespace scope.
bool made_by_second = false;
entity* create_second() {
    made_by_second = true;
    return new entity();
}
} // namespace

TEST(EntityClasses, ASecondRecordOfANameTakesItsPlaceAndLeavesWithIt) {
    {
        // The constructor registers the record under its name and the destructor takes it out
        // again, so the inner block sets how long the replacement lasts.
        EntityClassItem second("entity", &create_second);
        // Declared after the record, so the entity that points to it is destroyed first.
        std::unique_ptr<entity> e(entityFactory::Get()->CreateObj("entity"));
        EXPECT_TRUE(made_by_second);
        EXPECT_EQ(e->getClass(), &second);
    }
    // The record that went took itself out; the library's record comes back by registering again.
    EXPECT_EQ(entityFactory::Get()->ClassRegistry.count("entity"), 0u);
    // The registry is shared by the whole process. Without this line, later creations of "entity"
    // in the same run would find no record.
    entityFactory::Get()->AddClass(&entity::EntityClass);
    std::unique_ptr<entity> e(entityFactory::Get()->CreateObj("entity"));
    EXPECT_EQ(e->getClass(), &entity::EntityClass);
}

// ---- lookups and clearing -------------------------------------------------------------------------------

TEST(EntityTree, ADeeperMatchUnderAnEarlierChildWinsTheRecursiveLookup) {
    owned_root r;
    entity* first = add(r.root, "first");
    // Two nodes share the name "x": this one lies deeper but under the first child, the other is a
    // direct child of the root that comes later.
    entity* grandchild = add(*first, "x");
    entity* second = add(r.root, "x");
    // The recursive lookup finishes the subtree of "first" before it looks at the next sibling, so
    // depth does not count. Without recursion only the root's own children are compared.
    EXPECT_EQ(r.root.getEntity("x", true), grandchild);
    EXPECT_EQ(r.root.getEntity("x", false), second);
    EXPECT_EQ(r.root.getEntity("X", true), nullptr);
    EXPECT_EQ(r.root.getEntity("firs", true), nullptr); // exact, whole names
    EXPECT_EQ(first->getEntity("first", true), nullptr); // the entity itself is not searched
}

TEST(EntityTree, SearchFollowsOnlyMatchingNamesDownwards) {
    owned_root r;
    entity* btn_a = add(r.root, "btn_a");
    add(*btn_a, "btn_a_ok");
    add(*btn_a, "label");
    entity* panel = add(r.root, "panel");
    add(*panel, "btn_b");
    // The null stays in the list until the end, so the clear in owned_root's destructor meets it
    // as well.
    r.root.children.push_back(nullptr); // skipped
    add(r.root, "xbtn");

    // The text may stand anywhere in the name, as "xbtn" shows. "btn_b" is missing although it
    // matches, because its parent "panel" does not and the search never goes below a node that
    // fails.
    EXPECT_EQ(names(r.root.searchEntities("btn", true)), (std::vector<std::string>{"btn_a", "btn_a_ok", "xbtn"}));
    EXPECT_EQ(names(r.root.searchEntities("btn", false)), (std::vector<std::string>{"btn_a", "xbtn"}));
    // An empty text is contained in every name, so this lists all direct children except the null.
    EXPECT_EQ(names(r.root.searchEntities("", false)), (std::vector<std::string>{"btn_a", "panel", "xbtn"}));
    EXPECT_TRUE(r.root.searchEntities("none", true).empty());
}

TEST(EntityTree, TheClassCheckReportsAMismatchAndAcceptsSubclasses) {
    menuentity root;
    auto* menu = new menuentity();
    menu->name = "menu";
    auto* text = new textentity();
    text->name = "text";
    // The menu entity owns both nodes from here on, and the clear at the end of the test deletes
    // them.
    root.children = {menu, text};

    testsupport::AssertionCapture checks;
    // The name is found but the class is wrong, which gives null and one report. A name that is
    // not found, further down, gives null silently, so the count stays at 1.
    EXPECT_EQ(root.getEntityWithCheck("menu", textentity::EntityClass, false), nullptr);
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].condition, "ent->isInstanceOf(entityclass)");
    EXPECT_EQ(checks.reports()[0].function, "getEntityWithCheck");

    EXPECT_EQ(root.getEntityWithCheck("text", textentity::EntityClass, false), text);
    EXPECT_EQ(root.getEntityWithCheck("text", menuentity::EntityClass, false), text);
    EXPECT_EQ(root.getEntityWithCheck("missing", menuentity::EntityClass, true), nullptr);
    EXPECT_EQ(checks.reports().size(), 1u);
    root.clear();
}

TEST(EntityTree, ClearDeletesTheSubtreeDeepestFirstAfterEachChildClears) {
    // The log is declared before the root because the root's destructor still appends to it when
    // the test ends.
    std::vector<std::string> log;
    logging_entity root("root", &log);
    auto* a = new logging_entity("a", &log);
    a->children.push_back(new logging_entity("a1", &log));
    root.children = {a, new logging_entity("b", &log)};
    root.pos = float2(3, 4);

    // The qualified call skips the logging override, so the root itself leaves no "root:clear"
    // entry.
    root.entity::clear();
    // Each child is cleared, then deleted, before the next one is touched: a clears, which clears
    // and deletes a1, then a is deleted, and only then does b begin.
    EXPECT_EQ(log, (std::vector<std::string>{"a:clear", "a1:clear", "a1:delete", "a:delete", "b:clear",
                                             "b:delete"}));
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(root.name, "root");
    EXPECT_EQ(root.pos, float2(3, 4));
    log.clear();
    // The children are gone from the list after the first clear, so a second one deletes nothing
    // twice.
    root.entity::clear();
    EXPECT_TRUE(log.empty());
}

TEST(EntityTree, AnEntityThatDoesNotOwnItsChildrenOnlyForgetsThem) {
    // The child is on the stack, so a delete by the root would be undefined behaviour. It is
    // declared first and therefore also outlives the root that points to it.
    entity child;
    entity root;
    root.ownschildren = false;
    root.children.push_back(&child);
    root.clear();
    EXPECT_TRUE(root.children.empty());
}

// ---- alignment ------------------------------------------------------------------------------------------

TEST(EntityAlign, EachModeScalesFromTheLayoutValuesAboutTheWindowCentre) {
    // The factor comes from window size over reference size. For 1280x720 over 1024x768 the ratios
    // are 1.25 and 0.9375: fit takes the smaller, cover the larger. The layout position is scaled
    // and added to the window centre, so x = 100 gives 640 + 100 x 0.9375 = 733.75 for fit and 640
    // + 125 = 765 for cover.
    const struct {
        const char* what;
        uint32_t w, h;
        entity::align_t mode;
        // The offsets are scaled too, and y is subtracted: 10 at factor 2 gives 384 - 20 = 364.
        // With cover the shift is limited to half of what sticks out: 768 x 1.25 = 960, which is
        // 240 more than 720, so the shift of 100 x 1.25 = 125 is cut to 120 and y becomes 360 -
        // 120 = 240.
        int offx, offy;
        uint32_t refw, refh;
        float2 layoutscale, layoutpos;
        float2 screenscale, pos;
    } cases[] = {
        {"fit: the height fits", 1280, 720, entity::SCREENALIGN_FIT, 0, 0, 1024, 768, {1, 1}, {100, 0},
         {0.9375f, 0.9375f}, {733.75f, 360}},
        {"cover: the width fits", 1280, 720, entity::SCREENALIGN_COVER, 0, 0, 1024, 768, {1, 1}, {100, 0},
         {1.25f, 1.25f}, {765, 360}},
        {"width doubles", 2048, 1000, entity::SCREENALIGN_WIDTH, 0, 0, 1024, 1024, {1, 1}, {10, -20},
         {2, 2}, {1044, 460}},
        {"height", 1280, 720, entity::SCREENALIGN_HEIGHT, 0, 0, 1024, 360, {1, 1}, {10, 0}, {2, 2}, {660, 360}},
        {"none ignores the layout's scale", 1280, 720, entity::SCREENALIGN_NONE, 0, 0, 1024, 768, {3, 3},
         {10, 20}, {1, 1}, {650, 380}},
        {"fit with equal aspects fits the width", 1024, 768, entity::SCREENALIGN_FIT, 0, 10, 512, 384, {1, 1},
         {0, 0}, {2, 2}, {512, 364}},
        {"cover moves along the free axis, clamped to keep covering", 1280, 720, entity::SCREENALIGN_COVER, 0,
         100, 1024, 768, {1, 1}, {0, 0}, {1.25f, 1.25f}, {640, 240}},
        {"a mode past fit keeps the layout's factor and the position", 1280, 720, entity::align_t(5), 0, 0, 1024,
         768, {2, 3}, {10, 20}, {2, 3}, {-1, -1}},
    };
    // The window size is global. The loop uses only EXPECT, which does not return, so the
    // restoring lines at the end are reached after a mismatch too.
    const uint32_t saved_w = game::m_logical_window_width, saved_h = game::m_logical_window_height;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game::m_logical_window_width = c.w;
        game::m_logical_window_height = c.h;
        entity e;
        e.layoutscreenscale = c.layoutscale;
        e.layoutpos = c.layoutpos;
        // A position that no aligning row expects, so the row with a mode past fit can show that
        // the position was left alone.
        e.pos = float2(-1, -1);
        for (int pass = 0; pass < 2; ++pass) { // a second call starts again from the layout values
            // If the second pass built on the first, the cover factor of 1.25 would grow to
            // 1.5625.
            e.alignToScreen(c.mode, c.offx, c.offy, c.refw, c.refh);
            EXPECT_FLOAT_EQ(e.screenscale.x, c.screenscale.x);
            EXPECT_FLOAT_EQ(e.screenscale.y, c.screenscale.y);
            EXPECT_FLOAT_EQ(e.pos.x, c.pos.x);
            EXPECT_FLOAT_EQ(e.pos.y, c.pos.y);
        }
    }
    game::m_logical_window_width = saved_w;
    game::m_logical_window_height = saved_h;
}

// ---- update and rendering -------------------------------------------------------------------------------

namespace {
class counting_entity : public entity {
  public:
    explicit counting_entity(std::vector<std::string>* log) : log_(log) {}
    void update(float seconds) override {
        // The time is logged in whole milliseconds. 0.25 is exact in binary, so the cast gives 250
        // without a rounding surprise.
        log_->push_back(name + ":" + std::to_string(int(seconds * 1000)));
        // The base update passes the call on to the children; without it a1 would not be reached.
        // Logging first puts the parent ahead of them.
        entity::update(seconds);
    }

  private:
    std::vector<std::string>* log_;
};
} // namespace

TEST(EntityUpdate, ReachesEveryEntityInLayoutOrder) {
    std::vector<std::string> log;
    entity root;
    auto* a = new counting_entity(&log);
    a->name = "a";
    auto* a1 = new counting_entity(&log);
    a1->name = "a1";
    a->children.push_back(a1);
    auto* b = new counting_entity(&log);
    b->name = "b";
    root.children = {a, b};
    root.update(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:250", "a1:250", "b:250"}));
    root.clear();
}

class EntityRender : public entity_test {
  protected:
    // Adds a node that will draw: without a valid texture an entity hands no sprite to the
    // recorder.
    entity* textured(entity& parent, const std::string& n, float2 p, float2 s) {
        entity* e = add(parent, n);
        e->texture = tex;
        e->pos = p;
        e->scale = s;
        return e;
    }
    // Made while the fixture is constructed, so before SetUp runs. All nodes of a test share this
    // one texture.
    resptr<kx3d::texture_t> tex = make_texture(4, 4);
};

TEST_F(EntityRender, AChildSitsAtItsScaledOffsetTurnedOnlyAboutItsOwnCentre) {
    owned_root r;
    entity* parent = textured(r.root, "parent", {500, 300}, {10, 10});
    parent->screenscale = float2(2, 2);
    parent->angle = 1.5707964f;
    entity* child = textured(*parent, "child", {10, 0}, {4, 6});
    child->angle = 0.1f;
    // A neutral start: no offset, factor 1, no turn and full opacity, so the results come from the
    // nodes alone.
    r.root.render(float2(0, 0), float2(1, 1), 0, 1);

    ASSERT_EQ(sprites.sprites.size(), 2u);
    // The offset of 10 is doubled by the parent's screenscale: 500 + 20 = 520. The parent's
    // quarter turn does not swing it round, which would have moved the child in y instead; the
    // angles only add up, 1.5707964 + 0.1.
    EXPECT_EQ(child->renderpos, float2(520, 300));
    EXPECT_EQ(child->rendersize, float2(8, 12));
    EXPECT_FLOAT_EQ(child->renderangle, 1.6707964f);
    // A parent draws before its children, so the child's sprite is the second one.
    const auto& s = sprites.sprites[1];
    EXPECT_EQ(s.pos, float2(520, 300));
    EXPECT_EQ(s.size, float2(8, 12));
    EXPECT_FLOAT_EQ(s.angle, 1.6707964f);
    EXPECT_EQ(s.blend, 6);
    EXPECT_EQ(s.texture, static_cast<kx3d::texture_t*>(tex));
    EXPECT_EQ(s.first_pass, kx3d::m_default_ordinal_opaque_pass);

    // Layout space and render space convert both ways through the last render.
    const float2 p(7, -3);
    const float2 back = child->getlogicpos(child->getrenderpos(p));
    EXPECT_FLOAT_EQ(back.x, p.x);
    EXPECT_FLOAT_EQ(back.y, p.y);
    // The point is in the same layout space as the child's own pos, that is, relative to the
    // parent. Its distance from pos (10, 0) is (-3, -3), doubled to (-6, -6) and added to (520,
    // 300). The angle plays no part.
    EXPECT_EQ(child->getrenderpos(p), float2(514, 294));
}

TEST_F(EntityRender, OpacityMultipliesDownTheTreeIntoTheSpriteAlpha) {
    owned_root r;
    entity* half = textured(r.root, "half", {0, 0}, {1, 1});
    half->opacity = 0.5f;
    entity* inner = textured(*half, "inner", {0, 0}, {1, 1});
    inner->color = color8u(10, 20, 30, 200);
    entity* zero = textured(r.root, "zero", {0, 0}, {1, 1});
    zero->opacity = 0;
    textured(*zero, "under_zero", {0, 0}, {1, 1});
    r.root.render(float2(0, 0), float2(1, 1), 0, 1);

    // Three sprites for four textured nodes: the one under "zero" is not drawn.
    ASSERT_EQ(sprites.sprites.size(), 3u);
    // 0.5 x 255 = 127.5, cut to 127 and not rounded up.
    EXPECT_EQ(sprites.sprites[0].colour.c, color8u(255, 255, 255, 127).c);
    // 127 x 200 / 255, truncated.
    EXPECT_EQ(sprites.sprites[1].colour.c, color8u(10, 20, 30, 99).c);
    EXPECT_FLOAT_EQ(inner->renderopacity, 0.5f);
    // An own opacity of 0 still hands its sprite over with alpha 0; its children get nothing drawn.
    EXPECT_EQ(sprites.sprites[2].colour.channel(3), 0);
    EXPECT_FLOAT_EQ(zero->children[0]->renderopacity, 0);
}

TEST_F(EntityRender, StatusBitZeroHidesTheWholeSubtree) {
    owned_root r;
    entity* hidden = textured(r.root, "hidden", {0, 0}, {1, 1});
    // Only the lowest bit decides: 2 has it clear and hides the node, while 1 and 3 have it set.
    // The child's own 1 does not help it under a hidden parent.
    hidden->status = 2;
    entity* child = textured(*hidden, "child", {0, 0}, {1, 1});
    child->status = 1;
    textured(r.root, "shown", {0, 0}, {1, 1})->status = 3;
    r.root.render(float2(0, 0), float2(1, 1), 0, 1);
    EXPECT_EQ(sprites.sprites.size(), 1u);
}

TEST_F(EntityRender, WithoutAValidTextureNoSpriteButTheChildrenStillDraw) {
    owned_root r;
    entity* bare = add(r.root, "bare");
    entity* invalid = add(*bare, "invalid");
    invalid->texture.create(); // never uploaded: not valid
    textured(*invalid, "leaf", {1, 2}, {3, 4});
    r.root.render(float2(0, 0), float2(1, 1), 0, 1);
    ASSERT_EQ(sprites.sprites.size(), 1u);
    // The leaf's position arrives unchanged through two nodes that draw nothing, so they still
    // pass their transform on.
    EXPECT_EQ(sprites.sprites[0].pos, float2(1, 2));
}

TEST_F(EntityRender, ZSortOrdersACopyAndKeepsTheLayoutOrder) {
    const struct {
        int zsort;
        std::vector<std::string> order;
    } cases[] = {
        {0, {"three", "one", "two"}},
        {1, {"one", "two", "three"}},
        {-1, {"three", "two", "one"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zsort);
        // The recorder keeps adding to its list, so the sprites of the case before must go first.
        sprites.sprites.clear();
        owned_root r;
        r.root.zsort = c.zsort;
        const char* labels[] = {"three", "one", "two"};
        const float z[] = {3, 1, 2};
        // The x position repeats the z value because a recorded sprite has no name; the loop below
        // reads the label back from x, so 3 means "three".
        for (int i = 0; i < 3; ++i) textured(r.root, labels[i], {z[i], 0}, {1, 1})->zvalue = z[i];
        r.root.render(float2(0, 0), float2(1, 1), 0, 1);
        std::vector<std::string> drawn;
        for (const auto& s : sprites.sprites) drawn.push_back(labels[s.pos.x == 3 ? 0 : s.pos.x == 1 ? 1 : 2]);
        // A positive zsort draws by rising z value, a negative one by falling z value, and 0
        // leaves the layout order as it is.
        EXPECT_EQ(drawn, c.order);
        // Sorting the child list itself would have put "one" or "two" first in the sorted cases.
        EXPECT_EQ(r.root.children[0]->name, "three");
    }
}

TEST_F(EntityRender, TheShownTextureAreaBecomesACentreOffsetAndExtent) {
    owned_root r;
    entity* e = textured(r.root, "e", {0, 0}, {1, 1});
    e->uvrect = float4(0.5f, 0.5f, 0, 0.5f);
    // The two factors differ, so an implementation that mixed up the axes would not arrive at the
    // extent of 1 by 0.5.
    e->uvscale = float2(2, 1);
    r.root.render(float2(0, 0), float2(1, 1), 0, 1);
    ASSERT_EQ(sprites.sprites.size(), 1u);
    EXPECT_EQ(sprites.sprites[0].uvsize, float2(1, 0.5f));
    EXPECT_EQ(sprites.sprites[0].uvoffset, float2(0.5f, -0.25f));
}

TEST_F(EntityRender, ARenderCallbackReplacesTheDrawingAfterTheRenderValues) {
    owned_root r;
    entity* e = textured(r.root, "e", {5, 5}, {2, 2});
    textured(*e, "child", {0, 0}, {1, 1});
    float2 seen;
    e->rendercallback = [&](entity* self) { seen = self->renderpos; };
    r.root.render(float2(1, 1), float2(1, 1), 0, 1);
    // The offset (1, 1) given to render is already added to the position (5, 5) when the callback
    // runs.
    EXPECT_EQ(seen, float2(6, 6));
    // Neither the entity's own sprite nor its child's was drawn; a callback that wants the
    // children has to draw them itself.
    EXPECT_TRUE(sprites.sprites.empty());
}

TEST_F(EntityRender, CustomConstantsAreBoundAndTheShaderVariationRestored) {
    owned_root r;
    entity* e = textured(r.root, "e", {0, 0}, {1, 1});
    e->customconstants[string_hash_t("tint")] = float4(1, 2, 3, 4);
    e->shadervariation = 5;
    // A value other than the entity's 5 and kept until after the render, so that both the switch
    // and the way back can be seen.
    kx3d::set_shader_variation(2);
    uint32_t during = 0;
    e->rendercallback = nullptr;
    // The renderer is a static shared by all entities, so it is put back before the test ends. It
    // also must not be called later, as it writes through a pointer to a local.
    entity::sprite_renderer_t keep = entity::spriteRenderer;
    // The renderer must be a plain function pointer, so the lambda cannot capture; a static local
    // can be used in it without a capture.
    static uint32_t* seen = nullptr;
    seen = &during;
    entity::spriteRenderer = [](kx3d::texture_t*, const float2&, const float2&, const float2&, const float2&,
                                float, kx2d::blend_e, const color8u&, kx3d::material_t*, const color8u&,
                                uint32_t*) { *seen = kx3d::get_shader_variation(); };
    r.root.render(float2(0, 0), float2(1, 1), 0, 1);
    entity::spriteRenderer = keep;
    EXPECT_EQ(during, 5u);
    EXPECT_EQ(kx3d::get_shader_variation(), 2u);
    // Read after the render: unlike the shader variation, the constant stays bound when the entity
    // is done.
    const float4* tint = kx3d::get_constant(kx3d::get_constant_ordinal(string_hash_t("tint"), 1));
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->x, 1);
    EXPECT_EQ(tint->w, 4);
}

// The sprite reaches the 2D layer: one quad around the render position with the entity's draw colour.
TEST(EntitySprite, DrawsThroughTheSpriteLayerOnTheRecordingGL) {
    // Declared first, so that the recording GL is there for every call below and goes last.
    testsupport::recorded_device_t device;
    testsupport::asset_folder_t folder{QTV_DATA_DIR};
    kx3d::resize(800, 600);
    kx2d::initialise();
    kx3d::begin();
    // Top is 0 and bottom 600, so y grows downwards and one unit is one pixel of the 800x600 size
    // set above.
    kx2d::set_ortho_rh(0, 800, 600, 0, -1, 1);
    {
        // The inner block releases the texture and the entity before the 2D layer is shut down
        // below.
        resptr<kx3d::texture_t> t;
        t.create();
        t->create_from_memory(4, 4, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_CLAMP_TO_EDGE,
                              GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, GL_RGBA, false, false);
        entity e;
        e.texture = t;
        e.pos = float2(100, 50);
        e.scale = float2(20, 10);
        e.opacity = 0.5f;
        // Drops what the setup and the texture upload recorded, so the count below covers this one
        // render.
        device.gl.reset();
        e.render(float2(0, 0), float2(1, 1), 0, 1);
        EXPECT_EQ(device.gl.count("DrawArrays") + device.gl.count("DrawElements"), 1u);
        const std::vector<unsigned char>& bytes = device.gl.buffer_data[kx2d::dyn_vertexbuffer->m_gl_name];
        // This has to be an ASSERT: the memcpy below would read past the end of a shorter buffer.
        ASSERT_GE(bytes.size(), 4 * sizeof(kx2d::sprite_vertex_t));
        kx2d::sprite_vertex_t v[4];
        std::memcpy(v, bytes.data(), sizeof v);
        float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
        for (const auto& q : v) {
            // Taking the extremes makes the check independent of the order in which the corners
            // are written.
            minx = std::min(minx, q.x), maxx = std::max(maxx, q.x);
            miny = std::min(miny, q.y), maxy = std::max(maxy, q.y);
            // Alpha sits in the top byte of the packed colour, and 0.5 x 255 is cut to 127.
            EXPECT_EQ(q.colour >> 24, 127u);
        }
        // The position is the centre of the quad: 100 plus and minus half of 20, and 50 plus and
        // minus half of 10.
        EXPECT_FLOAT_EQ(minx, 90);
        EXPECT_FLOAT_EQ(maxx, 110);
        EXPECT_FLOAT_EQ(miny, 45);
        EXPECT_FLOAT_EQ(maxy, 55);
    }
    kx3d::end();
    kx2d::terminate();
}
