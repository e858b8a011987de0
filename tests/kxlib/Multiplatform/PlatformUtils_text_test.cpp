// Fonts and text textures on a recording GL: the font cache, the flag mapping onto the wrapped renderer, the
// packing of four texts into one RGBA4444 texture by rounded box size, batches, the text cache, and texts that
// cannot be rendered.
#include "kxlib/Multiplatform/PlatformUtils.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/texture.h"
#include "tests/support/asset_folder.h"
#include "tests/support/font_fixture.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/math_compare.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using testsupport::gl_call;
using testsupport::near;
using testsupport::reference_coverage;

namespace {

// The name also begins the cache keys, so the literal keys expected in the tests below depend on
// it.
const std::string font = "dejavusans.ttf";

// Slot n of a group: the selector of its channel, as the texture's texel layout (R 12-15, G 8-11, B 4-7,
// A 0-3) places text n in bits 4n to 4n + 3.
const float4 selectors[4] = {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}};

// Gives a test an empty set of font tables, a recorded GL and a folder holding the one font file.
// The tables belong to PlatformUtils and not to the fixture, so whatever a test leaves behind,
// even an open batch, has to be cleared here or it would leak into the next test.
class FontTextures : public testing::Test {
  protected:
    void SetUp() override {
        PlatformUtils::ClearFonts();
        ASSERT_TRUE(testsupport::copy_font(folder, font)) << "fonts-dejavu-core is missing";
        // Tests compare absolute call and upload counts, so recording starts afresh after the
        // set-up.
        gl.reset();
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so textures released by emptying the
        // text cache still find the recorded device in place.
        PlatformUtils::ShutdownFonts();
        PlatformUtils::ClearFonts();
    }

    // The 16-bit texels of upload i, row by row.
    std::vector<uint16_t> texels(size_t i) const {
        const std::vector<unsigned char>& bytes = gl.texture_uploads.at(i);
        std::vector<uint16_t> out(bytes.size() / 2);
        // Texels are put together low byte first: the bytes 0x34, 0x12 become 0x1234.
        for (size_t k = 0; k < out.size(); ++k)
            out[k] = uint16_t(bytes[2 * k] | bytes[2 * k + 1] << 8);
        return out;
    }

    // Nibble n of every texel of a w_tex-wide upload holds the upper 4 bits of the coverage in the w x h box.
    static void expect_slot(const std::vector<uint16_t>& tex, int w_tex, const std::vector<uint8_t>& coverage,
                            int w, int h, int n) {
        // A failed ASSERT leaves only this helper. The calling test carries on, but is still
        // marked as failed.
        ASSERT_EQ(coverage.size(), size_t(w) * size_t(h));
        int inked = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The shift binds tighter than the mask. For slot 2 the texel 0xABCD is shifted by
                // 8 to 0xAB and masked to 0xB, the green nibble.
                const int got = tex[size_t(y) * size_t(w_tex) + size_t(x)] >> (4 * n) & 0xF;
                const int want = coverage[size_t(y) * size_t(w) + size_t(x)] >> 4;
                ASSERT_EQ(got, want) << "slot " << n << " at " << x << ", " << y;
                inked += want != 0;
            }
        // Without this, a text that rendered to nothing would match a reference that is blank too.
        EXPECT_GT(inked, 0) << "slot " << n << " is blank";
    }

    // The order matters: gl is a reference into device, so device has to be constructed first.
    testsupport::recorded_device_t device;
    testsupport::gl_recorder_t& gl = device.gl;
    testsupport::asset_folder_t folder;
};

// ---------------------------------------------------------------------------------------------------------
// Fonts

TEST_F(FontTextures, FontsAreOpenedOncePerFileSizeOutlineAndStyle) {
    TTF_Font* bold_underlined = PlatformUtils::GetFont(font, 12, PlatformUtils::TEXT_BOLD | 0x4, 1);
    ASSERT_NE(bold_underlined, nullptr);
    EXPECT_EQ(TTF_GetFontStyle(bold_underlined), TTF_STYLE_BOLD | TTF_STYLE_UNDERLINE);
    EXPECT_EQ(TTF_GetFontOutline(bold_underlined), 1);
    // Bits beyond the style (serif, alignment) pick the same font.
    EXPECT_EQ(PlatformUtils::GetFont(font, 12, 0x1 | 0x4 | 0x8 | 0x400, 1), bold_underlined);

    // Same file and size as before, but without style or outline, so it must be a separate font.
    // Were one TTF_Font shared, setting the style for one request would restyle the other.
    TTF_Font* plain = PlatformUtils::GetFont(font, 12, 0, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, bold_underlined);
    EXPECT_EQ(TTF_GetFontStyle(plain), TTF_STYLE_NORMAL);
    TTF_Font* italic_larger = PlatformUtils::GetFont(font, 14, 0x2, 0);
    EXPECT_EQ(TTF_GetFontStyle(italic_larger), TTF_STYLE_ITALIC);
    EXPECT_EQ(TTF_FontHeight(italic_larger) > TTF_FontHeight(plain), true);

    // A key is the file name, the size after "s", the outline after "o", then letters for the
    // style, so size 12 with outline 1, bold and underline ends in _s12o1BU. The comparison
    // depends on the table being walked in ascending key order. Four requests leave three keys,
    // since the serif and justify bits add nothing.
    std::vector<std::string> keys;
    for (const auto& [key, f] : PlatformUtils::fonts)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"dejavusans.ttf_s12o0", "dejavusans.ttf_s12o1BU",
                                              "dejavusans.ttf_s14o0I"}));
    // One copy of the file serves every font opened from it.
    ASSERT_EQ(PlatformUtils::fontfiles.size(), 1u);
    EXPECT_EQ(PlatformUtils::fontfiles.begin()->second.size(),
              testsupport::read_file(testsupport::dejavu_sans_path).size());
}

TEST_F(FontTextures, FontsThatCannotBeHadAreNull) {
    // The two files fail at different stages: 300 bytes of x can be read but not opened as a font,
    // while the empty file is already rejected as data.
    folder.write("garbage.ttf", std::string(300, 'x'));
    folder.write("empty.ttf", "");
    testsupport::LogCapture log;
    EXPECT_EQ(PlatformUtils::GetFont("", 12, 0, 0), nullptr);
    EXPECT_EQ(PlatformUtils::GetFont("missing.ttf", 12, 0, 0), nullptr);
    EXPECT_EQ(PlatformUtils::GetFont("garbage.ttf", 12, 0, 0), nullptr);
    EXPECT_EQ(PlatformUtils::GetFont("empty.ttf", 12, 0, 0), nullptr);
    EXPECT_EQ(PlatformUtils::GetFont(font, 0, 0, 0), nullptr);
    EXPECT_EQ(PlatformUtils::GetFont(font, -3, 0, 0), nullptr);
    // This outline is 2 to the power of 31, one more than a signed 32-bit int can hold.
    EXPECT_EQ(PlatformUtils::GetFont(font, 12, 0, 0x80000000u), nullptr);
    EXPECT_EQ(log.count("data file missing.ttf not found"), 1);
    EXPECT_EQ(log.count("garbage.ttf"), 1);
    EXPECT_EQ(log.count("data file empty.ttf is damaged: empty"), 1);
    // The failed files are remembered as no font and not read again.
    log.clear();
    EXPECT_EQ(PlatformUtils::GetFont("missing.ttf", 12, 0, 0), nullptr);
    EXPECT_EQ(PlatformUtils::GetFont("garbage.ttf", 12, 0, 0), nullptr);
    EXPECT_TRUE(log.lines().empty());
    // A failed file keeps a null entry under its ordinary key, which is what stops the second
    // read. A request with an empty name leaves no entry at all.
    EXPECT_EQ(PlatformUtils::fonts.count("missing.ttf_s12o0"), 1u);
    EXPECT_EQ(PlatformUtils::fonts.count("garbage.ttf_s12o0"), 1u);
    EXPECT_EQ(PlatformUtils::fonts.count("_s12o0"), 0u);
}

TEST_F(FontTextures, ShutdownClosesFontsAndStopsTheFontLibrary) {
    ASSERT_NE(PlatformUtils::GetFont(font, 12, 0, 0), nullptr);
    EXPECT_NE(TTF_WasInit(), 0);
    PlatformUtils::ShutdownFonts();
    EXPECT_TRUE(PlatformUtils::fonts.empty());
    EXPECT_TRUE(PlatformUtils::fontfiles.empty());
    // TTF_WasInit returns a count of initialisations, so 0 means that each start of the library
    // was matched by a quit.
    EXPECT_EQ(TTF_WasInit(), 0);
    // The next request starts the library again and opens the font anew.
    EXPECT_NE(PlatformUtils::GetFont(font, 12, 0, 0), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Rendering to a surface

TEST_F(FontTextures, FlagsPickTheWrappedRenderersAlignment) {
    // Pairs a flag word with the alignment arguments the reference rendering needs to give the
    // same picture.
    struct flag_case {
        unsigned flags;
        int align;
        int valign;
    };
    // Bits 0xC0 choose the horizontal alignment (0x80 right, 0xC0 centre, otherwise left) and bits
    // 0x300 the vertical one (0x200 bottom, 0x300 middle, otherwise top). 0x20 adds multiline and
    // 0x400 justify. So 0x2E0 splits into 0x200, 0xC0 and 0x20: bottom, centred, multiline.
    const flag_case cases[] = {
        {0x000, TTF_WRAPPED_LEFT, TTF_WRAPPED_TOP},
        {0x040, TTF_WRAPPED_LEFT, TTF_WRAPPED_TOP},
        {0x080, TTF_WRAPPED_RIGHT, TTF_WRAPPED_TOP},
        {0x0C0, TTF_WRAPPED_CENTRE, TTF_WRAPPED_TOP},
        {0x100, TTF_WRAPPED_LEFT, TTF_WRAPPED_TOP},
        {0x200, TTF_WRAPPED_LEFT, TTF_WRAPPED_BOTTOM},
        {0x300, TTF_WRAPPED_LEFT, TTF_WRAPPED_MIDDLE},
        {0x020, TTF_WRAPPED_MULTILINE, TTF_WRAPPED_TOP},
        {0x420, TTF_WRAPPED_MULTILINE | TTF_WRAPPED_JUSTIFY, TTF_WRAPPED_TOP},
        {0x2E0, TTF_WRAPPED_MULTILINE | TTF_WRAPPED_CENTRE, TTF_WRAPPED_BOTTOM},
    };
    const std::string text = "one two three four five";
    // The box is much larger than the text, which leaves room for an alignment to shift the ink
    // visibly.
    const std::vector<uint8_t> left_top = reference_coverage(text, 90, 60, 11);
    for (const flag_case& c : cases) {
        SCOPED_TRACE(c.flags);
        SDL_Surface* s = PlatformUtils::RenderTextToSurface(text, 90, 60, 11, c.flags, font, 0, 0);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->w, 90);
        ASSERT_EQ(s->h, 60);
        ASSERT_EQ(s->format->BytesPerPixel, 1);
        std::vector<uint8_t> got;
        // Rows are copied one at a time because the pitch of a surface may exceed its width. Only
        // the 90 pixel bytes of a row are taken, so padding never enters the comparison.
        for (int y = 0; y < s->h; ++y)
            got.insert(got.end(), static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                       static_cast<uint8_t*>(s->pixels) + y * s->pitch + s->w);
        // The surface belongs to the caller, who has to free it.
        SDL_FreeSurface(s);
        const std::vector<uint8_t> want = reference_coverage(text, 90, 60, 11, c.align, c.valign);
        EXPECT_EQ(got, want);
        // Every layout but the default one moves the ink.
        if (c.align != TTF_WRAPPED_LEFT || c.valign != TTF_WRAPPED_TOP) {
            EXPECT_NE(got, left_top);
        }
    }
}

TEST_F(FontTextures, RowHeightSetsTheLinePitch) {
    const std::string text = "one two three four";
    // The flag 0x20 turns on wrapping. The row height only shows once the text takes more than one
    // line, hence the narrow box of 60.
    SDL_Surface* s = PlatformUtils::RenderTextToSurface(text, 60, 80, 11, 0x20, font, 30, 0);
    ASSERT_NE(s, nullptr);
    std::vector<uint8_t> got;
    for (int y = 0; y < s->h; ++y)
        got.insert(got.end(), static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                   static_cast<uint8_t*>(s->pixels) + y * s->pitch + s->w);
    SDL_FreeSurface(s);
    EXPECT_EQ(got, reference_coverage(text, 60, 80, 11, TTF_WRAPPED_MULTILINE, TTF_WRAPPED_TOP, 30));
    // Row height 0 stands for the font's own line pitch. The two layouts have to differ, or the
    // check before this one would also pass if the argument were ignored.
    EXPECT_NE(got, reference_coverage(text, 60, 80, 11, TTF_WRAPPED_MULTILINE, TTF_WRAPPED_TOP, 0));
    // A row height beyond any box leaves no room for a line rather than packing the lines together.
    s = PlatformUtils::RenderTextToSurface(text, 60, 80, 11, 0x20, font, 0xFFFFFFFFu, 0);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            ASSERT_EQ(static_cast<uint8_t*>(s->pixels)[y * s->pitch + x], 0);
    SDL_FreeSurface(s);
}

// ---------------------------------------------------------------------------------------------------------
// Text textures

TEST_F(FontTextures, TenByTenBoxGivesTwelveByTwelveGroupTexture) {
    // No batch is open here, so RenderText has to upload the texture itself before it returns,
    // although three of its four slots are unused.
    PlatformUtils::fonttexture out;
    PlatformUtils::RenderText(out, "Ag", 10, 10, 7, 0, font, 0, 0);
    ASSERT_TRUE(out.ready);
    ASSERT_TRUE(out.texture);
    EXPECT_TRUE(out.texture->is_valid());
    EXPECT_EQ(out.texture->m_width, 12);
    EXPECT_EQ(out.texture->m_height, 12);
    // The scale is the box divided by the texture size, 10 / 12 or about 0.83, so that coordinates
    // from 0 to 1 cover the box and stop short of the border.
    EXPECT_TRUE(near(out.uvscale, float4(10.0f / 12, 10.0f / 12, 1, 1)));
    EXPECT_TRUE(near(out.channel, selectors[0]));

    // One upload of 12 x 12 RGBA4444 texels, without mipmaps, clamped at the edges.
    ASSERT_EQ(gl.count("TexImage2D"), 1u);
    for (const auto& c : gl.calls()) {
        if (c.name == "TexImage2D") {
            EXPECT_EQ(c, gl_call("TexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 12, 12, 0, GL_RGBA,
                                 GL_UNSIGNED_SHORT_4_4_4_4, 1));
        }
    }
    EXPECT_EQ(gl.count("GenerateMipmap"), 0u);
    // The recorder logs parameters one call at a time, so the two axes are looked for separately
    // and in any order.
    bool clamped_s = false, clamped_t = false;
    for (const auto& c : gl.calls())
        if (c.name == "TexParameteri" && c.args[2] == GL_CLAMP_TO_EDGE) {
            clamped_s |= c.args[1] == GL_TEXTURE_WRAP_S;
            clamped_t |= c.args[1] == GL_TEXTURE_WRAP_T;
        }
    EXPECT_TRUE(clamped_s && clamped_t);

    ASSERT_EQ(gl.texture_uploads.size(), 1u);
    const std::vector<uint16_t> tex = texels(0);
    ASSERT_EQ(tex.size(), 144u);
    expect_slot(tex, 12, reference_coverage("Ag", 10, 10, 7), 10, 10, 0);
    // The other slots stay empty and the border beyond the box stays 0.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const uint16_t t = tex[size_t(y) * 12 + size_t(x)];
            // The mask 0xFFF0 covers the nibbles of slots 1 to 3. Slot 0 lives in the low nibble
            // and was compared above.
            EXPECT_EQ(t & 0xFFF0, 0) << x << ", " << y;
            if (x >= 10 || y >= 10) {
                EXPECT_EQ(t, 0) << x << ", " << y;
            }
        }

    // The renderer's constants for drawing it are registered as one vector each.
    EXPECT_EQ(PlatformUtils::Font_ChannelDot_Ordinal, int(kx3d::get_constant_ordinal("kx3d_channel_dot", 1)));
    EXPECT_EQ(PlatformUtils::Font_UVscale_Ordinal, int(kx3d::get_constant_ordinal("kx3d_uv_scale", 1)));
    EXPECT_NE(PlatformUtils::Font_ChannelDot_Ordinal, PlatformUtils::Font_UVscale_Ordinal);
}

TEST_F(FontTextures, FourTextsShareOneTextureAndTheFifthStartsAnother) {
    // With a box of 30 x 14 all five texts round to 32 x 16 and so compete for the same group.
    // Four fill it, which forces the fifth into a new one.
    const char* texts[5] = {"one", "two", "six", "ten", "end"};
    PlatformUtils::fonttexture out[5];
    PlatformUtils::BeginTextRender();
    for (int i = 0; i < 4; ++i)
        PlatformUtils::RenderText(out[i], texts[i], 30, 14, 9, 0, font, 0, 0);
    // The fourth text fills the texture: it is uploaded at once, before the batch closes.
    EXPECT_EQ(gl.count("TexImage2D"), 1u);
    PlatformUtils::RenderText(out[4], texts[4], 30, 14, 9, 0, font, 0, 0);
    // The fifth text sits alone in its group. It already has a texture object, but its pixels wait
    // for the batch to close.
    EXPECT_EQ(gl.count("TexImage2D"), 1u);
    ASSERT_TRUE(out[4].texture);
    EXPECT_FALSE(out[4].texture->is_valid()) << "a text is uploaded when its batch closes";
    PlatformUtils::FinishTextRender();
    EXPECT_EQ(gl.count("TexImage2D"), 2u);

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(out[i].ready);
        EXPECT_EQ(static_cast<kx3d::texture_t*>(out[i].texture), static_cast<kx3d::texture_t*>(out[0].texture));
        // Slots are handed out in request order, so the text at index i must receive selector i.
        EXPECT_TRUE(near(out[i].channel, selectors[i]));
        EXPECT_TRUE(near(out[i].uvscale, float4(30.0f / 32, 14.0f / 16, 1, 1)));
    }
    EXPECT_NE(static_cast<kx3d::texture_t*>(out[4].texture), static_cast<kx3d::texture_t*>(out[0].texture));
    EXPECT_TRUE(out[4].texture->is_valid());
    EXPECT_TRUE(near(out[4].channel, selectors[0]));
    EXPECT_EQ(out[0].texture->m_width, 32);
    EXPECT_EQ(out[0].texture->m_height, 16);

    ASSERT_EQ(gl.texture_uploads.size(), 2u);
    const std::vector<uint16_t> first = texels(0);
    for (int n = 0; n < 4; ++n)
        expect_slot(first, 32, reference_coverage(texts[n], 30, 14, 9), 30, 14, n);
    const std::vector<uint16_t> second = texels(1);
    expect_slot(second, 32, reference_coverage(texts[4], 30, 14, 9), 30, 14, 0);
    // The second texture must hold nothing in slots 1 to 3, which would catch pixels carried over
    // from the first group.
    for (uint16_t t : second)
        ASSERT_EQ(t & 0xFFF0, 0);
}

TEST_F(FontTextures, TextsShareTexturesByRoundedBoxWhateverTheirFonts) {
    PlatformUtils::fonttexture a, b, c;
    PlatformUtils::BeginTextRender();
    PlatformUtils::RenderText(a, "a", 10, 10, 7, 0, font, 0, 0);
    PlatformUtils::RenderText(b, "b", 12, 12, 8, 0x1, font, 0, 0); // another font, the same 12 x 12 group
    // A width of 13 rounds up to 16 while the height stays at 12, so this text cannot join the 12
    // x 12 group even though it uses the same font as the first.
    PlatformUtils::RenderText(c, "c", 13, 12, 7, 0, font, 0, 0);   // a 16 x 12 group
    PlatformUtils::FinishTextRender();
    EXPECT_EQ(static_cast<kx3d::texture_t*>(a.texture), static_cast<kx3d::texture_t*>(b.texture));
    EXPECT_TRUE(near(a.channel, selectors[0]));
    EXPECT_TRUE(near(b.channel, selectors[1]));
    // A 12 x 12 box is already a multiple of 4 both ways, so there is no border and the scale is
    // exactly 1. The width of 13 below gives 13 / 16.
    EXPECT_TRUE(near(b.uvscale, float4(1, 1, 1, 1)));
    EXPECT_NE(static_cast<kx3d::texture_t*>(c.texture), static_cast<kx3d::texture_t*>(a.texture));
    EXPECT_TRUE(near(c.channel, selectors[0]));
    EXPECT_TRUE(near(c.uvscale, float4(13.0f / 16, 1, 1, 1)));
    EXPECT_EQ(c.texture->m_width, 16);
    EXPECT_EQ(c.texture->m_height, 12);
    // Closing the batch uploads groups that are only partly filled and removes them. A later text
    // of the same size therefore starts a new texture.
    EXPECT_TRUE(PlatformUtils::fontgroups.empty());
}

TEST_F(FontTextures, TheSameRequestRendersOnceWhateverTheRowHeight) {
    PlatformUtils::fonttexture first, again, other_flags;
    PlatformUtils::RenderText(first, "Hello", 40, 16, 10, 0, font, 0, 0);
    ASSERT_TRUE(first.texture);
    // The row height is not part of the cache key, so this request gets the picture already
    // rendered with row height 0.
    PlatformUtils::RenderText(again, "Hello", 40, 16, 10, 0, font, 25, 0);
    EXPECT_EQ(static_cast<kx3d::texture_t*>(again.texture), static_cast<kx3d::texture_t*>(first.texture));
    EXPECT_TRUE(near(again.channel, first.channel));
    EXPECT_TRUE(near(again.uvscale, first.uvscale));
    EXPECT_EQ(gl.count("GenTextures"), 1u);
    EXPECT_EQ(PlatformUtils::cachedfonttextures.size(), 1u);
    // The key contains the font's own key, the box as 40x16 and the text. The 25 passed as row
    // height appears nowhere in it.
    EXPECT_EQ(PlatformUtils::cachedfonttextures.count("dejavusans.ttf_s10o0_0_40x16_Hello"), 1u);
    // Any other part of the key is another text.
    PlatformUtils::RenderText(other_flags, "Hello", 40, 16, 10, 0x8, font, 0, 0);
    EXPECT_NE(static_cast<kx3d::texture_t*>(other_flags.texture), static_cast<kx3d::texture_t*>(first.texture));
    // The first texture was uploaded and its group closed, so this text needs a second one
    // although three slots of the first were never used.
    EXPECT_EQ(gl.count("GenTextures"), 2u);
}

TEST_F(FontTextures, OnlyTheOutermostBatchUploads) {
    PlatformUtils::fonttexture out;
    PlatformUtils::BeginTextRender();
    PlatformUtils::BeginTextRender();
    PlatformUtils::RenderText(out, "deep", 30, 14, 9, 0, font, 0, 0);
    // Batches nest by depth: this call only goes from two open batches to one, so the group stays
    // pending. The second call reaches zero and uploads it.
    PlatformUtils::FinishTextRender();
    ASSERT_TRUE(out.texture);
    EXPECT_FALSE(out.texture->is_valid());
    EXPECT_EQ(PlatformUtils::fontgroups.size(), 1u);
    PlatformUtils::FinishTextRender();
    EXPECT_TRUE(out.texture->is_valid());
    EXPECT_TRUE(PlatformUtils::fontgroups.empty());
    // Closing a batch that is not open does nothing, and later texts are still uploaded on their own.
    PlatformUtils::FinishTextRender();
    // The depth has to stop at 0. An extra finish must not unbalance the next begin and finish
    // pair.
    EXPECT_EQ(PlatformUtils::textrendermode, 0);
    PlatformUtils::fonttexture alone;
    PlatformUtils::RenderText(alone, "alone", 30, 14, 9, 0, font, 0, 0);
    EXPECT_TRUE(alone.texture->is_valid());
    EXPECT_TRUE(near(alone.channel, selectors[0]));
}

TEST_F(FontTextures, UnrenderableTextsAreCachedReadyWithoutTexture) {
    folder.write("garbage.ttf", std::string(300, 'x'));
    struct bad_case {
        const char* what;
        std::string text;
        int width, height, size;
        std::string file;
        unsigned outline;
    };
    // Every case must be refused before a texture is created. The largest accepted side is 8192,
    // so 8193 is the first to fail. A side of 0x7FFFFFFF would overflow an int if it were rounded
    // up to a multiple of 4 before being checked. The byte order mark is a string that is not
    // empty and yet has nothing to draw.
    const bad_case cases[] = {
        {"missing font", "Hi", 20, 20, 9, "missing.ttf", 0},
        {"empty font name", "Hi", 20, 20, 9, "", 0},
        {"not a font", "Hi", 20, 20, 9, "garbage.ttf", 0},
        {"empty text", "", 20, 20, 9, font, 0},
        {"zero width", "Hi", 0, 20, 9, font, 0},
        {"negative height", "Hi", 20, -4, 9, font, 0},
        {"zero size", "Hi", 20, 20, 0, font, 0},
        {"negative size", "Hi", 20, 20, -9, font, 0},
        {"oversized box", "Hi", 100000, 20, 9, font, 0},
        {"box one beyond the limit", "Hi", 20, 8193, 9, font, 0},
        {"huge box", "Hi", 0x7FFFFFFF, 0x7FFFFFFF, 9, font, 0},
        {"huge size", "Hi", 20, 20, 1 << 30, font, 0},
        {"huge outline", "Hi", 20, 20, 9, font, 0xFFFFFFFFu},
        {"byte order mark alone", "\xEF\xBB\xBF", 20, 20, 9, font, 0},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first attempt takes the failing path and the second finds the cached result. Both
        // must hand out the same values.
        for (int attempt = 0; attempt < 2; ++attempt) {
            PlatformUtils::fonttexture out;
            out.channel = float4(9, 9, 9, 9); // overwritten by the cached defaults
            PlatformUtils::RenderText(out, c.text, c.width, c.height, c.size, 0, c.file, 0, c.outline);
            // Ready means that the request is settled, not that there is something to draw, so a
            // caller has to test the texture as well.
            EXPECT_TRUE(out.ready);
            EXPECT_FALSE(out.texture);
            EXPECT_TRUE(near(out.channel, float4(0, 0, 0, 1)));
            EXPECT_TRUE(near(out.uvscale, float4(1, 1, 1, 1)));
        }
    }
    // The 14 cases were requested twice each, yet leave 14 entries: failures are cached under
    // their own keys and the repeat adds none.
    EXPECT_EQ(PlatformUtils::cachedfonttextures.size(), std::size(cases));
    EXPECT_EQ(gl.count("GenTextures"), 0u);
    EXPECT_TRUE(PlatformUtils::fontgroups.empty());
    EXPECT_EQ(PlatformUtils::textrendermode, 0);
}

TEST_F(FontTextures, TheLargestBoxStillRenders) {
    PlatformUtils::fonttexture out;
    // The limit is inclusive, and 8192 is already a multiple of 4, so rounding does not push the
    // texture beyond it.
    PlatformUtils::RenderText(out, "wide", 8192, 16, 9, 0, font, 0, 0);
    ASSERT_TRUE(out.texture);
    EXPECT_EQ(out.texture->m_width, 8192);
    EXPECT_EQ(out.texture->m_height, 16);
}

TEST_F(FontTextures, AMissingFontStaysMissingUntilFontsAreCleared) {
    testsupport::LogCapture log;
    PlatformUtils::fonttexture out;
    PlatformUtils::RenderText(out, "Hi", 30, 14, 9, 0, "late.ttf", 0, 0);
    // A different text misses the text cache and asks for the font again, but meets the null entry
    // in the font table. That is why the message is logged only once.
    PlatformUtils::RenderText(out, "Ho", 30, 14, 9, 0, "late.ttf", 0, 0);
    EXPECT_FALSE(out.texture);
    EXPECT_EQ(log.count("data file late.ttf not found"), 1);

    // The file appears: the failed text is cached, and so is the failed font.
    testsupport::copy_font(folder, "late.ttf");
    PlatformUtils::RenderText(out, "Hi", 30, 14, 9, 0, "late.ttf", 0, 0);
    EXPECT_FALSE(out.texture);
    // This forgets the failed texts but not the failed font, so the next request still gets no
    // texture. Only ClearFonts drops the null font entry and lets the file be looked up again.
    PlatformUtils::ClearTextCache();
    PlatformUtils::RenderText(out, "Hi", 30, 14, 9, 0, "late.ttf", 0, 0);
    EXPECT_FALSE(out.texture);
    PlatformUtils::ClearFonts();
    PlatformUtils::RenderText(out, "Hi", 30, 14, 9, 0, "late.ttf", 0, 0);
    EXPECT_TRUE(out.texture);
}

TEST_F(FontTextures, ClearingTheTextCacheRendersAgainWhileHeldTexturesLive) {
    PlatformUtils::fonttexture held, fresh;
    PlatformUtils::RenderText(held, "kept", 30, 14, 9, 0, font, 0, 0);
    ASSERT_TRUE(held.texture);
    // The cache and the held text share ownership of the texture, so emptying the cache gives up
    // one reference and must not delete the GL object.
    PlatformUtils::ClearTextCache();
    EXPECT_TRUE(PlatformUtils::cachedfonttextures.empty());
    PlatformUtils::RenderText(fresh, "kept", 30, 14, 9, 0, font, 0, 0);
    // The held texture is still alive, so its address cannot have been reused, and a different
    // pointer proves that a new texture was made.
    EXPECT_NE(static_cast<kx3d::texture_t*>(fresh.texture), static_cast<kx3d::texture_t*>(held.texture));
    EXPECT_TRUE(held.texture->is_valid());
    EXPECT_EQ(gl.count("DeleteTextures"), 0u);
    // Fonts were kept: the file was read once.
    EXPECT_EQ(PlatformUtils::fontfiles.size(), 1u);
    EXPECT_EQ(PlatformUtils::fonts.size(), 1u);
}

TEST_F(FontTextures, ClearingFontsResetsEveryTable) {
    PlatformUtils::fonttexture out;
    // The batch is left open on purpose, so that the clearing below meets a pending group and a
    // depth other than 0.
    PlatformUtils::BeginTextRender();
    PlatformUtils::RenderText(out, "pending", 50, 14, 9, 0, font, 0, 0);
    ASSERT_EQ(PlatformUtils::fontgroups.size(), 1u);
    // Rendering a text has registered the shader constants. The ordinals go back to -1 below, the
    // value for not registered.
    ASSERT_GE(PlatformUtils::Font_ChannelDot_Ordinal, 0);
    PlatformUtils::ShutdownFonts();
    PlatformUtils::ClearFonts();
    EXPECT_TRUE(PlatformUtils::fonts.empty());
    EXPECT_TRUE(PlatformUtils::fontfiles.empty());
    EXPECT_TRUE(PlatformUtils::fontgroups.empty()); // its surface freed with it
    EXPECT_TRUE(PlatformUtils::cachedfonttextures.empty());
    EXPECT_EQ(PlatformUtils::textrendermode, 0);
    EXPECT_EQ(PlatformUtils::Font_ChannelDot_Ordinal, -1);
    EXPECT_EQ(PlatformUtils::Font_UVscale_Ordinal, -1);
    // The text handed out before keeps its (never filled) texture.
    ASSERT_TRUE(out.texture);
    // Its group was discarded before any upload, so the object survives through the caller's
    // reference but never receives pixels.
    EXPECT_FALSE(out.texture->is_valid());
    // This finish belongs to the batch that was cleared away. It must be harmless and leave the
    // depth at 0.
    PlatformUtils::FinishTextRender();
    EXPECT_EQ(PlatformUtils::textrendermode, 0);
}

} // namespace
