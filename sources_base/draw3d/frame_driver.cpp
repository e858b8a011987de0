// The legacy 3D engine's frame state; see the header.
#include "sources_base/draw3d/frame_driver.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_bounds.h"
#include "sources_base/draw3d/rotate_lines.h"
#include "sources_base/draw3d/rotate_scene_passes.h"
#include "sources_base/draw3d/rotate_walk.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Runs one frame of the 3D scene and holds the state its passes share: clip and projection
// factors, camera matrices, light and fog tables, pick results, counters and a scratch stack.
// Update3D resets the pick, renders and updates the frame rate. renderscene sets the near plane
// and clip factors, builds the camera, walks the node tree from a root record, then draws the
// queued lines and triangles. Its order matters, since the walk reads what the steps before it
// wrote. The scratch stack works strictly last in, first out.
void* stackmemblock = nullptr;
size_t stackmempointer = 0;
size_t stackmemsize = 0;
void* scenevertexlist = nullptr;
int32_t hanyscenevertex = 0;

uint16_t shadetable[8192];
uint16_t speculartable[8192];
uint8_t globalfogtable[FOG_TABLE_SIZE];
float fogtavolsag = 100;
// The depth over which the fog value would fall from 255 to 0, counted from fogtavolsag.
float fogerosseg = 10000;
uint32_t fogszin = 0xFFFFB1C0;

int32_t OldGlobalGamma = 0;
uint8_t enablegammacorrection = 0;

float clipmulbal, clipmuljobb, clipmulfel, clipmulle;
float clipmulbalz, clipmuljobbz, clipmulfelz, clipmullez;
float clipmulhor, clipmulver, mulhor, mulver, clipdivhor, clipdivver, mulhorver;
float fov2;
float zbmc = 105;
matrix33 invcmatrix;
PONTTYPE Kozeppont;

float screenaddx = 0, screenaddy = 0;
uint8_t jobb = 0;
PONTTYPE clickpoint, clickpoint3d;
float clickpoint3df[3] = {0, 0, -2147483648.0f};
XVOStruct* clickobjectxvo = nullptr;
int32_t clickfaceindex = 0;
int32_t framecount = 0, lastframe = 0, tickcount = 0;
uint32_t lasttick = 0;
float fps = 0;
PONTTYPE egyenes1, egyenes2, egyenesmetszespont;
uint8_t egyenesmetszes = 0;
int32_t osszhanyvertex, osszhanyface, osszhanybox, osszhanylathatobox, osszhanykirajzoltobject,
    osszhanykulonbozotipusuobject, osszusedtexturememory, osszusedtextures, usedvideomemory, hanytextura;
float osszpolygonterulet;

VONALTYPE* linepointer = nullptr;
int32_t hanyline = 0;
_D3DTLVERTEX* polypointer = nullptr;
int32_t hanypol = 0;
int32_t rotatedebug = 0;

namespace {

constexpr const char* ModulFrameDriver = "sources_base/frame_driver";
// Each block carries its size in the 8 bytes after it, so that stfree finds where the block before it ends.
constexpr size_t block_trailer = 8;

void drop_scratch_stack() {
    std::free(stackmemblock);
    stackmemblock = nullptr;
    stackmempointer = stackmemsize = 0;
}

} // namespace

void Init3DVariables() {
    drop_scratch_stack();
    hanypol = 0;
    polypointer = nullptr;
    kamerapont = forgaspont = PONTTYPE{0, 0, 0, 0};
    SetLights(2.0f, 0.15f);
}

// Takes the next bytes of one block, allocated on first use. On an empty stack, 100 bytes go at 0
// to 99 and their size at 100 to 107, and the next block starts at 108; sizes are not rounded up,
// so alignment follows from the sizes asked for. A request that does not fit returns null and
// leaves the stack as it was.
void* stmalloc(size_t size) {
    // The shut-down frees the block; what was taken from it is gone with it.
    if (!stackmemblock) {
        stackmemblock = std::malloc(STACKMEM_SIZE);
        stackmempointer = 0;
        stackmemsize = stackmemblock ? STACKMEM_SIZE : 0;
    }
    // Handing out memory past the block would overrun the heap: the request fails instead.
    if (size > stackmemsize || stackmemsize - stackmempointer < block_trailer ||
        size > stackmemsize - stackmempointer - block_trailer) {
        LEGACY_REPORT("stackmempointer+size+8<=stackmemsize", ModulFrameDriver);
        return nullptr;
    }
    char* block = static_cast<char*>(stackmemblock) + stackmempointer;
    stackmempointer += size + block_trailer;
    const uint64_t stored = size;
    std::memcpy(static_cast<char*>(stackmemblock) + stackmempointer - block_trailer, &stored, sizeof stored);
    return block;
}

// The argument is not used: the top block goes, so calls must mirror stmalloc in reverse order.
// From offset 108 the stored 100 brings the pointer back to 0. After a null from stmalloc this
// must not be called, as it would release an earlier block.
void stfree(void*) {
    if (!stackmemblock || stackmempointer < block_trailer) return;
    uint64_t size = 0;
    std::memcpy(&size, static_cast<char*>(stackmemblock) + stackmempointer - block_trailer, sizeof size);
    stackmempointer -= size_t(size) + block_trailer;
}

void SetLights(float exponent, float) {
    calculatefogtable();
    // n comes to 2896, and the entries from there up are 0. The second argument of the function
    // has no effect.
    const int n = int(std::sqrt(2.0) / 4 * 8192);
    for (int m = 0; m < 8192; ++m) {
        if (m >= n) {
            shadetable[m] = speculartable[m] = 0;
            continue;
        }
        shadetable[m] = uint16_t(std::sqrt(1 - double(m) / n) * 255);
        double c = std::cos(m * 3.141 / n / 2);
        // Each pass squares c: an exponent of 2 gives six passes, k = 0 to 5, and so the 64th
        // power of the cosine.
        for (int k = 0; 3 * exponent > float(k); ++k) c *= c;
        speculartable[m] = uint16_t(c * 255);
    }
}

void calculatefogtable() {
    const float step = 255 / fogerosseg;
    for (int l = 0; l < FOG_TABLE_SIZE; ++l) {
        // With start 100 and range 10000 the step is 0.0255, so depth 2100 gives 255 - 51 = 204.
        // Depths before the start come out above 255 and are cut to 254, so the table holds no
        // 255.
        const float v = 255 - (float(l) - fogtavolsag) * step;
        const long rounded = v < 0 ? 0 : std::lround(v);
        globalfogtable[l] = uint8_t(rounded > 254 ? 254 : rounded);
    }
}

void setfogcolor(uint32_t colour) { fogszin = colour; }

void setfogrange(float start, float end) {
    fogtavolsag = start;
    // A start of 100 and an end of 400 give 10000, so at end the value has dropped by only 3
    // percent of 255, to about 247. end must differ from start, because the table divides by this.
    fogerosseg = (end - start) / 0.03f;
    calculatefogtable();
}

void setvertexfog(XVOStruct* mesh, int vertex, float value) {
    if (!mesh || vertex < 0 || vertex >= mesh->hanypont) return;
    // 0.5 is stored as 127. The emitters take the smaller of this and the table's value, so it can
    // lower the fog value of a depth but not raise it.
    mesh->vertices[vertex].fog = int32_t(255 * value);
}

void setgammacorrection() {
    if (!enablegammacorrection) return;
    if (GlobalGamma != OldGlobalGamma) OldGlobalGamma = GlobalGamma;
}

void calculateclipplanes() {
    // 600 * zoom is the projection factor, so each ratio turns an offset into the depth at which
    // it meets that edge. With zoom 1, xcenter 400 and HatarX1 0, clipmulbal is 1.5, and a point
    // is past the left edge once -1.5 * x exceeds its depth.
    const float f = 600 * zoom;
    clipmulbal = f / (xcenter - float(HatarX1));
    clipmuljobb = f / (float(HatarX2) + 1 - xcenter);
    clipmulfel = f / (ycenter - float(HatarY1));
    clipmulle = f / (float(HatarY2) + 1 - ycenter);
    // The length of each plane's normal (constant, 1).
    clipmulbalz = std::sqrt(1 + clipmulbal * clipmulbal);
    clipmuljobbz = std::sqrt(1 + clipmuljobb * clipmuljobb);
    clipmulfelz = std::sqrt(1 + clipmulfel * clipmulfel);
    clipmullez = std::sqrt(1 + clipmulle * clipmulle);
    // The smaller factor belongs to the side farther from the centre. With clipmulhor 1.5 and zoom
    // 1, mulhor is 400, and their product is again 600 * zoom.
    clipmulhor = std::fmin(clipmulbal, clipmuljobb);
    clipmulver = std::fmin(clipmulfel, clipmulle);
    mulhor = 600 / clipmulhor * zoom;
    mulver = 600 / clipmulver * zoom;
    clipdivhor = 1 / clipmulhor;
    clipdivver = 1 / clipmulver;
    mulhorver = mulver / mulhor;
    fov = fov2 = f;
}

void SetLinePointer(VONALTYPE* lines, int count) {
    // Only the pointer is kept: the array must outlive the frames that draw it, and each
    // renderscene draws it until it is replaced.
    linepointer = lines;
    hanyline = count;
}

void SetPolyPointer(_D3DTLVERTEX* triangles, int count) {
    polypointer = triangles;
    hanypol = count;
}

void MousePointer() {}

namespace {

// The statistics as the last frame left them, for the overlay.
struct statistics {
    // take_statistics fills this by position, so the order of the fields must match its list.
    int32_t faces, vertices, boxes, visibleboxes, barmi, drawn, kinds, otherfaces, texturememory, textures;
    float area;
};
statistics snapshot{};

// Off while ColonyMasodikUpdate3d is set, so that render adds to the running counters and does not
// clear them.
bool overlay_on() { return DEBUGX && !ColonyMasodikUpdate3d; }

void take_statistics() {
    snapshot = statistics{osszhanyface,     osszhanyvertex,        osszhanybox,        osszhanylathatobox,
                          osszhanybarmi,    osszhanykirajzoltobject, osszhanykulonbozotipusuobject,
                          osszhanyegyebface, osszusedtexturememory, osszusedtextures,   osszpolygonterulet};
    // Cleared after the copy, so the overlay shows what was counted before this update, not the
    // frame being rendered.
    osszhanyface = osszhanyvertex = osszhanybox = osszhanylathatobox = osszhanybarmi = 0;
    osszhanykirajzoltobject = osszhanykulonbozotipusuobject = osszhanyegyebface = 0;
    osszusedtexturememory = osszusedtextures = 0;
    osszpolygonterulet = 0;
}

void print_statistics() {
    char line[96];
    int y = 24;
    const auto print = [&](int field) {
        KiirStr(line, 454, y, field, 2, 0, 37);
        y += 11;
    };
    std::snprintf(line, sizeof line, "fps:            %f", double(fps));
    print(23);
    std::snprintf(line, sizeof line, "1000/fps:       %f", double(1000 / fps));
    print(30);
    // Values and formats are paired by index and the loop has its count written out, so a new row
    // needs a change in all three. usedvideomemory and hanytextura are read live, not from the
    // snapshot.
    const int32_t values[] = {snapshot.faces, snapshot.vertices, snapshot.boxes, snapshot.visibleboxes,
                              usedvideomemory, hanytextura, snapshot.barmi};
    const char* formats[] = {"faces:          %d", "vertices:       %d", "boxes:          %d", "visible boxes:  %d",
                             "texture mem:    %d", "used textures:  %d", "barmi:          %d"};
    for (size_t i = 0; i < 7; ++i) {
        std::snprintf(line, sizeof line, formats[i], values[i]);
        print(30);
    }
    std::snprintf(line, sizeof line, "polygonterulet: %.1f/%f", double(int32_t(snapshot.area)),
                  double(snapshot.area / 409600));
    print(30);
    const int32_t rest[] = {snapshot.drawn, snapshot.kinds, snapshot.otherfaces, snapshot.texturememory,
                            snapshot.textures};
    const char* rest_formats[] = {"hanykirajzolt:  %d", "hanykulonbozo:  %d", "hanyegyebface:  %d",
                                  "mennyi textura: %d", "hanytextura:    %d"};
    for (size_t i = 0; i < 5; ++i) {
        std::snprintf(line, sizeof line, rest_formats[i], rest[i]);
        print(30);
    }
}

// The camera of the frame into cmatrix and kocka2, and Kozeppont.
void set_camera_frame_driver(int mode) {
    if (mode == 0) CameraRotate2(forgaspont, kamerapont, elforgatas.x, elforgatas.y, elforgatas.z, kocka1, kocka2);
    else CameraRotate(kamerapont, forgaspont, 0, kocka1, kocka2);
    kozeppont(kocka2, &Kozeppont);
    // Comes after the camera call because it inverts the cmatrix just made; the cut at a
    // building's height reads the result.
    InvertMatrix(&cmatrix, &invcmatrix);
}

// The scene's root matrix: node positions are stored in 1/1024 of the legacy unit.
void root_matrix(const matrix33* m, matrix33* out) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) (*out)[r][c] = (*m)[r][c] * 1024;
}

} // namespace

void Update3D(const PONTTYPE* point, clicktype* click, int mode) {
    if (overlay_on()) take_statistics();
    // Without a point, the pick state of the last call stays and is what click receives.
    if (point) {
        clickpoint = *point;
        clickpoint3df[0] = clickpoint3df[1] = 0;
        clickpoint3df[2] = -2147483648.0f;
        // This x comes back unchanged when the render records no hit point.
        clickpoint3d = PONTTYPE{12345678.0f, 0, 0, 0};
        clickobjectxvo = nullptr;
        clickfaceindex = 0;
    }
    maxszamlalo = 0;
    renderscene(mode);
    if (click) {
        click->x = clickpoint3d.x;
        click->y = clickpoint3d.y;
        click->z = clickpoint3d.z;
        std::memcpy(click->best, clickpoint3df, sizeof click->best);
        click->mesh = clickobjectxvo;
        click->face = clickfaceindex;
    }
    MousePointer();
    ++framecount;
    // Unsigned subtraction stays right when the tick counter wraps. The rate is averaged over more
    // than 1000 ticks: 61 frames in 1010 ticks give about 60.4.
    const uint32_t now = kxclock::ticks();
    tickcount = int32_t(now - lasttick);
    if (tickcount > 1000) {
        fps = float(framecount - lastframe) / float(tickcount) * 1000;
        // The colony renders twice per frame.
        if (AktKep == 3) fps /= 2;
        lasttick += uint32_t(tickcount);
        lastframe = framecount;
    }
    if (overlay_on()) print_statistics();
    TutorialSzovegFrissit();
    DemoMode_Poll();
    Mouse_Debug_Kiir();
}

void renderscene(int mode) {
    setgammacorrection();
    const float saved_x = xcenter, saved_y = ycenter;
    // The near clip plane lies 5 percent beyond zbm, so a vertex cut there projects to z = 1 - 1 /
    // 1.05, about 0.048, and stays inside the depth range.
    zbmc = float(double(zbm) * 1.05);
    zclip = -zbmc;
    // Runs before the screen shift is added, so the clip factors belong to the unshifted centre
    // while the projection uses the shifted one.
    calculateclipplanes();
    xcenter += screenaddx;
    ycenter += screenaddy;
    if (!ColonyMasodikUpdate3d) DDClearZbuffer3d();
    jobb = !jobb;
    set_camera_frame_driver(mode);
    beginrender = 1;
    mainhanyfeny = 0;
    spsorttype root{};
    root_matrix(&cmatrix, &root.matrix);
    // rotmatrix takes the camera matrix without the factor of 1024 that matrix carries.
    std::memcpy(root.rotmatrix, cmatrix, sizeof root.rotmatrix);
    root.origin = Kozeppont;
    root.node = mainparentxvb;
    // Nonzero, so that children tested against the root go through the visibility tests and are
    // not simply taken as visible.
    root.clipneeded = 1;
    root.testfrustum = 1;
    root.frame = -1;
    root.properties = 0x1000F;
    root.projectedsize = 3147076.0f;
    Kocka(&root);
    Lines(linepointer, hanyline);
    poligonok();
    // Restored only after the lines and triangles, which are drawn with the same shift.
    xcenter = saved_x;
    ycenter = saved_y;
}

void createcameramatrix() {
    set_camera_frame_driver(0);
}

void poligonok() {
    if (hanypol > 0 && polypointer) polygons(polypointer, hanypol, 0);
}

void dumpvertexlist() {
    std::free(scenevertexlist);
    scenevertexlist = nullptr;
    hanyscenevertex = 0;
    matrix33 identity, scaled;
    CreateMatrix(0, 0, 0, &identity);
    root_matrix(&identity, &scaled);
    const PONTTYPE origin{0, 0, 0, 0};
    Kocka2(&scaled, &cmatrix, &origin, mainparentxvb, 1, 0, -1, 15);
}

void redumpvertexlist() {
    const auto* entries = static_cast<const scenevertex*>(scenevertexlist);
    for (int32_t i = 0; entries && i < hanyscenevertex; ++i) {
        const scenevertex& e = entries[i];
        XVOStruct* mesh = e.mesh;
        if (!mesh || e.index < 0 || e.index >= mesh->hanypont) continue;
        // The entry holds a world point: taking off the mesh's world position and applying its
        // inverse matrix gives the local coordinates stored in the mesh. Both must be current when
        // this runs.
        const PONTTYPE d{e.x - mesh->worldposition.x, e.y - mesh->worldposition.y, e.z - mesh->worldposition.z, 0};
        PONTTYPE local;
        rotatepointmatrix(&d, &local, &mesh->invmatrix);
        mesh->vertices[e.index].x = local.x;
        mesh->vertices[e.index].y = local.y;
        mesh->vertices[e.index].z = local.z;
    }
}

void vonalmetszes() {
    // Cleared first, so a walk that meets nothing leaves the flag at 0. The root matrix is built
    // from the identity, so the camera plays no part.
    egyenesmetszes = 0;
    egyenesmetszespont = PONTTYPE{};
    matrix33 identity, scaled;
    CreateMatrix(0, 0, 0, &identity);
    root_matrix(&identity, &scaled);
    const PONTTYPE origin{0, 0, 0, 0};
    Kocka3(&scaled, &origin, mainparentxvb, 0x1000F);
}

void Close3D() { freealltexture(); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    drop_scratch_stack();
    std::free(scenevertexlist);
    scenevertexlist = nullptr;
    hanyscenevertex = 0;
    std::memset(shadetable, 0, sizeof shadetable);
    std::memset(speculartable, 0, sizeof speculartable);
    // The table stays at zero until calculatefogtable runs again, through SetLights, setfogrange
    // or Init3DVariables; restoring the range below does not refill it.
    std::memset(globalfogtable, 0, sizeof globalfogtable);
    fogtavolsag = 100;
    fogerosseg = 10000;
    fogszin = 0xFFFFB1C0;
    OldGlobalGamma = 0;
    enablegammacorrection = 0;
    linepointer = nullptr;
    hanyline = 0;
    polypointer = nullptr;
    hanypol = 0;
    rotatedebug = 0;
    zbmc = 105;
    std::memset(invcmatrix, 0, sizeof invcmatrix);
    Kozeppont = PONTTYPE{};
    screenaddx = screenaddy = 0;
    jobb = 0;
    clickpoint = clickpoint3d = PONTTYPE{};
    clickpoint3df[0] = clickpoint3df[1] = 0;
    clickpoint3df[2] = -2147483648.0f;
    clickobjectxvo = nullptr;
    clickfaceindex = 0;
    framecount = lastframe = tickcount = 0;
    lasttick = 0;
    fps = 0;
    egyenes1 = egyenes2 = egyenesmetszespont = PONTTYPE{};
    egyenesmetszes = 0;
    osszhanyvertex = osszhanyface = osszhanybox = 0;
    osszhanylathatobox = osszhanykirajzoltobject = osszhanykulonbozotipusuobject = 0;
    osszusedtexturememory = osszusedtextures = usedvideomemory = hanytextura = 0;
    osszpolygonterulet = 0;
    snapshot = statistics{};
}));
} // namespace
