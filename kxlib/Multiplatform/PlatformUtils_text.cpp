// The text half of the platform services: fonts opened once from one in-memory copy of each font file, and
// texts laid out in a box and packed four to a 16-bit texture, one text per 4-bit channel.
#include "kxlib/Multiplatform/PlatformUtils.h"

#include "kxlib/SDL_ttf/ttf_wrapped.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>

std::map<std::string, TTF_Font*> PlatformUtils::fonts;
std::map<std::string, std::vector<unsigned char>> PlatformUtils::fontfiles;
std::map<std::string, PlatformUtils::fonttexture> PlatformUtils::cachedfonttextures;
std::map<uint32_t, PlatformUtils::fonttexturegroup> PlatformUtils::fontgroups;
int PlatformUtils::textrendermode = 0;
int PlatformUtils::Font_ChannelDot_Ordinal = -1;
int PlatformUtils::Font_UVscale_Ordinal = -1;

namespace {

// Beyond these a box would not fit the group key (16 bits a side) or a texture, and a font would ask the
// font library for glyphs of gigabytes; such requests render nothing.
constexpr int max_text_side = 8192;
constexpr int max_font_size = 8192;
constexpr unsigned max_outline = 1024;

// Slot n of a group keeps its text in bits 4n to 4n + 3: A, B, G, R of an RGBA4444 texel.
const float4 slot_selectors[4] = {
    {0, 0, 0, 1},
    {0, 0, 1, 0},
    {0, 1, 0, 0},
    {1, 0, 0, 0},
};

// The smallest multiple of m that is at least x; 0 for x not above 0.
int nextmul(int x, int m) {
    return x <= 0 ? 0 : (x + m - 1) / m * m;
}

// The font file's bytes, read through the asset layer on first use; null when there are none.
const std::vector<unsigned char>* font_file_bytes(const std::string& file) {
    auto held = PlatformUtils::fontfiles.find(file);
    if (held != PlatformUtils::fontfiles.end()) return &held->second;
    std::vector<unsigned char> bytes = AssetHelper::read_whole_file(file.c_str(), 0xFFFFFFFFu);
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) {
        const char* problem = !bytes.empty()                  ? "too large"
                              : AssetHelper::FileExists(file) ? "empty"
                                                              : nullptr;
        AssetHelper::ReportFileProblem(file, problem, "its texts are not drawn");
        return nullptr;
    }
    return &(PlatformUtils::fontfiles[file] = std::move(bytes));
}

TTF_Font* open_font(const std::string& file, int size, unsigned flags, unsigned outline) {
    const std::vector<unsigned char>* bytes = font_file_bytes(file);
    if (!bytes) return nullptr;
    // The font reads the bytes in place for as long as it is open; the font closes the stream.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!font) {
        AssetHelper::ReportFileProblem(file, SDL_GetError(), "its texts are not drawn");
        return nullptr;
    }
    const int style_bits = TTF_STYLE_BOLD | TTF_STYLE_ITALIC | TTF_STYLE_UNDERLINE;
    TTF_SetFontStyle(font, (TTF_GetFontStyle(font) & ~style_bits) | int(flags & unsigned(style_bits)));
    TTF_SetFontOutline(font, int(outline));
    return font;
}

// Ors the upper 4 bits of each coverage byte into bits 4n to 4n + 3 of the group pixel below it.
void merge_into_group(SDL_Surface* text, SDL_Surface* group, int n) {
    const int rows = std::min(text->h, group->h);
    const int columns = std::min(text->w, group->w);
    const int shift = 4 * n;
    SDL_LockSurface(text);
    SDL_LockSurface(group);
    for (int y = 0; y < rows; ++y) {
        const auto* in = static_cast<const uint8_t*>(text->pixels) + size_t(y) * size_t(text->pitch);
        auto* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(group->pixels) +
                                                size_t(y) * size_t(group->pitch));
        for (int x = 0; x < columns; ++x)
            out[x] = uint16_t(out[x] | ((in[x] >> 4) << shift));
    }
    SDL_UnlockSurface(group);
    SDL_UnlockSurface(text);
}

} // namespace

PlatformUtils::fonttexture::fonttexture() : channel(0, 0, 0, 1), uvscale(1, 1, 1, 1) {}
PlatformUtils::fonttexture::fonttexture(const fonttexture& o) = default;
PlatformUtils::fonttexture& PlatformUtils::fonttexture::operator=(const fonttexture& o) = default;
PlatformUtils::fonttexture::~fonttexture() = default;

PlatformUtils::fonttexturegroup::fonttexturegroup() = default;
PlatformUtils::fonttexturegroup::~fonttexturegroup() {
    if (surface) SDL_FreeSurface(surface);
}

TTF_Font* PlatformUtils::GetFont(const std::string& file, int size, unsigned flags, unsigned outline) {
    if (file.empty()) return nullptr;
    if (size <= 0 || size > max_font_size || outline > max_outline) {
        SDL_Log("font: %s: size %d or outline %u out of range\n", file.c_str(), size, outline);
        return nullptr;
    }
    const std::string key = stringhelper::format(
        "%s_s%do%d%s%s%s", file.c_str(), size, int(outline), (flags & TEXT_BOLD) ? "B" : "",
        (flags & TEXT_ITALIC) ? "I" : "", (flags & TEXT_UNDERLINE) ? "U" : "");
    if (!TTF_WasInit() && TTF_Init() != 0) {
        SDL_Log("font: the font library did not start: %s\n", SDL_GetError());
        return nullptr;
    }
    auto found = fonts.find(key);
    if (found != fonts.end()) return found->second;
    TTF_Font* font = open_font(file, size, flags, outline);
    fonts[key] = font;
    return font;
}

SDL_Surface* PlatformUtils::RenderTextToSurface(const std::string& text, int width, int height, int size,
                                                unsigned flags, const std::string& file, unsigned rowHeight,
                                                unsigned outline) {
    if (width <= 0 || height <= 0 || size <= 0) return nullptr;
    if (width > max_text_side || height > max_text_side) {
        SDL_Log("text: a box of %dx%d is too large\n", width, height);
        return nullptr;
    }
    TTF_Font* font = GetFont(file, size, flags, outline);
    if (!font) return nullptr;
    int align = (flags & TEXT_ALIGN_CENTER) == TEXT_ALIGN_CENTER ? TTF_WRAPPED_CENTRE
                : (flags & TEXT_ALIGN_RIGHT)                     ? TTF_WRAPPED_RIGHT
                                                                 : TTF_WRAPPED_LEFT;
    const int valign = (flags & TEXT_VALIGN_MIDDLE) == TEXT_VALIGN_MIDDLE ? TTF_WRAPPED_MIDDLE
                       : (flags & TEXT_VALIGN_BOTTOM)                     ? TTF_WRAPPED_BOTTOM
                                                                          : TTF_WRAPPED_TOP;
    if (flags & TEXT_WORDWRAP) align |= TTF_WRAPPED_MULTILINE;
    if (flags & TEXT_JUSTIFIED) align |= TTF_WRAPPED_JUSTIFY;
    // A row height beyond int would turn negative and pack the lines one pixel apart.
    const int row = rowHeight > unsigned(INT_MAX) ? INT_MAX : int(rowHeight);
    return TTF_RenderUTF8_8Bit_Wrapped(font, text.c_str(), width, height, align, valign, row, 0, 0, 0,
                                       nullptr, 0, nullptr);
}

void PlatformUtils::RenderText(fonttexture& out, const std::string& text, int width, int height, int size,
                               unsigned flags, const std::string& file, unsigned rowHeight,
                               unsigned outline) {
    const std::string key = stringhelper::format("%s_s%do%d_%u_%dx%d_%s", file.c_str(), size, int(outline),
                                                 flags, width, height, text.c_str());
    fonttexture& entry = cachedfonttextures[key];
    if (entry.ready) {
        out = entry;
        return;
    }
    entry.ready = true;
    BeginTextRender();
    if (Font_ChannelDot_Ordinal < 0) {
        Font_ChannelDot_Ordinal = int(kx3d::get_constant_ordinal("kx3d_channel_dot", 1));
        Font_UVscale_Ordinal = int(kx3d::get_constant_ordinal("kx3d_uv_scale", 1));
    }

    SDL_Surface* image = RenderTextToSurface(text, width, height, size, flags, file, rowHeight, outline);
    if (!image) {
        out = entry;
        FinishTextRender();
        return;
    }

    const int W = nextmul(width, 4), H = nextmul(height, 4);
    fonttexturegroup& group = fontgroups[uint32_t(W) << 16 | uint32_t(H)];
    const int n = group.count++;
    if (n == 0) {
        group.surface = SDL_CreateRGBSurface(0, W, H, 16, 0xF000, 0x0F00, 0x00F0, 0x000F);
        if (group.surface) SDL_FillRect(group.surface, nullptr, 0);
        group.texture.create();
    }
    // Without a surface to fill the text cannot be placed: it stays without a texture, and the group starts
    // afresh with its next text.
    if (!group.surface) {
        SDL_Log("text: no %dx%d text texture could be made: %s\n", W, H, SDL_GetError());
        SDL_FreeSurface(image);
        group.count = 0;
        group.texture = nullptr;
        out = entry;
        FinishTextRender();
        return;
    }
    merge_into_group(image, group.surface, n);
    SDL_FreeSurface(image);

    entry.texture = group.texture;
    entry.channel = slot_selectors[n];
    entry.uvscale = float4(float(width) / float(W), float(height) / float(H), 1, 1);
    if (n == 3) {
        FinalizeFontTextureGroup(group);
        group.count = 0;
    }
    out = entry;
    FinishTextRender();
}

void PlatformUtils::BeginTextRender() {
    ++textrendermode;
}

void PlatformUtils::FinishTextRender() {
    if (textrendermode <= 0) return;
    if (--textrendermode > 0) return;
    for (auto& [key, group] : fontgroups)
        FinalizeFontTextureGroup(group);
    fontgroups.clear();
}

void PlatformUtils::FinalizeFontTextureGroup(fonttexturegroup& group) {
    if (!group.surface || !group.texture) return;
    group.texture->create_from_surface(group.surface, false, false, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(group.surface);
    group.surface = nullptr;
    group.texture = nullptr;
}

void PlatformUtils::ClearTextCache() {
    cachedfonttextures.clear();
}

void PlatformUtils::ClearFonts() {
    fonts.clear();
    fontfiles.clear();
    fontgroups.clear();
    cachedfonttextures.clear();
    textrendermode = 0;
    Font_ChannelDot_Ordinal = -1;
    Font_UVscale_Ordinal = -1;
}

void PlatformUtils::ShutdownFonts() {
    for (auto& [key, font] : fonts)
        if (font) TTF_CloseFont(font);
    fonts.clear();
    fontfiles.clear();
    if (TTF_WasInit()) TTF_Quit();
}
