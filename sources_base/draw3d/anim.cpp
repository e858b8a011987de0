// The frame-animation player; see the header.
#include "sources_base/draw3d/anim.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/remotefile.h"

#include <SDL_log.h>
#include <SDL_rwops.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Plays one animation at a time out of file-scope state. InitAnim records a request and hands the
// name to the file loader, whose answer reaches load_callback; that opens the file, checks the
// header and allocates the buffers. After that each PlayAnimVector call handles at most one frame:
// it reads the record if the file is still being streamed, decodes it over the previous picture
// and uploads the result. A streamed file is collected in a buffer of its full size, so a looping
// clip needs the stream only for its first cycle.
constexpr const char* ModulAnim = "sources_base/anim";
constexpr size_t max_name = 99;
// A 4-byte tag, the two 16-bit sizes at offsets 4 and 6, and two more bytes that the decoder steps
// over.
constexpr int record_header = 10;
// A local asset larger than this is not an animation of ours.
constexpr int64_t max_file = 256 * 1024 * 1024;

struct options_t {
    bool loop = false, prebuffer = false, vector = false;
    float fps = 25;
};

// The request, which stays between calls, and the player's state.
std::string requested;
// Two sets, because InitAnim may store a new request while the current clip still plays;
// load_callback copies the requested set over when the new file arrives.
options_t requested_options, options;
bool anim_loaded = false;
std::string file_name;
SDL_RWops* stream = nullptr;
uint8_t* file = nullptr;
int32_t file_length = 0;
// Offset in the file buffer of the next record to decode.
int32_t position = 0;
int32_t frame_anim = 0;
uint16_t type_flags = 0;
int32_t frames = 0, width = 0, height = 0, blocks = 0;
// True until the first loop restart; while it holds, a streamed file may not be fully in the
// buffer yet.
bool first_cycle = false;
uint32_t last_frame_time = 0;
uint32_t palette[256];
uint32_t* pixels = nullptr; // width x height 32-bit pixels, then the RGB copy
uint8_t lzss_in[ANIM_WORK_AREA];
uint8_t lzss_out[ANIM_WORK_AREA];

// Low byte first whatever the machine: 0x34, 0x12 reads as 0x1234. The caller makes sure both
// bytes exist.
uint16_t u16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

bool starts(int32_t at, const char* tag) {
    // The sum is taken in 64 bits so that it cannot overflow, and the bounds are tested before
    // memcmp touches the buffer.
    return at >= 0 && int64_t(at) + 4 <= file_length && std::memcmp(file + at, tag, 4) == 0;
}

void message(const char* text) {
    static char title[] = "Quorvane2";
    KXL_MessageBox(text, title);
}

void close_stream() {
    if (stream) SDL_RWclose(stream);
    stream = nullptr;
}

// Reads n bytes of the stream into the file buffer at 'at'; false when they do not fit the file.
bool stream_into(int32_t at, int32_t n) {
    // There is no seek: the stream delivers its next bytes, so calls have to come in file order,
    // with 'at' equal to what has been read so far.
    if (n < 0 || at < 0 || int64_t(at) + n > file_length) return false;
    size_t got = 0;
    // SDL_RWread may deliver less than asked, so it is repeated until it returns 0, at the end or
    // on an error.
    while (stream && got < size_t(n)) {
        const size_t read = SDL_RWread(stream, file + at + got, 1, size_t(n) - got);
        if (read == 0) break;
        got += read;
    }
    return got == size_t(n);
}

bool packed() { return type_flags & ANIM_PACKED; }

// The record at the position during the first cycle of a streamed file: its header, a palette block in front of
// it, and its data.
void stream_record() {
    if (!stream_into(position, record_header)) return;
    int32_t at = position;
    if (starts(at, "Pal ")) {
        // The rest of the palette block and the header of the frame behind it.
        if (!stream_into(position + record_header, ANIM_PALETTE_BLOCK)) return;
        at += ANIM_PALETTE_BLOCK;
    }
    const uint16_t a = u16(file + at + 4), b = u16(file + at + 6);
    // In a packed file two extra bytes stand before the data, and b = 0xFFFF marks a frame stored
    // without LZSS. With a = 5000, a packed frame with b = 1200 reads 1202 bytes, one with b =
    // 0xFFFF reads 5002, and an unpacked file reads 5000.
    const int32_t data = !packed() ? a : b != 0xFFFF ? b + 2 : a + 2;
    stream_into(at + record_header, data);
}

// Decodes the record at the position and moves past it. A record that passes the end of the file ends the
// animation's data there; one too large for the work areas is skipped.
void decode_record() {
    if (starts(position, "Pal ")) {
        if (int64_t(position) + ANIM_PALETTE_BLOCK > file_length) {
            position = file_length;
            return;
        }
        AnimMakePaletteTable(file + position, options.vector);
        position += ANIM_PALETTE_BLOCK;
    }
    // Without a "Data" tag the position stays put and the picture is unchanged.
    if (!starts(position, "Data") || int64_t(position) + record_header > file_length) return;
    const uint8_t* record = file + position;
    const uint16_t a = u16(record + 4), b = u16(record + 6);
    const bool lz = packed() && b != 0xFFFF;
    const int32_t size = !packed() ? record_header + a : lz ? record_header + 2 + b : record_header + 2 + a;
    if (int64_t(position) + size > file_length) {
        SDL_Log("PlayAnimVector: %s: a frame passes the end of the file\n", file_name.c_str());
        position = file_length;
        return;
    }
    // Moves on before the checks below, so a frame that is skipped does not hold up the ones
    // behind it.
    position += size;
    if (type_flags & ANIM_256_COLOURS) {
        LEGACY_REPORT("256 colour animation", ModulAnim);
        return;
    }
    // Only the packed size is limited here; the unpacked size a needs no test, since lzss_unpack
    // stops at the work area.
    if (lz && b > ANIM_WORK_AREA) return;
    if (!lz && a > ANIM_WORK_AREA) return;
    const uint8_t* source = record + (lz ? record_header + 2 : record_header);
    int32_t length = a;
    if (lz) {
        std::memcpy(lzss_in, source, b);
        // The smaller of the two lengths keeps the run decoder away from bytes that an earlier
        // frame left in lzss_out.
        length = std::min<int32_t>(a, lzss_unpack(lzss_in, b, lzss_out, ANIM_WORK_AREA));
        source = lzss_out;
    }
    // Pixels still hold the previous frame, which runs without a colour rely on. A frame that ends
    // early leaves the rest of the old picture.
    rle_decode(source, length, palette, pixels, width * height);
}

void upload(textureDescriptor_* texture) {
    if (!texture) return;
    const uint32_t name = texture->get_d3dt()->texture;
    if (!name) return;
    const int count = width * height;
    // The RGB copy uses the space behind the 32-bit pixels. A pixel 0xFF8040 becomes the bytes
    // 255, 128, 64.
    uint8_t* rgb = reinterpret_cast<uint8_t*>(pixels + count);
    for (int i = 0; i < count; ++i) {
        rgb[3 * i] = uint8_t(pixels[i] >> 16);
        rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
        rgb[3 * i + 2] = uint8_t(pixels[i]);
    }
    KXL_glEnable(GL_TEXTURE_2D);
    KXL_glBindTexture(GL_TEXTURE_2D, name);
    // The bind went past the cache: let the cache say what is bound.
    renderstate_TEXTUREHANDLE = name;
    KXL_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

// The request itself is kept: requested and its options outlive the clip.
void release_anim() {
    close_stream();
    free2(file);
    free2(pixels);
    file_length = 0;
    anim_loaded = false;
}

void refuse(const char* name, const char* why) {
    SDL_Log("InitAnim: %s: %s\n", name, why);
    release_anim();
}

void load_callback(const char* name, void*, bool available) {
    // An answer for a name that is no longer wanted is dropped. The old clip therefore plays on
    // until the answer for the current name comes, and is released then even if the new file is
    // unavailable.
    if (!name || requested != name) return;
    release_anim();
    SDL_RWops* opened = available ? SDL_openfile(name, "r") : nullptr;
    options = requested_options;
    first_cycle = true;
    if (!opened) return;
    if (std::strlen(name) > max_name) {
        // Closed by hand because stream does not hold it yet, so refuse would not close it.
        SDL_RWclose(opened);
        return refuse(name, "the name is too long");
    }
    stream = opened;
    const int64_t length = SDL_filelength(stream);
    if (length < ANIM_HEADER_SIZE || length > max_file) {
        message("ERROR: Unknow anim format (file may be corrupted)!");
        return refuse(name, "not an animation file");
    }
    anim_loaded = true;
    // Zero makes the first frame due as soon as the tick count exceeds one frame period.
    last_frame_time = 0;
    file_name = name;
    file_length = int32_t(length);
    // Allocated at full size and zeroed even when streaming, so parts not read yet carry no tag
    // that could pass for a record.
    file = static_cast<uint8_t*>(std::calloc(size_t(file_length), 1));
    if (!file) return refuse(name, "no memory for the file");
    if (!stream_into(0, options.prebuffer ? file_length : ANIM_HEADER_SIZE)) return refuse(name, "short read");
    // With the whole file in memory the stream is done, and a null stream also keeps
    // PlayAnimVector from calling stream_record.
    if (options.prebuffer) close_stream();

    if (std::memcmp(file, "ZelvoAni", 8) != 0) message("ERROR: Unknow anim format (file may be corrupted)!");
    if (file[8] != '2') message("ERROR: Bad version of animation!");
    type_flags = u16(file + 9);
    frames = u16(file + 11);
    width = u16(file + 13);
    height = u16(file + 15);
    blocks = u16(file + 17);
    // The pixel buffer and the upload are sized by the picture.
    if (width < 1 || height < 1 || width > ANIM_MAX_SIDE || height > ANIM_MAX_SIDE)
        return refuse(name, "the picture size is out of range");
    // The fixed fields end at 19. If a palette block follows, the first record starts at 19 + 772
    // = 791.
    position = 19;
    frame_anim = 0;
    if (starts(19, "Pal ")) {
        AnimMakePaletteTable(file + 19, options.vector);
        position = ANIM_HEADER_SIZE;
    }
    // Seven bytes a pixel: four for the 32-bit picture and three for the RGB copy behind it.
    pixels = static_cast<uint32_t*>(std::calloc(size_t(width) * size_t(height) * 7 + 16, 1));
    if (!pixels) return refuse(name, "no memory for the pixels");
}

} // namespace

uint32_t ConvertPixel3(uint8_t red, uint8_t green, uint8_t blue) {
    // Red 1, green 2, blue 3 give 65536 + 512 + 3 = 66051, or 0x010203.
    return uint32_t(red) * 65536 + uint32_t(green) * 256 + blue;
}

uint32_t ConvertPixel2(uint8_t, uint8_t, uint8_t) {
    LEGACY_REPORT("ConvertPixel2", ModulAnim);
    return 0;
}

void AnimMakePaletteTable(const uint8_t* block, bool vector) {
    if (!block) return;
    // Skips the 4-byte tag. The whole 772-byte block must be readable; the callers check that.
    const uint8_t* c = block + 4;
    for (int i = 0; i < 256; ++i)
        palette[i] = vector ? ConvertPixel3(c[3 * i], c[3 * i + 1], c[3 * i + 2])
                            : ConvertPixel2(c[3 * i], c[3 * i + 1], c[3 * i + 2]);
}

int lzss_unpack(const uint8_t* in, int length, uint8_t* out, int capacity) {
    uint8_t ring[4096] = {};
    // Writing starts 18 bytes before the end of the ring, and 18 is also the longest copy, 15 + 3.
    // Until it is overwritten the ring reads as zeros.
    int r = 4078, read = 0, written = 0;
    while (read < length) {
        const uint8_t flags = in[read++];
        for (int bit = 0; bit < 8; ++bit) {
            if (read >= length) return written;
            // Flags are taken from the lowest bit up: 1 means a literal byte, 0 a two-byte copy
            // pair.
            if (flags >> bit & 1) {
                if (written >= capacity) return written;
                const uint8_t c = in[read++];
                out[written++] = c;
                ring[r] = c;
                r = (r + 1) & 4095;
                continue;
            }
            // A pair cut off by the end of the data ends it.
            if (read + 2 > length) return written;
            const int b1 = in[read], b2 = in[read + 1];
            read += 2;
            // The offset is an absolute place in the ring, not a distance back. The bytes 0xEE,
            // 0xF2 give 238 + 15 * 256 = 4078 and a length of 2 + 3 = 5.
            int offset = b1 + (b2 >> 4) * 256;
            for (int k = 0; k < (b2 & 15) + 3; ++k) {
                if (written >= capacity) return written;
                // Copied byte by byte because source and target may overlap: a first literal A at
                // 4078 followed by the pair above yields five more A.
                const uint8_t c = ring[offset];
                offset = (offset + 1) & 4095;
                out[written++] = c;
                ring[r] = c;
                r = (r + 1) & 4095;
            }
        }
    }
    return written;
}

bool rle_decode(const uint8_t* in, int length, const uint32_t* table, uint32_t* out, int count) {
    int read = 0, p = 0;
    auto need = [&](int n) { return read + n <= length; };
    while (p < count) {
        if (!need(1)) return false;
        const uint8_t c = in[read++];
        // Colour -1 means the run keeps the pixels already there. So 0x85 leaves 5 pixels as they
        // are, while 0xC3 0x07 paints 3 pixels in colour 7. A single byte reaches colours up to
        // 127 only, so one pixel of colour 200 takes 0xC1 0xC8.
        int run = 0, colour = -1;
        if (c <= 0x7F) {
            run = 1;
            colour = c;
        } else if (c == 0x80) {
            if (!need(2)) return false;
            run = u16(in + read);
            read += 2;
        } else if (c <= 0xBF) {
            run = c & 63;
        } else if (c == 0xC0) {
            if (!need(3)) return false;
            run = u16(in + read);
            colour = in[read + 2];
            read += 3;
        } else {
            if (!need(1)) return false;
            run = c & 63;
            colour = in[read++];
        }
        // A run that crosses the end is refused whole, before any of its pixels is written.
        if (p + run > count) return false;
        if (colour >= 0)
            for (int k = 0; k < run; ++k) out[p + k] = table[colour];
        p += run;
    }
    return true;
}

void InitAnim(const char* name, bool loop, bool prebuffer, float fps, bool vector) {
    const std::string wanted = name ? name : "";
    if (!requested.empty() && requested != wanted) removeaddonfile(requested);
    // Name and options are stored before the loader is called, so load_callback finds them
    // whenever it runs.
    requested = wanted;
    requested_options = options_t{loop, prebuffer, vector, fps};
    loadremotefile(wanted, &load_callback, nullptr);
}

void PlayAnimVector(textureDescriptor_* texture) {
    if (!anim_loaded || !pixels) return;
    const uint32_t now = kxclock::ticks();
    // The unsigned difference stays right when the tick counter wraps around.
    const double elapsed = double(now - last_frame_time) / 1000.0;
    // At 25 frames a second a frame is due after 0.04 s. A rate of 0 gives an infinite period, so
    // no frame becomes due.
    const bool due = elapsed >= 1.0 / double(options.fps);
    if (due) {
        last_frame_time = now;
        if (frame_anim >= frames && options.loop) {
            frame_anim = 0;
            // The first cycle has put the records in the buffer, so the restart goes behind the
            // header and needs no stream.
            position = ANIM_HEADER_SIZE;
            first_cycle = false;
            close_stream();
        }
    }
    // A clip that does not loop stops here on its last picture. A late call still advances one
    // frame only, so delays slow the clip and do not skip frames.
    if (frame_anim >= frames || !due) return;
    if (first_cycle && stream) stream_record();
    decode_record();
    upload(texture);
    ++frame_anim;
}

void FreeAnim() {
    if (anim_loaded) release_anim();
}

const char* GetAnimFile() { return anim_loaded ? file_name.c_str() : ""; }
int GetAnimMaxFrames() { return anim_loaded ? frames : -1; }
int GetAnimFrame() {
    // This counts the frames already played, so it is 1 after the first one and equals the maximum
    // at the end.
    return anim_loaded ? frame_anim : -1;
}
// Only the flag changes: the buffers stay until the next load or the reset releases them, and
// FreeAnim does nothing in between.
void StopAnim() { anim_loaded = false; }
void FrissitAnim() {}
void copytext() {}
void PlayAnimFrame(int, int) {}

textureDescriptor_* textureDescriptor_::get_d3dt() {
    // Bit 0 of loaded decides whether load_texture runs. The result is not checked here, which is
    // why upload tests the texture name.
    if (!(loaded & 1)) load_texture();
    return this;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    release_anim();
    // With the request cleared, a loader answer that still arrives for the old name is ignored by
    // load_callback.
    requested.clear();
    requested_options = options = options_t{};
    file_name.clear();
    position = frame_anim = 0;
    type_flags = 0;
    frames = width = height = blocks = 0;
    first_cycle = false;
    last_frame_time = 0;
    std::memset(palette, 0, sizeof palette);
}));
} // namespace
