// The on-demand text entity with a real font: it renders its text at its draw only while its normal texture
// has not been rendered, and otherwise draws exactly as a text entity does. Renders are observed through the
// text cache, which is emptied between the steps.
#include "sources_new/odtextentity.h"

#include "kxlib/JSON/JSON.h"
#include "kxlib/Tools/TextServer.h"
#include "tests/support/entity_fixture.h"
#include "tests/support/font_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::entity_test;

namespace {

class OnDemandText : public entity_test {
  protected:
    void SetUp() override {
        entity_test::SetUp();
        PlatformUtils::ClearFonts();
        PlatformUtils::ClearTextCache();
        ASSERT_TRUE(testsupport::copy_font(folder, "dejavusans.ttf")) << "fonts-dejavu-core is missing";
    }
    void TearDown() override {
        e.clear();
        PlatformUtils::ClearTextCache();
        PlatformUtils::ShutdownFonts();
        PlatformUtils::ClearFonts();
        entity_test::TearDown();
    }
    void load(textentity& t, const std::string& json) {
        t.loadV(parse(json));
        // The draws below are not the first after a reload of the text service's texts.
        t.seenreloadcounter = TextServer::reloadcounter;
    }
    // The texts rendered since the cache was last emptied, as it keys them.
    static std::vector<std::string> rendered() {
        std::vector<std::string> out;
        for (const auto& [key, value] : PlatformUtils::cachedfonttextures) out.push_back(key);
        return out;
    }
    void draw(textentity& t) { t.render(float2(0, 0), float2(1, 1), 0, 1); }

    odtextentity e;
};

const char* const text_layout = R"({"scale": "64, 32", "fontfile": "dejavusans.ttf", "fontsize": 16, "text": "%s"})";

std::string with_text(const std::string& text) {
    std::string s = text_layout;
    s.replace(s.find("%s"), 2, text);
    return s;
}

} // namespace

TEST_F(OnDemandText, ATextRenderedAtLoadDrawsLikeATextEntityWithoutRenderingAgain) {
    textentity plain;
    load(plain, with_text("Hello"));
    load(e, with_text("Hello"));
    EXPECT_EQ(rendered(), std::vector<std::string>{"dejavusans.ttf_s16o0_0_64x32_Hello"});
    ASSERT_TRUE(e.normaltexture.ready);
    PlatformUtils::ClearTextCache();

    draw(plain);
    draw(e);
    EXPECT_TRUE(rendered().empty());
    ASSERT_EQ(sprites.sprites.size(), 2u);
    EXPECT_EQ(sprites.sprites[1].texture, sprites.sprites[0].texture);
    EXPECT_EQ(sprites.sprites[1].size, sprites.sprites[0].size);
    EXPECT_EQ(sprites.sprites[1].colour.c, sprites.sprites[0].colour.c);
    plain.clear();
}

TEST_F(OnDemandText, AnEmptyTextIsRenderedAtTheFirstDrawOnly) {
    load(e, with_text(""));
    EXPECT_TRUE(rendered().empty());
    EXPECT_FALSE(e.normaltexture.ready);
    draw(e);
    EXPECT_EQ(rendered(), std::vector<std::string>{"dejavusans.ttf_s16o0_0_64x32_"});
    EXPECT_TRUE(e.normaltexture.ready);
    PlatformUtils::ClearTextCache();
    draw(e);
    EXPECT_TRUE(rendered().empty());
}

TEST_F(OnDemandText, WithoutAnAreaOrAFontSizeNothingRendersAndEveryDrawTriesAgain) {
    const char* const cases[] = {
        R"({"scale": "0, 32", "fontfile": "dejavusans.ttf", "text": ""})",
        R"({"scale": "64, 32", "fontfile": "dejavusans.ttf", "fontsize": 0, "text": ""})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        load(e, json);
        for (int i = 0; i < 3; ++i) draw(e);
        EXPECT_TRUE(rendered().empty());
        EXPECT_FALSE(e.normaltexture.ready);
        // Given an area, the next draw renders.
        e.scale = float2(64, 32);
        e.effectivefontsize = 16;
        draw(e);
        EXPECT_TRUE(e.normaltexture.ready);
        PlatformUtils::ClearTextCache();
    }
}

TEST_F(OnDemandText, LayoutsCreateItAsATextEntity) {
    menuentity root;
    root.loadentities(parse(R"([{"class": "odtextentity", "text": "Hi", "scale": "32, 16",
                                "fontfile": "dejavusans.ttf"}])"),
                      "entity");
    ASSERT_EQ(root.children.size(), 1u);
    auto* made = dynamic_cast<odtextentity*>(root.children[0]);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isInstanceOf(odtextentity::EntityClass));
    EXPECT_TRUE(made->isInstanceOf(textentity::EntityClass));
    EXPECT_EQ(made->text, "Hi");
    root.clear();
}
