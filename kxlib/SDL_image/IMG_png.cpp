// The library's PNG decoder over zlib: 8-bit grey, RGB, palette and RGBA images without interlacing. Every
// size comes from the file, so each is bounded before use: the header must come first, the image may not
// exceed max_image_dimension a side, chunks are read in bounded pieces whatever length they claim, and
// inflating stops as soon as it would pass the size the header implies.
//
// Rows are reconstructed as they come out of inflate, straight into the surface (palette images into an
// index buffer, expanded at the end), so the whole filtered image is never held. The checks still come in
// the documented order: the stream's end, the size, then a bad row filter.
#include "kxlib/SDL_image/kximage.h"

#include <SDL.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kximage {
namespace {

constexpr size_t staging_bytes = size_t(256) << 10; // inflate output waiting to be unfiltered, whole rows
constexpr size_t read_piece = size_t(64) << 10;     // chunk data are read at most this much at a time
constexpr size_t max_palette_bytes = 256 * 3;

struct inflater_t {
    z_stream z{};
    bool ready = false;
    ~inflater_t() {
        if (ready) inflateEnd(&z);
    }
};

struct surface_deleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using surface_ptr = std::unique_ptr<SDL_Surface, surface_deleter>;

class png_reader_t {
  public:
    explicit png_reader_t(SDL_RWops* src) : src_(src) {}
    SDL_Surface* load();

  private:
    bool read_header(uint32_t length);
    bool read_image_data(uint32_t length);
    bool inflate_piece(const unsigned char* data, size_t size);
    bool emit_row(const unsigned char* filtered);
    bool read_palette(uint32_t length);
    bool read_transparency(uint32_t length);
    bool skip(uint64_t bytes) { return SDL_RWseek(src_, Sint64(bytes), RW_SEEK_CUR) >= 0; }
    bool unfilter_row(unsigned char* row, const unsigned char* above, const unsigned char* raw);
    SDL_Surface* make_surface(uint32_t channels) const;
    SDL_Surface* expand_palette() const;

    SDL_RWops* src_;
    inflater_t inflater_;
    int last_result_ = Z_OK;
    bool stream_ended_ = false;
    std::vector<unsigned char> palette_;
    std::vector<unsigned char> alpha_;
    bool has_header_ = false;
    uint32_t width_ = 0, height_ = 0;
    int colour_type_ = 0;
    uint32_t channels_ = 0;
    size_t row_bytes_ = 0;  // width x channels
    uint64_t expected_ = 0; // height x (row bytes + 1): the filtered rows
    uint64_t inflated_ = 0;

    std::vector<unsigned char> staging_;
    size_t staged_ = 0;
    std::vector<unsigned char> zero_row_;
    uint32_t rows_done_ = 0;
    bool bad_filter_ = false;
    surface_ptr surface_;                     // non-palette images
    std::unique_ptr<unsigned char[]> indices_; // palette images, rows tightly packed
};

bool png_reader_t::read_header(uint32_t) {
    unsigned char h[13];
    // A header cut short is caught by the caller's length check.
    if (SDL_RWread(src_, h, 1, sizeof h) != sizeof h) return true;
    const uint32_t width = be32(h), height = be32(h + 4);
    const int depth = h[8], colour = h[9], compression = h[10], filter = h[11], interlace = h[12];
    if (depth != 8) {
        SDL_Log("Error: Unsupported PNG bit depth\n");
        return false;
    }
    if (compression != 0) {
        SDL_Log("Error: Unknown PNG compression\n");
        return false;
    }
    if (filter != 0) {
        SDL_Log("Error: Unknown PNG filter method\n");
        return false;
    }
    if (interlace != 0) {
        SDL_Log("Error: Loader does not support interlacing\n");
        return false;
    }
    switch (colour) {
    case 0: channels_ = 1; break;
    case 2: channels_ = 3; break;
    case 3: channels_ = 1; break;
    case 6: channels_ = 4; break;
    default: SDL_Log("Error: Unsupported PNG colour type (%i)\n", colour); return false;
    }
    if (width == 0 || height == 0) {
        SDL_Log("Error: Missing PNG header chunk\n");
        return false;
    }
    // Every buffer below is sized from these: a hostile header must not make them overflow or exhaust memory.
    if (width > max_image_dimension || height > max_image_dimension) {
        SDL_Log("Error: PNG image too large (%ux%u)\n", unsigned(width), unsigned(height));
        return false;
    }
    width_ = width;
    height_ = height;
    colour_type_ = colour;
    row_bytes_ = size_t(width) * channels_;
    expected_ = uint64_t(height) * (row_bytes_ + 1);
    has_header_ = true;
    return true;
}

bool png_reader_t::emit_row(const unsigned char* filtered) {
    // After a bad filter the rest of the data are only counted: the size check is reported first.
    if (bad_filter_) return true;
    unsigned char* row;
    const unsigned char* above;
    if (colour_type_ == 3) {
        if (!indices_) indices_.reset(new unsigned char[row_bytes_ * height_]);
        row = indices_.get() + row_bytes_ * rows_done_;
        above = rows_done_ ? row - row_bytes_ : nullptr;
    } else {
        // Made when the first row arrives, so that a header alone cannot make it allocate.
        if (!surface_) surface_.reset(make_surface(channels_));
        if (!surface_) return false; // no surface: null, as the caller sees it
        row = static_cast<unsigned char*>(surface_->pixels) + size_t(surface_->pitch) * rows_done_;
        above = rows_done_ ? row - surface_->pitch : nullptr;
    }
    if (!unfilter_row(row, above, filtered)) bad_filter_ = true;
    ++rows_done_;
    return true;
}

bool png_reader_t::inflate_piece(const unsigned char* data, size_t size) {
    z_stream& z = inflater_.z;
    z.next_in = const_cast<unsigned char*>(data);
    z.avail_in = uInt(size);
    const size_t filtered_row = row_bytes_ + 1;
    if (staging_.empty()) staging_.resize(std::max(filtered_row, staging_bytes / filtered_row * filtered_row));
    // One byte more than the header allows is room enough to see that the data run on.
    const uint64_t limit = expected_ + 1;
    size_t produced = 0;
    do {
        if (stream_ended_) return true;
        const size_t window = size_t(std::min<uint64_t>(staging_.size() - staged_, limit - inflated_));
        z.next_out = staging_.data() + staged_;
        z.avail_out = uInt(window);
        const int result = inflate(&z, Z_NO_FLUSH);
        last_result_ = result;
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            SDL_Log("Error: Problem inflating png data: Zlib Error %i\n", result);
            return false;
        }
        produced = window - z.avail_out;
        inflated_ += produced;
        staged_ += produced;
        // More data than the header allows: stop here instead of inflating a decompression bomb.
        if (inflated_ > expected_) {
            SDL_Log("Error: Image size and data mismatch\n");
            return false;
        }
        if (result == Z_STREAM_END) stream_ended_ = true;
        size_t used = 0;
        for (; staged_ - used >= filtered_row; used += filtered_row)
            if (!emit_row(staging_.data() + used)) return false;
        if (used) {
            std::memmove(staging_.data(), staging_.data() + used, staged_ - used);
            staged_ -= used;
        }
    } while (produced > 0);
    return true;
}

bool png_reader_t::read_image_data(uint32_t length) {
    std::vector<unsigned char> piece(std::min<size_t>(length, read_piece));
    for (uint32_t left = length; left > 0;) {
        const size_t n = std::min<size_t>(left, piece.size());
        if (SDL_RWread(src_, piece.data(), 1, n) != n) {
            SDL_Log("Error: Missing image data\n");
            return false;
        }
        if (!inflate_piece(piece.data(), n)) return false;
        left -= uint32_t(n);
    }
    return true;
}

bool png_reader_t::read_palette(uint32_t length) {
    // No palette has more than 256 entries; the rest of a longer chunk is skipped.
    palette_.resize(std::min<size_t>(length, max_palette_bytes));
    if (SDL_RWread(src_, palette_.data(), 1, palette_.size()) != palette_.size()) {
        SDL_Log("Error: Missing palette data\n");
        return false;
    }
    return skip(length - palette_.size());
}

bool png_reader_t::read_transparency(uint32_t length) {
    if (colour_type_ != 3) return skip(length);
    // The table is as long as the palette's bytes; a longer chunk (or one before the palette) must not write
    // past it, so only the bytes that fit are kept.
    alpha_.assign(palette_.size(), 255);
    const size_t n = std::min<size_t>(length, alpha_.size());
    if (SDL_RWread(src_, alpha_.data(), 1, n) != n) return true; // caught by the length check
    if (std::all_of(alpha_.begin(), alpha_.begin() + n, [](unsigned char a) { return a == 255; }))
        alpha_.clear();
    return skip(length - n);
}

bool png_reader_t::unfilter_row(unsigned char* row, const unsigned char* above, const unsigned char* raw) {
    const size_t bpp = channels_, bytes = row_bytes_;
    const int filter = raw[0];
    ++raw;
    // The row above the first is all zeros, and so are the bytes left of the first pixel: the first pixel of
    // each filter reduces to a simpler rule and the rest runs without tests.
    if (!above) {
        zero_row_.resize(bytes, 0);
        above = zero_row_.data();
    }
    const size_t first = std::min(bpp, bytes);
    switch (filter) {
    case 0: std::memcpy(row, raw, bytes); break;
    case 1:
        std::memcpy(row, raw, first);
        for (size_t i = bpp; i < bytes; ++i)
            row[i] = uint8_t(raw[i] + row[i - bpp]);
        break;
    case 2:
        for (size_t i = 0; i < bytes; ++i)
            row[i] = uint8_t(raw[i] + above[i]);
        break;
    case 3:
        for (size_t i = 0; i < first; ++i)
            row[i] = uint8_t(raw[i] + above[i] / 2);
        for (size_t i = bpp; i < bytes; ++i)
            row[i] = uint8_t(raw[i] + (row[i - bpp] + above[i]) / 2);
        break;
    case 4:
        // Paeth with left and upper left 0 is the byte above.
        for (size_t i = 0; i < first; ++i)
            row[i] = uint8_t(raw[i] + above[i]);
        for (size_t i = bpp; i < bytes; ++i)
            row[i] = uint8_t(raw[i] + img_png_paeth(row[i - bpp], above[i], above[i - bpp]));
        break;
    default: return false;
    }
    return true;
}

SDL_Surface* png_reader_t::make_surface(uint32_t channels) const {
    if (channels == 1) return SDL_CreateRGBSurface(0, int(width_), int(height_), 8, 0, 0, 0, 0);
    return SDL_CreateRGBSurface(0, int(width_), int(height_), int(8 * channels), 0x000000FFu, 0x0000FF00u,
                                0x00FF0000u, channels == 4 ? 0xFF000000u : 0);
}

SDL_Surface* png_reader_t::expand_palette() const {
    const uint32_t channels = alpha_.empty() ? 3 : 4;
    SDL_Surface* surface = make_surface(channels);
    if (!surface) return nullptr;
    for (uint32_t y = 0; y < height_; ++y) {
        const unsigned char* in = indices_.get() + row_bytes_ * y;
        unsigned char* out = static_cast<unsigned char*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        for (uint32_t x = 0; x < width_; ++x, out += channels) {
            // An index past the palette (or the alpha table) reads as 0 instead of past the table.
            const size_t at = size_t(in[x]) * 3;
            const bool known = at + 3 <= palette_.size();
            out[0] = known ? palette_[at] : 0;
            out[1] = known ? palette_[at + 1] : 0;
            out[2] = known ? palette_[at + 2] : 0;
            if (channels == 4) out[3] = known && in[x] < alpha_.size() ? alpha_[in[x]] : 0;
        }
    }
    return surface;
}

SDL_Surface* png_reader_t::load() {
    if (inflateInit_(&inflater_.z, "1.2.3", int(sizeof(z_stream))) != Z_OK) {
        SDL_Log("Error: Cannot decompress image data\n");
        return nullptr;
    }
    inflater_.ready = true;

    static const char signature[9] = {char(0x89), 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0};
    char head[9] = {};
    if (SDL_RWread(src_, head, 1, 8) != 8 || img_png_str_compare(head, signature) != 0) {
        SDL_Log("Error: File not a PNG\n");
        return nullptr;
    }

    for (bool end = false; !end;) {
        unsigned char chunk[8];
        // A file that stops without an end chunk ends the loop; whether its data were complete is checked below.
        if (SDL_RWread(src_, chunk, 1, 8) != 8) break;
        const uint32_t length = be32(chunk);
        char type[5] = {char(chunk[4]), char(chunk[5]), char(chunk[6]), char(chunk[7]), 0};
        const Sint64 start = SDL_RWtell(src_);
        const bool is_header = img_png_str_compare(type, "IHDR") == 0;
        // Nothing can be sized before the header: data ahead of it are refused, a second header is skipped.
        if (!has_header_ && !is_header) {
            SDL_Log("Error: Missing PNG header chunk\n");
            return nullptr;
        }
        bool ok = true;
        if (is_header && !has_header_) {
            ok = read_header(length);
        } else if (img_png_str_compare(type, "IDAT") == 0) {
            ok = read_image_data(length);
        } else if (img_png_str_compare(type, "PLTE") == 0) {
            ok = read_palette(length);
        } else if (img_png_str_compare(type, "tRNS") == 0) {
            ok = read_transparency(length);
        } else if (img_png_str_compare(type, "IEND") == 0) {
            end = true;
        } else {
            skip(length);
        }
        if (!ok) return nullptr;
        const int64_t consumed = int64_t(SDL_RWtell(src_)) - int64_t(start);
        if (consumed != int64_t(length)) {
            SDL_Log("Error: Unknown error while parsing chunk %s. %i unread.\n", type,
                    int(int64_t(length) - consumed));
            return nullptr;
        }
        unsigned char crc[4];
        SDL_RWread(src_, crc, 1, 4);
    }

    if (!stream_ended_) {
        SDL_Log("Error: Problem inflating png data: Zlib Error %i\n", last_result_);
        return nullptr;
    }
    if (!has_header_) {
        SDL_Log("Error: Missing PNG header chunk\n");
        return nullptr;
    }
    if (inflated_ != expected_) {
        SDL_Log("Error: Image size and data mismatch\n");
        return nullptr;
    }
    if (bad_filter_) {
        SDL_Log("Error: Unknown scanline filter\n");
        return nullptr;
    }
    if (colour_type_ != 3) return surface_.release();
    if (palette_.empty()) {
        SDL_Log("Error: Palette chunk not found\n");
        return nullptr;
    }
    return expand_palette();
}

} // namespace

int img_png_str_compare(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const signed char ca = static_cast<signed char>(*a), cb = static_cast<signed char>(*b);
        if (ca != cb) return cb < ca ? 1 : -1;
    }
    return 0;
}

int img_png_paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a & 0xFF;
    if (pb <= pc) return b & 0xFF;
    return c & 0xFF;
}

int IMG_isPNG(SDL_RWops* src) {
    if (!src) return 0;
    const Sint64 start = SDL_RWtell(src);
    unsigned char magic[4] = {};
    const bool is_png = SDL_RWread(src, magic, 1, 4) == 4 && magic[0] == 0x89 && magic[1] == 'P' &&
                        magic[2] == 'N' && magic[3] == 'G';
    SDL_RWseek(src, start, RW_SEEK_SET);
    return is_png ? 1 : 0;
}

SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* src) {
    if (!src) return nullptr;
    png_reader_t reader(src);
    return reader.load();
}

int IMG_InitPNG() {
    return 0;
}

void IMG_QuitPNG() {}

} // namespace kximage
