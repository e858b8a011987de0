// The lightning bolt effect; see the header.
#include "sources_base/draw3d/villam.h"

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate_lines.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/space_battle/spwrout.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Animates and draws a jagged bolt between two points. alappontok holds the rest positions on the
// straight line, pontok the displaced points that are drawn, and sebessegek the drift of each; the
// w of a drawn point carries its colour. create fills the three arrays, each Refresh moves and
// recolours the points by one step, and Update draws them without moving them. A hanypont of 0
// marks a bolt without arrays, on which Refresh and Update do nothing. The textures are shared by
// all bolts.
textureDescriptor_ *kekvillamtexture, *kekflaretexture, *zoldvillamtexture, *zoldflaretexture;
textureDescriptor_ *villamtexture, *flaretexture;

namespace {

// The reset of the texture table destroys its records, so these pointers must be dropped too;
// loadtextures then requests them again.
QTV_AT_START(Legacy_RegisterReset([] {
    kekvillamtexture = kekflaretexture = zoldvillamtexture = zoldflaretexture = nullptr;
    villamtexture = flaretexture = nullptr;
}));

constexpr uint32_t VEGPONT_SZIN = 0x80FFFFFF; // half-transparent white

// A grey of the bolt's brightness with alpha 0x80. A brightness above 1 would spill into the next channel: the
// level is kept within a byte.
uint32_t szurke(bool vilagos, float erosseg) {
    // A dark step gives level 0. On a bright one a draw of 72 gives 200, and with erosseg 0.5 the
    // level is 100, colour 0x80646464.
    const int alap = vilagos ? 128 + presentation_random(128) : 0;
    const uint32_t c = uint32_t(std::clamp(int(float(alap) * erosseg), 0, 255));
    return 0x80000000u | c << 16 | c << 8 | c;
}

PONTTYPE pontAranyban(const PONTTYPE& start, const PONTTYPE& irany, float p) {
    PONTTYPE q = irany;
    mulvektor(&q, p);
    addvektor(&start, &q);
    q.w = start.w;
    return q;
}

} // namespace

void randomvektor(PONTTYPE* out, float length) {
    const int r1 = presentation_random(100);
    const int r2 = presentation_random(100);
    const int r3 = presentation_random(100);
    *out = {float(r1 - 50), float(r2 - 50), float(r3 - 50), 0};
    normalizevektor(out);
    mulvektor(out, length);
}

// Crosses random unit vectors with the direction, which gives a vector at right angles to both.
// out must not be the direction itself, because a repeated attempt reads the direction after out
// was written.
void randommerolegesvektor(PONTTYPE* out, const PONTTYPE* direction, float length) {
    // A draw along the direction (or the zero draw) has no part across it: draw again, and after a few misses go
    // across a fixed axis, so that the result always has its length.
    const auto length2 = [](const PONTTYPE& v) { return v.x * v.x + v.y * v.y + v.z * v.z; };
    // Scaled by the squared length of the direction, so the test depends on the angle alone: the
    // sine between draw and direction must exceed 0.001.
    const float least = 1e-6f * length2(*direction);
    for (int attempt = 0;; ++attempt) {
        if (attempt == 8) {
            // Taking X only when the direction's x is smaller than its y keeps the axis from being
            // parallel to it: a direction along X gets Y, one along Y gets X.
            const PONTTYPE axis = std::fabs(direction->x) < std::fabs(direction->y) ? PONTTYPE{1, 0, 0, 0}
                                                                                     : PONTTYPE{0, 1, 0, 0};
            vektormul(&axis, direction, out);
            break;
        }
        PONTTYPE r;
        randomvektor(&r, 1.0f);
        vektormul(&r, direction, out);
        if (length2(*out) > least) break;
    }
    out->w = 0;
    normalizevektor(out);
    mulvektor(out, length);
}

void loadtextures() {
    char mentett[sizeof TextureDir];
    std::memcpy(mentett, TextureDir, sizeof TextureDir);
    // loadtexture builds its path from the global TextureDir, so the folder is swapped for these
    // requests and must be restored before returning. Both flare requests have the same path and
    // share one record.
    std::strcpy(TextureDir, "textures/spacewar/");
    if (!kekvillamtexture) kekvillamtexture = loadtexture("villam.bmp", 0);
    if (!kekflaretexture) kekflaretexture = loadtexture("flare.bmp", 0);
    if (!zoldvillamtexture) zoldvillamtexture = loadtexture("villam2.bmp", 0);
    if (!zoldflaretexture) zoldflaretexture = loadtexture("flare.bmp", 0);
    std::memcpy(TextureDir, mentett, sizeof TextureDir);
    if (!villamtexture) villamtexture = kekvillamtexture;
    if (!flaretexture) flaretexture = kekflaretexture;
}

villam::villam() { init(); }

villam::~villam() { release(); }

// Overwrites the array pointers without freeing them, so it may run only on a bolt that holds
// none.
void villam::init() {
    hanypont = 0;
    alappontok = sebessegek = pontok = nullptr;
    amplitudo = 0;
    irany = {};
    vastagsag = erosseg = fregmentaltsag = textureeltolas = flareMeret = 0;
}

// Can be called repeatedly, and it makes the bolt ready for another create.
void villam::release() {
    delete[] alappontok;
    delete[] sebessegek;
    delete[] pontok;
    alappontok = sebessegek = pontok = nullptr;
    hanypont = 0;
}

bool villam::create(int n, float vastagsag_, float erosseg_, float fregmentaltsag_, int szegmensek_, bool flare_,
                    float texturescale_, float texturespeed_, int villogas_, int ido_, int szin_,
                    const PONTTYPE* start, const PONTTYPE* end) {
    // A live bolt is refused and left unchanged; release has to come first.
    if (n < 2 || hanypont != 0) return false;
    loadtextures();
    vastagsag = vastagsag_;
    erosseg = erosseg_;
    fregmentaltsag = fregmentaltsag_;
    szegmensek = szegmensek_;
    flare = flare_;
    texturescale = texturescale_;
    texturespeed = texturespeed_;
    villogas = float(villogas_);
    ido = ido_;
    szin = szin_;
    kezdopont = *start;
    vegpont = *end;
    hanypont = n;
    alappontok = new PONTTYPE[n]();
    sebessegek = new PONTTYPE[n]();
    pontok = new PONTTYPE[n]();

    pontok[0] = *start;
    pontok[n - 1] = *end;
    pontok[0].w = pontok[n - 1].w = VEGPONT_SZIN;
    alappontok[0] = pontok[0];
    alappontok[n - 1] = pontok[n - 1];

    // With fregmentaltsag 3 and vastagsag 2 the amplitude is 6: inner points start 6 away from the
    // line, drift 1 per Refresh, and are pulled back once beyond 12.
    amplitudo = fregmentaltsag * vastagsag;
    subvectors(start, end, &irany);
    for (int i = 1; i < n - 1; ++i) {
        // The divisor is the point count: for n = 5 the inner points rest at 0.2, 0.4 and 0.6 of
        // the way. setvillampontok uses the same division.
        alappontok[i] = pontAranyban(*start, irany, float(i) / float(n));
        PONTTYPE kiteres;
        randommerolegesvektor(&kiteres, &irany, amplitudo);
        pontok[i] = alappontok[i];
        addvektor(&kiteres, &pontok[i]);
        pontok[i].w = VEGPONT_SZIN;
        randommerolegesvektor(&sebessegek[i], &irany, amplitudo / 6.0f);
    }
    return true;
}

// Moves the ends and the rest positions at once, but not the inner drawn points. Refresh brings
// those after them by 40 % of the distance per step: 100 away becomes about 60, then 36.
void villam::setvillampontok(const PONTTYPE* start, const PONTTYPE* end) {
    kezdopont = *start;
    vegpont = *end;
    subvectors(start, end, &irany);
    if (hanypont == 0) return;
    for (int i = 1; i < hanypont - 1; ++i) alappontok[i] = pontAranyban(*start, irany, float(i) / float(hanypont));
    pontok[0] = *start;
    pontok[hanypont - 1] = *end;
    pontok[0].w = pontok[hanypont - 1].w = VEGPONT_SZIN;
    alappontok[0] = pontok[0];
    alappontok[hanypont - 1] = pontok[hanypont - 1];
}

bool villam::Refresh() {
    if (hanypont == 0) return false;
    const bool vilagos = float(presentation_random(100)) >= villogas;
    const float hatar = 2.0f * amplitudo;
    for (int i = 1; i < hanypont - 1; ++i) {
        PONTTYPE& p = pontok[i];
        addvektor(&sebessegek[i], &p);
        p.w = szurke(vilagos, erosseg);
        // Squared distances are compared, which needs no root. A point that strayed too far gets a
        // new drift and keeps 0.6 of its offset, so 12.5 becomes 7.5.
        if (ponttavnegyzet(&p, &alappontok[i]) > hatar * hatar) {
            randommerolegesvektor(&sebessegek[i], &irany, amplitudo / 6.0f);
            PONTTYPE vissza;
            subvectors(&p, &alappontok[i], &vissza);
            mulvektor(&vissza, 0.4f);
            addvektor(&vissza, &p);
        }
    }
    pontok[0].w = pontok[hanypont - 1].w = szurke(vilagos, erosseg);
    // The loops below take off whole units, so the offset stays within -1..1 however long the bolt
    // lives.
    textureeltolas += texturespeed;
    while (textureeltolas > 1.0f) textureeltolas -= 1.0f;
    while (textureeltolas < -1.0f) textureeltolas += 1.0f;
    flareMeret = 4.0f * vastagsag + float(presentation_random(100)) / 100.0f * 2.0f * vastagsag;
    // A bolt that lasts for ever keeps its count: counting down without end would overflow.
    if (ido < 0) return false;
    // True just on the step that uses up the count: ido = 3 answers false, false, true. A count of
    // 0 drops to -1 here and from then on the bolt is endless.
    return ido-- == 1;
}

void villam::Update() {
    if (hanypont == 0) return;
    // Any other szin keeps the shared textures as the last coloured bolt left them.
    if (szin == 1) {
        villamtexture = kekvillamtexture;
        flaretexture = kekflaretexture;
    } else if (szin == 2) {
        villamtexture = zoldvillamtexture;
        flaretexture = zoldflaretexture;
    }
    // The spline needs an inner point for its end tangents, so two points are drawn as a straight
    // line. The third argument is the number of spans, one less than the points.
    if (szegmensek < 2 || hanypont < 3) {
        kiralyvonalhuzo(pontok, vastagsag, hanypont - 1, texturescale, textureeltolas, villamtexture);
    } else {
        // A cubic Hermite spline through the points, each span sampled szegmensek times.
        const int n = hanypont;
        std::vector<PONTTYPE> m(size_t(n), PONTTYPE{});
        for (int i = 1; i < n - 1; ++i) {
            subvectors(&pontok[i - 1], &pontok[i + 1], &m[size_t(i)]);
            mulvektor(&m[size_t(i)], 0.5f);
        }
        // Chooses the end tangent so that the curve's second derivative is zero there. It reads
        // the neighbour's tangent, so the inner ones must be computed first.
        const auto veg = [&](int a, int b, int szomszed, PONTTYPE* out) {
            subvectors(&pontok[a], &pontok[b], out);
            mulvektor(out, 1.5f);
            PONTTYPE fel = m[size_t(szomszed)];
            mulvektor(&fel, 0.5f);
            subvektor(&fel, out);
        };
        veg(0, 1, 1, &m[0]);
        veg(n - 2, n - 1, n - 2, &m[size_t(n - 1)]);

        // Each span leaves out its end, which is the next span's start, and the last point is
        // added after the loop: 5 points with szegmensek 4 give 4 * 4 + 1 = 17.
        std::vector<PONTTYPE> gorbe(size_t(n - 1) * size_t(szegmensek) + 1);
        size_t k = 0;
        for (int i = 0; i < n - 1; ++i) {
            const PONTTYPE &p0 = pontok[i], &p1 = pontok[i + 1], &m0 = m[size_t(i)], &m1 = m[size_t(i + 1)];
            for (int j = 0; j < szegmensek; ++j) {
                const float t = float(j) / float(szegmensek), t2 = t * t, t3 = t2 * t;
                const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
                // The colour is taken from the span's first point, since a packed colour cannot be
                // blended as one number.
                gorbe[k++] = {p0.x * h00 + m0.x * h10 + p1.x * h01 + m1.x * h11,
                              p0.y * h00 + m0.y * h10 + p1.y * h01 + m1.y * h11,
                              p0.z * h00 + m0.z * h10 + p1.z * h01 + m1.z * h11, p0.w};
            }
        }
        gorbe[k] = pontok[n - 1];
        kiralyvonalhuzo(gorbe.data(), vastagsag, int(gorbe.size()) - 1, texturescale, textureeltolas, villamtexture);
    }
    if (flare) kiralyflarerajzolo(&pontok[hanypont - 1], flareMeret, flaretexture);
}

// Scales about the coordinate origin. flareMeret is scaled as well because it is derived from
// vastagsag only at the next Refresh.
void villam::scale(float x) {
    vastagsag *= x;
    flareMeret *= x;
    for (int i = 0; i < hanypont; ++i) mulvektor(&pontok[i], x);
}

villamgenesis::villamgenesis(int n, float vastagsag_, float erosseg_, float fregmentaltsag_, int szegmensek_,
                             bool flare_, float texturescale_, float texturespeed_, int villogas_, int ido_, int szin_,
                             const PONTTYPE* start, const PONTTYPE* end) {
    // The result is dropped: with n below 2 the object stays an empty bolt.
    create(n, vastagsag_, erosseg_, fregmentaltsag_, szegmensek_, flare_, texturescale_, texturespeed_, villogas_,
           ido_, szin_, start, end);
}
