// A galaxy for the galaxy map's 3D scene: n planets (1 to 200) laid out on a grid, types 1 to 8 in turn, the
// scene's models written as small archives, and a fixed camera looking down on the map from above.
#pragma once

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/xvwrite.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_designs.h"
#include "tests/support/asset_folder.h"
#include "tests/support/xv_entries.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

// The map position of planet p of a galaxy of galaxy_planets(n).
inline float galaxy_x(int p) { return float((p - 1) % 20) * 30 - 285; }
inline float galaxy_y(int p) { return float((p - 1) / 20) * 30 - 135; }

// n planets: planet p of type (p - 1) mod 8 + 1 at (galaxy_x, galaxy_y), colour p, glow size 7, unowned.
inline void galaxy_planets(int n) {
    HanyBolygo = HanyBolygo2 = n;
    for (int p = 1; p <= n; ++p) {
        BolygoTipus& b = Bolygok[p];
        std::snprintf(b.pNev, sizeof b.pNev, "P%d", p);
        b.pFelszin = uint8_t((p - 1) % 8 + 1);
        b.px = galaxy_x(p);
        b.py = galaxy_y(p);
        b.szin = uint32_t(p);
        b.bolygomeret = 100;
        b.csillagmeret = 7;
        b.SpinSpeed = 50;
        b.Yaw = 50;
        b.Dist = 20;
        b.Speed = 100;
    }
}

// The galaxy scene's models as archives in the folder, under "vector/starmap/" and "vector/talalmanyok/": each a
// hierarchy of one child mesh (a triangle); the markers' model "gomb.xvb" has two children, each a hierarchy of
// one mesh.
inline void galaxy_archives(const asset_folder_t& folder) {
    auto write = [&](const std::string& dir, const std::string& base, const std::vector<xv_entry>& entries) {
        const std::vector<uint8_t> bytes = xv_archive(entries);
        folder.write("dataraw/vector/" + dir + base + ".xv", std::string(bytes.begin(), bytes.end()));
    };
    xvo_desc mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.faces = {{0, 1, 2}};
    xvb_desc one;
    one.children = {{"a"}};
    auto simple = [&](const std::string& dir, const std::string& base) {
        write(dir, base, {{base + ".xvb", xvb_entry(one)}, {base + "-a.xvo", xvo_entry(mesh)}});
    };
    for (int k = 0; k < 8; ++k) simple("starmap/", "b" + std::to_string(k) + "0");
    for (const char* base : {"felhoo_0", "rrange", "rrang2", "kezel"}) simple("starmap/", base);
    for (const char* base : {"ur_kurbazis", "ur_urbazis", "ur_nehezur"}) simple("talalmanyok/", base);
    xvb_desc two;
    two.children = {{"a"}, {"b"}};
    write("starmap/", "gomb", {{"gomb.xvb", xvb_entry(two)}, {"gomb-a.xvb", xvb_entry(one)},
                               {"gomb-b.xvb", xvb_entry(one)}, {"gomb-a.xvo", xvo_entry(mesh)}});
}

// The model panels' archives: every base model of the design table in its folder ("vector/talalmanyok/",
// "vector/spacewar/" with the warship hulls once per race digit 1 to 8, "vector/colony/"), each a hierarchy of one
// child mesh.
inline void panel_archives(const asset_folder_t& folder) {
    xvo_desc mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.faces = {{0, 1, 2}};
    xvb_desc one;
    one.children = {{"a"}};
    auto simple = [&](const std::string& dir, const std::string& base) {
        const std::vector<uint8_t> bytes = xv_archive({{base + ".xvb", xvb_entry(one)}, {base + "-a.xvo", xvo_entry(mesh)}});
        folder.write("dataraw/vector/" + dir + base + ".xv", std::string(bytes.begin(), bytes.end()));
    };
    for (const char* base : {"vad1", "vad2", "vad3", "vad4", "ur_kurbazis", "ur_urbazis", "ur_nehezur", "ur_murbazis"})
        simple("talalmanyok/", base);
    for (const char* hull : {"romb", "freg", "cirk", "flag"})
        for (int digit = 1; digit <= 8; ++digit) simple("spacewar/", hull + std::to_string(digit) + "0");
    for (const char* base : {"zault", "kolonizalo", "terra2"}) simple("spacewar/", base);
    for (const char* base : {"kerekes", "kozepes", "lebego", "lanctalp", "aknarako"}) simple("colony/", base);
}

// Designs 1 to 24 of the empire on the bases 0 to 23 (design d on base d - 1), named "D<d>", of the given first
// owner: the tank chassis 19 to 23 are tank designs, the fighter hulls 1 to 4 fighters, the rest ships.
inline void panel_designs(int e, int first_owner) {
    OsszHanyTerv[e] = 24;
    TervekReallocate();
    for (int d = 1; d <= 24; ++d) {
        TervTipus& t = Tervek[e][d];
        t = TervTipus{};
        std::snprintf(t.tNev, sizeof t.tNev, "D%d", d);
        t.tAlap = d - 1;
        t.tTipus = t.tAlap >= 19 ? 2 : 1;
        t.tVadasz = t.tAlap >= 1 && t.tAlap <= 4;
        t.tEredetiTulaj = int16_t(first_owner);
        t.tGyartasIdo = 100;
    }
}

// The camera straight above the map's centre, the map's x to the right and y down the screen: a map point (x, y)
// at height 0 shows at (320 + x fov / d, 240 + y fov / d) with d = 1000, fov = 600.
inline void galaxy_camera() {
    xcenter = 320;
    ycenter = 240;
    zoom = 1;
    fov = 600;
    zbm = 10;
    zbmc = 10.5f;
    zclip = -10.5f;
    std::memset(cmatrix, 0, sizeof cmatrix);
    cmatrix[0][1] = 1;  // camera x = map x
    cmatrix[1][2] = 1;  // camera y = map y
    cmatrix[2][0] = 1;  // camera z = height
    Kozeppont = PONTTYPE{0, 0, -1000, 0};
}

} // namespace testsupport
