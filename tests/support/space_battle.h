// A space battle built by hand for tests and benchmarks: a battle slot with its 120 ship slots allocated and
// ships placed by grid cell, owner and size (each ship its own model row with the obstacle half-sizes and an engine
// speed), in the battle box of a running battle. The slot's arrays are freed by the legacy reset.
#pragma once

#include "sources_base/spwc.h"

#include <deque>

namespace testsupport {

class space_battle {
public:
    explicit space_battle(SpwC& s) : slot(s) {
        slot.urhajok = new urhajotipus[120];
        slot.urhajoDarab = 0;
        slot.aktiv = true;
        for (int k = 0; k < 3; ++k) slot.cellSize[k] = 3.0f;
        const float bounds[6] = {-192, 192, -192, 192, -15, 15};
        for (int k = 0; k < 6; ++k) slot.bounds[k] = bounds[k];
    }

    // A ship of the owner in the cell (its leg ends there too), at world position p; half-sizes in cells.
    urhajotipus& ship(int owner, RACSPONTTYPE cell, int halfSize = 2, int halfSizeZ = 1, float speed = 1.0f) {
        urhajotipus& h = slot.urhajok[slot.urhajoDarab];
        h.index = slot.urhajoDarab++;
        h.hasznalt = true;
        h.tulaj = h.eredetiTulaj = owner;
        h.racsPos = h.celVegRacs = cell;
        tipusnevtipus& row = rows_.emplace_back();
        row.sebesseg = speed;
        row.felMeret = halfSize;
        row.felMeretZ = halfSizeZ;
        h.tipusnev = &row;
        return h;
    }
    // A ship of the owner at a world position (its cell left at 0).
    urhajotipus& ship_at(int owner, float x, float y, float z, float speed = 1.0f) {
        urhajotipus& h = ship(owner, {}, 2, 1, speed);
        h.pos = {x, y, z, 0};
        return h;
    }

    SpwC& slot;

private:
    std::deque<tipusnevtipus> rows_;
};

} // namespace testsupport
