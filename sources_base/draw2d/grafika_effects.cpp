// Sparks, fading lines and the laser cut; the design frames; the animated panel sets; see the header.
#include "sources_base/draw2d/grafika_effects.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/pixadd.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// Animates and draws 2D effects from state kept in globals: sparks, the laser cut, three morphing
// frames and sets of flickering panels. Stepping and drawing are separate: Frissit2_Grafika moves
// the sparks and the frame phases once per call, while the draw calls queue whatever the state
// holds at that moment. Drawing also feeds the state: DrawLaser starts new sparks, the DesignKeret
// calls record the rectangle they want, and KirakFader starts hover echoes. A panel set goes
// through InitFaderDesignStruktura first, then FaderDesignFrissito for each step and KirakFader
// for each panel drawn. The handler registered at the end puts the globals back to their start
// values.
SparkTipus Sparks[SPARKS_MAX];
int32_t LaserPosX = 0, LaserPosY = 0;

// For each frame, the old values are the rectangle on show and the uj values the one last asked
// for. The phase dkm runs from 0 (fully shown) to half_pi (invisible) towards its target dkmcel.
// The dk2 and dk3 groups work the same way.
int32_t dkoldx = 0, dkoldy = 0, dkoldsz = 1, dkoldma = 1, dkujx, dkujy, dkujsz, dkujma;
float dkm = 0, dkmcel = 1.5707964f;
int32_t dk2oldx = 0, dk2oldy = 0, dk2oldsz = 1, dk2oldma = 1, dk2ujx, dk2ujy, dk2ujsz, dk2ujma;
float dk2m = 0, dk2mcel = 1.5707964f;
int32_t dk3oldx = 0, dk3oldy = 0, dk3oldsz = 1, dk3oldma = 1, dk3ujx, dk3ujy, dk3ujsz, dk3ujma;
float dk3m = 0, dk3mcel = 1.5707964f;
bool DesignKeretAzonnalMorph = false;
int32_t DesignKeret1OldKep = -1;
// Angle of the running light, advanced by 0.02 per update, so one lap takes about 314 updates.
float GfxNovelo = 0;

bool GLOBALKELLDESIGN = true;
// The last decorated panel rectangle, from which mode 5 of FadeKerettelKerekitDesign starts its
// movement.
int32_t fade_oldx = 0, fade_oldy = 0, fade_oldsz = 0, fade_oldma = 0;
float vpx1, vpy1, vpx2, vpy2, vpx3, vpy3, vpx4, vpy4;

namespace {

constexpr float half_pi = 1.5707964f;

// Each channel is masked, not clamped: 256 becomes 0 and -1 becomes 255. Callers must keep values
// within 0 to 255 if they don't want them to wrap.
uint32_t rgba(int r, int g, int b, int a) {
    return uint32_t(a & 0xFF) << 24 | uint32_t(b & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(r & 0xFF);
}

// The module's reusable point list, emptied by each call that uses it.
std::vector<pixadd_t>& points() {
    // fading_line and DrawSparks share this one list, so each must fill it and hand it over before
    // the other runs. Keeping it static lets its storage be reused.
    static std::vector<pixadd_t> list;
    return list;
}

// A spark velocity component: -0.8333 to +2.4333 in steps of 1/15.
float spark_speed() { return float((presentation_random(50) / 5.0 - 2.5) / 3.0); }

// Walks from start towards end in either direction and leaves end itself out; equal values give no
// pixels. Each pixel is 2 darker per channel than the one before, so a channel of 255 reaches 0
// after 128 pixels. Note that end comes before start in the parameters.
void fading_line(bool horizontal, int fixed, int end, int start, int r, int g, int b) {
    std::vector<pixadd_t>& list = points();
    std_reset(list);
    for (int p = start; p != end; p += end > start ? 1 : -1) {
        const float along = float(p), across = float(fixed);
        list.push_back(pixadd_t{horizontal ? along : across, horizontal ? across : along, rgba(r, g, b, 255)});
        r = std::max(r - 2, 0);
        g = std::max(g - 2, 0);
        b = std::max(b - 2, 0);
    }
    PutPixelAdditivNew(std_data(list), int(list.size()));
}

_D3DTLVERTEX screen_vertex(float x, float y, float z, uint32_t colour, float u = 0, float v = 0) {
    return _D3DTLVERTEX{x, y, z, 0.5f, colour, 0, u, v, 0, 0};
}

// --- Design frames ---

struct frame_ref {
    // References to the globals of one frame, so the helpers change those directly.
    // frame_grafika_effects fills them by position, and its lists must keep this member order.
    int32_t &oldx, &oldy, &oldsz, &oldma, &ujx, &ujy, &ujsz, &ujma;
    float &m, &mcel;
};

frame_ref frame_grafika_effects(int k) {
    if (k == 1) return {dk2oldx, dk2oldy, dk2oldsz, dk2oldma, dk2ujx, dk2ujy, dk2ujsz, dk2ujma, dk2m, dk2mcel};
    if (k == 2) return {dk3oldx, dk3oldy, dk3oldsz, dk3oldma, dk3ujx, dk3ujy, dk3ujsz, dk3ujma, dk3m, dk3mcel};
    return {dkoldx, dkoldy, dkoldsz, dkoldma, dkujx, dkujy, dkujsz, dkujma, dkm, dkmcel};
}

// Makes the requested rectangle the shown one without touching the phase. Done at half_pi the jump
// is unseen; done at any other phase the frame moves at once.
void take_request_grafika_effects(frame_ref f) {
    f.oldx = f.ujx;
    f.oldy = f.ujy;
    f.oldsz = f.ujsz;
    f.oldma = f.ujma;
}

// The 1 x 1 size marks a frame with nothing to show yet, which design_frame tests for the third
// frame. The zeroed request makes the next real rectangle count as a change. Phase and target are
// left alone.
void reset_frame(frame_ref f) {
    f.oldx = f.oldy = 0;
    f.oldsz = f.oldma = 1;
    f.ujx = f.ujy = f.ujsz = f.ujma = 0;
}

// The bar list holds 100 bars: 3 a row and 18 for the running light, so at most 27 rows are drawn.
constexpr int frame_bars = 100;
constexpr int frame_rows_max = (frame_bars - 18) / 3;

// Records the rectangle as a request but draws the one in the old values, so a change shows only
// after morph_step has faded the frame out and swapped them. It is meant to be called for each
// picture drawn, with the rectangle wanted at that time.
void design_frame(int k, int x, int y, int w, int h, int c) {
    frame_ref f = frame_grafika_effects(k);
    if (x != f.ujx || y != f.ujy || w != f.ujsz || h != f.ujma) {
        f.ujx = x;
        f.ujy = y;
        f.ujsz = w;
        f.ujma = h;
        if (k == 0 && DesignKeretAzonnalMorph)
            take_request_grafika_effects(f);
        else
            f.mcel = half_pi;
    }
    // Used up by the next call for frame 0, even if its rectangle has not changed.
    if (k == 0) DesignKeretAzonnalMorph = false;
    // The third frame stays undrawn until its first request has been taken over.
    if (k == 2 && f.oldsz == 1 && f.oldma == 1) return;

    const int X = f.oldx, Y = f.oldy - 1, W = f.oldsz, H = f.oldma + 1;
    // Visibility: 1 at phase 0, falling to 0 at half_pi.
    const double b = 1 - std::sin(double(f.m));
    // The frame widens as it fades, up to double width, and its left edge moves out, less far for
    // frame 0. With X 200, W 100 and b 0.5, W2 is 150 and X2 is 175 for frame 0 but 162 for the
    // others.
    const int W2 = int(W + W * (1 - b));
    const int X2 = k == 0 ? int(X - W2 * (1 - b) / 3) : int(float(X) - float(W2) * float(1 - b) / 2.0f);
    // A number outside the table gives black here, where the header's fills would draw nothing.
    const uint32_t colour = c >= 0 && c <= 42 ? DDColor[c] : 0;
    const float R = float(int(colour & 0xFF) * KiirStrSzinSzorzo / 100);
    const float G = float(int((colour >> 8) & 0xFF) * KiirStrSzinSzorzo / 100);
    const float B = float(int((colour >> 16) & 0xFF) * KiirStrSzinSzorzo / 100);
    const int alpha = k == 2 ? 255 : 0;
    const uint32_t black = rgba(0, 0, 0, alpha);

    _D3DTLVERTEX list[2 * frame_bars];
    int count = 0;
    const bool lines = k == 2;
    // Further entries are dropped once the list is full. SzinesVonal writes two vertices per entry
    // and raises count, hence the doubled array size.
    auto add = [&](float x1, float y1, uint32_t c1, float x2, float y2, uint32_t c2) {
        if (count < frame_bars) SzinesVonal(list, &count, x1, y1, c1, x2, y2, c2);
    };
    const int t = int(W2 / 10.0);
    const float half = float(H) / 2.0f;
    for (int i = 0; i < std::min(H, frame_rows_max); ++i) {
        // Rows are darkest at the top and bottom and brightest in the middle: with H 20, row 5
        // gets half of b and row 10 all of it. The colour is halved again below, which keeps the
        // fill dimmer than the running light.
        const double fr = (1 - std::fabs(half - i) / half) * b;
        const uint32_t row = rgba(int(R * fr / 2), int(G * fr / 2), int(B * fr / 2), alpha);
        const float yi = float(Y + i);
        // The third frame stores a row as lines with both ends at the same y; the others store
        // opposite corners of bars one pixel high, which go to line3.
        if (lines) {
            add(float(X2), yi, black, float(X2 + t), yi, row);
            add(float(X2 + t), yi, row, float(X2 + W2 - t), yi, row);
            add(float(X2 + W2 - t), yi, row, float(X2 + W2), yi, black);
        } else {
            add(float(X2), yi, row, float(X2 + t), yi + 1, black);
            add(float(X2 + t), yi, row, float(X2 + W2 - t), yi + 1, row);
            add(float(X2 + W2 - t), yi, black, float(X2 + W2), yi + 1, row);
        }
    }
    const int Xr = X2 + W2 - 1, Bo = Y + H - 1;
    // Quarter points of the horizontal edges between the 4 pixels left for each corner. With W2
    // 108 they are 25, 50 and 75.
    const int q = (W2 - 8) / 4, hf = (W2 - 8) / 2, q3 = (3 * (W2 - 8)) / 4;
    // The order matters because the index sets the phase of the light. The pieces start at the
    // right end of the top edge and go anticlockwise: top, left, bottom, right, with two small
    // steps at each corner.
    const int run[18][4] = {
        {X2 + 4 + q3, Y, X2 + W2 - 4, Y + 1},     {X2 + 4 + hf, Y, X2 + 4 + q3, Y + 1},
        {X2 + 4 + q, Y, X2 + 4 + hf, Y + 1},      {X2 + 4, Y, X2 + 4 + q, Y + 1},
        {X2 + 4, Y + 1, X2 + 2, Y + 2},           {X2 + 1, Y + 2, X2 + 2, Y + 3},
        {X2, Y + 3, X2 + 1, Y + H - 3},           {X2 + 1, Bo - 2, X2 + 2, Bo - 1},
        {X2 + 4, Bo - 1, X2 + 2, Bo},             {X2 + 4, Bo, X2 + 4 + q, Bo + 1},
        {X2 + 4 + q, Bo, X2 + 4 + hf, Bo + 1},    {X2 + 4 + hf, Bo, X2 + 4 + q3, Bo + 1},
        {X2 + 4 + q3, Bo, X2 + W2 - 4, Bo + 1},   {Xr - 3, Bo - 1, Xr - 1, Bo},
        {Xr - 1, Bo - 2, Xr, Bo - 1},             {Xr, Y + 3, Xr + 1, Y + H - 3},
        {Xr - 1, Y + 2, Xr, Y + 3},               {Xr - 3, Y + 1, Xr - 1, Y + 2},
    };
    for (int j = 0; j < 18; ++j) {
        // Neighbouring pieces are 20 degrees apart. As GfxNovelo grows, the brightest point moves
        // to lower indexes, so the light runs clockwise, one piece in about 17 updates.
        const double kk = b * std::fmod((std::sin(GfxNovelo + 2 * M_PI * j / 18) + 1) / 2, 1.0);
        const uint32_t light = rgba(int(R * kk), int(G * kk), int(B * kk), alpha);
        const int* p = run[j];
        if (!lines) {
            // Pieces go to line3 as bars; the two branches below flatten them to lines instead.
            // Wide pieces take their second y and tall ones their first x. The differences need
            // abs because some corner steps run right to left.
            add(float(p[0]), float(p[1]), light, float(p[2]), float(p[3]), light);
        } else if (std::abs(p[2] - p[0]) >= std::abs(p[3] - p[1])) {
            add(float(p[0]), float(p[3]), light, float(p[2]), float(p[3]), light);
        } else {
            add(float(p[0]), float(p[1]), light, float(p[0]), float(p[3]), light);
        }
    }
    if (lines)
        line2d(list, count, false, true);
    else
        line3(list, nullptr, count, false, true);
}

// One step of a frame's fade. A change takes 32 steps of 0.05 out to half_pi, where the rectangle
// is swapped, and 32 back to 0. A request made while fading in turns the phase round from where it
// stands, so brightness does not jump.
void morph_step(frame_ref f) {
    if (f.m < f.mcel) {
        f.m = float(double(f.m) + 0.05);
        // Overshoot is cut to the exact target, as the final branch relies on phase and target
        // being equal. The swap happens here because the frame is invisible at this phase.
        if (f.m >= f.mcel) {
            f.m = f.mcel;
            take_request_grafika_effects(f);
            f.mcel = 0;
        }
    } else if (f.m > f.mcel) {
        f.m = float(double(f.m) - 0.05);
        if (f.m <= f.mcel) f.m = f.mcel;
    } else {
        // A frame whose shown left edge is 0 keeps fading in from invisible, over and over.
        f.m = half_pi;
        // Other frames stay at rest here: both values are normally 0, and taking the request again
        // changes nothing. If a new request came while the phase stood at half_pi, both are
        // half_pi and the request is taken here unseen.
        if (f.oldx != 0) {
            f.m = f.mcel;
            take_request_grafika_effects(f);
            f.mcel = 0;
        }
    }
}

// --- Panel decorations ---

constexpr int decoration_lines = 500;

} // namespace

// --- Sparks, fading lines and the laser cut ----------------------------------------------------------------------

void AddSpark(float x, float y, int r, int g, int b) {
    // One call starts up to 10 sparks in free slots. With the table full it starts fewer or none,
    // and living sparks are never overwritten.
    int started = 0;
    for (int i = 0; i < SPARKS_MAX && started < 10; ++i) {
        SparkTipus& s = Sparks[i];
        if (s.alive) continue;
        s.x = x;
        s.y = y;
        s.r = r;
        s.g = g;
        s.b = b;
        s.vx = spark_speed();
        s.vy = spark_speed();
        s.alive = true;
        ++started;
    }
}

void UpdateSparks() {
    for (SparkTipus& s : Sparks) {
        if (!s.alive) continue;
        s.x += s.vx;
        s.y += s.vy;
        s.r -= 3;
        s.g -= 3;
        s.b -= 3;
        // Drag and gravity act after the move, so a spark's first step uses its full starting
        // speed. The fall speed settles near 0.57 pixels a step, where 0.07 of it equals the added
        // 0.04.
        s.vx = float(s.vx * 0.93);
        s.vy = float(s.vy * 0.93 + 0.04);
        s.r = std::max(s.r, 0);
        s.g = std::max(s.g, 0);
        s.b = std::max(s.b, 0);
        // A spark ends when its colour sum drops below 50: white lasts 80 steps, pure 255 red 69.
        // It also ends near the edge, which keeps drawn sparks on the 640 x 480 screen.
        if (s.r + s.g + s.b < 50 || s.x < 1 || s.x > 638 || s.y < 1 || s.y > 478) s.alive = false;
    }
}

// Changes no spark, so drawing more often than updating does not speed them up.
void DrawSparks() {
    std::vector<pixadd_t>& list = points();
    std_reset(list);
    for (const SparkTipus& s : Sparks)
        if (s.alive) list.push_back(pixadd_t{s.x, s.y, rgba(s.r, s.g, s.b, 0)});
    PutPixelAdditivNew(std_data(list), int(list.size()));
}

void DrawFadingLineH(int y, int end, int start, int r, int g, int b) { fading_line(true, y, end, start, r, g, b); }

void DrawFadingLineV(int x, int end, int start, int r, int g, int b) { fading_line(false, x, end, start, r, g, b); }

// Draws one moment of cutting a rectangle out, with t as progress from 0 to 1. It also adds
// sparks, so the number of draws affects how fast the spark table fills.
void DrawLaser(int x, int y, int w, int h, int r, int g, int b, float t) {
    // Beams and glows fade in over the first tenth of t and out over the last: t 0.05 gives f 127
    // and opacity 128. Beyond 0 to 1, f passes 255 and the opacity wraps.
    int f = 0;
    if (t < 0.1)
        f = int((0.1 - t) * 2550);
    else if (t > 0.9)
        f = int((0.1 - (1 - t)) * 2550);
    const int opacity = (255 - f) & 0xFF;

    struct point_t {
        float x, y;
    };
    // The cutting points, one per side in the order top, bottom, left, right. All move clockwise
    // and go from one corner to the next as t runs from 0 to 1.
    const point_t P[4] = {{x + w * t, float(y)},
                          {x + w * (1 - t), float(y + h)},
                          {float(x), y + h * (1 - t)},
                          {float(x + w), y + h * t}};
    // Each trail is brightest at its cutting point and fades back towards the corner that point
    // set out from.
    DrawFadingLineH(y, x, int(P[0].x), r, g, b);
    DrawFadingLineH(y + h, x + w, int(P[1].x), r, g, b);
    DrawFadingLineV(x, y + h, int(P[2].y), r, g, b);
    DrawFadingLineV(x + w, y, int(P[3].y), r, g, b);

    // The beams have a fifth of the colour plus a fresh random 0 to 14 per channel, which makes
    // them flicker: 255 gives 51 to 65.
    const int br = r / 5 + presentation_random(15);
    const int bg = g / 5 + presentation_random(15);
    const int bb = b / 5 + presentation_random(15);
    const uint32_t beam = rgba(br, bg, bb, opacity), dim = rgba(br / 2, bg / 2, bb / 2, opacity);
    _D3DTLVERTEX beams[24];
    // The beams are drawn from the laser position and again at half brightness from one pixel left
    // and one pixel above, which thickens them. Three sources and four points make the 12 lines.
    const point_t sources[3] = {{float(LaserPosX), float(LaserPosY)},
                                {float(LaserPosX - 1), float(LaserPosY)},
                                {float(LaserPosX), float(LaserPosY - 1)}};
    for (int s = 0; s < 3; ++s)
        for (int p = 0; p < 4; ++p) {
            const uint32_t c = s == 0 ? beam : dim;
            beams[2 * (4 * s + p)] = screen_vertex(sources[s].x, sources[s].y, 1.0f, c);
            beams[2 * (4 * s + p) + 1] = screen_vertex(P[p].x, P[p].y, 1.0f, c);
        }
    line2d(beams, 12, false, true);

    setactivetexture(laservago);
    for (const point_t& p : P) {
        AddSpark(float(int(p.x)), float(int(p.y)), r, g, b);
        const int s = presentation_random(10);
        // Half sizes of the glow: 10 to 16 pixels for the coloured square and 3 to 9 for the white
        // one over it. Both come from the same random number, so they pulse together.
        const int so = int((s + 15) / 1.5), si = int((s + 5) / 1.5);
        _D3DTLVERTEX glow[12];
        const int sizes[2] = {so, si};
        const uint32_t colours[2] = {rgba(r, g, b, opacity), rgba(255, 255, 255, opacity)};
        for (int q = 0; q < 2; ++q) {
            const float d = float(sizes[q]);
            const uint32_t c = colours[q];
            _D3DTLVERTEX* v = glow + 6 * q;
            v[0] = screen_vertex(p.x - d, p.y - d, 0.5f, c, 0, 0);
            v[1] = screen_vertex(p.x + d, p.y - d, 0.5f, c, 1, 0);
            v[2] = screen_vertex(p.x + d, p.y + d, 0.5f, c, 1, 1);
            v[3] = screen_vertex(p.x - d, p.y - d, 0.5f, c, 0, 0);
            v[4] = screen_vertex(p.x - d, p.y + d, 0.5f, c, 0, 1);
            v[5] = screen_vertex(p.x + d, p.y + d, 0.5f, c, 1, 1);
        }
        // Two squares of two triangles each, 12 vertices in all.
        polygons(glow, 4, 1);
    }
}

// --- Design frames -----------------------------------------------------------------------------------------------

void DesignKeret1(int x, int y, int w, int h, int colour) { design_frame(0, x, y, w, h, colour); }
void DesignKeret2(int x, int y, int w, int h, int colour) { design_frame(1, x, y, w, h, colour); }
void DesignKeret3(int x, int y, int w, int h, int colour) { design_frame(2, x, y, w, h, colour); }

// The update step for sparks and design frames; FaderDesignFrissito is separate and is called per
// set.
void Frissit2_Grafika() {
    UpdateSparks();
    // When AktKep changes, the old rectangles and requests are dropped before the phases move, so
    // a frame does not morph from a place on the previous screen.
    if (AktKep != DesignKeret1OldKep) {
        DesignKeret1OldKep = AktKep;
        for (int k = 0; k < 3; ++k)
            reset_frame(frame_grafika_effects(k));
    }
    for (int k = 0; k < 3; ++k)
        morph_step(frame_grafika_effects(k));
    GfxNovelo = float(GfxNovelo + 0.02);
}

// --- Animated panel sets -----------------------------------------------------------------------------------------

void InitFaderDesignStruktura(faderstruktura* set) {
    if (!set) return;
    for (int i = 0; i < FADER_PANELS; ++i) {
        set->offsetu[i] = set->offsetv[i] = 0;
        // Steps until the first flicker, spread at random so the panels do not flicker together.
        set->villogasvissza[i] = float(presentation_random(1000));
        set->villogas[i] = 0;
        set->fenyesseg[i] = 0;
        // Scroll speed of 1/30 to 10/30 per step, added to offsetv.
        set->sebesseg[i] = float((presentation_random(10) + 1) / 30.0);
        set->hoverindult[i] = 0;
        set->hover[i] = 0;
    }
    // No panel has the hover yet; -1 matches no panel number.
    set->hovered = -1;
    set->masodik = -1;
    set->ido = 0;
}

void FaderDesignFrissito(faderstruktura* set) {
    if (!set) return;
    set->ido = float(set->ido + 0.003);
    for (int i = 0; i < FADER_PANELS; ++i) {
        // A hover echo dies away in about 100 steps. It has to end at exactly 0, because
        // KirakFader compares with 0 before starting another.
        if (set->hover[i] > 0) set->hover[i] = std::max(float(set->hover[i] - 0.01), 0.0f);
        // During a flicker the strength gains 0.1 and loses 0.02 in the same step, so it climbs
        // from 0 past 1 in 13 steps. Once the flicker ends it sinks by 0.02 a step. The jitter of
        // -50 to 49 shakes the texture along the axis chosen for this flicker.
        if (set->villogashossz[i] > 0) {
            if (set->villogas[i] < 1) set->villogas[i] = float(set->villogas[i] + 0.1);
            const int jitter = presentation_random(100) - 50;
            if (set->tengely[i] == 0) set->offsetv[i] += float(jitter);
            if (set->tengely[i] == 1) set->offsetu[i] += float(jitter);
        }
        if (set->villogas[i] > 0) set->villogas[i] = std::max(float(set->villogas[i] - 0.02), 0.0f);
        // A panel alternates between a pause, counted in villogasvissza, and a flicker, counted in
        // villogashossz.
        if (set->villogasvissza[i] > 0) {
            set->villogasvissza[i] -= 1;
            // The equality test works because the pause is a whole number lowered by 1. The
            // flicker then lasts 50 to 99 steps, on axis 0 (v) or 1 (u).
            if (set->villogasvissza[i] == 0) {
                set->villogashossz[i] = float(presentation_random(50) + 50);
                set->tengely[i] = presentation_random(2);
            }
        } else {
            if (set->villogashossz[i] > 0) set->villogashossz[i] -= 1;
            // The flicker is over, or there was none: the next pause is 1000 to 1999 steps.
            if (set->villogashossz[i] <= 0) set->villogasvissza[i] = float(presentation_random(1000) + 1000);
        }
        set->offsetv[i] += set->sebesseg[i];
        // Brightness rests at 0.9 and rises with the flicker to nearly 2.
        set->fenyesseg[i] = float(set->villogas[i] * (GLOBALKELLDESIGN ? 1 : 0) + 0.9);
    }
}

void KirakFader(int n, faderstruktura* set, float x, float y, float w, float h, float r, float g, float b, float a,
                float r2, float g2, float b2, float a2, bool flag, float scaleu, float scalev) {
    // A negative panel number would index before the set.
    if (!set || n < 0 || n >= FADER_PANELS) return;
    // Clears this panel's two marks on each draw, before it is put on screen.
    set->torolA[n] = 0;
    set->torolB[n] = 0;
    const bool design = GLOBALKELLDESIGN;
    FadeKerettelKerekit(int(x), int(y), int(w), int(h), int(r), int(g), int(b), int(a), int(r2), int(g2), int(b2),
                        int(a2), flag, design ? scaleu : 0, design ? scalev : 0, design ? set->offsetu[n] : 0,
                        design ? set->offsetv[n] : 0);
    const float mx = float(Mouse_x), my = float(Mouse_y);
    // The edges themselves do not count as inside.
    const bool inside = x < mx && mx < x + w && y < my && my < y + h;
    const bool button_ok = (!Mouse_Bal && !Mouse_Jobb && !Mouse_Felenged) || Mouse_Lenyom;
    // An echo starts on entering a panel. The same panel cannot start another until a different
    // one has taken the hover, and not before its own echo has faded to 0.
    if (inside && button_ok && set->hovered != n && set->hover[n] == 0) {
        set->hovered = n;
        set->hover[n] = 1;
        set->hovermod[n] = presentation_random(5) + 1;
        set->hoverindult[n] = 1;
    }
}

// Adds one of six decorations to a panel, with t as the progress of its opening from 0 to 1. Other
// modes add no lines. Unnamed parameters are ignored.
void FadeKerettelKerekitDesign(int x, int y, int w, int h, int r, int g, int b, int a, int, int, int, int, float t,
                               float, int mode) {
    // Colours with every channel below 2 would hardly show, so they are skipped.
    if (!GLOBALKELLDESIGN || (r < 2 && g < 2 && b < 2)) return;
    // Static to keep 1000 vertices off the stack. The list is refilled from the start on each
    // call, so calls must not overlap.
    static _D3DTLVERTEX list[2 * decoration_lines];
    int count = 0;
    auto add = [&](float x1, float y1, uint32_t c1, float x2, float y2, uint32_t c2) {
        if (count < decoration_lines) SzinesVonal(list, &count, x1, y1, c1, x2, y2, c2);
    };
    auto line = [&](float x1, float y1, float x2, float y2, uint32_t c) { add(x1, y1, c, x2, y2, c); };
    const uint32_t C = rgba(r, g, b, a);
    const uint32_t black = rgba(0, 0, 0, a);
    const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);

    if (mode == 0) {
        // A band of light sweeps down the panel, centred at t times the height and reaching a
        // tenth of the height each way. With h 100 and t 0.5, row 48 has d 0.02 and k 0.8. A
        // height of 0 never enters the loop, so nothing is divided by it.
        for (int s = 0; s < h; s += 4) {
            const float fs = float(s);
            const float d = std::fabs(t - fs / fh);
            float k = d < 0.1f ? (0.1f - d) / 0.1f : 0;
            // The band also dims within the top and bottom tenth: with h 100, row 4 keeps 0.4 of
            // its strength.
            if (fs < 0.1f * fh) k = k * fs / (0.1f * fh);
            if (fs > fh - 0.1f * fh) k = k * (fh - fs) / (0.1f * fh);
            if (k < 0.1f) continue;
            const uint32_t row = rgba(int(r * k / 2), int(g * k / 2), int(b * k / 2), a);
            const int e = w / 6;
            add(fx, fy + fs, black, float(x + e), fy + fs, row);
            add(float(x + e), fy + fs, row, float(x + w - e), fy + fs, row);
            add(float(x + w - e), fy + fs, row, fx + fw, fy + fs, black);
        }
    } else if (mode == 1) {
        // A point runs clockwise round the panel from the top left, a quarter of t per side; t
        // 0.125 is the middle of the top. Lines across the whole screen and a small square follow
        // it.
        float px = 0, py = 0;
        if (t < 0.25f) {
            px = fx + 4 * fw * t, py = fy;
        } else if (t < 0.5f) {
            px = fx + fw, py = fy + 4 * fh * (t - 0.25f);
        } else if (t < 0.75f) {
            px = fx + fw - 4 * fw * (t - 0.5f), py = fy + fh;
        } else if (t < 1) {
            px = fx, py = fy + fh - 4 * fh * (t - 0.75f);
        }
        const uint32_t c = rgba(int(r / 1.2), int(g / 1.2), int(b / 1.2), a);
        // Half the square's side, swinging between 5 and 15 pixels five times while t goes from 0
        // to 1.
        const float s = float(int(5 * std::sin(t * 3.1415 * 10)) + 10);
        line(px, 0, px, 479, c);
        line(0, py, 639, py, c);
        line(px - s, py - s, px + s, py - s, c);
        line(px - s, py + s, px + s, py + s, c);
        line(px - s, py - s, px - s, py + s, c);
        line(px + s, py - s, px + s, py + s, c);
    } else if (mode == 2) {
        // Four full-screen lines close in on the panel edges while brightening: at t 0.25 they are
        // 50 pixels outside at half colour. From t 0.5 they stay on the edges, in full colour or
        // black depending on AktIdo200.
        uint32_t c = AktIdo200 ? C : black;
        int o = 0;
        if (t < 0.5f) {
            c = rgba(int(2 * r * t), int(2 * g * t), int(2 * b * t), a);
            o = int((0.5f - t) * 200);
        }
        line(float(x - o), 0, float(x - o), 479, c);
        line(float(x + w + o), 0, float(x + w + o), 479, c);
        line(0, float(y - o), 639, float(y - o), c);
        line(0, float(y + h + o), 639, float(y + h + o), c);
    } else if (mode == 3) {
        // Corner marks close in from 100 pixels outside. The corners are stored in the globals
        // even when the marks are not drawn.
        const float o = t < 0.5f ? (0.5f - t) * 200 : 0;
        vpx1 = fx - o, vpy1 = fy - o;
        vpx2 = fx + fw + o, vpy2 = fy - o;
        vpx3 = fx + fw + o, vpy3 = fy + fh + o;
        vpx4 = fx - o, vpy4 = fy + fh + o;
        if (t < 0.5f || AktIdo200) {
            line(vpx1 - 20, vpy1, vpx1, vpy1, C);
            line(vpx1, vpy1 - 20, vpx1, vpy1, C);
            line(vpx2 + 20, vpy2, vpx2, vpy2, C);
            line(vpx2, vpy2 - 20, vpx2, vpy2, C);
            line(vpx3 + 20, vpy3, vpx3, vpy3, C);
            line(vpx3, vpy3 + 20, vpx3, vpy3, C);
            line(vpx4 - 20, vpy4, vpx4, vpy4, C);
            line(vpx4, vpy4 + 20, vpx4, vpy4, C);
        }
    } else if (mode == 4) {
        float L = fx, T = fy, Rg = fx + fw, Bt = fy + fh;
        // Each side slides in along its own direction from 300 pixels away: top from the left,
        // right from above, bottom from the right, left from below. At t 0.25 the distance left is
        // 150.
        if (t < 0.5f) {
            L = 2 * t * fx + 2 * (0.5f - t) * (fx - 300);
            T = 2 * t * fy + 2 * (0.5f - t) * (fy - 300);
            Rg = 2 * t * (fx + fw) + 2 * (0.5f - t) * (fx + fw + 300);
            Bt = 2 * t * (fy + fh) + 2 * (0.5f - t) * (fy + fh + 300);
        }
        if (t < 0.5f || AktIdo200) {
            line(L, fy, L + fw, fy, C);
            line(fx + fw, T, fx + fw, T + fh, C);
            line(Rg, fy + fh, Rg - fw, fy + fh, C);
            line(fx, Bt, fx, Bt - fh, C);
        }
    } else if (mode == 5) {
        // The outline moves in a straight blend from the remembered rectangle to this one; at t
        // 0.25 it has gone a quarter of the way.
        const float u = 1 - t;
        const float left = t * fx + u * fade_oldx, top = t * fy + u * fade_oldy;
        const float right = t * (fx + fw) + u * (fade_oldx + fade_oldsz);
        const float bottom = t * (fy + fh) + u * (fade_oldy + fade_oldma);
        line(left, top, right, top, C);
        line(right, top, right, bottom, C);
        line(right, bottom, left, bottom, C);
        line(left, bottom, left, top, C);
    }
    line2d(list, count, false, true);
    // Remembers this panel as the start for a later mode 5. In mode 5 itself, later calls for the
    // same panel then blend between equal rectangles, so the outline stands at its final place.
    if (mode != 0 && t > 0.8f) {
        fade_oldx = x;
        fade_oldy = y;
        fade_oldsz = w;
        fade_oldma = h;
    }
}

namespace {
// Unlike the reset on a screen change, this also restores phases and targets, so the frames fade
// as at program start. Any new global state of these effects needs a line here, or it survives a
// reset.
QTV_AT_START(Legacy_RegisterReset([] {
    for (SparkTipus& s : Sparks)
        s = SparkTipus{};
    LaserPosX = LaserPosY = 0;
    for (int k = 0; k < 3; ++k) {
        frame_ref f = frame_grafika_effects(k);
        reset_frame(f);
        f.m = 0;
        f.mcel = half_pi;
    }
    DesignKeretAzonnalMorph = false;
    DesignKeret1OldKep = -1;
    GfxNovelo = 0;
    GLOBALKELLDESIGN = true;
    fade_oldx = fade_oldy = fade_oldsz = fade_oldma = 0;
    vpx1 = vpy1 = vpx2 = vpy2 = vpx3 = vpy3 = vpx4 = vpy4 = 0;
    points().clear();
}));
} // namespace
