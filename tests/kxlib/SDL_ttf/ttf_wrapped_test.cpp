/*
 * Checks the wrapped UTF-8 renderer mostly by comparing one rendering with another: a wrapped text
 * with the same text broken by hand, an aligned line with a shifted one. The fixture opens a 16
 * point font before a test and closes it after; its render helper copies the surface into a
 * padding-free image, and its width helper measures with the same font. Style, kerning and outline
 * are state of that font, so they must be set before either helper is called. The closing tests
 * use digests and freshly opened fonts to check that glyphs kept between renderings match the font
 * in use.
 */
#include "kxlib/SDL_ttf/ttf_wrapped.h"
#include "tests/support/text_samples.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// From Debian's fonts-dejavu-core.
const char* const font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A rendered surface as plain rows of coverage bytes.
struct Image {
    int w = 0, h = 0;
    // Row by row, w * h bytes without pitch padding, so two images can be compared byte for byte.
    std::vector<uint8_t> px;
    // Does not check its range: x must lie in [0, w) and y in [0, h).
    int at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
    bool blank() const {
        for (uint8_t v : px)
            if (v) return false;
        return true;
    }
    // The inked box: left, right (one past), top, bottom (one past); all 0 when blank.
    ttf_bounds_t ink() const {
        // Starts inside out, so the first inked pixel sets all four sides, and right stays -1 only
        // if there is none. A single inked pixel at (3, 5) gives {3, 4, 5, 6}.
        ttf_bounds_t b = {w, -1, h, -1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(x, y)) b = {std::min(b.left, x), std::max(b.right, x), std::min(b.top, y), std::max(b.bottom, y)};
        if (b.right < 0) return {0, 0, 0, 0};
        return {b.left, b.right + 1, b.top, b.bottom + 1};
    }
    // The content moved by (dx, dy) in a box of the same size.
    Image shifted(int dx, int dy) const {
        // Each target pixel fetches its value from (x - dx, y - dy). Content pushed over an edge
        // is lost and the uncovered part stays 0: with dx = 3, column 3 takes column 0 and columns
        // 0 to 2 are blank.
        Image out{w, h, std::vector<uint8_t>(px.size(), 0)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x - dx >= 0 && x - dx < w && y - dy >= 0 && y - dy < h)
                    out.px[size_t(y) * size_t(w) + size_t(x)] = uint8_t(at(x - dx, y - dy));
        return out;
    }
    // Keeps the top left corner; cw and ch must not exceed w and h, since the pixels are read
    // without a check.
    Image cropped(int cw, int ch) const {
        Image out{cw, ch, {}};
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) out.px.push_back(uint8_t(at(x, y)));
        return out;
    }
    // Rows [top, bottom) only.
    Image band(int top, int bottom) const {
        // Rows count from 0 again in the result: row 25 of the image is row 5 of band(20, 40).
        // Both limits must lie within 0 to h.
        Image out{w, bottom - top, {}};
        out.px.assign(px.begin() + top * w, px.begin() + bottom * w);
        return out;
    }
};

// The sides are compared too, since a 2 x 8 and a 4 x 4 image can hold the same bytes.
bool operator==(const Image& a, const Image& b) { return a.w == b.w && a.h == b.h && a.px == b.px; }

// The tests fill this by position, so the order of the fields is part of their meaning: {align,
// valign, 20, 0, 10} is line height 20, no spacing and a gap of 10. The defaults give a single
// line at the top left.
struct Layout {
    int align = TTF_WRAPPED_LEFT;
    int valign = TTF_WRAPPED_TOP;
    // 0 takes the font's own height as the line height.
    int line_height = 0;
    int spacing = 0;
    int line_gap = 0;
};

class WrappedText : public testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs, which is why it checks
    // font for null.
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        font = TTF_OpenFont(font_file, 16);
        ASSERT_NE(font, nullptr) << "fonts-dejavu-core is missing";
    }
    void TearDown() override {
        // The font must be closed while the library is still running, so this comes before
        // TTF_Quit. It closes whatever font the member holds by then, including one a test has put
        // there.
        if (font) TTF_CloseFont(font);
        TTF_Quit();
    }

    // Renders with the fixture's font and no outline override. A null surface is recorded as a
    // failure and gives an empty 0 x 0 image, so a text that is expected to yield no surface has
    // to call the renderer directly.
    Image render(const std::string& text, int w, int h, const Layout& l = {},
                 const ttf_glyph_transform_t* transforms = nullptr, int count = 0, ttf_bounds_t* bounds = nullptr) {
        SDL_Surface* s = TTF_RenderUTF8_8Bit_Wrapped(font, text.c_str(), w, h, l.align, l.valign, l.line_height, 0,
                                                     l.spacing, l.line_gap, transforms, count, bounds);
        Image image;
        EXPECT_NE(s, nullptr) << SDL_GetError();
        if (!s) return image;
        EXPECT_EQ(s->w, w);
        EXPECT_EQ(s->h, h);
        EXPECT_EQ(s->format->BitsPerPixel, 8);
        image.w = s->w, image.h = s->h;
        for (int y = 0; y < s->h; ++y) {
            // The pitch can be larger than the width; only the first w bytes of each row are
            // pixels.
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            image.px.insert(image.px.end(), row, row + s->w);
        }
        SDL_FreeSurface(s);
        return image;
    }
    // Measures with the font's current style, kerning and outline, so the same text can give
    // another width after a setting changes.
    int width_of(const std::string& text, int spacing = 0) {
        int w = 0, h = 0;
        EXPECT_EQ(TTF_SizeUTF8_2(font, text.c_str(), text.size(), &w, &h, spacing, 0), 0);
        return w;
    }

    TTF_Font* font = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Measuring

TEST_F(WrappedText, MeasuringAgreesWithTheFontLibrary) {
    // Without kerning the comparison rests on the glyph metrics and advances alone.
    TTF_SetFontKerning(font, 0);
    const char* texts[] = {"A", "Hello, world", "jig", "ff", "\xC3\xA9t\xC3\xA9", "W.V.A"};
    // The outlined font library places glyphs in finer units than whole pixels: a pixel either way.
    const struct {
        int style;
        int outline;
        int tolerance;
    } fonts[] = {{TTF_STYLE_NORMAL, 0, 0}, {TTF_STYLE_ITALIC, 0, 0}, {TTF_STYLE_NORMAL, 2, 1}};
    for (const auto& f : fonts) {
        // Both settings are made in each round, so nothing of the row before stays in force.
        TTF_SetFontStyle(font, f.style);
        TTF_SetFontOutline(font, f.outline);
        for (const char* text : texts) {
            int ours_w = 0, ours_h = 0, lib_w = 0, lib_h = 0;
            ASSERT_EQ(TTF_SizeUTF8_2(font, text, std::strlen(text), &ours_w, &ours_h, 0, 0), 0);
            ASSERT_EQ(TTF_SizeUTF8(font, text, &lib_w, &lib_h), 0);
            EXPECT_NEAR(ours_w, lib_w, f.tolerance) << text << " style " << f.style << " outline " << f.outline;
            // The height has to match exactly even in the outlined row, where the width may differ
            // by 1.
            EXPECT_EQ(ours_h, lib_h) << text << " style " << f.style << " outline " << f.outline;
        }
    }
}

// Synthetic bold moves every glyph on by the bold overhang: a tenth of the size, 1 pixel at 16 points.
TEST_F(WrappedText, BoldTextGrowsByTheOverhangPerGlyph) {
    TTF_SetFontKerning(font, 0);
    const struct {
        const char* text;
        int glyphs;
    } cases[] = {{"H", 1}, {"HEH", 3}, {"Hello, world", 12}};
    for (const auto& c : cases) {
        // Has to be measured before bold is set. "HEH" has three glyphs, so its bold width must be
        // this width plus 3.
        const int plain = width_of(c.text);
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        EXPECT_EQ(width_of(c.text), plain + c.glyphs) << c.text;
        // Back to normal, or the next round would take its plain width from bold text.
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    }
}

// Underlining changes the measured height only: the font library would draw a piece of line under each glyph.
TEST_F(WrappedText, UnderlinedTextDrawsNoLine) {
    const Image plain = render("a b c", 80, 30);
    TTF_SetFontStyle(font, TTF_STYLE_UNDERLINE);
    // A blank has no ink of its own, so a single covered pixel here would be a piece of line.
    EXPECT_TRUE(render(" ", 20, 30).blank());
    EXPECT_TRUE(render("a b c", 80, 30) == plain);
    EXPECT_EQ(TTF_GetFontStyle(font), TTF_STYLE_UNDERLINE); // the font keeps its style
    TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
}

TEST_F(WrappedText, SpacingWidensByOneStepBetweenEachPairOfGlyphs) {
    const struct {
        const char* text;
        // Characters, not bytes: the last text has six bytes but four glyphs, so spacing 3 widens
        // it by 3 * 3 = 9.
        int glyphs;
    } cases[] = {{"H", 1}, {"HH", 2}, {"HEH", 3}, {"H\xC3\x89H\xC3\x89", 4}};
    for (const auto& c : cases) {
        for (int spacing : {1, 3}) {
            EXPECT_EQ(width_of(c.text, spacing), width_of(c.text) + (c.glyphs - 1) * spacing)
                << c.text << " spacing " << spacing;
        }
    }
}

TEST_F(WrappedText, MeasuringHonoursKerningByteOrderMarksAndLength) {
    const int kern = TTF_GetFontKerningSizeGlyphs32(font, 'A', 'V');
    // With a kerning of 0 the two widths below would agree whether or not kerning is applied.
    ASSERT_NE(kern, 0);
    TTF_SetFontKerning(font, 1);
    const int kerned = width_of("AV");
    TTF_SetFontKerning(font, 0);
    EXPECT_EQ(kerned, width_of("AV") + kern);
    // The mark is skipped. The literal is split because A and B are hex digits and would join the
    // escape before them.
    EXPECT_EQ(width_of("\xEF\xBB\xBF" "AB"), width_of("AB"));
    int w = 0, h = 0;
    // The length counts, not the terminator: of the six letters only the first two are measured.
    ASSERT_EQ(TTF_SizeUTF8_2(font, "ABCDEF", 2, &w, &h, 0, 0), 0);
    EXPECT_EQ(w, width_of("AB"));
    // An outline override counts on both sides.
    ASSERT_EQ(TTF_SizeUTF8_2(font, "AB", 2, &w, &h, 0, 3), 0);
    EXPECT_EQ(w, width_of("AB") + 6);
}

TEST_F(WrappedText, FailuresAreReported) {
    int w = 0, h = 0;
    // A null text is refused whatever the length says.
    EXPECT_EQ(TTF_SizeUTF8_2(font, nullptr, 3, &w, &h, 0, 0), -1);
    EXPECT_STREQ(SDL_GetError(), "Passed a NULL pointer");
    EXPECT_EQ(TTF_RenderUTF8_8Bit_Wrapped(font, nullptr, 50, 20, 0, 0, 0, 0, 0, 0, nullptr, 0, nullptr), nullptr);
    EXPECT_STREQ(SDL_GetError(), "Passed a NULL pointer");
    // A byte order mark alone measures nothing.
    EXPECT_EQ(TTF_RenderUTF8_8Bit_Wrapped(font, "\xEF\xBB\xBF", 50, 20, 0, 0, 0, 0, 0, 0, nullptr, 0, nullptr), nullptr);
    // The mark passes the check for an empty text and is then skipped, so this case gets an error
    // of its own.
    EXPECT_STREQ(SDL_GetError(), "Text has zero width");
    // An empty text is no error.
    SDL_SetError("untouched");
    EXPECT_EQ(TTF_RenderUTF8_8Bit_Wrapped(font, "", 50, 20, 0, 0, 0, 0, 0, 0, nullptr, 0, nullptr), nullptr);
    // A null surface alone therefore does not mean failure. SDL keeps an error text until it is
    // replaced, so the planted one shows that the call set none.
    EXPECT_STREQ(SDL_GetError(), "untouched");
}

// A plain test without the fixture, whose SetUp would start the library.
TEST(WrappedTextLibrary, NothingWorksBeforeTheFontLibraryStarts) {
    if (TTF_WasInit()) GTEST_SKIP() << "the font library is held by another test";
    int w = 0, h = 0;
    // The start of the library is checked ahead of the font, so the null font is not what gets
    // reported.
    EXPECT_EQ(TTF_SizeUTF8_2(nullptr, "A", 1, &w, &h, 0, 0), -1);
    EXPECT_STREQ(SDL_GetError(), "Library not initialized");
    EXPECT_EQ(TTF_RenderUTF8_8Bit_Wrapped(nullptr, "A", 10, 10, 0, 0, 0, 0, 0, 0, nullptr, 0, nullptr), nullptr);
    EXPECT_STREQ(SDL_GetError(), "Library not initialized");
}

// ---------------------------------------------------------------------------------------------------------
// Truncation

// Each cut lands on a character start and keeps the longest prefix that fits.
TEST_F(WrappedText, TruncationCutsOnlyBetweenCharacters) {
    // Characters of one, two and three bytes, then a mix that adds one of four. The split literals
    // keep the letters b and c from being read as further hex digits.
    const char* texts[] = {"abcdefghijkl", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                           "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
                           "a\xE2\x82\xAC" "b\xF0\x9F\x98\x80" "c\xE2\x82\xAC\xC3\xA9"};
    for (const char* text : texts) {
        const size_t length = std::strlen(text);
        // Character starts of the text.
        std::vector<size_t> starts;
        // Continuation bytes have 10 as their top two bits and are left out. A text of "a" and one
        // three-byte character has its starts at 0, 1 and 4, the last being the end.
        for (size_t i = 0; i <= length; ++i)
            if (i == length || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
        for (int width : {0, 5, 17, 26, 33, 40}) {
            // The function takes pointers to char* and moves end back to the cut, so it is given a
            // copy that may be written to.
            std::string copy = text;
            char* start = copy.data();
            char* end = start + length;
            int w = -1, h = -1;
            ASSERT_EQ(TTF_Truncate_Line(&start, &end, width, &w, &h, font, 0, 0), 0);
            const size_t cut = size_t(end - start);
            // Found by measuring the prefix up to each start and keeping the last that fits. At
            // width 0 only the empty prefix does, so the cut is 0.
            size_t expected = 0;
            for (size_t s : starts)
                if (s < length && width_of(std::string(text, s)) <= width) expected = s;
            EXPECT_EQ(cut, expected) << text << " width " << width;
            // The width handed back is that of the kept piece, not of the whole text.
            EXPECT_EQ(w, width_of(std::string(text, cut)));
            EXPECT_GE(h, TTF_FontHeight(font));
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Layout

TEST_F(WrappedText, TheSurfaceHasExactlyTheBoxSizeAndTheTextInIt) {
    const Image image = render("Hi", 37, 23);
    const ttf_bounds_t ink = image.ink();
    EXPECT_FALSE(image.blank());
    // The ink may start a little right of column 0, because a glyph can have empty space on its
    // left.
    EXPECT_LE(ink.left, 2);
    EXPECT_LE(ink.right, width_of("Hi"));
    EXPECT_LE(ink.bottom, TTF_FontHeight(font));
}

TEST_F(WrappedText, AnOverWideWordIsCutAndTheNextWordsFollowOnTheNextLine) {
    const std::string word = "Supercalifragilistic";
    const int box = 60;
    size_t fits = 0;
    while (fits < word.size() && width_of(word.substr(0, fits + 1)) <= box) ++fits;
    // The word has to be too wide, or nothing would be cut and the comparison below would not test
    // the cut.
    ASSERT_LT(fits, word.size());
    // A line height of 20 gives the box of 60 room for three lines, so a rest of the word carried
    // over to another line would show.
    const Layout wrap = {TTF_WRAPPED_MULTILINE, TTF_WRAPPED_TOP, 20};
    // The rest of the cut word is dropped, and the blank after it becomes the break.
    EXPECT_EQ(render(word + " is long", box, 60, wrap), render(word.substr(0, fits) + "\nis long", box, 60, wrap));
}

TEST_F(WrappedText, WordsWrapAtBlanksAndAWordThatFitsExactlyStays) {
    // A box of exactly this width still holds the word: the limit itself counts as fitting.
    const int exact = width_of("Hello");
    const Layout wrap = {TTF_WRAPPED_MULTILINE, TTF_WRAPPED_TOP, 20};
    EXPECT_EQ(render("Hello world", exact, 40, wrap), render("Hello\nworld", exact, 40, wrap));
    // One pixel less and "Hello" itself must be cut.
    EXPECT_EQ(render("Hello world", exact - 1, 40, wrap), render("Hell\nworld", exact - 1, 40, wrap));
    // Blank and line-break runs do not make lines of their own inside a paragraph.
    EXPECT_EQ(render("one   two\r\nthree", 200, 60, wrap), render("one   two\nthree", 200, 60, wrap));
}

TEST_F(WrappedText, OneLineModeShowsTheTextBeforeTheFirstBreakCutToTheBox) {
    EXPECT_EQ(render("Hello\nWorld", 100, 40), render("Hello", 100, 40));
    // This box ends inside "world". Without the multiline flag the text is cut within the word and
    // not taken back to the blank.
    const int box = width_of("Hello w");
    EXPECT_EQ(render("Hello world", box, 20), render("Hello w", box, 20));
}

TEST_F(WrappedText, ABoxLowerThanOneLinePitchIsBlank) {
    // The pitch is line height plus gap, here the font's height plus 0. A box one pixel lower
    // shows nothing, not a part of the line.
    const int pitch = TTF_FontHeight(font);
    EXPECT_TRUE(render("Hello", 80, pitch - 1).blank());
    EXPECT_TRUE(render("Hello", 80, 29, {TTF_WRAPPED_LEFT, TTF_WRAPPED_TOP, 30}).blank());
    // The gap counts even for a single line: 20 + 10 = 30 does not fit into 29.
    EXPECT_TRUE(render("Hello", 80, 29, {TTF_WRAPPED_LEFT, TTF_WRAPPED_TOP, 20, 0, 10}).blank());
    EXPECT_FALSE(render("Hello", 80, pitch).blank());
}

TEST_F(WrappedText, LinesFollowAtTheirPitch) {
    const Layout pitched = {TTF_WRAPPED_MULTILINE, TTF_WRAPPED_TOP, 25, 0, 3};
    const Image two = render("A\nA", 30, 80, pitched);
    const Image one = render("A", 30, 80, pitched);
    // Only the inked rows are compared below, as the place of the ink within a line depends on the
    // font.
    const ttf_bounds_t first = one.ink();
    // The second line is the first moved down by line height plus gap.
    EXPECT_EQ(two.band(first.top + 28, first.bottom + 28), one.band(first.top, first.bottom));
    // Rows 0 to 27 belong to the first line, and a second line must not change them.
    EXPECT_EQ(two.band(0, 28), one.band(0, 28));
}

TEST_F(WrappedText, VerticalAlignmentPicksAndPlacesTheLinesThatFit) {
    const int pitch = 20;
    const std::string five = "A\nB\nC\nD\nE";
    const struct {
        int valign;
        const char* shown;
    } cases[] = {{TTF_WRAPPED_TOP, "A\nB\nC"}, {TTF_WRAPPED_MIDDLE, "B\nC\nD"}, {TTF_WRAPPED_BOTTOM, "C\nD\nE"}};
    for (const auto& c : cases) {
        // The box is 65 high and holds three whole lines of 20. Top drops D and E, middle drops A
        // and E, bottom drops A and B. Both renderings have the same 5 spare rows, so the
        // comparison holds wherever those are put.
        EXPECT_EQ(render(five, 30, 3 * pitch + 5, {TTF_WRAPPED_MULTILINE, c.valign, pitch}),
                  render(c.shown, 30, 3 * pitch + 5, {TTF_WRAPPED_MULTILINE, c.valign, pitch}))
            << c.valign;
    }
    // One line in a box of three: the middle one, or the last one.
    const Image top = render("A", 30, 3 * pitch, {TTF_WRAPPED_LEFT, TTF_WRAPPED_TOP, pitch});
    // Two of the three line places are free: the middle takes half of them, 20 pixels, and the
    // bottom both, 40.
    EXPECT_EQ(render("A", 30, 3 * pitch, {TTF_WRAPPED_LEFT, TTF_WRAPPED_MIDDLE, pitch}), top.shifted(0, pitch));
    EXPECT_EQ(render("A", 30, 3 * pitch, {TTF_WRAPPED_LEFT, TTF_WRAPPED_BOTTOM, pitch}), top.shifted(0, 2 * pitch));
}

TEST_F(WrappedText, HorizontalAlignmentShiftsByTheFreeWidth) {
    const int box = 100;
    const int free = box - width_of("Hi");
    const Image left = render("Hi", box, 20);
    // An odd free width is halved downwards: 81 free columns would shift the text by 40.
    EXPECT_EQ(render("Hi", box, 20, {TTF_WRAPPED_CENTRE}), left.shifted(free / 2, 0));
    EXPECT_EQ(render("Hi", box, 20, {TTF_WRAPPED_RIGHT}), left.shifted(free, 0));
}

TEST_F(WrappedText, JustificationStretchesAllButTheLastLine) {
    const int box = 90;
    const int pitch = 20;
    const std::string text = "aa bb cc dd ee ff gg hh ii";
    const Layout plain = {TTF_WRAPPED_MULTILINE, TTF_WRAPPED_TOP, pitch};
    // Justification is a flag added to the multiline mode, not a mode that replaces it.
    const Layout justified = {TTF_WRAPPED_MULTILINE | TTF_WRAPPED_JUSTIFY, TTF_WRAPPED_TOP, pitch};
    const Image ragged = render(text, box, 5 * pitch, plain);
    const Image stretched = render(text, box, 5 * pitch, justified);
    // Where the text breaks depends on the font's widths, so the lines are counted in the ragged
    // rendering, up to the first blank band.
    int lines = 0;
    while (lines < 5 && !ragged.band(lines * pitch, (lines + 1) * pitch).blank()) ++lines;
    // The last line is exempt, so at least two are needed for one to be stretched.
    ASSERT_GE(lines, 2);
    for (int i = 0; i < lines - 1; ++i) {
        const ttf_bounds_t ink = stretched.band(i * pitch, (i + 1) * pitch).ink();
        // The ink of the last glyph can end a little before its advance does, hence the 3 pixels.
        EXPECT_GE(ink.right, box - 3) << "line " << i;
        // The added width goes into the blanks, so the first word keeps its place.
        EXPECT_EQ(ink.left, ragged.band(i * pitch, (i + 1) * pitch).ink().left);
    }
    const int last = lines - 1;
    EXPECT_EQ(stretched.band(last * pitch, lines * pitch), ragged.band(last * pitch, lines * pitch));
    // A line without blanks is not stretched.
    EXPECT_EQ(render("abcdefgh\nxy", box, 2 * pitch, justified), render("abcdefgh\nxy", box, 2 * pitch, plain));
}

// ---------------------------------------------------------------------------------------------------------
// Clipping: glyphs that reach past the box edges are cut, never wrapped into the neighbouring row.

TEST_F(WrappedText, AGlyphReachingLeftOfTheBoxIsClipped) {
    // A combining accent after a narrow letter starts left of column 0.
    int minx, maxx, miny, maxy, advance_i, advance;
    ASSERT_EQ(TTF_GlyphMetrics32(font, 'i', &minx, &maxx, &miny, &maxy, &advance_i), 0);
    ASSERT_EQ(TTF_GlyphMetrics32(font, 0x301, &minx, &maxx, &miny, &maxy, &advance), 0);
    // Makes sure that this font does place the accent's left edge before column 0; otherwise
    // nothing would be clipped.
    ASSERT_LT(advance_i + minx, 0);
    const Image image = render("i\xCC\x81", 40, 20);
    // Pixels left of column 0 written without clipping would land at the right end of the row
    // above. The letter stays left of column 10, so ink from there on would be such a leak.
    for (int y = 0; y < image.h; ++y)
        for (int x = 10; x < image.w; ++x) ASSERT_EQ(image.at(x, y), 0) << x << "," << y;
    EXPECT_EQ(image.ink().left, 0);
}

TEST_F(WrappedText, AGlyphReachingRightOfTheBoxIsClipped) {
    // Slanted "ff" with spacing: the last glyph reaches past the measured width.
    TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
    const int spacing = 2;
    // Measured after italic is set and with the spacing of the rendering, so that the box is
    // exactly the measured width.
    const int box = width_of("ff", spacing);
    const Layout l = {TTF_WRAPPED_LEFT, TTF_WRAPPED_TOP, 0, spacing};
    const Image wide = render("ff", box + 8, 20, l);
    // The overrun must exist in the wider box, or the crop below would remove nothing.
    ASSERT_GT(wide.ink().right, box);
    // Clipping must not move or change the columns that remain.
    EXPECT_EQ(render("ff", box, 20, l), wide.cropped(box, 20));
}

// ---------------------------------------------------------------------------------------------------------
// Transforms, bounds and sampling

TEST_F(WrappedText, IdentityTransformsChangeNothingAndOffsetsMoveGlyphs) {
    const Image plain = render("Hi", 40, 24);
    // The fields are the angle in radians, the offset to the right and down, and the two scales. A
    // record that changes nothing needs scales of 1, not 0.
    const ttf_glyph_transform_t identity[2] = {{0, 0, 0, 1, 1}, {0, 0, 0, 1, 1}};
    EXPECT_EQ(render("Hi", 40, 24, {}, identity, 2), plain);
    // Offsets go through the sampling path; whole-pixel offsets sample exactly.
    const ttf_glyph_transform_t moved[2] = {{0, 3, 2, 1, 1}, {0, 3, 2, 1, 1}};
    EXPECT_EQ(render("Hi", 40, 24, {}, moved, 2), plain.shifted(3, 2));
    // With one record the second glyph keeps it: the last record stays in force.
    EXPECT_EQ(render("Hi", 40, 24, {}, moved, 1), plain.shifted(3, 2));
}

TEST_F(WrappedText, ARotatedGlyphTurnsAboutItsCentre) {
    // Centred in a square box, the glyph has room to lie on its side without being clipped.
    const Image upright = render("l", 40, 40, {TTF_WRAPPED_CENTRE, TTF_WRAPPED_MIDDLE});
    const ttf_glyph_transform_t quarter = {float(M_PI / 2), 0, 0, 1, 1};
    const Image turned = render("l", 40, 40, {TTF_WRAPPED_CENTRE, TTF_WRAPPED_MIDDLE}, &quarter, 1);
    const ttf_bounds_t a = upright.ink(), b = turned.ink();
    // The letter has to be much taller than wide, so that the swapped proportions prove the turn.
    EXPECT_GT(a.bottom - a.top, 3 * (a.right - a.left));
    EXPECT_GT(b.right - b.left, 3 * (b.bottom - b.top));
    // Sampling can spread ink into neighbouring pixels, so the centres need not agree exactly.
    EXPECT_NEAR((a.left + a.right) / 2.0, (b.left + b.right) / 2.0, 1.5);
    EXPECT_NEAR((a.top + a.bottom) / 2.0, (b.top + b.bottom) / 2.0, 1.5);
    // A scale of 0 draws nothing.
    const ttf_glyph_transform_t flat = {0, 0, 0, 0, 1};
    EXPECT_TRUE(render("l", 40, 40, {}, &flat, 1).blank());
}

TEST_F(WrappedText, BoundsReceiveTheDrawnExtent) {
    // No valid extent has -1 on its sides, so values left unset would show in the comparisons with
    // the ink.
    ttf_bounds_t bounds = {-1, -1, -1, -1};
    const Image image = render("Hi there", 120, 40, {TTF_WRAPPED_CENTRE, TTF_WRAPPED_MIDDLE}, nullptr, 0, &bounds);
    const ttf_bounds_t ink = image.ink();
    // Both boxes use the same convention, with right and bottom one past the last inked pixel.
    EXPECT_EQ(bounds.left, ink.left);
    EXPECT_EQ(bounds.right, ink.right);
    EXPECT_EQ(bounds.top, ink.top);
    EXPECT_EQ(bounds.bottom, ink.bottom);
    bounds = {-1, -1, -1, -1};
    // A box 5 pixels high holds no line, so nothing is drawn and the extent has no width.
    render("Hello", 80, 5, {}, nullptr, 0, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 0);
}

TEST(GlyphSampling, NearestAndBilinearSamples) {
    // The 99s are padding outside the 2 x 2 glyph; one that slips into a sample would change the
    // expected value.
    const uint8_t pixels[] = {10, 20, 99, 30, 40, 99}; // 2 x 2, pitch 3
    const ttf_glyph_bitmap_t glyph = {pixels, 3, 2, 2};
    const struct {
        bool bilinear;
        // Nearest sampling rounds down, so (1.0, 1.9) reads pixel (1, 1), which is 40. Positions
        // below 0 or from 2 on give 0; cutting -0.5 off to 0 would wrongly read the 10 at the
        // corner.
        float x, y;
        int expected;
    } cases[] = {
        {false, 0.7f, 0.2f, 10},  {false, 1.0f, 1.9f, 40},  {true, 0.0f, 0.0f, 10},
        {true, 0.5f, 0.5f, 25},   // 64 x (10 + 20 + 30 + 40) / 256
        {true, 0.5f, 0.0f, 15},   {true, 1.5f, 0.0f, 10},   // the missing right neighbour counts 0
        {true, 0.25f, 0.0f, 12},  // (192 x 10 + 64 x 20) / 256 = 12.5
        {false, -0.5f, 0.0f, 0},  {true, 2.0f, 0.0f, 0},    {true, 0.0f, 2.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getpixel(glyph, c.bilinear, c.x, c.y), c.expected) << c.x << "," << c.y << " " << c.bilinear;
}

// ---------------------------------------------------------------------------------------------------------
// Pinned results: digests (FNV-1a over the coverage bytes and the drawn extent) of renderings as the renderer
// drew them before its layout and glyph loading were made faster, so that speed-ups keep every byte. They hold
// for Debian's FreeType and fonts-dejavu-core; an update of either can change them.

namespace {

uint64_t digest(const Image& image, const ttf_bounds_t& bounds) {
    // The start value and the multiplier are part of each pinned digest, so changing either makes
    // the whole table invalid.
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    for (uint8_t v : image.px) add(v);
    // The extent goes in byte by byte, lowest first, which makes the digest independent of the
    // machine's byte order.
    for (int v : {bounds.left, bounds.right, bounds.top, bounds.bottom})
        for (int i = 0; i < 4; ++i) add(uint8_t(v >> (8 * i)));
    return h;
}

} // namespace

TEST_F(WrappedText, RenderingsKeepTheirPinnedCoverage) {
    // Three records for the four glyphs of "Spin": the last one also applies to the "n".
    const ttf_glyph_transform_t turned[3] = {{0.4f, 1, -2, 1.5f, 0.75f}, {0, 0, 0, 1, 1}, {-0.3f, 0.5f, 0.5f, 1, 2}};
    // Brings together a byte order mark, a tab, characters of one to four bytes, a combining
    // accent, kerning pairs and a two-character break, and ends in the first byte of an incomplete
    // character. The literal is split where a C or a 5 would otherwise join the hex escape before
    // it.
    const std::string mixed = "\xEF\xBB\xBF" "Caf\xC3\xA9 na\xC3\xAF" "ve\t\xE2\x82\xAC" "5  i\xCC\x81 "
                              "AVATAR WAVE\r\nTo\xC3\xA0 \xF0\x9F\x98\x80 end\xC3";
    const struct {
        const char* name;
        std::string text;
        int size, style, outline; // font
        int w, h;
        Layout layout;
        // Passed to the renderer with each call, whereas outline above is set on the font.
        int outline_override;
        const ttf_glyph_transform_t* transforms;
        int count;
        uint64_t expected;
    } cases[] = {
        {"one line", "Hello, world", 16, TTF_STYLE_NORMAL, 0, 120, 24, {}, 0, nullptr, 0, 0x68f86c33f78d7d74ull},
        {"one line cut", "Hello, wonderful world", 16, TTF_STYLE_NORMAL, 0, 90, 24, {TTF_WRAPPED_CENTRE}, 0,
         nullptr, 0, 0x7f3df78ecda6a098ull},
        {"message 12 pt", testsupport::sample_message(), 12, TTF_STYLE_NORMAL, 0, 320, 120,
         {TTF_WRAPPED_MULTILINE}, 0, nullptr, 0, 0x174daf762d82d7eaull},
        {"paragraph 16 pt", testsupport::sample_paragraph(), 16, TTF_STYLE_NORMAL, 0, 480, 720,
         {TTF_WRAPPED_MULTILINE}, 0, nullptr, 0, 0xe8ab0f7037eccfcaull},
        {"paragraph justified, bottom", testsupport::sample_paragraph(), 16, TTF_STYLE_NORMAL, 0, 300, 200,
         {TTF_WRAPPED_MULTILINE | TTF_WRAPPED_JUSTIFY, TTF_WRAPPED_BOTTOM}, 0, nullptr, 0, 0xb57eaf4a2bd78157ull},
        {"mixed text, right, middle, pitched", mixed, 16, TTF_STYLE_NORMAL, 0, 150, 120,
         {TTF_WRAPPED_MULTILINE | TTF_WRAPPED_RIGHT, TTF_WRAPPED_MIDDLE, 22, 2, 3}, 0, nullptr, 0, 0x00ebdf85ec21c7d6ull},
        {"over-wide words and leading blanks", "  Supercalifragilistic is\n\n  Antidisestablishment x y",
         16, TTF_STYLE_NORMAL, 0, 70, 160, {TTF_WRAPPED_MULTILINE}, 0, nullptr, 0, 0xb40ee7ce4f672362ull},
        {"bold italic outlined", "Fleet ready: 12 ships", 14, TTF_STYLE_BOLD | TTF_STYLE_ITALIC, 1, 110, 60,
         {TTF_WRAPPED_MULTILINE | TTF_WRAPPED_CENTRE}, 0, nullptr, 0, 0x914b5286a97ca621ull},
        {"outline override and spacing", "Orbit AV", 16, TTF_STYLE_NORMAL, 0, 140, 30,
         {TTF_WRAPPED_LEFT, TTF_WRAPPED_TOP, 0, 3}, 2, nullptr, 0, 0xfdd1a5181b213d07ull},
        {"transforms", "Spin", 20, TTF_STYLE_NORMAL, 0, 90, 40, {TTF_WRAPPED_CENTRE, TTF_WRAPPED_MIDDLE}, 0,
         turned, 3, 0xbdbfa6732f87977cull},
    };
    for (const auto& c : cases) {
        // The sizes differ from the fixture's 16 points, so each case opens a font of its own.
        TTF_Font* f = TTF_OpenFont(font_file, c.size);
        ASSERT_NE(f, nullptr);
        TTF_SetFontStyle(f, c.style);
        TTF_SetFontOutline(f, c.outline);
        ttf_bounds_t bounds = {-1, -1, -1, -1};
        // Twice: the second rendering reuses what the first one loaded.
        for (int pass = 0; pass < 2; ++pass) {
            // Called directly because the fixture's helper uses its own font and passes no outline
            // override.
            SDL_Surface* s = TTF_RenderUTF8_8Bit_Wrapped(f, c.text.c_str(), c.w, c.h, c.layout.align,
                                                         c.layout.valign, c.layout.line_height, c.outline_override,
                                                         c.layout.spacing, c.layout.line_gap, c.transforms, c.count,
                                                         &bounds);
            ASSERT_NE(s, nullptr) << c.name << ": " << SDL_GetError();
            Image image{s->w, s->h, {}};
            for (int y = 0; y < s->h; ++y) {
                const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
                image.px.insert(image.px.end(), row, row + s->w);
            }
            SDL_FreeSurface(s);
            char hex[32];
            // Written in the form of a table entry, so a failure shows the value that the table
            // would need.
            std::snprintf(hex, sizeof hex, "0x%016llxull", static_cast<unsigned long long>(digest(image, bounds)));
            EXPECT_EQ(digest(image, bounds), c.expected) << c.name << " pass " << pass << ": " << hex;
        }
        TTF_CloseFont(f);
    }
}

// Glyphs are kept between renderings; a font whose size or style changed, or a new font that happens to get
// a closed font's address, must draw its own glyphs.
TEST_F(WrappedText, RenderingsFollowChangesOfTheFont) {
    const std::string text = "Fleet AV 42";
    auto fresh = [&](const char* file, int size, int style) {
        // A newly opened font gives the reference picture, drawn without glyphs from earlier
        // settings of the fixture's font.
        TTF_Font* f = TTF_OpenFont(file, size);
        EXPECT_NE(f, nullptr);
        TTF_SetFontStyle(f, style);
        // The render helper reads the member, so the new font takes its place for one call. The
        // second swap puts the fixture's font back before the new one is closed.
        std::swap(f, font);
        const Image image = render(text, 160, 40);
        std::swap(f, font);
        TTF_CloseFont(f);
        return image;
    };
    const Image plain = render(text, 160, 40);
    TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // The fixture's font has already drawn this text in normal style, so glyphs wrongly kept from
    // then would differ from the reference.
    EXPECT_EQ(render(text, 160, 40), fresh(font_file, 16, TTF_STYLE_BOLD));
    TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    // Going back to normal must give the first picture again, not the bold glyphs drawn in
    // between.
    EXPECT_EQ(render(text, 160, 40), plain);
    ASSERT_EQ(TTF_SetFontSize(font, 22), 0);
    EXPECT_EQ(render(text, 160, 40), fresh(font_file, 22, TTF_STYLE_NORMAL));

    // Another face opened where the closed one was (the allocator usually hands the same block back).
    const char* const mono_file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    // Closed before the next font is opened, since only then can the new one get the same address.
    TTF_CloseFont(font);
    font = TTF_OpenFont(mono_file, 22);
    ASSERT_NE(font, nullptr);
    const Image mono = render(text, 160, 40);
    EXPECT_EQ(mono, fresh(mono_file, 22, TTF_STYLE_NORMAL));
    // Shows that the two faces do draw this text differently; otherwise the match above could not
    // tell the right glyphs from the old ones.
    EXPECT_NE(mono, fresh(font_file, 22, TTF_STYLE_NORMAL));
}
