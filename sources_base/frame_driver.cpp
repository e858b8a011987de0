// The legacy 3D engine's frame state; see the header.
#include "sources_base/frame_driver.h"

#include "sources_base/3dsystem.h"
#include "sources_base/ddutil.h"
#include "sources_base/legacy_check.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/options.h"
#include "sources_base/qtv_common_new.h"
#include "sources_base/rotate.h"
#include "sources_base/textures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Holds shared state of the legacy 3D engine and computes the parts that depend on settings:
// lighting and fog tables, clipping factors for the view, and a scratch stack for short-lived
// memory. Init3DVariables empties the stack and calls SetLights, which also rebuilds the fog
// table; setfogrange rebuilds it for a new range. calculateclipplanes reads the view borders,
// centre and zoom, so it has to run again after one of them changes.
void* stackmemblock = nullptr;
size_t stackmempointer = 0;
size_t stackmemsize = 0;
void* scenevertexlist = nullptr;
int32_t hanyscenevertex = 0;

uint16_t shadetable[8192];
uint16_t speculartable[8192];
uint8_t globalfogtable[FOG_TABLE_SIZE];
float fogtavolsag = 100;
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

VONALTYPE* linepointer = nullptr;
int32_t hanyline = 0;
_D3DTLVERTEX* polypointer = nullptr;
int32_t hanypol = 0;
int32_t rotatedebug = 0;

namespace {

constexpr const char* Modul = "sources_base/frame_driver";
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

void* stmalloc(size_t size) {
    // The shut-down frees the block; what was taken from it is gone with it.
    if (!stackmemblock) {
        stackmemblock = std::malloc(STACKMEM_SIZE);
        stackmempointer = 0;
        // If malloc fails, the size of 0 sends the request to the failure path below, and the next
        // call tries again.
        stackmemsize = stackmemblock ? STACKMEM_SIZE : 0;
    }
    // Handing out memory past the block would overrun the heap: the request fails instead.
    if (size > stackmemsize || stackmemsize - stackmempointer < block_trailer ||
        size > stackmemsize - stackmempointer - block_trailer) {
        // The check subtracts instead of adding size and trailer, since a huge size could wrap
        // round to a small sum.
        LEGACY_REPORT("stackmempointer+size+8<=stackmemsize", Modul);
        return nullptr;
    }
    char* block = static_cast<char*>(stackmemblock) + stackmempointer;
    stackmempointer += size + block_trailer;
    const uint64_t stored = size;
    std::memcpy(static_cast<char*>(stackmemblock) + stackmempointer - block_trailer, &stored, sizeof stored);
    return block;
}

// Ignores its argument and drops the newest block, so blocks must be freed in reverse order. After
// blocks of 100 and 40 bytes the offset is 156; the trailer at 148 says 40, and the offset returns
// to 108.
void stfree(void*) {
    if (!stackmemblock || stackmempointer < block_trailer) return;
    uint64_t size = 0;
    std::memcpy(&size, static_cast<char*>(stackmemblock) + stackmempointer - block_trailer, sizeof size);
    stackmempointer -= size_t(size) + block_trailer;
}

void SetLights(float exponent, float) {
    calculatefogtable();
    // n is 2896; entries from there on are 0, and the check on m keeps the square root below from
    // a negative value.
    const int n = int(std::sqrt(2.0) / 4 * 8192);
    for (int m = 0; m < 8192; ++m) {
        if (m >= n) {
            shadetable[m] = speculartable[m] = 0;
            continue;
        }
        shadetable[m] = uint16_t(std::sqrt(1 - double(m) / n) * 255);
        double c = std::cos(m * 3.141 / n / 2);
        // Each pass squares c, so the power doubles: exponent 2 gives 6 passes and the 64th power,
        // turning 0.99 into about 0.526, stored as 134.
        for (int k = 0; 3 * exponent > float(k); ++k) c *= c;
        speculartable[m] = uint16_t(c * 255);
    }
}

void calculatefogtable() {
    const float step = 255 / fogerosseg;
    for (int l = 0; l < FOG_TABLE_SIZE; ++l) {
        // Entries fall as the distance l grows. With a start of 100 and a fogerosseg of 10000,
        // distance 400 gives 255 - 300 * 0.0255 = 247.35, stored as 247; 255 itself is never
        // stored.
        const float v = 255 - (float(l) - fogtavolsag) * step;
        const long rounded = v < 0 ? 0 : std::lround(v);
        globalfogtable[l] = uint8_t(rounded > 254 ? 254 : rounded);
    }
}

void setfogcolor(uint32_t colour) { fogszin = colour; }

void setfogrange(float start, float end) {
    // end must lie beyond start, as the table's step is divided by their difference.
    fogtavolsag = start;
    fogerosseg = (end - start) / 0.03f;
    calculatefogtable();
}

void setvertexfog(XVOStruct* mesh, int vertex, float value) {
    if (!mesh || vertex < 0 || vertex >= mesh->hanypont) return;
    mesh->vertices[vertex].fog = int32_t(255 * value);
}

void setgammacorrection() {
    if (!enablegammacorrection) return;
    if (GlobalGamma != OldGlobalGamma) OldGlobalGamma = GlobalGamma;
}

void calculateclipplanes() {
    const float f = 600 * zoom;
    clipmulbal = f / (xcenter - float(HatarX1));
    // The + 1 counts the last pixel column in. With zoom 1, borders 0 and 639 and xcenter 320,
    // both side factors are 600 / 320 = 1.875. The centre must lie inside the borders to keep the
    // factors finite and positive.
    clipmuljobb = f / (float(HatarX2) + 1 - xcenter);
    clipmulfel = f / (ycenter - float(HatarY1));
    clipmulle = f / (float(HatarY2) + 1 - ycenter);
    // The length of each plane's normal (constant, 1).
    clipmulbalz = std::sqrt(1 + clipmulbal * clipmulbal);
    clipmuljobbz = std::sqrt(1 + clipmuljobb * clipmuljobb);
    clipmulfelz = std::sqrt(1 + clipmulfel * clipmulfel);
    clipmullez = std::sqrt(1 + clipmulle * clipmulle);
    // The smaller factor belongs to the side farther from the centre, so mulhor comes out as that
    // distance, 320 for a centred 640-pixel view.
    clipmulhor = std::fmin(clipmulbal, clipmuljobb);
    clipmulver = std::fmin(clipmulfel, clipmulle);
    mulhor = 600 / clipmulhor * zoom;
    mulver = 600 / clipmulver * zoom;
    clipdivhor = 1 / clipmulhor;
    clipdivver = 1 / clipmulver;
    mulhorver = mulver / mulhor;
    fov = fov2 = f;
}

// Keeps the pointer without copying, so the array must outlive its use.
void SetLinePointer(VONALTYPE* lines, int count) {
    linepointer = lines;
    hanyline = count;
}

void SetPolyPointer(_D3DTLVERTEX* triangles, int count) {
    polypointer = triangles;
    hanypol = count;
}

void MousePointer() {}

void Close3D() { freealltexture(); }

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             drop_scratch_stack();
                             std::free(scenevertexlist);
                             scenevertexlist = nullptr;
                             hanyscenevertex = 0;
                             std::memset(shadetable, 0, sizeof shadetable);
                             std::memset(speculartable, 0, sizeof speculartable);
                             std::memset(globalfogtable, 0, sizeof globalfogtable);
                             // These defaults repeat the initial values at the top; the two must
                             // be changed together.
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
                         }),
                         true);
} // namespace
