// The entity node: class records and factory, the tree and its lookups, alignment to the logical window,
// update and rendering. Loading from layouts lives in entity_loader.cpp.
#include "kxlib/Game/entity.h"

#include "kxlib/Game/game.h"
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/texture.h"

#include <SDL_assert.h>

#include <algorithm>

// Reports a broken expectation through SDL's assertion handler under the given function name and goes on.
#define ENTITY_CHECK(condition, text, function)                                                               \
    do {                                                                                                       \
        if (!(condition)) {                                                                                    \
            static SDL_AssertData assert_data = {0, 0, text, nullptr, 0, nullptr, nullptr};                    \
            SDL_ReportAssertion(&assert_data, function, SDL_FILE, SDL_LINE);                                   \
        }                                                                                                      \
    } while (0)

// ---- class records and factory -------------------------------------------------------------------------

entityFactory* entityFactory::instance = nullptr;

EntityClassItem::EntityClassItem(const std::string& name, entity* (*create)())
    : classname(name), createfunc(create) {
    // The registry pointer starts as a constant null, set before any constructor runs, so records
    // in any source file can register whatever order their static objects are built in.
    entityFactory::Get()->AddClass(this);
}

EntityClassItem::~EntityClassItem() {
    // A record that goes before the program ends must not stay behind in the registry.
    auto& registry = entityFactory::Get()->ClassRegistry;
    auto it = registry.find(classname);
    // Comparing the pointer matters when two records share a name: the later one took the slot,
    // and the earlier one's end must not remove it.
    if (it != registry.end() && it->second == this) registry.erase(it);
}

entityFactory* entityFactory::Get() {
    if (!instance) instance = new entityFactory();
    return instance;
}

void entityFactory::AddClass(EntityClassItem* item) {
    if (item) ClassRegistry[item->classname] = item;
}

EntityClassItem* entityFactory::getClass(const std::string& name) {
    auto it = ClassRegistry.find(name);
    // The check only reports and execution goes on, so the null return below is still needed.
    ENTITY_CHECK(it != ClassRegistry.end(), "it!=ClassRegistry.end()", "getClass");
    return it == ClassRegistry.end() ? nullptr : it->second;
}

entity* entityFactory::CreateObj(const std::string& name) {
    EntityClassItem* item = getClass(name);
    if (!item || !item->createfunc) return nullptr;
    entity* e = item->createfunc();
    // Set after the create function returns, so a constructor still sees a null class record, as
    // does the owner of an object made by calling Create() directly.
    if (e) e->classitem = item;
    return e;
}

// ---- the entity -----------------------------------------------------------------------------------------

EntityClassItem entity::EntityClass("entity", &entity::Create);

entity::sprite_renderer_t entity::spriteRenderer = &kx2d::render_sprite;

entity* entity::Create() { return new entity(); }

entity::entity() {
    passordinals[0] = kx3d::m_default_ordinal_opaque_pass;
    for (int i = 1; i < 5; ++i) passordinals[i] = 0xFFFFFFFFu;
}

entity::~entity() = default;

// Compares the record's address, not its name, and knows nothing of base classes; a derived class
// has to override this to be recognised by its own record.
bool entity::isInstanceOf(EntityClassItem& entityclass) { return &entityclass == &EntityClass; }

entity* entity::getEntity(const std::string& sought, bool recursive) {
    for (entity* child : children) {
        if (!child) continue;
        if (child->name == sought) return child;
        // A child's subtree is searched before the next sibling, so a nested match under the first
        // child wins over a direct second child of the same name.
        if (recursive)
            if (entity* found = child->getEntity(sought, true)) return found;
    }
    return nullptr;
}

entity* entity::getEntityWithCheck(const std::string& sought, EntityClassItem& entityclass, bool recursive) {
    entity* ent = getEntity(sought, recursive);
    if (!ent) return nullptr;
    const bool matches = ent->isInstanceOf(entityclass);
    ENTITY_CHECK(matches, "ent->isInstanceOf(entityclass)", "getEntityWithCheck");
    return matches ? ent : nullptr;
}

std::vector<entity*> entity::searchEntities(const std::string& text, bool recursive) {
    std::vector<entity*> out;
    for (entity* child : children) {
        // Recursion continues only below children that match themselves. An empty text matches
        // every name and so lists all children, or the whole subtree when recursive.
        if (!child || child->name.find(text) == std::string::npos) continue;
        out.push_back(child);
        if (recursive) {
            std::vector<entity*> deeper = child->searchEntities(text, true);
            out.insert(out.end(), deeper.begin(), deeper.end());
        }
    }
    return out;
}

void entity::clear() {
    texture = nullptr;
    if (ownschildren) {
        for (entity* child : children) {
            if (!child) continue;
            // The destructor does not delete children, so each child must release its own subtree
            // before it is deleted.
            child->clear();
            delete child;
        }
    }
    children.clear();
}

// ---- alignment, update, rendering -----------------------------------------------------------------------

void entity::alignToScreen(align_t mode, int offsetx, int offsety, uint32_t refwidth, uint32_t refheight) {
    const float W = float(game::m_logical_window_width);
    const float H = float(game::m_logical_window_height);
    // Starting from the stored layout values, not the current ones, lets this run again after
    // every resize without the scale building up.
    screenscale = layoutscreenscale;
    switch (mode) {
    case SCREENALIGN_NONE:
        // The layout's own factor is dropped here: in a 1280x720 window a layoutpos of (10, 20)
        // lands at (650, 380).
        screenscale = float2(1, 1);
        pos = scalemul(layoutpos, screenscale) + float2(W / 2, H / 2);
        return;
    case SCREENALIGN_WIDTH:
        screenscale *= W / float(refwidth);
        pos = scalemul(layoutpos, screenscale) + float2(W / 2, H / 2);
        return;
    case SCREENALIGN_HEIGHT:
        screenscale *= H / float(refheight);
        pos = scalemul(layoutpos, screenscale) + float2(W / 2, H / 2);
        return;
    case SCREENALIGN_COVER:
    case SCREENALIGN_FIT: {
        const float window_aspect = H != 0 ? W / H : 1.0f;
        const float reference_aspect = refheight != 0 ? float(refwidth) / float(refheight) : 1.0f;
        const bool cover = mode == SCREENALIGN_COVER;
        // Cover scales by the axis that leaves no gap, fit by the one that leaves nothing cut off.
        // With a 1920x1080 reference in a 2400x1080 window, cover takes the width (factor 1.25,
        // height 1350) and fit takes the height (factor 1, width 1920).
        const bool fit_width = cover ? window_aspect > reference_aspect : !(window_aspect > reference_aspect);
        if (fit_width) {
            screenscale *= W / float(refwidth);
            pos = scalemul(layoutpos, screenscale);
            float y0 = H / 2 - float(offsety) * screenscale.y;
            if (cover) {
                // e is half the scaled reference height, and the limits keep the layout's edges
                // from coming inside the window. In the 2400x1080 case e is 675: an offsety of 200
                // gives y0 = 540 - 250 = 290, which is raised to 405 so that the bottom edge sits
                // exactly at 1080.
                const float e = float(refheight) / 2 * screenscale.y;
                if (H - y0 > e) y0 = H - e;
                if (y0 > e) y0 = e;
            }
            pos += float2(W / 2, y0);
        } else {
            screenscale *= H / float(refheight);
            pos = scalemul(layoutpos, screenscale);
            float x0 = W / 2 - float(offsetx) * screenscale.x;
            if (cover) {
                const float e = float(refwidth) / 2 * screenscale.x;
                if (W - x0 > e) x0 = W - e;
                if (x0 > e) x0 = e;
            }
            pos += float2(x0, H / 2);
        }
        return;
    }
    }
    // Any other mode keeps the layout's factor and the position.
}

float2 entity::getrenderpos(const float2& p) const { return scalemul(p, parentscale) + parentpos; }

// Inverts getrenderpos, so neither component of parentscale may be zero. Before the first render
// both functions return the point unchanged.
float2 entity::getlogicpos(const float2& p) const {
    return scalemul(p - parentpos, float2(1.0f / parentscale.x, 1.0f / parentscale.y));
}

void entity::update(float seconds) {
    // Hidden entities are updated too, since status is not consulted. An update must not add to or
    // remove from this list while it is being walked.
    for (entity* child : children)
        if (child) child->update(seconds);
}

void entity::render(const float2& ppos, const float2& pscale, float pangle, float popacity) {
    if (!(status & 1)) return;
    parentscale = pscale;
    parentpos = ppos;
    // screenscale reaches the children through renderscale, whereas scale only sizes this entity's
    // own sprite. The parent's angle is added to the child's but does not rotate its position.
    renderscale = scalemul(screenscale, pscale);
    renderpos = scalemul(pos, pscale) + ppos;
    rendersize = scalemul(scale, renderscale);
    renderangle = angle + pangle;
    renderopacity = opacity * popacity;
    // The callback replaces both the sprite and the rendering of the children; the render values
    // above are already current when it runs.
    if (rendercallback) {
        rendercallback(this);
        return;
    }

    for (const auto& [hash, tex] : customtextures) kx3d::set_texture_by_name(hash, tex);
    for (const auto& [hash, value] : customconstants) kx3d::set_constant_by_name(hash, value, 1);

    // Clamped first because the result must fit a byte: opacity 0.5 gives 127, and with a colour
    // alpha of 200 the drawn alpha is 127 * 200 / 255 = 99. Children receive the unclamped
    // product.
    const int opacity_byte = int(kxclamp(renderopacity, 0.0f, 1.0f) * 255.0f);
    const kx3d::color8u drawcolour(color.channel(0), color.channel(1), color.channel(2),
                                   uint8_t(opacity_byte * int(color.channel(3)) / 255));

    if (texture && texture->is_valid() && popacity > 0) {
        const float2 extent(uvscale.x * uvrect.y, uvscale.y * uvrect.w);
        // The offset is the centre of the shown region measured from the texture's centre. A
        // uvrect of (0.5, 0.5, 0, 1) with uvscale 1 gives extent (0.5, 1) and offset (0.25, 0);
        // the default uvrect gives (0, 0).
        const float2 offset(uvrect.x + extent.x / 2 - 0.5f, uvrect.z + extent.y / 2 - 0.5f);
        uint32_t previous = 0;
        const bool variation = shadervariation != -1;
        if (variation) previous = kx3d::set_shader_variation(uint32_t(shadervariation));
        spriteRenderer(texture, renderpos, rendersize, offset, extent, renderangle, kx2d::blend_e(blend),
                       drawcolour, material, debugoutlinecolor, passordinals);
        // Put back before the children render, so the variation applies to this sprite alone.
        if (variation) kx3d::set_shader_variation(previous);
    }

    if (zsort == 0 || children.empty()) {
        for (entity* child : children)
            if (child) child->render(renderpos, renderscale, renderangle, renderopacity);
        return;
    }
    // Sorting a copy keeps children in layout order, which lookups and incremental positions
    // depend on. Nulls are left out because the comparisons dereference both sides.
    std::vector<entity*> sorted;
    sorted.reserve(children.size());
    for (entity* child : children)
        if (child) sorted.push_back(child);
    // std::sort does not keep the order of equal elements, so siblings whose overlap matters need
    // distinct zvalues.
    if (zsort > 0)
        std::sort(sorted.begin(), sorted.end(), [](entity* a, entity* b) { return a->zvalue < b->zvalue; });
    else
        std::sort(sorted.begin(), sorted.end(), [](entity* a, entity* b) { return a->zvalue > b->zvalue; });
    // zvalue ranks siblings only: each child draws its whole subtree before the next one starts.
    for (entity* child : sorted) child->render(renderpos, renderscale, renderangle, renderopacity);
}
