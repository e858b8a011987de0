// Translucent panels: the fader queue, its fader nodes and darkening passes; see the header.
#include "sources_base/draw2d/grafika_fader.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <cstring>

// Collects translucent screen rectangles during a frame and turns them into triangles when the
// scene calls the fader nodes back. The Fade functions split shapes into plain or rounded
// rectangles and append them to one fixed queue, each tagged with the pass current at that moment.
// An InitFader call hangs a node whose callback runs PutDarkening for its pass; that gathers the
// matching records into a shared vertex batch, draws it and may empty the queue. FadeHatter
// bypasses the queue with a single record of its own. Small pixel grid, line grid and memory fill
// helpers close the code.
FadeTipus fade[FADE_MAX];
int32_t actfadecount = 0;
// Copied into each record as it is queued, so it must be set before the Fade calls it is meant
// for. The callbacks ask for 1, 2 and 3; a record with another value is not drawn.
int32_t FaderHanyadikMenet = 1;
FadeTipus fadehatter;
meshid fader1, fader2, fader3, faderhatter;
// One corner mask shared by all three fader nodes: each InitFader loads it again and the latest
// load is what draw_corners uses.
textureDescriptor_* kerekites = nullptr;
textureDescriptor_* laservago = nullptr;
// Scratch batch of one pass, three vertices a face; only the first DarkeningHanyadik entries mean
// anything.
_D3DTLVERTEX nemkerekek[DARKENING_MAX];
int32_t DarkeningHanyadik = 0;

namespace {

// Red sits in the low byte and alpha in the top one: pack(255, 128, 0, 64) gives 0x400080FF.
// Colour values beyond 0..255 wrap within their own byte instead of spilling into the next.
uint32_t pack(int r, int g, int b, int a) {
    return uint32_t(a) << 24 | uint32_t(b & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(r & 0xFF);
}

void queue_grafika_fader(int x, int y, int w, int h, uint32_t colour, bool rounded, float radius, bool flag,
                         float scaleu, float scalev, float offsetu, float offsetv) {
    // A full queue drops the new record silently, so of a shape made of several strips only the
    // first ones may appear.
    if (actfadecount >= FADE_MAX) return;
    FadeTipus& f = fade[actfadecount++];
    f.x = float(x);
    f.y = float(y);
    f.width = float(w);
    f.height = float(h);
    f.colour = colour;
    f.pass = uint8_t(FaderHanyadikMenet);
    f.rounded = rounded ? 1 : 0;
    f.radius = rounded ? radius : 0;
    f.scaleu = scaleu;
    f.scalev = scalev;
    f.offsetu = offsetu;
    f.offsetv = offsetv;
    f.flag = flag ? 1 : 0;
}

// The node's container: the colony keeps its 2D layers in containers of its own.
XVBStruct* fader_container(XVBStruct* colony_container) {
    // Reads AktKep when the node is created, so the screen must already be set before an InitFader
    // call.
    return AktKep == SCREEN_COLONY ? colony_container : mainxvb;
}

void add_node(meshid* node, XVBStruct* container, void (*callback)()) {
    AddNullBox(container, node);
    SetRenderOther(node, callback, 0);
}

// A vertex of the darkening batch, its pattern coordinates from the record's mapping.
_D3DTLVERTEX darkening_vertex(int x, int y, uint32_t colour, float scaleu, float scalev, float offsetu,
                              float offsetv) {
    _D3DTLVERTEX v{};
    v.x = float(x);
    v.y = float(y);
    v.z = 1.0f;
    v.rhw = 0.5f;
    v.diffuse = colour;
    // A zero scaleu marks an untextured record: both coordinates stay 0 and scalev is not looked
    // at. Otherwise the mapping starts from screen position, not from the panel's corner, so
    // neighbouring strips of one shape continue the same pattern. With x 100, offsetu 20 and
    // scaleu 0.01, tu1 is 1.2.
    if (scaleu != 0) {
        v.tu1 = (float(x) + offsetu) * scaleu;
        v.tv1 = (float(y) + offsetv) * scalev;
    }
    return v;
}

void record_face(const FadeTipus& f, int x1, int y1, int x2, int y2, int x3, int y3) {
    PutDarkeningFace(x1, y1, x2, y2, x3, y3, f.colour, f.scaleu, f.scalev, f.offsetu, f.offsetv, f.flag != 0);
}

// The eight corner triangles of a rounded record through the corner mask, drawn at once.
void draw_corners(const FadeTipus& f) {
    const float x = f.x, y = f.y, w = f.width, h = f.height, r = f.radius;
    // The corners go through polygons with the alpha inverted, while the batch hands the record's
    // alpha on unchanged: a record alpha of 200 becomes 55 here.
    const uint32_t colour = (f.colour & 0x00FFFFFFu) | uint32_t(255 - (f.colour >> 24)) << 24;
    struct corner_t {
        float x, y, u, v;
    };
    // One mask image serves all four corners by mirroring: the outer corner of each square maps to
    // (0.99, 0.01) and the inner one to (0.01, 0.99). Stopping short of 0 and 1 keeps sampling off
    // the texture's edge.
    const corner_t c[24] = {
        {x, y, 0.99f, 0.01f}, {x + r, y, 0.01f, 0.01f}, {x + r, y + r, 0.01f, 0.99f},
        {x + r, y + r, 0.01f, 0.99f}, {x, y + r, 0.99f, 0.99f}, {x, y, 0.99f, 0.01f},
        {x + w - r, y, 0.01f, 0.01f}, {x + w, y, 0.99f, 0.01f}, {x + w, y + r, 0.99f, 0.99f},
        {x + w, y + r, 0.99f, 0.99f}, {x + w - r, y + r, 0.01f, 0.99f}, {x + w - r, y, 0.01f, 0.01f},
        {x, y + h - r, 0.99f, 0.99f}, {x + r, y + h - r, 0.01f, 0.99f}, {x + r, y + h, 0.01f, 0.01f},
        {x + r, y + h, 0.01f, 0.01f}, {x, y + h, 0.99f, 0.01f}, {x, y + h - r, 0.99f, 0.99f},
        {x + w - r, y + h - r, 0.01f, 0.99f}, {x + w, y + h - r, 0.99f, 0.99f}, {x + w, y + h, 0.99f, 0.01f},
        {x + w, y + h, 0.99f, 0.01f}, {x + w - r, y + h, 0.01f, 0.01f}, {x + w - r, y + h - r, 0.01f, 0.99f},
    };
    _D3DTLVERTEX v[24];
    for (int i = 0; i < 24; ++i) v[i] = _D3DTLVERTEX{c[i].x, c[i].y, 1.0f, 0.5f, colour, 0, c[i].u, c[i].v, 0, 0};
    setactivetexture(kerekites);
    polygons(v, 8, 0);
}

} // namespace

// --- Queueing ----------------------------------------------------------------------------------------------------

void FadeScreen(int x, int y, int w, int h, int r, int g, int b, int a, bool flag, float scaleu, float scalev,
                float offsetu, float offsetv) {
    queue_grafika_fader(x, y, w, h, pack(r, g, b, a), false, 0, flag, scaleu, scalev, offsetu, offsetv);
}

void FadeScreenNoTexture(int x, int y, int w, int h, int r, int g, int b, int a, bool flag, float scaleu,
                         float scalev, float offsetu, float offsetv) {
    FadeScreen(x, y, w, h, r, g, b, a, flag, scaleu, scalev, offsetu, offsetv);
}

void FadeScreenRound(int x, int y, int w, int h, int r, int g, int b, int a, float radius, bool flag) {
    queue_grafika_fader(x, y, w, h, pack(r, g, b, a), true, radius, flag, 0, 0, 0, 0);
}

// Four one-pixel strips lying inside the rectangle, which take four queue slots.
void FadeKeret(int x, int y, int w, int h, int r, int g, int b, int a, bool flag) {
    FadeScreen(x, y, w, 1, r, g, b, a, flag, 0, 0, 0, 0);
    FadeScreen(x, y + h - 1, w, 1, r, g, b, a, flag, 0, 0, 0, 0);
    FadeScreen(x, y, 1, h, r, g, b, a, flag, 0, 0, 0, 0);
    FadeScreen(x + w - 1, y, 1, h, r, g, b, a, flag, 0, 0, 0, 0);
}

// The fill covers the whole rectangle, so the border strips lie over its outermost pixels. Takes
// five queue slots.
void FadeKerettel(int x, int y, int w, int h, int r, int g, int b, int a, int r2, int g2, int b2, int a2, bool flag) {
    FadeScreen(x, y, w, h, r, g, b, a, flag, 0, 0, 0, 0);
    FadeKeret(x, y, w, h, r2, g2, b2, a2, flag);
}

void FadeKerekit(int x, int y, int w, int h, int r, int g, int b, int a, bool flag, float scaleu, float scalev,
                 float offsetu, float offsetv) {
    // Five strips that do not overlap, so no pixel is blended twice. The insets of 4, 2 and 1
    // pixels step the corners round, and the outermost row and column on each side stay free for
    // the outline. With h 20 the strips cover rows y+1 to y+18. Width and height must exceed 8, or
    // strips get a zero or negative size.
    const int rows[5][4] = {{x + 4, y + 1, w - 8, 1},     {x + 2, y + 2, w - 4, 2},    {x + 1, y + 4, w - 2, h - 8},
                            {x + 2, y + h - 4, w - 4, 2}, {x + 4, y + h - 2, w - 8, 1}};
    for (const auto& p : rows) FadeScreen(p[0], p[1], p[2], p[3], r, g, b, a, flag, scaleu, scalev, offsetu, offsetv);
}

void FadeKeretKerekit(int x, int y, int w, int h, int r, int g, int b, int a, bool flag, float scaleu,
                      float scalev, float offsetu, float offsetv) {
    // Four straight edges, then two short pieces for each corner. They fill just the steps
    // FadeKerekit leaves out, so the two functions must change together or gaps and doubly blended
    // pixels appear.
    const int pieces[12][4] = {
        {x + 4, y, w - 8, 1},         {x + 4, y + h - 1, w - 8, 1},     {x, y + 4, 1, h - 8},
        {x + w - 1, y + 4, 1, h - 8}, {x + 2, y + 1, 2, 1},             {x + w - 4, y + 1, 2, 1},
        {x + 2, y + h - 2, 2, 1},     {x + w - 4, y + h - 2, 2, 1},     {x + 1, y + 2, 1, 2},
        {x + 1, y + h - 4, 1, 2},     {x + w - 2, y + 2, 1, 2},         {x + w - 2, y + h - 4, 1, 2},
    };
    for (const auto& p : pieces)
        FadeScreen(p[0], p[1], p[2], p[3], r, g, b, a, flag, scaleu, scalev, offsetu, offsetv);
}

// Uses 17 queue slots, 5 for the fill and 12 for the outline. The pattern applies to the fill
// alone; zero scales keep the outline plain.
void FadeKerettelKerekit(int x, int y, int w, int h, int r, int g, int b, int a, int r2, int g2, int b2, int a2,
                         bool flag, float scaleu, float scalev, float offsetu, float offsetv) {
    FadeKerekit(x, y, w, h, r, g, b, a, flag, scaleu, scalev, offsetu, offsetv);
    FadeKeretKerekit(x, y, w, h, r2, g2, b2, a2, flag, 0, 0, 0, 0);
}

// Replaces the single background record, which stays in force across frames until the next call or
// a reset, unlike the queued records.
void FadeHatter(int x, int y, int w, int h, int r, int g, int b, int a) {
    fadehatter = FadeTipus{};
    fadehatter.x = float(x);
    fadehatter.y = float(y);
    fadehatter.width = float(w);
    fadehatter.height = float(h);
    fadehatter.colour = pack(r, g, b, a);
    fadehatter.pass = 1;
}

// --- Fader nodes -------------------------------------------------------------------------------------------------

void InitFader1() {
    add_node(&fader1, fader_container(mainxvb2), PutDarkening1);
    char saved[sizeof TextureDir];
    // TextureDir is switched for these two loads only and then put back, so later loads still find
    // their own directory. InitFader2 and InitFader3 do not switch it and load with whatever is
    // current.
    std::memcpy(saved, TextureDir, sizeof saved);
    std::strcpy(TextureDir, "textures/starmap/");
    kerekites = loadtexture("kerekit.bmp", 0);
    laservago = loadtexture("laservago.bmp", 0);
    std::memcpy(TextureDir, saved, sizeof saved);
}

void InitFader2() {
    add_node(&fader2, fader_container(mainxvb3), PutDarkening2);
    kerekites = loadtexture("kerekit.bmp", 0);
}

void InitFader3() {
    add_node(&fader3, fader_container(mainxvb3), PutDarkening3);
    kerekites = loadtexture("kerekit.bmp", 0);
}

void InitHatterFader() { add_node(&faderhatter, mainxvb, PutHatterDarkening); }

// A null xvbp means the node is not in the scene, so a repeated call removes nothing. On the
// galaxy map fader1 is left in the scene, though its handle is cleared with the others. The
// background node is not touched here.
void RemoveFader() {
    if (fader1.xvbp && AktKep != SCREEN_GALAXY_MAP) RemoveFromScene(&fader1);
    if (fader2.xvbp) RemoveFromScene(&fader2);
    if (fader3.xvbp) RemoveFromScene(&fader3);
    FaderSetToNotInitialised();
}

void RemoveFaderStarmap() { RemoveFader(); }

// Only forgets the handles; nothing is taken out of the scene, which is why RemoveFader calls it
// last.
void FaderSetToNotInitialised() {
    fader1.xvbp = nullptr;
    fader2.xvbp = nullptr;
    fader3.xvbp = nullptr;
}

// --- Darkening passes --------------------------------------------------------------------------------------------

void PutDarkeningFace(int x1, int y1, int x2, int y2, int x3, int y3, uint32_t colour, float scaleu, float scalev,
                      float offsetu, float offsetv, bool) {
    // Takes a face whole or not at all, so the count stays a multiple of three and the division in
    // PutDarkening is exact.
    if (DarkeningHanyadik + 3 > DARKENING_MAX) return;
    nemkerekek[DarkeningHanyadik++] = darkening_vertex(x1, y1, colour, scaleu, scalev, offsetu, offsetv);
    nemkerekek[DarkeningHanyadik++] = darkening_vertex(x2, y2, colour, scaleu, scalev, offsetu, offsetv);
    nemkerekek[DarkeningHanyadik++] = darkening_vertex(x3, y3, colour, scaleu, scalev, offsetu, offsetv);
}

void PutDarkening(int k) {
    DarkeningHanyadik = 0;
    for (int i = 0; i < actfadecount; ++i) {
        const FadeTipus& f = fade[i];
        if (f.pass != k) continue;
        // From here w and h are the right and bottom edges, not sizes: x 10 with width 50 gives w
        // 60.
        const int x = int(f.x), y = int(f.y), w = int(f.x + f.width), h = int(f.y + f.height);
        if (!f.rounded) {
            record_face(f, x, y, w, y, w, h);
            record_face(f, x, y, x, h, w, h);
            continue;
        }
        const int r = int(f.radius);
        // A rounded record becomes three bands, two triangles each: the full-width middle, then
        // the top and bottom bands shortened by the radius at both ends. The four squares left
        // open are filled by draw_corners.
        record_face(f, x, y + r, w, y + r, w, h - r);
        record_face(f, x, y + r, x, h - r, w, h - r);
        record_face(f, x + r, y, w - r, y, w - r, y + r);
        record_face(f, x + r, y, x + r, y + r, w - r, y + r);
        record_face(f, x + r, h - r, w - r, h - r, w - r, h);
        record_face(f, x + r, h - r, x + r, h, w - r, h);
        // Drawn immediately, whereas the faces wait for the end of the pass, so corners reach the
        // screen before the flat parts of every record in it.
        draw_corners(f);
    }
    polygonsfader(nemkerekek, DarkeningHanyadik / 3, false);
    // Depends on the order of the screen constants: every value from SCREEN_HELP to
    // SCREEN_SPACE_BATTLE counts as a game screen.
    const bool game_screen = AktKep >= SCREEN_HELP && AktKep <= SCREEN_SPACE_BATTLE;
    // On game screens the queue must survive passes 1 and 2, since pass 3 still reads it. On other
    // screens any pass empties it, including records tagged for a different pass.
    if (!game_screen || k == 3) actfadecount = 0;
}

void PutDarkening1() { PutDarkening(1); }
void PutDarkening2() { PutDarkening(2); }
void PutDarkening3() { PutDarkening(3); }

// Draws straight from fadehatter, outside the batch. Until FadeHatter is called the record is all
// zero and both triangles have no area.
void PutHatterDarkening() {
    const FadeTipus& f = fadehatter;
    const float x = f.x, y = f.y, w = f.width, h = f.height;
    _D3DTLVERTEX t1[3] = {{x, y, 1, 0.5f, f.colour, 0, 0, 0, 0, 0},
                          {x + w, y, 1, 0.5f, f.colour, 0, 0, 0, 0, 0},
                          {x + w, y + h, 1, 0.5f, f.colour, 0, 0, 0, 0, 0}};
    _D3DTLVERTEX t2[3] = {{x, y, 1, 0.5f, f.colour, 0, 0, 0, 0, 0},
                          {x, y + h, 1, 0.5f, f.colour, 0, 0, 0, 0, 0},
                          {x + w, y + h, 1, 0.5f, f.colour, 0, 0, 0, 0, 0}};
    polygon(t1);
    polygon(t2);
}

void Show_Perspective_Star(int, int, int, float, float) {}

// --- Helpers -----------------------------------------------------------------------------------------------------

void GridToScreen(int x, int y, int w, int h, int colour) {
    if (colour < 0 || colour > 42) return;
    const uint32_t c = DDColor[colour];
    for (int j = y; j < y + h; ++j)
        if (j % 2 == 0)
            for (int i = x; i < x + w; ++i) PutPixel(i, j, uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
}

void GridToScreen2(int x, int y, int w, int h, int colour) {
    if (colour < 0 || colour > 42) return;
    const uint32_t c = DDColor[colour];
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (i % 2 == 0 || j % 2 == 0) PutPixel(i, j, uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
}

void DrawFaderBack(int x, int y, int w, int h, int r, int g, int b) {
    // The line list holds 49 lines a direction.
    constexpr int max_lines = 49;
    _D3DTLVERTEX lines[2 * max_lines];
    const uint32_t colour = pack(r, g, b, 255);
    auto draw = [&](bool vertical) {
        // Lines stand 20 pixels apart, strictly inside the area: a width of 100 gives n 5 and
        // lines at x+20, 40, 60 and 80. Below 40 there are none. The array limit is reached at
        // 1000 pixels, and anything larger gets no further lines.
        const int n = (vertical ? w : h) / 20;
        int count = 0;
        for (int i = 1; i < n && count < max_lines; ++i, ++count) {
            const float p = float((vertical ? x : y) + 20 * i);
            const float a0 = float(vertical ? y : x), a1 = float(vertical ? y + h : x + w);
            lines[2 * count] = vertical ? _D3DTLVERTEX{p, a0, 1, 0.5f, colour, 0, 0, 0, 0, 0}
                                        : _D3DTLVERTEX{a0, p, 1, 0.5f, colour, 0, 0, 0, 0, 0};
            lines[2 * count + 1] = vertical ? _D3DTLVERTEX{p, a1, 1, 0.5f, colour, 0, 0, 0, 0, 0}
                                            : _D3DTLVERTEX{a1, p, 1, 0.5f, colour, 0, 0, 0, 0, 0};
        }
        line2d(lines, count, false, true);
    };
    draw(true);
    draw(false);
}

void FillMemByte(void* destination, int count, int value) {
    // The guard matters because a negative count would turn into a huge size_t.
    if (count > 0) std::memset(destination, value & 0xFF, size_t(count));
}

// The count is in 16-bit words, not bytes, and only the low 16 bits of the value are used. Copying
// with memcpy allows a destination of any alignment.
void FillMemWord(void* destination, int count, int value) {
    auto* p = static_cast<uint8_t*>(destination);
    const uint16_t word = uint16_t(value);
    for (int i = 0; i < count; ++i) std::memcpy(p + 2 * size_t(i), &word, 2);
}

void FillMemLong(void* destination, int count, uint32_t value) {
    auto* p = static_cast<uint8_t*>(destination);
    for (int i = 0; i < count; ++i) std::memcpy(p + 4 * size_t(i), &value, 4);
}

// The count is in 4-byte units. Bytes are copied in ascending order, so an overlapping destination
// below the source comes out right, while one just above it repeats the leading bytes.
void CopyMemLong(const void* source, void* destination, int count) {
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    for (int i = 0; i < 4 * count; ++i) d[i] = s[i];
}

namespace {
// Puts the state back to its starting values without calling RemoveFromScene or releasing
// textures. The queue and batch arrays need no clearing, because zero counts make their contents
// unreachable.
QTV_AT_START(Legacy_RegisterReset([] {
    actfadecount = 0;
    FaderHanyadikMenet = 1;
    fadehatter = FadeTipus{};
    fader1 = fader2 = fader3 = faderhatter = meshid{};
    kerekites = laservago = nullptr;
    DarkeningHanyadik = 0;
}));
} // namespace
