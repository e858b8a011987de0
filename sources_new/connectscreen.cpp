// The connecting notice; see the header.
#include "sources_new/connectscreen.h"

#include "kxlib/JSON/JSON.h"
#include "kxlib/kx3d/kx3d.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr const char* layout_name = "gfx/connectscreen.json";

} // namespace

connectscreen::~connectscreen() { root.clear(); }

void connectscreen::initialise() {
    screen::initialise();
    root.clear();
    layoutfile.SetFileName(layout_name);
    layoutfile.Load();
    refreshSettings();
}

void connectscreen::refreshSettings() {
    JSONValue::JSONObject* jso = layoutfile.Get();
    if (!jso) {
        // A data file that is not there is an ordinary condition, not a broken invariant.
        layoutfile.ReportUnusable("the notice stays empty");
        return;
    }

    entitylayout::read_reference_size(*jso, layout_name, screenrefsize);

    // Loading clears the entities first: without "controls" the notice shows nothing.
    const resptr<JSONValue>* controls = entitylayout::find(*jso, "controls");
    root.loadentities(controls ? *controls : resptr<JSONValue>(), "entity");

    aligntoscreen();
}

void connectscreen::aligntoscreen() {
    root.alignToScreen(entity::SCREENALIGN_FIT, 0, 0, uint32_t(screenrefsize.x), uint32_t(screenrefsize.y));
    root.recalculateEdgePosition(true, float2(1, 1), entity::SCREENALIGN_FIT, screenrefsize);
}

void connectscreen::screenSizeChanged(uint32_t, uint32_t) { aligntoscreen(); }

void connectscreen::update(uint32_t, uint32_t delta) {
    if (layoutfile.checkNewVersion()) refreshSettings();
    root.update(float(delta) / 1000.0f);
}

float connectscreen::opacity(float alpha) {
    const float x = 0.5f * alpha + 0.5f;
    return 2.0f * smoothstep(x) - 1.0f;
}

void connectscreen::render() {
    // The game screen below draws through the bridge with its own state.
    kx3d::invalidate_stateblock();
    kx3d::invalidate_shader();
    kx3d::invalidate_textures();
    root.render(float2(0, 0), float2(1, 1), 0, opacity(alpha));
}

void connectscreen::terminate() {
    root.clear();
    layoutfile.Clean();
    screen::terminate();
}

void connectscreen::activate() { screen::activate(); }

void connectscreen::deactivate() { screen::deactivate(); }
