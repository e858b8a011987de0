// Picture slots, texture files, hit maps and the texture record; see the header.
#include "sources_base/draw2d/d3dtex.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef GL_RGBA
#define GL_RGBA 0x1908
#endif
#ifndef GL_UNSIGNED_SHORT_5_6_5
// OpenGL 1.1 headers lack the packed 16-bit types, so a missing name gets its standard value.
#define GL_UNSIGNED_SHORT_5_6_5 0x8363
#endif
#ifndef GL_UNSIGNED_SHORT_4_4_4_4
#define GL_UNSIGNED_SHORT_4_4_4_4 0x8033
#endif

// Keeps the table of numbered screen pictures, loads their textures on demand and supplies the hit
// maps for the mouse. LoadKepToMemory goes through DDLoadBrushBitmap and DDLoadBitmap to the
// texture loader, while GetMouseKepAddr reads a slot's file by itself and publishes the result in
// the MouseIkon globals. D3DTexture is separate from the table: it owns one texture and a list of
// frame offsets. The decoders at the end work on an open DatFile, with LoadBitmapFromFile2 calling
// LoadBitmap24 to get pixels and gl_flip_map to repack them before the upload. reset_d3dtex must
// have filled the table before any slot is used.
KEPLEIROTIPUS Kepek[KEPEK_SZAMA];
// LoadBitmap24 looks for the first two letters of this tag to turn such files away.
const char raw_header::goodtag[7] = "mhwanh";

namespace {

constexpr const char* ModulD3dtex = "../sources_base/d3dtex";

// The names every slot starts with; the "HELPNEK KELL" and "!! ANIMNAK KELL !!" slots are named at run time.
const char* const initial_names[KEPEK_SZAMA] = {
    "", "FUV6.BMP", "ZAJ.BMP", "TALAJ.BMP", "_ESEARCH.BMP", "_ESIGN.BMP", "_IPLOM.BMP", "_PYING.BMP", "_RADE.BMP",
    "_NFO.BMP", "_ESSAGES.BMP", "_PWAR.BMP", "_RWAR.BMP", "_PTIONS.BMP", "BRUSHOK.BMP", "ANIMBR_M.BMP",
    "ANIMBR_R.BMP", "COLONY_X.BMP", "_ESE_X.BMP", "DESIGN_X.BMP", "_IPLOM_X.BMP", "_PY_X.BMP", "_RADE_BR.BMP",
    "_NFO_X.BMP", "_ESSAG_X.BMP", "_PWAR_X.BMP", "_RWAR_X.BMP", "_PTION_X.BMP", "STAR_PL.BMP", "STAR_PL2.BMP",
    "KIJELOL.BMP", "STAR_M.RAW", "!! ANIMNAK KELL !!", "STAR_ICO.BMP", "_TAR_R.BMP", "HELPNEK KELL", "HELPNEK KELL",
    "HELPNEK KELL", "HELPNEK KELL", "HELPNEK KELL", "HELPNEK KELL", "HELPNEK KELL", "HELPNEK KELL", "HELPNEK KELL",
    "HELPNEK KELL", "HELPNEK KELL", "HELPNEK KELL", "HELPNEK KELL", "HELPNEK KELL", "HELPNEK KELL", "HELPNEK KELL",
    "SHADOWMAP", "_ESIG_U2.BMP", "_ESIG_U3.BMP", "_ESIG_U4.BMP", "_ESIG_U5.BMP", "_ESIG_U6.BMP", "_ESIG_U7.BMP",
    "_ESIG_U8.BMP", "_ESIG_U9.BMP", "_ESIG_UA.BMP", "_omb.bmp", "_ESIG_V2.BMP", "_ESIG_V3.BMP", "_ESIG_V4.BMP",
    "_ESIG_S1.BMP", "_ESIG_S2.BMP", "_ESIG_S3.BMP", "_ESIG_S4.BMP", "_ESIG_S5.BMP", "_ESIG_S6.BMP", "_ESIG_0.BMP",
    "_PY_Y.BMP", "_PY_1.BMP", "_PY_2.BMP", "_PY_3.BMP", "_PY_4.BMP", "_PY_5.BMP", "_PY_6.BMP", "_PY_7.BMP",
    "_PY_8.BMP", "_PYING2.BMP", "_RADE_EV.BMP", "_RADE_Y.BMP", "CHARSET.BMP", "_ULTI.BMP", "MULTI_X.BMP", "_AIN.BMP",
    "RESE_MSK.RAW", "_ESE_BCK.BMP", "_ESE_FRE.BMP", "MOUSE.BMP", "_AIN_X.BMP", "_RC.BMP", "_RC_X.BMP", "DES_MSK.RAW",
    "_PYING3.BMP", "STAR_W.BMP", "../MYPIC.BMP", "../EXTPIC1.BMP", "../EXTPIC2.BMP", "../EXTPIC3.BMP",
    "../EXTPIC4.BMP", "../EXTPIC5.BMP", "../EXTPIC6.BMP", "../EXTPIC7.BMP", "../EXTPIC8.BMP",
};

// The one hit-map shape the hot-zone test reads.
constexpr int hit_map_width_d3dtex = 640;
constexpr int hit_map_height = 480;

// Pictures the old decoders accept: larger ones are damaged files (the game's largest picture is 1024 wide).
constexpr int largest_picture_side = 4096;

// Slot 0 stands for no picture and is refused, though SetKepName still accepts it.
bool slot_in_table(int slot) { return slot > 0 && slot < KEPEK_SZAMA; }

// "../" + name: the data folder; any other name: the screen folder.
std::string picture_path(const char* name) {
    // Only the two dots are tested and three characters are dropped: "../MYPIC.BMP" gives
    // "MYPIC.BMP", while "FUV6.BMP" gives "screen\FUV6.BMP".
    if (std::strlen(name) > 2 && name[0] == '.' && name[1] == '.') return name + 3;
    return std::string("screen\\") + name;
}

// A width of -1 means the file has not been tried yet, so the next GetMouseKepAddr reads it again.
// A width of 0 means it was tried without success.
void free_hit_map(KEPLEIROTIPUS& kep) {
    std::free(kep.hit_map);
    kep.hit_map = nullptr;
    kep.hit_map_width = kep.hit_map_pixel_size = -1;
}

void reset_d3dtex() {
    for (int slot = 0; slot < KEPEK_SZAMA; ++slot) {
        KEPLEIROTIPUS& kep = Kepek[slot];
        // Freed first, because the memset would lose the pointer. On the first run the table is
        // zeroed static storage and this frees null, which does nothing.
        std::free(kep.hit_map);
        std::memset(static_cast<void*>(&kep), 0, sizeof kep);
        std::strncpy(kep.file_name, initial_names[slot], sizeof kep.file_name - 1);
        kep.hit_map_width = kep.hit_map_pixel_size = -1;
        // Slot 98 is the first of the "../" pictures at the end of the name list.
        kep.kind = slot >= 98 ? 1 : 0;
    }
}

// Runs once at program start and again on each reset, so both begin from the same table.
QTV_AT_START(reset_d3dtex(), Legacy_RegisterReset(&reset_d3dtex));

} // namespace

// --- Slots -------------------------------------------------------------------------------------------------------

void SetKepFilename(int slot, const char* name, bool flag) {
    SetKepName(slot, name);
    if (slot >= 0 && slot < KEPEK_SZAMA) Kepek[slot].kind = flag ? 0 : 1;
}

// Changes only the name. A slot that is already loaded keeps its old texture and hit map until
// UnLoadKep.
void SetKepName(int slot, const char* name) {
    if (slot < 0 || slot >= KEPEK_SZAMA || !name) return;
    KEPLEIROTIPUS& kep = Kepek[slot];
    std::strncpy(kep.file_name, name, sizeof kep.file_name - 1);
    // strncpy writes no terminator when the name fills the field.
    kep.file_name[sizeof kep.file_name - 1] = '\0';
}

void LoadKepToMemory(int slot) {
    // Game time keeps flowing while a screen loads its pictures.
    FRISSITES();
    if (!slot_in_table(slot) || Kepek[slot].loaded) return;
    KEPLEIROTIPUS& kep = Kepek[slot];
    DDLoadBrushBitmap(&kep.texture, kep.file_name, kep.kind == 0, nullptr, nullptr, &kep.width, &kep.height);
    // Set even when the file could not be read; the texture is then 0 and the load is not repeated
    // until UnLoadKep clears the flag.
    kep.loaded = true;
    // Finished sounds are released during long loads.
    Poll(false);
}

// Marks the slot as loaded without reading a file, so a later LoadKepToMemory leaves it alone.
// Both size arguments are ignored.
void LefoglalKep(int slot, int, int) {
    FRISSITES();
    if (slot_in_table(slot)) Kepek[slot].loaded = true;
}

// The hit map goes together with the texture. The stored size stays, but GetKepXSize and
// GetKepYSize answer 0 while the slot is not loaded.
void UnLoadKep(int slot) {
    if (!slot_in_table(slot) || !Kepek[slot].loaded) return;
    KEPLEIROTIPUS& kep = Kepek[slot];
    kep.loaded = false;
    free_hit_map(kep);
    KXL_glDeleteTextures(1, &kep.texture);
    kep.texture = 0;
}

int GetKepXSize(int slot) { return slot_in_table(slot) && Kepek[slot].loaded ? Kepek[slot].width : 0; }
int GetKepYSize(int slot) { return slot_in_table(slot) && Kepek[slot].loaded ? Kepek[slot].height : 0; }
// The slots keep only a texture name, so there are no pixels in memory to point to.
uint8_t* GetKepAddr(int) { return nullptr; }

bool raw_header::is_valid() const { return std::memcmp(tag, goodtag, sizeof tag) == 0; }

uint8_t* GetMouseKepAddr(int slot) {
    // A slot outside the table leaves the current map in force.
    if (!slot_in_table(slot)) return MouseIkonKep;
    KEPLEIROTIPUS& kep = Kepek[slot];
    if (!kep.hit_map && kep.hit_map_width < 0) {
        // Written before the file is opened, so a missing or unsuitable file is read once and not
        // on every mouse test.
        kep.hit_map_width = kep.hit_map_pixel_size = 0;
        DatFile file;
        file.dopen(picture_path(kep.file_name).c_str());
        const int len = file.dfilelength();
        if (file.disopen() && len > 0) {
            raw_header stored{};
            // The copy into a zeroed header keeps a file shorter than the header from being read
            // past its end, and its missing fields count as 0.
            std::memcpy(&stored, file.get_buffer(), std::min<size_t>(sizeof stored, size_t(len)));
            const raw_header* header = &stored;
            const int w = header->get_width(), h = header->get_height();
            LEGACY_CHECK(len==308000, ModulD3dtex);
            LEGACY_CHECK(header->is_valid(), ModulD3dtex);
            LEGACY_CHECK(w==640, ModulD3dtex);
            LEGACY_CHECK(h==480, ModulD3dtex);
            LEGACY_CHECK(header->pixel_size==1, ModulD3dtex);
            // The hit test reads every pixel of a 640 x 480 map of one byte each: any other shape would be read
            // past its end, so only that one is kept.
            const int size = hit_map_width_d3dtex * hit_map_height;
            if (w == hit_map_width_d3dtex && h == hit_map_height && header->pixel_size == 1 && len >= size) {
                kep.hit_map = static_cast<uint8_t*>(std::malloc(size_t(size)));
                // The pixels are the last 307200 bytes. In a file of 308000 bytes they begin at
                // offset 800.
                std::memcpy(kep.hit_map, file.get_buffer() + (len - size), size_t(size));
                kep.hit_map_width = w;
                kep.hit_map_pixel_size = 1;
            }
            file.dclose();
        }
    }
    MouseIkonKep = kep.hit_map;
    // Width and pixel size are published as 0 when there is no map, so the three globals always
    // agree.
    MouseIkonKepSzelesseg = kep.hit_map ? kep.hit_map_width : 0;
    MouseIkonPixelMeret = kep.hit_map ? kep.hit_map_pixel_size : 0;
    return MouseIkonKep;
}

// Answers 0 for a size of 0, which is what GetKepXSize and GetKepYSize report for a slot that is
// not loaded.
float picture_ratio(float pixels, int32_t size) { return size > 0 ? pixels / float(size) : 0.0f; }

// --- Loading -----------------------------------------------------------------------------------------------------

void DDLoadBitmap(uint32_t* name, const char* picture, bool, float*, float*, int32_t* width, int32_t* height) {
    if (!name) return;
    *name = 0;
    if (!picture) return;
    const std::string path = picture_path(picture);
    int32_t w = 0, h = 0, alpha = 0;
    KXL_glLoadTexture(path.c_str(), name, &w, &h, &alpha);
    // After a failed load *name is 0 and the caller's width and height keep their old values.
    if (*name == 0) return;
    if (width) *width = w;
    if (height) *height = h;
}

void DDLoadBrushBitmap(uint32_t* sprite_texture, const char* picture, bool flag, float* unused1, float* unused2,
                       int32_t* width, int32_t* height) {
    DDLoadBitmap(sprite_texture, picture, flag, unused1, unused2, width, height);
}

// --- Texture record ----------------------------------------------------------------------------------------------

D3DTexture::D3DTexture() { Init(); }

// Frees only the frame table; the texture is deleted by Release.
D3DTexture::~D3DTexture() { free2(frames); }

// Frees nothing, so it suits only a record that owns neither a table nor a texture.
void D3DTexture::Init() {
    framewidth = frameheight = 0;
    frames = nullptr;
    width = height = 0;
    framecount = 0;
    texture = 0;
}

void D3DTexture::Release() {
    // Load tests frames for null after calling this, so the pointer must not survive it. Deleting
    // texture name 0 is ignored by OpenGL.
    free2(frames);
    KXL_glDeleteTextures(1, &texture);
    texture = 0;
}

bool D3DTexture::Load(const char* name, bool, int frame_count, bool) {
    SDL_Log("ddd: Loading bitmap: %s\n", name ? name : "");
    alpha = 0;
    Release();
    if (!name || !*name) return false;
    std::string tried = name;
    KXL_glLoadTexture(tried.c_str(), &texture, &width, &height, &alpha);
    // Two more names are tried by replacing the last letter: "x.bmp", then "x.bmt", then "x.bmf".
    for (const char last : {'t', 'f'}) {
        if (texture != 0) break;
        tried.back() = last;
        KXL_glLoadTexture(tried.c_str(), &texture, &width, &height, &alpha);
    }
    if (texture == 0) return false;

    // A negative count (or one the table cannot be made for) is a still picture.
    framecount = std::max(frame_count, 0);
    if (framecount > 0) frames = static_cast<float*>(std::calloc(size_t(framecount), 2 * sizeof(float)));
    // Reached for a still picture and also when the table could not be allocated. One zeroed
    // offset and a frame size of 1 then cover the whole texture.
    if (!frames) {
        framecount = 0;
        frames = static_cast<float*>(std::calloc(1, 2 * sizeof(float)));
        framewidth = frameheight = 1.0f;
        return true;
    }
    // Frames fill a g x g grid row by row; frames beyond it lie outside the texture.
    const int g = int(std::sqrt(double(framecount)));
    framewidth = frameheight = 1.0f / float(g);
    for (int i = 0; i < framecount; ++i) {
        frames[2 * i] = float(i % g) * framewidth;
        frames[2 * i + 1] = float(i / g) * frameheight;
    }
    return true;
}

void setalphamap(D3DTexture*) {}
void clearalphamap(D3DTexture*) {}

// --- Decoders of the former device layer -------------------------------------------------------------------------

namespace {

// The limit also keeps the int arithmetic below in range: 4096 * 4096 * 4 is 67108864. Negative
// sizes, such as the height of a top-down BMP, are refused.
bool picture_size_ok(int width, int height) {
    return width > 0 && height > 0 && width <= largest_picture_side && height <= largest_picture_side;
}

int bytes_left(const DatFile& file) { return file.position < 0 ? 0 : std::max(file.dfilelength() - file.position, 0); }

// Built byte by byte, so neither the host's byte order nor the alignment of p matters. The bytes
// 00 02 give 512.
uint32_t little_endian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

} // namespace

// Tells the formats apart by the first two bytes; TGA has no mark there and is what remains. The
// caller owns the result and releases it with free. On null the outputs are untouched, and filled
// is only ever set to true, so the caller must clear it beforehand.
uint8_t* LoadBitmap24(DatFile& file, int* width, int* height, int* bits, bool* filled) {
    uint8_t magic[2];
    if (file.dread(magic, 2) != 2) return nullptr;
    if (magic[0] == 'D' && magic[1] == 'U') {
        uint8_t header[2 + 16];
        if (file.dread(header, sizeof header) != int(sizeof header)) return nullptr;
        const int w = int(little_endian(header + 2, 4)), h = int(little_endian(header + 6, 4));
        const int b = int(little_endian(header + 10, 4));
        // Only the two depths the packing knows are filled pictures; any other would be packed as 32 bits.
        if (!picture_size_ok(w, h) || (b != 24 && b != 32)) return nullptr;
        *width = w;
        *height = h;
        *bits = b;
        *filled = true;
        return reinterpret_cast<uint8_t*>(alloc_filled_mem(w * h, b, little_endian(header + 14, 4)));
    }
    // Hit maps carry this tag and are not textures.
    if (magic[0] == 'm' && magic[1] == 'h') return nullptr;
    if (magic[0] == 'B' && magic[1] == 'M') {
        // The 12 bytes left of the file header plus the 40-byte info header. The pixels are taken
        // to follow directly.
        uint8_t header[12 + 40];
        if (file.dread(header, sizeof header) != int(sizeof header)) return nullptr;
        const uint8_t* info = header + 12;
        const int w = int(little_endian(info + 4, 4)), h = int(little_endian(info + 8, 4));
        const int b = int(little_endian(info + 14, 2));
        if (b != 24) {
            LEGACY_CHECK(0, ModulD3dtex);
            return nullptr;
        }
        if (!picture_size_ok(w, h)) return nullptr;
        // BMP rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes in a stride
        // of 16.
        const int row = w * 3, stride = (row + 3) & ~3;
        // The padding of the last row may be missing, so a 5 x 2 picture needs 31 bytes, not 32.
        // Checking before the loop means its reads need no test of their own.
        if (bytes_left(file) < (h - 1) * stride + row) return nullptr;
        auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(row) * size_t(h)));
        for (int y = 0; y < h; ++y) {
            file.dread(pixels + size_t(y) * size_t(row), unsigned(row));
            file.dseek(stride - row, 1);
        }
        *width = w;
        *height = h;
        *bits = 24;
        return pixels;
    }
    uint8_t header[18];
    // The two bytes already read belong to the 18-byte TGA header and are put back at its front,
    // so the offsets below count from the start of the file.
    std::memcpy(header, magic, 2);
    if (file.dread(header + 2, 16) != 16) return nullptr;
    const int w = int(little_endian(header + 12, 2)), h = int(little_endian(header + 14, 2));
    if (header[16] != 32) LEGACY_REPORT("(tga_header[7] & 0xff)==32", ModulD3dtex);
    if (!picture_size_ok(w, h) || bytes_left(file) < w * h * 4) return nullptr;
    auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(w) * size_t(h) * 4));
    file.dread(pixels, unsigned(w * h * 4));
    *width = w;
    *height = h;
    *bits = 32;
    return pixels;
}

bool LoadBitmapFromFile2(DatFile& file, uint32_t* name, float*, float*, int* width, int* height, bool* filled) {
    int w = 0, h = 0, bits = 0;
    uint8_t* pixels = LoadBitmap24(file, &w, &h, &bits, filled);
    if (!pixels) return false;
    // Has to come before the upload: besides flipping, it repacks the pixels into the 16-bit
    // layouts that the calls below name.
    gl_flip_map(pixels, w, h, bits);
    KXL_glGenTextures(1, name);
    KXL_glEnable(GL_TEXTURE_2D);
    setrenderstate_TEXTUREHANDLE(*name);
    if (bits == 24)
        KXL_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels);
    else if (bits == 32)
        KXL_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, pixels);
    else
        LEGACY_CHECK(0, ModulD3dtex);
    std::free(pixels);
    *width = w;
    *height = h;
    return true;
}

// Turns the picture upside down and packs it to 16 bits per pixel in the same buffer, using only
// its first width * height * 2 bytes. Other depths are left unchanged.
void gl_flip_map(uint8_t* pixels, int width, int height, int bits) {
    const int pixelsize = bits / 8;
    LEGACY_CHECK(int64_t(width)*pixelsize>=0, ModulD3dtex);
    if (!pixels || width <= 0 || height <= 0 || (bits != 24 && bits != 32)) return;
    const size_t row = size_t(width) * size_t(pixelsize);
    // The packing writes from the start of the buffer, which would overwrite rows still to be
    // read, so it works from this copy.
    uint8_t* flipped = static_cast<uint8_t*>(std::malloc(row * size_t(height)));
    if (!flipped) return;
    for (int y = 0; y < height; ++y) std::memcpy(flipped + size_t(y) * row, pixels + size_t(height - 1 - y) * row, row);
    auto* out = reinterpret_cast<uint16_t*>(pixels);
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = flipped + i * size_t(pixelsize);
        // The source bytes are blue, green, red and, at 32 bits, alpha. Red 255, green 128, blue 0
        // packs to 0xFC00 as 5-6-5 and, with alpha 255, to 0xF80F as 4-4-4-4.
        if (bits == 24)
            out[i] = uint16_t((p[2] >> 3) << 11 | (p[1] >> 2) << 5 | (p[0] >> 3));
        else
            out[i] = uint16_t((p[2] >> 4) << 12 | (p[1] >> 4) << 8 | (p[0] >> 4) << 4 | (p[3] >> 4));
    }
    std::free(flipped);
}

// The caller releases the buffer with free. Any depth other than 24 is filled as whole 32-bit
// words.
uint32_t* alloc_filled_mem(int count, int bits, uint32_t colour) {
    if (count <= 0) return nullptr;
    if (bits == 24) {
        // Rounds up to whole words: 5 pixels need 15 bytes and get 16.
        const size_t words = (size_t(count) * 3 - 1) / 4 + 1;
        auto* buffer = static_cast<uint32_t*>(std::malloc(words * 4));
        if (!buffer) return nullptr;
        auto* bytes = reinterpret_cast<uint8_t*>(buffer);
        // Repeats the low three bytes of the colour, lowest first, so 0x102030 is stored as 30 20
        // 10, in the blue-first order that gl_flip_map reads.
        for (size_t i = 0; i < words * 4; ++i) bytes[i] = uint8_t(colour >> (8 * (i % 3)));
        return buffer;
    }
    auto* buffer = static_cast<uint32_t*>(std::malloc(size_t(count) * 4));
    if (!buffer) return nullptr;
    for (int i = 0; i < count; ++i) buffer[i] = colour;
    return buffer;
}

// Halves a picture of three bytes per pixel in place by averaging 2 x 2 blocks: 10, 20, 30 and 41
// give 25. The stride stays the same, an odd last row or column is dropped, and the result is the
// new height. Going from the top left, a write never reaches a pixel that is still to be read.
int felez(uint8_t* pixels, int width, int height, int stride) {
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x)
            for (int c = 0; c < 3; ++c) {
                const uint8_t* top = pixels + size_t(2 * y) * size_t(stride) + size_t(6 * x + c);
                const uint8_t* bottom = top + stride;
                pixels[size_t(y) * size_t(stride) + size_t(3 * x + c)] =
                    uint8_t((top[0] + top[3] + bottom[0] + bottom[3]) / 4);
            }
    return height / 2;
}

// The position of the highest set bit within the low 16 bits: 100 gives 6. Both 0 and 1 give 0,
// and so does 65536, whose only bit is masked off.
int d3d_log2(uint32_t value) {
    value &= 0xFFFF;
    int bit = 0;
    while (value >>= 1) ++bit;
    return bit;
}
