// The galaxy map's radar display; see the header.
#include "sources_base/galaxy/star3d_radar.h"
#include "sources_base/story/multi_modes.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/story/story.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_designs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>
#include <xmmintrin.h>

RadarKorTipus RadarKorok[MAX_RADAR_KOR + 1];
int32_t HanyRadarKor = 0;
RadarPontTipus RadarPontok[MAX_RADAR_PONT + 1];
int32_t HanyRadarPont = 0;
int32_t StarmapRadarFlottaHatar = 0, StarmapRadarFlottaHatarParticle = 0;
float StarmapRadarRangeAtlatszosagSzorzoBolygoBezoomolasMiatt = 1;
float lastfrom1[2], lastto1[2], lastfrom2[2], lastto2[2];

namespace {

constexpr int MAX_RADAR_RESZECSKE = 1000;

// The last removal of the marks and circles inside others: the circles and marks as they came to it and what it
// left of them. A frame whose circles and marks come the same (no radar source moved) is left the same without the
// circles compared again: the removal reads nothing else.
struct kept_removal_t {
    int32_t boundary = -1;
    std::vector<RadarKorTipus> circles;
    std::vector<RadarPontTipus> marks;
    std::vector<uint8_t> removed;
    std::vector<int16_t> mark_circle;
};
kept_removal_t kept_removal;
// The circles the last removal compared with the others, 0 when it kept the removal before.
long circle_tests = 0;

QTV_AT_START(Legacy_RegisterReset([] {
    HanyRadarKor = HanyRadarPont = 0;
    StarmapRadarFlottaHatar = StarmapRadarFlottaHatarParticle = 0;
    StarmapRadarRangeAtlatszosagSzorzoBolygoBezoomolasMiatt = 1;
    for (float* p : {lastfrom1, lastto1, lastfrom2, lastto2})
        p[0] = p[1] = 0;
    kept_removal = kept_removal_t{};
    circle_tests = 0;
}));

int gomb_bolygok() { return std::clamp<int>(HanyBolygo2, 0, STAR3D_SPHERE_SLOTS); }

// A planet's radar reach: its owner's reach at its radar level; none for an owner or level past the tables.
float bolygo_hatotav(const BolygoTipus& b) {
    return b.pTulaj <= 18 && b.pRadarRange <= 7 ? RadarHatotav2[b.pTulaj][b.pRadarRange] : 0;
}

float tav2_star3d_radar(float ax, float ay, float bx, float by) {
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

void jelek_torlese(int kor, bool csak_belul, float cx, float cy, float hatar2) {
    const RadarKorTipus& k = RadarKorok[kor];
    for (int m = k.first; m <= k.last && m <= HanyRadarPont; ++m) {
        RadarPontTipus& p = RadarPontok[m];
        if (p.circle == 0) continue;
        if (!csak_belul || tav2_star3d_radar(p.x, p.y, cx, cy) <= hatar2) p.circle = 0;
    }
}

struct Iv {
    float start, end;
};

// Whether the arcs (at least three) go round the whole circle.
bool korbeer(const std::vector<Iv>& ivek) {
    size_t b = 0;
    for (size_t i = 1; i < ivek.size(); ++i)
        if (ivek[i].start < ivek[b].start) b = i;
    std::vector<bool> foglalt(ivek.size(), false);
    foglalt[b] = true;
    const float vege = ivek[b].start + 2 * PI_F;
    float pos = ivek[b].end + 0.005f;
    for (bool valtozott = true; valtozott;) {
        valtozott = false;
        for (size_t i = 0; i < ivek.size(); ++i)
            if (!foglalt[i] && ivek[i].start <= pos && pos <= ivek[i].end) {
                pos = ivek[i].end + 0.005f;
                foglalt[i] = true;
                valtozott = true;
            }
    }
    return pos >= vege;
}

void gomb(meshid* h, float T) {
    UnhideObj(h);
    SetObjTransparency(h, 1 - starmaperosseg * 0.1f * T);
    if (starmaperosseg == 0) HideObj(h);
}

// The radar map's point of a map position while the battle fade shrinks the map by k.
float terkep_x(float x, float k) { return 274 + 46 - x * k / 300 * 46; }
float terkep_y(float y, float k) { return 388 + 32 + y * k / 300 * 32.5f; }
bool ablakban(float sx, float sy) { return sx > 274 && sx < 366 && sy > 388 && sy < 453; }

// The circles as columns, for the test of each circle against all others four at a time; kept is -1 for a circle
// not removed, 0 for a removed one and for the lanes past the last.
constexpr int CIRCLE_WORDS = (MAX_RADAR_KOR + 63) / 64;
struct circle_columns_t {
    alignas(16) float x[MAX_RADAR_KOR + 4], y[MAX_RADAR_KOR + 4], radius[MAX_RADAR_KOR + 4];
    alignas(16) int32_t kept[MAX_RADAR_KOR + 4];
};
circle_columns_t circle_columns;

using lanes_f = float __attribute__((vector_size(16)));
using lanes_i = int32_t __attribute__((vector_size(16)));

// The bits (circle j at bit j - 1) of the circles other than i, not removed, that circle i of centre (cx, cy) and
// radius r meets or touches: the pair test's d2 <= (r + rj)^2 in the same operations, so the same verdicts.
void circles_meeting(int n, int i, float cx, float cy, float r, uint64_t (&meeting)[CIRCLE_WORDS]) {
    const circle_columns_t& c = circle_columns;
    const lanes_f vx = {cx, cx, cx, cx}, vy = {cy, cy, cy, cy}, vr = {r, r, r, r};
    for (int w = 0; w < CIRCLE_WORDS; ++w) {
        uint64_t word = 0;
        for (int k = w * 64; k < std::min(n, w * 64 + 64); k += 4) {
            lanes_f x, y, rj;
            lanes_i kept;
            std::memcpy(&x, c.x + k, sizeof x);
            std::memcpy(&y, c.y + k, sizeof y);
            std::memcpy(&rj, c.radius + k, sizeof rj);
            std::memcpy(&kept, c.kept + k, sizeof kept);
            const lanes_f dx = vx - x, dy = vy - y, s = vr + rj;
            const lanes_i hit = (dx * dx + dy * dy <= s * s) & kept;
            word |= uint64_t(_mm_movemask_ps(__m128(hit))) << (k % 64);
        }
        meeting[w] = word;
    }
    meeting[(i - 1) / 64] &= ~(uint64_t(1) << ((i - 1) % 64));
}

bool same_bits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// What the removal reads of a circle.
bool same_circle(const RadarKorTipus& a, const RadarKorTipus& b) {
    return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.radius, b.radius) && a.removed == b.removed &&
           a.first == b.first && a.last == b.last;
}

bool came_as_kept(int n, int m) {
    const kept_removal_t& k = kept_removal;
    if (k.boundary != StarmapRadarFlottaHatar || k.circles.size() != size_t(n) || k.marks.size() != size_t(m))
        return false;
    for (int i = 0; i < n; ++i)
        if (!same_circle(RadarKorok[i + 1], k.circles[size_t(i)])) return false;
    // A mark has no padding: its bytes are its fields.
    static_assert(sizeof(RadarPontTipus) == 12);
    return m == 0 || std::memcmp(RadarPontok + 1, k.marks.data(), sizeof(RadarPontTipus) * size_t(m)) == 0;
}

// The marks inside other circles removed, the circles swallowed by a larger one or ringed by equal planet circles
// removed: each circle against every other in number order.
void remove_covered(int n) {
    circle_columns_t& columns = circle_columns;
    for (int k = 0; k < n; ++k) {
        const RadarKorTipus& kor = RadarKorok[k + 1];
        columns.x[k] = kor.x;
        columns.y[k] = kor.y;
        columns.radius[k] = kor.radius;
        columns.kept[k] = kor.removed ? 0 : -1;
    }
    // The lanes past the last circle meet nothing.
    for (int k = n; k < (n + 3) / 4 * 4; ++k) {
        columns.x[k] = columns.y[k] = columns.radius[k] = 0;
        columns.kept[k] = 0;
    }
    std::vector<Iv> ivek;
    for (int i = 1; i <= n; ++i) {
        RadarKorTipus& ki = RadarKorok[i];
        if (ki.removed) continue;
        ++circle_tests;
        const float cx = ki.x, cy = ki.y, r = ki.radius;
        ivek.clear();
        // Only circle j itself changes while j is looked at, so the circles that meet circle i are known before.
        uint64_t meeting[CIRCLE_WORDS];
        circles_meeting(n, i, cx, cy, r, meeting);
        for (int w = 0; w < CIRCLE_WORDS; ++w)
            for (uint64_t bits = meeting[w]; bits; bits &= bits - 1) {
                const int j = w * 64 + std::countr_zero(bits) + 1;
                RadarKorTipus& kj = RadarKorok[j];
                const float d2 = tav2_star3d_radar(cx, cy, kj.x, kj.y), rj = kj.radius;
                if (r <= rj || (r - rj) * (r - rj) + 1 <= d2) {
                    jelek_torlese(j, true, cx, cy, r * r - 1);
                } else {
                    jelek_torlese(j, false, 0, 0, 0);
                    kj.removed = 1;
                    columns.kept[j - 1] = 0;
                }
                if (d2 <= r * r && r == rj && i <= StarmapRadarFlottaHatar && j <= StarmapRadarFlottaHatar &&
                    d2 > 0.01f) {
                    const float d = std::sqrt(d2);
                    float a = std::acos(std::clamp((kj.x - cx) / d, -1.0f, 1.0f));
                    if (kj.y - cy < 0) a = 2 * PI_F - a;
                    const float wd = std::acos(std::clamp(d / 2 / r, -1.0f, 1.0f));
                    if (a < wd) a += 2 * PI_F;
                    ivek.push_back({a - wd, a + wd});
                }
            }
        if (ivek.size() >= 3 && korbeer(ivek)) {
            jelek_torlese(i, false, 0, 0, 0);
            ki.removed = 1;
            columns.kept[i - 1] = 0;
        }
    }
}

} // namespace

void RadarRangeKi() {
    std::vector<int> lista;
    for (int r = 1; r <= std::clamp<int>(ProgramPlayers2, 0, 18); ++r)
        if (r == EN || (EN >= 0 && EN <= 18 && Viszony[EN][r].vSzovetsegiAllapot == 5)) lista.push_back(r);
    GetENRadarKifejlesztve();
    HanyRadarPont = 0;
    HanyRadarKor = 0;
    if (OptionsKellRadarRange)
        for (int i = 0; i < gomb_bolygok(); ++i) HideObj(&RRange[i]);
    for (const int a : lista)
        for (int p = 1; p <= BolygokSzama(); ++p) {
            const BolygoTipus& b = Bolygok[p];
            if (b.pRadarRange == 0 || b.pRadarRange == 2) continue;
            if (b.pTulaj == a || b.pRadarRange > 1) RadarRangeReszKi(p, b.px, b.py, bolygo_hatotav(b));
        }
    StarmapRadarFlottaHatar = HanyRadarKor;
    StarmapRadarFlottaHatarParticle = HanyRadarPont;
    // Fleets past the 16-bit source field cannot be named by a circle.
    for (int f = 1; f <= std::min<int>(OsszHanyFlotta, 32767); ++f) {
        const FlottaTipus& fl = Flottak[f];
        if (fl.fTulaj == SZABAD_FLOTTA) continue;
        const bool sajat = fl.fTulaj == EN && !(fl.fFlags & fSpecAtiranyitott);
        const bool kovetett = f == StoryAdat.ScoutFleet && !(fl.fAllapot & fHidden);
        if ((sajat || kovetett) && fl.fRadar > 0) RadarRangeReszKi(-f, fl.fx, fl.fy, fl.fRadar);
    }
    CopyRadarParticles();
}

void RadarRangeReszKi(int source, float x, float y, float r) {
    if (HanyRadarKor >= MAX_RADAR_KOR) return;
    const int n = ++HanyRadarKor;
    RadarKorTipus& k = RadarKorok[n];
    const int m = r >= 70 ? 4 : r >= 35 ? 3 : 2;
    k = RadarKorTipus{x, y, r, 0, uint16_t(HanyRadarPont + 1), uint16_t(std::min(HanyRadarPont + 8 * m, MAX_RADAR_PONT)),
                      int16_t(source)};
    const float h = PI_F / float(4 * m);
    for (int l = 1; l <= m; ++l) {
        const float t = h / 2 + float(l - 1) * h, c = r * std::cos(t), s = r * std::sin(t);
        const float pontok[8][2] = {{x + c, y + s}, {x + c, y - s}, {x - c, y + s}, {x - c, y - s},
                                    {x + s, y + c}, {x + s, y - c}, {x - s, y + c}, {x - s, y - c}};
        for (const auto& p : pontok) AddRadarParticle(source, n, p[0], p[1]);
    }
}

void AddRadarParticle(int source, int circle, float x, float y) {
    if (HanyRadarPont >= MAX_RADAR_PONT) return;
    RadarPontok[++HanyRadarPont] = RadarPontTipus{x, y, int16_t(circle), int16_t(source)};
}

void CopyRadarParticles() {
    const int n = std::clamp<int>(HanyRadarKor, 0, MAX_RADAR_KOR);
    const int marks = std::clamp<int>(HanyRadarPont, 0, MAX_RADAR_PONT);
    kept_removal_t& kept = kept_removal;
    circle_tests = 0;
    if (came_as_kept(n, marks)) {
        for (int i = 0; i < n; ++i) RadarKorok[i + 1].removed = kept.removed[size_t(i)];
        for (int p = 0; p < marks; ++p) RadarPontok[p + 1].circle = kept.mark_circle[size_t(p)];
    } else {
        kept.boundary = StarmapRadarFlottaHatar;
        kept.circles.assign(RadarKorok + 1, RadarKorok + 1 + n);
        kept.marks.assign(RadarPontok + 1, RadarPontok + 1 + marks);
        remove_covered(n);
        kept.removed.resize(size_t(n));
        kept.mark_circle.resize(size_t(marks));
        for (int i = 0; i < n; ++i) kept.removed[size_t(i)] = RadarKorok[i + 1].removed;
        for (int p = 0; p < marks; ++p) kept.mark_circle[size_t(p)] = RadarPontok[p + 1].circle;
    }

    HanyRadarRangeElem = 0;
    const uint32_t dim = uint32_t(int(255 - starmaperosseg * 255)) << 24;
    for (int m = 1; m <= HanyRadarPont && HanyRadarRangeElem + 1 < MAX_RADAR_RESZECSKE; ++m) {
        const RadarPontTipus& p = RadarPontok[m];
        if (p.circle == 0) continue;
        PARTICLETYPE& q = RadarRange[HanyRadarRangeElem++];
        const PONTTYPE s = StarmapScenePoint(0, p.x, p.y);
        q.pos[0] = s.x;
        q.pos[1] = s.y;
        q.pos[2] = s.z;
        q.color = dim + (p.circle > StarmapRadarFlottaHatar ? StarmapSzin(0, 64, 192) : StarmapSzin(255, 0, 0));
        q.size = starmapszorzo * 1.3f;
    }

    const float T = StarmapZoom <= 580 ? 1 : std::clamp(1 - (StarmapZoom - 580) / 10, 0.0f, 1.0f);
    StarmapRadarRangeAtlatszosagSzorzoBolygoBezoomolasMiatt = T;
    int c = 0;
    if (OptionsKellRadarRange) {
        for (int i = 1; i <= HanyRadarKor; ++i) {
            const RadarKorTipus& k = RadarKorok[i];
            if (k.removed) continue;
            if (i <= StarmapRadarFlottaHatar) {
                if (k.source >= 1 && k.source <= gomb_bolygok()) gomb(&RRange[k.source - 1], T);
                continue;
            }
            // Fleet circles beyond the prepared sphere slots have no sphere.
            if (gomb_bolygok() + c >= STAR3D_SPHERE_SLOTS) continue;
            meshid* h = &RRange[gomb_bolygok() + c++];
            const PONTTYPE s = StarmapScenePoint(0, k.x, k.y);
            MoveObj(h, s.x, s.y, s.z);
            const float meret = k.radius * 0.05f / 50 * starmapszorzo;
            ScaleObja(h, meret, meret, meret);
            gomb(h, T);
        }
        for (int i = gomb_bolygok() + c; i < STAR3D_SPHERE_SLOTS; ++i) HideObj(&RRange[i]);
    }
    FStars[2].count = HanyRadarRangeElem;
}

long StarmapRadarCircleTests() { return circle_tests; }

void GFX_StarmapRadar() {
    if (spacewarelfade >= 1 || Atlepes || Belep) return;
    if (SelfPlaying && !(DemoMode_Mode == 3 && !KilepesElott3)) return;
    const float k = 8 * spacewarelfade + 1;
    const int b = int((1 - spacewarelfade) * 255);
    const int villogo = b * AktIdo100Szazalek / 100;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& fl = Flottak[f];
        // Unlike the map's marks, an always visible fleet that is hidden stays off the radar map.
        const bool latja = EN >= 0 && EN <= 18 && (fl.fLathato[EN] & 1);
        const bool mutat = (fl.fMindigLathato() || MultiModes_AlarmShows(f) || latja) && !(fl.fAllapot & fHidden);
        if (fl.fTulaj == SZABAD_FLOTTA || !(mutat || DEBUGX)) continue;
        const float sx = terkep_x(fl.fx, k), sy = terkep_y(fl.fy, k);
        if (!ablakban(sx, sy)) continue;
        const int alpha = f == AktFleet && StarmapMode == 2 ? villogo : b;
        DDFillToScreen3dt(int(sx) - 1, int(sy) - 1, 2, 1, fl.fTulaj + 15, uint8_t(alpha), false);
    }
    for (int p = 1; p <= BolygokSzama(); ++p) {
        const BolygoTipus& bo = Bolygok[p];
        if (!StarmapBolygoIsmert(bo)) continue;
        const float sx = terkep_x(bo.px, k), sy = terkep_y(bo.py, k);
        if (!ablakban(sx, sy)) continue;
        const int alpha = p == AktPlanet && StarmapMode == 1 ? villogo : b;
        DDFillToScreen3dt(int(sx) - 1, int(sy) - 1, 2, 2, bo.pTulaj ? bo.pTulaj + 15 : 12, uint8_t(alpha), false);
    }
    if (spacewarelfade == 0) {
        get_radarpos(-320, -220, &lastfrom1[0], &lastfrom1[1]);
        get_radarpos(320, -220, &lastto1[0], &lastto1[1]);
        get_radarpos(-320, 240, &lastfrom2[0], &lastfrom2[1]);
        get_radarpos(320, 240, &lastto2[0], &lastto2[1]);
    }
    HatarX1 = 274;
    HatarX2 = 365;
    HatarY1 = 388;
    HatarY2 = 452;
    HatarXm = 92;
    HatarYm = 65;
    const float* sarkok[4] = {lastfrom1, lastto1, lastfrom2, lastto2};
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = terkep_x(sarkok[i][0], k);
        y[i] = terkep_y(sarkok[i][1], k);
    }
    const uint8_t szin = uint8_t(int((1 - spacewarelfade) * 255));
    LineClip(x[0], y[0], x[1], y[1], 1, szin);
    LineClip(x[0], y[0], x[2], y[2], 1, szin);
    LineClip(x[2], y[2], x[3], y[3], 1, szin);
    LineClip(x[1], y[1], x[3], y[3], 1, szin);
    const int w = (QTV_WINDOW_WIDTH * 480 / std::max(QTV_WINDOW_HEIGHT, 1) - 640) / 2;
    HatarX1 = -w;
    HatarX2 = w + 639;
    HatarY1 = 0;
    HatarY2 = 479;
    HatarXm = HatarX2 - HatarX1 + 1;
    HatarYm = 480;
}
