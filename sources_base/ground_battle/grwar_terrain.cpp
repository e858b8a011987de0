// Terrain geometry of ground units: conversions between grid, world and height-map coordinates, ground heights, the
// tilt of a unit on the slope and the speed it gives, angles and the ballistic solution. See grwar.h.
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/world/inter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float KETPI = 6.2831855f;

// The index passed in is one below the Bolygok index, so 0 stands for Bolygok[1] and 199 for
// Bolygok[200]. Callers must handle the null that comes back for an index outside that range, for
// absent terrain data or for a map number past the table.
const TerepTipus* terrain_of(int planetIndex) {
    const int p = planetIndex + 1;
    if (p < 1 || p > 200 || !Terepek || Bolygok[p].pMap >= hanyterep) return nullptr;
    return &Terepek[Bolygok[p].pMap];
}

// The result holds the height in x and the world x and y in y and z. The matrix and placement code
// below relies on this order, which is why its up vector is (1, 0, 0).
PONTTYPE ground_point(float x, float y, int planetIndex) {
    float hx, hy;
    Real2GridHM(x, y, &hx, &hy);
    return PONTTYPE{GetHeightFloat(hx, hy, planetIndex), x, y, 0};
}

void copy(const matrix33* from, matrix33* to) { std::copy(&(*from)[0][0], &(*from)[0][0] + 9, &(*to)[0][0]); }

} // namespace

// --- Conversions -------------------------------------------------------------------------------------------------

void Grid2Real(float gx, float gy, float* x, float* y) {
    // World x runs against gx, while world y runs with gy. Grid 0 maps to x = T/2 and y = -U/2,
    // and the opposite map edges lie at about grid 196.02, so the last cells of a 200-cell grid
    // reach slightly past the map.
    const float T = TEREPXSIZE, U = TEREPYSIZE;
    const float a = gx / 2 / 99 * 100;
    *x = float(-(double(a * T / 99) - double(T / 2)));
    const float b = gy / 2 / 99 * 100;
    *y = float(double(b * U / 99) - double(U / 2));
}

// Exact inverse of Grid2Real apart from rounding; a change to the factors in one must be mirrored
// in the other.
void Real2GridF(float x, float y, float* gx, float* gy) {
    const float T = TEREPXSIZE, U = TEREPYSIZE;
    *gx = (-x + T / 2) * 99 / T / 100 * 99 * 2;
    *gy = (y + U / 2) * 99 / U / 100 * 99 * 2;
}

// Floor keeps a point just outside the low edge out of cell 0: -0.3 becomes -1, where a plain cast
// would give 0.
void Real2Grid(float x, float y, int* gx, int* gy) {
    float fx, fy;
    Real2GridF(x, y, &fx, &fy);
    *gx = int(std::floor(double(fx)));
    *gy = int(std::floor(double(fy)));
}

// Maps the map's width to 0..49, with x mirrored as in the grid: x = T/2 gives 0 and x = -T/2
// gives 49.
void Real2GridHM(float x, float y, float* hx, float* hy) {
    const float T = TEREPXSIZE, U = TEREPYSIZE;
    *hx = 49 - (x + T / 2) / T * 50 * 49 / 50;
    *hy = (y + U / 2) / U * 50 * 49 / 50;
}

// --- Heights -----------------------------------------------------------------------------------------------------

float GetHeightFloat(float hx, float hy, int planetIndex) {
    const TerepTipus* t = terrain_of(planetIndex);
    if (!t) return 0.0f;
    // A point off the map (an air strike's scatter reaches a cell beyond the grid) takes the edge's height.
    if (!(hx >= 0.0f)) hx = 0.0f;
    // The negated comparison also turns a NaN into 0, which has to happen before the casts to int
    // below.
    if (!(hy >= 0.0f)) hy = 0.0f;
    hx = std::min(hx, 49.0f);
    hy = std::min(hy, 49.0f);
    // The cell index stops at 48 because the corners read e + 1 and g + 1; a point at exactly 49
    // is then the far edge of cell 48.
    const int e = std::min(int(hx), 48), g = std::min(int(hy), 48);
    const auto corner = [t](int cx, int cy) {
        return PONTTYPE{float(cx), float(cy), fix2float(t->heightMap[cy][cx]), 0};
    };
    PONTTYPE a, b, c;
    // Each cell is split along the diagonal from (e+1, g) to (e, g+1). At hx 3.25, hy 7.5 the test
    // is 0.75 > 0.5, giving the triangle at corner (3, 7); at hx 3.75 it is 0.25 > 0.5, giving the
    // one at (4, 8).
    if (float(e + 1) - hx > hy - float(g)) {
        a = corner(e, g), b = corner(e + 1, g), c = corner(e, g + 1);
    } else {
        a = corner(e + 1, g + 1), b = corner(e + 1, g), c = corner(e, g + 1);
    }
    PONTTYPE hit{};
    // A vertical line through the point is cut with the triangle. Here z is the height, unlike in
    // ground_point; a failed cut yields 100000 before the offset is added.
    const float h = metszespont(a, b, c, PONTTYPE{hx, hy, 1.0f, 0}, PONTTYPE{hx, hy, 0.0f, 0}, &hit) ? hit.z : 100000.0f;
    return h + t->heightOffset;
}

float GetHeight(float hx, float hy, int planetIndex) {
    if (hx > 200 || hy > 200) return 0.0f;
    return GetHeightFloat(hx, hy, planetIndex);
}

// Four battlefield cells span one height-map step, so grid 100 reads the height map at 25.
float GetRHeight(float gx, float gy, int planetIndex) { return GetHeight(gx / 4.0f, gy / 4.0f, planetIndex); }

float getbottomvertex(const PONTTYPE* vertices, int count, float x, float y, int planetIndex) {
    if (!vertices || count <= 0) return 0.0f;
    // Starting both bounds at 0 makes the range include the model's origin.
    float lo = 0.0f, hi = 0.0f;
    for (int i = 0; i < count; ++i) {
        lo = std::min(lo, vertices[i].x);
        hi = std::max(hi, vertices[i].x);
    }
    float result = -100000.0f;
    // A flat model has no lowest vertices to tell apart.
    if (hi == lo) return result;
    for (int i = 0; i < count; ++i) {
        const PONTTYPE& v = vertices[i];
        // Keeps just the vertices in the last 0.5% of the x range towards hi: with lo 0 and hi 20,
        // those with x above 19.9.
        if ((v.x - lo) / (hi - lo) <= 0.995f) continue;
        float hx, hy;
        Real2GridHM(x + v.y, y + v.z, &hx, &hy);
        result = std::max(result, GetHeight(hx, hy, planetIndex) - v.x);
    }
    return result;
}

// Works on whatever vertices the global scene list holds at the time, so that list must be filled
// for the wanted model beforehand.
float getbottomvertex(float x, float y, int planetIndex) {
    const auto* list = static_cast<const scenevertex*>(scenevertexlist);
    if (!list || hanyscenevertex <= 0) return 0.0f;
    std::vector<PONTTYPE> vertices(static_cast<size_t>(hanyscenevertex));
    for (int i = 0; i < hanyscenevertex; ++i) vertices[size_t(i)] = PONTTYPE{list[i].x, list[i].y, list[i].z, 0};
    return getbottomvertex(vertices.data(), hanyscenevertex, x, y, planetIndex);
}

// --- Orientation on the slope ------------------------------------------------------------------------------------

void gettankmatrix(float x, float y, float heading, int planetIndex, matrix33* m, PONTTYPE* point) {
    const PONTTYPE p0 = ground_point(x, y, planetIndex);
    // Both probe points lie 0.01 from the unit: p2 along the heading and p1 at right angles to it.
    // At heading 0, p2 is towards +x and p1 towards +y.
    const float s = float(std::sin(-double(heading)) / 100), c = float(std::cos(-double(heading)) / 100);
    const PONTTYPE p1 = ground_point(x + s, y + c, planetIndex);
    const PONTTYPE p2 = ground_point(x + c, y - s, planetIndex);
    PONTTYPE side{}, back{};
    subvectors(&p1, &p0, &side);
    subvectors(&p2, &p0, &back);
    normalizevektor(&side);
    normalizevektor(&back);
    matrix33 a, r;
    CreateMatrix2v(&back, &side, 0.0f, &a);
    CreateMatrix(0.0f, 0.0f, float(-M_PI / 2), &r);
    MultipleMatrix(&r, &a, m);
    *point = p0;
}

// The heading is taken out of m so that only the slope is eased and turning takes effect at once.
// The tilt carries over between calls, and m comes back rebuilt from the eased tilt instead of the
// exact slope.
void ModifyTankMatrix(matrix33* m, float heading, matrix33* tilt, bool snap) {
    const PONTTYPE up{1.0f, 0.0f, 0.0f, 0};
    matrix33 h, hi, target;
    creatematrixfromaxis(&up, heading, &h);
    InvertMatrix(&h, &hi);
    MultipleMatrix(m, &hi, &target);
    if (snap) {
        copy(&target, tilt);
    } else {
        for (int r = 0; r < 3; ++r) {
            float* row = (*tilt)[r];
            const float d[3] = {target[r][0] - row[0], target[r][1] - row[1], target[r][2] - row[2]};
            const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // A row closer than 0.3 lands on its target, which also avoids dividing by a zero
            // length. A row 1.0 away moves 0.3 along the difference and is brought back to unit
            // length.
            if (len < 0.3f) {
                std::copy(target[r], target[r] + 3, row);
                continue;
            }
            PONTTYPE v{};
            v.x = float(double(row[0]) + 0.3 * d[0] / len);
            v.y = float(double(row[1]) + 0.3 * d[1] / len);
            v.z = float(double(row[2]) + 0.3 * d[2] / len);
            normalizevektor(&v);
            row[0] = v.x, row[1] = v.y, row[2] = v.z;
        }
    }
    MultipleMatrix(tilt, &h, m);
}

void ModifyTankMatrixToTorony(matrix33* out, float turretheading, float bodyheading, const matrix33* m) {
    // The turn is about the third column of the body's matrix, so the turret stays on the tilted
    // hull. The turret angle is independent of the body's, hence only the difference is applied:
    // 1.5 against 1.0 turns by -0.5.
    const PONTTYPE axis{(*m)[0][2], (*m)[1][2], (*m)[2][2], 0};
    matrix33 d;
    creatematrixfromaxis(&axis, -(turretheading - bodyheading), &d);
    MultipleMatrix(m, &d, out);
}

void GetTankSpeed(PONTTYPE* v, const matrix33* m) {
    // The copy keeps the input intact while the result is written to the same vector.
    const PONTTYPE in = *v;
    rotatepointmatrix(&in, v, m);
}

void Forgasd(float* x, float* y, float* z, const matrix33* m) {
    PONTTYPE v{*x, *y, *z, 0};
    GetTankSpeed(&v, m);
    *x = v.x, *y = v.y, *z = v.z;
}

// --- Angles and aiming -------------------------------------------------------------------------------------------

float KetSzogAltalBezartSzog(float a, float b) {
    // Gives the signed shorter turn from a to b: from 0.1 to 6.2 the direct way is 6.1, the other
    // about -0.18, and the latter is returned. The reduced angles must differ by less than a full
    // turn, as they do when both have the same sign.
    const float A = std::fmod(a, KETPI), B = std::fmod(b, KETPI);
    const float d = B - A;
    float e = KETPI - std::fabs(d);
    if (d > 0) e = -e;
    return std::fabs(e) > std::fabs(d) ? d : e;
}

// The offset points backwards, against the heading: distance 10 at heading 0 gives dx = -10.
void Hatrebb(float distance, float heading, float* dx, float* dy) {
    *dx = -distance * std::cos(heading);
    *dy = -distance * std::sin(heading);
}

bool GetVelocityVector(float d, float h, float* horizontal, float* vertical) {
    const float v = 5.0f, g = 0.01f;
    // A negative D means the target is out of reach at launch speed 5; at equal height that starts
    // beyond d = 1250. The outputs are left untouched on failure.
    const float D = v * v * v * v - h * g * v * v - 4 * g * g * d * d - 3 * g * g * h * h;
    if (D < 0) return false;
    // The smaller root is the shorter flight, thus the flatter arc. For d = 1000, h = 0: D = 225,
    // t2 = 50000, horizontal about 4.47 and vertical about 2.24.
    const float t2 = (v * v - h * g - std::sqrt(D)) / (2 * g * g);
    // No time of flight (no distance at all) has no direction to give.
    if (!(t2 > 0)) return false;
    const float u = d / std::sqrt(t2);
    *horizontal = u;
    *vertical = std::sqrt(std::max(0.0f, v * v - u * u));
    return true;
}

// --- Placing a unit ----------------------------------------------------------------------------------------------

void WF_Tank::SetPos(float x, float y) {
    // Point and cell change together here; height and matrices stay as they were until
    // SetTankPositionAndMatrix runs.
    worldx = x;
    worldy = y;
    Real2Grid(x, y, &gridx, &gridy);
    tankflags |= TF_MOVED;
    moved = 1;
}

void WF_Tank::SetTankPositionAndMatrix() {
    if (!(tankflags & TF_TURRET)) {
        // The unit's own planet gives the slope: every peer places it alike, whatever planet it views.
        PONTTYPE contact{};
        // The terrain helpers add 1 to their index, so the unit's planet number goes in less 1.
        gettankmatrix(worldx, worldy, heading, planet - 1, &groundmatrix, &contact);
        groundpoint[0] = contact.x, groundpoint[1] = contact.y, groundpoint[2] = contact.z;
        // This must precede the turret's matrix, since it replaces groundmatrix with the eased one
        // that the turret is built on.
        ModifyTankMatrix(&groundmatrix, heading, &bodymatrix, matrixreset);
        PONTTYPE ahead{0.0f, 1.0f, 0.0f, 0};
        GetTankSpeed(&ahead, &bodymatrix);
        // The x part of a unit vector keeps the speed between 1 and 5: a level body gives 3, an x
        // of 0.5 gives 4.
        speed = 3 + 2 * ahead.x;
        ModifyTankMatrixToTorony(&turretmatrix, turretangle, heading, &groundmatrix);
        worldx = groundpoint[1];
        worldy = groundpoint[2];
        worldz = groundpoint[0];
    }
    // A requested snap lasts for one placement; later ones ease the tilt again.
    matrixreset = 0;
}

// Rebuilds the contact point and the two matrices that LoadSave does not store from the fields it
// does. Placing the unit anew would instead ease the saved tilt a further step.
void WF_Tank::RestoreGroundPlacement() {
    if (tankflags & (TF_TURRET | TF_MINE)) return;
    // Placing leaves the world point on the contact point and the ground matrix as the tilt turned by the heading.
    groundpoint[0] = worldz, groundpoint[1] = worldx, groundpoint[2] = worldy;
    const PONTTYPE up{1.0f, 0.0f, 0.0f, 0};
    matrix33 h;
    creatematrixfromaxis(&up, heading, &h);
    MultipleMatrix(&bodymatrix, &h, &groundmatrix);
    ModifyTankMatrixToTorony(&turretmatrix, turretangle, heading, &groundmatrix);
}

namespace {

constexpr int VONALTESZT = 0x100000;

// Marks or unmarks for line tests every terrain object of the terrain's mesh chain: the children whose names hold
// "tt" (terrain objects), "fak" (trees) or "tavak" (lakes).
void terep_targyak(bool jelol) {
    for (XVBStruct* m = tereppointer; m; m = getnextmeshpointer(m))
        for (const char* nev : {"tt", "fak", "tavak"})
            for (int i = findboxxvb2(nev, m, 0); i >= 0 && i < m->hanybox; i = findboxxvb2(nev, m, i + 1)) {
                meshid h;
                h.xvbp = m;
                h.mb = i;
                if (jelol)
                    PropertiesOn(&h, VONALTESZT);
                else
                    PropertiesOff(&h, VONALTESZT);
            }
}

float sugarmagassag(float x, float y, bool targyakkal) {
    // The terrain carries the line-test mark just for this query, while the objects' marks are set
    // or cleared on every call, so an earlier query with objects cannot affect one without.
    PropertiesOn(&terep, VONALTESZT);
    terep_targyak(targyakkal);
    // The line runs vertically, from height -1500 to 1500 over the point. Ends and result are
    // globals, so queries must not overlap.
    egyenes1 = PONTTYPE{-1500, x, y, 0};
    egyenes2 = PONTTYPE{1500, x, y, 0};
    vonalmetszes();
    PropertiesOff(&terep, VONALTESZT);
    return egyenesmetszespont.x;
}

} // namespace

// Takes world coordinates and tests the terrain mesh itself, unlike GetHeight, which reads a given
// planet's height map.
float GetHeight2(float x, float y) { return sugarmagassag(x, y, false); }

float GetHeightTerepTargyakkal(float x, float y) { return sugarmagassag(x, y, true); }
