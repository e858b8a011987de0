// A TTF font for text tests, copied into a test's asset folder, and the coverage the wrapped renderer draws
// with that font opened directly from Debian's fonts-dejavu-core: the reference the text textures are
// checked against.
#pragma once

#include "kxlib/SDL_ttf/ttf_wrapped.h"
#include "tests/support/asset_folder.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline const char* const dejavu_sans_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Copies the font into the folder under name; false when the package's font is missing.
inline bool copy_font(const asset_folder_t& folder, const std::string& name) {
    const std::string bytes = read_file(dejavu_sans_path);
    if (bytes.empty()) return false;
    folder.write(name, bytes);
    return true;
}

// width x height coverage bytes, row by row; empty when nothing was drawn (an empty or failed rendering).
inline std::vector<uint8_t> reference_coverage(const std::string& text, int width, int height, int size,
                                               int align = TTF_WRAPPED_LEFT, int valign = TTF_WRAPPED_TOP,
                                               int row_height = 0) {
    std::vector<uint8_t> out;
    if (TTF_Init() != 0) return out;
    if (TTF_Font* font = TTF_OpenFont(dejavu_sans_path, size)) {
        if (SDL_Surface* s = TTF_RenderUTF8_8Bit_Wrapped(font, text.c_str(), width, height, align, valign,
                                                         row_height, 0, 0, 0, nullptr, 0, nullptr)) {
            for (int y = 0; y < s->h; ++y) {
                const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
                out.insert(out.end(), row, row + s->w);
            }
            SDL_FreeSurface(s);
        }
        TTF_CloseFont(font);
    }
    TTF_Quit();
    return out;
}

} // namespace testsupport
