// Picking on the galaxy map; see the header.
#include "sources_base/galaxy/star3d_pick.h"

#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

bool KeyboardZoomKi, KeyboardZoomBe, KeyboardPitchFel, KeyboardPitchLe, KeyboardRotateBal, KeyboardRotateJobb;
int32_t KeyboardZoomKi2, KeyboardZoomBe2;

namespace {

constexpr int MAX_JELOLT = 10;
constexpr int64_t NINCS_PLAFON = 900000000;

struct Jelolt {
    int kind, index;
    int64_t prioritas; // 64 bits: a fleet of a hostile ship count would overflow 32
    float tav;
};

int64_t flotta_prioritas(int f) {
    const FlottaTipus& fl = Flottak[f];
    return f + 10000 * int64_t(fl.fHanyHajo) + (fl.fTulaj == EN ? 100000000 : 0);
}

// The squared pick radius of the zoom, never below 15 pixels.
float sugar2(float scale) {
    const float z = StarmapZoom / 20;
    return std::max(z * z, 225.0f) * scale * scale;
}

QTV_AT_START(Legacy_RegisterReset([] { StarmapResetKeyboardAndMouse(); }));

// Around a planet's name the pointer is let off this many pixels: the letters are only five high.
constexpr int NAME_PICK_MARGIN = 2;

} // namespace

// The nearest of the star's point, the rim of the body on its orbit (0 inside it) and the written name (0 on it): a
// click takes the planet wherever the player sees it, where the star's point alone left the body and most of the
// name out of reach as the camera closed in.
float PlanetPickDistance(float sx, float sy, int p) {
    const BolygoTipus& b = Bolygok[p];
    float d = Tavolsag(sx, sy, b.px, b.py);
    float x, y, r;
    if (StarmapPlanetDisc(p, x, y, r)) {
        const float e = std::max(0.0f, std::hypot(sx - x, sy - y) - r);
        d = std::min(d, e * e);
    }
    int nx, ny, nw, nh;
    if (StarmapPlanetNameRect(p, nx, ny, nw, nh) && sx >= float(nx - NAME_PICK_MARGIN) &&
        sx < float(nx + nw + NAME_PICK_MARGIN) && sy >= float(ny - NAME_PICK_MARGIN) &&
        sy < float(ny + nh + NAME_PICK_MARGIN))
        d = 0;
    return d;
}

namespace {

// A fleet's mark as the map draws it: a wedge pointing right from the pixel of its point, its outline within 6
// pixels of that pixel's middle; (u, v) in pixels from that pixel, a pixel beyond the outline counted in.
bool on_fleet_mark(float u, float v) {
    constexpr float reach = 7, back = -0.7f * reach;
    return u >= back && u <= reach && std::fabs(v) <= 0.7f * reach * (reach - u) / (reach - back);
}

} // namespace

// The nearer of the fleet's point, its mark (0 on it) and its written name (0 on it): a click on the mark of a fleet
// parked on a planet took the planet, whose body lies under the mark at 0, and the fleet only by its name.
float FleetPickDistance(float sx, float sy, int f) {
    const FlottaTipus& fl = Flottak[f];
    const PONTTYPE p = StarmapScenePoint(0, fl.fx, fl.fy);
    PONTTYPE c, s;
    smRotatePoint(&p, &c);
    if (!(c.z < 0)) return FLT_MAX;
    TransformPoint(&c, &s);
    // The map draws the mark at the point's pixel, as it truncates the point.
    if (std::fabs(s.x) < 1.0e6f && std::fabs(s.y) < 1.0e6f &&
        on_fleet_mark(std::floor(sx) - float(int(s.x)), std::floor(sy) - float(int(s.y))))
        return 0;
    int nx, ny, nw, nh;
    if (StarmapFleetLabelRect(f, nx, ny, nw, nh) && sx >= float(nx - NAME_PICK_MARGIN) &&
        sx < float(nx + nw + NAME_PICK_MARGIN) && sy >= float(ny - NAME_PICK_MARGIN) &&
        sy < float(ny + nh + NAME_PICK_MARGIN))
        return 0;
    return (sx - s.x) * (sx - s.x) + (sy - s.y) * (sy - s.y);
}

float Tavolsag(float sx, float sy, float x, float y) {
    const PONTTYPE p = StarmapScenePoint(0, x, y);
    PONTTYPE c, s;
    smRotatePoint(&p, &c);
    // Projected from behind the camera the point would show mirrored under the pointer.
    if (!(c.z < 0)) return FLT_MAX;
    TransformPoint(&c, &s);
    return (sx - s.x) * (sx - s.x) + (sy - s.y) * (sy - s.y);
}

int SelectNearestUnit(float sx, float sy, float scale, int current, int* kind, bool skipActiveFleet, bool hostileOnly) {
    const float R = sugar2(scale);
    float nearest = R;
    Jelolt lista[MAX_JELOLT];
    int n = 0;
    auto jelolt = [&](int k, int index, int64_t prioritas, float d) {
        if (d < nearest) nearest = d;
        if (d < R && n < MAX_JELOLT) lista[n++] = {k, index, prioritas, d};
    };
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& fl = Flottak[f];
        if (fl.fTulaj == SZABAD_FLOTTA || (skipActiveFleet && f == AktFleet)) continue;
        if (hostileOnly && (fl.fTulaj == EN || (fl.fFlags & fBarat))) continue;
        if (!StarmapFlottaLathato(fl)) continue;
        jelolt(2, f, flotta_prioritas(f), FleetPickDistance(sx, sy, f));
    }
    for (int p = 1; p <= BolygokSzama(); ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (hostileOnly && (b.pTulaj == EN || b.pTulaj == 0 || (b.pBarat & 1))) continue;
        if (!StarmapBolygoIsmert(b)) continue;
        jelolt(1, p, 1, PlanetPickDistance(sx, sy, p));
    }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (lista[i].prioritas < lista[j].prioritas) std::swap(lista[i], lista[j]);

    int64_t plafon = NINCS_PLAFON;
    if (current < 0 && -current <= BolygokSzama()) {
        plafon = PlanetPickDistance(sx, sy, -current) > R ? NINCS_PLAFON : 1;
    } else if (current > 0 && FlottaHasznalt(current)) {
        plafon = FleetPickDistance(sx, sy, current) > R ? NINCS_PLAFON : flotta_prioritas(current);
    }
    const Jelolt* valasztott = nullptr;
    for (int i = 0; i < n && !valasztott; ++i)
        if (lista[i].prioritas < plafon) valasztott = &lista[i];
    // At most (not below) 1.1 x nearest: with the pointer exactly on a unit the nearest distance is 0, and nothing
    // would be below it, so the cycle would stop after its last unit.
    for (int i = 0; i < n && !valasztott; ++i)
        if (lista[i].tav <= 1.1f * nearest) valasztott = &lista[i];
    if (kind) *kind = valasztott ? valasztott->kind : 0;
    return valasztott ? valasztott->index : 0;
}

int SelectNearestPlanet(float sx, float sy, float scale, int* found) {
    const float z = StarmapZoom / 20;
    float legjobb = std::max(z * z * scale * scale, 225.0f);
    int talalt = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (b.pTulaj != EN || !StarmapBolygoIsmert(b)) continue;
        const float d = PlanetPickDistance(sx, sy, p);
        if (d < legjobb) {
            legjobb = d;
            talalt = p;
        }
    }
    if (found) *found = talalt ? 1 : 0;
    return talalt;
}

void get_pos(double sx, double sy, float* x, float* y) {
    const PONTTYPE screen{float(sx), float(sy), 0, 0};
    PONTTYPE out;
    SikMetszespont(&screen, 0, &out);
    if (x) *x = out.y;
    if (y) *y = out.z;
}

void get_radarpos(double dx, double dy, float* x, float* y) { get_pos(dx + 320, dy + 240, x, y); }

int ftoi(float value) {
    // Outside the int range (or not a number) the conversion is undefined.
    if (!(value > -2147483520.0f && value < 2147483520.0f)) return 0;
    return int(value);
}

void StarmapResetKeyboardAndMouse() {
    KeyboardZoomKi = KeyboardZoomBe = KeyboardPitchFel = KeyboardPitchLe = KeyboardRotateBal = KeyboardRotateJobb =
        false;
    KeyboardZoomKi2 = KeyboardZoomBe2 = 0;
}
