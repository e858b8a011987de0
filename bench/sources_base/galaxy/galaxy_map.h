// The galaxy map of the galaxy-frame benchmarks: 200 planets of 18 empires (each known to the local empire 1, the
// local ones with radar), 500 fleets (or as many as asked) moving to planets (a third of them the local empire's,
// with radar), the scene built from the fixture's archives in the asset folder, the orbit camera above the map; and
// one frame of the map as the galaxy screen draws it.
#pragma once

#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_field.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_radar.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/galaxy_scene.h"

#include <algorithm>
#include <cmath>

namespace benchgalaxy {

// The fleets lie on a grid over the same part of the map whatever their number (25 x 20 of them 24 x 14 map units
// apart at 500), so that more fleets stand closer.
inline void galaxy_world(int fleets = 500) {
    EN = 1;
    ProgramPlayers = 8;
    ProgramPlayers2 = 18;
    testsupport::galaxy_planets(200);
    for (int p = 1; p <= 200; ++p) {
        BolygoTipus& b = Bolygok[p];
        b.pTulaj = uint8_t((p - 1) % 18 + 1);
        b.pFelderites[EN] = 1;
        b.pRadarRange = b.pTulaj == EN ? 1 : 0;
    }
    const int columns = std::max(1, int(std::lround(25 * std::sqrt(fleets / 500.0)))),
              rows = (fleets + columns - 1) / columns;
    for (int f = 0; f < fleets; ++f) {
        const int owner = f % 3 == 0 ? 1 : f % 18 + 1;
        const int n = FlottaNew("F", owner, 0, float(f % columns) * (600.0f / float(columns)) - 300,
                                float(f / columns) * (280.0f / float(rows)) - 140, 0.0f);
        FlottaTipus& fl = Flottak[n];
        fl.fHanyHajo = 1 + f % 7;
        fl.fLathato[EN] = 1;
        fl.fFlags |= fNeveLatszik;
        fl.fRadar = owner == EN ? 20.0f : 0.0f;
        fl.fMozgasTipus = 1;
        fl.fCelTipus = 1;
        fl.fCelX = float(f % 200 + 1);
    }
}

// The world of so many fleets, its scene and the camera.
inline void build_galaxy_map_of(const testsupport::asset_folder_t& folder, int fleets) {
    testsupport::galaxy_archives(folder);
    galaxy_world(fleets);
    OptionsKellRadarRange = true;
    OptionsFogResolution = 2;
    AktKep = 2;
    Init3DVariables();
    Init3dStarmap();
    xcenter = 320;
    ycenter = 240;
    zoom = 1;
    zbm = 10;
    kamerapont = PONTTYPE{0, 0, 900, 0};
    elforgatas = PONTTYPE{0.9f, 0, 0.3f, 0};
    StarmapZoom = 300;
}

// The world of 500 fleets, its scene and the camera.
inline void build_galaxy_map(const testsupport::asset_folder_t& folder) { build_galaxy_map_of(folder, 500); }

// One frame: planets placed, radar rebuilt, the scene walked (its first 2D layer draws the map's marks: names, icons,
// arrows; its third the radar map of the lower panel, as on the galaxy screen), the animation steps.
inline void galaxy_map_frame() {
    rotate_stars();
    RadarRangeKi();
    renderscene(0);
    FrissitStarmapParticles();
    GalaxisGomolygas();
}

} // namespace benchgalaxy
