// The generated text-entity font, found as the online game list finds it: the text key FONT_DEFAULT of the set's
// library texts names it, the platform layer opens it, and a game's name set in it has ink.
#include "tools/datagen/datagen.h"

#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/Tools/TextServer.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

namespace {

class GeneratedOutlineFont : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformUtils::ClearFonts();
        datagen::output_t out(data.dir.path());
        ASSERT_TRUE(datagen::write_texts(out));
        ASSERT_TRUE(datagen::write_outline_font(out));
        TextServer::Initialise();
    }
    void TearDown() override {
        TextServer::Terminate();
        PlatformUtils::ShutdownFonts();
        PlatformUtils::ClearFonts();
        Legacy_ResetAll();
    }
    testsupport::LegacyDataDir data;
};

TEST_F(GeneratedOutlineFont, TheGameListsFontKeyNamesAFontThatDrawsItsEntries) {
    const std::string file = TextServer::GetText("FONT_DEFAULT");
    ASSERT_NE(file, "FONT_DEFAULT") << "the key has a text in the set";
    TTF_Font* font = PlatformUtils::GetFont(file, 24, 0, 0);
    ASSERT_NE(font, nullptr) << file;
    for (const char* text : {"Kate's game", "1/8", "\xc3\x89toile \xc3\xa0 B\xc3\xa9ziers"}) {
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
        ASSERT_NE(drawn, nullptr) << text;
        ASSERT_EQ(drawn->format->BytesPerPixel, 4);
        int inked = 0;
        for (int y = 0; y < drawn->h; ++y) {
            const auto* row = static_cast<const uint32_t*>(drawn->pixels) + y * drawn->pitch / 4;
            for (int x = 0; x < drawn->w; ++x) inked += (row[x] & drawn->format->Amask) != 0;
        }
        EXPECT_GT(drawn->w, 10) << text;
        EXPECT_GT(inked, drawn->w * drawn->h / 50) << text;
        SDL_FreeSurface(drawn);
    }
}

} // namespace
