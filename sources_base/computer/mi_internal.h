// Small checks the computer players' steps share (danger, production, fleets). Legacy thread only.
#pragma once

#include "sources_base/world/inter.h"
#include "sources_base/world/routines_fleets.h"

// An empire number 1 to 18.
inline bool mi_empire(int e) {
    return e >= 1 && e <= 18;
}

// The record of fleet f when it is in use, else null.
inline FlottaTipus* mi_fleet(int f) {
    FlottaTipus* fl = FlottaRekord(f);
    return fl && fl->fTulaj != SZABAD_FLOTTA ? fl : nullptr;
}

// A fleet or planet number held in a float (fCelX); a value outside the 16-bit range names nothing.
inline int mi_target_index(float v) {
    return v >= -32768.0f && v <= 32767.0f ? int(v) : 0;
}

// The fleet holds only colonisers and terraformers (or nothing): such a fleet never keeps fSpecAtiranyitott.
inline bool mi_only_settlers(const FlottaTipus& fl) {
    return fl.fHanyKolonizalo + fl.fHanyTerraformalo == fl.fHanyHajo;
}
