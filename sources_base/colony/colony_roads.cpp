// The roads of the colony view; see the header.
#include "sources_base/colony/colony_roads.h"

#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numbers>

// Turns the ring values in MapAlloc into road models: the row pass lays horizontal runs of more
// than three ring cells and marks them, then the column pass lays the ring cells left unmarked.
// AddUtDarab builds each piece in mainxvb4 and keeps its handle in UtRendszer, so a rebuild can
// take the old pieces out first. Rows must come before columns, because the mark left in MapAlloc
// is all the column pass knows of them.
meshid* UtRendszer = nullptr;
int32_t hanyutdarab = 0;
const float utdarabsize[9] = {0.022515f,  0.04298318f, 0.06345136f, 0.08391955f, 0.1043877f,
                              0.1248559f, 0.1453241f,  0.1657923f,  0.1862605f};

namespace {

// The road mark of a cell laid by a row piece; cleared again at the end of every rebuild.
constexpr uint8_t ROAD_MARK_ROADS = 8;
// Marking a cell adds only the bit 8, so it can never lift a cell below 32 over this limit or drop
// a ring cell under it.
constexpr uint8_t RING_MIN_ROADS = 32;
// A cell in four or more rings never carries the mark.
constexpr uint8_t CROWDED_ROADS = 128;
constexpr int PIECE_MAX_ROADS = 9;

void free_roads() {
    delete[] UtRendszer;
    UtRendszer = nullptr;
    hanyutdarab = 0;
}

QTV_AT_START(Legacy_RegisterReset(free_roads));

uint8_t& cell_roads(int x, int y) { return MapAlloc[x + ALLOC_MERET * y]; }

// The bounds are tested before the read, so a junction test at y = 0 asks for row -1 and simply
// gets false.
bool ring_roads(int x, int y) {
    return x >= 0 && y >= 0 && x < ALLOC_MERET && y < ALLOC_MERET && cell_roads(x, y) >= RING_MIN_ROADS;
}

// A row run's end cell whose neighbours above and below are both ring cells is a junction: the column pass lays it.
bool junction_roads(int x, int y) { return ring_roads(x, y - 1) && ring_roads(x, y + 1); }

// Grows the array by one and returns the new last entry. The count is raised by AddUtDarab at its
// end, and the pointer dies with the next call.
meshid* new_handle_roads() {
    auto* grown = new meshid[size_t(hanyutdarab) + 1];
    std::copy(UtRendszer, UtRendszer + hanyutdarab, grown);
    delete[] UtRendszer;
    UtRendszer = grown;
    return &UtRendszer[hanyutdarab];
}

void row_pass_roads() {
    for (int y = 0; y < ALLOC_MERET; ++y) {
        int start = -1;
        // The extra step at x = ALLOC_MERET is never a ring cell, so it closes a run that reaches
        // the map's edge.
        for (int x = 0; x <= ALLOC_MERET; ++x) {
            const bool ring = x < ALLOC_MERET && ring_roads(x, y);
            if (ring) {
                if (start < 0) start = x;
                continue;
            }
            // Cells 10 to 13 end at x = 14 with length 4 and are laid; with junctions at both ends
            // only 11 and 12 are. Shorter runs stay unmarked for the column pass.
            if (start >= 0 && x - start > 3) {
                const int to = junction_roads(x - 1, y) ? x - 1 : x;
                const int from = junction_roads(start, y) ? start + 1 : start;
                AddUtDarab(y, from, to, false);
            }
            start = -1;
        }
    }
}

void column_pass_roads() {
    for (int x = 0; x < ALLOC_MERET; ++x) {
        int start = -1;
        for (int y = 0; y <= ALLOC_MERET; ++y) {
            const bool open = y < ALLOC_MERET && ring_roads(x, y) && !(cell_roads(x, y) & ROAD_MARK_ROADS);
            if (open) {
                if (start < 0) start = y;
                continue;
            }
            if (start >= 0) AddUtDarab(x, start, y, true);
            start = -1;
        }
    }
}

} // namespace

void FreeRoadSystem() { free_roads(); }

void RecreateRoadSystem() {
    // With the option off, pieces already laid stay in the scene as well.
    if (!OptionsKellUt) return;
    for (int32_t i = 0; i < hanyutdarab; ++i)
        if (scene_slot(&UtRendszer[i])) RemoveFromScene(&UtRendszer[i]);
    // The cached pieces go after their instances have left the scene.
    for (int n = 0; n <= PIECE_MAX_ROADS; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "ut%d.xvb", n);
        FreeXVBname(name);
    }
    free_roads();
    row_pass_roads();
    column_pass_roads();
    for (uint8_t& c : MapAlloc) c &= uint8_t(~ROAD_MARK_ROADS);
}

void AddUtDarab(int32_t line, int32_t from, int32_t to, bool alongColumn) {
    if (line < 0 || line >= ALLOC_MERET || from < 0 || to > ALLOC_MERET || to <= from) return;
    // Cells 0 to 19 (from 0, to 20) become pieces of 9, 9 and 2.
    if (to - from > PIECE_MAX_ROADS) {
        for (int32_t a = from; a < to; a += PIECE_MAX_ROADS)
            AddUtDarab(line, a, std::min(a + PIECE_MAX_ROADS, to), alongColumn);
        return;
    }
    if (!alongColumn)
        for (int32_t j = from; j < to; ++j)
            if (!(cell_roads(j, line) & CROWDED_ROADS)) cell_roads(j, line) |= ROAD_MARK_ROADS;

    // The split above keeps n within 1 to 9, which the size table and the model names need.
    const int n = to - from;
    char name[16];
    std::snprintf(name, sizeof name, "ut%d.xvb", n);
    XVBStruct* mesh = LoadUjBox(name, true);
    meshid* piece = new_handle_roads();
    AddToScene(mesh, mainxvb4, utdarabsize[n - 1], piece);

    const float middle = float(from + to) / 2;
    constexpr float half_pi = std::numbers::pi_v<float> / 2;
    float x = 0, z = 0, height = 0;
    if (alongColumn) {
        Grid2Real(float(line) + 0.5f, middle, &x, &z);
        height = GetHeight(float(line) / 4, float(from + to) / 8, AktPlanet - 1);
        RotateObj(piece, 0, half_pi, 0);
    } else {
        Grid2Real(middle, float(line) + 0.5f, &x, &z);
        height = GetHeight(float(from + to) / 8, float(line) / 4, AktPlanet - 1);
        RotateObj(piece, 0, half_pi, 0);
        PONTTYPE axis{1, 0, 0, 0};
        RotateObj2(piece, &axis, half_pi);
    }
    MoveObj(piece, height - 2.5f, x, z);
    PropertiesOn(piece, 0x2000);
    if (OptionsKellArnyek)
        PropertiesOn(piece, 0x800000);
    else
        PropertiesOff(piece, 0x800000);
    ++hanyutdarab;
}
