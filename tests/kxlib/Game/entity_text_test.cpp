// The text entity with a real font and text service: the layout keys (width rounding, styles, font
// settings), the textures it renders (observed through the text cache's keys: font, size, outline,
// flags, box and text), translation and re-translation after a reload, and its drawing passes.
#include "kxlib/Game/entity_text.h"

#include "kxlib/JSON/JSON.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Tools/TextServer.h"
#include "tests/support/entity_fixture.h"
#include "tests/support/font_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kx3d::color8u;
using testsupport::entity_test;

namespace {

// Each key maps a language to its text. A font entry is a file name and a size after a comma: a
// percentage scales the layout's sizes, a plain number replaces them.
const char* const texts = R"({
    "LOCTEXT_CONNECTING": {"en": "Connecting"},
    "FONT_BIG": {"en": "dejavusans.ttf, 120%"},
    "FONT_FIXED": {"en": "dejavusans.ttf,18"}
})";

class TextEntity : public entity_test {
  protected:
    void SetUp() override {
        entity_test::SetUp();
        // The font and text caches outlive a test, so entries left by an earlier one would turn up
        // in rendered().
        PlatformUtils::ClearFonts();
        PlatformUtils::ClearTextCache();
        // A fatal failure in SetUp skips the test body, while TearDown still runs.
        ASSERT_TRUE(testsupport::copy_font(folder, "dejavusans.ttf")) << "fonts-dejavu-core is missing";
        // The text file has to be in place before the text service starts.
        folder.write("texts.json", texts);
        DataManager::Terminate();
        TextServer::Initialise();
    }
    void TearDown() override {
        // The members are destroyed only after TearDown, so both entities are cleared by hand to
        // let go of their textures while the services still run.
        e.clear();
        root.clear();
        TextServer::Terminate();
        // The debug mode and the default font are global settings that some tests change; they go
        // back here, even after a failed ASSERT.
        TextServer::debugmode = 0;
        textentity::defaultfontfile.clear();
        PlatformUtils::ClearTextCache();
        PlatformUtils::ShutdownFonts();
        PlatformUtils::ClearFonts();
        DataManager::Terminate();
        entity_test::TearDown();
    }
    // loadV clears the entity first, yet settings such as the font size and the style survive
    // that. Tests that load several times into the same entity therefore reset those fields
    // themselves.
    void load(const std::string& json) { e.loadV(parse(json)); }
    // The texts rendered so far, as the text cache keys them: font_s<size>o<outline>_<flags>_<w>x<h>_<text>.
    static std::vector<std::string> rendered() {
        // The keys come in the cache's own order, not in the order of rendering, and a texture
        // asked for twice appears once.
        std::vector<std::string> out;
        for (const auto& [key, value] : PlatformUtils::cachedfonttextures) out.push_back(key);
        return out;
    }
    static const float4* constant(int ordinal) { return kx3d::get_constant(uint32_t(ordinal)); }

    testsupport::TempHome home;
    textentity e;
    menuentity root;
};

// Compares without tolerance, because the constants should be the very values held by the entity,
// not recomputed ones.
bool same(const float4& a, const float4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

} // namespace

TEST_F(TextEntity, TheLayoutWidthIsRoundedUpToWholeBlocksOfFour) {
    // 101 is one more than 25 blocks, so it becomes 26 x 4 = 104, while 100 stays. Even 1.9 takes
    // a whole block, and a negative width ends at 0.
    const struct {
        const char* scale;
        float width;
    } cases[] = {{"101, 20", 104}, {"100, 20", 100}, {"1.9, 20", 4}, {"0, 20", 0}, {"-5, 20", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        load(std::string(R"({"scale": ")") + c.scale + "\"}");
        EXPECT_EQ(e.scale.x, c.width);
    }
}

// A piece that is no style word is ignored, and the log says which.
TEST_F(TextEntity, StyleKeywordsJoinedByBarsSetTheFlags) {
    // Spaces around a word are dropped, and words are case-sensitive. With a comma in place of the
    // bar the whole string is one unknown piece, so one is counted. Unknown words alone give style
    // 0, while an empty or absent key leaves the old style standing.
    const struct {
        const char* json;
        uint32_t style;
        int ignored;
    } cases[] = {
        {R"({"style": " ALIGN_CENTER | VALIGN_MIDDLE|BOLD "})", 961, 0},
        {R"({"style": "WORDWRAP|JUSTIFIED|ITALIC|UNDERLINE|SERIF|FIXED"})", 32 | 1024 | 2 | 4 | 8 | 16, 0},
        {R"({"style": "bold|CENTER"})", 0, 2},
        {R"({"style": "ALIGN_LEFT,VALIGN_MIDDLE"})", 0, 1},
        {R"({"style": ""})", 5, 0},
        {R"({"name": "no style"})", 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        testsupport::LogCapture log;
        // Not zero, so that a kept style can be told from one that was set to 0.
        e.style = 5;
        load(c.json);
        EXPECT_EQ(e.style, c.style);
        EXPECT_EQ(log.count("is no style word"), c.ignored);
    }
}

TEST_F(TextEntity, FontSettingsChooseTheFileAndTheSizes) {
    // With 120%, 20 becomes 24 and an active size of 10 becomes 12, while an active size of 0
    // stays 0. The fixed 18 replaces both 20 and 10. In the last row nothing follows the comma, so
    // 20 remains.
    const struct {
        const char* json;
        const char* defaultfont;
        const char* file;
        int size, active;
    } cases[] = {
        {R"({"fontfile": "FONT_BIG", "fontsize": 20})", "", "dejavusans.ttf", 24, 0},
        {R"({"fontfile": "FONT_BIG", "fontsize": 20, "fontsize_active": 10})", "", "dejavusans.ttf", 24, 12},
        {R"({"fontfile": "FONT_FIXED", "fontsize": 20, "fontsize_active": 10})", "", "dejavusans.ttf", 18, 18},
        {R"({"fontfile": "system"})", "", "", 20, 0},
        {R"({"fontsize": 12})", "default.ttf", "default.ttf", 12, 0},
        {R"({"fontfile": "plain.ttf, "})", "", "plain.ttf", 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        textentity::defaultfontfile = c.defaultfont;
        e.fontsize = 20;
        e.fontsize_active = 0;
        e.effectivefontsize = 20;
        // With 0 here the row height follows the effective font size, which is why it is compared
        // with the size column.
        e.rowheight = 0;
        load(c.json);
        EXPECT_EQ(e.effectivefontfile, c.file);
        EXPECT_EQ(e.effectivefontsize, c.size);
        EXPECT_EQ(e.fontsize_active, c.active);
        EXPECT_EQ(e.rowheight, c.size);
    }
}

TEST_F(TextEntity, RendersEachTextureAtTheLayoutSize) {
    load(R"({"scale": "101, 30", "text": "Hello", "fontfile": "dejavusans.ttf", "fontsize": 16,
             "fontsize_active": 24, "outline": 2, "style": "ALIGN_CENTER|VALIGN_MIDDLE|BOLD"})");
    // Two font sizes, each once plain and once with the outline of 2, make four textures. Their
    // box is 104 wide, the rounded width, not the 101 of the layout.
    EXPECT_EQ(rendered(), (std::vector<std::string>{
                              "dejavusans.ttf_s16o0_961_104x30_Hello",
                              "dejavusans.ttf_s16o2_961_104x30_Hello",
                              "dejavusans.ttf_s24o0_961_104x30_Hello",
                              "dejavusans.ttf_s24o2_961_104x30_Hello",
                          }));
    EXPECT_TRUE(e.hasactivesize);
    ASSERT_TRUE(e.normaltexture.texture);
    EXPECT_TRUE(e.normaltexture.texture->is_valid());
}

TEST_F(TextEntity, TheFontMaterialStaysUnlessTheEntityIsClearedByItsLoad) {
    // Made by a layout, a text entity loads its object's keys without clearing first.
    root.loadentities(parse(R"([{"class": "textentity", "name": "t"}])"), "entity");
    // The cast checks nothing; it holds because the layout names the class. A null result passes
    // through it to the ASSERT.
    auto* made = static_cast<textentity*>(root.getEntity("t", false));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->materialname, "render/font.material");
    EXPECT_TRUE(made->material);
    // Clearing (as loadV and an "entities" array do) drops it unless the object names one.
    load(R"({"entities": []})");
    EXPECT_TRUE(e.materialname.empty());
    EXPECT_FALSE(e.material);
    load(R"({"materialname": "render/font.material"})");
    EXPECT_TRUE(e.material);
    root.clear();
}

TEST_F(TextEntity, NothingRendersWithoutAnAreaAndAnEmptyTextKeepsTheTextures) {
    // A zero in either direction is enough to stop the rendering, so each one is tried alone.
    load(R"({"scale": "0, 20", "text": "x", "fontfile": "dejavusans.ttf"})");
    load(R"({"scale": "20, 0", "text": "x", "fontfile": "dejavusans.ttf"})");
    EXPECT_TRUE(rendered().empty());

    load(R"({"scale": "20, 20", "text": "A", "fontfile": "dejavusans.ttf"})");
    ASSERT_TRUE(e.normaltexture.texture);
    // A copy, since the load below could overwrite the member.
    const float4 channel = e.normaltexture.channel;
    // load and not loadV, which would clear the entity and drop the textures first. The parsed
    // object is a temporary that lives until the end of this statement, long enough for the call.
    e.load(&parse(R"({"text": ""})")->AsObject());
    EXPECT_TRUE(e.normaltexture.texture);
    EXPECT_TRUE(same(e.normaltexture.channel, channel));
    EXPECT_EQ(rendered().size(), 1u);
}

TEST_F(TextEntity, PasswordsShowOneStarPerByte) {
    load(R"({"scale": "40, 20", "text": "ab", "fontfile": "dejavusans.ttf", "password": 1})");
    load(R"({"scale": "40, 20", "text": "é", "fontfile": "dejavusans.ttf", "password": "1"})");
    // The é takes two bytes in UTF-8, so both loads ask for the same two stars and share one cache
    // entry.
    EXPECT_EQ(rendered(), (std::vector<std::string>{"dejavusans.ttf_s20o0_0_40x20_**"}));
    // The stars are only what is rendered; the member still holds the two bytes of the real text.
    EXPECT_EQ(e.text.size(), 2u);
}

TEST_F(TextEntity, TextKeysAreTranslatedAndTranslatedAgainAfterAReload) {
    load(R"({"scale": "100, 20", "text": "LOCTEXT_CONNECTING", "fontfile": "dejavusans.ttf"})");
    EXPECT_EQ(e.text, "Connecting");
    EXPECT_EQ(e.sourcetext, "LOCTEXT_CONNECTING");

    folder.change("texts.json", R"({"LOCTEXT_CONNECTING": {"en": "Connecting now"}})");
    // Rendering is what notices the reload, by comparing the counters. It translates from
    // sourcetext, because the shown "Connecting" is no key and could not be looked up again.
    e.render(float2(0, 0), float2(1, 1), 0, 1);
    EXPECT_EQ(e.text, "Connecting now");
    EXPECT_EQ(e.seenreloadcounter, TextServer::reloadcounter);
    EXPECT_EQ(PlatformUtils::cachedfonttextures.count("dejavusans.ttf_s20o0_0_100x20_Connecting now"), 1u);
}

TEST_F(TextEntity, SettingTheTextRendersOnlyANewTextAndTranslatesOnlyWhenAsked) {
    load(R"({"scale": "100, 20", "text": "Same", "fontfile": "dejavusans.ttf"})");
    // With the cache emptied, any rendering of the unchanged text would leave a new key behind.
    PlatformUtils::ClearTextCache();
    e.setTextAndPrerender("Same");
    EXPECT_TRUE(rendered().empty());
    e.setTextAndPrerender("LOCTEXT_CONNECTING");
    EXPECT_EQ(e.text, "LOCTEXT_CONNECTING");
    e.setTextAndPrerender2("LOCTEXT_CONNECTING");
    EXPECT_EQ(e.text, "Connecting");
    // This call translates first and stores the result, so the source is the translation and not
    // the key.
    EXPECT_EQ(e.sourcetext, "Connecting");
    EXPECT_EQ(rendered(), (std::vector<std::string>{"dejavusans.ttf_s20o0_0_100x20_Connecting",
                                                    "dejavusans.ttf_s20o0_0_100x20_LOCTEXT_CONNECTING"}));
}

TEST_F(TextEntity, ShadowTextAndOutlineDrawInThatOrderWithTheirColours) {
    load(R"({"scale": "100, 20", "pos": "100, 50", "text": "Hi", "fontfile": "dejavusans.ttf",
             "shadowoffset": "2, 2", "outline": 1, "outlinecolor": "0, 0, 255", "color": "255, 255, 0"})");
    // The text lands at 100 x 1.5 + 10 = 160 and 50 x 1.5 + 10 = 85. The shadow offset is scaled
    // as well, 2 x 1.5 = 3, which gives (163, 88).
    e.render(float2(10, 10), float2(1.5f, 1.5f), 0, 1);
    ASSERT_EQ(sprites.sprites.size(), 3u);
    EXPECT_EQ(sprites.sprites[0].pos, float2(163, 88));
    EXPECT_EQ(sprites.sprites[0].colour.c, color8u(0, 0, 0, 255).c);
    EXPECT_EQ(sprites.sprites[1].pos, float2(160, 85));
    EXPECT_EQ(sprites.sprites[1].colour.c, color8u(255, 255, 0, 255).c);
    EXPECT_EQ(sprites.sprites[2].colour.c, color8u(0, 0, 255, 255).c);
    EXPECT_EQ(sprites.sprites[2].texture, static_cast<kx3d::texture_t*>(e.outlinetexture.texture));
    EXPECT_EQ(sprites.sprites[1].material, static_cast<kx3d::material_t*>(e.material));
    // The outline pass reads its own channel with the text's UV scale.
    EXPECT_TRUE(same(*constant(PlatformUtils::Font_ChannelDot_Ordinal), e.outlinetexture.channel));
    EXPECT_TRUE(same(*constant(PlatformUtils::Font_UVscale_Ordinal), e.normaltexture.uvscale));
    // The entity's own texture and colour come back.
    EXPECT_FALSE(e.texture);
    EXPECT_EQ(e.color.c, color8u(255, 255, 0, 255).c);
}

TEST_F(TextEntity, TheActiveStateDrawsTheActiveSizeWhenThereIsOne) {
    load(R"({"scale": "100, 20", "text": "Go", "fontfile": "dejavusans.ttf", "fontsize_active": 24})");
    // constant() casts to unsigned, which would turn -1 into a huge ordinal, so the test stops
    // here in that case.
    ASSERT_NE(PlatformUtils::Font_ChannelDot_Ordinal, -1);
    e.activestatus = true;
    e.render(float2(0, 0), float2(1, 1), 0, 1);
    // There is neither shadow nor outline, so the text pass is the only one and its channel is the
    // one still bound.
    EXPECT_TRUE(same(*constant(PlatformUtils::Font_ChannelDot_Ordinal), e.activetexture.channel));
    e.activestatus = false;
    e.render(float2(0, 0), float2(1, 1), 0, 1);
    EXPECT_TRUE(same(*constant(PlatformUtils::Font_ChannelDot_Ordinal), e.normaltexture.channel));
    // If both channels were equal, the two checks above could not tell the sizes apart.
    EXPECT_FALSE(same(e.activetexture.channel, e.normaltexture.channel));
}

TEST_F(TextEntity, TheTextServiceDebugModeOutlinesOnlyTheTextPass) {
    load(R"({"scale": "100, 20", "text": "Hi", "fontfile": "dejavusans.ttf", "shadowoffset": "1, 1"})");
    TextServer::debugmode = 1;
    e.render(float2(0, 0), float2(1, 1), 0, 1);
    ASSERT_EQ(sprites.sprites.size(), 2u);
    // The first sprite is the shadow, which stays without the debug outline.
    EXPECT_EQ(sprites.sprites[0].outline.c, 0u);
    EXPECT_EQ(sprites.sprites[1].outline.c, color8u(255, 255, 255, 255).c);
    // The outline colour is set for the one pass only; the entity does not keep it.
    EXPECT_EQ(e.debugoutlinecolor.c, 0u);
}

TEST_F(TextEntity, ClearEmptiesTheTextAndMaterialButKeepsTheConfiguration) {
    load(R"({"scale": "100, 20", "text": "Hi", "fontfile": "dejavusans.ttf", "fontsize": 14, "style": "BOLD"})");
    e.clear();
    EXPECT_TRUE(e.text.empty());
    EXPECT_TRUE(e.sourcetext.empty());
    EXPECT_TRUE(e.effectivefontfile.empty());
    EXPECT_TRUE(e.materialname.empty());
    EXPECT_FALSE(e.material);
    EXPECT_FALSE(e.normaltexture.texture);
    // The file name from the layout stays, while the effective one worked out from it was emptied
    // above.
    EXPECT_EQ(e.fontfile, "dejavusans.ttf");
    EXPECT_EQ(e.fontsize, 14);
    EXPECT_EQ(e.style, 1u);
}

TEST_F(TextEntity, TheConstructorRendersItsTextUntranslated) {
    // The size inside the font string wins over the separate 30, so 12 is used, and 192 shows up
    // as the flags in the cache key.
    textentity t("title", float2(5, 6), float2(64, 16), color8u(1, 2, 3, 4), "LOCTEXT_CONNECTING",
                 "dejavusans.ttf,12", 30, 192);
    EXPECT_EQ(t.text, "LOCTEXT_CONNECTING");
    EXPECT_EQ(t.effectivefontsize, 12);
    EXPECT_EQ(rendered(), (std::vector<std::string>{"dejavusans.ttf_s12o0_192_64x16_LOCTEXT_CONNECTING"}));
    EXPECT_TRUE(t.material);
    t.clear();
}

TEST_F(TextEntity, NegativeSizesAndThicknessesAreRefused) {
    testsupport::LogCapture log;
    // Each refused value leaves the old one in place: the outline stays 0 and the font size 20.
    // The row height, having no valid value of its own, then takes the font size.
    load(R"({"outline": -3, "rowheight": -1, "fontsize": -20})");
    EXPECT_EQ(e.outline, 0);
    EXPECT_EQ(e.effectivefontsize, 20);
    EXPECT_EQ(e.rowheight, 20);
    EXPECT_EQ(log.count("entity: layout key \"outline\" is negative (-3); ignored"), 1);
}
