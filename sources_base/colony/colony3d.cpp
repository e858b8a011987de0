// The building types of the colony view; see the header.
#include "sources_base/colony/colony3d.h"

// The position is the type number: type t is at index t - 1, as the number after each row says.
// Building records store that number in eTipus, so inserting, removing or moving a row would turn
// existing buildings into other types. Only 55 of the 60 entries are filled. The two whole numbers
// in a row are the footprint in grid cells, from which BuildingGroundHeight finds the corners it
// samples: the 10 x 10 of type 1 gives 0.8 * 10 / 2 = 4 cells either side of the middle, the 3 x 3
// of type 28 gives 1.2.
BuildingTipus Building[60] = {
    {"fov0.xvb", "fov0.xvb", 468.0f, 1.2f, 10, 10, nullptr, 170.0f}, // 1
    {"klv0.xvb", "klv0.xvb", 45.0f, 1.1f, 3, 3, nullptr, 0.0f}, // 2
    {"nlv0.xvb", "nlv0.xvb", 62.0f, 1.3f, 6, 6, nullptr, 0.0f}, // 3
    {"kgyv0.xvb", "kgyv0.xvb", 12.2f, 1.8f, 5, 7, nullptr, 0.0f}, // 4
    {"kgyav0.xvb", "kgyav0.xvb", 32.0f, 1.8f, 5, 7, nullptr, 0.0f}, // 5
    {"khv0.xvb", "khv0.xvb", 18.3f, 1.8f, 6, 6, nullptr, 0.0f}, // 6
    {"rdv0.xvb", "rdv0.xvb", 82.0f, 1.6f, 6, 6, nullptr, 0.0f}, // 7
    {"tzv0.xvb", "tzv0.xvb", 39.5f, 1.6f, 5, 4, nullptr, 0.0f}, // 8
    {"vv0.xvb", "vv0.xvb", 59.0f, 1.2f, 8, 8, nullptr, 0.0f}, // 9
    {"prkv2.xvb", "prkv2.xvb", 62.5f, 1.5f, 10, 10, nullptr, 0.0f}, // 10
    {"bv2.xvb", "bv2.xvb", 43.0f, 1.5f, 6, 6, nullptr, 0.0f}, // 11
    {"dkv0.xvb", "dkv0.xvb", 17.5f, 1.5f, 4, 4, nullptr, 0.0f}, // 12
    {"stv0.xvb", "stv0.xvb", 22.0f, 1.8f, 9, 9, nullptr, 0.0f}, // 13
    {"fe1v2.xvb", "fe1v2.xvb", 32.5f, 1.3f, 7, 7, nullptr, 0.0f}, // 14
    {"fe2v2.xvb", "fe2v2.xvb", 32.5f, 1.3f, 7, 7, nullptr, 0.0f}, // 15
    {"fe3v2.xvb", "fe3v2.xvb", 128.0f, 1.2f, 7, 7, nullptr, 0.0f}, // 16
    {"vv0.xvb", "vv0.xvb", 3.0f, 1.0f, 1, 1, nullptr, 0.0f}, // 17
    {"vv0.xvb", "vv0.xvb", 3.0f, 1.0f, 1, 1, nullptr, 0.0f}, // 18
    {"gy1v0.xvb", "gy1v0.xvb", 14.2f, 1.8f, 7, 7, nullptr, 0.0f}, // 19
    {"gy1av0.xvb", "gy1av0.xvb", 14.2f, 1.8f, 7, 7, nullptr, 0.0f}, // 20
    {"hgyv0.xvb", "hgyv0.xvb", 45.5f, 3.0f, 7, 7, nullptr, 0.0f}, // 21
    {"hgyav0.xvb", "hgyav0.xvb", 45.5f, 3.0f, 7, 7, nullptr, 0.0f}, // 22
    {"lxv0.xvb", "lxv0.xvb", 3.6f, 1.0f, 7, 7, nullptr, 0.0f}, // 23
    {"lxav0.xvb", "lxav0.xvb", 3.7f, 1.0f, 7, 7, nullptr, 0.0f}, // 24
    {"hhv0.xvb", "hhv0.xvb", 20.0f, 3.4f, 3, 6, nullptr, 0.0f}, // 25
    {"kemv0.xvb", "kemv0.xvb", 50.0f, 1.3f, 6, 6, nullptr, 0.0f}, // 26
    {"vv0.xvb", "vv0.xvb", 1.0f, 4.8f, 1, 1, nullptr, 0.0f}, // 27
    {"a1v0.xvb", "a1full.xvb", 18.0f, 1.5f, 3, 3, nullptr, 0.0f}, // 28
    {"a2v0.xvb", "a2full.xvb", 18.0f, 1.5f, 3, 3, nullptr, 0.0f}, // 29
    {"a3v0.xvb", "a3full.xvb", 16.5f, 1.5f, 3, 3, nullptr, 0.0f}, // 30
    {"a4v0.xvb", "a4full.xvb", 18.0f, 1.5f, 3, 3, nullptr, 0.0f}, // 31
    {"fr2v0.xvb", "fr2v0.xvb", 53.0f, 1.3f, 6, 6, nullptr, 0.0f}, // 32
    {"fr1v0.xvb", "fr1v0.xvb", 362.0f, 3.4f, 6, 6, nullptr, 0.0f}, // 33
    {"fr3v0.xvb", "fr3v0.xvb", 42.0f, 1.4f, 7, 7, nullptr, 0.0f}, // 34
    {"fr4v0.xvb", "fr4v0.xvb", 48.0f, 1.8f, 8, 8, nullptr, 0.0f}, // 35
    {"p1v0.xvb", "p1v0.xvb", 43.5f, 1.8f, 6, 6, nullptr, 0.0f}, // 36
    {"p2v0.xvb", "p2v0.xvb", 43.0f, 1.8f, 6, 6, nullptr, 0.0f}, // 37
    {"p3v0.xvb", "p3v0.xvb", 43.0f, 1.8f, 6, 6, nullptr, 0.0f}, // 38
    {"vv0.xvb", "vv0.xvb", 28.5f, 1.0f, 1, 1, nullptr, 0.0f}, // 39
    {"vv0.xvb", "vv0.xvb", 31.0f, 1.0f, 1, 1, nullptr, 0.0f}, // 40
    {"bkv0.xvb", "bkv0.xvb", 28.5f, 1.8f, 3, 6, nullptr, 0.0f}, // 41
    {"hv0.xvb", "hv0.xvb", 31.0f, 2.2f, 8, 8, nullptr, 0.0f}, // 42
    {"buv0.xvb", "buv0.xvb", 23.0f, 1.2f, 3, 3, nullptr, 0.0f}, // 43
    {"vv0.xvb", "vv0.xvb", 3.0f, 1.0f, 1, 1, nullptr, 0.0f}, // 44
    {"vv0.xvb", "vv0.xvb", 3.0f, 1.0f, 1, 1, nullptr, 0.0f}, // 45
    {"nrg1v0.xvb", "nrg1v0.xvb", 9.0f, 1.0f, 5, 5, nullptr, 0.0f}, // 46
    {"nrg2v0.xvb", "nrg2v0.xvb", 9.0f, 1.0f, 5, 5, nullptr, 0.0f}, // 47
    {"kkpv0.xvb", "kkpv0.xvb", 29.5f, 1.7f, 6, 6, nullptr, 0.0f}, // 48
    {"bnv2.xvb", "bnv2.xvb", 51.0f, 1.5f, 5, 5, nullptr, 0.0f}, // 49
    {"kuv0.xvb", "kuv0.xvb", 68.0f, 1.7f, 8, 8, nullptr, 0.0f}, // 50
    {"rkv0.xvb", "rkv0.xvb", 3.03f, 2.5f, 5, 4, nullptr, 0.0f}, // 51
    {"ncv2.xvb", "ncv2.xvb", 34.0f, 1.9f, 7, 5, nullptr, 0.0f}, // 52
    {"npv0.xvb", "npv0.xvb", 33.0f, 2.0f, 5, 5, nullptr, 0.0f}, // 53
    {"mgv0.xvb", "mgv0.xvb", 32.0f, 1.8f, 6, 6, nullptr, 0.0f}, // 54
    {"mzv0.xvb", "mzv0.xvb", 42.5f, 1.8f, 8, 8, nullptr, 0.0f}, // 55
};

// Turns a type number counted from 1 into its row: 1 gives Building[0] and 55 gives Building[54].
// Anything else gives null, including 0, which SetBuildingHeights takes as an empty slot, and 56
// to 60, whose entries exist in the array but are not filled in. Callers must test for null, as
// BuildingGroundHeight does before it reads the footprint. The limit 55 is written out here, so a
// row added to the table stays unreachable until it is raised too. The pointer leads into the
// table itself, so it stays valid for the whole run and must not be freed.
const BuildingTipus* BuildingOfType(int t) { return t >= 1 && t <= 55 ? &Building[t - 1] : nullptr; }
