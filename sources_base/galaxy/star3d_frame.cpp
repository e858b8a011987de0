// The galaxy map's per-frame placement and marks; see the header.
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/story/multi_modes.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_field.h"
#include "sources_base/galaxy/starmap_layers.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/story/story.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_wormhole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int32_t waypointvillogok = 0, waypointvillogo = 0;
float smkeringeto = 0;
float futofeny = 0;
int32_t ZS = 0;

namespace {

constexpr const char* ModulStar3dFrame = "star3d_frame.cpp";
// The story fleet whose movement arrow every player sees.
constexpr int MINDIG_NYILAS_FLOTTA = 8072;

// Where the map wrote each fleet's name in its last frame, for a click on it (w 0: not written).
struct fleet_label_t {
    int x = 0, y = 0, w = 0, h = 0;
};
std::vector<fleet_label_t> fleet_labels;

QTV_AT_START(Legacy_RegisterReset([] {
    waypointvillogok = waypointvillogo = 0;
    smkeringeto = futofeny = 0;
    ZS = 0;
    fleet_labels.clear();
}));

int bolygok_star3d_frame() {
    return std::clamp<int>(HanyBolygo, 0, STAR3D_SLOTS);
}
bool helyi_star3d_frame(int e) {
    return e >= 0 && e <= 18;
}

// The point of a map position in front of the camera on the logical screen; false when it lies behind.
bool screen_point(float x, float y, int* sx, int* sy) {
    const PONTTYPE scene = StarmapScenePoint(0, x, y);
    PONTTYPE c, s;
    smRotatePoint(&scene, &c);
    if (!(c.z < 0)) return false;
    TransformPoint(&c, &s);
    // A point projected far off the screen (a place just in front of the eye) has no pixel an int holds.
    if (!(std::fabs(s.x) < 1.0e6f && std::fabs(s.y) < 1.0e6f)) return false;
    *sx = int(s.x);
    *sy = int(s.y);
    return true;
}

bool leaving_star3d_frame() {
    return KilepesElott && !KilepesElott2;
}

// The map writes a planet's name when the planet is owned, while the story or the tutorial names every planet, or
// while it blinks; never while the screen is being left or the marks are hidden.
bool name_written(const BolygoTipus& b) {
    const bool nev = b.pTulaj != 0 || StoryAdat.ShowAllPlanetNames || TutorialActive || TutorialPaused || b.pVillogas;
    return nev && !leaving_star3d_frame() && !starmaphideflottak;
}

// The name line: the name's field, in font 1, centred under the star and lower the closer the camera.
constexpr int NAME_FIELD = 20, NAME_FONT = 1;
std::string name_text(const BolygoTipus& b) { return std::string(b.pNev, strnlen(b.pNev, sizeof b.pNev)); }
int name_y(int sy) { return sy + int(std::sqrt(StarmapZoom / 5)); }

// The brightness f of the names, faded from zoom 590 to nothing at 599.1 as the camera closes in on a planet.
int name_zoom_brightness(int f) {
    // Past 599.1 the fade would go negative.
    if (StarmapZoom >= 590) f = std::max(0, int(100 - (StarmapZoom - 590) / 9.1f * 100));
    return f;
}

// A body's scale is given in 1/1024 of the scene's unit: the scene's root matrix scales every node by 1024.
constexpr float NODE_UNIT = 1024;

void map_arrow(float x1, float y1, float x2, float y2, uint32_t colour, float width) {
    const PONTTYPE a{0, x1, y1, 0}, b{0, x2, y2, 0};
    DrawArrow(&a, &b, colour, width, 1);
}

uint32_t dimmed(uint32_t colour, float f) {
    const auto ch = [&](int shift) { return uint32_t(float((colour >> shift) & 0xFF) * f) & 0xFF; };
    return (colour & 0xFF000000u) | ch(0) | ch(8) << 8 | ch(16) << 16;
}

// Whether a fleet's moves and waypoints are shown to the local player: its own, or in debug mode by the developer
// switches (player empires' fleets, or every fleet).
bool sajat_vagy_debug(const FlottaTipus& f) {
    if (f.fTulaj == EN) return true;
    if (!DEBUGX) return false;
    return (DebugData[DEBUG_IRANY] && f.fTulaj >= 1 && f.fTulaj <= 8) || DebugData[DEBUG_IRANYFULL];
}

// Where a fleet is heading; false when its target is no planet or fleet in use.
bool cel_pont(const FlottaTipus& f, float* x, float* y) {
    if (f.fCelTipus == 0) {
        *x = f.fCelX;
        *y = f.fCelY;
        return true;
    }
    const int t = f.fCelX >= 0 && f.fCelX < 32768.0f ? int(f.fCelX) : 0;
    if (f.fCelTipus == 2 && FlottaHasznalt(t)) {
        *x = Flottak[t].fx;
        *y = Flottak[t].fy;
        return true;
    }
    if (f.fCelTipus == 1 && t >= 1 && t <= bolygok_star3d_frame()) {
        *x = Bolygok[t].px;
        *y = Bolygok[t].py;
        return true;
    }
    return false;
}

} // namespace

PARTICLETYPE* StarmapGlow(int i) {
    if (i < 0 || i >= STAR3D_SLOTS) return nullptr;
    const int t = (Bolygok[i + 1].pFelszin + 7) % 8;
    if (Bolygok[i + 1].pFelszin == 0 || MCs[i] < 0 || MCs[i] >= DiffStars[t].count) return nullptr;
    return &RealStars[t][MCs[i]];
}

bool StarmapFlottaLathato(const FlottaTipus& f) {
    if (f.fTulaj == SZABAD_FLOTTA) return false;
    const bool latja = helyi_star3d_frame(EN) && (f.fLathato[EN] & 1) && !(f.fAllapot & fHidden);
    return latja || f.fMindigLathato() || MultiModes_AlarmShows(int(&f - Flottak)) || DEBUGX;
}

bool StarmapBolygoIsmert(const BolygoTipus& b) {
    return (helyi_star3d_frame(EN) && b.pFelderites[EN] > 0) || DEBUGX;
}

bool StarmapPlanetNameRect(int p, int& x, int& y, int& w, int& h) {
    if (p < 1 || p > bolygok_star3d_frame()) return false;
    const BolygoTipus& b = Bolygok[p];
    int sx, sy;
    // A blinking name counts as written all through its pulse.
    if (!StarmapBolygoIsmert(b) || !name_written(b) || name_zoom_brightness(100) <= 0 ||
        !screen_point(b.px, b.py, &sx, &sy))
        return false;
    // As KiirStr lays out a line centred on x.
    const int n = int(std::min<size_t>(name_text(b).size(), NAME_FIELD));
    w = n * CharXMeret[NAME_FONT];
    h = CharYMeret[NAME_FONT];
    x = sx - w / 2;
    y = name_y(sy);
    return n > 0;
}

bool StarmapPlanetDisc(int p, float& x, float& y, float& r) {
    if (p < 1 || p > bolygok_star3d_frame() || !StarmapBolygoIsmert(Bolygok[p])) return false;
    const int i = p - 1;
    float meret = 0;
    for (meshid* h : {&PlanetId[i], &CloudId[i], &CloudId2[i]}) {
        const BoxType* slot = scene_slot(h);
        if (!slot || slot->hidden) continue;
        float a = 0, b = 0, c = 0;
        GetObjScale(h, &a, &b, &c);
        meret = std::max({meret, std::fabs(a), std::fabs(b), std::fabs(c)});
    }
    if (!(meret > 0)) return false;
    float ox, oy;
    StarmapPlanetOrbitOffset(p, ox, oy);
    const PONTTYPE scene = StarmapScenePoint(tempzpos[i], Bolygok[p].px + ox, Bolygok[p].py + oy);
    PONTTYPE c, s;
    smRotatePoint(&scene, &c);
    if (!(c.z < 0)) return false;
    TransformPoint(&c, &s);
    x = s.x;
    y = s.y;
    r = meret * NODE_UNIT * fov / -c.z;
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(r);
}

int StarmapNevFenyesseg(const BolygoTipus& b, int remembered) {
    return name_zoom_brightness(b.pVillogas ? AktIdo300Szazalek : remembered);
}

void smRotatePoint(const PONTTYPE* in, PONTTYPE* out) {
    const PONTTYPE p = *in;
    out->x = cmatrix[0][0] * p.x + cmatrix[0][1] * p.y + cmatrix[0][2] * p.z + Kozeppont.x;
    out->y = cmatrix[1][0] * p.x + cmatrix[1][1] * p.y + cmatrix[1][2] * p.z + Kozeppont.y;
    out->z = cmatrix[2][0] * p.x + cmatrix[2][1] * p.y + cmatrix[2][2] * p.z + Kozeppont.z;
}

void rotate_stars() {
    GetENRadarKifejlesztve();
    LEGACY_CHECK(HanyBolygo2 >= HanyBolygo, ModulStar3dFrame);
    for (int i = 0; i < bolygok_star3d_frame(); ++i) {
        const BolygoTipus& b = Bolygok[i + 1];
        const float r = PlanetProperties[i][2], f = PlanetProperties[i][3];
        const float theta = f != 0 ? StarmapPlanetKering / f : 0;
        // A stored radar level or owner past the tables gives no sphere.
        const float R = b.pTulaj <= 18 && b.pRadarRange <= 7 ? RadarHatotav2[b.pTulaj][b.pRadarRange] : 0;
        if (R > 0 && OptionsKellRadarRange) {
            const PONTTYPE p = StarmapScenePoint(tempzpos[i], b.px, b.py);
            MoveObj(&RRange[i], p.x, p.y, p.z);
            const float s = R * 0.05f / 50 * starmapszorzo;
            ScaleObja(&RRange[i], s, s, s);
        }
        const PONTTYPE p = StarmapScenePoint(tempzpos[i], b.px - std::sin(theta) * r, b.py + std::cos(theta) * r);
        for (meshid* h : {&PlanetId[i], &CloudId[i], &CloudId2[i]}) MoveObj(h, p.x, p.y, p.z);
    }
    for (int p = 1; p <= std::clamp<int>(HanyBolygo2, 0, STAR3D_SLOTS); ++p) {
        const int i = p - 1;
        PARTICLETYPE* glow = StarmapGlow(i);
        meshid* parts[3] = {&PlanetId[i], &CloudId[i], &CloudId2[i]};
        if (p > HanyBolygo || !StarmapBolygoIsmert(Bolygok[p])) {
            if (glow) glow->size = 0;
            for (meshid* h : parts) HideObj(h);
            continue;
        }
        for (meshid* h : parts) UnhideObj(h);
        if (glow) glow->size = StarSize[i] * starmapszorzo;
        if (p == AktPlanet && StarmapMode == 1 && KellSelect)
            for (PARTICLETYPE& q : Selection) {
                q.pos[1] += (Bolygok[p].px - starmapeltolas[1]) * starmapszorzo;
                q.pos[2] += (Bolygok[p].py - starmapeltolas[2]) * starmapszorzo;
            }
    }
}

void rotate_fleets() {}

void DrawArrow(const PONTTYPE* from, const PONTTYPE* to, uint32_t colour, float width, int mode) {
    PONTTYPE a = *from, b = *to;
    if (mode == 1) {
        a = StarmapScenePoint(a.x, a.y, a.z);
        b = StarmapScenePoint(b.x, b.y, b.z);
    }
    smRotatePoint(&a, &a);
    smRotatePoint(&b, &b);
    if (mode == 2 && starmaperosseg > 0) colour = dimmed(colour, 1 - starmaperosseg);
    if (mode == 1 && starmaperosseg < 1) colour = dimmed(colour, starmaperosseg);
    if (!(a.z < 0) && !(b.z < 0)) return;
    if (a.z > 0 || b.z > 0) {
        PONTTYPE& behind = a.z > 0 ? a : b;
        const PONTTYPE& front = a.z > 0 ? b : a;
        _D3DTLVERTEX p{}, q{}, out{};
        p.x = behind.x, p.y = behind.y, p.z = behind.z;
        q.x = front.x, q.y = front.y, q.z = front.z;
        clip(&p, &q, &out);
        behind = PONTTYPE{out.x, out.y, out.z - 2, 0};
    }
    a.z -= 0.0001f;
    b.z -= 0.0001f;
    // A point on the eye's plane has no projection.
    if (!(a.z < 0) || !(b.z < 0)) return;
    PONTTYPE s1, s2;
    TransformPoint(&a, &s1);
    TransformPoint(&b, &s2);
    DrawArrowAbsolute(&s1, &s2, colour, width);
}

void DrawArrowAbsolute(const PONTTYPE* from, const PONTTYPE* to, uint32_t colour, float width) {
    const PONTTYPE s1 = *from, s2 = *to;
    // Two equal points give the arrow no direction: nothing is drawn.
    const float dx = s2.x - s1.x, dy = s2.y - s1.y, len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0)) return;
    const float ux = dx / len, uy = dy / len, nx = -uy * width, ny = ux * width;
    auto vertex = [&](float x, float y, float u, float v) {
        _D3DTLVERTEX r{};
        r.x = x;
        r.y = y;
        r.z = 0.5f;
        r.rhw = 0.5f;
        r.diffuse = colour;
        r.tu1 = u;
        r.tv1 = v;
        return r;
    };
    const _D3DTLVERTEX A = vertex(s1.x - nx, s1.y - ny, 0, 0), B = vertex(s1.x + nx, s1.y + ny, 1, 0),
                       C = vertex(s2.x - nx - 10 * ux, s2.y - ny - 10 * uy, 0, 1),
                       D = vertex(s2.x + nx - 10 * ux, s2.y + ny - 10 * uy, 1, 1);
    _D3DTLVERTEX shaft[6] = {A, B, C, C, D, B};
    setactivetexture(nyilszar);
    polygons(shaft, 2, 1);
    _D3DTLVERTEX head[3] = {vertex(s2.x, s2.y, 0.5f, 1),
                            vertex(s2.x + 2.5f * nx - 10 * ux, s2.y + 2.5f * ny - 10 * uy, 0, 0),
                            vertex(s2.x - 2.5f * nx - 10 * ux, s2.y - 2.5f * ny - 10 * uy, 1, 0)};
    setactivetexture(nyilhegy);
    polygons(head, 1, 1);
}

void Show_Stars2d3d() {
    const int emlekezett = KiirStrSzinSzorzo;
    for (int p = 1; p <= bolygok_star3d_frame(); ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (!StarmapBolygoIsmert(b)) continue;
        for (meshid* h : {&PlanetId[p - 1], &CloudId[p - 1], &CloudId2[p - 1]}) UnhideObj(h);
        int sx, sy;
        if (!screen_point(b.px, b.py, &sx, &sy)) continue;
        if (name_written(b)) {
            KiirStrSzinSzorzo = StarmapNevFenyesseg(b, emlekezett);
            const std::string nev = name_text(b);
            KiirStr(nev.c_str(), sx, name_y(sy), NAME_FIELD, NAME_FONT, 15, b.pTulaj + 15);
        }
        if (b.pVirusIdo != 0) BrushClipToScreenMelyikXY(4, (AktIdo / 200) % 4 + 1, sx - 13, sy - 13);
    }
    KiirStrSzinSzorzo = emlekezett;
    if (starmaphideflottak) return;
    for (int w = 1; w <= std::clamp<int>(OsszHanyWormhole, 0, MAX_WORMHOLE); ++w) {
        const WormholeTipus& l = Wormhole[w];
        if (!((l.felfedezve1 && l.felfedezve2) || DEBUGX)) continue;
        const uint32_t szin = 0x40000000u | StarmapSzin(l.r, l.g, l.b);
        map_arrow(l.x1, l.y1, l.x2, l.y2, szin, 0.7f);
        map_arrow(l.x2, l.y2, l.x1, l.y1, szin, 0.7f);
    }
}

void Show_Atiranyitas3d() {
    if (starmaphideflottak) return;
    for (int p = 1; p <= bolygok_star3d_frame(); ++p) {
        const BolygoTipus& b = Bolygok[p];
        const int cel = b.pGyartas.pAtiranyitas;
        if (b.pTulaj != EN || cel == 0 || cel > bolygok_star3d_frame()) continue;
        map_arrow(b.px, b.py, Bolygok[cel].px, Bolygok[cel].py, 0x40873264u, 0.7f);
    }
}

void Show_Flottak3d() {
    if (starmaphideflottak) return;
    if (++waypointvillogok % 2 == 0) ++waypointvillogo;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& fl = Flottak[f];
        if (!StarmapFlottaLathato(fl) || fl.fSpec()) continue;
        float cx = fl.fx, cy = fl.fy;
        const bool celja = fl.fMozgasTipus > 0 && cel_pont(fl, &cx, &cy);
        if ((sajat_vagy_debug(fl) || fl.fAzonosito == MINDIG_NYILAS_FLOTTA) && celja &&
            !(fl.fFlags & fSpecAtiranyitott))
            map_arrow(fl.fx, fl.fy, cx, cy, fl.fMozgasTipus == 2 ? 0x800000ffu : 0x805f4b46u, 1.5f);
        if (f != AktFleet || StarmapMode != 2 || !KellSelect || !sajat_vagy_debug(fl)) continue;
        // The chain starts at the move target; a fleet that stands starts it at its own position.
        float px = celja ? cx : fl.fx, py = celja ? cy : fl.fy;
        int k = 0;
        // At most one step per pool entry: a damaged chain that loops ends.
        for (int w = fl.fWaypoint, n = 0; w >= 1 && w <= OsszHanyWaypoint && n < OsszHanyWaypoint;
             w = Waypointek[w].next, ++n) {
            const WaypointTipus& wp = Waypointek[w];
            map_arrow(px, py, wp.x, wp.y, (k + waypointvillogo) % 15 == 0 ? 0x80be968cu : 0x805f4b46u, 1.5f);
            px = wp.x;
            py = wp.y;
            --k;
        }
    }
    FStars[6].count = 0;
}

namespace {

// A fleet's name: in font 1 (6 x 5) with its shadow a row lower, centred on the mark's right neighbour column.
constexpr int FLEET_LABEL_FONT = 1, FLEET_LABEL_FIELD = 20, FLEET_LABEL_H = 6;

bool rects_meet(const fleet_label_t& a, int x, int y, int w, int h) {
    return a.x < x + w && x < a.x + a.w && a.y < y + h && y < a.y + a.h;
}

// The row of a fleet's name, its mark's point at the row sy: under the mark where it stands clear of the planets'
// names, of the names placed before it and of the map's text lines at the top left; else above the mark; else
// under what it met. -1 where every place meets the text lines (the lines are not covered; the mark stays).
int fleet_label_row(const fleet_label_t& label, int sy, const std::vector<fleet_label_t>& placed) {
    const auto meets_names = [&](int y) {
        for (const fleet_label_t& o : placed)
            if (o.w > 0 && rects_meet(o, label.x, y, label.w, label.h)) return true;
        for (int p = 1; p <= bolygok_star3d_frame(); ++p) {
            fleet_label_t n;
            if (StarmapPlanetNameRect(p, n.x, n.y, n.w, n.h) && rects_meet(n, label.x, y, label.w, label.h)) return true;
        }
        return false;
    };
    const auto lines = [&](int y) { return StarmapTextLinesMeet(label.x, y, label.x + label.w, y + label.h); };
    const int under = sy + 9, above = sy - 7 - FLEET_LABEL_H;
    for (int y : {under, above})
        if (!meets_names(y) && !lines(y)) return y;
    // Stepped down a row at a time, a little way, to the first clear row.
    for (int y = under + FLEET_LABEL_H + 1; y <= under + 4 * (FLEET_LABEL_H + 1); y += FLEET_LABEL_H + 1)
        if (!meets_names(y) && !lines(y)) return y;
    return lines(under) ? -1 : under;
}

} // namespace

bool StarmapFleetLabelRect(int f, int& x, int& y, int& w, int& h) {
    if (f < 1 || f >= int(fleet_labels.size()) || fleet_labels[size_t(f)].w <= 0) return false;
    const fleet_label_t& l = fleet_labels[size_t(f)];
    x = l.x, y = l.y, w = l.w, h = l.h;
    return true;
}

void Show_Flottak2d() {
    const int phase = int(futofeny / 5) % 48;
    fleet_labels.assign(size_t(std::max<int>(OsszHanyFlotta, 0)) + 1, fleet_label_t{});
    std::vector<fleet_label_t> placed;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& fl = Flottak[f];
        if (!StarmapFlottaLathato(fl) || (fl.fFlags & fWormhole)) continue;
        int sx, sy;
        if (!screen_point(fl.fx, fl.fy, &sx, &sy)) continue;
        const int step = (phase + 5 * f) % 48;
        if (!starmaphideflottak) {
            if (fl.fFlags & fMeteor)
                BrushClipToScreenMelyikXY(5, step * 17 + 17, sx - 14, sy - 10);
            else if (fl.fFlags & fSpecAtiranyitott)
                BrushClipToScreenMelyikXY(7, fl.fTulaj + step * 16, sx - 7, sy - 5);
            else
                BrushClipToScreenMelyikXY(5, fl.fTulaj + step * 17, sx - 14, sy - 10);
        }
        if (!leaving_star3d_frame() && !starmaphideflottak) {
            char nev[sizeof fl.fNev + 1] = {};
            std::snprintf(nev, sizeof nev, "%.*s", int(sizeof fl.fNev), fl.fNev);
            if ((fl.fFlags & fNeveLatszik) && (!MultiPlayerMode || fl.fTulaj == EN || DEBUGX)) {
                // As KiirStr lays out a line centred on x.
                const int n = int(std::min<size_t>(std::strlen(nev), FLEET_LABEL_FIELD));
                fleet_label_t label{sx + 1 - n * CharXMeret[FLEET_LABEL_FONT] / 2, 0, n * CharXMeret[FLEET_LABEL_FONT],
                                    FLEET_LABEL_H};
                label.y = fleet_label_row(label, sy, placed);
                if (n > 0 && label.y >= 0) {
                    KiirStr(nev, sx + 1, label.y + 1, FLEET_LABEL_FIELD, FLEET_LABEL_FONT, 15, 0);
                    KiirStr(nev, sx + 1, label.y, FLEET_LABEL_FIELD, FLEET_LABEL_FONT, 15, fl.fTulaj + 15);
                    placed.push_back(label);
                    fleet_labels[size_t(f)] = label;
                }
            }
            if (DEBUGX && f == AktFleet && StarmapMode == 2) {
                char sor[96];
                int n = fl.fAzonosito >= 1 ? std::snprintf(sor, sizeof sor, "%d/%d:", f, fl.fAzonosito)
                                           : std::snprintf(sor, sizeof sor, "(%d)", f);
                const float dx = fl.fx - fl.fCelX, dy = fl.fy - fl.fCelY;
                if (DebugData[0] == 0)
                    std::snprintf(sor + n, sizeof sor - size_t(n), " %d %d %.2f %.2f", fl.fMozgasTipus, fl.fCelTipus,
                                  double(fl.fCelX), double(fl.fCelY));
                else
                    std::snprintf(sor + n, sizeof sor - size_t(n), " !%d! t:%.2f", fl.fTovabbiOssz,
                                  std::sqrt(double(dx * dx + dy * dy)));
                KiirStr(sor, sx + 1, sy + 16, 30, 1, 15, 0);
                KiirStr(sor, sx, sy + 15, 30, 1, 15, fl.fTulaj + 15);
            }
        }
        if (AktKep == 2 && (fl.fFlags & (fSpecVirus | fVillogas)))
            BrushClipToScreenMelyikXY(6, (AktIdo / 200) % 4 + 1, sx - 15, sy - 13);
    }
}

void smMozgatMainFenyek() {
    const float k = smkeringeto;
    PONTTYPE a{300 * std::sin(20 * k), 200 * std::cos(20 * k), 0, 0};
    PONTTYPE b{300 * std::sin(20 * k + 1.57075f), 200 * std::cos(20 * k + 1.57075f), 0, 0};
    SetLightPos(&Star_MainLight1, &a);
    SetLightPos(&Star_MainLight2, &b);
}

void BermudaKirak() {
    if (!(StoryAdat.BermudaShown & 0xff) || !(spacewarelfade < 1)) return;
    struct Sarok {
        float x, y, dim, u, v;
    };
    const float z = float(ZS);
    const Sarok sarkok[3] = {
        {2 * std::sin(z / 45), 3 * std::cos(z / 45 + 129), std::sin(z / 8 + 4), 0, 0},
        {2.2f * std::sin(z / 35 + 0.4f), 3.4f * std::cos(z / 35 + 0.1f), std::sin(z / 9 + 8), 0, 1},
        {1.2f * std::sin(z / 40 + 50), 2.4f * std::cos(z / 40 + 0.3f), std::sin(z / 10), 1, 1},
    };
    _D3DTLVERTEX v[3]{};
    const uint32_t c = uint32_t(int(155 * (1 - spacewarelfade)));
    for (int k = 0; k < 3; ++k) {
        const PONTTYPE p = StarmapScenePoint(0, StoryAdat.BermudaX[k] + sarkok[k].x,
                                             StoryAdat.BermudaY[k] + sarkok[k].y);
        v[k].x = p.x;
        v[k].y = p.y;
        v[k].z = p.z;
        v[k].rhw = 0.5f;
        const int a = int(198 - 25 * sarkok[k].dim);
        v[k].diffuse = uint32_t(a - 25) << 24 | c | (StoryAdat.BermudaColour ? 0 : c << 8);
        v[k].tu1 = sarkok[k].u;
        v[k].tv1 = sarkok[k].v;
    }
    setactivetexture(bermtext);
    polygons3d(v, 3, 1);
    ZS += StarmapRandom(3) + 1;
}
