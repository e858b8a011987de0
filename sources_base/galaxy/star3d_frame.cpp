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
#include <climits>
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
// A name with no row: every place meets the map's text lines.
constexpr int NO_ROW = INT_MIN;

// The pixels a frame's names cover, wherever they lie (a mark may project far off the screen): cells of 64 x 8
// pixels, a 64-bit word a pixel row, found by their place in an open hash. A rectangle is tested against the few
// cells it covers, so that n names are placed in n steps, not in n x (planets + n) comparisons of rectangles.
class name_cover_t {
  public:
    // Empty, with room for the cells of about `rects` rectangles.
    void clear(size_t rects) {
        size_t n = 64;
        while (n < rects * 8) n *= 2;
        slots_.assign(n, EMPTY);
        cells_.clear();
        tests = 0;
    }
    void add(int x, int y, int w, int h) { visit(x, y, w, h, true); }
    // Whether a rectangle meets a pixel added before; each cell looked at counts as a test.
    bool meets(int x, int y, int w, int h) { return visit(x, y, w, h, false); }

    long tests = 0;

  private:
    static constexpr int CELL_W = 64, CELL_H = 8;
    static constexpr uint32_t EMPTY = UINT32_MAX;
    struct cell_t {
        uint64_t key;
        uint64_t rows[CELL_H];
    };

    static uint64_t key_of(int cx, int cy) { return uint64_t(uint32_t(cx)) << 32 | uint32_t(cy); }
    size_t slot_of(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1); }

    cell_t* find(int cx, int cy, bool make) {
        const uint64_t key = key_of(cx, cy);
        for (size_t s = slot_of(key);; s = (s + 1) & (slots_.size() - 1)) {
            if (slots_[s] == EMPTY) {
                if (!make) return nullptr;
                // At most half the slots in use, so that a probe ends soon.
                if (2 * (cells_.size() + 1) > slots_.size()) {
                    grow();
                    return find(cx, cy, true);
                }
                slots_[s] = uint32_t(cells_.size());
                cells_.push_back(cell_t{key, {}});
                return &cells_.back();
            }
            if (cells_[slots_[s]].key == key) return &cells_[slots_[s]];
        }
    }

    void grow() {
        slots_.assign(slots_.size() * 2, EMPTY);
        for (size_t i = 0; i < cells_.size(); ++i) {
            size_t s = slot_of(cells_[i].key);
            while (slots_[s] != EMPTY) s = (s + 1) & (slots_.size() - 1);
            slots_[s] = uint32_t(i);
        }
    }

    bool visit(int x, int y, int w, int h, bool adding) {
        if (w <= 0 || h <= 0) return false;
        // Arithmetic shifts: the cell of a negative place lies below zero.
        for (int cy = y >> 3; cy <= (y + h - 1) >> 3; ++cy)
            for (int cx = x >> 6; cx <= (x + w - 1) >> 6; ++cx) {
                ++tests;
                cell_t* cell = find(cx, cy, adding);
                if (!cell) continue;
                const int left = std::max(x - cx * CELL_W, 0), right = std::min(x + w - cx * CELL_W, CELL_W);
                const uint64_t bits = (right - left == 64 ? ~0ull : (1ull << (right - left)) - 1) << left;
                for (int r = std::max(y - cy * CELL_H, 0); r < std::min(y + h - cy * CELL_H, CELL_H); ++r) {
                    if (adding)
                        cell->rows[r] |= bits;
                    else if (cell->rows[r] & bits)
                        return true;
                }
            }
        return false;
    }

    std::vector<uint32_t> slots_;
    std::vector<cell_t> cells_;
};

// What the names' placement reads, and the rows it chose: a frame whose view, names and text lines are those of
// the frame before keeps its rows.
struct label_placement_t {
    std::vector<int> planets; // x, y, w, h of each planet's name
    std::vector<int> lines;   // x0, y0, x1, y1 of each text line at the top left
    std::vector<int> labels;  // x, w and the mark's row of each fleet name to place, in fleet order
    std::vector<int> rows;    // the row chosen for each, NO_ROW for none
    bool operator==(const label_placement_t& o) const {
        return planets == o.planets && lines == o.lines && labels == o.labels;
    }
};
label_placement_t last_placement, next_placement;
name_cover_t name_cover;
long fleet_label_tests = 0;

// A fleet's mark on the screen this frame, with the index of its name in the placement (-1: no name).
struct fleet_mark_t {
    int f, sx, sy, label;
};
std::vector<fleet_mark_t> fleet_marks;

QTV_AT_START(Legacy_RegisterReset([] {
    last_placement = next_placement = label_placement_t{};
    fleet_label_tests = 0;
}));

bool meets_lines(const std::vector<int>& lines, int x, int y, int w, int h) {
    for (size_t i = 0; i + 3 < lines.size(); i += 4)
        if (x < lines[i + 2] && lines[i] < x + w && y < lines[i + 3] && lines[i + 1] < y + h) return true;
    return false;
}

// The row of a fleet's name, its mark's point at the row sy: under the mark where it stands clear of the planets'
// names, of the names placed before it and of the map's text lines at the top left; else above the mark; else
// under what it met. NO_ROW where every place meets the text lines (the lines are not covered; the mark stays).
// A row above the screen's top is not clear: a name there is not written, and one taken for it dropped the name of
// a mark near the top whose rows further down stood clear.
int fleet_label_row(int x, int w, int sy, const std::vector<int>& lines) {
    const int h = FLEET_LABEL_H;
    const auto clear = [&](int y) {
        return y >= 0 && !meets_lines(lines, x, y, w, h) && !name_cover.meets(x, y, w, h);
    };
    const int under = sy + 9, above = sy - 7 - FLEET_LABEL_H;
    for (int y : {under, above})
        if (clear(y)) return y;
    // Stepped down a row at a time, a little way, to the first clear row.
    for (int y = under + FLEET_LABEL_H + 1; y <= under + 4 * (FLEET_LABEL_H + 1); y += FLEET_LABEL_H + 1)
        if (clear(y)) return y;
    return meets_lines(lines, x, under, w, h) ? NO_ROW : under;
}

// The rows of the names in p.labels, each placed in fleet order clear of the planets' names and those before it.
void place_fleet_labels(label_placement_t& p) {
    const size_t n = p.labels.size() / 3;
    name_cover.clear(p.planets.size() / 4 + n);
    for (size_t i = 0; i + 3 < p.planets.size(); i += 4)
        name_cover.add(p.planets[i], p.planets[i + 1], p.planets[i + 2], p.planets[i + 3]);
    p.rows.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const int x = p.labels[3 * i], w = p.labels[3 * i + 1], sy = p.labels[3 * i + 2];
        // A name whose row lies above the screen's top is not written, and leaves its place to the names after it.
        const int row = fleet_label_row(x, w, sy, p.lines);
        p.rows[i] = row >= 0 ? row : NO_ROW;
        if (row >= 0) name_cover.add(x, row, w, FLEET_LABEL_H);
    }
    fleet_label_tests = name_cover.tests;
}

} // namespace

bool StarmapFleetLabelRect(int f, int& x, int& y, int& w, int& h) {
    if (f < 1 || f >= int(fleet_labels.size()) || fleet_labels[size_t(f)].w <= 0) return false;
    const fleet_label_t& l = fleet_labels[size_t(f)];
    x = l.x, y = l.y, w = l.w, h = l.h;
    return true;
}

long StarmapFleetLabelTests() {
    return fleet_label_tests;
}

void Show_Flottak2d() {
    const int phase = int(futofeny / 5) % 48;
    fleet_labels.assign(size_t(std::max<int>(OsszHanyFlotta, 0)) + 1, fleet_label_t{});
    const bool names = !leaving_star3d_frame() && !starmaphideflottak;
    // The marks on the screen and the names to place, then the rows of the names, then the drawing in fleet order.
    label_placement_t& p = next_placement;
    p.planets.clear();
    p.lines.clear();
    p.labels.clear();
    fleet_marks.clear();
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& fl = Flottak[f];
        if (!StarmapFlottaLathato(fl) || (fl.fFlags & fWormhole)) continue;
        int sx, sy;
        if (!screen_point(fl.fx, fl.fy, &sx, &sy)) continue;
        fleet_mark_t mark{f, sx, sy, -1};
        if (names && (fl.fFlags & fNeveLatszik) && (!MultiPlayerMode || fl.fTulaj == EN || DEBUGX)) {
            // As KiirStr lays out a line centred on x.
            const int n = int(std::min<size_t>(strnlen(fl.fNev, sizeof fl.fNev), FLEET_LABEL_FIELD));
            if (n > 0) {
                mark.label = int(p.labels.size() / 3);
                const int w = n * CharXMeret[FLEET_LABEL_FONT];
                p.labels.insert(p.labels.end(), {sx + 1 - w / 2, w, sy});
            }
        }
        fleet_marks.push_back(mark);
    }
    if (!p.labels.empty()) {
        for (int b = 1; b <= bolygok_star3d_frame(); ++b) {
            int x, y, w, h;
            if (StarmapPlanetNameRect(b, x, y, w, h)) p.planets.insert(p.planets.end(), {x, y, w, h});
        }
        StarmapTextLineBoxes(p.lines);
    }
    if (p == last_placement) {
        p.rows.swap(last_placement.rows);
        fleet_label_tests = 0;
    } else {
        place_fleet_labels(p);
    }
    std::swap(last_placement, next_placement);
    const std::vector<int>& rows = last_placement.rows;

    for (const fleet_mark_t& m : fleet_marks) {
        const int f = m.f, sx = m.sx, sy = m.sy;
        const FlottaTipus& fl = Flottak[f];
        const int step = (phase + 5 * f) % 48;
        if (!starmaphideflottak) {
            if (fl.fFlags & fMeteor)
                BrushClipToScreenMelyikXY(5, step * 17 + 17, sx - 14, sy - 10);
            else if (fl.fFlags & fSpecAtiranyitott)
                BrushClipToScreenMelyikXY(7, fl.fTulaj + step * 16, sx - 7, sy - 5);
            else
                BrushClipToScreenMelyikXY(5, fl.fTulaj + step * 17, sx - 14, sy - 10);
        }
        if (names) {
            if (m.label >= 0 && rows[size_t(m.label)] != NO_ROW) {
                char name[sizeof fl.fNev + 1] = {};
                std::memcpy(name, fl.fNev, strnlen(fl.fNev, sizeof fl.fNev));
                const int* in = &last_placement.labels[3 * size_t(m.label)];
                const fleet_label_t label{in[0], rows[size_t(m.label)], in[1], FLEET_LABEL_H};
                KiirStr(name, sx + 1, label.y + 1, FLEET_LABEL_FIELD, FLEET_LABEL_FONT, 15, 0);
                KiirStr(name, sx + 1, label.y, FLEET_LABEL_FIELD, FLEET_LABEL_FONT, 15, fl.fTulaj + 15);
                fleet_labels[size_t(f)] = label;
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
