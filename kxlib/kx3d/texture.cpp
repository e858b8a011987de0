// Textures: the surface format tables, the PVR container with its metadata, creation from memory, surfaces
// and GL names, sampling parameters, mipmaps and updates.
#include "kxlib/kx3d/texture.h"

#include "kxlib/SDL_image/kximage.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/texture_transcode.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

// Turns pixel data from PVR files, decoded pictures, memory or existing GL names into GL textures,
// and keeps the bookkeeping that later updates rely on. The two surface tables translate library
// layouts into GL triples, and texture_initialise picks between them before layouts are looked up.
// PVR files take their own path through header, metadata, checks, optional transcoding and upload,
// while pictures are decoded to a surface and end in create_from_memory. Functions that bind a
// texture do so on unit 0 and call invalidate_textures afterwards. Two fields carry meaning beyond
// their value: a nonzero m_gl_format marks an owned GL name, and a zero m_level_count asks
// generate_mipmap to build the chain.
KXRES_RESOURCE_IMPL(kx3d::texture_t, resource_single_t)

namespace kx3d {

// ---- surface formats ------------------------------------------------------------------------------------

const gl_surface_format_t kx3d_to_gl_surface_format_modern[surface_format_count] = {
    {0, 0, 0},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_R8I, GL_RED_INTEGER, GL_BYTE},
    {GL_R8_SNORM, GL_RED, GL_BYTE},
    {GL_RG8I, GL_RG_INTEGER, GL_BYTE},
    {GL_RG8_SNORM, GL_RG, GL_BYTE},
    {GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE},
    {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE},
    {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE},
    {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE},
    {GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
    {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE},
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_R16I, GL_RED_INTEGER, GL_SHORT},
    {GL_R16_SNORM, GL_RED, GL_SHORT},
    {GL_RG16I, GL_RG_INTEGER, GL_SHORT},
    {GL_RG16_SNORM, GL_RG, GL_SHORT},
    {GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT},
    {GL_RGBA16_SNORM, GL_RGBA, GL_SHORT},
    {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT},
    {GL_R16, GL_RED, GL_UNSIGNED_SHORT},
    {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
    {GL_RG16, GL_RG, GL_UNSIGNED_SHORT},
    {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
    {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT},
    {GL_R16F, GL_RED, GL_HALF_FLOAT},
    {GL_RG16F, GL_RG, GL_HALF_FLOAT},
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
    // The float layouts are stored as half floats.
    {GL_R16F, GL_RED, GL_FLOAT},
    {GL_RG16F, GL_RG, GL_FLOAT},
    {GL_RGBA16F, GL_RGBA, GL_FLOAT},
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
    {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_10_10_10_2},
};

// Rows are matched to surface_format_e by position, so the empty entries must stay: seven of them
// cover values 4 to 10 and put the luminance row at 11, surface_r8. An empty row has format 0,
// which create_from_memory takes as "not available".
const gl_surface_format_t kx3d_to_gl_surface_format_legacy[surface_format_count] = {
    {0, 0, 0},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {}, {}, {}, {}, {}, {}, {},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {}, {}, {},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {}, {},
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {}, {}, {}, {}, {}, {},
};

// Points at the modern table until texture_initialise has run, so a lookup before that ignores the
// real GL version.
const gl_surface_format_t* kx3d_to_gl_surface_format = kx3d_to_gl_surface_format_modern;

namespace {

// Looks a layout up in the current table. A value past the end gives the all-zero triple instead
// of reading outside the array, so callers only need to test for a zero format or size.
const gl_surface_format_t& surface_entry(uint32_t format) {
    static const gl_surface_format_t none{0, 0, 0};
    return format < surface_format_count ? kx3d_to_gl_surface_format[format] : none;
}

// Component size by GL type and component count by GL format, as the surface formats use them.
uint32_t component_bytes(uint32_t type) {
    // Packed types are not sized here, because one value of theirs holds several channels. They
    // give 0, which makes the whole texel size 0 unless the caller tested is_packed16 first.
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT: return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 4;
    default: return 0;
    }
}

uint32_t component_count(uint32_t format) {
    // GL_RGB is left out: the only surface layout that uses it is the packed 5-6-5, which
    // get_surface_format_bpp sizes before it asks for a count. gl_texel_bytes adds GL_RGB and
    // GL_ALPHA itself.
    switch (format) {
    case GL_DEPTH_COMPONENT:
    case GL_RED:
    case GL_LUMINANCE:
    case GL_RED_INTEGER: return 1;
    case GL_LUMINANCE_ALPHA:
    case GL_RG:
    case GL_RG_INTEGER: return 2;
    case GL_RGBA:
    case GL_RGBA_INTEGER: return 4;
    default: return 0;
    }
}

bool is_packed16(uint32_t type) {
    // One 16-bit value holds the whole texel in these types, so its size is 2 bytes whatever the
    // channel count says.
    return type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1 ||
           type == GL_UNSIGNED_SHORT_5_6_5;
}

// Bytes per texel of GL pixel data for the repacking of whole-level updates of textures made by GL format:
// the surface format rule plus the one- and three-channel formats it leaves out.
uint32_t gl_texel_bytes(uint32_t format, uint32_t type) {
    // The packed test has to come first: GL_RGB with 5-6-5 is 2 bytes, while GL_RGB with unsigned
    // bytes is 3 * 1 = 3. A pair that cannot be sized gives 0.
    if (is_packed16(type)) return 2;
    const uint32_t count = format == GL_RGB ? 3 : format == GL_ALPHA ? 1 : component_count(format);
    return count * component_bytes(type);
}

// Keeps the filter used inside a level and drops the choice between levels, so
// GL_LINEAR_MIPMAP_NEAREST becomes GL_LINEAR. GL treats a texture with a mipmapped minification
// filter but no full chain as incomplete, which is why single-level textures need this.
uint32_t mipmap_first_half(uint32_t filter) {
    switch (filter) {
    case GL_NEAREST_MIPMAP_NEAREST:
    case GL_NEAREST_MIPMAP_LINEAR: return GL_NEAREST;
    case GL_LINEAR_MIPMAP_NEAREST:
    case GL_LINEAR_MIPMAP_LINEAR: return GL_LINEAR;
    default: return filter;
    }
}

// Changes both the active unit and the binding of unit 0. Callers follow up with
// invalidate_textures once their GL calls are done.
void bind_on_unit0(uint32_t target, uint32_t name) {
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(target, name);
}

// Compare mode, filters, wraps and anisotropy of a freshly made 2D texture.
void set_creation_parameters(bool shadow, uint32_t min_filter, uint32_t mag_filter, uint32_t wrap_s,
                             uint32_t wrap_t, bool anisotropic) {
    // With the compare mode on, a shader lookup returns the result of "reference less than stored
    // depth" instead of the depth itself.
    if (shadow) {
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LESS);
    }
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(min_filter));
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(mag_filter));
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrap_s));
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrap_t));
    if (anisotropic) gl->TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, m_max_anisotropy);
}

uint32_t halve(uint32_t v) {
    // Stops at 1 so that the longer side can go on shrinking: 8x2 gives 4x1, 2x1, 1x1.
    return v > 1 ? v / 2 : 1;
}

// ---- the PVR container ----------------------------------------------------------------------------------

// A four-character constant as the file's little-endian u32 holds it ('KXLB' is the bytes B, L, X, K).
constexpr uint32_t fourcc(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}
// Only metadata entries carrying this owner code are interpreted by load_pvr; the keys below have
// meaning under it alone.
constexpr uint32_t fourcc_kxlb = fourcc("KXLB");
constexpr uint32_t key_cnst = fourcc("CNST");
constexpr uint32_t key_txnv = fourcc("TXNV");

// The last header field load_pvr reads, the metadata size, starts at byte 48 and takes 4 bytes,
// which gives 52.
constexpr size_t pvr_header_size = 52;

// An uncompressed pixel format: the channel names in the low word, their bit counts in the high word.
constexpr uint64_t pvr_uncompressed(const char (&names)[5], uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    // For "rgb" with 5, 6, 5 the low word is 0x00626772 and the high word 0x00050605: the first
    // channel sits in the lowest byte of each half. The names must be padded with zero bytes to
    // four characters to match the file's code.
    return uint64_t(uint8_t(names[0])) | uint64_t(uint8_t(names[1])) << 8 | uint64_t(uint8_t(names[2])) << 16 |
           uint64_t(uint8_t(names[3])) << 24 | uint64_t(b0) << 32 | uint64_t(b1) << 40 | uint64_t(b2) << 48 |
           uint64_t(b3) << 56;
}

// Decides the route in load_pvr: compressed needs support from the device, transcodable can fall
// back to RGBA pixels, and the remaining kinds are uploaded as they are.
enum class pvr_kind_t { compressed, transcodable, l8, rgb565, rgba4444, rgba8888 };

// One row per PVR pixel format the loader knows. Uncompressed rows leave gl_format and support_bit
// at 0, because load_pvr chooses their GL format by kind.
struct pvr_format_t {
    uint64_t code;
    pvr_kind_t kind;
    uint32_t gl_format; // the compressed format when the device supports it
    // Tested against m_supported_ctex. Formats of one family share a bit, so they are accepted or
    // transcoded together.
    uint32_t support_bit;
    uint32_t bits_per_texel;
    // The smallest width and height a level is counted with. A 1x1 DXT1 level counts as 4x4 at 4
    // bits per texel, 8 bytes.
    uint32_t block_width, block_height;
    uint16_t alpha;
};

const pvr_format_t pvr_formats[] = {
    {pvr_pvrtc_2bpp_rgb, pvr_kind_t::transcodable, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 2, 2, 16, 8, 0},
    {pvr_pvrtc_2bpp_rgba, pvr_kind_t::transcodable, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 2, 2, 16, 8, 1},
    {pvr_pvrtc_4bpp_rgb, pvr_kind_t::transcodable, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 2, 4, 8, 8, 0},
    {pvr_pvrtc_4bpp_rgba, pvr_kind_t::transcodable, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 2, 4, 8, 8, 1},
    {pvr_etc1, pvr_kind_t::transcodable, GL_ETC1_RGB8_OES, 4, 4, 4, 4, 0},
    {pvr_dxt1, pvr_kind_t::transcodable, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 1, 4, 4, 4, 0},
    {pvr_dxt3, pvr_kind_t::transcodable, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 1, 8, 4, 4, 1},
    {pvr_dxt5, pvr_kind_t::transcodable, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 1, 8, 4, 4, 1},
    {pvr_etc2_rgb, pvr_kind_t::compressed, GL_COMPRESSED_RGB8_ETC2, 8, 4, 4, 4, 0},
    {pvr_etc2_rgba, pvr_kind_t::compressed, GL_COMPRESSED_RGBA8_ETC2_EAC, 8, 8, 4, 4, 1},
    {pvr_uncompressed("l\0\0\0", 8, 0, 0, 0), pvr_kind_t::l8, 0, 0, 8, 1, 1, 0},
    {pvr_uncompressed("rgb\0", 5, 6, 5, 0), pvr_kind_t::rgb565, 0, 0, 16, 1, 1, 0},
    {pvr_uncompressed("rgba", 4, 4, 4, 4), pvr_kind_t::rgba4444, 0, 0, 16, 1, 1, 1},
    {pvr_uncompressed("rgba", 8, 8, 8, 8), pvr_kind_t::rgba8888, 0, 0, 32, 1, 1, 1},
};

const pvr_format_t* find_pvr_format(uint64_t code) {
    for (const pvr_format_t& f : pvr_formats)
        if (f.code == code) return &f;
    return nullptr;
}

uint32_t le32(const unsigned char* p) {
    // Assembled byte by byte, so the result depends on neither the host's byte order nor the
    // alignment of p.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Gives 8 for 256 and for 300, and 0 for both 1 and 0. load_pvr adds one to get the longest mip
// chain a size can have.
uint32_t floor_log2(uint32_t v) {
    uint32_t n = 0;
    while (v >>= 1)
        ++n;
    return n;
}

// Sampling choices of a PVR file: the defaults, changed by a 'TXNV' entry.
struct pvr_sampling_t {
    uint32_t wrap_s = GL_CLAMP_TO_EDGE;
    uint32_t wrap_t = GL_CLAMP_TO_EDGE;
    // Only used when the file has more than one level; load_pvr uses mag_filter for minification
    // otherwise.
    uint32_t min_filter = GL_LINEAR_MIPMAP_NEAREST;
    uint32_t mag_filter = GL_LINEAR;
    bool anisotropic = false;

    // Applied in bit order, so bit 4 wins over bits 2 and 3.
    void apply(uint32_t flags) {
        if (flags & 0x01) wrap_s = GL_REPEAT;
        if (flags & 0x02) wrap_t = GL_REPEAT;
        if (flags & 0x04) min_filter = GL_LINEAR_MIPMAP_LINEAR;
        // Asks for trilinear filtering in any case, and for anisotropy only when the device
        // reports a maximum above zero.
        if (flags & 0x08) {
            min_filter = GL_LINEAR_MIPMAP_LINEAR;
            anisotropic = m_max_anisotropy > 0;
        }
        // Replaces both filters but leaves the anisotropic choice as it was, so flags 0x18 give
        // nearest filters with anisotropic still as bit 3 set it.
        if (flags & 0x10) {
            min_filter = GL_NEAREST_MIPMAP_NEAREST;
            mag_filter = GL_NEAREST;
        }
    }
};

// The repacking buffer of whole-level updates; it only grows.
std::vector<unsigned char> repack_buffer;

} // namespace

bool is_surface_depth(uint32_t format) {
    // This test and the two below rely on the 16, 24 and 32f members of each depth group being
    // consecutive in surface_format_e.
    return format >= surface_depth16 && format <= surface_depth32f;
}

bool is_surface_depth_texture(uint32_t format) {
    return format >= surface_depth_texture16 && format <= surface_depth_texture32f;
}

bool is_surface_depth_shadow(uint32_t format) {
    return format >= surface_shadow16 && format <= surface_shadow32f;
}

// Measures the caller's pixel data, not what GL stores: surface_rgba32f gives 4 * 4 = 16 although
// its internal format is half float. The answer follows the current table, so a layout missing on
// GL 2 gives 0 there.
uint32_t get_surface_format_bpp(uint32_t format) {
    const gl_surface_format_t& e = surface_entry(format);
    if (is_packed16(e.type)) return 2;
    return component_bytes(e.type) * component_count(e.format);
}

void texture_initialise() {
    // Needs m_gl_major to be known already. Textures made earlier keep the GL formats they were
    // created with.
    kx3d_to_gl_surface_format =
        m_gl_major >= 3 ? kx3d_to_gl_surface_format_modern : kx3d_to_gl_surface_format_legacy;
}

void fix_legacy_mipmap(bool& mipmaps, uint32_t& min_filter) {
    // Without a request for mipmaps the filter is left untouched, even if it is a mipmapped one.
    if (m_gl_major >= 3 || !mipmaps) return;
    mipmaps = false;
    min_filter = mipmap_first_half(min_filter);
}

// ---- texture_t ------------------------------------------------------------------------------------------

texture_t::~texture_t() {
    // Both tests are needed. create_from_opengl leaves m_gl_format unset, so a borrowed name
    // survives, and a header-only PVR read can set the format without making a name.
    if (m_gl_format && m_gl_name) gl->DeleteTextures(1, &m_gl_name);
}

void texture_t::load_from(SDL_RWops* rw, meta_data_t* meta) {
    resource_t::load_from(rw, meta);
    const std::string name = meta ? meta->name : std::string();
    // The name's extension alone picks the reader; the content is not examined. Without metadata
    // the name is empty and the load takes the image route.
    if (stringhelper::get_extension(name) == "pvr") {
        // A PVR load always comes with a stream; without one nothing is read.
        if (rw) m_gl_name = load_pvr(rw, 0xFFFFFFFFu, 0);
    } else if (rw) {
        load_from_rw(rw, name.c_str(), false, false, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    } else {
        // With no stream the name itself is opened as a file; an empty name leaves the texture
        // cleared.
        load_from_file(name.c_str(), false, false, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    }
}

// Replaces the shader constants with those of one metadata entry, tracking in left how many bytes
// the entry still has. It can stop early with the stream in the middle of the entry, and load_pvr
// then seeks to the entry's end.
void texture_t::load_constants(SDL_RWops* rw, uint64_t available) {
    uint32_t count = 0;
    if (available < 4 || SDL_RWread(rw, &count, 4, 1) != 1) return;
    count = SDL_SwapLE32(count);
    // Cleared only after the count has been read, so an entry too short for one keeps the earlier
    // constants.
    m_constants.clear();
    uint64_t left = available - 4;
    // Each constant is a name (u32 length and bytes) and four floats: a count or a length that claims more
    // than the entry holds stops the reading there.
    for (uint32_t i = 0; i < count && left >= 20; ++i) {
        uint32_t length = 0;
        if (SDL_RWread(rw, &length, 4, 1) != 1) return;
        length = SDL_SwapLE32(length);
        // The length is only peeked at: the stream goes back 4 bytes because
        // string_hash_t::load_from reads the length again. A 5-byte name needs 25 bytes, so with
        // 24 left the reading ends here.
        if (uint64_t(length) + 20 > left || SDL_RWseek(rw, -4, RW_SEEK_CUR) < 0) return;
        string_hash_t name;
        name.load_from(rw);
        float v[4];
        if (SDL_RWread(rw, v, 4, 4) != 4) return;
        m_constants.emplace_back(name, float4(v[0], v[1], v[2], v[3]));
        left -= uint64_t(length) + 20;
    }
}

// Works in a fixed order: header, metadata, size checks, choice of format, image data, transcoding
// if needed, upload. It returns the new GL name without storing it, so the caller has to put it in
// m_gl_name, as load_from does. Size and constants may already be filled in when it returns 0.
uint32_t texture_t::load_pvr(SDL_RWops* rw, uint32_t max_bytes, uint32_t header_only) {
    if (!rw) return 0;
    unsigned char h[pvr_header_size];
    // A stream shorter than the header has nothing to read.
    if (SDL_RWread(rw, h, 1, sizeof h) != sizeof h) {
        SDL_Log("PVR: header cut short\n");
        return 0;
    }
    const uint64_t pixel_format = uint64_t(le32(h + 8)) | uint64_t(le32(h + 12)) << 32;
    const uint32_t height = le32(h + 24), width = le32(h + 28), depth = le32(h + 32);
    // A surface, face or level count of zero is read as one, so the loops and size products below
    // work on at least one image.
    const uint32_t surfaces = std::max(le32(h + 36), 1u), faces = std::max(le32(h + 40), 1u);
    const uint32_t mips = std::max(le32(h + 44), 1u), metadata_size = le32(h + 48);

    pvr_sampling_t sampling;
    for (uint64_t offset = 0; offset < metadata_size;) {
        uint32_t entry[3];
        if (SDL_RWread(rw, entry, 4, 3) != 3) break;
        const uint32_t fourcc_value = SDL_SwapLE32(entry[0]), size = SDL_SwapLE32(entry[2]);
        uint32_t key = SDL_SwapLE32(entry[1]);
        // The sum is 64 bits wide, so a huge entry size cannot wrap the offset round, and each
        // pass adds at least 12, so the loop ends.
        offset += uint64_t(size) + 12;
        if (size == 0) continue;
        // A foreign entry gets a key that matches neither handler, and its body is skipped by the
        // seek below.
        if (fourcc_value != fourcc_kxlb) key = 0;
        const Sint64 start = SDL_RWtell(rw);
        if (key == key_cnst) {
            load_constants(rw, size);
        } else if (key == key_txnv) {
            uint32_t flags = 0;
            if (size >= 4 && SDL_RWread(rw, &flags, 4, 1) == 1) sampling.apply(SDL_SwapLE32(flags));
        }
        // Whatever a handler read, the next entry starts where this one ends.
        if (SDL_RWtell(rw) != start + Sint64(size)) SDL_RWseek(rw, start + Sint64(size), RW_SEEK_SET);
    }

    // Sizes from the file are stored in 16 bits and drive the uploads: refuse what cannot be held or
    // uploaded, and more levels than the size has.
    const uint32_t largest = std::max(width, height);
    // A 256x64 file may have up to 8 + 1 = 9 levels. Arrays of cube maps are refused, since the
    // upload handles either several faces or several surfaces.
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF || depth > 0xFFFF || surfaces > 0xFFFF ||
        faces > 6 || (faces > 1 && surfaces > 1) || mips > floor_log2(largest) + 1) {
        SDL_Log("PVR: unsupported size %ux%u, %u surfaces, %u faces, %u levels\n", unsigned(width),
                unsigned(height), unsigned(surfaces), unsigned(faces), unsigned(mips));
        return 0;
    }
    m_width = uint16_t(width);
    m_height = uint16_t(height);
    m_depth = uint16_t(std::max(depth, 1u));
    m_surface_count = uint16_t(surfaces);
    m_level_count = uint16_t(mips);
    m_gl_type = GL_UNSIGNED_BYTE;

    const pvr_format_t* format = find_pvr_format(pixel_format);
    uint32_t bits = 0, block_width = 1, block_height = 1, internal_format = 0;
    bool compressed = false;
    uint64_t transcode_source = 0;
    bool transcode = false;
    if (format) {
        bits = format->bits_per_texel;
        block_width = format->block_width;
        block_height = format->block_height;
        m_alpha = format->alpha;
        switch (format->kind) {
        case pvr_kind_t::compressed:
        case pvr_kind_t::transcodable:
            // A format the device reads is uploaded in its compressed form. If it does not,
            // transcodable kinds are expanded to RGBA, while the ETC2 rows have no such fallback.
            if (m_supported_ctex & format->support_bit) {
                m_gl_format = format->gl_format;
                compressed = true;
            } else if (format->kind == pvr_kind_t::transcodable) {
                transcode_source = format->code;
                transcode = true;
            }
            break;
        case pvr_kind_t::l8:
            // Taken from the table because the single-channel format differs: GL_RED on the modern
            // table, GL_LUMINANCE on the legacy one.
            m_gl_format = surface_entry(surface_r8).format;
            break;
        case pvr_kind_t::rgb565:
            m_gl_format = GL_RGB;
            m_gl_type = GL_UNSIGNED_SHORT_5_6_5;
            break;
        case pvr_kind_t::rgba4444:
            m_gl_format = GL_RGBA;
            m_gl_type = GL_UNSIGNED_SHORT_4_4_4_4;
            break;
        case pvr_kind_t::rgba8888: m_gl_format = GL_RGBA; break;
        }
        // The other kinds use one value for both roles, but modern GL pairs the sized GL_R8 with
        // GL_RED for single-channel data.
        internal_format =
            format->kind == pvr_kind_t::l8 ? surface_entry(surface_r8).internal_format : m_gl_format;
    }
    // Stops here on purpose after the fields are set, so such a caller can read size, alpha,
    // levels and constants although the result is 0.
    if (header_only == 0xFFFFFFFFu) return 0;
    if (!m_gl_format && !transcode) return 0;

    std::vector<unsigned char> data = AssetHelper::read_whole_file(rw, max_bytes, false);
    // Adds up what the levels need, with the block minimum applied to each. An 8x8 DXT1 image with
    // 4 levels takes 32 + 8 + 8 + 8 = 56 bytes. The upload loop uses the same formula, so the two
    // must change together.
    uint64_t total = 0;
    for (uint32_t level = 0, w = width, h = height; level < mips; ++level, w = halve(w), h = halve(h))
        total += uint64_t(std::max(w, block_width)) * std::max(h, block_height) * bits / 8 * surfaces * faces;
    // Uploads and decoders read every byte the header implies: fewer in the file is a damaged file.
    if (total > data.size()) {
        SDL_Log("PVR: image data cut short (%llu of %llu bytes)\n", static_cast<unsigned long long>(data.size()),
                static_cast<unsigned long long>(total));
        // The format was set before the data were read; clearing it keeps the object from looking
        // like the owner of a GL texture.
        m_gl_format = 0;
        return 0;
    }

    if (transcode) {
        SDL_Log("transcoding texture!\n");
        std::vector<unsigned char> rgba;
        if (!transcode_pvr_data(transcode_source, data, width, height, mips, surfaces, faces, rgba)) {
            SDL_Log("PVR: image data do not fit the format\n");
            return 0;
        }
        // From here on data holds plain RGBA, so the format, bit count and block size are changed
        // to match. Leaving any of them would make the upload loop step through the new buffer
        // with the old sizes.
        data.swap(rgba);
        m_gl_format = GL_RGBA;
        m_gl_type = GL_UNSIGNED_BYTE;
        internal_format = GL_RGBA;
        bits = 32;
        block_width = block_height = 1;
        compressed = false;
    }
    if (!m_gl_format) return 0;

    GLuint name = 0;
    gl->GenTextures(1, &name);
    if (!name) return 0;
    const bool cube = faces > 1;
    m_gl_target = cube ? GL_TEXTURE_CUBE_MAP : surfaces == 1 ? GL_TEXTURE_2D : GL_TEXTURE_2D_ARRAY;
    // Overrides the file's repeat flags, so cube faces are clamped at their edges.
    if (cube) sampling.wrap_s = sampling.wrap_t = GL_CLAMP_TO_EDGE;
    bind_on_unit0(m_gl_target, name);
    // The six cube face targets are consecutive GL constants, so adding the face index selects the
    // face. For other textures face stays 0.
    const uint32_t upload_target = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : m_gl_target;

    // A single level cannot satisfy a mipmapped filter, so the magnification filter, which has no
    // mipmapped form here, serves for both.
    gl->TexParameteri(m_gl_target, GL_TEXTURE_MIN_FILTER, GLint(mips > 1 ? sampling.min_filter : sampling.mag_filter));
    gl->TexParameteri(m_gl_target, GL_TEXTURE_MAG_FILTER, GLint(sampling.mag_filter));
    gl->TexParameteri(m_gl_target, GL_TEXTURE_WRAP_S, GLint(sampling.wrap_s));
    gl->TexParameteri(m_gl_target, GL_TEXTURE_WRAP_T, GLint(sampling.wrap_t));
    if (sampling.anisotropic) gl->TexParameterf(m_gl_target, GL_TEXTURE_MAX_ANISOTROPY_EXT, m_max_anisotropy);

    // The data are ordered by level, then by face, with the surfaces of an array level lying
    // together. p moves over them in that order, staying within data because of the total checked
    // above.
    const unsigned char* p = data.data();
    for (uint32_t level = 0, w = width, h = height; level < mips; ++level, w = halve(w), h = halve(h)) {
        const uint64_t level_bytes = uint64_t(std::max(w, block_width)) * std::max(h, block_height) * bits / 8;
        // Covers the surfaces of an array level in one upload; for 2D textures and cube faces it
        // is the size of one image.
        const GLsizei bytes = GLsizei(level_bytes * surfaces);
        for (uint32_t face = 0; face < faces; ++face) {
            if (compressed && surfaces == 1)
                gl->CompressedTexImage2D(upload_target + face, GLint(level), internal_format, GLsizei(w),
                                         GLsizei(h), 0, bytes, p);
            else if (compressed)
                gl->CompressedTexImage3D(upload_target, GLint(level), internal_format, GLsizei(w), GLsizei(h),
                                         GLsizei(surfaces), 0, bytes, p);
            else if (surfaces == 1)
                gl->TexImage2D(upload_target + face, GLint(level), GLint(internal_format), GLsizei(w), GLsizei(h),
                               0, m_gl_format, m_gl_type, p);
            else
                gl->TexImage3D(upload_target, GLint(level), GLint(internal_format), GLsizei(w), GLsizei(h),
                               GLsizei(surfaces), 0, m_gl_format, m_gl_type, p);
            gl_error_internal(__FILE__, __LINE__);
            p += level_bytes * surfaces;
        }
    }
    invalidate_textures();
    return name;
}

bool texture_t::load_from_rw(SDL_RWops* rw, const char* name, bool reduce16, bool mipmaps, uint32_t wrap_s,
                             uint32_t wrap_t) {
    clear();
    if (!rw) return false;
    std::vector<unsigned char> bytes = AssetHelper::read_whole_file(rw, 0xFFFFFFFFu, false);
    // SDL's memory streams count in int.
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return false;
    const std::string type = stringhelper::get_extension(name ? name : "");
    // The memory stream refers to bytes without copying, so bytes must live until decoding is
    // done. The 1 makes the loader close that stream; the caller's rw stays open.
    SDL_Surface* surface =
        kximage::IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, type.c_str());
    if (!surface) {
        const std::string problem = std::string("not a picture the decoder takes (") + SDL_GetError() + ")";
        AssetHelper::ReportFileProblem(name ? name : "", problem.c_str(),
                                       "the texture stays without a picture");
        return false;
    }
    create_from_surface(surface, reduce16, mipmaps, wrap_s, wrap_t);
    SDL_FreeSurface(surface);
    return is_valid();
}

bool texture_t::load_from_file(const char* name, bool reduce16, bool mipmaps, uint32_t wrap_s, uint32_t wrap_t) {
    clear();
    if (!name || !*name) return false;
    // The stream opened here is closed here too, because load_from_rw leaves its stream to the
    // caller. The result is read from is_valid afterwards.
    if (SDL_RWops* rw = AssetHelper::OpenFile(name, "rb", 0)) {
        load_from_rw(rw, name, reduce16, mipmaps, wrap_s, wrap_t);
        SDL_RWclose(rw);
    }
    return is_valid();
}

bool texture_t::create_from_memory(uint32_t width, uint32_t height, uint32_t gl_format, uint32_t gl_type,
                                   const std::vector<const void*>& levels, bool mipmaps, uint32_t wrap_s,
                                   uint32_t wrap_t, uint32_t min_filter, uint32_t mag_filter,
                                   uint32_t internal_format, bool shadow, bool anisotropic) {
    // Drops the previous texture first. Everything below then describes the new one, and setting
    // m_gl_format makes this object the owner of the name generated for it.
    clear();
    // Has to run before m_level_count is set: on GL 2 it turns mipmaps off, and the count then
    // records the supplied levels instead of 0.
    fix_legacy_mipmap(mipmaps, min_filter);
    m_gl_format = gl_format;
    m_gl_type = gl_type;
    m_width = uint16_t(width);
    m_height = uint16_t(height);
    m_level_count = mipmaps ? 0 : uint16_t(levels.size());
    m_gl_target = GL_TEXTURE_2D;
    gl->GenTextures(1, &m_gl_name);
    if (!m_gl_name) return false;
    bind_on_unit0(GL_TEXTURE_2D, m_gl_name);
    set_creation_parameters(shadow, min_filter, mag_filter, wrap_s, wrap_t, anisotropic);
    // Each supplied level must be half the size of the one before, rounded down but at least 1,
    // since only the size of level 0 is passed in.
    uint32_t w = width, h = height;
    for (size_t level = 0; level < levels.size(); ++level, w = halve(w), h = halve(h)) {
        // Without an explicit internal format the pixel format doubles as one, which leaves the
        // storage size to the driver.
        gl->TexImage2D(GL_TEXTURE_2D, GLint(level), GLint(internal_format ? internal_format : gl_format),
                       GLsizei(w), GLsizei(h), 0, gl_format, gl_type, levels[level]);
        gl_error_internal(__FILE__, __LINE__);
    }
    // Does nothing unless m_level_count is 0, so supplied chains are not overwritten.
    generate_mipmap();
    invalidate_textures();
    return true;
}

bool texture_t::create_from_memory(uint32_t width, uint32_t height, surface_format_e format,
                                   const std::vector<const void*>& levels, bool keep_cpu_copy, bool mipmaps,
                                   uint32_t wrap_s, uint32_t wrap_t, uint32_t min_filter, uint32_t mag_filter,
                                   bool anisotropic) {
    const gl_surface_format_t& e = surface_entry(format);
    // A layout the device's table lacks would make a GL texture of format 0, which nothing ever deletes.
    if (!e.format) {
        clear();
        SDL_Log("texture: surface format %u is not available on this device\n", unsigned(format));
        return false;
    }
    if (!create_from_memory(width, height, e.format, e.type, levels, mipmaps, wrap_s, wrap_t, min_filter,
                            mag_filter, e.internal_format, is_surface_depth_shadow(format), anisotropic))
        return false;
    // Set only now because the call above clears the object first.
    m_surface_format = format;
    if (!keep_cpu_copy) return true;
    // The GL texture already exists at this point, so false here means there is no CPU copy, not
    // that the texture is invalid.
    if (!ispow2(width) || !ispow2(height)) return false;
    const uint32_t bpp = get_surface_format_bpp(format);
    m_cpu_copy.resize(levels.size());
    uint32_t w = width, h = height;
    for (size_t level = 0; level < levels.size(); ++level, w = halve(w), h = halve(h)) {
        std::vector<unsigned char>& copy = m_cpu_copy[level];
        // Each non-null level must hold this many bytes without row padding: 64x64 in
        // surface_rgba8 is 64 * 64 * 4 = 16384. A null level gets zeros, so the copy has a defined
        // content even where GL's does not.
        const size_t bytes = size_t(w) * h * bpp;
        if (levels[level])
            copy.assign(static_cast<const unsigned char*>(levels[level]),
                        static_cast<const unsigned char*>(levels[level]) + bytes);
        else
            copy.assign(bytes, 0);
    }
    return true;
}

bool texture_t::create_from_opengl(uint32_t width, uint32_t height, uint32_t gl_name, bool mipmaps,
                                   uint32_t wrap_s, uint32_t wrap_t, uint32_t min_filter, uint32_t mag_filter,
                                   bool shadow, bool anisotropic) {
    clear();
    fix_legacy_mipmap(mipmaps, min_filter);
    m_width = uint16_t(width);
    m_height = uint16_t(height);
    // A wrapped texture counts as having one level unless GL is to generate the chain from it.
    m_level_count = mipmaps ? 0 : 1;
    m_gl_target = GL_TEXTURE_2D;
    // m_gl_format is deliberately not set along with the name, since the destructor takes a
    // nonzero format as ownership.
    m_gl_name = gl_name;
    bind_on_unit0(GL_TEXTURE_2D, m_gl_name);
    set_creation_parameters(shadow, min_filter, mag_filter, wrap_s, wrap_t, anisotropic);
    generate_mipmap();
    invalidate_textures();
    return true;
}

bool texture_t::create_from_surface(SDL_Surface* surface, bool reduce16, bool mipmaps, uint32_t wrap_s,
                                    uint32_t wrap_t) {
    unsigned char* pixels = nullptr;
    uint32_t format = 0, type = 0;
    // A failed conversion also drops whatever texture the object held before.
    if (!convert_to_gl_format(surface, reduce16, &pixels, &format, &type, nullptr)) {
        clear();
        return false;
    }
    create_from_memory(uint32_t(surface->w), uint32_t(surface->h), format, type, {pixels}, mipmaps, wrap_s,
                       wrap_t, GL_LINEAR, GL_LINEAR, 0, false, false);
    // GL has copied the pixels by the time the upload call returns, so the temporary buffer can
    // go.
    delete[] pixels;
    return is_valid();
}

bool texture_t::set_parameters(uint32_t wrap_s, uint32_t wrap_t, uint32_t wrap_r, uint32_t min_filter,
                               uint32_t mag_filter, float anisotropy) {
    if (!is_valid()) return false;
    // Applies only to a count of exactly 1. A count of 0 stands for a generated chain, which can
    // use the mipmapped filter.
    if (m_level_count == 1) min_filter = mipmap_first_half(min_filter);
    bind_on_unit0(m_gl_target, m_gl_name);
    gl->TexParameteri(m_gl_target, GL_TEXTURE_MIN_FILTER, GLint(min_filter));
    gl->TexParameteri(m_gl_target, GL_TEXTURE_MAG_FILTER, GLint(mag_filter));
    gl->TexParameteri(m_gl_target, GL_TEXTURE_WRAP_S, GLint(wrap_s));
    gl->TexParameteri(m_gl_target, GL_TEXTURE_WRAP_T, GLint(wrap_t));
    gl->TexParameteri(m_gl_target, GL_TEXTURE_WRAP_R, GLint(wrap_r));
    // Zero or less leaves the anisotropy set earlier in place instead of resetting it.
    if (anisotropy > 0) gl->TexParameterf(m_gl_target, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    invalidate_textures();
    return true;
}

void texture_t::generate_mipmap() const {
    // Textures with supplied levels stop here, including what load_pvr makes, since it stores a
    // count of at least 1. That is why binding to the 2D target below is enough.
    if (!is_valid() || m_depth > 1 || m_surface_count > 1 || m_level_count != 0) return;
    if (m_gl_major < 3) {
        SDL_Log("mipmap generation silently failed on gl2.x device\n");
        return;
    }
    bind_on_unit0(GL_TEXTURE_2D, m_gl_name);
    gl->GenerateMipmap(GL_TEXTURE_2D);
    invalidate_textures();
}

bool texture_t::update_from_memory(uint32_t width, uint32_t height, const void* pixels, uint32_t x, uint32_t y) {
    // Widened to 64 bits before adding: x = 0xFFFFFFFF with width 2 would otherwise wrap to 1 and
    // pass the test.
    if (!m_gl_name || uint64_t(x) + width > m_width || uint64_t(y) + height > m_height) return false;
    bind_on_unit0(GL_TEXTURE_2D, m_gl_name);
    // The pixels must be in the layout given by m_gl_format and m_gl_type, with the rows of the
    // rectangle one after another.
    gl->TexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), GLsizei(width), GLsizei(height), m_gl_format, m_gl_type,
                      pixels);
    if (!m_cpu_copy.empty() && pixels) {
        const size_t bpp = get_surface_format_bpp(m_surface_format);
        // pitch steps through the full-width copy, row through the caller's rectangle: a 16-wide
        // update of a 64-wide surface_rgba8 texture uses 256 and 64 bytes. Only level 0 of the
        // copy is changed.
        const size_t pitch = size_t(m_width) * bpp, row = size_t(width) * bpp;
        std::vector<unsigned char>& level0 = m_cpu_copy[0];
        if (level0.size() >= pitch * m_height)
            for (uint32_t r = 0; r < height; ++r)
                std::memcpy(level0.data() + (size_t(y) + r) * pitch + size_t(x) * bpp,
                            static_cast<const unsigned char*>(pixels) + size_t(r) * row, row);
    }
    // Level 0 has changed, so a generated chain must be rebuilt or the smaller levels would show
    // the old picture.
    generate_mipmap();
    invalidate_textures();
    return true;
}

bool texture_t::update_from_memory(const void* pixels, size_t row_pitch) {
    uint32_t bpp = get_surface_format_bpp(m_surface_format);
    // Textures made by GL format have no surface format: size their texels by GL format and type instead,
    // or the repacking would copy nothing and GL would read past the buffer.
    if (!bpp) bpp = gl_texel_bytes(m_gl_format, m_gl_type);
    // The tightly packed row size. With 100 texels of 4 bytes it is 400, so a row_pitch of 512
    // means repacking, while 0 or 400 passes the caller's pointer straight on.
    const size_t row = size_t(m_width) * bpp;
    if (row_pitch && row_pitch != row && pixels) {
        // Rows that overlap cannot be repacked without reading past the caller's buffer.
        if (!bpp || row_pitch < row) return false;
        // The buffer is shared by textures and may be larger than this update needs. Its content
        // matters only until the call below returns, and overlapping use from two threads would
        // mix pictures.
        repack_buffer.resize(std::max(repack_buffer.size(), row * m_height));
        for (uint32_t r = 0; r < m_height; ++r)
            std::memcpy(repack_buffer.data() + size_t(r) * row, static_cast<const unsigned char*>(pixels) + r * row_pitch,
                        row);
        pixels = repack_buffer.data();
    }
    // Goes through the rectangle version so that the CPU copy and the generated levels are brought
    // up to date as well.
    return update_from_memory(m_width, m_height, pixels, 0, 0);
}

} // namespace kx3d
